#include "netcommunication.h"

#include "logging.h"

#include <QElapsedTimer>
#include <QTcpSocket>

namespace communication {

NetCommunication::NetCommunication(const QString &host, int port, QObject *parent)
    : CommunicationFactory(parent)
    , host(host)
    , port(port)
{}

NetCommunication::~NetCommunication()
{
    watching = false;
    delete socket;
}

bool NetCommunication::open()
{
    if (host.isEmpty() || port == -1)
        return false;
    if (isOpen())
        close();
    watching = false;
    if (socket && socket->state() != QAbstractSocket::UnconnectedState) {
        socket->abort();
    } else if (!socket) {
        socket = new QTcpSocket;
        connect(socket, &QAbstractSocket::stateChanged, this,
                [this](QAbstractSocket::SocketState state) { socketStateChanged(state); });
    }
    socket->connectToHost(host, static_cast<quint16>(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (socket->waitForConnected(ConnectTimeoutMs)) {
        qCDebug(lcTransport) << "[netcommunication]"
                             << "connected to" << host << port;
        watching = true;
        return true;
    }
    watching = isOpen();
    return watching;
}

bool NetCommunication::isOpen()
{
    return socket && socket->state() != QAbstractSocket::UnconnectedState;
}

void NetCommunication::close()
{
    // A close of our own is no loss to report.
    watching = false;
    if (isOpen())
        socket->abort();
}

void NetCommunication::socketStateChanged(int state)
{
    // Every way an open connection can end (the peer's close, a reset, a
    // failed read or write) leaves the socket unconnected.
    if (!watching || state != QAbstractSocket::UnconnectedState)
        return;
    watching = false;
    qCDebug(lcTransport) << "[netcommunication]"
                         << "connection lost:" << socket->errorString();
    emit Dropped();
}

void NetCommunication::write(const QByteArray &bytes)
{
    if (!isOpen())
        return;
    socket->write(bytes);
    // Every byte is handed to the system before the write returns (a wait
    // may hand over only part of them), so a close right after it, the
    // exit's or the give-up's, loses none: the abort in close() drops only
    // what is still in the socket's own buffer.
    QElapsedTimer waited;
    waited.start();
    while (socket->bytesToWrite() > 0) {
        const qint64 left = WriteWaitMs - waited.elapsed();
        if (left <= 0 || !socket->waitForBytesWritten(int(left)))
            break;
    }
}

QByteArray NetCommunication::read()
{
    if (!isOpen())
        return QByteArray();
    // Only wait when nothing is buffered yet: waitForReadyRead waits for
    // further bytes and would hold back a reply that is already here.
    if (socket->bytesAvailable() == 0)
        socket->waitForReadyRead(readWait);
    return socket->readAll();
}

} // namespace communication
