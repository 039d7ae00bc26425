#ifndef NETCOMMUNICATION_H
#define NETCOMMUNICATION_H

#include "communicationfactory.h"

#include <QString>

class QTcpSocket;

namespace communication {

// TCP to the processor's access point.
class NetCommunication : public CommunicationFactory
{
    Q_OBJECT
public:
    static constexpr int ConnectTimeoutMs = 2000;
    static constexpr int ReadWaitMs = 80;
    static constexpr int WriteWaitMs = 30000;

    NetCommunication(const QString &host, int port, QObject *parent = nullptr);
    ~NetCommunication() override;

    bool open() override;
    bool isOpen() override;
    void close() override;
    void write(const QByteArray &bytes) override;
    QByteArray read() override;

    // How long a read waits when nothing has arrived (ReadWaitMs unless set).
    void setReadWait(int ms) { readWait = ms; }

signals:
    // The open connection went away without close(): the peer closed it or
    // it failed. Emitted at most once per open.
    void Dropped();

private:
    void socketStateChanged(int state);

    QTcpSocket *socket = nullptr;
    bool watching = false; // an open connection whose loss is reported
    QString host;
    int port;
    int readWait = ReadWaitMs;
};

} // namespace communication

#endif // NETCOMMUNICATION_H
