// The device link end to end over Wi-Fi: the program's engine singleton in
// its worker thread against the processor emulator on 127.0.0.1, reached
// through the same signal and slot names the program's senders use.
#include "alldata.h"
#include "communicationthread.h"
#include "enginesender.h"
#include "modelreset.h"
#include "processoremulator.h"

#include <QTcpServer>
#include <QtTest>

using namespace communication;

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

} // namespace

class TestWifi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openFailureReportsNetworkTimeout();
    void connectionSequenceAndStateRead();
    void burstOfParameterFramesAllAcknowledged();
    void longReplies_data();
    void longReplies();
    void importChunksReachTheProcessor_data();
    void importChunksReachTheProcessor();
    void faultsAreRecovered_data();
    void faultsAreRecovered();
    void replyByteByByteIsNotTimedOut();
    void lateReplyLoadsStateOnce();
    void idleConnectionClosedByPeerReportedOnce_data();
    void idleConnectionClosedByPeerReportedOnce();
    void lostConnectionEndsInNoResponse();
    void shutdownWritesQueuedFramesFirst(); // last: it stops the engine for good

private:
    void connectLink();

    std::unique_ptr<ProcessorEmulator> emu;
    std::unique_ptr<EngineSender> sender;
    std::unique_ptr<QSignalSpy> checkout, ready;
};

void TestWifi::initTestCase()
{
    // Loopback only, whatever the environment says.
    qputenv("VELMOR_WIFI_HOST", "127.0.0.1");
    sender.reset(new EngineSender);
    CommunicationThread *engine = CommunicationThread::getInstance();
    checkout.reset(new QSignalSpy(engine, &CommunicationThread::CommunicationCheckout));
    ready.reset(new QSignalSpy(engine, &CommunicationThread::ReadyRead));
}

void TestWifi::init()
{
    resetModel();
    setModelDefaults();
    emu.reset(new ProcessorEmulator);
    QVERIFY(emu->isListening());
    qputenv("VELMOR_WIFI_PORT", QByteArray::number(emu->port()));
    checkout->clear();
    ready->clear();
}

void TestWifi::cleanup()
{
    emit sender->ThreadClose();
    QTRY_VERIFY_WITH_TIMEOUT(!CommunicationThread::deviceConnected.load(), 5000);
    emu.reset();
}

void TestWifi::connectLink()
{
    QCOMPARE(qgetenv("VELMOR_WIFI_HOST"), QByteArray("127.0.0.1"));
    emit sender->CommunicationStart(2);
    QTRY_COMPARE_WITH_TIMEOUT(checkout->count(), 1, 5000);
    QCOMPARE(checkout->at(0).at(0).toInt(), 3);
    QVERIFY(CommunicationThread::deviceConnected.load());
    QCOMPARE(CommunicationThread::getInstance()->transportType(), 2);
    // The emulator's thread may take its side of the connection a little
    // later; a drop asked for before that would find no client to drop.
    QTRY_VERIFY_WITH_TIMEOUT(emu->connectionCount() >= 1, 5000);
    checkout->clear();
}

void TestWifi::openFailureReportsNetworkTimeout()
{
    QTcpServer probe; // a port nobody listens on
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    qputenv("VELMOR_WIFI_PORT", QByteArray::number(probe.serverPort()));
    probe.close();
    emit sender->CommunicationStart(2);
    QTRY_COMPARE_WITH_TIMEOUT(checkout->count(), 1, 5000);
    QCOMPARE(checkout->at(0).at(0).toInt(), -4);
    QVERIFY(!CommunicationThread::deviceConnected.load());
}

void TestWifi::connectionSequenceAndStateRead()
{
    QByteArray state = ProcessorEmulator::defaultState();
    state[0] = char(33);      // CH1 volume
    state[1193] = char(70);   // main volume
    state[1200] = char(0x05); // CH1 fed by inputs 0 and 2
    state[1210] = char(35);   // gate
    emu->setState(state);
    connectLink();

    emit sender->CommunicationWrite(HelloReply, HelloRequest);
    QTRY_COMPARE_WITH_TIMEOUT(ready->count(), 1, 5000);
    QCOMPARE(ready->at(0).at(0).toByteArray(), HelloReply);
    sender->send(FrameType::SessionControl, 0x7F);
    QTRY_COMPARE_WITH_TIMEOUT(ready->count(), 2, 5000);
    QCOMPARE(ready->at(1).at(0).toByteArray(), hex("7F"));
    sender->send(FrameType::ReadState);
    QTRY_COMPARE_WITH_TIMEOUT(ready->count(), 3, 5000);
    const QByteArray reply = ready->at(2).at(0).toByteArray();
    QCOMPARE(reply.left(3), hex("F804BC")); // code, LEN 1212
    QCOMPARE(reply.mid(3, StatePayloadSize), state);

    QVERIFY(loadState(reply.mid(3)));
    QCOMPARE(AllData::ChOUT[0].Volume, 33);
    QCOMPARE(AllData::MainVol, 70);
    QCOMPARE(AllData::Route[0][2], 4);
    QCOMPARE(AllData::GateValue, 35);
    QCOMPARE(emu->received(), (QList<QByteArray>{HelloRequest, buildFrame(FrameType::SessionControl, 0x7F),
                                                 buildFrame(FrameType::ReadState)}));
}

