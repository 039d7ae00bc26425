// The firmware update end to end: the firmware dialog, the main window and the
// real protocol engine, over USB through the hidapi stand-in with the
// processor emulator answering (and over TCP for the refusals).
#include "alldata.h"
#include "communicationthread.h"
#include "contrast.h"
#include "dialoganswerer.h"
#include "filedialogstub.h"
#include "mainwindow.h"
#include "modelreset.h"
#include "upgrade.h"
#include "windowlink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <atomic>

using communication::CommunicationThread;

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

const QByteArray StartFrame = hex("F0758F03FE7F7D");

// An image whose bytes differ from block to block and chunk to chunk.
QByteArray imageOf(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 131 + i / 1024 * 7 + 3) & 0xFF);
    return image;
}

struct Chunk
{
    int block, chunk;
    QByteArray frame;
};

// The chunk frames an image is sent in, written out from the wire format.
QList<Chunk> chunksOf(const QByteArray &image)
{
    QList<Chunk> out;
    for (int block = 0; block * 1024 < image.size(); ++block) {
        const QByteArray data = image.mid(block * 1024, 1024);
        for (int chunk = 0; chunk * 57 < data.size(); ++chunk) {
            const QByteArray piece = data.mid(chunk * 57, 57);
            QByteArray f = hex("F0758F");
            f.append(char(piece.size() + 3));
            f.append(char(block));
            f.append(char(chunk));
            f.append(piece);
            int sum = block + chunk;
            for (char c : piece)
                sum += uint8_t(c);
            f.append(char(sum & 0xFF));
            out.append({block, chunk, f});
        }
    }
    return out;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// What the engine still holds, read in its own thread.
struct EngineHeld
{
    QList<QByteArray> queued;
    QByteArray inFlight;
};

EngineHeld engineHeld()
{
    CommunicationThread *engine = CommunicationThread::getInstance();
    EngineHeld held;
    QMetaObject::invokeMethod(
        engine,
        [&] {
            held.queued = CommunicationThread::queuedFrames();
            held.inFlight = engine->frameInFlight();
        },
        Qt::BlockingQueuedConnection);
    return held;
}

// The firmware dialog, shown without its own event loop, and its controls.
struct Dialog
{
    explicit Dialog(MainWindow &w)
        : upgrade(w.findChild<Upgrade *>())
    {
        upgrade->show();
    }
    void choose(FileDialogStub &files, const QString &path)
    {
        files.queue(path);
        upgrade->findChild<QPushButton *>("pushButton_SelectPath")->click();
    }
    void start() { button()->click(); }
    QToolButton *button() const { return upgrade->findChild<QToolButton *>("toolButton_startUpdata"); }
    QProgressBar *progress() const { return upgrade->findChild<QProgressBar *>("progressBar"); }
    Upgrade *upgrade;
};

// The main window against the emulator, with the file-dialog stand-in and a
// folder for the images.
struct Rig : WindowLink
{
    QTemporaryDir dir;
    FileDialogStub files;

    // Connects over USB and waits for the state read to finish; the
    // emulator's log is then emptied.
    bool connectUsb()
    {
        const bool read = connectOver(Usb);
        emu.clearReceived();
        return read;
    }

    // A new connection after a transfer starts from the hello and reads the state.
    void checkFreshConnection()
    {
        emu.clearReceived();
        QVERIFY(connectOver(Usb));
        const QList<QByteArray> frames = emu.received();
        QCOMPARE(frames.size(), 2 + 22);
        QCOMPARE(frames[0], hex("F041"));
        QCOMPARE(frames[1], hex("F0758F03FF7F7E"));
        QCOMPARE(frames[2], hex("F0758F03FC00FC"));
    }
};

} // namespace

class TestFirmware : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init()
    {
        resetModel();
        setModelDefaults();
    }
    void cleanup()
    {
        // A test that failed mid-transfer must not leave the engine keeping its queues.
        AllData::UpgradeActive = false;
        closeLink();
        QVERIFY(!CommunicationThread::deviceConnected);
    }
    void cleanupTestCase() { CommunicationThread::shutdown(); }

    void chooseFile();
    void progressTextStandsOut_data();
    void progressTextStandsOut();
    void repliesOutsideTransfer();
    void refusals_data();
    void refusals();
    void transfer_data();
    void transfer();
    void usbLoss_data();
    void usbLoss();
    void processorStopsAnswering();
};

