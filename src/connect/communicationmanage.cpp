/*
 * Chooses and opens one transport, network or USB, built either by an injected maker or as the
 * real class, and relays that transport's loss signals. connectionType records the outcome of the
 * last open and gates every write and read through linkUsable, so traffic flows only after a
 * successful openNet or openUsb. close and EX_Disconnect change that state without destroying the
 * transport, which lives until destruction.
 */
#include "communicationmanage.h"

#include "netcommunication.h"
#include "usbcommunication.h"

namespace communication {

CommunicationManage::CommunicationManage(QObject *parent)
    : CommunicationFactory(parent)
{}

CommunicationManage::~CommunicationManage()
{
    delete activeTransport;
}

bool CommunicationManage::openNet(const QString &host, int port)
{
    this->host = host;
    this->port = port;
    // The transport is made only on the first open; later opens of either kind reopen that same
    // transport.
    if (!activeTransport) {
        if (transportMaker) {
            activeTransport = transportMaker(2, host, port);
            // A stand-in that can report a dropped connection does so through Dropped() too.
            if (activeTransport && activeTransport->metaObject()->indexOfSignal("Dropped()") >= 0)
                connect(activeTransport, SIGNAL(Dropped()), this, SIGNAL(Dropped()));
        } else {
            netTransport = new NetCommunication(host, port);
            activeTransport = netTransport;
            connect(netTransport, &NetCommunication::Dropped, this, &CommunicationManage::Dropped);
        }
    }
    const bool ok = activeTransport && activeTransport->open();
    // A failed open sets -1, which linkUsable rejects even if the transport reports itself open.
    connectionType = ok ? 2 : -1;
    return ok;
}

bool CommunicationManage::openUsb()
{
    if (!activeTransport) {
        if (transportMaker) {
            activeTransport = transportMaker(3, QString(), -1);
            // A stand-in that can report a loss does so through Error() too.
            if (activeTransport && activeTransport->metaObject()->indexOfSignal("Error()") >= 0)
                connect(activeTransport, SIGNAL(Error()), this, SLOT(EX_Disconnect()));
        } else {
            usbTransport = new usbcommunication;
            activeTransport = usbTransport;
            connect(usbTransport, &usbcommunication::Error, this, &CommunicationManage::EX_Disconnect);
        }
    }
    const bool ok = activeTransport && activeTransport->open();
    connectionType = ok ? 3 : -1;
    return ok;
}

bool CommunicationManage::open()
{
    return activeTransport && activeTransport->open();
}

bool CommunicationManage::isOpen()
{
    return activeTransport && activeTransport->isOpen();
}

void CommunicationManage::close()
{
    // Only 2 or 3 go back to 0; -1 and -3 survive a close, so the failure or loss stays visible.
    if (connectionType > 0)
        connectionType = 0;
    if (activeTransport)
        activeTransport->close();
}

bool CommunicationManage::linkUsable()
{
    return isOpen() && (connectionType == 2 || connectionType == 3);
}

void CommunicationManage::write(const QByteArray &bytes)
{
    if (linkUsable())
        activeTransport->write(bytes);
}

QByteArray CommunicationManage::read()
{
    if (!linkUsable())
        return QByteArray();
    return activeTransport->read();
}

void CommunicationManage::setReadWait(int ms)
{
    // Only the real network transport takes this; one made by transportMaker is left alone.
    if (netTransport)
        netTransport->setReadWait(ms);
}

void CommunicationManage::EX_Disconnect()
{
    connectionType = -3;
    emit Exception(-3);
}

} // namespace communication
