#ifndef FAKETRANSPORT_H
#define FAKETRANSPORT_H

// A transport stand-in for engine tests: each read() hands out the next
// scripted chunk, every write() is recorded. The state lives in a FakeLink
// owned by the test, so it outlives the transport the engine drops.

#include "communicationmanage.h"
#include "communicationthread.h"

#include <QByteArray>
#include <QList>
#include <QSignalSpy>

#include <memory>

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

// A test-owned engine (CommunicationThread::createDetached) over a FakeLink,
// opened with the given TransportType, with spies on its three signals;
// ticks, writes and slot calls go straight to it, no thread, no timer.
struct DetachedEngine
{
    FakeLink link;
    FakeTransport *transport = nullptr; // the transport made last
    std::unique_ptr<communication::CommunicationThread> engine;
    std::unique_ptr<QSignalSpy> checkout, ready, firmware;

    explicit DetachedEngine(int type = 3, bool openOk = true);
    void write(const QByteArray &tag, const QByteArray &frame);
    void tick(int n = 1);
    void call(const char *slot);
    void feed(const QByteArray &bytes) { link.reads.append(bytes); }
    void feedAndTick(const QByteArray &bytes)
    {
        feed(bytes);
        tick();
    }
};

#endif // FAKETRANSPORT_H
