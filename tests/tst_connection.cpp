// The connection sequence end to end: the main window, its title bar and the
// real protocol engine against the processor emulator, over TCP on 127.0.0.1
// and over USB through the hidapi stand-in.
#include "alldata.h"
#include "communicationthread.h"
#include "ctouchviewpeq.h"
#include "curveprobe.h"
#include "dialoganswerer.h"
#include "mainwindow.h"
#include "modelreset.h"
#include "processoremulator.h"
#include "samplestate.h"
#include "view_channel.h"
#include "windowlink.h"

#include <QElapsedTimer>
#include <QSlider>

#include <QTcpServer>
#include <QToolButton>
#include <QtTest>

using communication::CommunicationThread;

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

QString connectButtonText(MainWindow &w)
{
    return connectButton(w)->text();
}

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT
private slots:
    // Keeps the application running when a test's window closes.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { resetModel(); }
    // closeLink blocks until Close has run in the engine's thread, so deviceConnected is checked
    // after the link is down.
    void cleanup()
    {
        closeLink();
        QVERIFY(!CommunicationThread::deviceConnected);
    }
    // The engine singleton outlives every test and is shut down once, after the last.
    void cleanupTestCase() { CommunicationThread::shutdown(); }

    void wifiReadsWholeState();
    void usbReadsStateInPages();
    void watchdogWhenStateWithheld();
    void reconnectAfterWatchdogStaysOpen();
    void networkOpenFailure();
};

void TestConnection::wifiReadsWholeState()
{
    WindowLink link;
    // The emulator must be listening, or the Wi-Fi transport points at a dead port.
    QVERIFY(link.emu.isListening());
    link.emu.setState(sampleState());

    pressConnect(link.window, WindowLink::Wifi);
    QVERIFY(link.answerer.waitForCount(1, 30000));
    QCOMPARE(link.answerer.seen[0].title, QStringLiteral("提示！"));
    QCOMPARE(link.answerer.seen[0].text, QStringLiteral("数据更新完成"));
    // Over Wi-Fi the state comes back from one request: the two opening frames, then a single
    // ReadState, three frames in all.
    const QList<QByteArray> frames = link.emu.received();
    QCOMPARE(frames.size(), 3);
    QCOMPARE(frames[0], hex("F041"));
    QCOMPARE(frames[1], hex("F0758F03FF7F7E"));
    QCOMPARE(frames[2], buildFrame(FrameType::ReadState));
    checkSampleLoaded();
    QCOMPARE(connectButtonText(link.window), QStringLiteral("断开"));
    QVERIFY(CommunicationThread::deviceConnected);
    // The response curve shows the CH1 just read.
    auto *curve = link.window.findChild<CTouchViewPEQ *>("widget_Chart");
    QCOMPARE(curve->grab().toImage().convertToFormat(QImage::Format_RGB32),
             curvePictureOf(AllData::ChOUT[0], curve->size()));
    // The busyOverlay widget, shown while connecting, must be hidden again.
    QVERIFY(link.window.findChild<QWidget *>("busyOverlay")->isHidden());
}

void TestConnection::usbReadsStateInPages()
{
    WindowLink link;
    link.emu.setState(sampleState());

    pressConnect(link.window, WindowLink::Usb);
    QVERIFY(link.answerer.waitForCount(1, 60000));
    QCOMPARE(link.answerer.seen[0].title, QStringLiteral("提示！"));
    QCOMPARE(link.answerer.seen[0].text, QStringLiteral("数据更新完成"));
    const QList<QByteArray> frames = link.emu.received();
    // Over USB the same two opening frames are followed by 22 page requests instead of one state
    // request.
    QCOMPARE(frames.size(), 2 + 22);
    QCOMPARE(frames[0], hex("F041"));
    QCOMPARE(frames[1], hex("F0758F03FF7F7E"));
    // Exactly the 22 page requests FC 00 .. FC 15, in order.
    for (int page = 0; page < 22; ++page)
        QCOMPARE(frames[2 + page], buildFrame(FrameType::ReadStatePage, 0, 0, page));
    checkSampleLoaded();
    QCOMPARE(connectButtonText(link.window), QStringLiteral("断开"));
}

