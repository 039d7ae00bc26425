#include "faultrig.h"

#include "alldata.h"
#include "communicationthread.h"
#include "enginesender.h"
#include "filedialogstub.h"
#include "hidstub.h"
#include "mainwindow.h"
#include "menutitle.h"
#include "modelreset.h"
#include "processoremulator.h"
#include "promptdialog.h"
#include "samplestate.h"
#include "upgrade.h"
#include "windowlink.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <sys/resource.h>

#include <functional>

using communication::CommunicationThread;

namespace {

constexpr int TickMs = 80;         // the engine's tick while a frame is in flight, USB and Wi-Fi alike
constexpr int FirmwareSize = 2100; // blocks of 18, 18 and 2 chunks
const QString NoResponse = QStringLiteral("设备未响应，请检查相应的接口！");

// Share of a core the process may use while the link is down. Under the
// sanitizers every instruction costs a few times more (the idle event loops
// alone come to several per cent), so the bound grows with them.
#if defined(__SANITIZE_ADDRESS__)
constexpr double CpuBound = 0.30;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double CpuBound = 0.30;
#else
constexpr double CpuBound = 0.10;
#endif
#else
constexpr double CpuBound = 0.10;
#endif

qint64 monotonicNow()
{
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

// One time-out of a frame, and the time from its first send to the give-up
// (five sends, each followed by a time-out).
int timeoutMs(int limitTicks)
{
    return (limitTicks + 2) * TickMs;
}

int giveUpMs(int limitTicks)
{
    return 5 * timeoutMs(limitTicks);
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool errorFault(Fault f)
{
    return f == Fault::Dropped || f == Fault::Silent || f == Fault::DelayBeyondGiveUp;
}

bool overUsb(Traffic t)
{
    return t == Traffic::StateReadUsb || t == Traffic::Firmware;
}

QByteArray firmwareImage()
{
    QByteArray image(FirmwareSize, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 131 + i / 1024 * 7 + 3) & 0xFF);
    return image;
}

// Frames the engine has written again so far. Counted where it resends: two
// equal frames in a row at the processor can also be two edits that happened
// to give one value.
int enginesResends()
{
    return CommunicationThread::getInstance()->resendsSoFar();
}

// The frames received without repeats in a row (where every frame of the
// traffic differs from the one before, these are the resends).
QList<QByteArray> withoutResends(const QList<QByteArray> &frames)
{
    QList<QByteArray> out;
    for (const QByteArray &f : frames) {
        if (out.isEmpty() || out.last() != f)
            out << f;
    }
    return out;
}

QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Closes the link when it goes out of scope; a transfer cut short must not
// leave the engine keeping its queues.
struct TransferCloser : LinkCloser
{
    ~TransferCloser() { AllData::UpgradeActive = false; }
};

// The frame in flight and the waiting frames, read in the engine's thread.
bool engineIdle()
{
    CommunicationThread *engine = CommunicationThread::getInstance();
    bool idle = false;
    QMetaObject::invokeMethod(
        engine, [&] { idle = engine->frameInFlight().isEmpty() && CommunicationThread::queuedFrames().isEmpty(); },
        Qt::BlockingQueuedConnection);
    return idle;
}

struct Shown
{
    QString title;
    QString text;
    qint64 at; // monotonicNow()
};

// Every message of the program is answered ("确定") and recorded: an error
// after 1.5 s, as a user reads it (the program's events go on meanwhile, as
// under the modal dialog), any other at once.
struct MessageLog
{
    QList<Shown> shown;
    MessageLog()
    {
        PromptDialog::setAnswerer([this](PromptDialog &d) {
            auto *label = d.findChild<QLabel *>(QStringLiteral("label"));
            shown.append({d.windowTitle(), label ? label->text() : QString(), monotonicNow()});
            if (d.windowTitle() == QStringLiteral("错误！"))
                QTest::qWait(1500);
            return 1;
        });
    }
    ~MessageLog() { PromptDialog::setAnswerer({}); }
    bool waitFor(int count, int timeoutMs)
    {
        return QTest::qWaitFor([&] { return shown.size() >= count; }, timeoutMs);
    }
};

// One edit as an editor makes it: the model written, then its frame sent.
struct Edit
{
    int type, ch, b, c;
    std::function<void()> write;
};

// 1,000 edits: drags of one control after another (a run of edits of one
// parameter each, which the engine coalesces while they wait), a few clicks
// in between. Every run ends on a value of its own, so the processor must
// end with each run's last value.
QList<Edit> editBurst()
{
    QList<Edit> edits;
    auto run = [&](int n, int type, int ch, int b, int c, std::function<void(int)> write) {
        for (int i = 0; i < n; ++i)
            edits.append({type, ch, b, c, [write, i] { write(i); }});
    };
    using namespace FrameType;
    auto &out = AllData::ChOUT;
    run(150, SetVolume, 0, 0, 0, [&out](int i) { out[0].Volume = 10 + i * 7 % 71; });
    run(200, SetBand, 1, 1, 4, [&out](int i) {
        out[1].BandGain[4] = uint8_t(60 + i % 120);
        out[1].BandFreq[4] = hzToCode(200 + 3 * i);
    });
    run(1, SetMute, 2, 0, 0, [&out](int) { out[2].Mute = 127; });
    run(150, SetHCut, 3, 3, 0, [&out](int i) { out[3].HCutFreq = hzToCode(1000 + 20 * i); });
    run(100, SetMainVolume, 0, 0, 0, [](int i) { AllData::MainVol = 80 - i * 3 % 81; });
    run(150, SetBand, 0, 1, 11, [&out](int i) {
        out[0].BandGain[11] = uint8_t(200 - i);
        out[0].BandQ[11] = uint8_t(10 + i % 100);
    });
    run(5, SetRoute, 2, 0, 0, [](int i) {
        for (int j = 0; j < AllData::InputCount; ++j)
            AllData::Route[2][j] = (i + j) % 2 ? 1 << j : 0;
    });
    run(100, SetDelays, GlobalTarget, 0x06, 0, [&out](int i) { out[4].Delay = 5 * i + 3; });
    run(50, SetGate, 0, 0, 0, [](int i) { AllData::GateValue = 1 + i % 71; });
    run(94, SetLCut, 6, 2, 0, [&out](int i) { out[6].LCutFreq = hzToCode(30 + 2 * i); });
    return edits;
}

class FaultRig
{
public:
    explicit FaultRig(const FaultCase &c);
    void play();

private:
    ProcessorEmulator emu;
    HidStub hid;
    TransferCloser closer;
    MainWindow window;
    FileDialogStub files;
    QTemporaryDir dir;
    EngineSender sender;
    MessageLog messages;
    const FaultCase c;
    const bool usb;
    QList<QByteArray> modes; // of the emulator (export) or of the file (import)
    int resendsBefore = 0;   // the engine's count when the fault was armed
    QByteArray fileBytes;

    MenuTitle *title() { return window.findChild<MenuTitle *>(); }
    QString buttonText() { return window.findChild<QToolButton *>("toolButton_connect")->text(); }
    bool overlayShown() { return !window.findChild<QLabel *>("busyOverlay")->isHidden(); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    void pressConnect();
    bool connectAndRead();
    void arm();
    void disarm();
    void startTraffic();
    qint64 waitForOnset();
    double cpuShareWhileDown();
    bool settle();
    void checkCompleted();
    void checkNoResponse(qint64 onset, double cpuShare);
    void checkReconnect();
};

FaultRig::FaultRig(const FaultCase &c)
    : c(c)
    , usb(overUsb(c.traffic))
{
    hid.setResponder([this](const QByteArray &report) { return emu.handleReport(report); });
    qputenv("VELMOR_WIFI_HOST", "127.0.0.1");
    qputenv("VELMOR_WIFI_PORT", QByteArray::number(emu.port()));
    window.show();
    window.retranslateAll();
}

void FaultRig::pressConnect()
{
    title()->setConnectType(usb ? 0 : 1);
    window.findChild<QToolButton *>("toolButton_connect")->click();
}

// Connects and waits for the state read's message.
bool FaultRig::connectAndRead()
{
    const int before = messages.shown.size();
    pressConnect();
    return messages.waitFor(before + 1, 60000) && messages.shown.last().text == QStringLiteral("数据更新完成");
}

void FaultRig::arm()
{
    emu.clearReceived();
    hid.clearWrites();
    resendsBefore = enginesResends();
    const int late = c.fault == Fault::DelayTimeout ? timeoutMs(c.limitTicks) + 100 : giveUpMs(c.limitTicks) + 1000;
    switch (c.fault) {
    case Fault::Dropped:
        usb ? hid.unplugAtWrite(c.after + 1) : emu.dropConnectionAfter(c.after);
        break;
    case Fault::Silent:
        emu.setSilentAfter(c.after);
        break;
    case Fault::ChecksumOnce:
        emu.corruptNextChecksum();
        break;
    case Fault::ByteByByte:
        // One byte per write, back to back (with a pause after each byte the
        // 1219-byte state reply could outlast the connection watchdog's 6 s
        // on a loaded machine).
        emu.setReplyPieces(1, 0);
        break;
    case Fault::DelayTimeout:
    case Fault::DelayBeyondGiveUp:
        usb ? hid.holdReplyAtWrite(c.after + 1, late) : emu.holdReplyAfter(c.after, late);
        break;
    }
}

void FaultRig::disarm()
{
    emu.setSilentAfter(-1);
    emu.setReplyPieces(0, 0);
    emu.dropConnectionAfter(-1);
    hid.setPresent(true);
}

void FaultRig::startTraffic()
{
    switch (c.traffic) {
    case Traffic::StateRead:
    case Traffic::StateReadUsb:
        pressConnect();
        break;
    case Traffic::Edits: {
        const QList<Edit> edits = editBurst();
        for (int i = 0; i < edits.size(); ++i) {
            const Edit &e = edits[i];
            e.write();
            // The gate's frame carries its value where others carry the channel.
            sender.send(e.type, e.type == FrameType::SetGate ? AllData::GateValue : e.ch, e.b, e.c);
            if (i % 10 == 9)
                QTest::qWait(1); // the pace of a drag: the replies come in between
        }
        break;
    }
    case Traffic::DeviceExport:
        files.queue(path("device.allkv"));
        title()->SaveAllPC();
        break;
    case Traffic::DeviceImport:
        files.queue(path("device.allkv"));
        title()->LoadAllPC();
        break;
    case Traffic::ModeImport:
        files.queue(path("mode.kv"));
        title()->LoadPC();
        break;
    case Traffic::Firmware: {
        auto *dialog = window.findChild<Upgrade *>();
        dialog->show();
        dialog->findChild<QToolButton *>("toolButton_startUpdata")->click();
        break;
    }
    }
}

// When the frame that the fault strikes was sent.
qint64 FaultRig::waitForOnset()
{
    if (usb && c.fault == Fault::Dropped) {
        if (!QTest::qWaitFor([&] { return hid.lossesSoFar() > 0; }, 60000))
            return -1;
        return hid.lastLossAt();
    }
    if (!QTest::qWaitFor([&] { return emu.receivedCount() > c.after; }, 60000))
        return -1;
    return emu.receivedTimes().at(c.after);
}

// Waits until the engine has nothing in flight or waiting and no message has
// come for a while, so that late consequences (a second reply to a resent
// frame) are seen before the checks.
bool FaultRig::settle()
{
    QElapsedTimer waited;
    waited.start();
    int count = -1;
    while (waited.elapsed() < 20000) {
        const int before = messages.shown.size();
        QTest::qWait(400);
        if (count == before && messages.shown.size() == before && engineIdle())
            return true;
        count = messages.shown.size();
    }
    return false;
}

void FaultRig::play()
{
    QTest::qWait(300); // the window's first paint
    switch (c.traffic) {
    case Traffic::StateRead:
    case Traffic::StateReadUsb:
    case Traffic::Edits:
        break;
    case Traffic::DeviceExport:
        modes = distinctModes();
        for (int k = 0; k < 6; ++k)
            emu.setMode(k, modes[k]);
        break;
    case Traffic::DeviceImport:
        modes = distinctModes();
        fileBytes = deviceFile(modes);
        QVERIFY(writeFile(path("device.allkv"), fileBytes));
        break;
    case Traffic::ModeImport:
        fileBytes = distinctModes().at(4);
        QVERIFY(writeFile(path("mode.kv"), fileBytes));
        break;
    case Traffic::Firmware: {
        fileBytes = firmwareImage();
        QVERIFY(writeFile(path("image.bin"), fileBytes));
        break;
    }
    }
    if (c.traffic != Traffic::StateRead && c.traffic != Traffic::StateReadUsb) {
        QVERIFY(connectAndRead());
        messages.shown.clear();
    }
    if (c.traffic == Traffic::Firmware) {
        auto *dialog = window.findChild<Upgrade *>();
        dialog->show();
        files.queue(path("image.bin"));
        dialog->findChild<QPushButton *>("pushButton_SelectPath")->click();
    }

    arm();
    startTraffic();
    if (!errorFault(c.fault)) {
        checkCompleted();
        return;
    }

    const qint64 onset = waitForOnset();
    QVERIFY2(onset >= 0, "the fault never struck");
    const double cpuShare = cpuShareWhileDown();
    checkNoResponse(onset, cpuShare);
    if (QTest::currentTestFailed())
        return;
    checkReconnect();
}

// The process's share of a core over 2 s with the link down: from shortly
// after the frame went unanswered (once the window has redrawn what the
// traffic changed), or, where the program reports the failure sooner (a USB
// device gone for good, after its one reopen), the 2 s after the report, so
// that the one-off handling of the error does not count.
double FaultRig::cpuShareWhileDown()
{
    QTest::qWait(300);
    double before = cpuSeconds();
    QElapsedTimer window;
    window.start();
    if (QTest::qWaitFor([&] { return !messages.shown.isEmpty(); }, 2000)) {
        // Whether it closed is checked with the message afterwards.
        static_cast<void>(QTest::qWaitFor([] { return !CommunicationThread::deviceConnected; }, 10000));
        settle();
        before = cpuSeconds();
        window.restart();
        QTest::qWait(2000);
    }
    return (cpuSeconds() - before) / (double(window.elapsed()) / 1000.0);
}

void FaultRig::checkCompleted()
{
    // The completion message of each traffic (the edits have none).
    QString title = QStringLiteral("完成！"), text;
    switch (c.traffic) {
    case Traffic::StateRead:
    case Traffic::StateReadUsb:
        title = QStringLiteral("提示！");
        text = QStringLiteral("数据更新完成");
        break;
    case Traffic::Edits:
        break;
    case Traffic::DeviceExport:
        text = QStringLiteral("数据保存完成！");
        break;
    case Traffic::DeviceImport:
        text = QStringLiteral("整机模式导入完成");
        break;
    case Traffic::ModeImport:
        text = QStringLiteral("数据下载完成");
        break;
    case Traffic::Firmware:
        title = QStringLiteral("完成");
        text = QStringLiteral("升级成功，请重新启动！");
        break;
    }
    if (c.traffic == Traffic::Edits) {
        // Done when the processor holds every last value of the model.
        const QByteArray expected = stateOfModel();
        if (!QTest::qWaitFor([&] { return emu.state() == expected; }, 60000)) {
            const QByteArray held = emu.state();
            QStringList differ;
            for (int i = 0; i < expected.size() && differ.size() < 8; ++i) {
                if (held.at(i) != expected.at(i))
                    differ
                        << QStringLiteral("%1: %2 not %3").arg(i).arg(uint8_t(held.at(i))).arg(uint8_t(expected.at(i)));
            }
            QFAIL(qPrintable("the processor does not hold the model's last values; " + differ.join(", ")));
        }
    } else {
        QVERIFY2(messages.waitFor(1, 120000), "the traffic did not complete");
    }
    QVERIFY(settle());
    QStringList seen;
    for (const Shown &s : messages.shown)
        seen << s.title + " / " + s.text;
    const QStringList expected = text.isEmpty() ? QStringList() : QStringList(title + " / " + text);
    QVERIFY2(seen == expected, qPrintable("messages: " + seen.join(" | ")));
    QVERIFY(!overlayShown());

    const QList<QByteArray> frames = emu.received();
    const int resends = enginesResends() - resendsBefore;
    if (c.fault == Fault::ChecksumOnce)
        QVERIFY2(resends >= 1, "the spoilt reply's request was not sent again");
    if (c.fault == Fault::ByteByByte)
        QCOMPARE(resends, 0);
    // Resent once when the time-out came before the reply (not on a machine
    // so slow that it did not), never more.
    if (c.fault == Fault::DelayTimeout)
        QVERIFY(resends <= 1);

    switch (c.traffic) {
    case Traffic::StateRead:
    case Traffic::StateReadUsb: {
        QList<QByteArray> expected{HelloRequest, buildFrame(FrameType::SessionControl, 0x7F)};
        if (usb) {
            for (int page = 0; page < 22; ++page)
                expected << buildFrame(FrameType::ReadStatePage, 0, 0, page);
        } else {
            expected << buildFrame(FrameType::ReadState);
        }
        QCOMPARE(withoutResends(frames), expected);
        QCOMPARE(frames.size(), expected.size() + resends);
        QCOMPARE(stateOfModel(), emu.state());
        QCOMPARE(buttonText(), QStringLiteral("断开"));
        break;
    }
    case Traffic::Edits:
        QCOMPARE(emu.state(), stateOfModel());
        QVERIFY(CommunicationThread::deviceConnected);
        break;
    case Traffic::DeviceExport: {
        const QByteArray file = readFile(path("device.allkv"));
        QCOMPARE(file.size(), 7182);
        QCOMPARE(file, deviceFile(modes));
        break;
    }
    case Traffic::DeviceImport:
        for (int k = 0; k < 6; ++k)
            QCOMPARE(emu.mode(k), modes[k]);
        break;
    case Traffic::ModeImport:
        QCOMPARE(emu.state().left(ModeBlobSize), fileBytes);
        break;
    case Traffic::Firmware:
        QCOMPARE(emu.firmwareImage(), fileBytes);
        QVERIFY2(emu.firmwareEnded(), "the end frame did not reach the processor");
        break;
    }
}

void FaultRig::checkNoResponse(qint64 onset, double cpuShare)
{
    QVERIFY2(cpuShare < CpuBound,
             qPrintable(QStringLiteral("%1 % of a core while the link is down").arg(cpuShare * 100)));
    const int bound = giveUpMs(c.limitTicks) + 2000;
    QVERIFY2(QTest::qWaitFor([&] { return !messages.shown.isEmpty(); }, bound + 30000), "no message");
    QVERIFY2(QTest::qWaitFor([] { return !CommunicationThread::deviceConnected; }, 10000), "the link stays open");
    QVERIFY(settle());
    QCOMPARE(messages.shown.size(), 1);
    const Shown &m = messages.shown.first();
    QCOMPARE(m.title, QStringLiteral("错误！"));
    QCOMPARE(m.text, NoResponse);
    QVERIFY2(m.at - onset <= bound,
             qPrintable(
                 QStringLiteral("shown %1 ms after the frame went unanswered, bound %2").arg(m.at - onset).arg(bound)));
    qInfo("%s: message %lld ms after the unanswered frame (bound %d), %.2f %% of a core while down", c.name,
          m.at - onset, bound, cpuShare * 100);
    QCOMPARE(buttonText(), QStringLiteral("连接"));
    QVERIFY(!overlayShown());
    if (c.traffic == Traffic::DeviceExport)
        QVERIFY(!QFile::exists(path("device.allkv")));
}

void FaultRig::checkReconnect()
{
    disarm();
    emu.clearReceived();
    messages.shown.clear();
    QVERIFY2(connectAndRead(), "no new connection after the error");
    const QList<QByteArray> frames = emu.received();
    QVERIFY(frames.size() >= 3);
    QCOMPARE(frames[0], HelloRequest);
    QCOMPARE(frames[1], buildFrame(FrameType::SessionControl, 0x7F));
    QCOMPARE(frames[2], usb ? buildFrame(FrameType::ReadStatePage, 0, 0, 0) : buildFrame(FrameType::ReadState));
    QCOMPARE(stateOfModel(), emu.state());
    QCOMPARE(buttonText(), QStringLiteral("断开"));
}

// The program's texts as it shows them at start: through the Chinese catalogue.
void installChineseCatalogue()
{
    static const bool installed = [] {
        auto *t = new QTranslator(qApp);
        return t->load(QStringLiteral(":/translations/ch.qm")) && QCoreApplication::installTranslator(t);
    }();
    QVERIFY(installed);
}

} // namespace

const QList<FaultCase> &faultTable()
{
    using F = Fault;
    using T = Traffic;
    // `after` puts the fault where it matters: the opening frame or the state
    // request, the middle of a burst, a mode boundary, the last chunk of a
    // mode, the last chunk of a firmware block.
    static const QList<FaultCase> table{
        {T::StateRead, F::Dropped, 1, 5, "state read, dropped with FF 7F in flight"},
        {T::StateRead, F::Silent, 2, 15, "state read, silent from F8 on"},
        {T::StateRead, F::ChecksumOnce, 2, 15, "state read, F8 with a wrong checksum once"},
        {T::StateRead, F::ByteByByte, 0, 5, "state read, byte by byte"},
        {T::StateRead, F::DelayTimeout, 1, 5, "state read, 7F one time-out + 100 ms late"},
        {T::StateRead, F::DelayBeyondGiveUp, 0, 5, "state read, hello later than the give-up"},
        {T::StateReadUsb, F::ChecksumOnce, 2, 15, "USB state read, page 0 with a wrong checksum once"},

        {T::Edits, F::Dropped, 5, 5, "edits, dropped with the sixth frame in flight"},
        {T::Edits, F::Silent, 5, 5, "edits, silent after five frames"},
        {T::Edits, F::ByteByByte, 0, 5, "edits, byte by byte"},
        {T::Edits, F::DelayTimeout, 5, 5, "edits, sixth ack one time-out + 100 ms late"},
        {T::Edits, F::DelayBeyondGiveUp, 5, 5, "edits, sixth ack later than the give-up"},

        {T::DeviceExport, F::Dropped, 2, 5, "device export, dropped with mode 3's F3 in flight"},
        {T::DeviceExport, F::Silent, 2, 5, "device export, silent from mode 3 on"},
        {T::DeviceExport, F::ChecksumOnce, 0, 5, "device export, mode 1 with a wrong checksum once"},
        {T::DeviceExport, F::ByteByByte, 0, 5, "device export, byte by byte"},
        {T::DeviceExport, F::DelayTimeout, 2, 5, "device export, mode 3 one time-out + 100 ms late"},
        {T::DeviceExport, F::DelayBeyondGiveUp, 2, 5, "device export, mode 3 later than the give-up"},

        {T::DeviceImport, F::Dropped, 30, 5, "device import, dropped mid mode 2"},
        {T::DeviceImport, F::Silent, 30, 5, "device import, silent mid mode 2"},
        {T::DeviceImport, F::ByteByByte, 0, 5, "device import, byte by byte"},
        {T::DeviceImport, F::DelayTimeout, 65, 5, "device import, last chunk of mode 3 one time-out + 100 ms late"},
        {T::DeviceImport, F::DelayBeyondGiveUp, 30, 5, "device import, mid mode 2 later than the give-up"},

        {T::ModeImport, F::Dropped, 10, 15, "mode import, dropped with chunk 10 in flight"},
        {T::ModeImport, F::Silent, 10, 15, "mode import, silent from chunk 10 on"},
        {T::ModeImport, F::ByteByByte, 0, 15, "mode import, byte by byte"},
        {T::ModeImport, F::DelayTimeout, 20, 15, "mode import, last chunk one time-out + 100 ms late"},
        {T::ModeImport, F::DelayBeyondGiveUp, 10, 15, "mode import, chunk 10 later than the give-up"},

        {T::Firmware, F::Dropped, 10, 5, "firmware, unplugged for good at chunk 9"},
        {T::Firmware, F::Silent, 10, 5, "firmware, silent from chunk 9 on"},
        {T::Firmware, F::DelayTimeout, 18, 5, "firmware, last chunk of block 0 one time-out + 100 ms late"},
        {T::Firmware, F::DelayBeyondGiveUp, 10, 5, "firmware, chunk 9 later than the give-up"},
    };
    return table;
}

void addFaultRows(const QList<Traffic> &traffics)
{
    QTest::addColumn<int>("row");
    const QList<FaultCase> &table = faultTable();
    for (int i = 0; i < table.size(); ++i) {
        if (traffics.contains(table[i].traffic))
            QTest::newRow(table[i].name) << i;
    }
}

void runFaultCase(int row)
{
    installChineseCatalogue();
    QApplication::setQuitOnLastWindowClosed(false);
    resetModel();
    setModelDefaults();
    CommunicationThread::deviceConnected = false;
    FaultRig rig(faultTable().at(row));
    rig.play();
}
