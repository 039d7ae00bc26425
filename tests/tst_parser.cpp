// The receive parser: replies fed read by read into a test-owned engine,
// checking what is passed on, what completes the frame in flight and what
// stays in the buffer.
#include "alldata.h"
#include "communicationthread.h"
#include "faketransport.h"
#include "modelreset.h"

#include <QtTest>

using namespace communication;

namespace {

// Turns hex text into raw bytes, so each reply below can be written out byte by byte.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// Pads a reply with zeros up to one 64-byte report. Longer input comes back unchanged because qMax
// stops the pad count at 0; for example, a 4-byte reply gets 60 zeros.
QByteArray padded(const QByteArray &r)
{
    return r + QByteArray(qMax(0, 64 - r.size()), '\0');
}

// Adds the bytes as unsigned values and keeps the low 8 bits. For example, F0 and 20 add up to
// 0x110, so the result is the single byte 10.
QByteArray sum8(const QByteArray &bytes)
{
    int s = 0;
    for (char c : bytes)
        s += static_cast<uint8_t>(c);
    return QByteArray(1, static_cast<char>(s & 0xFF));
}

// A page reply: header, code, LEN, page, data, SUM, one spare byte.
QByteArray pageReply(int code, int page, const QByteArray &data, bool goodSum = true)
{
    // The sum covers the page byte and the data but not the header, the code or LEN.
    QByteArray body = QByteArray(1, char(page)) + data;
    QByteArray s = sum8(body);
    // Adding one to the sum makes it wrong whatever the data is.
    if (!goodSum)
        s[0] = char(s[0] + 1);
    body += s;
    // LEN counts the page byte, the data and the sum. With 56 data bytes LEN is 58, and the reply
    // takes 3+1+1+58+1 = 64 bytes, exactly one report.
    return FrameHeader + QByteArray(1, char(code)) + QByteArray(1, char(body.size())) + body + QByteArray(1, '\x00');
}

// A whole reply: header, code, 16-bit LEN, data, SUM, one spare byte.
QByteArray wholeReply(int code, const QByteArray &data)
{
    // Here LEN takes two bytes, high byte first, and counts the data and the sum. With 1211 data
    // bytes it is 1212, written as 04 BC.
    const QByteArray body = data + sum8(data);
    QByteArray r = FrameHeader;
    r.append(char(code));
    r.append(char(body.size() >> 8));
    r.append(char(body.size() & 0xFF));
    return r + body + QByteArray(1, '\x00');
}

// Data bytes holding the firmware header and the frame header.
QByteArray trickyData(int size)
{
    // Bytes that look like a firmware ack header (offset 10) and a frame header (offset 30) sit
    // inside the data. A parser that hunted for headers inside a reply's body would cut the reply
    // there.
    QByteArray d(size, '\x05');
    d.replace(10, 4, hex("F0395F03"));
    d.replace(30, 3, hex("F0758F"));
    return d;
}

} // namespace

class TestParser : public QObject
{
    Q_OBJECT
private slots:
    // Resets the shared model before each row, so no row sees what an earlier row left behind.
    void init() { resetModel(); }
    void replies_data();
    void replies();
};

