// The protocol engine at tick level: an engine owned by the test, driven
// tick by tick over a transport stand-in, without the worker thread.
#include "alldata.h"
#include "communicationthread.h"
#include "faketransport.h"
#include "hidstub.h"
#include "modelreset.h"
#include "processoremulator.h"

#include <QtTest>

using namespace communication;

namespace {

// Turns a hex string into raw bytes; short frames and tags in these tests are written this way.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// Builds a 64-byte report: the hex bytes followed by zero padding. For example, the 4 bytes of
// "F0758F04" get 60 zero bytes. Callers pass at most 64 bytes of hex.
QByteArray report(const char *h)
{
    QByteArray r = QByteArray::fromHex(h);
    r.append(QByteArray(64 - r.size(), '\0'));
    return r;
}

using Rig = DetachedEngine;

const QByteArray volumeCh1 = hex("F0758F0300040032"); // shape only; the engine never checks sums
// Tag under which volume writes are sent. The same bytes, padded by report(), are fed back as the
// acknowledgement that completes them.
const QByteArray ackVolume = hex("F0758F04");

// The emulator's answer to one frame, as it would go over the link.
QByteArray answer(ProcessorEmulator &emu, const QByteArray &frame)
{
    // The emulator may answer with several reports. They are joined into one byte stream, so a
    // test can feed it whole or cut it anywhere.
    QByteArray bytes;
    for (const QByteArray &r : emu.handleReport(frame))
        bytes += r;
    return bytes;
}

QByteArray volumeFrame(int ch, int value)
{
    // buildFrame is given no value, so the volume is first written into the shared model and read
    // from there when the frame is built. Two calls with different values therefore yield
    // different frames for the same channel.
    AllData::ChOUT[ch].Volume = value;
    return buildFrame(FrameType::SetVolume, ch);
}

QByteArray bandFrame(int ch, int band)
{
    // The band's gain comes from the model, so changing BandGain between two calls changes the
    // bytes, which coalescing_data relies on.
    return buildFrame(FrameType::SetBand, ch, 1, band);
}

QByteArray routeFrame(int out, int mask)
{
    // Bit j of mask sets input j of the output's route. Mask 1 routes input 0 only; mask 9 (binary
    // 1001) routes inputs 0 and 3.
    for (int j = 0; j < AllData::InputCount; ++j)
        AllData::Route[out][j] = mask & (1 << j);
    return buildFrame(FrameType::SetRoute, out);
}

// Puts the access-point variables back as they were (unset ones unset) when
// a test ends, also when it fails half-way.
struct AccessPointEnvGuard
{
    // Members are initialised in declaration order when the guard is made, so the old state is
    // captured before the test changes either variable.
    const bool hadHost = qEnvironmentVariableIsSet("VELMOR_WIFI_HOST");
    const bool hadPort = qEnvironmentVariableIsSet("VELMOR_WIFI_PORT");
    const QByteArray host = qgetenv("VELMOR_WIFI_HOST");
    const QByteArray port = qgetenv("VELMOR_WIFI_PORT");
    ~AccessPointEnvGuard()
    {
        // A variable that was unset before is removed again rather than set to an empty value, so
        // a later test still sees it as unset.
        hadHost ? qputenv("VELMOR_WIFI_HOST", host) : qunsetenv("VELMOR_WIFI_HOST");
        hadPort ? qputenv("VELMOR_WIFI_PORT", port) : qunsetenv("VELMOR_WIFI_PORT");
    }
};

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before every data row, so model values written by one row do not leak into the
        // next. Frames built in a _data function keep the bytes they had when they were built.
        resetModel();
        setModelDefaults();
    }

    void openReportsAndPolls_data();
    void openReportsAndPolls();
    void accessPointFromEnvironment();
    void accessPointDefault();
    void sendsAtOnceOrQueues();
    void dropsWhileDisconnected();
    void dropsEmptyPairs_data();
    void dropsEmptyPairs();
    void resendScheduleAndGiveUp_data();
    void resendScheduleAndGiveUp();
    void timeoutPerFrame_data();
    void timeoutPerFrame();
    void coalescing_data();
    void coalescing();
    void completionSendsNextBeforeReplyIsEmitted();
    void closeKeepsOnlyDuringUpgrade_data();
    void closeKeepsOnlyDuringUpgrade();
    void usbLossDuringFirmwareKeepsFrameForReopen_data();
    void usbLossDuringFirmwareKeepsFrameForReopen();
    void lostNetworkSlowsPollingAndGivesUp();
    void wifiPollsBackToBackOnlyWhileAwaitingReply();
    void replyInPiecesIsSentOnce_data();
    void replyInPiecesIsSentOnce();
    void silentTicksCountAsBefore_data();
    void silentTicksCountAsBefore();
    void lateAnswerToResendCompletesNothingElse_data();
    void lateAnswerToResendCompletesNothingElse();
    void everyReplyArrivesWithItsRequest_data();
    void everyReplyArrivesWithItsRequest();
    void droppedNetworkLink_data();
    void droppedNetworkLink();
};

// Type 3 is the USB transport and 2 the network one, as the row names show. status is the value
// the open's single CommunicationCheckout must carry; interval is the poll interval expected right
// after the open.
void TestEngine::openReportsAndPolls_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("openOk");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("interval");
    QTest::newRow("USB opens") << 3 << true << 3 << 80;
    QTest::newRow("Wi-Fi opens") << 2 << true << 3 << 0;
    QTest::newRow("USB fails") << 3 << false << -2 << -1;
    QTest::newRow("Wi-Fi fails") << 2 << false << -4 << -1;
}

