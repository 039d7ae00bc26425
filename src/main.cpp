#include "communicationthread.h"
#include "mainwindow.h"
#include "qsingleapplication.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTranslator>

#include <memory>

namespace {

// Gives the protocol engine up to `limitMs` to take the frames queued to it
// before the event loop ended (the disconnect frame of the exit question): a
// probe posted behind them runs once the worker thread has handled them. A
// few rounds let the engine's own follow-up events run too. Bounded, so a
// stuck link never hangs the exit.
void drainEngine(int limitMs)
{
    QObject *engine = communication::CommunicationThread::getInstance();
    if (!communication::CommunicationThread::deviceConnected || engine->thread() == QThread::currentThread())
        return;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < 3; ++round) {
        auto done = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(
            engine, [done] { done->release(); }, Qt::QueuedConnection);
        const int left = limitMs - int(clock.elapsed());
        if (left <= 0 || !done->tryAcquire(1, left))
            return;
    }
}

} // namespace

int main(int argc, char **argv)
{
    int result = 0;
    {
        QSingleApplication app(argc, argv);
        if (app.isRunning())
            return 0;

        MainWindow window;
        QTranslator translator;
        // Installed while empty: loading the catalogue afterwards posts the
        // language change that sets every text and builds the menus.
        QCoreApplication::installTranslator(&translator);
        translator.load(QStringLiteral(":/translations/ch.qm"));
        window.setTranslator(&translator, 0);
        QObject::connect(&app, SIGNAL(activateWindow()), &window, SLOT(activateWindow()));
        window.show();
        result = app.exec();

        drainEngine(500);
        // The engine's worker thread is stopped and joined while the
        // application still exists and long before static data goes.
        communication::CommunicationThread::shutdown();
    }
    return result;
}
