// Mode recall and store, the factory reset and the parameter files, end to
// end: the main window with its title bar and the real protocol engine
// against the processor emulator, over TCP on 127.0.0.1 and over USB through
// the hidapi stand-in; file names come from the file-dialog stand-in and every
// message is answered by the dialog answerer.
#include "alldata.h"
#include "communicationthread.h"
#include "dialoganswerer.h"
#include "filedialogstub.h"
#include "menutitle.h"
#include "modelreset.h"
#include "processoremulator.h"
#include "samplestate.h"
#include "windowlink.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

using communication::CommunicationThread;

namespace {

// Transport values for connectOver(), also used as the "transport" column of recallMode.
constexpr int Usb = WindowLink::Usb;
constexpr int Wifi = WindowLink::Wifi;
// One record of a whole-device file: a three-byte marker (F0 FA FF, per the rows of
// refusedFiles_data), an index byte at offset 3, then one mode blob of 1193 bytes. 1193 also
// matches the import chunking: 20 × 57 + 53 over USB frames, and 21 × 56 + 17 per mode.
constexpr int RecordSize = 1197;
// Six records back to back: 6 × 1197 = 7182, with nothing before or after them.
constexpr int DeviceFileSize = 7182;

// Turns hex text into bytes for the expected frames, e.g. "F97F" into the two bytes F9 7F.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// The payload of a standard frame as the emulator logged it.
QByteArray payloadOf(const QByteArray &frame)
{
    // Drops the four leading bytes and the last one. For F0758F03F97F78 (7 bytes), mid(4, 2)
    // leaves F9 7F. In every frame spelt out here, the fourth byte counts the bytes after it.
    return frame.mid(4, frame.size() - 5);
}

// An empty array when the file can't be opened, so a missing file simply fails the comparison that
// follows.
QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE here return only from this helper. The failure is still recorded, but the
// calling test goes on.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// The main window against the emulator with its menus built, the
// file-dialog stand-in and a folder for the files.
struct Rig : WindowLink
{
    // Hands queued names to the program's file dialogs and records each call for checkDialog.
    FileDialogStub files;
    // The files written and read by a test; removed with the rig.
    QTemporaryDir dir;

    // The initTestCase translator is already installed, so the menus get the Chinese texts that
    // entry() matches.
    Rig() { window.retranslateAll(); }

    MenuTitle *title() { return window.findChild<MenuTitle *>(); }
    QToolButton *button(const char *name) { return window.findChild<QToolButton *>(name); }
    // The busy overlay is the QLabel named "busyOverlay"; it counts as shown while it is not
    // hidden.
    bool overlayShown() { return !window.findChild<QLabel *>("busyOverlay")->isHidden(); }
    QString path(const QString &name) const { return dir.filePath(name); }

    // Resets the connect button as well as the link, so a later connectOver on the same rig starts
    // from the unconnected title bar.
    void disconnect()
    {
        closeLink();
        title()->resetConnectButton();
    }

    // An entry of the scene ("toolButton_scene") or settings menu, by its
    // path of texts, e.g. {"调用", "模式4"}.
    QAction *entry(const char *menuButton, const QStringList &path)
    {
        // Walks one menu level per text. At each level the last action with that text wins,
        // because the inner loop never breaks.
        QMenu *menu = button(menuButton)->menu();
        QAction *found = nullptr;
        for (const QString &text : path) {
            found = nullptr;
            // Once an entry has no submenu, any further text finds nothing and yields nullptr.
            for (QAction *a : menu ? menu->actions() : QList<QAction *>())
                if (a->text() == text)
                    found = a;
            if (!found)
                return nullptr;
            menu = found->menu();
        }
        // The last entry of the path is returned even if it opens a submenu itself.
        return found;
    }

    // Triggers an entry and waits for the `count`-th message from now on;
    // false on time-out.
    bool run(const char *menuButton, const QStringList &path, int count = 1, int timeoutMs = 60000)
    {
        // Counting from the messages already seen lets the wait ignore those shown earlier by
        // connecting or by other steps.
        const int before = answerer.seen.size();
        QAction *a = entry(menuButton, path);
        // A path that names no entry fails here, and nothing is triggered.
        if (!a)
            return false;
        a->trigger();
        return answerer.waitForCount(before + count, timeoutMs);
    }