void TestEngine::openReportsAndPolls()
{
    QFETCH(int, type);
    QFETCH(bool, openOk);
    QFETCH(int, status);
    QFETCH(int, interval);
    // The open happens inside the rig's constructor, so the checkout spy already holds the open's
    // report.
    Rig rig(type, openOk);
    QCOMPARE(rig.checkout->count(), 1);
    QCOMPARE(rig.checkout->at(0).at(0).toInt(), status);
    QCOMPARE(rig.engine->pollInterval(), interval);
    QCOMPARE(CommunicationThread::deviceConnected.load(), openOk);
    QCOMPARE(rig.engine->hasManager(), openOk);
    QCOMPARE(rig.link.lastType, type);
    rig.call("Close");
    // Close clears the shared connected flag whether or not the open succeeded.
    QVERIFY(!CommunicationThread::deviceConnected.load());
    QCOMPARE(rig.engine->transportType(), type); // kept after Close
}

void TestEngine::accessPointFromEnvironment()
{
    AccessPointEnvGuard guard;
    qputenv("VELMOR_WIFI_HOST", "127.0.0.7");
    qputenv("VELMOR_WIFI_PORT", "4567");
    // The rig opens the network transport at construction, and both variables are read at that
    // moment.
    Rig rig(2);
    QCOMPARE(rig.link.host, QStringLiteral("127.0.0.7"));
    QCOMPARE(rig.link.port, 4567);
    // Read again at each open.
    qputenv("VELMOR_WIFI_PORT", "4568");
    // No connection type is given and the engine lives on this thread, so the call runs directly
    // and the new port is read before the next line.
    QMetaObject::invokeMethod(rig.engine.get(), "UsbNetInit", Q_ARG(int, 2));
    QCOMPARE(rig.link.port, 4568);
}

void TestEngine::accessPointDefault()
{
    // Only a stand-in transport is asked: nothing connects anywhere.
    AccessPointEnvGuard guard;
    qunsetenv("VELMOR_WIFI_HOST");
    qunsetenv("VELMOR_WIFI_PORT");
    Rig rig(2);
    // With both variables unset, the host falls back to the engine's DefaultHost constant and the
    // port to 8080.
    QCOMPARE(rig.link.host, QString::fromLatin1(CommunicationThread::DefaultHost));
    QCOMPARE(rig.link.port, 8080);
}

void TestEngine::sendsAtOnceOrQueues()
{
    Rig rig;
    const QByteArray a = volumeFrame(0, 10), b = volumeFrame(1, 20);
    // Nothing is in flight yet, so the first frame is written at once and becomes the frame in
    // flight.
    rig.write(ackVolume, a);
    QCOMPARE(rig.link.writes, QList<QByteArray>{a});
    QCOMPARE(rig.engine->frameInFlight(), a);
    // A frame already awaits its reply, so b goes to the shared queue and is not written.
    rig.write(ackVolume, b);
    QCOMPARE(rig.link.writes.size(), 1);
    QCOMPARE(CommunicationThread::queuedFrames(), QList<QByteArray>{b});
    // The padded acknowledgement completes a on the next tick. The same tick writes b from the
    // queue, leaving the queue empty.
    rig.feed(report("F0758F04"));
    rig.tick();
    QCOMPARE(rig.link.writes, (QList<QByteArray>{a, b}));
    QVERIFY(CommunicationThread::queuedFrames().isEmpty());
    QCOMPARE(rig.ready->count(), 0); // parameter acknowledgements are not passed on
}

void TestEngine::dropsWhileDisconnected()
{
    // The open fails, so a write is discarded: it is neither sent nor kept for later.
    Rig rig(3, false);
    rig.write(ackVolume, volumeFrame(0, 1));
    QVERIFY(rig.link.writes.isEmpty());
    QVERIFY(CommunicationThread::queuedFrames().isEmpty());
}

void TestEngine::dropsEmptyPairs_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("empty frame") << ackVolume << QByteArray();
    QTest::newRow("empty tag") << QByteArray() << volumeCh1;
}

void TestEngine::dropsEmptyPairs()
{
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, frame);
    Rig rig;
    // An empty value in either half of the pair is enough to drop it.
    rig.write(tag, frame);
    QVERIFY(rig.link.writes.isEmpty());
    QVERIFY(rig.engine->frameInFlight().isEmpty());
    // Neither behind a frame in flight.
    rig.write(ackVolume, volumeFrame(0, 3));
    rig.write(tag, frame);
    QVERIFY(CommunicationThread::queuedFrames().isEmpty());
    QVERIFY(CommunicationThread::queuedTags().isEmpty());
}

void TestEngine::resendScheduleAndGiveUp_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("period");
    // period is the tick distance between sends: the frame's tick limit plus 2. That gives 5 + 2 =
    // 7 for the volume frame and 15 + 2 = 17 for the state page (see timeoutPerFrame).
    QTest::newRow("5-tick frame") << buildFrame(FrameType::SetVolume, 0) << ackVolume << 7;
    QTest::newRow("state page") << buildFrame(FrameType::ReadStatePage, 0, 0, 0) << makeAck(0xFC) << 17;
}

