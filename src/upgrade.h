#ifndef UPGRADE_H
#define UPGRADE_H

// The firmware dialog: the user picks an image and starts loading it into the
// processor over USB; the main window then drives the transfer and feeds the
// progress back through updataStaus.

#include <QByteArray>
#include <QDialog>
#include <QString>

class PromptDialog;
class QShowEvent;

namespace Ui {
class Upgrade;
}

class Upgrade : public QDialog
{
    Q_OBJECT
public:
    // The largest image: 256 blocks of 1024 bytes, the most a one-byte block
    // number can tell apart.
    static constexpr int MaxImageBytes = 256 * 1024;

    explicit Upgrade(QWidget *parent = nullptr);
    ~Upgrade() override;

    void retranslate();
    // Back to the idle state after a transfer or a connection error.
    void resetStartButton();

signals:
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);
    void setdisable(QString text);

public slots:
    void updataStaus(int percent);
    void on_pushButton_SelectPath_clicked();
    void on_toolButton_startUpdata_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void message(const QString &title, const QString &text, int kind);

    Ui::Upgrade *ui;
    PromptDialog *promptDialog = nullptr;
    QString filePath;
};

#endif // UPGRADE_H