    // The most recent message the answerer took, with its title and text.
    DialogAnswerer::Seen lastMessage() const { return answerer.seen.last(); }
};

// The do/while(0) makes the macro a single statement. Since it expands in the test body, a
// mismatch ends the test function itself.
#define CHECK_MESSAGE(rig, expectedTitle, expectedText)                                                                \
    do {                                                                                                               \
        QCOMPARE((rig).lastMessage().title, QString(expectedTitle));                                                   \
        QCOMPARE((rig).lastMessage().text, QString(expectedText));                                                     \
    } while (0)

// Checks one recorded dialog call. For suffix "kv" the filter must be "Kelvo Files(*.kv)", and
// only a save dialog carries a default suffix.
void checkDialog(const FileDialogStub::Call &call, MenuTitle *title, bool save, const QString &suffix)
{
    QCOMPARE(call.save, save);
    QCOMPARE(call.parent, static_cast<QWidget *>(title));
    QCOMPARE(call.caption, QString(save ? "保存数据" : "打开数据"));
    // The folder "data" in the working folder, made by the first save.
    QCOMPARE(call.dir, QDir::current().absoluteFilePath("data"));
    QCOMPARE(call.filter, QString("Kelvo Files(*.%1)").arg(suffix));
    QCOMPARE(call.defaultSuffix, save ? suffix : QString());
}

} // namespace

class TestTransfers : public QObject
{
    Q_OBJECT
private slots:
    // Loads and installs the translation once for all tests.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { CommunicationThread::shutdown(); }

    void modeFileRoundTripWithReset();
    void wholeDeviceExportUsbImportWifi();
    void recallMode_data();
    void recallMode();
    void storeModeAndCancelledReset();
    void refusedFiles_data();
    void refusedFiles();
    void refusedWhileDisconnected_data();
    void refusedWhileDisconnected();
    void writeFailures();
    void oddFilesLoad();

private:
    // A member so that it stays alive for as long as it is installed.
    QTranslator translator;
};

void TestTransfers::initTestCase()
{
    // Each Rig's window closes when its test ends; without this, the last window closing would
    // quit the application.
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(translator.load(":/translations/ch.qm"));
    QCoreApplication::installTranslator(&translator);
}

void TestTransfers::init()
{
    // Every test starts from the reset model and disconnected. refusedWhileDisconnected relies on
    // this.
    resetModel();
    CommunicationThread::deviceConnected = false;
}

void TestTransfers::cleanup()
{
    // Closing the link must clear the connected flag, or the next test would start connected.
    closeLink();
    QVERIFY(!CommunicationThread::deviceConnected);
}

// Wi-Fi: export the model to a name without suffix, restore the factory
// settings, import the file again.
void TestTransfers::modeFileRoundTripWithReset()
{
    Rig rig;
    rig.emu.setState(sampleState());
    QVERIFY(rig.connectOver(Wifi));
    checkSampleLoaded();
    QSignalSpy busy(rig.title(), &MenuTitle::setdisable);

    // Export: a local file only, with ".kv" added to the bare name.
    const QByteArray exported = serializeMode();
    rig.emu.clearReceived();
    // A bare name: the export itself must add ".kv".
    rig.files.queue(rig.path("saved"));
    QVERIFY(rig.run("toolButton_scene", {"导出"}));
    CHECK_MESSAGE(rig, "完成！", "数据保存完成！");
    QCOMPARE(readFile(rig.path("saved.kv")), exported);
    QVERIFY(!QFile::exists(rig.path("saved")));
    QCOMPARE(rig.files.calls().size(), 1);
    checkDialog(rig.files.calls().at(0), rig.title(), true, "kv");
    // No busy signal, since the export writes the local file only.
    QCOMPARE(busy.size(), 0);

    // Factory reset answered "确定": F9 7F, then the state is read again.
    rig.answerer.queue("确定");
    const int before = rig.answerer.seen.size();
    rig.button("toolButton_Reset")->click();
    // Two messages: the question, then the completion after the state is read back.
    QVERIFY(rig.answerer.waitForCount(before + 2, 30000));
    const DialogAnswerer::Seen question = rig.answerer.seen.at(before);
    QCOMPARE(question.title, QString("恢复出厂设置！"));
    QCOMPARE(question.text, QString("是否恢复出厂设置？"));
    QCOMPARE(question.buttons.size(), 2);
    CHECK_MESSAGE(rig, "提示！", "数据更新完成");
    // The reset frame carries F9 7F, and a ReadState request follows it.
    QCOMPARE(rig.emu.received(), QList<QByteArray>({hex("F0758F03F97F78"), buildFrame(FrameType::ReadState)}));
    QCOMPARE(busy.size(), 1);
    QCOMPARE(busy.at(0).at(0).toString(), QString("正在恢复出厂设置，请稍等！"));
    QCOMPARE(serializeMode(), ProcessorEmulator::defaultMode());
    QVERIFY(!rig.overlayShown());

    // Import: the model at once, then 21 chunks FD c (57 bytes, the last 53).
    rig.emu.clearReceived();
    rig.files.clearCalls();
    busy.clear();
    rig.files.queue(rig.path("saved.kv"));
    QVERIFY(rig.run("toolButton_scene", {"导入"}));
    CHECK_MESSAGE(rig, "完成！", "数据下载完成");
    checkDialog(rig.files.calls().at(0), rig.title(), false, "kv");
    const QList<QByteArray> frames = rig.emu.received();
    // 1193 bytes in 57-byte chunks: 20 full chunks take 1140, and the 21st carries the remaining
    // 53.
    QCOMPARE(frames.size(), 21);
    QByteArray sent;
    for (int c = 0; c < 21; ++c) {
        const QByteArray p = payloadOf(frames[c]);
        QCOMPARE(uint8_t(p.at(0)), uint8_t(0xFD));
        QCOMPARE(int(uint8_t(p.at(1))), c);
        QCOMPARE(p.size() - 2, c < 20 ? 57 : 53);
        sent += p.mid(2);
    }
    // Reassembled from the payloads with their two leading bytes (FD, chunk number) cut off.
    QCOMPARE(sent, exported);
    QCOMPARE(rig.emu.state().left(ModeBlobSize), exported);
    QCOMPARE(serializeMode(), exported);
    QCOMPARE(busy.size(), 1);
    QCOMPARE(busy.at(0).at(0).toString(), QString("数据下载中，请稍等！"));
    QVERIFY(!rig.overlayShown());
    // The import buffer is emptied once the transfer is done.
    QVERIFY(AllData::ImportData.isEmpty());
}