void TestEngine::resendScheduleAndGiveUp()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, tag);
    QFETCH(int, period);
    Rig rig;
    // The open's own report is cleared so that only the give-up can appear in the spy.
    rig.checkout->clear();
    // Queued behind the unanswered frame. The test checks that it is discarded at the give-up
    // rather than sent.
    const QByteArray waiting = volumeFrame(3, 9);
    rig.write(tag, frame);
    rig.write(ackVolume, waiting);
    // The first send happens inside write(), at tick 0.
    QList<int> sendTicks{0};
    int giveUpTick = -1;
    // Runs at most six periods, one more than the give-up needs, and stops at the first write that
    // is not the request.
    for (int t = 1; t <= 6 * period && giveUpTick < 0; ++t) {
        const int before = rig.link.writes.size();
        rig.tick();
        if (rig.link.writes.size() > before) {
            if (rig.link.writes.last() == frame)
                sendTicks << t;
            else
                giveUpTick = t;
        }
        // Resends alone must emit no checkout; only the give-up reports.
        if (giveUpTick < 0)
            QCOMPARE(rig.checkout->count(), 0);
    }
    // Four resends follow the first send. For period 7 the sends fall on ticks 0, 7, 14, 21 and
    // 28, and the give-up on tick 35.
    QCOMPARE(sendTicks, (QList<int>{0, period, 2 * period, 3 * period, 4 * period}));
    QCOMPARE(giveUpTick, 5 * period);
    // The give-up writes this fixed frame, not the queued volume frame.
    QCOMPARE(rig.link.writes.last(), hex("F0758F03FF00FF"));
    QCOMPARE(rig.checkout->count(), 1);
    // After the give-up the link counts as lost: status -2, flag cleared, nothing in flight or
    // queued, and the same -1 poll interval as after a failed open.
    QCOMPARE(rig.checkout->at(0).at(0).toInt(), -2);
    QVERIFY(!CommunicationThread::deviceConnected.load());
    QVERIFY(rig.engine->frameInFlight().isEmpty());
    QVERIFY(CommunicationThread::queuedFrames().isEmpty());
    QCOMPARE(rig.engine->pollInterval(), -1);
}

void TestEngine::timeoutPerFrame_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("ticks");
    // ticks is how long a frame may wait for its reply before it is resent; it differs by frame.
    QTest::newRow("hello") << HelloRequest << 5;
    QTest::newRow("session open") << buildFrame(FrameType::SessionControl, 0x7F) << 5;
    QTest::newRow("state page FC") << buildFrame(FrameType::ReadStatePage, 0, 0, 3) << 15;
    QTest::newRow("state F8") << buildFrame(FrameType::ReadState) << 15;
    QTest::newRow("recall page FA") << buildFrame(FrameType::RecallModePage, 1, 0) << 15;
    QTest::newRow("recall F7") << buildFrame(FrameType::RecallMode) << 15;
    QTest::newRow("export page F2") << buildFrame(FrameType::ExportModePage, 1, 0) << 5;
    QTest::newRow("export F3") << buildFrame(FrameType::ExportMode) << 5;
    // These rows show that chunks differing only in their fifth byte (FD against F1, F8 against
    // 03) get different limits. The limit therefore depends on that byte, not only on the frame
    // kind.
    QTest::newRow("import chunk FD") << (hex("F0758F3CFD00") + QByteArray(58, '\0')) << 15;
    QTest::newRow("import chunk F1") << (hex("F0758F3CF10000") + QByteArray(57, '\0')) << 5;
    QTest::newRow("firmware chunk of block F8") << (hex("F0758F3CF800") + QByteArray(58, '\0')) << 15;
    QTest::newRow("firmware chunk of block 03") << (hex("F0758F3C0300") + QByteArray(58, '\0')) << 5;
    QTest::newRow("firmware end") << FirmwareEndFrame << 5;
    QTest::newRow("band") << bandFrame(0, 4) << 5;
}

void TestEngine::timeoutPerFrame()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, ticks);
    Rig rig;
    // The tag plays no part here; only the frame decides the limit.
    rig.write(makeAck(0x55), frame);
    QCOMPARE(rig.engine->ticksAllowed(), ticks);
    // ticks + 1 ticks pass with no resend, for example 6 for a 5-tick frame; the resend then comes
    // on tick 7.
    rig.tick(ticks + 1);
    QCOMPARE(rig.link.writes.size(), 1);
    rig.tick();
    QCOMPARE(rig.link.writes.size(), 2); // resent on the (limit + 2)-th tick
}

void TestEngine::coalescing_data()
{
    QTest::addColumn<QList<QByteArray>>("waiting"); // queued behind a frame in flight
    QTest::addColumn<QByteArray>("next");
    QTest::addColumn<QList<QByteArray>>("expected");

    // Built here, each frame keeps the volume given at build time, even after init() resets the
    // model.
    const QByteArray v1 = volumeFrame(0, 1), v2 = volumeFrame(0, 2), v3 = volumeFrame(0, 3);
    const QByteArray w1 = volumeFrame(1, 1);
    // A lone waiting frame is not replaced even when next matches it; only one queued behind
    // another can be.
    QTest::newRow("one waiting: nothing replaced") << QList<QByteArray>{v1} << v2 << QList<QByteArray>{v1, v2};
    QTest::newRow("two waiting: last replaced") << QList<QByteArray>{v1, v2} << v3 << QList<QByteArray>{v1, v3};
    QTest::newRow("other channel kept") << QList<QByteArray>{v1, v2} << w1 << QList<QByteArray>{v1, v2, w1};
    QTest::newRow("only the last is looked at") << QList<QByteArray>{v1, w1} << v3 << QList<QByteArray>{v1, w1, v3};

    const QByteArray b3 = bandFrame(0, 3), b4 = bandFrame(0, 4);
    // Raising band 4's gain between the two builds makes b4b differ from b4, so a replacement is
    // visible in the queue.
    AllData::ChOUT[0].BandGain[4] = 100;
    const QByteArray b4b = bandFrame(0, 4);
    QTest::newRow("band 4 does not replace band 3") << QList<QByteArray>{v1, b3} << b4 << QList<QByteArray>{v1, b3, b4};
    QTest::newRow("band 4 replaces band 4") << QList<QByteArray>{v1, b4} << b4b << QList<QByteArray>{v1, b4b};
    QTest::newRow("band of another channel kept")
        << QList<QByteArray>{v1, b3} << bandFrame(1, 3) << QList<QByteArray>{v1, b3, bandFrame(1, 3)};

    // r2 and r2b both target output 2 but with masks 1 and 9, so r2b replacing r2 changes the
    // queued bytes.
    const QByteArray r2 = routeFrame(2, 1), r3 = routeFrame(3, 1), r2b = routeFrame(2, 9);
    QTest::newRow("route output 3 does not replace output 2")
        << QList<QByteArray>{v1, r2} << r3 << QList<QByteArray>{v1, r2, r3};
    QTest::newRow("route output 2 replaces output 2") << QList<QByteArray>{v1, r2} << r2b << QList<QByteArray>{v1, r2b};

    QTest::newRow("hello replaces hello")
        << QList<QByteArray>{v1, HelloRequest} << HelloRequest << QList<QByteArray>{v1, HelloRequest};
    // The two high-pass frames differ only in the frequency read from the model, 472 and then 500.
    AllData::ChOUT[0].LCutFreq = 472;
    const QByteArray lcut = buildFrame(FrameType::SetLCut, 0, 2);
    AllData::ChOUT[0].LCutFreq = 500;
    const QByteArray lcut2 = buildFrame(FrameType::SetLCut, 0, 2);
    QTest::newRow("high-pass replaces high-pass")
        << QList<QByteArray>{v1, lcut} << lcut2 << QList<QByteArray>{v1, lcut2};
    QTest::newRow("low-pass kept behind high-pass")
        << QList<QByteArray>{v1, lcut} << buildFrame(FrameType::SetHCut, 0, 3)
        << QList<QByteArray>{v1, lcut, buildFrame(FrameType::SetHCut, 0, 3)};
}