void TestFirmware::chooseFile()
{
    MainWindow w;
    Dialog d(w);
    FileDialogStub files;
    QVERIFY(!(d.upgrade->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(d.upgrade->minimumSize(), QSize(370, 90));
    QCOMPARE(d.upgrade->maximumSize(), QSize(370, 90));
    auto *path = d.upgrade->findChild<QLineEdit *>("lineEdit");
    QVERIFY(!path->isEnabled());

    d.upgrade->updataStaus(40);
    d.choose(files, QStringLiteral("/tmp/new.bin"));
    QCOMPARE(files.calls().size(), 1);
    const FileDialogStub::Call call = files.calls().first();
    QVERIFY(!call.save);
    QCOMPARE(call.parent, d.upgrade);
    QCOMPARE(call.caption, QStringLiteral("打开数据"));
    // No "updata" folder here: the dialog starts in the working folder.
    QCOMPARE(call.dir, QDir::currentPath());
    QCOMPARE(call.filter, QStringLiteral("updata(*.bin)"));
    QCOMPARE(path->text(), QStringLiteral("/tmp/new.bin"));
    QCOMPARE(d.progress()->value(), 0);

    // A cancelled choice replaces the previous one.
    d.choose(files, QString());
    QCOMPARE(path->text(), QString());

    // 100 re-enables the dialog; showing it again starts the bar at 0.
    d.upgrade->setEnabled(false);
    d.button()->setText(QStringLiteral("x"));
    d.upgrade->updataStaus(100);
    QVERIFY(d.upgrade->isEnabled());
    QCOMPARE(d.button()->text(), QStringLiteral("开始升级"));
    d.upgrade->hide();
    d.upgrade->show();
    QCOMPARE(d.progress()->value(), 0);
}

void TestFirmware::progressTextStandsOut_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("sending"); // the dialog disabled, as while a transfer runs
    // The text on the bar alone, on the bar and its fill, on the fill alone.
    for (int percent : {0, 50, 100}) {
        QTest::addRow("%d%%", percent) << percent << false;
        QTest::addRow("%d%%, sending", percent) << percent << true;
    }
}

// The progress text as drawn, inside the bar's frame: every text pixel is
// found against the bar drawn without its text, and on each background it
// lies on, its strongest pixel (a fully covered one) stands out at 4.5:1.
void TestFirmware::progressTextStandsOut()
{
    QFETCH(int, percent);
    QFETCH(bool, sending);
    Upgrade upgrade;
    upgrade.show();
    QVERIFY(QTest::qWaitForWindowExposed(&upgrade));
    upgrade.updataStaus(percent);
    upgrade.setEnabled(!sending);
    QProgressBar *bar = upgrade.findChild<QProgressBar *>("progressBar");
    QCOMPARE(bar->text(), QStringLiteral("%1%").arg(percent));

    const QImage drawn = bar->grab().toImage();
    bar->setTextVisible(false);
    const QImage plain = bar->grab().toImage();
    QCOMPARE(drawn.size(), plain.size());
    QHash<QRgb, double> strongest; // background colour -> the text's best contrast on it
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb text = drawn.pixel(x, y) | 0xFF000000u;
            const QRgb background = plain.pixel(x, y) | 0xFF000000u;
            if (text != background)
                strongest[background] = std::max(strongest.value(background), contrastRatio(text, background));
        }
    QVERIFY(!strongest.isEmpty());
    for (auto it = strongest.cbegin(); it != strongest.cend(); ++it)
        QVERIFY2(it.value() >= 4.5,
                 qPrintable(QStringLiteral("%1:1 on %2").arg(it.value(), 0, 'f', 2).arg(QColor(it.key()).name())));
}

