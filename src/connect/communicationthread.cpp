#include "communicationthread.h"

#include "alldata.h"
#include "frames.h"
#include "logging.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace communication {

const char *const CommunicationThread::DefaultHost = "192.168.4.1";

std::atomic<bool> CommunicationThread::deviceConnected{false};
std::atomic<CommunicationThread *> CommunicationThread::instance{nullptr};
std::atomic<bool> CommunicationThread::shutDown{false};
QList<QByteArray> CommunicationThread::frameQueue;
QList<QByteArray> CommunicationThread::ackQueue;

namespace {

// Written directly when a frame stays unanswered after five sends.
const QByteArray GiveUpFrame = QByteArray::fromHex("F0758F03FF00FF");

bool isForwardedShort(int code)
{
    switch (code) {
    case 0x00:
    case 0x7F:
    case 0xF1:
    case 0xF9:
    case 0xFB:
    case 0xFD:
    case 0xFE:
        return true;
    default:
        return false;
    }
}

bool isPageCode(int code)
{
    return code == 0xF2 || code == 0xFA || code == 0xFC;
}

bool isWholeCode(int code)
{
    return code == 0xF3 || code == 0xF7 || code == 0xF8;
}

bool isBulkRequest(int code)
{
    return code == 0xFC || code == 0xFA || code == 0xFD || code == 0xF7 || code == 0xF8;
}

// A band of a channel and an output of the routing matrix are parameters of
// their own: frames for different ones must never replace each other.
bool hasSubIndex(const QByteArray &frame)
{
    if (frame.size() < 7)
        return false;
    const int len = byteAt(frame, 3), target = byteAt(frame, 4), id = byteAt(frame, 5);
    const bool band = len == 0x09 && target < AllData::ChannelCount && id == 0x01;
    const bool route = len == 0x05 && target == GlobalTarget && id == 0x05;
    return band || route;
}

// The waiting frame `queued` may be replaced by `next`: same size, same LEN,
// target and ParamId (of a shorter frame only the positions it has), and the
// same band or output where the parameter has one.
bool sameParameter(const QByteArray &queued, const QByteArray &next)
{
    if (queued.size() != next.size())
        return false;
    for (int i = 3; i <= 5 && i < next.size(); ++i) {
        if (queued.at(i) != next.at(i))
            return false;
    }
    if (hasSubIndex(next) && queued.at(6) != next.at(6))
        return false;
    return true;
}

int sumOf(const QByteArray &bytes, int from, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += byteAt(bytes, from + i);
    return sum & 0xFF;
}

// Checksum of a page or whole reply body of `len` bytes at `body`: the sum of
// all but the last body byte against the last (with len 0 the sum 0 against
// the byte at `body`, a missing byte counting as 0).
bool bodySumMatches(const QByteArray &buffer, int body, int len)
{
    if (len <= 0) {
        const int first = body < buffer.size() ? byteAt(buffer, body) : 0;
        return first == 0;
    }
    return sumOf(buffer, body, len - 1) == byteAt(buffer, body + len - 1);
}

// `bytes` (at most three) are the start of a reply header, or all of one; of
// the hello reply only where a reply may begin (`helloAllowed`).
bool beginsHeader(const QByteArray &bytes, bool helloAllowed)
{
    return FrameHeader.startsWith(bytes) || UpgradeAckHeader.startsWith(bytes) ||
           (helloAllowed && HelloReply.startsWith(bytes));
}

// The longest end of `buffer` (at most two bytes) that could be the start of
// a reply header cut off by the read; kept for the next read. The hello reply
// counts only at the very start of the buffer, and only when that start is
// where a reply may begin (`freshStart`).
int headerPrefixAtEnd(const QByteArray &buffer, bool freshStart)
{
    for (int keep = qMin(2, buffer.size()); keep > 0; --keep) {
        if (beginsHeader(buffer.right(keep), freshStart && keep == buffer.size()))
            return keep;
    }
    return 0;
}

// The page that a page request asks for: byte 5 of an FC request, byte 6 (after
// the mode) of an FA or F2 request; -1 when `frame` is no request for `code`.
int requestedPage(const QByteArray &frame, int code)
{
    if (frame.size() < 7 || byteAt(frame, 4) != code)
        return -1;
    if (code == 0xFC)
        return byteAt(frame, 5);
    if ((code == 0xFA || code == 0xF2) && frame.size() >= 8)
        return byteAt(frame, 6);
    return -1;
}

QString wifiHost()
{
    const QString host = qEnvironmentVariable("VELMOR_WIFI_HOST");
    return host.isEmpty() ? QString::fromLatin1(CommunicationThread::DefaultHost) : host;
}

int wifiPort()
{
    bool ok = false;
    const int port = qEnvironmentVariable("VELMOR_WIFI_PORT").toInt(&ok);
    return ok && port > 0 && port <= 65535 ? port : CommunicationThread::DefaultPort;
}

} // namespace