void TestEngine::coalescing()
{
    QFETCH(QList<QByteArray>, waiting);
    QFETCH(QByteArray, next);
    QFETCH(QList<QByteArray>, expected);
    Rig rig;
    // The ReadState frame is never answered here, so every later write is queued behind it.
    rig.write(makeAck(0x77), buildFrame(FrameType::ReadState)); // stays in flight
    for (const QByteArray &f : waiting)
        rig.write(makeAck(f.size() > 5 ? static_cast<uint8_t>(f.at(5)) : 0x29), f);
    rig.write(makeAck(0x99), next);
    QCOMPARE(CommunicationThread::queuedFrames(), expected);
    // Tags and frames stay equal in number: a replaced frame's tag is replaced along with it.
    QCOMPARE(CommunicationThread::queuedTags().size(), expected.size());
    QCOMPARE(CommunicationThread::queuedTags().last(), makeAck(0x99)); // the tag goes with its frame
}

void TestEngine::completionSendsNextBeforeReplyIsEmitted()
{
    Rig rig;
    QList<int> writesAtEmit;
    // Records how many frames had been written at the moment ReadyRead fires.
    connect(rig.engine.get(), &CommunicationThread::ReadyRead, this,
            [&](const QByteArray &) { writesAtEmit << rig.link.writes.size(); });
    rig.write(makeAck(0x7F), buildFrame(FrameType::SessionControl, 0x7F));
    rig.write(makeAck(0xFC), buildFrame(FrameType::ReadStatePage, 0, 0, 0));
    // The session acknowledgement completes the session frame on the next tick.
    rig.feed(report("F0758F7F"));
    rig.tick();
    // Two writes at emit time mean the queued page request was sent before the reply was passed
    // on.
    QCOMPARE(writesAtEmit, QList<int>{2});
    QCOMPARE(rig.ready->at(0).at(0).toByteArray(), hex("7F"));
}

void TestEngine::closeKeepsOnlyDuringUpgrade_data()
{
    QTest::addColumn<bool>("upgrade");
    QTest::newRow("no transfer") << false;
    QTest::newRow("firmware transfer") << true;
}

void TestEngine::closeKeepsOnlyDuringUpgrade()
{
    QFETCH(bool, upgrade);
    Rig rig;
    // A firmware chunk with an upgrade tag goes in flight, and a volume frame is queued behind it.
    const QByteArray chunk = hex("F0758F3C0300") + QByteArray(58, '\x01');
    rig.write(makeUpgradeAck(3), chunk);
    rig.write(ackVolume, volumeFrame(0, 5));
    rig.feed(QByteArray::fromHex("F0758F")); // a header cut off by the read
    // The tick reads the cut-off header into the receive buffer, where it waits for the rest of
    // the reply.
    rig.tick();
    // The flag is set only now, just before Close, which reads it at that moment.
    AllData::UpgradeActive = upgrade;
    rig.call("Close");
    QVERIFY(!CommunicationThread::deviceConnected.load());
    QVERIFY(!rig.engine->hasManager());
    QCOMPARE(rig.engine->pollInterval(), -1);
    // During an upgrade, Close keeps the chunk in flight, the queued frame and the partial header.
    // Without an upgrade, all three are cleared.
    QCOMPARE(rig.engine->frameInFlight(), upgrade ? chunk : QByteArray());
    QCOMPARE(CommunicationThread::queuedFrames().size(), upgrade ? 1 : 0);
    QCOMPARE(rig.engine->receiveBuffer().isEmpty(), !upgrade);
}

void TestEngine::usbLossDuringFirmwareKeepsFrameForReopen_data()
{
    QTest::addColumn<bool>("upgradeAtLoss");
    QTest::addColumn<bool>("reopenWorks");
    QTest::addColumn<bool>("kept");
    QTest::newRow("transfer running, reopen works") << true << true << true;
    QTest::newRow("transfer running, reopen fails") << true << false << true;
    QTest::newRow("no transfer") << false << true << false;
}

