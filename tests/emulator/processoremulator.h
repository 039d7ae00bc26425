#ifndef PROCESSOREMULATOR_H
#define PROCESSOREMULATOR_H

// A stand-in for the processor, speaking its whole protocol, for tests and
// for manual runs (the program velmor-emulator).
//
// Over TCP: the constructor starts a thread of its own that listens on
// 127.0.0.1 (port 0 = a free port; see port()) and answers every client, so
// it keeps answering while the test thread sits in a modal dialog. Point the
// program at it with VELMOR_WIFI_HOST=127.0.0.1 and VELMOR_WIFI_PORT=port().
//
// Over USB: give handleReport to the hidapi stand-in,
//     hid.setResponder([&](const QByteArray &r) { return emu.handleReport(r); });
// and every report the USB transport writes is answered the same way.
//
// What it holds: the processor's current state (a 1211-byte StatePayload)
// and six stored modes (1193-byte ModeBlobs), both readable and settable at
// any time; the firmware image received; a log of every frame received, in
// order, as raw bytes (without USB padding). Every accessor is thread-safe.
//
// What it answers: hello (F0 41 -> F0 06 29); FF 7F / FF 00 (-> short 7F /
// 00); every parameter frame, applied to the state and acknowledged with its
// ParamId; FC pages (22 of 56 bytes, the last 35) and F8 (one long reply) of
// the state; FA pages / F7 of a stored mode, which also recall it into the
// state; F2 pages / F3 of a stored mode for export (21 pages of 57 bytes, the
// last 53); FD chunks (one mode into the state) and F1 chunks (into a stored
// mode), each acknowledged; FB (store the state's mode into a slot); F9
// (factory reset of state and modes); FE (firmware start), then every chunk
// acknowledged with F0 39 5F and its block number and the end frame with
// F0 39 5F FF. Short replies, hello and firmware acknowledgements are padded
// to 64 bytes; page and long replies end with SUM and one spare byte. Frames
// with a wrong checksum are logged and not answered.
//
// Rewrites the processor makes itself: an EQ bypass frame also sets the
// channel's band bypass bytes to its flag; a crossover-mode frame also
// writes that mode's crossover filters into all eight channels. It follows
// its own links: a channel frame other than the phase is also applied to
// each channel its PairLink / AllLink bytes join with the addressed one, as
// if addressed to it (the rewrites come along); a link frame that switches a
// link on copies the base channel's part but phase and delay onto the others.
//
// Faults, each on request: dropNext(n) leaves the next n frames unanswered
// (and unapplied); corruptNextChecksum() spoils the SUM of the next page or
// long reply; setSplitReplies(true) writes every TCP reply in two writes a
// few milliseconds apart; setReplyDelay(ms) delays every TCP reply;
// disconnectClients() drops the TCP connections.
//
// Further faults:
// - setReplyPieces(bytes, pauseMs): every TCP reply is written in pieces of
//   `bytes` bytes, each piece its own write, `pauseMs` after the one before
//   (a slow serial bridge behind the Wi-Fi). (1, 1) is byte by byte with a
//   pause; (1, 0) is one byte per write, back to back; bytes <= 0 ends it.
//   It overrides setSplitReplies.
// - holdNextReply(ms): the next TCP reply (only that one) is written `ms`
//   later than it would be; the replies after it keep their order behind it.
// - setSilentAfter(k): the next k frames are answered as usual, every frame
//   after them is logged but neither applied nor answered (a processor that
//   hangs); -1 answers again. USB and TCP alike.
// - closeClients(): closes every TCP connection the orderly way (the
//   processor ending an idle connection), where disconnectClients() aborts.
// - holdReplyAfter(k, ms): the next k frames are answered as usual; the reply
//   to the frame after them is written `ms` later (holdNextReply for that
//   frame). TCP only.
// - dropConnectionAfter(k): the next k frames are answered as usual; the
//   frame after them is logged, neither applied nor answered, and its TCP
//   connection is aborted at once (a link lost with a frame in flight).
//   TCP only; over USB that frame just goes unanswered.
// Replies keep their order on each connection; a new connection never waits
// behind the held replies of an old one.

#include <QByteArray>
#include <QList>

#include <memory>

class ProcessorEmulator
{
public:
    static constexpr int ModeCount = 6;

    explicit ProcessorEmulator(quint16 port = 0);
    ~ProcessorEmulator();
    ProcessorEmulator(const ProcessorEmulator &) = delete;
    ProcessorEmulator &operator=(const ProcessorEmulator &) = delete;

    bool isListening() const;
    quint16 port() const;
    int connectionCount() const; // TCP clients accepted so far
    void disconnectClients();
    void closeClients();

    QByteArray state() const;
    void setState(const QByteArray &payload);
    QByteArray mode(int index) const;
    void setMode(int index, const QByteArray &blob);
    static QByteArray defaultState();
    static QByteArray defaultMode();

    QByteArray firmwareImage() const; // data of every chunk since the last FE
    bool firmwareEnded() const;       // the end frame came after the last FE
    bool inFirmwareMode() const;

    QList<QByteArray> received() const;
    // When each frame of received() came, in milliseconds on the clock of
    // QElapsedTimer::msecsSinceReference().
    QList<qint64> receivedTimes() const;
    int receivedCount() const;
    void clearReceived();
    // Waits, processing the caller's events, until `count` frames have been received.
    bool waitForReceived(int count, int timeoutMs = 5000) const;

    void dropNext(int frames);
    void corruptNextChecksum();
    void setSplitReplies(bool split);
    void setReplyDelay(int ms);
    void setReplyPieces(int bytes, int pauseMs);
    void holdNextReply(int ms);
    void setSilentAfter(int frames);
    void holdReplyAfter(int frames, int ms);
    void dropConnectionAfter(int frames);

    // One USB report in, the replies out (each a whole reply).
    QList<QByteArray> handleReport(const QByteArray &report);

    struct Private;

private:
    std::unique_ptr<Private> d;
};

#endif // PROCESSOREMULATOR_H