void TestConnection::watchdogWhenStateWithheld()
{
    // The processor opens the session but never answers a state page.
    WindowLink link;
    // Byte 4 of a report is taken as the frame type: reports with 0xFC there get no reply, every
    // other report goes to the emulator.
    link.hid.setResponder([&link](const QByteArray &report) {
        if (report.size() > 4 && uint8_t(report.at(4)) == 0xFC)
            return QList<QByteArray>();
        return link.emu.handleReport(report);
    });
    // Set so that the window's watchdog, not the engine's own give-up, ends the connect.
    link.window.setWatchdogInterval(1000);

    pressConnect(link.window, WindowLink::Usb);
    QVERIFY(link.answerer.waitForCount(1, 30000));
    QCOMPARE(link.answerer.seen[0].title, QStringLiteral("错误！"));
    QCOMPARE(link.answerer.seen[0].text, QStringLiteral("设备未响应，请检查相应的接口！"));
    QCOMPARE(connectButtonText(link.window), QStringLiteral("连接"));
    // The link is closed shortly after the message, before the engine's own
    // give-up, so no second message follows.
    QTRY_VERIFY_WITH_TIMEOUT(!CommunicationThread::deviceConnected, 10000);
    // The watchdog timer itself must be stopped, not only its message shown.
    QVERIFY(!link.window.findChild<QTimer *>("watchdog")->isActive());
    // This wait checks that no second message comes later.
    QTest::qWait(1500);
    QCOMPARE(link.answerer.seen.size(), 1);
    const QList<QByteArray> frames = link.emu.received();
    // The session was opened: the second frame is the same as in a full connect.
    QVERIFY(frames.size() >= 2);
    QCOMPARE(frames[1], hex("F0758F03FF7F7E"));
}

// The user answers the watchdog's message and connects again at once: the
// new link is the user's, and nothing closes it behind them.
void TestConnection::reconnectAfterWatchdogStaysOpen()
{
    WindowLink link;
    link.window.setWatchdogInterval(1000);
    link.emu.setSilentAfter(2); // the hello and FF 7F answered, F8 never
    pressConnect(link.window, WindowLink::Wifi);
    QVERIFY(link.answerer.waitForCount(1, 30000));
    QCOMPARE(link.answerer.seen[0].text, QStringLiteral("设备未响应，请检查相应的接口！"));
    // The last frame the emulator got is the state request, so the silence fell exactly on it.
    QCOMPARE(link.emu.received().last(), buildFrame(FrameType::ReadState));

    // From here on the emulator answers again, as the second connect needs.
    link.emu.setSilentAfter(-1);
    QTest::qWait(100);
    QElapsedTimer sincePress;
    sincePress.start();
    QVERIFY(link.connectOver(WindowLink::Wifi, 30000));
    // Waits until 1000 ms, the watchdog interval set above, have passed since the second press, so
    // a watchdog left from the first attempt would have acted by now.
    QTest::qWait(qMax<qint64>(0, 1000 - sincePress.elapsed()));
    QVERIFY(CommunicationThread::deviceConnected);
    QCOMPARE(connectButtonText(link.window), QStringLiteral("断开"));

    auto *strip = link.window.findChild<View_Channel *>();
    QSignalSpy sent(strip, &View_Channel::CommunicationWrite);
    const int before = link.emu.receivedCount();
    auto *mainVol = strip->findChild<QSlider *>("verticalSlider_Main_Vol");
    // Always a change: 40, unless the slider already shows 40. Exactly one CommunicationWrite is
    // expected.
    mainVol->setValue(mainVol->value() == 40 ? 41 : 40);
    QCOMPARE(sent.size(), 1);
    QVERIFY(link.emu.waitForReceived(before + 1, 10000));
    // The frame the strip emitted (the signal's second argument) is the last one the emulator
    // received, so the new link carried it.
    QCOMPARE(link.emu.received().last(), sent[0].at(1).toByteArray());
    // Only the watchdog's message and the reconnect's message have been shown.
    QCOMPARE(link.answerer.seen.size(), 2);
}

void TestConnection::networkOpenFailure()
{
    // A port nobody listens on.
    quint16 port;
    {
        // The server is closed at the end of the block, leaving a local port that nothing listens
        // on.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    pointWifiAt(port);
    // No emulator here: only a window and an answerer for its message.
    MainWindow w;
    w.show();
    DialogAnswerer answerer;
    pressConnect(w, WindowLink::Wifi);
    QVERIFY(answerer.waitForCount(1, 30000));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("错误！"));
    QCOMPARE(answerer.seen[0].text, QStringLiteral("网络连接超时，请检查你的网络连接！"));
    QCOMPARE(connectButtonText(w), QStringLiteral("连接"));
    QVERIFY(w.findChild<QWidget *>("busyOverlay")->isHidden());
}

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