// The six modes out over USB into one file, then back in over Wi-Fi.
void TestTransfers::wholeDeviceExportUsbImportWifi()
{
    const QList<QByteArray> modes = distinctModes();
    Rig rig;
    for (int k = 0; k < 6; ++k)
        rig.emu.setMode(k, modes[k]);
    QVERIFY(rig.connectOver(Usb));
    // Set to 3 so the check after the export shows that it leaves mode 0 current.
    AllData::CurrentMode = 3;
    QSignalSpy busy(rig.title(), &MenuTitle::setdisable);

    rig.emu.clearReceived();
    rig.files.queue(rig.path("whole"));
    QVERIFY(rig.run("toolButton_setting", {"整机导出"}, 1, 120000));
    CHECK_MESSAGE(rig, "完成！", "数据保存完成！");
    checkDialog(rig.files.calls().at(0), rig.title(), true, "allkv");
    const QByteArray file = readFile(rig.path("whole.allkv"));
    QCOMPARE(file.size(), DeviceFileSize);
    QCOMPARE(file, deviceFile(modes));
    // Pages 0..20 of each mode in turn, one request at a time.
    const QList<QByteArray> frames = rig.emu.received();
    // 21 pages for each of 6 modes, requested in order. Frame i asks for mode i / 21, page i % 21;
    // e.g. i = 45 is mode 2, page 3.
    QCOMPARE(frames.size(), 6 * 21);
    for (int i = 0; i < frames.size(); ++i)
        QCOMPARE(frames[i], buildFrame(FrameType::ExportModePage, i / 21, i % 21));
    QCOMPARE(AllData::CurrentMode, 0);
    QCOMPARE(busy.size(), 1);
    QCOMPARE(busy.at(0).at(0).toString(), QString("数据导出中，请稍等！"));
    QVERIFY(!rig.overlayShown());

    // The modes are put back to defaults so that only the import can restore them.
    rig.disconnect();
    for (int k = 0; k < 6; ++k)
        rig.emu.setMode(k, ProcessorEmulator::defaultMode());
    QVERIFY(rig.connectOver(Wifi));
    rig.emu.clearReceived();
    busy.clear();
    rig.files.clearCalls();
    rig.files.queue(rig.path("whole.allkv"));
    QVERIFY(rig.run("toolButton_setting", {"整机导入"}));
    CHECK_MESSAGE(rig, "完成！", "整机模式导入完成");
    checkDialog(rig.files.calls().at(0), rig.title(), false, "allkv");
    for (int k = 0; k < 6; ++k)
        QCOMPARE(rig.emu.mode(k), modes[k]);
    // 22 chunks F1 k c per mode (56 bytes, the last 17), mode by mode.
    const QList<QByteArray> chunks = rig.emu.received();
    // Chunk i goes to mode i / 22 as chunk i % 22; e.g. i = 23 is mode 1, chunk 1. 21 × 56 + 17 =
    // 1193 bytes per mode.
    QCOMPARE(chunks.size(), 6 * 22);
    for (int i = 0; i < chunks.size(); ++i) {
        const QByteArray p = payloadOf(chunks[i]);
        QCOMPARE(p.left(3), QByteArray(1, char(0xF1)) + char(i / 22) + char(i % 22));
        QCOMPARE(p.size() - 3, i % 22 < 21 ? 56 : 17);
    }
    // The import leaves mode 0 current with its data loaded into the model.
    QCOMPARE(AllData::CurrentMode, 0);
    QCOMPARE(serializeMode(), modes[0]);
    QCOMPARE(busy.size(), 1);
    QCOMPARE(busy.at(0).at(0).toString(), QString("数据下载中，请稍等！"));
    QVERIFY(!rig.overlayShown());
    QVERIFY(AllData::ImportData.isEmpty());
}

