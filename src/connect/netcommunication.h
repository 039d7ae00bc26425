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

private:
    QTcpSocket *socket = nullptr;
    QString host;
    int port;
    int readWait = ReadWaitMs;
};

} // namespace communication

#endif // NETCOMMUNICATION_H
