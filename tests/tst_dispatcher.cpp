// The main window's reply dispatcher, connection status handling and
// watchdog, driven by calling its slots with reply payloads and watching the
// frames it emits.
#include "alldata.h"
#include "communicationthread.h"
#include "dialoganswerer.h"
#include "mainwindow.h"
#include "menutitle.h"
#include "modelreset.h"
#include "promptdialog.h"
#include "samplestate.h"
#include "windowlink.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// The window with the transport of the open link fixed by the test.
class Window : public MainWindow
{
public:
    // Keeps the transport given by the data row, so a window can take the USB or Wi-Fi path
    // without any link being opened.
    explicit Window(int transport)
        : transport(transport)
    {}
    int transport;

protected:
    // MainWindow's dispatcher asks this when it decides how to read the state, so returning the
    // stored value chooses between per-page requests and one whole-state request.
    int currentTransport() const override { return transport; }
};

// The tests expect 3 to take the paged read and 2 the single long reply. So these must equal the
// transport values MainWindow compares against.
constexpr int Usb = 3;
constexpr int Wifi = 2;

// Turns a hex literal into the raw bytes the slots receive or emit. Frames can then be compared
// byte for byte.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// A page reply: code, LEN, page, data, SUM.
QByteArray pageReply(int code, int page, const QByteArray &data)
{
    // Example: pageReply(0xF2, 4, "xyz") gives the bytes F2 05 04 78 79 7A 5A. LEN 5 counts the
    // page byte, the three data bytes and SUM.
    QByteArray p;
    p.append(char(code));
    p.append(char(data.size() + 2));
    p.append(char(page));
    p.append(data);
    // SUM is always 0x5A here and never computed from the data.
    p.append('\x5A');
    return p;
}

// A long reply: code, 16-bit LEN, data, SUM.
QByteArray wholeReply(int code, const QByteArray &data)
{
    // LEN is written high byte first and counts the data plus SUM. Example: 1193 data bytes give
    // LEN 1194 = 0x04AA, sent as 04 AA.
    QByteArray p;
    p.append(char(code));
    const int len = data.size() + 1;
    p.append(char(len >> 8));
    p.append(char(len & 0xFF));
    p.append(data);
    p.append('\x5A');
    return p;
}

// The kind of the last message the window's dialog was set to: 0 the error
// picture, 1 the devices picture.
int lastKind(MainWindow &w)
{
    // Reads the style sheet the dialog's button was last given. It still holds that style after
    // the message is dismissed, so the kind can be checked afterwards.
    const QString look = w.findChild<PromptDialog *>()->findChild<QPushButton *>("pushButton")->styleSheet();
    // Returns -1 when neither picture is named, so a check for 0 or 1 fails instead of passing by
    // default.
    return look.contains("error1.png") ? 0 : look.contains("devices1.png") ? 1 : -1;
}

// Records the window's state at the moment its message dialog appears.
class ShowProbe : public QObject
{
public:
    // Watches the window's one PromptDialog for its Show event. The state recorded then comes from
    // before the dialog's own loop runs, which separates what the dispatcher does before the
    // message from what happens once it is dismissed.
    ShowProbe(MainWindow *w, QSignalSpy *closes)
        : window(w)
        , closes(closes)
    {
        w->findChild<PromptDialog *>()->installEventFilter(this);
    }
    // One snapshot taken when the dialog is shown: the watchdog, the busy overlay, how many
    // ThreadClose signals have come so far, and the connect button's text.
    struct At
    {
        bool watchdogActive;
        bool overlayVisible;
        int closeRequests;
        QString connectText;
    };
    // Holds one entry for each Show. A test that expects exactly one message checks its size is 1.
    QList<At> shown;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Returning false lets the Show event go on to the dialog. A null spy is recorded as zero
        // close requests.
        if (e->type() == QEvent::Show)
            shown.append({window->findChild<QTimer *>("watchdog")->isActive(),
                          !window->findChild<QLabel *>("busyOverlay")->isHidden(), closes ? closes->size() : 0,
                          connectButton(*window)->text()});
        return false;
    }

private:
    MainWindow *window;
    QSignalSpy *closes;
};

} // namespace