void TestWifi::burstOfParameterFramesAllAcknowledged()
{
    connectLink();
    // Frames that alternate between parameters, so none replaces another.
    QList<QByteArray> sent;
    for (int i = 0; i < 200; ++i) {
        const int ch = i % 8;
        AllData::ChOUT[ch].Volume = i % 81;
        AllData::ChOUT[ch].BandGain[i % 15] = static_cast<uint8_t>(i);
        sender->send(FrameType::SetVolume, ch);
        sender->send(FrameType::SetBand, ch, 1, i % 15);
        sent << buildFrame(FrameType::SetVolume, ch) << buildFrame(FrameType::SetBand, ch, 1, i % 15);
    }
    sender->send(FrameType::StoreMode, 0, 0, 2); // its reply is passed on: everything before was answered
    QTRY_COMPARE_WITH_TIMEOUT(ready->count(), 1, 20000);
    QCOMPARE(ready->at(0).at(0).toByteArray(), hex("FB"));
    // In order and complete (a resend on a slow machine would repeat a frame).
    QList<QByteArray> got;
    for (const QByteArray &f : emu->received()) {
        if (got.isEmpty() || got.last() != f)
            got << f;
    }
    QCOMPARE(got.mid(0, sent.size()), sent);
    QCOMPARE(checkout->count(), 0);

    // The processor holds the last value of each and stored it in mode 2.
    const QByteArray state = emu->state();
    QVERIFY(loadState(state));
    for (int i = 192; i < 200; ++i)
        QCOMPARE(AllData::ChOUT[i % 8].Volume, i % 81);
    QCOMPARE(emu->mode(2), state.left(ModeBlobSize));
}

void TestWifi::longReplies_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("recalls");
    QTest::newRow("recall F7") << int(FrameType::RecallMode) << 4 << 0xF7 << true;
    QTest::newRow("export F3") << int(FrameType::ExportMode) << 3 << 0xF3 << false;
}

void TestWifi::longReplies()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(int, code);
    QFETCH(bool, recalls);
    QByteArray blob = ProcessorEmulator::defaultMode();
    blob[5] = char(0x66);
    blob[1192] = char(1);
    emu->setMode(mode, blob);
    connectLink();
    AllData::CurrentMode = mode;
    sender->send(type, 0, 0, 0, code);
    QTRY_COMPARE_WITH_TIMEOUT(ready->count(), 1, 5000);
    const QByteArray reply = ready->at(0).at(0).toByteArray();
    QCOMPARE(static_cast<uint8_t>(reply.at(0)), static_cast<uint8_t>(code));
    QCOMPARE(reply.mid(3, ModeBlobSize), blob);
    QCOMPARE(emu->state().left(ModeBlobSize) == blob, recalls);
    if (recalls)
        QCOMPARE(int(emu->state().at(1209)), mode);
}

void TestWifi::importChunksReachTheProcessor_data()
{
    QTest::addColumn<bool>("wholeDevice");
    QTest::newRow("one mode, FD") << false;
    QTest::newRow("mode of the whole device, F1") << true;
}

void TestWifi::importChunksReachTheProcessor()
{
    QFETCH(bool, wholeDevice);
    connectLink();
    AllData::ChOUT[2].Delay = 321;
    AllData::ChOUT[7].BandGain[14] = 7;
    AllData::CrossoverMode = 1;
    const QByteArray blob = serializeMode();
    const int code = wholeDevice ? 0xF1 : 0xFD;
    int acks = 0;
    // Each acknowledgement sends the next chunk, as the reply dispatcher does.
    auto sendChunk = [&](int c) {
        const QByteArray frame = buildFrame(FrameType::ImportChunk, 4, wholeDevice ? 2 : 1, c);
        emit sender->CommunicationWrite(makeAck(code), frame);
    };
    if (wholeDevice)
        AllData::ModeData[4] = blob;
    else
        AllData::ImportData = blob;
    sendChunk(0);
    for (int c = 1;; ++c) {
        ++acks;
        QTRY_COMPARE_WITH_TIMEOUT(ready->count(), acks, 5000);
        QCOMPARE(static_cast<uint8_t>(ready->last().at(0).toByteArray().at(0)), static_cast<uint8_t>(code));
        if ((wholeDevice ? AllData::ModeData[4] : AllData::ImportData).isEmpty())
            break;
        sendChunk(c);
    }
    QCOMPARE(acks, wholeDevice ? 22 : 21);
    if (wholeDevice)
        QCOMPARE(emu->mode(4), blob);
    else
        QCOMPARE(emu->state().left(ModeBlobSize), blob);
}