void TestTransfers::recallMode_data()
{
    QTest::addColumn<int>("transport");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<int>("requests");
    // Menu entry "模式4" is mode index 3. Over USB a first frame with FA 03 00 is followed by
    // RecallModePage frames for pages 1..20, 21 in all; over Wi-Fi a single frame with F7 03 is
    // sent.
    QTest::newRow("USB") << Usb << hex("F0758F04FA0300FD") << 21;
    QTest::newRow("Wi-Fi") << Wifi << hex("F0758F03F703FA") << 1;
}

void TestTransfers::recallMode()
{
    QFETCH(int, transport);
    QFETCH(QByteArray, first);
    QFETCH(int, requests);
    const QByteArray mode3 = distinctModes().at(3);
    Rig rig;
    rig.emu.setMode(3, mode3);
    QVERIFY(rig.connectOver(transport));
    QSignalSpy busy(rig.title(), &MenuTitle::setdisable);

    rig.emu.clearReceived();
    QVERIFY(rig.run("toolButton_scene", {"调用", "模式4"}));
    CHECK_MESSAGE(rig, "完成！", "模式调用完成！");
    const QList<QByteArray> frames = rig.emu.received();
    QCOMPARE(frames.size(), requests);
    QCOMPARE(frames[0], first);
    // Page 0 is the first frame checked above, so the pages start at 1.
    for (int page = 1; page < requests; ++page)
        QCOMPARE(frames[page], buildFrame(FrameType::RecallModePage, 3, page));
    QCOMPARE(serializeMode(), mode3);
    QCOMPARE(AllData::CurrentMode, 3);
    // Recalling marks mode 4 in both the recall and the store submenus.
    QVERIFY(rig.entry("toolButton_scene", {"调用", "模式4"})->isChecked());
    QVERIFY(rig.entry("toolButton_scene", {"保存", "模式4"})->isChecked());
    QCOMPARE(busy.size(), 1);
    QCOMPARE(busy.at(0).at(0).toString(), QString("模式调用中，请稍等！"));
    QVERIFY(!rig.overlayShown());
}

void TestTransfers::storeModeAndCancelledReset()
{
    const QByteArray state = sampleState();
    Rig rig;
    rig.emu.setState(state);
    QVERIFY(rig.connectOver(Wifi));
    QSignalSpy busy(rig.title(), &MenuTitle::setdisable);
    rig.emu.clearReceived();

    // "模式6" is mode index 5: one frame with FB 05 00, after which the emulator copies its current
    // state into mode 5.
    QVERIFY(rig.run("toolButton_scene", {"保存", "模式6"}));
    CHECK_MESSAGE(rig, "完成！", "模式保存完成！");
    QCOMPARE(rig.emu.received(), QList<QByteArray>({hex("F0758F03FB0500")}));
    QCOMPARE(rig.emu.mode(5), state.left(ModeBlobSize));
    QCOMPARE(AllData::CurrentMode, 4);
    // Storing shows no busy overlay.
    QCOMPARE(busy.size(), 0);

    rig.emu.clearReceived();
    rig.answerer.queue("取消");
    const int before = rig.answerer.seen.size();
    rig.button("toolButton_Reset")->click();
    QCOMPARE(rig.answerer.seen.size(), before + 1);
    QCOMPARE(rig.lastMessage().text, QString("是否恢复出厂设置？"));
    // Gives any frame a cancelled reset might still send time to reach the emulator.
    QTest::qWait(300);
    QCOMPARE(rig.emu.receivedCount(), 0);
    QCOMPARE(busy.size(), 0);
    // After "取消" nothing follows the question: no completion message.
    QCOMPARE(rig.answerer.seen.size(), before + 1);
}

