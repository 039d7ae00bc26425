// Device link figures against the processor emulator over loopback:
// acknowledged parameter frames per second, the time of a whole Wi-Fi state
// read, and the process's CPU time while connected and idle.
#include "alldata.h"
#include "communicationthread.h"
#include "enginesender.h"
#include "processoremulator.h"
#include "wifisession.h"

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

// Runs `action`, then the event loop until `signal` of the engine fires (or
// 10 s pass). The connection is made before the action: the engine's reply
// can be emitted before the action returns.
template<typename Signal, typename Action>
bool waitFor(Signal signal, Action action)
{
    QEventLoop loop;
    bool fired = false;
    QObject::connect(CommunicationThread::getInstance(), signal, &loop, [&] {
        fired = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    action();
    if (!fired)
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
    pointWifiAt(emu.port());

    EngineSender sender;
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
            sender.sendFrame(buildFrame(FrameType::SetVolume, ch), 0x04);
        } else {
            sender.sendFrame(buildFrame(FrameType::SetBand, ch, 1, i % 15), 0x01);
        }
    }
    if (!waitFor(&CommunicationThread::ReadyRead,
                 [&] { sender.sendFrame(buildFrame(FrameType::StoreMode, 0, 0, 0), 0xFB); })) {
        std::printf("link: burst not answered\n");
        return 1;
    }
    const double burstS = t.nsecsElapsed() / 1e9;

    // 2. Whole Wi-Fi state reads (request F8 to the complete 1211-byte reply).
    QList<double> reads;
    for (int i = 0; i < 50; ++i) {
        t.restart();
        if (!waitFor(&CommunicationThread::ReadyRead,
                     [&] { sender.sendFrame(buildFrame(FrameType::ReadState), 0xF8); })) {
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
