// The transports and the dispatcher: USB reports through a hidapi stand-in,
// TCP over loopback, and the dispatcher's gate on its connection type.
#include "communicationmanage.h"
#include "hidstub.h"
#include "netcommunication.h"
#include "usbcommunication.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace communication;

// Each private slot runs as one test; a slot ending in _data supplies rows to the slot of the same
// name, which then runs once per row.
class TestTransports : public QObject
{
    Q_OBJECT
private slots:
    void usbWritePadsToOneReport_data();
    void usbWritePadsToOneReport();
    void usbOpen();
    void usbOpenTwiceClosesAndFails();
    void usbReadReturnsOneReport();
    void usbReadFailureLosesDevice();
    void usbReadUnopened();
    void udevRuleNamesTheOpenedDevice();
    void dispatcherOpenNetRefuses_data();
    void dispatcherOpenNetRefuses();
    void dispatcherDropsTrafficAfterLoss();
    void dispatcherCloseResetsType();
    void netRoundTripOverLoopback();
    void netWriteIsWholeBeforeClose();
    void netOpenFailsWithoutListener();
    void netReportsLostConnectionOnce_data();
    void netReportsLostConnectionOnce();
};

// The rows are a 2-byte frame, a 7-byte frame and a frame of 6 + 58 = 64 bytes, so the cases run
// from a lot of padding to none at all.
void TestTransports::usbWritePadsToOneReport_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("7-byte frame") << QByteArray::fromHex("F0758F03FF7F7E");
    QTest::newRow("raw hello") << QByteArray::fromHex("F041");
    QTest::newRow("full 64-byte chunk") << (QByteArray::fromHex("F0758F3CFD00") + QByteArray(58, '\x11'));
}

// Each write must become exactly one 64-byte report, with the frame at offset 0 and zero bytes
// after it. For the 7-byte row, that means 57 zero bytes.
void TestTransports::usbWritePadsToOneReport()
{
    QFETCH(QByteArray, frame);
    // The stub is declared first, so it is destroyed after the transport; locals are destroyed in
    // reverse order.
    HidStub hid;
    usbcommunication usb;
    QVERIFY(usb.open());
    usb.write(frame);
    const QList<QByteArray> w = hid.writes();
    QCOMPARE(w.size(), 1);
    QCOMPARE(w[0].size(), 64);
    QCOMPARE(w[0].left(frame.size()), frame); // nothing in front of the frame
    // For the 64-byte row, mid() is empty and is compared with an empty array, so the check still
    // holds.
    QCOMPARE(w[0].mid(frame.size()), QByteArray(64 - frame.size(), '\0'));
}

// Checks the ids the transport asks the stub to open, the nonblocking mode, one close call per
// close, and a failing open once the device is gone.
void TestTransports::usbOpen()
{
    HidStub hid;
    usbcommunication usb;
    QVERIFY(usb.open());
    QVERIFY(usb.isOpen());
    QCOMPARE(hid.openedVendor(), (unsigned short)0x2E3C);
    QCOMPARE(hid.openedProduct(), (unsigned short)0xAF01);
    // The stub records the last nonblocking flag it was given. With 1, a read with nothing waiting
    // returns at once, which usbReadReturnsOneReport depends on.
    QCOMPARE(hid.lastNonblocking(), 1);
    usb.close();
    QVERIFY(!usb.isOpen());
    QCOMPARE(hid.closeCalls(), 1);

    // With the device marked absent, a reopen must fail and leave the transport closed.
    hid.setPresent(false);
    QVERIFY(!usb.open());
    QVERIFY(!usb.isOpen());
}

