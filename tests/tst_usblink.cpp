// The device link end to end over USB: the engine singleton in its worker
// thread, the real USB transport over the hidapi stand-in, and the processor
// emulator answering every report. Covers the paged state read and a
// firmware transfer that survives one USB loss.
#include "alldata.h"
#include "communicationthread.h"
#include "enginesender.h"
#include "hidstub.h"
#include "modelreset.h"
#include "processoremulator.h"

#include <QtTest>

using namespace communication;

namespace {

// Plays the main window's part: the firmware steps and its reaction to a
// USB loss during a transfer (ask for Close, schedule one reStart, clear
// the flag at once, which may overtake the Close).
class Window : public EngineSender
{
    Q_OBJECT
public:
    Window()
    {
        engine = CommunicationThread::getInstance();
        connect(engine, SIGNAL(ReadyRead(QByteArray)), this, SLOT(reply(QByteArray)));
        connect(engine, SIGNAL(updataFile()), this, SLOT(UpgradeFile()));
        connect(engine, SIGNAL(CommunicationCheckout(int)), this, SLOT(checkout(int)));
    }
    void send(const QByteArray &tag, const QByteArray &frame) { emit CommunicationWrite(tag, frame); }

    CommunicationThread *engine;
    QList<QByteArray> replies;
    QList<int> statuses;
    bool endFrameSent = false;
    int loseAtBlock = -1, loseAtChunk = -1;
    HidStub *hid = nullptr;

private slots:
    void reply(const QByteArray &payload)
    {
        replies << payload;
        if (static_cast<uint8_t>(payload.at(0)) != 0xFE)
            return;
        endFrameSent = false;
        AllData::UpgradeActive = true;
        AllData::FirmwareBlock = AllData::FirmwareData.left(1024);
        AllData::FirmwareData.remove(0, AllData::FirmwareBlock.size());
        const QByteArray chunk = buildFrame(FrameType::FirmwareChunk);
        send(makeUpgradeAck(AllData::FirmwareBlockNo), chunk);
    }
    void UpgradeFile()
    {
        if (!AllData::FirmwareData.isEmpty() || !AllData::FirmwareBlock.isEmpty()) {
            ++AllData::FirmwareChunkIndex;
            const QByteArray chunk = buildFrame(FrameType::FirmwareChunk);
            if (AllData::FirmwareBlockNo == loseAtBlock && AllData::FirmwareChunkIndex == loseAtChunk) {
                loseAtBlock = -1;
                hid->failReads(); // unplugged while this chunk is in flight
            }
            send(makeUpgradeAck(AllData::FirmwareBlockNo), chunk);
            return;
        }
        if (endFrameSent)
            return;
        endFrameSent = true;
        AllData::UpgradeActive = false;
        send(makeUpgradeAck(0xFF), FirmwareEndFrame);
        QTimer::singleShot(50, engine, SLOT(Close()));
    }
    void checkout(int status)
    {
        statuses << status;
        if (status == -3 && AllData::UpgradeActive) {
            emit ThreadClose();
            QTimer::singleShot(1500, engine, SLOT(reStart()));
            AllData::UpgradeActive = false;
        }
    }
};

} // namespace

class TestUsbLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagedStateRead();
    void firmwareSurvivesOneUsbLoss();
    void cleanupTestCase() { CommunicationThread::shutdown(); }

private:
    void connectUsb();

    HidStub hid;
    ProcessorEmulator emu;
    std::unique_ptr<Window> window;
};

void TestUsbLink::initTestCase()
{
    hid.setResponder([this](const QByteArray &report) { return emu.handleReport(report); });
    window.reset(new Window);
    window->hid = &hid;
}

void TestUsbLink::init()
{
    resetModel();
    setModelDefaults();
    window->replies.clear();
    window->statuses.clear();
    emu.clearReceived();
}

void TestUsbLink::cleanup()
{
    emit window->ThreadClose();
    QTRY_VERIFY_WITH_TIMEOUT(!CommunicationThread::deviceConnected.load(), 5000);
}

void TestUsbLink::connectUsb()
{
    emit window->CommunicationStart(3);
    QTRY_COMPARE_WITH_TIMEOUT(window->statuses, QList<int>{3}, 5000);
    QCOMPARE(window->engine->transportType(), 3);
}

void TestUsbLink::pagedStateRead()
{
    QByteArray state = ProcessorEmulator::defaultState();
    for (int i = 0; i < state.size(); i += 97)
        state[i] = char(i & 0x7F);
    emu.setState(state);
    connectUsb();
    window->send(HelloReply, HelloRequest);
    QTRY_COMPARE_WITH_TIMEOUT(window->replies.size(), 1, 5000);
    QCOMPARE(window->replies.at(0), HelloReply);

    QByteArray collected;
    for (int page = 0; page < 22; ++page) {
        window->send(makeAck(0xFC), buildFrame(FrameType::ReadStatePage, 0, 0, page));
        QTRY_COMPARE_WITH_TIMEOUT(window->replies.size(), page + 2, 5000);
        const QByteArray r = window->replies.last();
        QCOMPARE(static_cast<uint8_t>(r.at(0)), uint8_t(0xFC));
        QCOMPARE(int(r.at(2)), page);
        const int len = static_cast<uint8_t>(r.at(1));
        QCOMPARE(len, page < 21 ? 58 : 37);
        collected += r.mid(3, len - 2);
    }
    QCOMPARE(collected, state);
    // Every report went out as exactly 64 bytes.
    for (const QByteArray &w : hid.writes())
        QCOMPARE(w.size(), 64);
}

void TestUsbLink::firmwareSurvivesOneUsbLoss()
{
    QByteArray image(2600, '\0'); // blocks 0, 1 and a part block 2
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 7 + 3) & 0xFF);
    AllData::FirmwareData = image;
    window->loseAtBlock = 1;
    window->loseAtChunk = 4;
    connectUsb();
    window->send(makeAck(0xFE), buildFrame(FrameType::FirmwareStart));
    QTRY_VERIFY_WITH_TIMEOUT(emu.firmwareEnded(), 30000);
    QCOMPARE(emu.firmwareImage(), image);
    QCOMPARE(window->statuses, (QList<int>{3, -3}));                              // no -2: the reopen carried on
    QTRY_VERIFY_WITH_TIMEOUT(!CommunicationThread::deviceConnected.load(), 5000); // the close after the end

    // The chunk in flight at the loss went out again after the reopen.
    const QList<QByteArray> got = emu.received();
    int lostChunkSends = 0;
    for (const QByteArray &f : got)
        lostChunkSends += f.size() > 5 && f.at(4) == 1 && f.at(5) == 4;
    QVERIFY(lostChunkSends >= 1 && lostChunkSends <= 2); // 1 when the loss came before its first send
    QCOMPARE(got.last(), FirmwareEndFrame);

    // A new connection afterwards starts clean.
    window->statuses.clear();
    connectUsb();
    QVERIFY(window->engine->queuedFrames().isEmpty());
}

QTEST_GUILESS_MAIN(TestUsbLink)
#include "tst_usblink.moc"