void TestFirmware::repliesOutsideTransfer()
{
    // The main window alone: what it sends for each firmware reply.
    MainWindow w;
    DialogAnswerer answerer;
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    w.UpgradeFile(); // an acknowledgement before any start
    w.CommunicationData(hex("FE"));
    QCOMPARE(writes.size(), 0);

    // The dialog's start leaves an image waiting for FE; more than one block,
    // so a repeated FE would find bytes to restart from.
    AllData::FirmwareData = imageOf(1100);
    const QList<Chunk> chunks = chunksOf(AllData::FirmwareData);
    w.CommunicationData(hex("FE"));
    QCOMPARE(writes.size(), 1);
    QVERIFY(AllData::UpgradeActive);
    w.CommunicationData(hex("FE")); // a late repeat: no restart mid-image
    QCOMPARE(writes.size(), 1);
    for (int i = 1; i <= chunks.size(); ++i)
        w.UpgradeFile();
    QCOMPARE(writes.size(), chunks.size() + 1);
    for (int i = 0; i < chunks.size(); ++i)
        QCOMPARE(writes[i][1].toByteArray(), chunks[i].frame);
    QCOMPARE(writes.last()[0].toByteArray(), hex("F0395FFF"));
    QCOMPARE(writes.last()[1].toByteArray(), FirmwareEndFrame);
    w.UpgradeFile();
    w.CommunicationData(hex("FE"));
    QCOMPARE(writes.size(), chunks.size() + 1);
}

void TestFirmware::refusals_data()
{
    QTest::addColumn<int>("transport"); // -1 none, 0 USB, 1 WIFI
    QTest::addColumn<int>("size");      // -1 no file chosen, -2 a file that cannot be opened
    QTest::addColumn<QString>("text");  // empty: the start goes out
    const QString noFile = QStringLiteral("请选择更新文件");
    const QString usbOnly = QStringLiteral("请连接到USB之后重试！");
    QTest::newRow("not connected") << -1 << 2048 << QStringLiteral("请连接到设备");
    QTest::newRow("no file") << 0 << -1 << noFile;
    const QString emptyImage = QStringLiteral("升级文件为空或无法读取");
    QTest::newRow("empty") << 0 << 0 << emptyImage;
    QTest::newRow("unreadable") << 0 << -2 << emptyImage;
    QTest::newRow("262,145 bytes") << 0 << 262145 << QStringLiteral("升级文件超过256KB");
    QTest::newRow("262,144 bytes starts") << 0 << 262144 << QString();
    QTest::newRow("Wi-Fi") << 1 << 2048 << usbOnly;
    QTest::newRow("empty over Wi-Fi") << 1 << 0 << usbOnly;
}

void TestFirmware::refusals()
{
    QFETCH(int, transport);
    QFETCH(int, size);
    QFETCH(QString, text);
    Rig rig;
    // FE stays unanswered, so an accepted start goes no further.
    rig.hid.setResponder([&rig](const QByteArray &r) {
        return r.startsWith(StartFrame) ? QList<QByteArray>() : rig.emu.handleReport(r);
    });
    if (transport >= 0)
        QVERIFY(rig.connectOver(transport));
    rig.emu.clearReceived();
    rig.hid.clearWrites();
    const int messagesBefore = rig.answerer.seen.size();

    Dialog d(rig.window);
    if (size == -1) {
        d.choose(rig.files, writeFile(rig.dir, "earlier.bin", imageOf(10)));
        d.choose(rig.files, QString()); // cancelled
    } else {
        d.choose(rig.files, size == -2 ? rig.dir.filePath("gone.bin") : writeFile(rig.dir, "image.bin", imageOf(size)));
    }
    d.start();

    if (text.isEmpty()) {
        QVERIFY(rig.hid.waitForWrites(1, 10000));
        QCOMPARE(rig.hid.writes()[0].left(StartFrame.size()), StartFrame);
        QCOMPARE(AllData::FirmwareData.size(), size);
        QVERIFY(!d.upgrade->isEnabled());
        QCOMPARE(d.button()->text(), QStringLiteral("正在升级"));
        QVERIFY(d.button()->styleSheet().contains("background-color: rgb(49, 49, 117)"));
        auto *overlay = rig.window.findChild<QLabel *>("busyOverlay");
        QVERIFY(!overlay->isHidden());
        QCOMPARE(overlay->text(), QStringLiteral("数据更新中，请不要断开连接！"));
        QCOMPARE(rig.answerer.seen.size(), messagesBefore);
        return;
    }
    QCOMPARE(rig.answerer.seen.size(), messagesBefore + 1);
    QCOMPARE(rig.answerer.seen.last().title, QStringLiteral("错误"));
    QCOMPARE(rig.answerer.seen.last().text, text);
    QVERIFY(AllData::FirmwareData.isEmpty());
    QVERIFY(d.upgrade->isEnabled());
    QCOMPARE(d.button()->text(), QStringLiteral("开始升级"));
    QTest::qWait(300);
    QVERIFY(rig.hid.writes().isEmpty());
    QVERIFY(rig.emu.received().isEmpty());
}