// Reads the udev rules file from the source tree and keeps only its non-blank lines that are not
// comments. There must be exactly one such rule, and it must name the ids the transport really
// opened.
void TestTransports::udevRuleNamesTheOpenedDevice()
{
    HidStub hid;
    usbcommunication usb;
    QVERIFY(usb.open());
    // Writes an id as four lowercase hex digits. For example, 0x1F gives "1f", padded to "001f".
    const auto hex4 = [](unsigned short id) { return QString::number(id, 16).rightJustified(4, '0'); };

    const QString name = QStringLiteral("69-velmor.rules");
    QFile rules(QStringLiteral(VELMOR_SOURCE_DIR "/packaging/linux/") + name);
    QVERIFY(rules.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(rules.readAll()).split('\n')) {
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith('#'))
            lines << line.trimmed();
    }
    QCOMPARE(lines.size(), 1);
    // Splits on a comma followed by any amount of whitespace, so "A, B,C" gives three keys. The
    // comparison below also fixes their order.
    const QStringList keys = lines[0].split(QRegularExpression(QStringLiteral(",\\s*")));
    QCOMPARE(keys, QStringList({QStringLiteral("KERNEL==\"hidraw*\""),
                                QStringLiteral("ATTRS{idVendor}==\"%1\"").arg(hex4(hid.openedVendor())),
                                QStringLiteral("ATTRS{idProduct}==\"%1\"").arg(hex4(hid.openedProduct())),
                                QStringLiteral("TAG+=\"uaccess\"")}));
    // udev reads the rules in name order; the seat rules act on the tag.
    QVERIFY(name < QStringLiteral("73-seat-late.rules"));
}

// A second open on a transport that is already open fails. It also closes the handle it held: one
// close call, and not open afterwards.
void TestTransports::usbOpenTwiceClosesAndFails()
{
    HidStub hid;
    usbcommunication usb;
    QVERIFY(usb.open());
    QVERIFY(!usb.open());
    QVERIFY(!usb.isOpen());
    QCOMPARE(hid.closeCalls(), 1);
}

// Reports queue up in the stub, and each read takes one whole 64-byte report (4 + 60 bytes) in the
// order they were queued.
void TestTransports::usbReadReturnsOneReport()
{
    HidStub hid;
    usbcommunication usb;
    QVERIFY(usb.open());
    QCOMPARE(usb.read(), QByteArray()); // nothing waiting: returns at once, empty
    const QByteArray a = QByteArray::fromHex("F0758F02") + QByteArray(60, '\0');
    const QByteArray b = QByteArray::fromHex("F0758F7F") + QByteArray(60, '\0');
    hid.queueReport(a);
    hid.queueReport(b);
    QCOMPARE(usb.read(), a); // one report per read
    QCOMPARE(usb.read(), b);
}

// A report is waiting, but reads now fail. The read returns empty, emits Error once and closes the
// device. The second read, on a closed transport, emits nothing.
void TestTransports::usbReadFailureLosesDevice()
{
    HidStub hid;
    usbcommunication usb;
    QSignalSpy error(&usb, &usbcommunication::Error);
    QVERIFY(usb.open());
    hid.queueReport(QByteArray::fromHex("F0758F02"));
    hid.failReads();
    QCOMPARE(usb.read(), QByteArray());
    QCOMPARE(error.count(), 1);
    QVERIFY(!usb.isOpen());
    QCOMPARE(hid.closeCalls(), 1);
    QCOMPARE(usb.read(), QByteArray()); // closed now: no further error
    QCOMPARE(error.count(), 1);
}

// On a transport that was never opened, the queued report is not read, no Error is emitted and the
// write does not reach the stub.
void TestTransports::usbReadUnopened()
{
    HidStub hid;
    hid.queueReport(QByteArray::fromHex("F0758F02"));
    usbcommunication usb;
    QSignalSpy error(&usb, &usbcommunication::Error);
    QCOMPARE(usb.read(), QByteArray());
    QCOMPARE(error.count(), 0);
    usb.write(QByteArray::fromHex("F041"));
    QVERIFY(hid.writes().isEmpty());
}

// The two rows are an empty host and a negative port, each paired with an otherwise normal value.
void TestTransports::dispatcherOpenNetRefuses_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("empty host") << QString() << 9;
    QTest::newRow("port -1") << QStringLiteral("127.0.0.1") << -1;
}