class TestDispatcher : public QObject
{
    Q_OBJECT
private slots:
    // AllData is global state. Each test starts from the reset model with its defaults, so pages,
    // modes or buffers left by one row never reach the next.
    void init()
    {
        resetModel();
        setModelDefaults();
    }
    // Runs once, after the last test, so the communication thread is stopped before the
    // application exits.
    void cleanupTestCase() { communication::CommunicationThread::shutdown(); }

    void connectionSequence_data();
    void connectionSequence();
    void usbStateReadGuards_data();
    void usbStateReadGuards();
    void shortStateIsAnError_data();
    void shortStateIsAnError();
    void resetDoneRestartsRead_data();
    void resetDoneRestartsRead();
    void modePages_data();
    void modePages();
    void exportWhole();
    void recallWhole_data();
    void recallWhole();
    void importChunks_data();
    void importChunks();
    void modeRepliesIgnoredOutsideModes_data();
    void modeRepliesIgnoredOutsideModes();
    void shortMessages_data();
    void shortMessages();
    void errorStatus_data();
    void errorStatus();
    void usbLostDuringFirmwareShowsNothing();
    void watchdogExpires();
    void userDisconnectStopsWatchdog();
};

void TestDispatcher::connectionSequence_data()
{
    QTest::addColumn<int>("transport");
    QTest::newRow("USB") << Usb;
    QTest::newRow("Wi-Fi") << Wifi;
}

void TestDispatcher::connectionSequence()
{
    QFETCH(int, transport);
    const QByteArray state = sampleState();
    Window w(transport);
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    auto *watchdog = w.findChild<QTimer *>("watchdog");
    DialogAnswerer answerer;

    // The overlay put up here must be hidden once the read finishes. That proves the dispatcher
    // took it down.
    w.showBusy(QStringLiteral("正在连接中"));
    // Status 3 counts as the link being open. The window answers with one frame pair and starts
    // the watchdog at 6000 ms.
    w.CommunicationCheckout(3);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0][0].toByteArray(), hex("F00629"));
    QCOMPARE(writes[0][1].toByteArray(), hex("F041"));
    QVERIFY(watchdog->isActive());
    QCOMPARE(watchdog->interval(), 6000);

    // Echoing the first frame makes the window send the next pair. Each write carries two
    // arguments, and the second is the frame itself.
    w.CommunicationData(hex("F00629"));
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes[1][0].toByteArray(), hex("F0758F7F"));
    QCOMPARE(writes[1][1].toByteArray(), hex("F0758F03FF7F7E"));

    // The 7F reply starts the state read. The watchdog keeps running until the whole state has
    // come in.
    w.CommunicationData(hex("7F"));
    QVERIFY(watchdog->isActive());
    if (transport == Wifi) {
        QCOMPARE(writes.size(), 3);
        QCOMPARE(writes[2][0].toByteArray(), hex("F0758FF8"));
        QCOMPARE(writes[2][1].toByteArray(), buildFrame(FrameType::ReadState));
        // The single long reply finishes the read on Wi-Fi. No further frame is asked for.
        w.CommunicationData(wholeReply(0xF8, state));
        QCOMPARE(writes.size(), 3);
    } else {
        // 22 pages of up to 56 bytes, each asked for once, in order.
        for (int page = 0; page < 22; ++page) {
            // Before each reply, exactly one request for that page is outstanding. No message may
            // have shown yet, because only page 21 ends the read.
            QCOMPARE(writes.size(), 2 + page + 1);
            QCOMPARE(writes.last()[0].toByteArray(), hex("F0758FFC"));
            QCOMPARE(writes.last()[1].toByteArray(), buildFrame(FrameType::ReadStatePage, 0, 0, page));
            QVERIFY(answerer.seen.isEmpty());
            w.CommunicationData(pageReply(0xFC, page, state.mid(page * 56, 56)));
        }
        // Hello, opening, and exactly the 22 requests FC 00 .. FC 15.
        QCOMPARE(writes.size(), 2 + 22);
    }
    // Whichever transport was used, the read ends the same way. There is one notice with the
    // devices picture, the button reads disconnect, the watchdog is stopped, the overlay is hidden
    // and the model holds the sample state.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("提示！"));
    QCOMPARE(answerer.seen[0].text, QStringLiteral("数据更新完成"));
    QCOMPARE(lastKind(w), 1);
    QCOMPARE(connectButton(w)->text(), QStringLiteral("断开"));
    QVERIFY(!watchdog->isActive());
    QVERIFY(w.findChild<QLabel *>("busyOverlay")->isHidden());
    checkSampleLoaded();
}