void TestEngine::usbLossDuringFirmwareKeepsFrameForReopen()
{
    QFETCH(bool, upgradeAtLoss);
    QFETCH(bool, reopenWorks);
    QFETCH(bool, kept);
    HidStub hid;
    // This engine drives the real USB transport, which talks to the HidStub instead of a device.
    auto engine = CommunicationThread::createDetached(); // the real USB transport over the stand-in
    QSignalSpy checkout(engine.get(), &CommunicationThread::CommunicationCheckout);
    QMetaObject::invokeMethod(engine.get(), "UsbNetInit", Q_ARG(int, 3));
    const QByteArray chunk = hex("F0758F3C0300") + QByteArray(58, '\x02');
    QMetaObject::invokeMethod(engine.get(), "WriteData", Q_ARG(QByteArray, makeUpgradeAck(3)),
                              Q_ARG(QByteArray, chunk));
    // The second chunk is queued behind the first, so the stub has seen only one write.
    QMetaObject::invokeMethod(engine.get(), "WriteData", Q_ARG(QByteArray, makeUpgradeAck(3)),
                              Q_ARG(QByteArray, hex("F0758F3C0301") + QByteArray(58, '\x03')));
    QCOMPARE(hid.writes().size(), 1);
    AllData::UpgradeActive = upgradeAtLoss;

    // The main window's reaction, in its order: the -3 arrives, it asks for
    // Close, schedules the reopen and clears the flag, which here overtakes
    // the Close.
    hid.failReads();
    // With reads failing, this read makes the engine report -3.
    QMetaObject::invokeMethod(engine.get(), "timerRead");
    QCOMPARE(checkout.last().at(0).toInt(), -3);
    AllData::UpgradeActive = false;
    QMetaObject::invokeMethod(engine.get(), "Close");
    // The flag is already false when Close runs. A kept chunk can therefore only come from the
    // flag's value when the -3 was reported.
    QCOMPARE(engine->frameInFlight(), kept ? chunk : QByteArray());
    QCOMPARE(CommunicationThread::queuedFrames().size(), kept ? 1 : 0);
    QVERIFY(!CommunicationThread::deviceConnected.load());

    hid.setPresent(reopenWorks);
    hid.clearWrites();
    // The send count is taken before the reopen so that the reopen's resend can be counted.
    const int sends = engine->sendCount();
    checkout.clear();
    // reStart opens the USB transport again; with the stub marked absent, this open fails.
    QMetaObject::invokeMethod(engine.get(), "reStart");
    if (!reopenWorks) {
        // The failed reopen's own Close reads the live flag: nothing stale survives.
        QCOMPARE(checkout.count(), 1);
        QCOMPARE(checkout.at(0).at(0).toInt(), -2);
        QVERIFY(engine->frameInFlight().isEmpty());
        QVERIFY(CommunicationThread::queuedFrames().isEmpty());
        QVERIFY(!CommunicationThread::deviceConnected.load());
        return;
    }
    QCOMPARE(checkout.count(), 0); // a reopen reports nothing
    QVERIFY(CommunicationThread::deviceConnected.load());
    QCOMPARE(engine->pollInterval(), 12);
    if (kept) {
        // The kept chunk is written once more after the reopen. The stub's write may be longer
        // than the chunk, so only its leading bytes are compared.
        QCOMPARE(hid.writes().size(), 1);
        QCOMPARE(hid.writes().at(0).left(chunk.size()), chunk);
        QCOMPARE(engine->sendCount(), sends + 1);
        // Its acknowledgement goes on with the transfer.
        hid.queueReport(report("F0395F03"));
        // This read picks up the queued acknowledgement, which completes the chunk and sends the
        // second chunk from the queue.
        QMetaObject::invokeMethod(engine.get(), "timerRead");
        QCOMPARE(hid.writes().size(), 2);
        QVERIFY(CommunicationThread::queuedFrames().isEmpty());
    }
    // The latch was used up: the next close reads the live flag.
    QMetaObject::invokeMethod(engine.get(), "Close");
    QVERIFY(engine->frameInFlight().isEmpty());
    QVERIFY(CommunicationThread::queuedFrames().isEmpty());
}

void TestEngine::lostNetworkSlowsPollingAndGivesUp()
{
    Rig rig(2);
    // A fresh network open polls with interval 0.
    QCOMPARE(rig.engine->pollInterval(), 0);
    rig.write(ackVolume, volumeFrame(0, 4));
    rig.link.open = false; // the peer went away; nothing reports it
    // One tick with the link closed switches polling to the slower LostNetPollMs.
    rig.tick();
    QCOMPARE(rig.engine->pollInterval(), CommunicationThread::LostNetPollMs);
    rig.checkout->clear();
    // Together with the tick before, this makes 35 ticks after the send, the give-up tick of a
    // 5-tick frame (5 × 7).
    rig.tick(34);
    QCOMPARE(rig.checkout->count(), 1);
    QCOMPARE(rig.checkout->at(0).at(0).toInt(), -2);
}

void TestEngine::wifiPollsBackToBackOnlyWhileAwaitingReply()
{
    Rig rig(2);
    // With nothing in flight, a tick sets NetIdlePollMs.
    rig.tick();
    QCOMPARE(rig.engine->pollInterval(), CommunicationThread::NetIdlePollMs); // idle: paced, reads do not wait
    rig.write(ackVolume, volumeFrame(0, 4));
    QCOMPARE(rig.engine->pollInterval(), 0); // a reply is awaited
    // Ticks that bring no answer keep the interval at 0.
    rig.tick(3);
    QCOMPARE(rig.engine->pollInterval(), 0);
    rig.feed(report("F0758F04"));
    // The acknowledgement completes the frame, and the interval falls back to NetIdlePollMs.
    rig.tick();
    QVERIFY(rig.engine->frameInFlight().isEmpty());
    QCOMPARE(rig.engine->pollInterval(), CommunicationThread::NetIdlePollMs);
}

