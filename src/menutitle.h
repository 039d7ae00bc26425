#ifndef MENUTITLE_H
#define MENUTITLE_H

// The title bar of the frameless main window.
// (Interface only for now; the title bar issue gives it its form and menus.)

#include <QByteArray>
#include <QPoint>
#include <QWidget>

class QAction;
class QTranslator;

class MenuTitle : public QWidget
{
    Q_OBJECT
public:
    explicit MenuTitle(QWidget *parent = nullptr);

    void setTranslator(QTranslator *translator, int language);
    void retranslate();
    void showCurrentMode();
    void setConnectButton(QString text);
    void resetConnectButton();

signals:
    void closeConnect();
    void windowChange(int way);
    void setdisable(QString text);
    void hidedisable();
    void titlePull(QPoint delta);
    void refreshData();
    void updataStaus(int percent);
    void CommunicationStart(int type);
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);

public slots:
    void export_Batch_slot();
    void import_Batch_slot();
    void export_Full_slot();
    void Gate_Slot();
    void LoadMode(QAction *action);
    void SaveMode(QAction *action);
    void LoadPC();
    void SavePC();
    void LoadAllPC();
    void SaveAllPC();
    void changeLanguage(QAction *action);
    void Updata();
    void on_toolButton_Route_clicked();
    void on_toolButton_connect_clicked();
    void on_toolButton_Reset_clicked();
    void setConnectType(int type);
};

#endif // MENUTITLE_H