void TestDispatcher::usbStateReadGuards_data()
{
    // Lists the page numbers replied with, in order.
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QList<int>>("requested"); // the pages asked for after the first
    QTest::addColumn<bool>("ends");
    QList<int> all;
    for (int p = 0; p < 22; ++p)
        all << p;
    // The two inserts give 0,0,1,2,3,4,5,5,6,…,21. The late answers come right after the first
    // answers to pages 0 and 5, and they must not trigger a second request for pages 1 or 6.
    QList<int> withRepeat = all;
    withRepeat.insert(6, 5); // a late second answer to page 5
    withRepeat.insert(1, 0); // and to page 0
    QTest::newRow("repeats ignored") << withRepeat << all.mid(1) << true;
    // Pages 0 to 19 are each followed by a request for the next page, so pages 1 to 20 are asked
    // for. The reply numbered 25 then ends the read without asking for page 20's successor.
    QList<int> upTo19 = all.mid(0, 20);
    QTest::newRow("page 25 ends at once") << (upTo19 + QList<int>{25}) << all.mid(1, 20) << true;
    // Page 2 is accepted although page 1 never came, and page 3 is asked for next. The read stays
    // open, so no message appears.
    QTest::newRow("skipped page still appended") << QList<int>{0, 2} << QList<int>{1, 3} << false;
}

void TestDispatcher::usbStateReadGuards()
{
    QFETCH(QList<int>, pages);
    QFETCH(QList<int>, requested);
    QFETCH(bool, ends);
    const QByteArray state = sampleState();
    Window w(Usb);
    DialogAnswerer answerer;
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    // A 7F reply without a preceding status 3 still starts the read with a request for page 0.
    w.CommunicationData(hex("7F"));
    QCOMPARE(writes.size(), 1);
    // Page 25 carries the rest of the state at once.
    for (int page : pages) {
        // Page 25 carries everything from byte 20 × 56 = 1120 on. Any other page carries its
        // 56-byte slice.
        const QByteArray data = page == 25 ? state.mid(20 * 56) : state.mid(page * 56, 56);
        w.CommunicationData(pageReply(0xFC, page, data));
    }
    QList<int> asked;
    // Starts at 1 to skip the page 0 request. Every later frame must start F0 75 8F 03 FC, and
    // byte 5 is the page asked for.
    for (int i = 1; i < writes.size(); ++i) {
        const QByteArray frame = writes[i][1].toByteArray();
        QCOMPARE(frame.left(5), hex("F0758F03FC"));
        asked << uint8_t(frame.at(5));
    }
    QCOMPARE(asked, requested);
    QCOMPARE(answerer.seen.size(), ends ? 1 : 0);
    if (ends) {
        QCOMPARE(answerer.seen[0].text, QStringLiteral("数据更新完成"));
        checkSampleLoaded();
    }
}

void TestDispatcher::shortStateIsAnError_data()
{
    QTest::addColumn<int>("transport");
    QTest::newRow("USB") << Usb;
    QTest::newRow("Wi-Fi") << Wifi;
}

void TestDispatcher::shortStateIsAnError()
{
    QFETCH(int, transport);
    // Cut to 1000 bytes, the state is too short to load on either path.
    const QByteArray state = sampleState().left(1000);
    Window w(transport);
    const int volume = AllData::ChOUT[0].Volume;
    DialogAnswerer answerer;
    w.showBusy(QStringLiteral("正在连接中"));
    w.CommunicationCheckout(3);
    w.CommunicationData(hex("7F"));
    if (transport == Wifi)
        w.CommunicationData(wholeReply(0xF8, state));
    else
        w.CommunicationData(pageReply(0xFC, 21, state));
    // A failed load still ends the connection sequence. It shows the error picture but leaves the
    // button at disconnect, and it stops the watchdog and hides the overlay.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("错误！"));
    QCOMPARE(answerer.seen[0].text, QStringLiteral("数据出错"));
    QCOMPARE(lastKind(w), 0);
    QCOMPARE(connectButton(w)->text(), QStringLiteral("断开"));
    QVERIFY(!w.findChild<QTimer *>("watchdog")->isActive());
    QVERIFY(w.findChild<QLabel *>("busyOverlay")->isHidden());
    // A short state loads nothing, so the volume read before the attempt is unchanged.
    QCOMPARE(AllData::ChOUT[0].Volume, volume); // model untouched
}