void TestTransports::dispatcherOpenNetRefuses()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    CommunicationManage manage;
    QVERIFY(!manage.openNet(host, port));
    // -1 is the connection type after a refused open; netOpenFailsWithoutListener expects the same
    // value.
    QCOMPARE(manage.getConnectionType(), -1);
    QVERIFY(!manage.isOpen());
    QCOMPARE(manage.read(), QByteArray());
}

void TestTransports::dispatcherDropsTrafficAfterLoss()
{
    HidStub hid;
    CommunicationManage manage;
    QSignalSpy exception(&manage, &CommunicationManage::Exception);
    QVERIFY(manage.openUsb());
    // 3 is the type reported after openUsb; tst_usblink waits for the same value.
    QCOMPARE(manage.getConnectionType(), 3);
    manage.write(QByteArray::fromHex("F041"));
    QCOMPARE(hid.writes().size(), 1);

    // A failed read: the transport closes itself and the dispatcher reports -3.
    hid.failReads();
    QCOMPARE(manage.read(), QByteArray());
    QCOMPARE(exception.count(), 1);
    QCOMPARE(exception.at(0).at(0).toInt(), -3);
    // The type becomes the same -3 that Exception carried.
    QCOMPARE(manage.getConnectionType(), -3);

    // Even with a dispatcher told of a loss while the transport still works,
    // nothing passes any more.
    CommunicationManage second;
    QVERIFY(second.openUsb());
    // Clears the record so the check below sees only what the second dispatcher forwards.
    hid.clearWrites();
    hid.queueReport(QByteArray::fromHex("F0758F7F"));
    // After EX_Disconnect, the write must not reach the stub and the read must not hand back the
    // queued report.
    second.EX_Disconnect();
    second.write(QByteArray::fromHex("F041"));
    QVERIFY(hid.writes().isEmpty());
    QCOMPARE(second.read(), QByteArray());
}

// close sets the type to 0, not to a negative loss value, and later writes are dropped.
void TestTransports::dispatcherCloseResetsType()
{
    HidStub hid;
    CommunicationManage manage;
    QVERIFY(manage.openUsb());
    manage.close();
    QCOMPARE(manage.getConnectionType(), 0);
    QVERIFY(!manage.isOpen());
    manage.write(QByteArray::fromHex("F041"));
    QVERIFY(hid.writes().isEmpty());
}

void TestTransports::netRoundTripOverLoopback()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port; serverPort() returns the one it chose.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    NetCommunication net(QStringLiteral("127.0.0.1"), server.serverPort());
    QVERIFY(!net.isOpen());
    // Before open, read returns empty rather than failing.
    QCOMPARE(net.read(), QByteArray());
    QVERIFY(net.open());
    QVERIFY(net.isOpen());
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket *peer = server.nextPendingConnection();

    const QByteArray frame = QByteArray::fromHex("F0758F03FF7F7E");
    net.write(frame);
    QByteArray got;
    // qWaitFor processes events between calls until the lambda returns true or 5000 ms pass. TCP
    // may split the frame, so the bytes are collected across calls.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Blocks for up to 10 ms, so each poll gives the socket a chance to receive data.
            peer->waitForReadyRead(10);
            got += peer->readAll();
            return got.size() >= frame.size();
        },
        5000));
    QCOMPARE(got, frame);

    const QByteArray reply = QByteArray::fromHex("F0758F7F") + QByteArray(60, '\0');
    peer->write(reply);
    peer->flush();
    QByteArray back;
    // net.read() may return only part of the 64-byte reply, so reads are added up until the whole
    // reply has arrived.
    QVERIFY(QTest::qWaitFor(
        [&] {
            back += net.read();
            return back.size() >= reply.size();
        },
        5000));
    QCOMPARE(back, reply);

    net.close();
    QVERIFY(!net.isOpen());
    // After close, read returns empty again.
    QCOMPARE(net.read(), QByteArray());
}

