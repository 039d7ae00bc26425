#ifndef FAKETRANSPORT_H
#define FAKETRANSPORT_H

// A transport stand-in for engine tests: each read() hands out the next
// scripted chunk, every write() is recorded. The state lives in a FakeLink
// owned by the test, so it outlives the transport the engine drops.

#include "communicationmanage.h"

#include <QByteArray>
#include <QList>

struct FakeLink
{
    bool openResult = true; // what the next open() gives
    bool open = false;
    int opens = 0;
    int lastType = 0; // TransportType the engine asked for
    QString host;     // host and port handed to openNet
    int port = -1;
    QList<QByteArray> writes; // in order, as the engine wrote them
    QList<QByteArray> reads;  // one entry per read()
};

class FakeTransport : public communication::CommunicationFactory
{
    Q_OBJECT
public:
    explicit FakeTransport(FakeLink *link)
        : link(link)
    {}
    bool open() override;
    bool isOpen() override { return link->open; }
    void close() override { link->open = false; }
    void write(const QByteArray &bytes) override;
    QByteArray read() override;
    // Goes away like an unplugged USB device.
    void lose();
    // Goes away like a network connection the peer closed.
    void drop();

signals:
    void Error();
    void Dropped();

private:
    FakeLink *link;
};

// A maker for CommunicationManage / CommunicationThread::createDetached that
// makes FakeTransports over `link`; `made` (optional) receives each one.
communication::CommunicationManage::TransportMaker fakeTransportMaker(FakeLink *link, FakeTransport **made = nullptr);

#endif // FAKETRANSPORT_H