void TestDispatcher::resetDoneRestartsRead_data()
{
    QTest::addColumn<int>("transport");
    QTest::newRow("USB") << Usb;
    QTest::newRow("Wi-Fi") << Wifi;
}

void TestDispatcher::resetDoneRestartsRead()
{
    QFETCH(int, transport);
    const QByteArray state = sampleState();
    Window w(transport);
    DialogAnswerer answerer;
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    // A finished read leaves its pages behind; the reset's read starts afresh.
    w.CommunicationData(pageReply(0xFC, 0, QByteArray(56, '\x11')));
    writes.clear();
    // F9 starts a new state read straight away with one request, page 0 or the whole state. It
    // does so without starting the watchdog.
    w.CommunicationData(hex("F9"));
    QVERIFY(!w.findChild<QTimer *>("watchdog")->isActive());
    QCOMPARE(writes.size(), 1);
    if (transport == Usb) {
        QCOMPARE(writes[0][1].toByteArray(), buildFrame(FrameType::ReadStatePage, 0, 0, 0));
        for (int page = 0; page < 22; ++page)
            w.CommunicationData(pageReply(0xFC, page, state.mid(page * 56, 56)));
        // The page 0 request plus 21 more makes 22. The sample loads correctly, so the 0x11 page
        // was discarded.
        QCOMPARE(writes.size(), 22);
    } else {
        QCOMPARE(writes[0][1].toByteArray(), buildFrame(FrameType::ReadState));
        w.CommunicationData(wholeReply(0xF8, state));
    }
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text, QStringLiteral("数据更新完成"));
    checkSampleLoaded();
}

void TestDispatcher::modePages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("lastPage");
    QTest::addColumn<int>("page");
    // The columns are the reply code, LastPage before the reply, the page received, the page
    // requested next (or -1 for none) and LastPage afterwards.
    QTest::addColumn<int>("nextPage"); // -1: nothing requested
    QTest::addColumn<int>("newLastPage");
    for (int code : {0xF2, 0xFA}) {
        // Row names start with the code in upper-case hex, F2 or FA.
        const QByteArray c = QByteArray::number(code, 16).toUpper();
        // With LastPage at -1, nothing has come yet, so page 0 is accepted.
        QTest::newRow(c + " first page") << code << -1 << 0 << 1 << 0;
        QTest::newRow(c + " next page") << code << 3 << 4 << 5 << 4;
        // A page above LastPage is taken even when pages are missing in between. The next request
        // follows the page received, so 7 leads to 8.
        QTest::newRow(c + " gap accepted") << code << 3 << 7 << 8 << 7;
        QTest::newRow(c + " repeat ignored") << code << 3 << 3 << -1 << 3;
        QTest::newRow(c + " older ignored") << code << 3 << 1 << -1 << 3;
        // Pages 21 and above are dropped although they are higher than LastPage.
        QTest::newRow(c + " page 21 ignored") << code << 3 << 21 << -1 << 3;
        QTest::newRow(c + " page 200 ignored") << code << 3 << 200 << -1 << 3;
    }
}

void TestDispatcher::modePages()
{
    QFETCH(int, code);
    QFETCH(int, lastPage);
    QFETCH(int, page);
    QFETCH(int, nextPage);
    QFETCH(int, newLastPage);
    Window w(Usb);
    DialogAnswerer answerer;
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    // Sets mode 2 so the reply belongs to a mode transfer. The "ab" buffer shows whether the page
    // data is appended or left alone.
    AllData::CurrentMode = 2;
    AllData::LastPage = lastPage;
    AllData::PageBuffer = "ab";
    w.CommunicationData(pageReply(code, page, "xyz"));
    QCOMPARE(AllData::LastPage, newLastPage);
    if (nextPage < 0) {
        QCOMPARE(writes.size(), 0);
        QCOMPARE(AllData::PageBuffer, QByteArray("ab"));
    } else {
        // An accepted page sends an ack for its code first, then asks for the next page of the
        // same mode: an export page for F2, a recall page for FA.
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0][0].toByteArray(), makeAck(code));
        const int type = code == 0xF2 ? FrameType::ExportModePage : FrameType::RecallModePage;
        QCOMPARE(writes[0][1].toByteArray(), buildFrame(type, 2, nextPage));
        QCOMPARE(AllData::PageBuffer, QByteArray("abxyz"));
    }
    QCOMPARE(AllData::CurrentMode, 2);
    QVERIFY(answerer.seen.isEmpty());
}