void TestParser::replies_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QByteArray>("awaited"); // tag of the frame in flight
    QTest::addColumn<QList<QByteArray>>("payloads");
    // How many times updataFile is emitted.
    QTest::addColumn<int>("firmwareAcks");
    // Whether the awaited frame finished, which moves the queued frame into flight.
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QByteArray>("left"); // rxBuffer after the last read

    using L = QList<QByteArray>;
    // 56 data bytes make a page that fills one 64-byte report exactly.
    const QByteArray state56 = trickyData(56);
    const QByteArray statePage = pageReply(0xFC, 5, state56);
    const QByteArray modePage = pageReply(0xFA, 2, QByteArray(57, '\x21')); // 65 bytes: spans two reports
    // 1211 data bytes make a whole reply of 3+1+2+1212+1 = 1219 bytes, far longer than one report.
    const QByteArray state = trickyData(1211);
    const QByteArray whole = wholeReply(0xF8, state);

    QTest::newRow("parameter ack completes, emits nothing")
        << L{padded(hex("F0758F02"))} << makeAck(0x02) << L{} << 0 << true << QByteArray();
    QTest::newRow("other parameter ack leaves frame in flight")
        << L{padded(hex("F0758F03"))} << makeAck(0x02) << L{} << 0 << false << QByteArray();
    QTest::newRow("session opened forwarded")
        << L{padded(hex("F0758F7F"))} << makeAck(0x7F) << L{hex("7F")} << 0 << true << QByteArray();
    // A short reply is the header plus a code byte, and its payload is that code byte alone.
    for (int code : {0x00, 0xF1, 0xF9, 0xFB, 0xFD, 0xFE})
        QTest::addRow("short reply %02X forwarded", code)
            << L{padded(FrameHeader + QByteArray(1, char(code)))} << makeAck(code) << L{QByteArray(1, char(code))} << 0
            << true << QByteArray();
    // The payload runs from the code through the sum: 1+1+1+56+1 = 60 bytes.
    QTest::newRow("state page") << L{statePage} << makeAck(0xFC) << L{statePage.mid(3, 60)} << 0 << true
                                << QByteArray();
    QTest::newRow("page for another tag dropped") << L{statePage} << makeAck(0xFA) << L{} << 0 << false << QByteArray();
    QTest::newRow("whole reply for another tag dropped")
        << L{whole} << makeAck(0xF7) << L{} << 0 << false << QByteArray();
    QTest::newRow("page with wrong checksum dropped")
        << L{pageReply(0xFC, 5, state56, false)} << makeAck(0xFC) << L{} << 0 << false << QByteArray();
    // The second read carries only the 65th byte, padded. The payload is code, LEN, page, 57 data
    // bytes and sum, 61 bytes in all.
    QTest::newRow("mode page across two reports")
        << L{padded(modePage.left(64)), padded(modePage.mid(64))} << makeAck(0xFA) << L{modePage.mid(3, 61)} << 0
        << true << QByteArray();
    // With LEN 0 there is no body, so the payload is just the code and LEN.
    QTest::newRow("page with LEN 0") << L{padded(hex("F0758FFC00"))} << makeAck(0xFC) << L{hex("FC00")} << 0 << true
                                     << QByteArray();
    // 1215 bytes are the code, two LEN bytes, 1211 data bytes and the sum.
    QTest::newRow("whole reply in one read")
        << L{whole} << makeAck(0xF8) << L{whole.mid(3, 1215)} << 0 << true << QByteArray();
    QTest::newRow("whole reply split, header data inside")
        << L{whole.left(700), whole.mid(700)} << makeAck(0xF8) << L{whole.mid(3, 1215)} << 0 << true << QByteArray();
    QByteArray badWhole = whole;
    // The last byte is the spare one, so size-2 is the sum.
    badWhole[badWhole.size() - 2] = char(badWhole.at(badWhole.size() - 2) + 1);
    QTest::newRow("whole reply with wrong checksum dropped")
        << L{badWhole} << makeAck(0xF8) << L{} << 0 << false << QByteArray();
    // Only 1000 of the 1219 bytes have come in, so nothing is passed on and all of them wait in
    // the buffer.
    QTest::newRow("incomplete whole reply kept")
        << L{whole.left(1000)} << makeAck(0xF8) << L{} << 0 << false << whole.left(1000);
    QTest::newRow("hello at the start") << L{padded(HelloReply)} << HelloReply << L{HelloReply} << 0 << true
                                        << QByteArray();
    QTest::newRow("hello after another byte ignored")
        << L{hex("00") + HelloReply} << HelloReply << L{} << 0 << false << QByteArray();
    // The F0 kept as a possible header start stood behind another byte.
    QTest::newRow("hello after another byte, split across reads ignored")
        << L{hex("AAF0"), padded(hex("0629"))} << HelloReply << L{} << 0 << false << QByteArray();
    // A header start kept from one read that the next cannot continue began
    // nothing: the next read's first bytes stand where a reply may begin.
    QTest::newRow("hello after a kept header start it does not continue")
        << L{hex("AAF075"), padded(HelloReply)} << HelloReply << L{HelloReply} << 0 << true << QByteArray();
    QTest::newRow("hello after a kept header byte it does not continue")
        << L{hex("AAF0"), padded(HelloReply)} << HelloReply << L{HelloReply} << 0 << true << QByteArray();
    QTest::newRow("firmware ack") << L{padded(hex("F0395F03"))} << makeUpgradeAck(3) << L{} << 1 << true
                                  << QByteArray();
    QTest::newRow("firmware ack of another block")
        << L{padded(hex("F0395F02"))} << makeUpgradeAck(3) << L{} << 1 << false << QByteArray();
    // The 7F is passed on but does not match the awaited upgrade ack. The firmware ack that
    // follows is what completes the frame.
    QTest::newRow("firmware ack behind a short reply, one read")
        << L{padded(hex("F0758F7F")) + padded(hex("F0395F03"))} << makeUpgradeAck(3) << L{hex("7F")} << 1 << true
        << QByteArray();
    QTest::newRow("two short replies in one read") << L{padded(hex("F0758F02")) + padded(hex("F0758FFB"))}
                                                   << makeAck(0x02) << L{hex("FB")} << 0 << true << QByteArray();
    // The second header starts 24 bytes in, inside the first reply's 64-byte report, so it is
    // never seen.
    QTest::newRow("reply closer than 64 bytes is swallowed")
        << L{hex("F0758FFB") + QByteArray(20, '\0') + padded(hex("F0758F7F"))} << makeAck(0xFB) << L{hex("FB")} << 0
        << true << QByteArray();
    QTest::newRow("read ends inside a header")
        << L{hex("F0758F"), padded(hex("FB"))} << makeAck(0xFB) << L{hex("FB")} << 0 << true << QByteArray();
    QTest::newRow("read ends inside the frame header bytes")
        << L{hex("F075"), padded(hex("8FFD"))} << makeAck(0xFD) << L{hex("FD")} << 0 << true << QByteArray();
    QTest::newRow("read ends before a page's LEN") << L{statePage.left(4), statePage.mid(4)} << makeAck(0xFC)
                                                   << L{statePage.mid(3, 60)} << 0 << true << QByteArray();
    QTest::newRow("page after stray bytes")
        << L{hex("0102") + statePage} << makeAck(0xFC) << L{statePage.mid(3, 60)} << 0 << true << QByteArray();
    // Only 7F is passed on. The trailing F075 is kept as a possible header start, and nothing
    // completes the hello that is awaited.
    QTest::newRow("stray byte before a reply goes with it") << L{hex("002DF0"), hex("F0758F7F000075"), hex("0629F075")}
                                                            << HelloReply << L{hex("7F")} << 0 << false << hex("F075");
    // With no header start anywhere, the buffer ends up empty.
    QTest::newRow("bytes without a header cleared")
        << L{hex("0102030405")} << makeAck(0xFC) << L{} << 0 << false << QByteArray();
}