void TestWifi::faultsAreRecovered_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("expectedFrames"); // received by the processor, resends included
    QTest::newRow("first request unanswered") << "drop" << 2;
    QTest::newRow("wrong checksum") << "checksum" << 2;
    QTest::newRow("replies split across writes") << "split" << 1;
    QTest::newRow("replies delayed") << "delay" << 1;
}

void TestWifi::faultsAreRecovered()
{
    QFETCH(QString, fault);
    QFETCH(int, expectedFrames);
    connectLink();
    if (fault == "drop")
        emu->dropNext(1);
    else if (fault == "checksum")
        emu->corruptNextChecksum();
    else if (fault == "split")
        emu->setSplitReplies(true);
    else
        emu->setReplyDelay(150);
    sender->send(FrameType::ReadState);
    QTRY_COMPARE_WITH_TIMEOUT(ready->count(), 1, 15000);
    QCOMPARE(ready->at(0).at(0).toByteArray().mid(3, StatePayloadSize), emu->state());
    QVERIFY(emu->receivedCount() >= expectedFrames);
    QCOMPARE(checkout->count(), 0);
}

void TestWifi::replyByteByByteIsNotTimedOut()
{
    connectLink();
    emu->setReplyPieces(1, 1); // 1219 bytes, one every millisecond or so
    sender->send(FrameType::ReadState);
    QTRY_COMPARE_WITH_TIMEOUT(ready->count(), 1, 30000);
    QCOMPARE(ready->at(0).at(0).toByteArray().mid(3, StatePayloadSize), emu->state());
    QCOMPARE(emu->received(), QList<QByteArray>{buildFrame(FrameType::ReadState)}); // never resent
    QCOMPARE(checkout->count(), 0);
}

void TestWifi::lateReplyLoadsStateOnce()
{
    connectLink();
    emu->holdNextReply(3000); // past the first time-out (17 ticks of 80 ms)
    sender->send(FrameType::ReadState);
    QTRY_COMPARE_WITH_TIMEOUT(ready->count(), 1, 15000);
    QCOMPARE(ready->at(0).at(0).toByteArray().mid(3, StatePayloadSize), emu->state());
    QVERIFY(emu->receivedCount() >= 2); // resent, and every send is answered
    // The answers to the resends come before this one's: none is passed on.
    sender->send(FrameType::StoreMode, 0, 0, 1);
    QTRY_COMPARE_WITH_TIMEOUT(ready->count(), 2, 15000);
    QCOMPARE(ready->at(1).at(0).toByteArray(), hex("FB"));
    QTest::qWait(200);
    QCOMPARE(ready->count(), 2);
    QCOMPARE(checkout->count(), 0);
}

void TestWifi::idleConnectionClosedByPeerReportedOnce_data()
{
    QTest::addColumn<bool>("orderly");
    QTest::newRow("closed") << true;
    QTest::newRow("reset") << false;
}

void TestWifi::idleConnectionClosedByPeerReportedOnce()
{
    QFETCH(bool, orderly);
    connectLink();
    orderly ? emu->closeClients() : emu->disconnectClients();
    QTRY_COMPARE_WITH_TIMEOUT(checkout->count(), 1, 1000);
    QCOMPARE(checkout->at(0).at(0).toInt(), -2);
    QVERIFY(!CommunicationThread::deviceConnected.load());
    QTest::qWait(300);
    QCOMPARE(checkout->count(), 1);
}

void TestWifi::lostConnectionEndsInNoResponse()
{
    connectLink();
    // Lost with a frame in flight: five sends into nothing, then the give-up
    // (about 35 slowed ticks), as for a processor that stopped answering.
    emu->dropNext(1);
    sender->send(FrameType::SetVolume, 1);
    QVERIFY(emu->waitForReceived(1));
    emu->disconnectClients();
    QTRY_COMPARE_WITH_TIMEOUT(checkout->count(), 1, 20000);
    QCOMPARE(checkout->at(0).at(0).toInt(), -2);
    QVERIFY(!CommunicationThread::deviceConnected.load());
}

void TestWifi::shutdownWritesQueuedFramesFirst()
{
    connectLink();
    emu->setReplyDelay(100); // the first frame is still unanswered when shutdown starts
    sender->send(FrameType::SetVolume, 0);
    sender->send(FrameType::SessionControl, 0x00); // the window's close handler
    CommunicationThread::shutdown();
    QVERIFY(!CommunicationThread::deviceConnected.load());
    QVERIFY(emu->waitForReceived(2));
    QCOMPARE(emu->received().last(), buildFrame(FrameType::SessionControl, 0x00));
    CommunicationThread::shutdown(); // a second call does nothing
}

QTEST_GUILESS_MAIN(TestWifi)
#include "tst_wifi.moc"