void TestDispatcher::exportWhole()
{
    // USB: the last page closes the mode and hands over to the title bar.
    // Only the hand-over is looked at here: the title bar's next step (it
    // starts the next mode) is tested with the transfers.
    Window w(Usb);
    MenuTitle *title = w.findChild<MenuTitle *>();
    QVERIFY(QObject::disconnect(&w, &MainWindow::export_Batch, title, &MenuTitle::export_Batch_slot));
    QVERIFY(QObject::disconnect(&w, &MainWindow::export_Full, title, &MenuTitle::export_Full_slot));
    QSignalSpy batch(&w, &MainWindow::export_Batch);
    QSignalSpy full(&w, &MainWindow::export_Full);
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    // Mode 1 has reached page 19, so page 20 is the last one.
    AllData::CurrentMode = 1;
    AllData::LastPage = 19;
    AllData::ModeData[1] = "M";
    AllData::PageBuffer = "pages";
    w.CommunicationData(pageReply(0xF2, 20, "end"));
    // The finished mode is the mode's previous bytes, then the buffered pages, then the last
    // page's data. The buffer is emptied and the mode advances to 2.
    QCOMPARE(AllData::ModeData[1], QByteArray("Mpagesend"));
    QVERIFY(AllData::PageBuffer.isEmpty());
    QCOMPARE(AllData::CurrentMode, 2);
    // The last page does not move LastPage. Nothing is written; the hand-over happens only through
    // export_Batch.
    QCOMPARE(AllData::LastPage, 19);
    QCOMPARE(batch.size(), 1);
    QCOMPARE(writes.size(), 0);

    // Wi-Fi: one long reply per mode, LEN - 1 data bytes.
    const QByteArray mode(1193, '\x42');
    // F3 is handled even though this window's transport is USB, so the code rather than the
    // transport chooses this path. The 1193 bytes go straight into ModeData[2], and export_Full
    // fires instead of export_Batch.
    w.CommunicationData(wholeReply(0xF3, mode));
    QCOMPARE(AllData::ModeData[2], mode);
    QCOMPARE(AllData::CurrentMode, 3);
    QCOMPARE(full.size(), 1);
    QCOMPARE(batch.size(), 1);
    QCOMPARE(writes.size(), 0);
}

void TestDispatcher::recallWhole_data()
{
    QTest::addColumn<bool>("paged");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    // CH3's volume is serialized into the reply and then set to 10 in the model. After a load, the
    // column's value shows, and 10 shows when nothing was loaded.
    QTest::addColumn<int>("volume"); // CH3's volume in the reply
    QTest::newRow("F7") << false << true << QStringLiteral("完成！") << QStringLiteral("模式调用完成！") << 1 << 77;
    QTest::newRow("F7 short") << false << false << QStringLiteral("错误！") << QStringLiteral("数据出错") << 0 << 77;
    QTest::newRow("FA page 20") << true << true << QStringLiteral("完成！") << QStringLiteral("模式调用完成！") << 1
                                << 77;
    QTest::newRow("FA page 20 short") << true << false << QStringLiteral("错误！") << QStringLiteral("数据出错") << 0
                                      << 77;
    // The processor's replies are loaded as they come, unlike a file.
    QTest::newRow("F7, a volume out of range")
        << false << true << QStringLiteral("完成！") << QStringLiteral("模式调用完成！") << 1 << 177;
}