CommunicationThread::CommunicationThread(bool detached, CommunicationManage::TransportMaker maker)
    : detached(detached)
    , transportMaker(std::move(maker))
    , helloTag(HelloReply)
    , upgradeHeader(UpgradeAckHeader)
    , frameHeader(FrameHeader)
{
    if (detached) {
        frameQueue.clear();
        ackQueue.clear();
        return;
    }
    workerThread = new QThread;
    workerThread->setObjectName(QStringLiteral("protocol engine"));
    moveToThread(workerThread);
    pollTimer = new QTimer;
    pollTimer->moveToThread(workerThread);
    workerThread->start(QThread::TimeCriticalPriority);
    connect(pollTimer, &QTimer::timeout, this, &CommunicationThread::timerRead);
}

CommunicationThread::~CommunicationThread()
{
    // Only engines made by createDetached are ever destroyed.
    delete manager;
    delete pollTimer;
}

CommunicationThread *CommunicationThread::getInstance()
{
    CommunicationThread *engine = instance.load();
    if (!engine) {
        engine = new CommunicationThread(false);
        instance.store(engine);
    }
    return engine;
}

std::unique_ptr<CommunicationThread> CommunicationThread::createDetached(CommunicationManage::TransportMaker maker)
{
    return std::unique_ptr<CommunicationThread>(new CommunicationThread(true, std::move(maker)));
}

void CommunicationThread::shutdown()
{
    if (shutDown.exchange(true))
        return;
    CommunicationThread *engine = instance.load();
    if (!engine || !engine->workerThread || !engine->workerThread->isRunning())
        return;
    // Everything the GUI queued before this call runs before the marker;
    // then wait for the waiting frames to go out, within a bound.
    auto reached = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        engine, [reached] { reached->store(true); }, Qt::QueuedConnection);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 500 && !(reached->load() && engine->waitingFrames.load() == 0))
        QThread::msleep(2);
    QMetaObject::invokeMethod(
        engine, [engine] { engine->closeAtExit(); }, Qt::BlockingQueuedConnection);
    engine->workerThread->quit();
    engine->workerThread->wait();
}

void CommunicationThread::closeAtExit()
{
    // A late answer to the frame in flight can leave the disconnect frame
    // still waiting when the wait runs out: it goes out directly, as the
    // give-up frame does, so the processor still learns of the exit. Every
    // other waiting frame is dropped by the close.
    const QByteArray disconnectFrame = buildFrame(FrameType::SessionControl, 0x00);
    if (frameQueue.contains(disconnectFrame))
        IOWrite(disconnectFrame);
    Close();
}

bool CommunicationThread::linkUsable() const
{
    if (!manager)
        return false;
    const int type = manager->getConnectionType();
    return type == 2 || type == 3;
}

void CommunicationThread::startPolling(int ms)
{
    pollIntervalMs = ms;
    if (pollTimer)
        pollTimer->start(ms);
}

