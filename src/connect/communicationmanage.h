#ifndef COMMUNICATIONMANAGE_H
#define COMMUNICATIONMANAGE_H

#include "communicationfactory.h"

#include <QString>

#include <functional>

namespace communication {

class NetCommunication;
class usbcommunication;

// Stands between the engine and the transport of one connection attempt:
// opens USB or the network and passes writes and reads on while the link is
// open. Owns the transport it created.
class CommunicationManage : public CommunicationFactory
{
    Q_OBJECT
public:
    // Makes the transport for a TransportType (2 network, 3 USB) instead of
    // the real ones; used by tests. Null results fall back to nothing: the
    // open fails.
    using TransportMaker = std::function<CommunicationFactory *(int type, const QString &host, int port)>;

    explicit CommunicationManage(QObject *parent = nullptr);
    ~CommunicationManage() override;

    void setTransportMaker(TransportMaker maker) { transportMaker = std::move(maker); }

    bool openNet(const QString &host, int port);
    bool openUsb();

    // Not used by the engine: reopens whatever transport exists.
    bool open() override;
    bool isOpen() override;
    void close() override;
    void write(const QByteArray &bytes) override;
    QByteArray read() override;

    // Passed on to the network transport, if that is the one in use.
    void setReadWait(int ms);

    // 0 not open, 2 network open, 3 USB open, -1 the last open failed, -3 lost.
    int getConnectionType() const { return connectionType; }

signals:
    void Exception(int code);
    // The network connection went away without close() (the peer closed it
    // or it failed). Traffic is left as it is: reads come back empty and
    // writes go nowhere; the engine decides what to report.
    void Dropped();

public slots:
    void EX_Disconnect();

private:
    bool linkUsable();

    CommunicationFactory *activeTransport = nullptr;
    NetCommunication *netTransport = nullptr;
    usbcommunication *usbTransport = nullptr;
    QString host;
    int port = -1;
    int connectionType = 0;
    TransportMaker transportMaker;
};

} // namespace communication

#endif // COMMUNICATIONMANAGE_H
