#include "upgrade.h"

#include "communicationthread.h"

Upgrade::Upgrade(QWidget *parent)
    : QDialog(parent)
{
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), communication::CommunicationThread::getInstance(),
            SLOT(WriteData(QByteArray, QByteArray)));
}

void Upgrade::retranslate() {}

void Upgrade::resetStartButton()
{
    setEnabled(true);
}

void Upgrade::updataStaus(int) {}