void TestEngine::replyInPiecesIsSentOnce_data()
{
    QTest::addColumn<int>("pieces"); // 0: one byte per read
    for (int n : {1, 17, 18, 85})
        QTest::addRow("%d pieces", n) << n;
    QTest::newRow("one byte per read") << 0;
}

void TestEngine::replyInPiecesIsSentOnce()
{
    QFETCH(int, pieces);
    ProcessorEmulator emu;
    const QByteArray request = buildFrame(FrameType::ReadState);
    // The emulator's answer to ReadState, as one byte stream.
    const QByteArray reply = answer(emu, request);
    QCOMPARE(reply.size(), StatePayloadSize + 8);
    Rig rig(2);
    rig.checkout->clear();
    rig.write(makeAck(0xF8), request);
    // A row value of 0 means one piece per byte of the reply.
    const int n = pieces ? pieces : reply.size();
    for (int i = 0; i < n; ++i) {
        // Boundaries are floor(size × i / n), so pieces differ in length by at most one byte and
        // together cover the reply exactly. For example, 10 bytes in 3 pieces give 3, 3 and 4
        // bytes.
        const int from = reply.size() * i / n, to = reply.size() * (i + 1) / n;
        rig.feed(reply.mid(from, to - from));
    }
    // One feed is read per tick. The 20 spare ticks exceed the 17 after which an unrecognised
    // reply would lead to a resend.
    rig.tick(n + 20);
    // Only the original send appears: no resend happened.
    QCOMPARE(rig.link.writes, QList<QByteArray>{request});
    QCOMPARE(rig.ready->count(), 1);
    // The payload passed on is the reply without its first three bytes and its last byte.
    QCOMPARE(rig.ready->at(0).at(0).toByteArray(), reply.mid(3, reply.size() - 4));
    QVERIFY(rig.engine->frameInFlight().isEmpty());
    QCOMPARE(rig.checkout->count(), 0);
}

void TestEngine::silentTicksCountAsBefore_data()
{
    QTest::addColumn<QByteArray>("request");      // in flight; a bulk request, 17 ticks a send
    QTest::addColumn<QList<QByteArray>>("reads"); // one per tick after the send
    QTest::addColumn<int>("resendTick");          // the first resend; the others and the give-up follow
    QTest::addColumn<int>("period");              // this many ticks apart

    const QByteArray state = buildFrame(FrameType::ReadState);
    ProcessorEmulator emu;
    const QByteArray reply = answer(emu, state);
    const auto bytewise = [](const QByteArray &stream) {
        // One read per byte, so a stream of k bytes spans k ticks.
        QList<QByteArray> reads;
        for (char c : stream)
            reads << QByteArray(1, c);
        return reads;
    };
    // The 600 one-byte reads fill ticks 1 to 600. The 17-tick count starts only after them, so the
    // first resend comes on tick 617.
    QTest::newRow("half a reply, then silence") << state << bytewise(reply.left(600)) << 600 + 17 << 17;
    // On until past the give-up.
    const auto every = [](const QByteArray &read) { return QVector<QByteArray>(100, read).toList(); };
    // 100 reads outlast the give-up at tick 17 + 4 × 17 = 85.
    QTest::newRow("stray bytes every tick") << state << every(hex("00")) << 17 << 17;
    // The first may begin a reply until the next shows that it began none.
    QTest::newRow("a lone header byte every tick") << state << every(hex("F0")) << 17 << 17;
    QTest::newRow("other short replies") << state << every(report("F0758F04")) << 17 << 17;
    // Unpadded, as over TCP: each is a reply of its own, not the padding the last one owes.
    QTest::newRow("unpadded short replies to another frame") << state << every(hex("F0758F05")) << 17 << 17;
    QTest::newRow("a bare hello every tick") << state << every(HelloReply) << 17 << 17;
    // Every read finishes a reply begun in the one before and begins another.
    QTest::newRow("each read ends inside a short reply")
        << state << every(report("F0758F03").mid(3) + FrameHeader) << 17 << 17;
    QTest::newRow("each read ends inside a hello")
        << state << (QList<QByteArray>{hex("F0")} + every(hex("0629F0"))) << 17 << 17;
    QByteArray states; // state replies to another request, each 1218 bytes
    // 80 replies of 1218 bytes make 97,440 bytes in all.
    for (int i = 0; i < 80; ++i)
        states += FrameHeader + hex("F804BB") + QByteArray(1210, '\x01') + hex("BA00");
    QList<QByteArray> thousands;
    // Cut into 98 reads: 97 of 1000 bytes and one of 440.
    for (int at = 0; at < states.size(); at += 1000)
        thousands << states.mid(at, 1000);
    QTest::newRow("state replies read 1000 bytes at a time")
        << buildFrame(FrameType::ReadStatePage, 0, 0, 0) << thousands << 17 << 17;
    // A reply that may answer the request, longer than any the processor
    // sends, one byte a read: it holds the count as far as the engine lets it.
    const QByteArray endless = FrameHeader + hex("F8FFFF") + QByteArray(7000, '\x01');
    // A reply in progress can hold the count for at most MaxHeldTicks, so the first resend comes
    // that much later than the plain 17.
    const int held = CommunicationThread::MaxHeldTicks;
    QTest::newRow("an endless reply one byte a read") << state << bytewise(endless) << held + 17 << held + 17;
    // One held as far as that that then completes nothing (its wrong SUM is
    // read 5 reads after the hold ran out): the ticks it held count, and the
    // endless reply behind it holds none in that send.
    const int len = held - 1; // the SUM is read LEN + 6
    // The two length bytes hold len high byte first; len 300, for example, would give 01 2C. The
    // body has len - 1 bytes before the closing FF 00.
    const QByteArray spoilt = FrameHeader + hex("F8") + QByteArray(1, char(len >> 8)) +
                              QByteArray(1, char(len & 0xFF)) + QByteArray(len - 1, '\x01') + hex("FF00");
    QTest::newRow("a long reply that completes nothing, then an endless one")
        << state << bytewise(spoilt + endless) << held + 6 << held + 17;
}