void TestParser::replies()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QByteArray, awaited);
    QFETCH(QList<QByteArray>, payloads);
    QFETCH(int, firmwareAcks);
    QFETCH(bool, completed);
    QFETCH(QByteArray, left);

    FakeLink link;
    // The engine reads whatever is queued in link.reads and writes into link.writes.
    auto engine = CommunicationThread::createDetached(fakeTransportMaker(&link));
    QSignalSpy ready(engine.get(), &CommunicationThread::ReadyRead);
    QSignalSpy firmware(engine.get(), &CommunicationThread::updataFile);
    // The link is opened before anything is written.
    QMetaObject::invokeMethod(engine.get(), "UsbNetInit", Q_ARG(int, 3));
    // The first write goes out at once and becomes the frame in flight, waiting for awaited. The
    // second waits behind it under tag 0x04, so a completion shows as that frame in flight plus a
    // second write.
    const QByteArray frame = hex("F0758F0400040037");
    QMetaObject::invokeMethod(engine.get(), "WriteData", Q_ARG(QByteArray, awaited), Q_ARG(QByteArray, frame));
    const QByteArray next = hex("F0758F0401040038");
    QMetaObject::invokeMethod(engine.get(), "WriteData", Q_ARG(QByteArray, makeAck(0x04)), Q_ARG(QByteArray, next));

    // Each read is queued and then polled once with timerRead, so each list entry arrives as
    // exactly one read.
    for (const QByteArray &r : reads) {
        link.reads.append(r);
        QMetaObject::invokeMethod(engine.get(), "timerRead");
    }
    QList<QByteArray> got;
    // The payload is the first argument of each ReadyRead.
    for (const QList<QVariant> &args : ready)
        got << args.at(0).toByteArray();
    QCOMPARE(got, payloads);
    QCOMPARE(firmware.count(), firmwareAcks);
    QCOMPARE(engine->frameInFlight(), completed ? next : frame);
    QCOMPARE(link.writes.size(), completed ? 2 : 1); // a completion sends the next frame at once
    QCOMPARE(engine->receiveBuffer(), left);
}

QTEST_GUILESS_MAIN(TestParser)
#include "tst_parser.moc"
