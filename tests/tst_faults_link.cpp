// The faults table's state reads (Wi-Fi and USB) and the burst of parameter
// edits (rows, checks and expected outcomes in tests/support/faultrig.h), and
// the engine's handling of the two faults they brought up, tick by tick on a
// test-owned engine: copies of the answer to a resent frame, and the rest of
// a reply arriving one byte per read.
#include "alldata.h"
#include "communicationthread.h"
#include "faketransport.h"
#include "faultrig.h"
#include "modelreset.h"
#include "processoremulator.h"

#include <QtTest>

using communication::CommunicationThread;

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

QByteArray padded(const QByteArray &r)
{
    return r + QByteArray(qMax(0, 64 - r.size()), '\0');
}

// A firmware chunk frame of a block and chunk (the engine looks only at its
// first bytes).
QByteArray chunkFrame(int block, int chunk)
{
    return hex("F0758F3C") + char(block) + char(chunk) + QByteArray(58, '\x11');
}

// The shared test-owned engine, counting what it passed on.
struct Engine : DetachedEngine
{
    using DetachedEngine::DetachedEngine;
    int passedOn() const { return ready->count() + firmware->count(); }
};

} // namespace

class TestFaultsLink : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        resetModel();
        setModelDefaults();
    }
    void cleanupTestCase() { CommunicationThread::shutdown(); }

    void stateRead_data() { addFaultRows({Traffic::StateRead, Traffic::StateReadUsb}); }
    void stateRead()
    {
        QFETCH(int, row);
        runFaultCase(row);
    }
    void edits_data() { addFaultRows({Traffic::Edits}); }
    void edits()
    {
        QFETCH(int, row);
        runFaultCase(row);
    }

    void copyOfAnswerIsNotTakenForNext_data();
    void copyOfAnswerIsNotTakenForNext();
    void answerLikeACopyCostsOneTimeout_data();
    void answerLikeACopyCostsOneTimeout();
    void restOfReplyDoesNotRunTimeoutDown_data();
    void restOfReplyDoesNotRunTimeoutDown();
};

void TestFaultsLink::copyOfAnswerIsNotTakenForNext_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("requestTag");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("next"); // queued while the request is unanswered
    QTest::addColumn<QByteArray>("nextTag");
    QTest::addColumn<QByteArray>("nextReply");

    // A long export reply carries no mode number: the copy of mode 1's would
    // pass for mode 2's.
    ProcessorEmulator emu;
    emu.setMode(0, QByteArray(ModeBlobSize, '\x01'));
    emu.setMode(1, QByteArray(ModeBlobSize, '\x02'));
    AllData::CurrentMode = 0;
    const QByteArray export0 = buildFrame(FrameType::ExportMode);
    AllData::CurrentMode = 1;
    const QByteArray export1 = buildFrame(FrameType::ExportMode);
    auto answer = [&emu](const QByteArray &frame) {
        QByteArray bytes;
        for (const QByteArray &r : emu.handleReport(frame))
            bytes += r;
        return bytes;
    };
    QTest::newRow("export F3, the next mode asked")
        << 2 << export0 << makeAck(0xF3) << answer(export0) << export1 << makeAck(0xF3) << answer(export1);
    // The copy of the hello reply would open the session a second time.
    QTest::newRow("hello, session opening asked")
        << 2 << HelloRequest << HelloReply << padded(HelloReply) << buildFrame(FrameType::SessionControl, 0x7F)
        << makeAck(0x7F) << padded(hex("F0758F7F"));
    // Chunks of one download share their tag.
    AllData::ImportData = QByteArray(ModeBlobSize, '\x05');
    const QByteArray chunk0 = buildFrame(FrameType::ImportChunk, 0, 1, 0);
    const QByteArray chunk1 = buildFrame(FrameType::ImportChunk, 0, 1, 1);
    QTest::newRow("mode file chunk, the next chunk asked") << 2 << chunk0 << makeAck(0xFD) << padded(hex("F0758FFD"))
                                                           << chunk1 << makeAck(0xFD) << padded(hex("F0758FFD"));
    QTest::newRow("firmware, last chunk of block 0, first of block 1")
        << 3 << chunkFrame(0, 17) << makeUpgradeAck(0) << padded(hex("F0395F00")) << chunkFrame(1, 0)
        << makeUpgradeAck(1) << padded(hex("F0395F01"));
    QTest::newRow("firmware, two chunks of one block")
        << 3 << chunkFrame(2, 4) << makeUpgradeAck(2) << padded(hex("F0395F02")) << chunkFrame(2, 5)
        << makeUpgradeAck(2) << padded(hex("F0395F02"));
}

