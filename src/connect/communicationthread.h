#ifndef COMMUNICATIONTHREAD_H
#define COMMUNICATIONTHREAD_H

// The protocol engine: a singleton in its own worker thread that queues the
// frames of every sender, sends them one at a time against their
// acknowledgement tags, resends on time-out, gives up after five sends, polls
// the transport and cuts the processor's replies out of the received bytes.

#include "communicationmanage.h"
#include "layouts.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QTimer;

namespace communication {

class CommunicationThread : public QObject
{
    Q_OBJECT
public:
    // Default access point of the processor; VELMOR_WIFI_HOST and
    // VELMOR_WIFI_PORT override them, read each time the network is opened.
    static const char *const DefaultHost;
    static constexpr int DefaultPort = 8080;

    static constexpr int UsbPollMs = 80;
    static constexpr int NetPollMs = 0;
    // On the network, while no frame is in flight, reads do not wait and the
    // ticks come at this pace instead, so a new request goes out at once
    // rather than after the current read's wait.
    static constexpr int NetIdlePollMs = 80;
    static constexpr int NetReadWaitMs = 80;
    static constexpr int ReopenPollMs = 12;
    // Poll interval while a network link has been lost, so ticks (and with
    // them the give-up) go on without spinning a core.
    static constexpr int LostNetPollMs = 80;
    static constexpr int ShortTimeoutTicks = 5;
    static constexpr int BulkTimeoutTicks = 15;
    static constexpr int MaxSends = 5;
    // Reads after one send that a reply still arriving may hold off the
    // time-out, at most: enough for the longest reply the program takes (the
    // state, 1219 bytes) to come one byte per read behind the padding of the
    // report before it. Past them every read counts, so no stream keeps a
    // frame in flight from being sent again for longer than its limit plus
    // two ticks plus these.
    static constexpr int MaxHeldTicks = StatePayloadSize + 8 + 64;

    static CommunicationThread *getInstance();
    // Program exit hook: waits (at most about 500 ms) until the frames already
    // queued have been written, then closes the link and stops and joins the
    // worker thread. A disconnect frame still waiting then (behind a frame in
    // flight that is answered late) is written directly before the close.
    // Safe without an engine and when called twice.
    static void shutdown();

    // An engine owned by the caller, for tests: it stays in the calling
    // thread, starts no worker thread, and its poll timer is never started
    // (the caller invokes timerRead itself; pollInterval() tells which
    // interval the engine asked for). `maker`, when given, makes the
    // transports instead of the real ones.
    static std::unique_ptr<CommunicationThread> createDetached(CommunicationManage::TransportMaker maker = {});
    ~CommunicationThread() override;

    // TransportType of the last open attempt: 2 network, 3 USB, -1 before the first.
    int transportType() const { return transportKind.load(); }

    // A transport is open; written by the worker, read by the GUI.
    static std::atomic<bool> deviceConnected;

    // Read-only views of the engine's state, for diagnostics and tests; call
    // them in the engine's thread.
    QByteArray frameInFlight() const { return inFlight; }
    int sendCount() const { return resendCount; }
    // Frames the engine has written again so far (after a time-out, and the
    // one after a reopen); readable from any thread.
    int resendsSoFar() const { return resendsWritten.load(); }
    int ticks() const { return tickCount; }
    int ticksAllowed() const { return timeoutTicks; }
    QByteArray receiveBuffer() const { return rxBuffer; }
    int pollInterval() const { return pollIntervalMs; } // -1 while stopped
    bool hasManager() const { return manager != nullptr; }
    static QList<QByteArray> queuedFrames() { return frameQueue; }
    static QList<QByteArray> queuedTags() { return ackQueue; }

signals:
    void CommunicationCheckout(int num);
    void ReadyRead(QByteArray payload);
    void updataFile();

public slots:
    void Close();

private slots:
    void UsbNetInit(int type);
    void reStart();
    void DataWrite();
    void OnWrite();
    void timerRead();
    void WriteData(QByteArray flag, QByteArray data);
    void IOWrite(QByteArray data);

private:
    explicit CommunicationThread(bool detached, CommunicationManage::TransportMaker maker = {});

