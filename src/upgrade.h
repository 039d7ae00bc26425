#ifndef UPGRADE_H
#define UPGRADE_H

// The firmware dialog: choose an image and load it into the processor over USB.
// (For now only what the title bar creates and calls; the transfer comes later.)

#include <QByteArray>
#include <QDialog>

class Upgrade : public QDialog
{
    Q_OBJECT
public:
    explicit Upgrade(QWidget *parent = nullptr);

    void retranslate();
    // Back to the idle state after a transfer or a connection error.
    void resetStartButton();

signals:
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);
    void setdisable(QString text);

public slots:
    void updataStaus(int percent);
};

#endif // UPGRADE_H