void CommunicationThread::stopPolling()
{
    pollIntervalMs = -1;
    if (pollTimer)
        pollTimer->stop();
}

bool CommunicationThread::openTransport()
{
    if (manager)
        Close();
    manager = new CommunicationManage;
    manager->setTransportMaker(transportMaker);
    connect(
        manager, &CommunicationManage::Exception, manager,
        [this](int code) {
            // Latched here, in the thread where the loss arises, before the GUI
            // hears of it and clears the flag.
            if (code == -3 && AllData::UpgradeActive.load())
                keepOnNextClose = true;
            emit CommunicationCheckout(code);
        },
        Qt::DirectConnection);
    // The socket reports a drop from inside its own calls (a read, a write);
    // the engine acts on it only once that call has returned.
    CommunicationManage *opened = manager;
    connect(
        manager, &CommunicationManage::Dropped, manager,
        [this, opened] {
            if (opened != manager)
                return;
            peerGone = true;
            QMetaObject::invokeMethod(
                this, [this] { handleDrop(); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    switch (transportKind.load()) {
    case 3:
        return manager->openUsb();
    case 2:
        return manager->openNet(wifiHost(), wifiPort());
    default:
        return false;
    }
}

void CommunicationThread::UsbNetInit(int type)
{
    transportKind.store(type);
    if (openTransport()) {
        deviceConnected.store(true);
        startPolling(type == 3 ? UsbPollMs : NetPollMs);
        emit CommunicationCheckout(3);
        return;
    }
    qCDebug(lcLink) << "[communicationthread] open failed, transport" << type;
    if (type == 3)
        emit CommunicationCheckout(-2);
    else if (type == 2)
        emit CommunicationCheckout(-4);
    if (manager) {
        manager->close();
        manager->deleteLater();
        manager = nullptr;
    }
}

void CommunicationThread::reStart()
{
    if (!openTransport()) {
        Close();
        emit CommunicationCheckout(-2);
        return;
    }
    tickCount = 0;
    heldTicks = 0;
    owedTicks = 0;
    resendCount += 1;
    // The lost device does not answer the sends before the loss.
    answerableSends = 0;
    if (!inFlight.isEmpty()) {
        manager->write(QByteArray(inFlight));
        answerableSends = 1;
        resendsWritten.fetch_add(1);
    }
    startPolling(ReopenPollMs);
    deviceConnected.store(true);
}

void CommunicationThread::Close()
{
    // The close that follows a USB loss during a firmware transfer keeps
    // everything for the one reopen; every other close reads the live flag.
    const bool keep = keepOnNextClose || AllData::UpgradeActive.load();
    keepOnNextClose = false;
    if (!keep) {
        frameQueue.clear();
        ackQueue.clear();
        storeQueueLength();
        rxBuffer.clear();
        pendingAck.clear();
        inFlight.clear();
        resendCount = 0;
        timeoutTicks = 0;
        tickCount = 0;
        heldTicks = 0;
        owedTicks = 0;
        answerableSends = 0;
    }
    lastAnswer.clear();
    copiesDue = 0;
    trailDue = 0;
    stopPolling();
    if (manager) {
        manager->close();
        manager->deleteLater();
        manager = nullptr;
    }
    peerGone = false;
    deviceConnected.store(false);
}

void CommunicationThread::WriteData(QByteArray flag, QByteArray data)
{
    if (!deviceConnected.load()) {
        qCDebug(lcLink) << "[communicationthread] not connected, frame dropped" << data.toHex(' ');
        return;
    }
    if (flag.isEmpty() || data.isEmpty()) {
        qCDebug(lcLink) << "[communicationthread] frame or tag empty, dropped";
        return;
    }
    if (frameQueue.size() >= 2 && sameParameter(frameQueue.last(), data)) {
        frameQueue.removeLast();
        ackQueue.removeLast();
    }
    ackQueue.append(flag);
    frameQueue.append(data);
    storeQueueLength();
    OnWrite();
}

void CommunicationThread::OnWrite()
{
    if (!inFlight.isEmpty() || frameQueue.isEmpty())
        return;
    sendHead();
}

void CommunicationThread::DataWrite()
{
    if (frameQueue.isEmpty() || !linkUsable())
        return;
    sendHead();
}

void CommunicationThread::sendHead()
{
    const QByteArray frame = frameQueue.first();
    const QByteArray tag = ackQueue.first();
    int limit = ShortTimeoutTicks;
    const bool hello = frame.size() >= 2 && byteAt(frame, 0) == 0xF0 && byteAt(frame, 1) == 0x41;
    if (!hello && frame.size() > 4 && isBulkRequest(byteAt(frame, 4)))
        limit = BulkTimeoutTicks;
    if (!tag.isEmpty() && !frame.isEmpty()) {
        resendCount = 0;
        timeoutTicks = limit;
        tickCount = 0;
        pendingAck = tag;
        inFlight = frame;
        answerableSends = 0;
    }
    tickCount = 0;
    heldTicks = 0;
    owedTicks = 0;
    resendCount += 1;
    if (manager) {
        manager->write(QByteArray(inFlight));
        ++answerableSends;
    }
    frameQueue.removeFirst();
    ackQueue.removeFirst();
    storeQueueLength();
    adjustNetPolling();
}

void CommunicationThread::timerRead()
{
    const int before = tickCount;
    if (inFlight.isEmpty())
        tickCount = 0;
    else if (tickCount == -1 || tickCount > timeoutTicks)
        tickCount = -1;
    else
        tickCount += 1;
    const quint64 completedBefore = completions;
    const Read read = readAndParse();
    // A read that brought only more of a reply that may still answer the
    // frame in flight, or the rest of a reply already taken out of the
    // buffer, is held off the count: a reply that comes in many pieces is
    // still arriving, not missing, and on the network each piece ends a read
    // early. Held only on credit: the next read of chatter counts the held
    // ticks after all, and past MaxHeldTicks in one send every read counts.
    // Silent ticks count as ever.
    if (!inFlight.isEmpty() && completions == completedBefore) {
        if (read == Read::Arriving && heldTicks < MaxHeldTicks) {
            tickCount = before;
            ++heldTicks;
            ++owedTicks;
        } else if (read == Read::Chatter) {
            if (tickCount >= 0)
                tickCount += owedTicks;
            owedTicks = 0;
        }
    }
    checkResend();
    handleDrop();
    adjustNetPolling();
}

void CommunicationThread::adjustNetPolling()
{
    if (transportKind.load() != 2 || !manager || manager->getConnectionType() != 2 || pollIntervalMs < 0 ||
        pollIntervalMs == ReopenPollMs)
        return;
    // Back to back with waiting reads while a reply is awaited; a paced,
    // non-waiting poll while idle; and a link that has gone away (its reads
    // return at once) keeps ticking towards the give-up without spinning.
    const int wanted = !manager->isOpen() ? LostNetPollMs : inFlight.isEmpty() ? NetIdlePollMs : NetPollMs;
    if (wanted != pollIntervalMs)
        startPolling(wanted);
}

void CommunicationThread::checkResend()
{
    if (tickCount != -1 || inFlight.isEmpty() || pendingAck.isEmpty())
        return;
    // Copies of an earlier answer come before this frame's own; once it has
    // timed out, none is waited for any more.
    copiesDue = 0;
    tickCount = 0;
    heldTicks = 0;
    owedTicks = 0;
    resendCount += 1;
    if (static_cast<uint8_t>(resendCount) > MaxSends) {
        qCDebug(lcLink) << "[communicationthread] no answer after" << MaxSends << "sends, giving up";
        giveUp();
        return;
    }
    qCDebug(lcLink) << "[communicationthread] resend" << inFlight.toHex(' ');
    if (manager) {
        manager->write(QByteArray(inFlight));
        ++answerableSends;
        resendsWritten.fetch_add(1);
    }
}

void CommunicationThread::giveUp()
{
    IOWrite(GiveUpFrame);
    Close();
    emit CommunicationCheckout(-2);
}

void CommunicationThread::handleDrop()
{
    if (!peerGone)
        return;
    peerGone = false;
    if (!manager)
        return;
    // With a frame in flight the resends run into nothing and end in the
    // give-up as before; an idle link is reported at once.
    if (!inFlight.isEmpty()) {
        qCDebug(lcLink) << "[communicationthread] connection lost with a frame in flight";
        return;
    }
    qCDebug(lcLink) << "[communicationthread] connection lost while idle";
    giveUp();
}

void CommunicationThread::IOWrite(QByteArray data)
{
    if (manager)
        manager->write(data);
}

void CommunicationThread::complete(const QByteArray &answer)
{
    ++completions;
    copiesDue = answerableSends - 1;
    lastAnswer = copiesDue > 0 ? answer : QByteArray();
    answerableSends = 0;
    pendingAck.clear();
    inFlight.clear();
    resendCount = 0;
    timeoutTicks = 0;
    tickCount = 0;
    heldTicks = 0;
    owedTicks = 0;
    DataWrite();
}

bool CommunicationThread::ackTest(const QByteArray &piece)
{
    if (pendingAck.isEmpty() || !piece.contains(pendingAck))
        return false;
    complete(piece);
    return true;
}

// Takes the reply at `at` out of the buffer: `length` bytes on the wire, of
// which `remove` are taken (all when -1; the hello is cut at its three
// bytes). What it owes beyond the buffer's end is still on the way. Stray
// bytes before a reply start none: they go with it, so they never join later
// bytes into a reply that was never sent.
void CommunicationThread::cutOut(int at, int length, int remove)
{
    const int take = remove < 0 ? length : remove;
    const int present = rxBuffer.size() - at;
    trailDue = qMax(0, length - present);
    ++round.taken;
    round.readFrom = qMax(0, round.readFrom - (at + take));
    rxBuffer.remove(0, at + take);
    freshStart = true;
}

// The reply at `at` is not all there yet: it stays for the next read. One
// that begins in this read ends the padding the last reply owed.
CommunicationThread::Took CommunicationThread::keepUnfinished(int at)
{
    round.mayAnswer = answersInFlight(at);
    if (at >= round.readFrom) {
        round.replyBegun = true;
        trailDue = 0;
    }
    return Took::Unfinished;
}

// True for a copy of the answer that completed a resent frame while such
// copies are still due; any other reply means they have all come (the
// processor answers in order).
bool CommunicationThread::lateCopy(const QByteArray &piece)
{
    if (copiesDue > 0 && piece == lastAnswer) {
        --copiesDue;
        qCDebug(lcLink) << "[communicationthread] copy of the answer to a resent frame dropped";
        return true;
    }
    copiesDue = 0;
    lastAnswer.clear();
    return false;
}

// The reply at `at`, whole or still arriving, answers the frame in flight (or
// may yet) when what has come of it agrees with the tag that frame awaits
// and, for a page of a paged request, with the page asked for. A late answer
// to a resent request thus completes nothing else.
bool CommunicationThread::answersInFlight(int at) const
{
    if (pendingAck.isEmpty() || !pendingAck.startsWith(rxBuffer.mid(at, pendingAck.size())))
        return false;
    const int code = byteAt(rxBuffer, at + 3);
    const bool pageNumberCame = byteAt(rxBuffer, at + 4) >= 1 && at + 5 < rxBuffer.size();
    if (rxBuffer.mid(at, 3) == frameHeader && isPageCode(code) && pageNumberCame) {
        const int wanted = requestedPage(inFlight, code);
        if (wanted >= 0 && byteAt(rxBuffer, at + 5) != wanted)
            return false;
    }
    return true;
}

CommunicationThread::Read CommunicationThread::readAndParse()
{
    if (!linkUsable())
        return Read::Nothing;
    if (transportKind.load() == 2)
        manager->setReadWait(inFlight.isEmpty() ? 0 : NetReadWaitMs);
    const QByteArray bytes = manager->read();
    if (bytes.isEmpty())
        return Read::Nothing;
    round = ParseRound();
    // Bytes still owed by the last reply taken out (its padding) come first.
    round.fitsTrail = bytes.size() <= trailDue;
    trailDue = qMax(0, trailDue - bytes.size());
    dropHeaderStartNotContinued(bytes);
    round.keptBefore = round.readFrom = rxBuffer.size();
    if (rxBuffer.isEmpty())
        freshStart = true;
    rxBuffer.append(bytes);
    if (lcLink().isDebugEnabled())
        qCDebug(lcLink) << "[communicationthread] received" << bytes.toHex(' ');

    Took took = Took::Reply;
    while (took == Took::Reply && rxBuffer.size() > 2)
        took = takeNextReply();
    if (took != Took::Unfinished)
        keepHeaderStart();
    return readArriving() ? Read::Arriving : Read::Chatter;
}

// Hands the front of the buffer to the handler of the reply that comes first.
CommunicationThread::Took CommunicationThread::takeNextReply()
{
    if (freshStart && rxBuffer.startsWith(helloTag))
        return takeHello();
    // Whichever header comes first is the next reply, so bytes inside a
    // reply's data never cut it apart.
    const int p = rxBuffer.indexOf(upgradeHeader);
    const int q = rxBuffer.indexOf(frameHeader);
    if (p < 0 && q < 0)
        return Took::Nothing;
    if (p >= 0 && (q < 0 || p < q))
        return takeFirmwareAck(p);
    return takeFramedReply(q);
}

// F0 06 29 at the start of the buffer, where a reply may begin: takes its
// three bytes. Sent as a 64-byte report, its padding may still be on the way.
CommunicationThread::Took CommunicationThread::takeHello()
{
    const QByteArray piece = rxBuffer.left(3);
    if (!lateCopy(piece)) {
        ackTest(piece);
        emit ReadyRead(piece);
    }
    cutOut(0, 64, 3);
    return Took::Reply;
}

// F0 39 5F at `at`: once its block number is there, takes the bytes before
// it and its 64-byte report (as much of it as has come).
CommunicationThread::Took CommunicationThread::takeFirmwareAck(int at)
{
    if (at + 3 >= rxBuffer.size())
        return keepUnfinished(at);
    const QByteArray piece = rxBuffer.mid(at, 4);
    if (!lateCopy(piece)) {
        ackTest(piece);
        emit updataFile();
    }
    cutOut(at, 64);
    return Took::Reply;
}

// FrameHeader at `at`: the code after it tells a page or whole reply from a
// short one. Takes nothing until the code is there.
CommunicationThread::Took CommunicationThread::takeFramedReply(int at)
{
    if (at + 3 >= rxBuffer.size())
        return keepUnfinished(at);
    const int code = byteAt(rxBuffer, at + 3);
    if (isPageCode(code) || isWholeCode(code))
        return takeLengthReply(at, code);
    return takeShortReply(at, code);
}

// A page (8-bit LEN) or whole (16-bit LEN) reply at `at`: once all of its
// body is there, takes the bytes before it, the reply and its spare byte
// (LEN + 6 or LEN + 7 bytes, as much as has come). Passed on, and completing
// the frame in flight first, only with a matching SUM and when it answers
// that frame.
CommunicationThread::Took CommunicationThread::takeLengthReply(int at, int code)
{
    const bool page = isPageCode(code);
    const int body = at + (page ? 5 : 6);
    if (body > rxBuffer.size())
        return keepUnfinished(at);
    const int len = page ? byteAt(rxBuffer, at + 4) : byteAt(rxBuffer, at + 4) * 256 + byteAt(rxBuffer, at + 5);
    if (rxBuffer.size() - body < len)
        return keepUnfinished(at);
    // The reply up to its SUM; the spare byte after it is not part of it.
    const QByteArray whole = rxBuffer.mid(at, len + (page ? 5 : 6));
    if (!lateCopy(whole)) {
        if (!bodySumMatches(rxBuffer, body, len)) {
            qCDebug(lcLink) << "[communicationthread] reply" << Qt::hex << code << "with a wrong checksum dropped";
            // Spoilt on the way, it was still the answer to one send.
            if (answersInFlight(at) && answerableSends > 0)
                --answerableSends;
        } else if (answersInFlight(at)) {
            const QByteArray payload = rxBuffer.mid(at + 3, len + (page ? 2 : 3));
            complete(whole);
            emit ReadyRead(payload);
        } else if (lcLink().isDebugEnabled()) {
            QString reply = QStringLiteral("reply %1").arg(code, 2, 16, QLatin1Char('0'));
            if (page && len >= 1)
                reply += QStringLiteral(" page %1").arg(byteAt(rxBuffer, at + 5));
            qCDebug(lcLink).noquote() << "[communicationthread]" << reply
                                      << "does not answer the frame in flight, dropped";
        }
    }
    cutOut(at, len + (page ? 6 : 7));
    return Took::Reply;
}

// Any other code at `at`: the acknowledgement test on header and code, and
// the forwarded codes passed on as their code byte. Takes the bytes before
// it and its 64-byte report (as much of it as has come), so a reply closer
// behind than that goes with it.
CommunicationThread::Took CommunicationThread::takeShortReply(int at, int code)
{
    const QByteArray piece = rxBuffer.mid(at, 4);
    if (!lateCopy(piece)) {
        ackTest(piece);
        if (isForwardedShort(code))
            emit ReadyRead(QByteArray(1, static_cast<char>(code)));
    }
    cutOut(at, 64);
    return Took::Reply;
}

// No reply is left in the buffer: keeps the end that may begin a header cut
// off by the read (at most two bytes) and discards the rest.
void CommunicationThread::keepHeaderStart()
{
    const int keep = headerPrefixAtEnd(rxBuffer, freshStart);
    if (keep < rxBuffer.size() && lcLink().isDebugEnabled() && !rxBuffer.isEmpty())
        qCDebug(lcLink) << "[communicationthread] buffer cleared";
    if (keep > 0)
        keepUnfinished(rxBuffer.size() - keep);
    // A header start kept from behind discarded bytes may begin a framed
    // reply, never a hello.
    if (keep < rxBuffer.size())
        freshStart = keep == 0;
    rxBuffer = rxBuffer.right(keep);
}

// Only a header start kept by the last parse is shorter than a header. When
// the new bytes do not continue it, it began no reply: it goes, and the new
// bytes stand where a reply may begin, so a hello at their start is one.
void CommunicationThread::dropHeaderStartNotContinued(const QByteArray &bytes)
{
    if (rxBuffer.isEmpty() || rxBuffer.size() >= 3)
        return;
    if (beginsHeader(rxBuffer + bytes.left(3 - rxBuffer.size()), freshStart))
        return;
    rxBuffer.clear();
    round.dropped = true;
}

// Whether the read just parsed brought nothing but a reply still arriving:
// bytes that begin no reply and fit in the padding the last reply owes, or
// more of a reply kept unfinished that may still answer the frame in flight.
// A read that took a reply out is chatter (one that completed the frame in
// flight has started the count afresh anyway), and so is one that showed the
// header start kept before it to begin nothing.
bool CommunicationThread::readArriving() const
{
    if (round.taken > 0)
        return false;
    if (round.fitsTrail && !round.replyBegun)
        return true;
    return !round.dropped && round.mayAnswer && rxBuffer.size() > round.keptBefore;
}

} // namespace communication