void TestFirmware::transfer_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("2048 bytes, two full blocks") << 2048;
    QTest::newRow("1000 bytes, one short block") << 1000;
    QTest::newRow("3500 bytes, last block 428 bytes") << 3500;
}

void TestFirmware::transfer()
{
    QFETCH(int, size);
    const QByteArray image = imageOf(size);
    const QList<Chunk> chunks = chunksOf(image);
    Rig rig;
    QVERIFY(rig.connectUsb());
    QSignalSpy writes(&rig.window, &MainWindow::CommunicationWrite);
    QSignalSpy progress(&rig.window, &MainWindow::updataStaus);

    Dialog d(rig.window);
    d.choose(rig.files, writeFile(rig.dir, "image.bin", image));
    d.start();
    QVERIFY(rig.answerer.waitForCount(2, 120000));
    QCOMPARE(rig.answerer.seen[1].title, QStringLiteral("完成"));
    QCOMPARE(rig.answerer.seen[1].text, QStringLiteral("升级成功，请重新启动！"));

    // On the wire: the start, every chunk once in order, one end frame.
    QTest::qWait(300);
    const QList<QByteArray> frames = rig.emu.received();
    QCOMPARE(frames.size(), 1 + chunks.size() + 1);
    QCOMPARE(frames[0], StartFrame);
    for (int i = 0; i < chunks.size(); ++i)
        QCOMPARE(frames[1 + i], chunks[i].frame);
    QCOMPARE(frames.last(), FirmwareEndFrame);
    QCOMPARE(rig.emu.firmwareImage(), image);
    QVERIFY(rig.emu.firmwareEnded());

    // Each chunk went with the tag of its own block; the end frame with FF.
    QCOMPARE(writes.size(), chunks.size() + 1);
    for (int i = 0; i < chunks.size(); ++i) {
        QCOMPARE(writes[i][1].toByteArray(), chunks[i].frame);
        QCOMPARE(writes[i][0].toByteArray(), makeUpgradeAck(chunks[i].block));
    }
    QCOMPARE(writes.last()[0].toByteArray(), hex("F0395FFF"));

    // Progress: 0 at the first chunk, the bytes sent so far after each later
    // one, 100 again at the end.
    QList<int> expected{0};
    qint64 sent = chunks[0].frame.size() - 7;
    for (int i = 1; i < chunks.size(); ++i) {
        sent += chunks[i].frame.size() - 7;
        expected.append(int(sent * 100 / size));
    }
    expected.append(100);
    QList<int> seen;
    for (const QList<QVariant> &args : progress)
        seen.append(args[0].toInt());
    QCOMPARE(seen, expected);
    QCOMPARE(d.progress()->value(), 100);

    QCOMPARE(connectButton(rig.window)->text(), QStringLiteral("连接"));
    QVERIFY(!d.upgrade->isVisible());
    QVERIFY(d.upgrade->isEnabled());
    QCOMPARE(d.button()->text(), QStringLiteral("开始升级"));
    QVERIFY(d.button()->styleSheet().contains("rgb(49, 49, 117)"));
    QVERIFY(rig.window.findChild<QLabel *>("busyOverlay")->isHidden());
    QVERIFY(!AllData::UpgradeActive);
    QTRY_VERIFY_WITH_TIMEOUT(!CommunicationThread::deviceConnected, 5000);

    // Further acknowledgements, or a late FE, send nothing.
    rig.window.UpgradeFile();
    rig.window.CommunicationData(hex("FE"));
    QCOMPARE(writes.size(), chunks.size() + 1);

    rig.checkFreshConnection();
}

void TestFirmware::usbLoss_data()
{
    // Writes counted from the start frame (write 1); chunk k is write k + 2.
    QTest::addColumn<QList<int>>("lostWrites");
    const int block3chunk4 = 3 * 18 + 4 + 2;
    QTest::newRow("one loss mid-block 3") << QList<int>{block3chunk4};
    QTest::newRow("a second loss") << QList<int>{block3chunk4, block3chunk4 + 4};
}

