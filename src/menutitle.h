#ifndef MENUTITLE_H
#define MENUTITLE_H

// The title bar of the frameless main window: window dragging and the
// minimise, maximise and close buttons, the transport choice and the connect
// button, the scene and settings menus (rebuilt on every language change),
// the routing, firmware and gate dialogs that it creates and opens, mode
// recall and store, the factory reset, and the one-mode (*.kv) and
// whole-device (*.allkv) parameter files.

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QWidget>

class QAction;
class QActionGroup;
class QMenu;
class QTranslator;
class PromptDialog;
class RouteSetting;
class Upgrade;
class View_Gate;

namespace Ui {
class MenuTitle;
}

// Stores `value` under `key` in the group "config" of the INI file `file`.
// False, touching nothing, when the file name or the key is empty.
bool writeSetting(QString file, QString key, QString value);

// Qt's own catalogue, which translates the texts of Qt's stock dialogs and
// widgets (the file dialogs among them): installed for Chinese (0), removed
// for English (1), where Qt's texts are already English.
void useQtCatalogue(int language);

class MenuTitle : public QWidget
{
    Q_OBJECT
public:
    explicit MenuTitle(QWidget *parent = nullptr);
    ~MenuTitle() override;

    void setTranslator(QTranslator *translator, int language);
    void retranslate();
    void showCurrentMode();
    // After a load into the model: the gate dialog shows it and keeps a
    // non-zero threshold it brought.
    void refreshGate();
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

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildSceneMenu();
    void buildSettingMenu();
    // Takes the menu off its button and out of the action groups at once and
    // deletes it later, so a rebuild from inside one of its handlers is safe.
    void retireMenu(QMenu *menu);
    // The first step of every request to the processor: false, after the
    // error message, while no processor is connected.
    bool requireConnection();
    void showMessage(const QString &title, const QString &text, int kind);
    // Writes the six modes read from the processor as a whole-device file.
    void exportAllToFile();

    Ui::MenuTitle *ui;
    bool dragging = false;
    Upgrade *upgradeDialog = nullptr;
    int connectType = 0;
    QTranslator *translator = nullptr;
    int dragOrigin[2] = {0, 0};
    QAction *storeActions[6] = {};
    QAction *recallActions[6] = {};
    QAction *chineseAction = nullptr;
    QAction *englishAction = nullptr;
    QActionGroup *storeGroup = nullptr;
    QActionGroup *recallGroup = nullptr;
    QActionGroup *languageGroup = nullptr;
    RouteSetting *routeDialog = nullptr;
    PromptDialog *promptDialog = nullptr;
    View_Gate *gateDialog = nullptr;
    QByteArray fileRecordMarker;
    QByteArray deviceFileBuffer;
    int recordPositions[6] = {};
};

#endif // MENUTITLE_H