// A close right after a write loses none of its bytes, even when they are
// far more than the socket buffers hold at once.
void TestTransports::netWriteIsWholeBeforeClose()
{
    // 8 MiB, far more than one socket send holds, so the write must go out in many pieces.
    QByteArray bytes(8 * 1024 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096);
    // The peer reads in a thread of its own while the write waits.
    QSemaphore listening;
    quint16 port = 0;
    QByteArray got;
    // The server and socket are created inside the lambda, so they belong to the peer thread and
    // are used only there.
    std::unique_ptr<QThread> peer(QThread::create([&] {
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost, 0))
            port = server.serverPort();
        listening.release();
        // The semaphore was released even when listen failed, so the main thread does not block;
        // it then fails on port != 0.
        if (!port || !server.waitForNewConnection(10000))
            return;
        QTcpSocket *socket = server.nextPendingConnection();
        // Reads until 10 s pass with no new data. The last readAll picks up anything left after
        // the final wait returns false.
        while (socket->waitForReadyRead(10000))
            got += socket->readAll();
        got += socket->readAll();
    }));
    peer->start();
    // Waits for the peer thread on every way out of the test, including an early return from a
    // failed QVERIFY. This keeps the QThread and the captured got and port alive while the lambda
    // runs.
    const auto joined = qScopeGuard([&] { peer->wait(); });
    listening.acquire();
    QVERIFY(port != 0);

    NetCommunication net(QStringLiteral("127.0.0.1"), port);
    QVERIFY(net.open());
    net.write(bytes);
    // The close comes straight after the write; the test requires all 8 MiB to reach the peer.
    net.close();
    QVERIFY(peer->wait(30000));
    QCOMPARE(got.size(), bytes.size());
    QVERIFY(got == bytes);
}

void TestTransports::netOpenFailsWithoutListener()
{
    // A port that was free a moment ago: the connection is refused at once.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    // Closing the probe frees the port, so nothing listens on it when the dispatcher connects.
    probe.close();
    CommunicationManage manage;
    QVERIFY(!manage.openNet(QStringLiteral("127.0.0.1"), port));
    QCOMPARE(manage.getConnectionType(), -1);
}

// reports is the number of Dropped signals expected: one when the peer closes or resets, none when
// the dispatcher closes the link itself.
void TestTransports::netReportsLostConnectionOnce_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("reports");
    QTest::newRow("peer closes") << "close" << 1;
    QTest::newRow("peer resets") << "abort" << 1;
    QTest::newRow("our own close") << "own" << 0;
}

void TestTransports::netReportsLostConnectionOnce()
{
    QFETCH(QString, end);
    QFETCH(int, reports);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    CommunicationManage manage; // the real network transport, relayed by the dispatcher
    QSignalSpy dropped(&manage, &CommunicationManage::Dropped);
    QVERIFY(manage.openNet(QStringLiteral("127.0.0.1"), server.serverPort()));
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket *peer = server.nextPendingConnection();

    // Reads that time out with nothing to read are no loss.
    manage.setReadWait(20);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(manage.read(), QByteArray());
    QCOMPARE(dropped.count(), 0);

    if (end == "close")
        peer->disconnectFromHost();
    else if (end == "abort")
        peer->abort();
    else
        manage.close();
    // The loss is only noticed on a read, so the lambda keeps reading. When no report is expected,
    // 300 ms is enough to show that none comes.
    const bool reported = QTest::qWaitFor(
        [&] {
            manage.read();
            return dropped.count() > 0;
        },
        reports ? 5000 : 300);
    QCOMPARE(reported, reports > 0);
    QCOMPARE(dropped.count(), reports);
    QVERIFY(!manage.isOpen());
    // Further read, write and close calls after the loss must not raise the count, so Dropped is
    // emitted at most once.
    manage.read();
    manage.write(QByteArray::fromHex("F041"));
    manage.close();
    QCOMPARE(dropped.count(), reports);
}

// Uses a QCoreApplication, without widgets.
QTEST_GUILESS_MAIN(TestTransports)
#include "tst_transports.moc"