void TestFirmware::usbLoss()
{
    QFETCH(QList<int>, lostWrites);
    const QByteArray image = imageOf(3500);
    Rig rig;
    QVERIFY(rig.connectUsb());
    QSignalSpy writes(&rig.window, &MainWindow::CommunicationWrite);

    Dialog d(rig.window);
    d.choose(rig.files, writeFile(rig.dir, "image.bin", image));
    rig.hid.clearWrites();
    for (int n : lostWrites)
        rig.hid.loseDeviceAtWrite(n);
    d.start();

    // The lost chunk goes again once the link is reopened, 1500 ms after the loss.
    const int lost = lostWrites[0];
    QVERIFY(QTest::qWaitFor([&] { return rig.hid.lossesSoFar() >= 1; }, 60000));
    QElapsedTimer sinceLoss;
    sinceLoss.start();
    QVERIFY(rig.hid.waitForWrites(lost + 1, 30000));
    QVERIFY2(sinceLoss.elapsed() >= 1400, qPrintable(QString::number(sinceLoss.elapsed())));
    QCOMPARE(rig.answerer.seen.size(), 1); // nothing shown for the loss
    const QList<QByteArray> w1 = rig.hid.writes();
    QCOMPARE(w1[lost], w1[lost - 1]);
    QCOMPARE(w1[lost - 1].left(6), hex("F0758F3C0304"));

    QVERIFY(rig.answerer.waitForCount(2, 120000));
    if (lostWrites.size() == 1) {
        QCOMPARE(rig.answerer.seen[1].title, QStringLiteral("完成"));
        QCOMPARE(rig.emu.firmwareImage(), image);
        QVERIFY(rig.emu.firmwareEnded());
    } else {
        // The second loss ends the transfer like any USB loss.
        QCOMPARE(rig.answerer.seen[1].title, QStringLiteral("错误！"));
        QCOMPARE(rig.answerer.seen[1].text, QStringLiteral("USB接口已断开！"));
        QVERIFY(!rig.emu.firmwareEnded());
        QVERIFY(AllData::FirmwareData.isEmpty());
        QVERIFY(AllData::FirmwareBlock.isEmpty());
        const EngineHeld held = engineHeld();
        QVERIFY(held.queued.isEmpty());
        QVERIFY(held.inFlight.isEmpty());
        // Nothing is left for a late FE or acknowledgement to continue.
        const int sent = writes.size();
        rig.window.CommunicationData(hex("FE"));
        rig.window.UpgradeFile();
        QCOMPARE(writes.size(), sent);
    }
    QVERIFY(!AllData::UpgradeActive);
    QCOMPARE(connectButton(rig.window)->text(), QStringLiteral("连接"));
    QVERIFY(!d.upgrade->isVisible());
    QVERIFY(d.upgrade->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!CommunicationThread::deviceConnected, 5000);

    rig.checkFreshConnection();
}

void TestFirmware::processorStopsAnswering()
{
    // Frames answered before the processor goes silent; -1 without limit.
    std::atomic<int> answersLeft{-1};
    Rig rig;
    rig.hid.setResponder([&](const QByteArray &r) {
        if (answersLeft.load() == 0)
            return QList<QByteArray>();
        if (answersLeft.load() > 0)
            --answersLeft;
        return rig.emu.handleReport(r);
    });
    QVERIFY(rig.connectUsb());

    Dialog d(rig.window);
    d.choose(rig.files, writeFile(rig.dir, "image.bin", imageOf(2048)));
    answersLeft = 1 + 20; // the start and 20 chunks, in block 1
    d.start();
    QVERIFY(rig.answerer.waitForCount(2, 120000));
    QCOMPARE(rig.answerer.seen[1].title, QStringLiteral("错误！"));
    QCOMPARE(rig.answerer.seen[1].text, QStringLiteral("设备未响应，请检查相应的接口！"));
    QVERIFY(!AllData::UpgradeActive);
    const EngineHeld held = engineHeld();
    QVERIFY(held.queued.isEmpty());
    QVERIFY(held.inFlight.isEmpty());
    QVERIFY(AllData::FirmwareData.isEmpty());
    QVERIFY(AllData::FirmwareBlock.isEmpty());
    QCOMPARE(connectButton(rig.window)->text(), QStringLiteral("连接"));
    QVERIFY(!d.upgrade->isVisible());
    QVERIFY(rig.window.findChild<QLabel *>("busyOverlay")->isHidden());

    answersLeft = -1;
    rig.checkFreshConnection();
}

QTEST_MAIN(TestFirmware)
#include "tst_firmware.moc"