void TestDispatcher::recallWhole()
{
    QFETCH(bool, paged);
    QFETCH(bool, complete);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(int, volume);
    Window w(Usb);
    // The model is serialized with the row's volume and then reset to 10, so only a successful
    // load can bring the volume back.
    AllData::ChOUT[2].Volume = volume;
    QByteArray mode = serializeMode();
    AllData::ChOUT[2].Volume = 10;
    if (!complete)
        mode.chop(10);
    DialogAnswerer answerer;
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    w.showBusy(QStringLiteral("模式调用中，请稍等！"));
    if (paged) {
        AllData::LastPage = 19;
        // The buffer holds the first 1000 bytes, and page 20 brings the rest. The dispatcher joins
        // them into the whole mode before loading it.
        AllData::PageBuffer = mode.left(1000);
        w.CommunicationData(pageReply(0xFA, 20, mode.mid(1000)));
        QCOMPARE(AllData::PageBuffer, mode); // kept until the next request
    } else {
        w.CommunicationData(wholeReply(0xF7, mode));
    }
    // A recall ends without any further request. Whether it succeeds or fails, the overlay is
    // hidden and one message is shown.
    QCOMPARE(writes.size(), 0);
    QVERIFY(w.findChild<QLabel *>("busyOverlay")->isHidden());
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, title);
    QCOMPARE(answerer.seen[0].text, text);
    QCOMPARE(lastKind(w), kind);
    // The out-of-range 177 row also takes this branch. The processor's value is loaded as it
    // comes.
    QCOMPARE(AllData::ChOUT[2].Volume, complete ? volume : 10);
}

void TestDispatcher::importChunks_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("F1 whole-device import") << 0xF1;
    QTest::newRow("FD one-mode file") << 0xFD;
}

void TestDispatcher::importChunks()
{
    QFETCH(int, code);
    Window w(Usb);
    DialogAnswerer answerer;
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    QSignalSpy batch(&w, &MainWindow::import_Batch);
    // The source holds 100 bytes, and ModeData[4] is non-empty so a next mode exists for the F1
    // case.
    AllData::CurrentMode = 3;
    AllData::ChunkIndex = 0;
    // F1 sends from the current mode's data and FD from the imported file. The reference lets one
    // body check either.
    QByteArray &source = code == 0xF1 ? AllData::ModeData[3] : AllData::ImportData;
    source = QByteArray(100, '\x07');
    AllData::ModeData[4] = "next mode";
    w.showBusy(QStringLiteral("数据下载中，请稍等！"));

    // Each reply with the code alone sends the next chunk. It acks the code and builds a chunk
    // frame with ChunkIndex already raised to 1.
    w.CommunicationData(QByteArray(1, char(code)));
    QCOMPARE(AllData::ChunkIndex, 1);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0][0].toByteArray(), makeAck(code));
    const QByteArray frame = writes[0][1].toByteArray();
    // The chunk index follows the code (and the mode, for F1).
    QCOMPARE(uint8_t(frame.at(4)), uint8_t(code));
    // For F1 the frame carries the mode before the chunk index, so the index sits at byte 6
    // instead of 5.
    QCOMPARE(uint8_t(frame.at(code == 0xF1 ? 6 : 5)), uint8_t(1));
    QVERIFY(!source.isEmpty());

    // The first chunk leaves bytes over and the second empties the source. With 100 bytes, each
    // chunk therefore takes at least 50 and fewer than 100.
    w.CommunicationData(QByteArray(1, char(code)));
    QCOMPARE(AllData::ChunkIndex, 2);
    QCOMPARE(writes.size(), 2);
    QVERIFY(source.isEmpty());
    QVERIFY(answerer.seen.isEmpty());

    // The source is used up: the mode (F1) or the file (FD) is done.
    w.CommunicationData(QByteArray(1, char(code)));
    // Once the source is empty, a reply sends nothing. F1 advances to mode 4 and emits
    // import_Batch while the overlay stays up for the next mode. FD shows the completion notice
    // and hides the overlay.
    QCOMPARE(writes.size(), 2);
    if (code == 0xF1) {
        QCOMPARE(AllData::CurrentMode, 4);
        QCOMPARE(batch.size(), 1);
        QVERIFY(answerer.seen.isEmpty());
        QVERIFY(!w.findChild<QLabel *>("busyOverlay")->isHidden());
    } else {
        QCOMPARE(batch.size(), 0);
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("完成！"));
        QCOMPARE(answerer.seen[0].text, QStringLiteral("数据下载完成"));
        QCOMPARE(lastKind(w), 1);
        QVERIFY(w.findChild<QLabel *>("busyOverlay")->isHidden());
    }
}