    bool openTransport();
    void closeAtExit();
    void sendHead();
    void checkResend();
    void giveUp();
    void handleDrop();
    void complete(const QByteArray &answer);
    // The receive parser: readAndParse reads once and hands the front of
    // rxBuffer to the handler of one reply kind after another; each says
    // whether it took a reply out, kept an unfinished one or found none.
    enum class Took { Reply, Unfinished, Nothing };
    // What one read brought, for the time-out of the frame in flight:
    // nothing; only more of a reply that may still answer that frame (or the
    // padding the last reply owes); or anything else.
    enum class Read { Nothing, Arriving, Chatter };
    Read readAndParse();
    Took takeNextReply();
    Took takeHello();
    Took takeFirmwareAck(int at);
    Took takeFramedReply(int at);
    Took takeLengthReply(int at, int code);
    Took takeShortReply(int at, int code);
    void keepHeaderStart();
    void dropHeaderStartNotContinued(const QByteArray &bytes);
    bool readArriving() const;
    bool lateCopy(const QByteArray &piece);
    void cutOut(int at, int length, int remove = -1);
    Took keepUnfinished(int at);
    bool ackTest(const QByteArray &piece);
    bool answersInFlight(int at) const;
    void startPolling(int ms);
    void stopPolling();
    void adjustNetPolling();
    bool linkUsable() const;
    // Keeps waitingFrames, the queue length that shutdown() reads from the GUI thread, up to date.
    void storeQueueLength() { waitingFrames.store(frameQueue.size()); }

    static std::atomic<CommunicationThread *> instance;
    static std::atomic<bool> shutDown;
    static QList<QByteArray> frameQueue;
    static QList<QByteArray> ackQueue;

    const bool detached;
    CommunicationManage::TransportMaker transportMaker;
    CommunicationManage *manager = nullptr;
    std::atomic<int> transportKind{-1};
    QByteArray pendingAck;
    QByteArray inFlight;
    int resendCount = 0;
    int timeoutTicks = 0;
    int tickCount = 0;
    // Ticks since the last send that a reply still arriving held off the
    // count (at most MaxHeldTicks), and of those the ones still owed: the
    // next read of chatter (a reply that completes nothing, bytes that begin
    // none) counts them after all; a completion forgives them.
    int heldTicks = 0;
    int owedTicks = 0;
    QByteArray rxBuffer;
    const QByteArray helloTag;
    const QByteArray upgradeHeader;
    const QByteArray frameHeader;
    QThread *workerThread = nullptr;
    QTimer *pollTimer = nullptr;
    int pollIntervalMs = -1;
    // Length of frameQueue, readable from the GUI thread by shutdown().
    std::atomic<int> waitingFrames{0};
    std::atomic<int> resendsWritten{0};
    // Frames completed so far; tells timerRead whether its parse completed one.
    quint64 completions = 0;
    // Bytes of the last reply taken out of rxBuffer that have not come yet
    // (the rest of its 64-byte report, or its spare byte).
    int trailDue = 0;
    // rxBuffer's first byte stands where a reply may begin: the first byte
    // read into an empty buffer, or the one right after a reply taken out.
    // Only there is F0 06 29 a hello.
    bool freshStart = true;
    // What the parse under way has seen of the bytes its read brought.
    struct ParseRound
    {
        int keptBefore = 0;      // bytes rxBuffer held before the read
        int readFrom = 0;        // where in rxBuffer the read's bytes begin (moves as the front is taken)
        bool fitsTrail = false;  // the read is no longer than the padding the last reply owed
        int taken = 0;           // replies taken out
        bool replyBegun = false; // a reply began in the read and was kept unfinished
        bool mayAnswer = false;  // the reply kept unfinished may still answer the frame in flight
        bool dropped = false;    // the read showed the header start kept before it to begin no reply
    };
    ParseRound round;
    // A frame sent more than once may be answered more than once: the copies
    // of the answer that completed it arrive after it, byte for byte the
    // same, while the next frame is in flight. They are dropped instead of
    // being taken for that frame's answer, until another reply comes or the
    // frame in flight times out.
    int answerableSends = 0; // sends of the frame in flight that may still be answered
    QByteArray lastAnswer;
    int copiesDue = 0;
    // The network link went away; handled once the socket's own call has
    // returned (handleDrop), cleared by Close.
    bool peerGone = false;
    // Set when a USB loss is reported while a firmware transfer runs, so the
    // one Close() the main window requests for it keeps the queues and the
    // frame in flight even after the GUI has cleared UpgradeActive.
    bool keepOnNextClose = false;
};

} // namespace communication

#endif // COMMUNICATIONTHREAD_H