void TestTransfers::refusedFiles_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("content");
    // A file to read instead of one with `content`.
    QTest::addColumn<QString>("path");
    const QByteArray whole = deviceFile(distinctModes());
    const QByteArray blob(ModeBlobSize, '\x11');
    QTest::newRow(".kv empty") << "导入" << QByteArray() << QString();
    QTest::newRow(".kv 1192") << "导入" << blob.left(1192) << QString();
    QTest::newRow(".kv 1194") << "导入" << blob + 'x' << QString();
    QTest::newRow(".kv missing") << "导入" << QByteArray() << "no-such-file.kv";
    // Read whole, a file without end would never be refused.
    QTest::newRow(".kv endless") << "导入" << QByteArray() << "/dev/zero";
    QTest::newRow(".allkv 7181") << "整机导入" << whole.left(7181) << QString();
    QTest::newRow(".allkv 7183") << "整机导入" << whole + 'x' << QString();
    QTest::newRow(".allkv endless") << "整机导入" << QByteArray() << "/dev/zero";
    QTest::newRow(".allkv no markers") << "整机导入" << QByteArray(DeviceFileSize, '\0') << QString();
    QByteArray oneMissing = whole;
    // Breaks a marker byte of the fourth record.
    oneMissing[3 * RecordSize + 1] = '\0';
    QTest::newRow(".allkv one marker missing") << "整机导入" << oneMissing << QString();
    // The last marker one byte late: its record would run past the end.
    QByteArray late = whole;
    // Shifts the sixth record's marker one byte right, so that its record would end one byte past
    // 7182.
    late.replace(5 * RecordSize, 4, hex("00F0FAFF"));
    QTest::newRow(".allkv last marker late") << "整机导入" << late << QString();
    // Sizes and markers right, values out of range.
    QTest::newRow(".kv every byte FF") << "导入" << QByteArray(ModeBlobSize, '\xFF') << QString();
    QList<QByteArray> marked = distinctModes();
    // Marker bytes inside mode 0's own data, at offset 100.
    marked[0].replace(100, 3, hex("F0FAFF"));
    QTest::newRow(".allkv a mode holding the marker") << "整机导入" << deviceFile(marked) << QString();
}

void TestTransfers::refusedFiles()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, content);
    QFETCH(QString, path);
    Rig rig;
    QVERIFY(rig.connectOver(Wifi));
    // Rows without a path get their content written to a file in the rig's folder.
    QString name = path;
    if (name.isEmpty()) {
        name = rig.path("file");
        writeFile(name, content);
    }
    const QByteArray model = serializeMode();
    const int mode = AllData::CurrentMode;
    // Marked so that any write to the mode store by a refused import shows.
    for (QByteArray &m : AllData::ModeData)
        m = "kept";
    QSignalSpy busy(rig.title(), &MenuTitle::setdisable);
    QSignalSpy refreshes(rig.title(), &MenuTitle::refreshData);
    rig.emu.clearReceived();

    rig.files.queue(name);
    QVERIFY(rig.run(entry == "导入" ? "toolButton_scene" : "toolButton_setting", {entry}));
    CHECK_MESSAGE(rig, "错误！", "数据出错");
    // Lets a frame sent late still be caught by the count below.
    QTest::qWait(200);
    QCOMPARE(rig.emu.receivedCount(), 0);
    QCOMPARE(serializeMode(), model);
    QCOMPARE(AllData::CurrentMode, mode);
    for (const QByteArray &m : AllData::ModeData)
        QCOMPARE(m, QByteArray("kept"));
    QVERIFY(AllData::ImportData.isEmpty());
    QCOMPARE(busy.size(), 0);
    QCOMPARE(refreshes.size(), 0);
    QVERIFY(!rig.overlayShown());
    // The error is the last message taken; the refusal adds nothing after it.
    QCOMPARE(rig.answerer.seen.size(), 2);
}