// The request times out once and goes again; the processor answers both
// sends. The second answer comes while the next frame is in flight and is
// neither passed on nor taken for the next frame's answer.
void TestFaultsLink::copyOfAnswerIsNotTakenForNext()
{
    QFETCH(int, type);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, requestTag);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, next);
    QFETCH(QByteArray, nextTag);
    QFETCH(QByteArray, nextReply);
    Engine e(type);
    e.write(requestTag, request);
    e.tick(e.engine->ticksAllowed() + 2);
    QCOMPARE(e.link.writes, (QList<QByteArray>{request, request}));
    e.write(nextTag, next);

    e.feedAndTick(reply);
    QCOMPARE(e.passedOn(), 1);
    QCOMPARE(e.engine->frameInFlight(), next);
    e.feedAndTick(reply); // the answer to the resend
    QCOMPARE(e.passedOn(), 1);
    QCOMPARE(e.engine->frameInFlight(), next);
    e.feedAndTick(nextReply);
    QCOMPARE(e.passedOn(), 2);
    QVERIFY(e.engine->frameInFlight().isEmpty());
    if (!e.ready->isEmpty())
        QCOMPARE(e.ready->last().at(0).toByteArray(), nextReply.mid(3, e.ready->last().at(0).toByteArray().size()));
    QCOMPARE(e.link.writes.size(), 3);
}

void TestFaultsLink::answerLikeACopyCostsOneTimeout_data()
{
    QTest::addColumn<int>("sends"); // of the first frame, only the last answered
    QTest::newRow("answered at the second send") << 2;
    QTest::newRow("answered at the fifth send") << 5;
}

// Where the earlier sends were lost, no copy comes, and the next frame's own
// answer, byte for byte the same, is taken for one: the next frame goes once
// more after its time-out and its answer then counts. One time-out is the
// whole cost, however many sends went before.
void TestFaultsLink::answerLikeACopyCostsOneTimeout()
{
    QFETCH(int, sends);
    Engine e(2);
    AllData::ChOUT[0].Volume = 10;
    const QByteArray first = buildFrame(FrameType::SetVolume, 0);
    AllData::ChOUT[0].Volume = 11;
    const QByteArray second = buildFrame(FrameType::SetVolume, 0);
    const QByteArray ack = padded(hex("F0758F04"));
    e.write(makeAck(0x04), first);
    e.tick((sends - 1) * (e.engine->ticksAllowed() + 2));
    QCOMPARE(e.link.writes.size(), sends);
    e.write(makeAck(0x04), second);
    e.feedAndTick(ack);
    QCOMPARE(e.engine->frameInFlight(), second);
    e.feedAndTick(ack); // the second frame's own answer
    QCOMPARE(e.engine->frameInFlight(), second);
    e.tick(e.engine->ticksAllowed() + 1);
    QCOMPARE(e.link.writes.size(), sends + 2); // the second frame again
    QCOMPARE(e.link.writes.last(), second);
    e.feedAndTick(ack);
    QVERIFY(e.engine->frameInFlight().isEmpty());
}

void TestFaultsLink::restOfReplyDoesNotRunTimeoutDown_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("parameter ack") << makeAck(0x04) << buildFrame(FrameType::SetVolume, 0) << padded(hex("F0758F04"));
    QTest::newRow("hello reply") << HelloReply << HelloRequest << padded(HelloReply);
}

// Over TCP a reply may come one byte per read. Its head completes the frame
// in flight and sends the next; the rest of its 64 bytes, one read each, is
// still that reply arriving and must not count as the next frame's ticks.
void TestFaultsLink::restOfReplyDoesNotRunTimeoutDown()
{
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    Engine e(2);
    const QByteArray next = buildFrame(FrameType::SetMute, 3);
    e.write(tag, frame);
    e.write(makeAck(0x05), next);
    const int head = reply.startsWith(HelloReply) ? 3 : 4;
    e.feedAndTick(reply.left(head));
    QCOMPARE(e.engine->frameInFlight(), next);
    for (int i = head; i < reply.size(); ++i)
        e.feedAndTick(reply.mid(i, 1));
    QCOMPARE(e.link.writes.size(), 2); // not resent
    // Silence from then on: the usual time-out.
    e.tick(e.engine->ticksAllowed() + 1);
    QCOMPARE(e.link.writes.size(), 2);
    e.tick();
    QCOMPARE(e.link.writes.size(), 3);
}

QTEST_MAIN(TestFaultsLink)
#include "tst_faults_link.moc"
