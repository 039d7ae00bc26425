// The receive parser and the engine around it: requests put in flight and an
// arbitrary byte stream cut into arbitrary reads, driven tick by tick on an
// engine of the target's own with a scripted transport. Every payload passed
// on must be a contiguous piece of the stream, every page or whole reply's
// SUM must hold, and a frame in flight that no reply completes must be
// written again within its limit plus two ticks and the ticks a reply still
// arriving may hold: no stream keeps it waiting for ever.
//
// Input (FuzzReader), operations until the end:
//   0      open the link (next byte: odd USB, even network)
//   1      a request in flight: next byte selects the kind, the one after
//          it the page or mode
//   2      a tick with nothing to read
//   other  a read: a length-prefixed piece of the stream, then a tick
#include "alldata.h"
#include "communicationthread.h"
#include "faketransport.h"
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <cstdlib>

using communication::CommunicationThread;

namespace {

int sum8(const QByteArray &b, int from, int to)
{
    int s = 0;
    for (int i = from; i < to; ++i)
        s += uint8_t(b.at(i));
    return s & 0xFF;
}

// The SUM of a page (code, LEN, page, data, SUM) or whole reply (code, LEN
// high, LEN low, data, SUM) payload.
bool sumHolds(const QByteArray &p)
{
    const int code = uint8_t(p.at(0));
    if (code == 0xFC || code == 0xFA || code == 0xF2) {
        if (p.size() < 2)
            return false;
        const int len = uint8_t(p.at(1));
        if (len == 0)
            return p.size() == 2;
        return p.size() == 2 + len && sum8(p, 2, 1 + len) == uint8_t(p.at(1 + len));
    }
    if (code == 0xF3 || code == 0xF7 || code == 0xF8) {
        if (p.size() < 3)
            return false;
        const int len = (uint8_t(p.at(1)) << 8) | uint8_t(p.at(2));
        if (len == 0)
            return p.size() == 3;
        return p.size() == 3 + len && sum8(p, 3, 2 + len) == uint8_t(p.at(2 + len));
    }
    return true;
}

void putInFlight(CommunicationThread *engine, int kind, int arg)
{
    QByteArray tag;
    QByteArray frame;
    switch (kind % 11) {
    case 0:
        tag = makeAck(0xFC), frame = buildFrame(FrameType::ReadStatePage, 0, 0, arg % 24);
        break;
    case 1:
        tag = makeAck(0xF8), frame = buildFrame(FrameType::ReadState);
        break;
    case 2:
        tag = makeAck(0xFA), frame = buildFrame(FrameType::RecallModePage, arg % 6, arg / 6 % 22);
        break;
    case 3:
        tag = makeAck(0xF7), frame = buildFrame(FrameType::RecallMode, arg % 6);
        break;
    case 4:
        tag = makeAck(0xF2), frame = buildFrame(FrameType::ExportModePage, arg % 6, arg / 6 % 22);
        break;
    case 5:
        tag = makeAck(0xF3), frame = buildFrame(FrameType::ExportMode, arg % 6);
        break;
    case 6:
        tag = HelloReply, frame = buildFrame(FrameType::Hello);
        break;
    case 7:
        tag = makeAck(0x7F), frame = buildFrame(FrameType::SessionControl, 0x7F);
        break;
    case 8:
        tag = makeUpgradeAck(arg), frame = makeFrame(2, QByteArray::fromHex("FE7F"));
        break;
    case 9:
        tag = makeAck(0xFD), frame = makeFrame(2, QByteArray::fromHex("FD00"));
        break;
    default:
        tag = makeAck(0x04), frame = buildFrame(FrameType::SetVolume, arg % 8);
        break;
    }
    QMetaObject::invokeMethod(engine, "WriteData", Q_ARG(QByteArray, tag), Q_ARG(QByteArray, frame));
}

// Counts the ticks since the frame in flight was last written; any write (a
// resend, the next frame, the give-up) or an idle engine starts it afresh.
class ResendWatch
{
public:
    explicit ResendWatch(const FakeLink &link)
        : link(link)
    {}
    void afterTick(const CommunicationThread &engine)
    {
        if (engine.frameInFlight().isEmpty() || link.writes.size() != writes)
            ticks = 0;
        else if (++ticks > engine.ticksAllowed() + 2 + CommunicationThread::MaxHeldTicks)
            std::abort();
        writes = link.writes.size();
    }

private:
    const FakeLink &link;
    int writes = 0;
    int ticks = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzInitCoreApplication(argc, argv);
    fuzzResetModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader in(data, size);
    FakeLink link;
    auto engine = CommunicationThread::createDetached(fakeTransportMaker(&link));
    QSignalSpy ready(engine.get(), &CommunicationThread::ReadyRead);
    ResendWatch watch(link);
    QByteArray stream;

    while (!in.atEnd()) {
        switch (in.u8()) {
        case 0:
            QMetaObject::invokeMethod(engine.get(), "UsbNetInit", Q_ARG(int, in.u8() & 1 ? 3 : 2));
            break;
        case 1: {
            const int kind = in.u8();
            putInFlight(engine.get(), kind, in.u8());
            break;
        }
        case 2:
            QMetaObject::invokeMethod(engine.get(), "timerRead");
            watch.afterTick(*engine);
            break;
        default: {
            const QByteArray piece = in.bytes();
            stream += piece;
            link.reads.append(piece);
            QMetaObject::invokeMethod(engine.get(), "timerRead");
            watch.afterTick(*engine);
            break;
        }
        }
    }
    // The queues are the engine's statics: leave them empty for the next input.
    QMetaObject::invokeMethod(engine.get(), "Close");
    fuzzSettle();

    for (const QList<QVariant> &args : ready) {
        const QByteArray payload = args.at(0).toByteArray();
        if (payload.isEmpty() || !stream.contains(payload) || !sumHolds(payload))
            std::abort();
    }
    CommunicationThread::deviceConnected = false;
    return 0;
}
