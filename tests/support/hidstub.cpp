/*
 * Replaces the five hidapi calls with static functions that all act on the one live HidStub, so a
 * test can script a single fake USB device. Constructing a HidStub installs the call table through
 * communication::setHidApi and records the object as the active one; the destructor undoes both.
 * Each write records and counts the report, then either simulates a loss scheduled by write number
 * or passes the report to the responder and queues its replies, cut into 64-byte reports, each
 * with the time it becomes readable. Reads first use up pending failures, then hand out queued
 * reports in order once they are due. Shared state is touched only under the stub's mutex; the
 * responder itself runs outside it.
 */
#include "hidstub.h"

#include "usbcommunication.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cstring>

namespace {
// The stub every installed call acts on; none of the calls checks it for null, so they may only
// run while a HidStub lives.
HidStub *activeStub = nullptr;
// Only its address matters: it gives open() a non-null handle to return, and the other calls
// ignore the handle.
char deviceToken;

// Milliseconds on the monotonic clock's reference, the same scale as Pending::due and lastLossAt.
qint64 monotonicNow()
{
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

hid_device *token()
{
    return reinterpret_cast<hid_device *>(&deviceToken);
}

// The replies of a responder cut into 64-byte reports, zero-padded.
QList<QByteArray> asReports(const QList<QByteArray> &replies)
{
    QList<QByteArray> out;
    for (const QByteArray &r : replies) {
        // Example: a 100-byte reply gives two reports, bytes 0–63 and then bytes 64–99 followed by
        // 28 zeros; an empty reply gives none.
        for (int at = 0; at < r.size(); at += 64) {
            QByteArray report = r.mid(at, 64);
            report.append(QByteArray(64 - report.size(), '\0'));
            out.append(report);
        }
    }
    return out;
}
} // namespace

// Friend of HidStub, so these static replacements reach its private state.
struct HidStubCalls
{
    static hid_device *open(unsigned short vendor, unsigned short product, const wchar_t *)
    {
        HidStub *s = activeStub;
        QMutexLocker lock(&s->mutex);
        ++s->opens;
        s->vendor = vendor;
        s->product = product;
        // The attempt is counted and its ids recorded even when no device is present, so tests can
        // see failed opens.
        if (!s->present)
            return nullptr;
        // A device just plugged in has no stale reports.
        s->pending.clear();
        s->open = true;
        return token();
    }
    static int setNonblocking(hid_device *, int nonblock)
    {
        QMutexLocker lock(&activeStub->mutex);
        activeStub->nonblocking = nonblock;
        return 0;
    }
    static int write(hid_device *, const unsigned char *data, size_t length)
    {
        HidStub *s = activeStub;
        // The whole buffer is recorded, whatever its length, not cut to 64 bytes.
        const QByteArray report(reinterpret_cast<const char *>(data), int(length));
        HidStub::Responder responder;
        int thisWrite;
        {
            QMutexLocker lock(&s->mutex);
            s->written.append(report);
            thisWrite = ++s->writeCount;
            // Both lists are consumed for this write number (lossAtWrite is evaluated before the
            // ||), so a loss and an unplug scheduled for the same write count as one loss.
            const bool forGood = s->unplugAtWrites.removeOne(s->writeCount);
            if (s->lossAtWrite.removeOne(s->writeCount) || forGood) {
                // Unplugged while this report was on its way: no answer, and
                // the next read finds the device gone.
                ++s->losses;
                s->lossAt = monotonicNow();
                // One failed read per loss, added after any failures already scheduled by
                // failReads.
                s->failing += 1;
                if (forGood)
                    s->present = false;
                // The full length is returned even when the report is lost, so the engine sees the
                // write succeed.
                return int(length);
            }
            // The responder is copied and called after the lock is released, so it may take its
            // time or call back into the stub without blocking on the mutex.
            responder = s->responder;
        }
        if (responder) {
            const QList<QByteArray> replies = asReports(responder(report));
            QMutexLocker lock(&s->mutex);
            qint64 due = 0;
            // Only the first hold for this write is used. Example: holdReplyAtWrite(1, 200) before
            // the next write makes its replies due 200 ms after the responder returns.
            for (int i = 0; i < s->holds.size(); ++i) {
                if (s->holds.at(i).first == thisWrite) {
                    due = monotonicNow() + s->holds.takeAt(i).second;
                    break;
                }
            }
            // Behind whatever is held already, so the reports keep their order.
            if (!s->pending.isEmpty())
                due = qMax(due, s->pending.last().due);
            for (const QByteArray &r : replies)
                s->pending.append({r, due});
        }
        return int(length);
    }
    static int read(hid_device *, unsigned char *data, size_t length)
    {
        HidStub *s = activeStub;
        QMutexLocker lock(&s->mutex);
        // Scheduled failures come before any queued report, which stays queued for later reads.
        if (s->failing > 0) {
            --s->failing;
            return -1;
        }
        // Only the head is checked, so a held report blocks everything behind it; 0 means no data
        // yet.
        if (s->pending.isEmpty() || s->pending.first().due > monotonicNow())
            return 0;
        const QByteArray r = s->pending.takeFirst().report;
        // A report longer than the buffer is cut and the rest lost; a shorter one fills only n
        // bytes.
        const int n = qMin(int(length), r.size());
        std::memcpy(data, r.constData(), size_t(n));
        return n;
    }
    static void close(hid_device *)
    {
        QMutexLocker lock(&activeStub->mutex);
        ++activeStub->closes;
        activeStub->open = false;
    }
};

namespace {
// Aggregate initialisation, so the order must match HidApi's fields: open, set-nonblocking, write,
// read, close.
const communication::HidApi stubApi = {HidStubCalls::open, HidStubCalls::setNonblocking, HidStubCalls::write,
                                       HidStubCalls::read, HidStubCalls::close};
}

HidStub::HidStub()
{
    // The table points at static functions that read activeStub, so it is set before the table is
    // installed.
    activeStub = this;
    communication::setHidApi(&stubApi);
}

HidStub::~HidStub()
{
    // The real hidapi is restored before the stub is forgotten.
    communication::setHidApi(nullptr);
    activeStub = nullptr;
}

void HidStub::setPresent(bool p)
{
    QMutexLocker lock(&mutex);
    present = p;
}

void HidStub::queueReport(const QByteArray &report)
{
    QMutexLocker lock(&mutex);
    pending.append({report, 0});
}

void HidStub::failReads(int count)
{
    QMutexLocker lock(&mutex);
    failing += count;
}

void HidStub::loseDeviceAtWrite(int n)
{
    QMutexLocker lock(&mutex);
    // n counts from the writes done so far: after 3 writes, n = 1 schedules the loss at the 4th.
    lossAtWrite.append(writeCount + n);
}

void HidStub::unplugAtWrite(int n)
{
    QMutexLocker lock(&mutex);
    unplugAtWrites.append(writeCount + n);
}

qint64 HidStub::lastLossAt() const
{
    QMutexLocker lock(&mutex);
    return lossAt;
}

void HidStub::holdReplyAtWrite(int n, int ms)
{
    QMutexLocker lock(&mutex);
    // Counted as in loseDeviceAtWrite; the delay starts once the responder for that write has
    // returned.
    holds.append({writeCount + n, ms});
}

int HidStub::lossesSoFar() const
{
    QMutexLocker lock(&mutex);
    return losses;
}

void HidStub::setResponder(Responder r)
{
    QMutexLocker lock(&mutex);
    responder = std::move(r);
}

QList<QByteArray> HidStub::writes() const
{
    QMutexLocker lock(&mutex);
    return written;
}

void HidStub::clearWrites()
{
    QMutexLocker lock(&mutex);
    written.clear();
}

bool HidStub::waitForWrites(int count, int timeoutMs) const
{
    // Keeps the calling thread's events flowing while it waits.
    return QTest::qWaitFor([&] { return writes().size() >= count; }, timeoutMs);
}

int HidStub::openCalls() const
{
    QMutexLocker lock(&mutex);
    return opens;
}

int HidStub::closeCalls() const
{
    QMutexLocker lock(&mutex);
    return closes;
}

int HidStub::lastNonblocking() const
{
    QMutexLocker lock(&mutex);
    return nonblocking;
}

bool HidStub::deviceOpen() const
{
    QMutexLocker lock(&mutex);
    return open;
}

unsigned short HidStub::openedVendor() const
{
    QMutexLocker lock(&mutex);
    return vendor;
}

unsigned short HidStub::openedProduct() const
{
    QMutexLocker lock(&mutex);
    return product;
}