void TestEngine::silentTicksCountAsBefore()
{
    QFETCH(QByteArray, request);
    QFETCH(QList<QByteArray>, reads);
    QFETCH(int, resendTick);
    QFETCH(int, period);
    Rig rig(2);
    rig.checkout->clear();
    // The tag is made from the request's fifth byte.
    rig.write(makeAck(static_cast<uint8_t>(request.at(4))), request);
    for (const QByteArray &r : reads)
        rig.feed(r);
    QList<int> resentAt;
    int giveUpAt = -1;
    // The bound leaves five ticks beyond the expected give-up.
    for (int t = 1; t <= resendTick + 4 * period + 5 && giveUpAt < 0; ++t) {
        const int before = rig.link.writes.size();
        rig.tick();
        // Ticks without a write are skipped; a write that is not the request is the give-up.
        if (rig.link.writes.size() == before)
            continue;
        if (rig.link.writes.last() == request)
            resentAt << t;
        else
            giveUpAt = t;
    }
    QCOMPARE(resentAt, (QList<int>{resendTick, resendTick + period, resendTick + 2 * period, resendTick + 3 * period}));
    QCOMPARE(giveUpAt, resendTick + 4 * period);
    QCOMPARE(rig.checkout->size(), 1);
    QCOMPARE(rig.checkout->at(0).at(0).toInt(), -2);
}

void TestEngine::lateAnswerToResendCompletesNothingElse_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("next"); // queued while the request is unanswered
    QTest::addColumn<QByteArray>("nextTag");
    QTest::addColumn<bool>("nextForwarded");

    QTest::newRow("state reply, volume edit queued")
        << 2 << buildFrame(FrameType::ReadState) << volumeFrame(0, 33) << ackVolume << false;
    QTest::newRow("state page, next page asked")
        << 3 << buildFrame(FrameType::ReadStatePage, 0, 0, 3) << buildFrame(FrameType::ReadStatePage, 0, 0, 4)
        << makeAck(0xFC) << true;
    QTest::newRow("recall page, next page asked")
        << 3 << buildFrame(FrameType::RecallModePage, 2, 5) << buildFrame(FrameType::RecallModePage, 2, 6)
        << makeAck(0xFA) << true;
}

void TestEngine::lateAnswerToResendCompletesNothingElse()
{
    QFETCH(int, type);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, next);
    QFETCH(QByteArray, nextTag);
    QFETCH(bool, nextForwarded);
    ProcessorEmulator emu;
    // Both answers come from one emulator, asked in the order the engine will send the frames.
    const QByteArray reply = answer(emu, request);
    const QByteArray nextReply = answer(emu, next);
    Rig rig(type);
    rig.write(makeAck(static_cast<uint8_t>(request.at(4))), request);
    // After 17 ticks with no answer the request is sent again, on tick 17, the bulk frame's
    // period.
    rig.tick(17);
    QCOMPARE(rig.link.writes, (QList<QByteArray>{request, request})); // timed out and resent
    // Queued, since the request is still in flight.
    rig.write(nextTag, next);

    // The first copy completes the request, and next is then sent from the queue.
    rig.feed(reply); // the answer to the first send
    rig.tick();
    QCOMPARE(rig.ready->count(), 1);
    QCOMPARE(rig.engine->frameInFlight(), next);

    // The second copy answers the resend and must not complete next.
    rig.feed(reply); // the answer to the resend
    rig.tick();
    QCOMPARE(rig.ready->count(), 1);
    QCOMPARE(rig.engine->frameInFlight(), next);

    rig.feed(nextReply);
    rig.tick();
    QVERIFY(rig.engine->frameInFlight().isEmpty());
    // The volume acknowledgement is not passed on, as in sendsAtOnceOrQueues, while page replies
    // are.
    QCOMPARE(rig.ready->count(), nextForwarded ? 2 : 1);
    if (nextForwarded)
        QCOMPARE(rig.ready->last().at(0).toByteArray(), nextReply.mid(3, nextReply.size() - 4));
    // The request twice and next once: the duplicate reply caused no extra send.
    QCOMPARE(rig.link.writes.size(), 3);
}

