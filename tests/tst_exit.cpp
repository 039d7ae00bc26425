// The program's exit end to end: the exit question answered "确定", the
// application leaving its loop and what main() runs after it
// (CommunicationThread::shutdown), against the processor emulator over TCP on
// 127.0.0.1 and over USB through the hidapi stand-in.
//
// shutdown() ends the engine for the rest of the process, so every function
// runs in a process of its own (CTest runs each as a test of its own); run
// after another in one process, a function is skipped.
#include "appquit.h"
#include "communicationthread.h"
#include "frames.h"
#include "modelreset.h"
#include "windowlink.h"

#include <QThread>
#include <QtTest>

using communication::CommunicationThread;

namespace {

const QByteArray DisconnectFrame = QByteArray::fromHex("F0758F03FF00FF");

// Longer than the exit's wait for the queue (500 ms) with room to spare, and
// longer than the exit itself takes on a busy machine.
constexpr int HeldReplyMs = 5000;

// The user closes the window and confirms the exit: the window closes and
// the application leaves its loop, as main() runs it.
void confirmExit(WindowLink &link)
{
    const int shown = link.answerer.seen.size();
    link.answerer.queue(QStringLiteral("确定"));
    bool closed = false;
    QVERIFY(quitsApplication([&] { closed = link.window.close(); }));
    QVERIFY(closed);
    QCOMPARE(link.answerer.seen.size(), shown + 1);
    QCOMPARE(link.answerer.seen.last().text, QStringLiteral("\n你确定要退出系统？\n"));
}

} // namespace

class TestExit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();

    void disconnectFrameOnceThenQuits();
    void disconnectFrameDespiteLateAnswerWifi() { disconnectFrameDespiteLateAnswer(WindowLink::Wifi); }
    void disconnectFrameDespiteLateAnswerUsb() { disconnectFrameDespiteLateAnswer(WindowLink::Usb); }

private:
    void disconnectFrameDespiteLateAnswer(int transport);
};

void TestExit::init()
{
    if (!CommunicationThread::getInstance()->thread()->isRunning())
        QSKIP("an earlier function has shut the engine down for this process; run each function on its own: "
              "tst_exit FUNCTION (as ctest does)");
    resetModel();
}

void TestExit::disconnectFrameOnceThenQuits()
{
    WindowLink link;
    QVERIFY(link.connectOver(WindowLink::Wifi));
    link.emu.clearReceived();

    confirmExit(link);
    if (QTest::currentTestFailed())
        return;
    // The disconnect frame goes out and the processor acknowledges it (00);
    // nothing more is shown once the exit is confirmed.
    const int shown = link.answerer.seen.size();
    QVERIFY(link.emu.waitForReceived(1, 5000));
    QTest::qWait(2000);
    QCOMPARE(link.answerer.seen.size(), shown);
    CommunicationThread::shutdown(); // what main() does after the loop
    QVERIFY(!CommunicationThread::deviceConnected);
    // The frame went out once: the close did not write it again.
    QTest::qWait(500);
    QCOMPARE(link.emu.received(), QList<QByteArray>{DisconnectFrame});
}

// The exit is confirmed while the state read is in flight and the processor
// answers it only after the exit's wait for the queue: the disconnect frame,
// still waiting behind the request then, reaches the processor all the same.
// The request went out only once before it, so the frame is the exit's and
// not the engine's give-up (the same bytes, after five sends).
void TestExit::disconnectFrameDespiteLateAnswer(int transport)
{
    WindowLink link;
    // The hello and FF 7F are answered at once, the state request late.
    if (transport == WindowLink::Wifi)
        link.emu.holdReplyAfter(2, HeldReplyMs);
    else
        link.hid.holdReplyAtWrite(3, HeldReplyMs);
    pressConnect(link.window, transport);
    QVERIFY(link.emu.waitForReceived(3, 30000));
    const QByteArray request = link.emu.received().at(2);
    QCOMPARE(byteAt(request, 4), transport == WindowLink::Wifi ? 0xF8 : 0xFC);

    confirmExit(link);
    if (QTest::currentTestFailed())
        return;
    CommunicationThread::shutdown();
    QVERIFY(!CommunicationThread::deviceConnected);
    QVERIFY(link.emu.waitForReceived(4, 5000));
    QTest::qWait(200);
    const QList<QByteArray> frames = link.emu.received();
    QCOMPARE(frames.size(), 4);
    QCOMPARE(frames[2], request);
    QCOMPARE(frames[3], DisconnectFrame);
}

QTEST_MAIN(TestExit)
#include "tst_exit.moc"