void TestTransfers::refusedWhileDisconnected_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("path");
    QTest::newRow("recall") << "toolButton_scene" << QStringList({"调用", "模式2"});
    QTest::newRow("store") << "toolButton_scene" << QStringList({"保存", "模式2"});
    QTest::newRow("import") << "toolButton_scene" << QStringList({"导入"});
    QTest::newRow("export") << "toolButton_scene" << QStringList({"导出"});
    QTest::newRow("whole import") << "toolButton_setting" << QStringList({"整机导入"});
    QTest::newRow("whole export") << "toolButton_setting" << QStringList({"整机导出"});
    // An empty menu means the Reset button instead of a menu entry.
    QTest::newRow("factory reset") << QString() << QStringList();
}

void TestTransfers::refusedWhileDisconnected()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, path);
    Rig rig;
    QVERIFY(!CommunicationThread::deviceConnected);
    const QString name = rig.path("target.kv");
    // A name is queued so that a dialog, if opened, would produce a file; the test checks that
    // none is opened.
    rig.files.queue(name);
    const QByteArray model = serializeMode();
    const int mode = AllData::CurrentMode;
    QSignalSpy writes(rig.title(), &MenuTitle::CommunicationWrite);
    QSignalSpy busy(rig.title(), &MenuTitle::setdisable);

    if (menu.isEmpty()) {
        rig.button("toolButton_Reset")->click();
    } else {
        QAction *a = rig.entry(qPrintable(menu), path);
        QVERIFY(a);
        a->trigger();
    }
    // The error alone: no question, no file dialog, no file, no frame.
    QCOMPARE(rig.answerer.seen.size(), 1);
    CHECK_MESSAGE(rig, "错误", "请先连接到设备");
    QCOMPARE(rig.files.calls().size(), 0);
    QVERIFY(!QFile::exists(name));
    QCOMPARE(writes.size(), 0);
    QCOMPARE(busy.size(), 0);
    QCOMPARE(serializeMode(), model);
    QCOMPARE(AllData::CurrentMode, mode);
    QVERIFY(!rig.overlayShown());
}

// Files that cannot be written, and a cancelled whole-device export.
void TestTransfers::writeFailures()
{
    Rig rig;
    QVERIFY(rig.connectOver(Wifi));
    // The folder does not exist, so opening the file for writing fails.
    const QString missing = rig.path("no-such-dir/x");

    rig.files.queue(missing);
    QVERIFY(rig.run("toolButton_scene", {"导出"}));
    CHECK_MESSAGE(rig, "错误！", "数据出错");

    // The modes are read, the file is not written, the overlay goes.
    rig.files.queue(missing);
    QVERIFY(rig.run("toolButton_setting", {"整机导出"}));
    CHECK_MESSAGE(rig, "错误！", "数据出错");
    QVERIFY(!rig.overlayShown());
    QVERIFY(!QFileInfo::exists(rig.path("no-such-dir")));

    // Cancelled: no message, nothing written, the overlay goes.
    QSignalSpy hides(rig.title(), &MenuTitle::hidedisable);
    const int before = rig.answerer.seen.size();
    // Both queued names have been used, so this third dialog call gets none and the export ends
    // without a file.
    rig.entry("toolButton_setting", {"整机导出"})->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(hides.size(), 1, 30000);
    QCOMPARE(rig.answerer.seen.size(), before);
    QCOMPARE(rig.files.calls().size(), 3);
    QVERIFY(!rig.overlayShown());
    // The modes were read before the dialog, and that leaves mode 0 current.
    QCOMPARE(AllData::CurrentMode, 0);
}

// A whole-device file whose index bytes run backwards: the records go to the
// modes in the order they stand.
void TestTransfers::oddFilesLoad()
{
    Rig rig;
    QVERIFY(rig.connectOver(Wifi));

    const QList<QByteArray> modes = distinctModes();
    QByteArray file = deviceFile(modes);
    for (int k = 0; k < 6; ++k)
        file[k * RecordSize + 3] = char(5 - k);
    writeFile(rig.path("backwards.allkv"), file);
    rig.files.queue(rig.path("backwards.allkv"));
    QVERIFY(rig.run("toolButton_setting", {"整机导入"}));
    CHECK_MESSAGE(rig, "完成！", "整机模式导入完成");
    for (int k = 0; k < 6; ++k)
        QCOMPARE(rig.emu.mode(k), modes[k]);
}

QTEST_MAIN(TestTransfers)
#include "tst_transfers.moc"