void TestEngine::everyReplyArrivesWithItsRequest_data()
{
    // Each request with the tag its sender gives it, answered by the
    // emulator: the reply completes it and is passed on once.
    QTest::addColumn<QByteArray>("prelude"); // handled by the emulator first
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("passedOn"); // first bytes of the payload; empty: a firmware acknowledgement

    // The model is reset here because the frames below are built before init() runs for these
    // rows, and they should use default values.
    resetModel();
    setModelDefaults();
    const QByteArray none;
    QTest::newRow("hello") << none << HelloRequest << HelloReply << HelloReply;
    QTest::newRow("session open") << none << buildFrame(FrameType::SessionControl, 0x7F) << makeAck(0x7F) << hex("7F");
    QTest::newRow("session close") << none << buildFrame(FrameType::SessionControl, 0x00) << makeAck(0x00) << hex("00");
    QTest::newRow("state page 0") << none << buildFrame(FrameType::ReadStatePage, 0, 0, 0) << makeAck(0xFC)
                                  << hex("FC3A00");
    QTest::newRow("state page 21") << none << buildFrame(FrameType::ReadStatePage, 0, 0, 21) << makeAck(0xFC)
                                   << hex("FC2515");
    QTest::newRow("state F8") << none << buildFrame(FrameType::ReadState) << makeAck(0xF8) << hex("F804BC");
    QTest::newRow("recall page 0") << none << buildFrame(FrameType::RecallModePage, 2, 0) << makeAck(0xFA)
                                   << hex("FA3B00");
    QTest::newRow("recall page 20") << none << buildFrame(FrameType::RecallModePage, 2, 20) << makeAck(0xFA)
                                    << hex("FA3714");
    // CurrentMode is set before the recall and export frames that follow are built.
    AllData::CurrentMode = 2;
    QTest::newRow("recall F7") << none << buildFrame(FrameType::RecallMode) << makeAck(0xF7) << hex("F704AA");
    QTest::newRow("export F3") << none << buildFrame(FrameType::ExportMode) << makeAck(0xF3) << hex("F304AA");
    QTest::newRow("export page 0") << none << buildFrame(FrameType::ExportModePage, 5, 0) << makeAck(0xF2)
                                   << hex("F23B00");
    QTest::newRow("export page 20") << none << buildFrame(FrameType::ExportModePage, 5, 20) << makeAck(0xF2)
                                    << hex("F23714");
    // ImportData is set before the import chunk frame is built.
    AllData::ImportData = QByteArray(ModeBlobSize, '\x11');
    QTest::newRow("file chunk FD") << none << buildFrame(FrameType::ImportChunk, 0, 1, 0) << makeAck(0xFD) << hex("FD");
    AllData::ModeData[3] = QByteArray(ModeBlobSize, '\x22');
    QTest::newRow("mode chunk F1") << none << buildFrame(FrameType::ImportChunk, 3, 2, 0) << makeAck(0xF1) << hex("F1");
    QTest::newRow("store FB") << none << buildFrame(FrameType::StoreMode, 0, 0, 4) << makeAck(0xFB) << hex("FB");
    QTest::newRow("factory reset F9") << none << buildFrame(FrameType::FactoryReset) << makeAck(0xF9) << hex("F9");
    // Used as the prelude of the firmware rows, so the emulator has seen a start before the chunk
    // and the end frame.
    const QByteArray start = buildFrame(FrameType::FirmwareStart);
    QTest::newRow("firmware start FE") << none << start << makeAck(0xFE) << hex("FE");
    // The firmware block and its counters are set before FirmwareChunk is built.
    AllData::FirmwareBlock = QByteArray(1024, '\x33');
    AllData::FirmwareBlockNo = 0;
    AllData::FirmwareChunkIndex = 0;
    QTest::newRow("firmware chunk") << start << buildFrame(FrameType::FirmwareChunk) << makeUpgradeAck(0) << none;
    QTest::newRow("firmware end") << start << FirmwareEndFrame << makeUpgradeAck(0xFF) << none;
}

void TestEngine::everyReplyArrivesWithItsRequest()
{
    QFETCH(QByteArray, prelude);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, passedOn);
    ProcessorEmulator emu;
    // The prelude's answer is thrown away; it only advances the emulator's state.
    if (!prelude.isEmpty())
        answer(emu, prelude);
    const QByteArray reply = answer(emu, request);
    QVERIFY(!reply.isEmpty());
    Rig rig(3);
    rig.write(tag, request);
    rig.feed(reply);
    rig.tick();
    QVERIFY(rig.engine->frameInFlight().isEmpty());
    // Firmware acknowledgements go out on the firmware signal instead of ReadyRead. Every other
    // reply is passed on through ReadyRead exactly once.
    QCOMPARE(rig.ready->count(), passedOn.isEmpty() ? 0 : 1);
    QCOMPARE(rig.firmware->count(), passedOn.isEmpty() ? 1 : 0);
    if (!passedOn.isEmpty())
        QCOMPARE(rig.ready->at(0).at(0).toByteArray().left(passedOn.size()), passedOn);
}

void TestEngine::droppedNetworkLink_data()
{
    QTest::addColumn<bool>("frameInFlight");
    QTest::addColumn<int>("reportTick"); // ticks after the drop until -2
    QTest::newRow("idle: reported at once") << false << 0;
    // 35 is the give-up tick of a 5-tick frame (5 × 7).
    QTest::newRow("frame in flight: resends, then the give-up") << true << 35;
}

void TestEngine::droppedNetworkLink()
{
    QFETCH(bool, frameInFlight);
    QFETCH(int, reportTick);
    Rig rig(2);
    rig.checkout->clear();
    if (frameInFlight)
        rig.write(ackVolume, volumeFrame(0, 4));
    rig.transport->drop();
    QCoreApplication::processEvents(); // the engine acts once the socket's call has returned
    // 0 when the report arrived during the processEvents right after the drop.
    int reportedAt = rig.checkout->isEmpty() ? -1 : 0;
    // At most 40 ticks, past the 35 that the give-up needs.
    for (int t = 1; t <= 40 && reportedAt < 0; ++t) {
        rig.tick();
        QCoreApplication::processEvents();
        if (!rig.checkout->isEmpty())
            reportedAt = t;
    }
    QCOMPARE(reportedAt, reportTick);
    QCOMPARE(rig.checkout->at(0).at(0).toInt(), -2);
    QVERIFY(!CommunicationThread::deviceConnected.load());
    QVERIFY(!rig.engine->hasManager());
    // Five more ticks must bring no second report.
    rig.tick(5);
    QCoreApplication::processEvents();
    QCOMPARE(rig.checkout->count(), 1); // once
}

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
