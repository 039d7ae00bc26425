#include "routesetting.h"

#include "communicationthread.h"

RouteSetting::RouteSetting(QWidget *parent)
    : QDialog(parent)
{
    // The first connection to the engine in the program: it creates the
    // engine singleton and its worker thread.
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), communication::CommunicationThread::getInstance(),
            SLOT(WriteData(QByteArray, QByteArray)));
}

void RouteSetting::retranslate() {}