void TestDispatcher::modeRepliesIgnoredOutsideModes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("F1") << hex("F1");
    QTest::newRow("F2") << pageReply(0xF2, 20, "x");
    QTest::newRow("F3") << wholeReply(0xF3, "x");
}

void TestDispatcher::modeRepliesIgnoredOutsideModes()
{
    QFETCH(QByteArray, reply);
    Window w(Usb);
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    QSignalSpy exportBatch(&w, &MainWindow::export_Batch);
    QSignalSpy exportFull(&w, &MainWindow::export_Full);
    QSignalSpy importBatch(&w, &MainWindow::import_Batch);
    // Modes 6 and -1 both lie outside the transfer. Each reply must leave the mode, the buffer and
    // every signal alone.
    for (int mode : {6, -1}) {
        AllData::CurrentMode = mode;
        AllData::LastPage = -1;
        AllData::PageBuffer = "kept";
        w.CommunicationData(reply);
        QCOMPARE(AllData::CurrentMode, mode);
        QCOMPARE(AllData::PageBuffer, QByteArray("kept"));
    }
    QCOMPARE(writes.size() + exportBatch.size() + exportFull.size() + importBatch.size(), 0);
}

void TestDispatcher::shortMessages_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hidesOverlay");
    // Both are results: the devices picture (kind 1).
    QTest::newRow("00 session closed") << hex("00") << QStringLiteral("提示！") << QStringLiteral("连接断开") << true;
    QTest::newRow("FB mode stored") << hex("FB") << QStringLiteral("完成！") << QStringLiteral("模式保存完成！")
                                    << false;
    // Unknown codes, the parameter ack, an empty payload and an F0 that differs from the expected
    // echo in its last byte are all dropped without a write or a message.
    QTest::newRow("unknown code") << hex("55") << QString() << QString() << false;
    QTest::newRow("parameter ack") << hex("01") << QString() << QString() << false;
    QTest::newRow("empty payload") << QByteArray() << QString() << QString() << false;
    QTest::newRow("F0 not a hello") << hex("F00628") << QString() << QString() << false;
}

void TestDispatcher::shortMessages()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, hidesOverlay);
    Window w(Usb);
    DialogAnswerer answerer;
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    w.showBusy(QStringLiteral("busy"));
    w.CommunicationData(reply);
    // None of these payloads is answered with a frame.
    QCOMPARE(writes.size(), 0);
    QCOMPARE(answerer.seen.size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty()) {
        QCOMPARE(answerer.seen[0].title, title);
        QCOMPARE(answerer.seen[0].text, text);
        QCOMPARE(lastKind(w), 1);
    }
    QCOMPARE(!w.findChild<QLabel *>("busyOverlay")->isHidden(), !hidesOverlay);
}

void TestDispatcher::errorStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("closeRequests");
    QTest::newRow("-2 no response") << -2 << QStringLiteral("设备未响应，请检查相应的接口！") << 0;
    // Only the USB loss also asks the engine to close the thread.
    QTest::newRow("-3 USB lost") << -3 << QStringLiteral("USB接口已断开！") << 1;
    QTest::newRow("-4 network") << -4 << QStringLiteral("网络连接超时，请检查你的网络连接！") << 0;
    // Any other status is ignored: no message, and the watchdog keeps running.
    QTest::newRow("other status") << 7 << QString() << 0;
}

