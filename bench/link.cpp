// Device link figures against the processor emulator over loopback:
// acknowledged parameter frames per second, the time of a whole Wi-Fi state
// read, and the process's CPU time while connected and idle.
#include "alldata.h"
#include "communicationthread.h"
#include "processoremulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <pthread.h>

using communication::CommunicationThread;

namespace {

class Sender : public QObject
{
    Q_OBJECT
public:
    Sender()
    {
        CommunicationThread *engine = CommunicationThread::getInstance();
        connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), engine,
                SLOT(WriteData(QByteArray, QByteArray)));
        connect(this, SIGNAL(CommunicationStart(int)), engine, SLOT(UsbNetInit(int)));
    }
    void send(const QByteArray &frame, int code) { emit CommunicationWrite(makeAck(code), frame); }

signals:
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);
    void CommunicationStart(int type);
};

// Runs `trigger`, then the event loop until `signal` of the engine fires (or
// 10 s pass). The signal is connected first: the engine's thread may answer
// before this thread gets to run again.
template<typename Signal, typename Trigger>
bool waitFor(Signal signal, Trigger trigger)
{
    QEventLoop loop;
    bool fired = false;
    QObject::connect(CommunicationThread::getInstance(), signal, &loop, [&] {
        fired = true;
        loop.quit();
    });
    trigger();
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return fired;
}

double processCpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// CPU clock of the engine's worker thread.
clockid_t engineClock()
{
    pthread_t worker{};
    QMetaObject::invokeMethod(
        CommunicationThread::getInstance(), [&worker] { worker = pthread_self(); }, Qt::BlockingQueuedConnection);
    clockid_t id{};
    pthread_getcpuclockid(worker, &id);
    return id;
}

double seconds(clockid_t id)
{
    timespec ts;
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    setModelDefaults();

    ProcessorEmulator emu;
    if (!emu.isListening()) {
        std::printf("link: emulator cannot listen\n");
        return 1;
    }
    qputenv("VELMOR_WIFI_HOST", "127.0.0.1");
    qputenv("VELMOR_WIFI_PORT", QByteArray::number(emu.port()));

    Sender sender;
    if (!waitFor(&CommunicationThread::CommunicationCheckout, [&] { emit sender.CommunicationStart(2); }) ||
        !CommunicationThread::deviceConnected) {
        std::printf("link: could not connect to the emulator\n");
        return 1;
    }

    // 1. A burst of parameter frames, alternating so none replaces another;
    //    the reply to the request behind them marks the end.
    const int frames = 5000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < frames; ++i) {
        const int ch = i % 8;
        if (i % 2) {
            AllData::ChOUT[ch].Volume = i % 81;
            sender.send(buildFrame(FrameType::SetVolume, ch), 0x04);
        } else {
            sender.send(buildFrame(FrameType::SetBand, ch, 1, i % 15), 0x01);
        }
    }
    if (!waitFor(&CommunicationThread::ReadyRead,
                 [&] { sender.send(buildFrame(FrameType::StoreMode, 0, 0, 0), 0xFB); })) {
        std::printf("link: burst not answered\n");
        return 1;
    }
    const double burstS = t.nsecsElapsed() / 1e9;

    // 2. Whole Wi-Fi state reads (request F8 to the complete 1211-byte reply).
    QList<double> reads;
    for (int i = 0; i < 50; ++i) {
        t.restart();
        if (!waitFor(&CommunicationThread::ReadyRead, [&] { sender.send(buildFrame(FrameType::ReadState), 0xF8); })) {
            std::printf("link: state read not answered\n");
            return 1;
        }
        reads << t.nsecsElapsed() / 1e6;
    }
    std::sort(reads.begin(), reads.end());

    // 3. Connected and idle for three seconds (after a short settling time).
    const clockid_t engineCpu = engineClock();
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    const double cpu0 = processCpuSeconds(), engine0 = seconds(engineCpu);
    t.restart();
    QEventLoop idle;
    QTimer::singleShot(3000, &idle, &QEventLoop::quit);
    idle.exec();
    const double wall = t.nsecsElapsed() / 1e9;
    const double idleCpu = (processCpuSeconds() - cpu0) / wall;
    const double idleEngine = (seconds(engineCpu) - engine0) / wall;

    std::printf("link: %d acknowledged parameter frames in %.3f s = %.0f frames/s\n", frames, burstS, frames / burstS);
    std::printf("link: Wi-Fi state read (%d runs): median %.2f ms, max %.2f ms\n", int(reads.size()),
                reads.at(reads.size() / 2), reads.last());
    std::printf("link: CPU while connected and idle: engine thread %.3f%% of a core, whole process %.3f%%\n",
                idleEngine * 100.0, idleCpu * 100.0);
    CommunicationThread::shutdown();
    return 0;
}

#include "link.moc"
