#ifndef HIDSTUB_H
#define HIDSTUB_H

// Stand-in for the five hidapi calls of the USB transport. While a HidStub
// lives it is installed (communication::setHidApi) and serves one fake
// device; its destructor puts the real hidapi back. Thread-safe: the engine's
// worker thread may call it while the test thread sets it up.
//
//   HidStub hid;                       // device present, nothing to read
//   hid.queueReport(bytes);            // the next hid_read returns these (up to 64)
//   hid.failReads();                   // the next hid_read fails (device unplugged)
//   hid.loseDeviceAtWrite(n);          // the n-th write from now goes unanswered and
//                                      // the read after it fails (unplugged mid-exchange)
//   hid.unplugAtWrite(n);              // the same, and the device stays gone (hid_open fails)
//   hid.holdReplyAtWrite(n, ms);       // the replies to the n-th write from now come ms late
//   hid.writes();                      // every buffer hid_write got, whole
//   hid.setResponder(fn);              // answer each written report (e.g. an emulator)

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <functional>

class HidStub
{
public:
    // Gets each written report (64 bytes) and returns the replies, each
    // delivered as one or more 64-byte reports.
    using Responder = std::function<QList<QByteArray>(const QByteArray &report)>;

    HidStub();
    ~HidStub();
    HidStub(const HidStub &) = delete;
    HidStub &operator=(const HidStub &) = delete;

    void setPresent(bool present); // hid_open finds the device (default true)
    void queueReport(const QByteArray &report);
    void failReads(int count = 1); // the next `count` reads return -1
    // The n-th hid_write from now (1 = the next) is recorded but not given to
    // the responder, and the next hid_read fails; the device can be opened
    // again afterwards. Several calls schedule several losses.
    void loseDeviceAtWrite(int n);
    // As loseDeviceAtWrite, and from then on hid_open finds no device until
    // setPresent(true) (unplugged for good).
    void unplugAtWrite(int n);
    int lossesSoFar() const;
    // When the last loss happened, in milliseconds on the clock of
    // QElapsedTimer::msecsSinceReference(); -1 before the first.
    qint64 lastLossAt() const;
    // The responder's replies to the n-th hid_write from now become readable
    // only `ms` after that write; replies to later writes come behind them,
    // in order. Opening the device again drops replies not yet read.
    void holdReplyAtWrite(int n, int ms);
    void setResponder(Responder responder);

    QList<QByteArray> writes() const;
    void clearWrites();
    bool waitForWrites(int count, int timeoutMs = 5000) const;

    int openCalls() const;
    int closeCalls() const;
    int lastNonblocking() const; // argument of the last hid_set_nonblocking, -1 if none
    bool deviceOpen() const;
    unsigned short openedVendor() const;
    unsigned short openedProduct() const;

private:
    friend struct HidStubCalls;
    mutable QMutex mutex;
    bool present = true;
    bool open = false;
    int failing = 0;
    int opens = 0;
    int closes = 0;
    int nonblocking = -1;
    int writeCount = 0;           // every hid_write since construction
    QList<int> lossAtWrite;       // values of writeCount at which the device is lost
    QList<int> unplugAtWrites;    // the same, for good
    QList<QPair<int, int>> holds; // writeCount, delay in ms
    int losses = 0;
    qint64 lossAt = -1;
    unsigned short vendor = 0;
    unsigned short product = 0;
    struct Pending
    {
        QByteArray report;
        qint64 due; // readable from then on (monotonic ms)
    };
    QList<Pending> pending;
    QList<QByteArray> written;
    Responder responder;
};

#endif // HIDSTUB_H
