#include "view_gate.h"

#include "communicationthread.h"

View_Gate::View_Gate(QWidget *parent)
    : QDialog(parent)
{
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), communication::CommunicationThread::getInstance(),
            SLOT(WriteData(QByteArray, QByteArray)));
}

void View_Gate::retranslate() {}