void TestDispatcher::errorStatus()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(int, closeRequests);
    Window w(Usb);
    DialogAnswerer answerer;
    QSignalSpy closes(&w, &MainWindow::ThreadClose);
    ShowProbe probe(&w, &closes);
    w.showBusy(QStringLiteral("正在连接中"));
    // Status 3 starts the watchdog first, so a later error has something to stop.
    w.CommunicationCheckout(3);
    // The button is set to disconnect directly, so its reset after the message can be seen.
    w.findChild<MenuTitle *>()->setConnectButton(QStringLiteral("断开"));
    w.CommunicationCheckout(status);
    QCOMPARE(closes.size(), closeRequests);
    if (text.isEmpty()) {
        QVERIFY(answerer.seen.isEmpty());
        QVERIFY(w.findChild<QTimer *>("watchdog")->isActive());
        QCOMPARE(connectButton(w)->text(), QStringLiteral("断开"));
        return;
    }
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("错误！"));
    QCOMPARE(answerer.seen[0].text, text);
    // Under the message: the watchdog stopped, the overlay gone, and for a USB
    // loss the engine already asked to close.
    QCOMPARE(probe.shown.size(), 1);
    QVERIFY(!probe.shown[0].watchdogActive);
    QVERIFY(!probe.shown[0].overlayVisible);
    QCOMPARE(probe.shown[0].closeRequests, closeRequests);
    // The error picture; the button is reset only once the message is dismissed.
    QCOMPARE(lastKind(w), 0);
    // When the message appears the button still reads disconnect. It reads connect only after the
    // dialog has been answered.
    QCOMPARE(probe.shown[0].connectText, QStringLiteral("断开"));
    QCOMPARE(connectButton(w)->text(), QStringLiteral("连接"));
}

void TestDispatcher::usbLostDuringFirmwareShowsNothing()
{
    Window w(Usb);
    DialogAnswerer answerer;
    QSignalSpy closes(&w, &MainWindow::ThreadClose);
    w.showBusy(QStringLiteral("数据更新中，请不要断开连接！"));
    w.CommunicationCheckout(3);
    // With an upgrade marked as running, the first USB loss is expected and handled without a
    // message.
    AllData::UpgradeActive = true;
    w.CommunicationCheckout(-3);
    // The loss still asks for the thread to close once. It clears UpgradeActive but keeps the
    // overlay and the watchdog running.
    QCOMPARE(closes.size(), 1);
    QVERIFY(!AllData::UpgradeActive);
    QVERIFY(!w.findChild<QLabel *>("busyOverlay")->isHidden());
    QVERIFY(w.findChild<QTimer *>("watchdog")->isActive());
    // Lets the event loop run, so a message queued rather than shown at once would still be
    // counted.
    QTest::qWait(50);
    QVERIFY(answerer.seen.isEmpty());

    // A second loss in the same transfer is an ordinary one.
    w.CommunicationCheckout(-3);
    QCOMPARE(closes.size(), 2);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text, QStringLiteral("USB接口已断开！"));

    // The one reopen, 1500 ms after the first loss, finds no device here: the
    // engine reports no response.
    QVERIFY(answerer.waitForCount(2, 20000));
    QCOMPARE(answerer.seen[1].text, QStringLiteral("设备未响应，请检查相应的接口！"));
}

void TestDispatcher::watchdogExpires()
{
    Window w(Wifi);
    // A 100 ms interval makes expiry quick. The message must then match the engine's no-response
    // text.
    w.setWatchdogInterval(100);
    DialogAnswerer answerer;
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    w.showBusy(QStringLiteral("正在连接中"));
    w.CommunicationCheckout(3);
    w.CommunicationData(hex("F00629"));
    w.CommunicationData(hex("7F")); // the state never comes
    // Waits up to 10 s for the message.
    QVERIFY(answerer.waitForCount(1, 10000));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("错误！"));
    QCOMPARE(answerer.seen[0].text, QStringLiteral("设备未响应，请检查相应的接口！"));
    QVERIFY(!w.findChild<QTimer *>("watchdog")->isActive());
    QVERIFY(w.findChild<QLabel *>("busyOverlay")->isHidden());
    // Exactly one message: the watchdog does not fire again.
    QTest::qWait(400);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(writes.size(), 3);
}

void TestDispatcher::userDisconnectStopsWatchdog()
{
    Window w(Wifi);
    w.setWatchdogInterval(100);
    DialogAnswerer answerer;
    w.CommunicationCheckout(3);
    // closeConnect stops the watchdog, so waiting four intervals afterwards must produce no
    // message.
    w.closeConnect();
    QVERIFY(!w.findChild<QTimer *>("watchdog")->isActive());
    QTest::qWait(400);
    QVERIFY(answerer.seen.isEmpty());
}

// QTEST_MAIN creates a full application object, which the window and its dialogs need.
QTEST_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
