// Linked into every test program. QtTest's logger is not safe to enter from
// two threads at once: a debug line of the protocol engine's thread (a frame
// dropped while no processor is connected) written while the GUI thread logs
// or moves on to the next test row can crash the test. So once the first
// test function runs, the handler QtTest installed gets only the GUI thread's
// messages, and every other thread's go to the same output directly, a
// whole line at a time, named after their thread instead of the test.
#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QtTest>

#include <cstdio>

namespace {

QtMessageHandler qtestHandler = nullptr;

const char *typeName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "QDEBUG ";
    case QtInfoMsg:
        return "QINFO  ";
    case QtWarningMsg:
        return "QWARN  ";
    case QtCriticalMsg:
        return "QSYSTEM";
    case QtFatalMsg:
        return "QFATAL ";
    }
    return "QDEBUG ";
}

void routeMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (qtestHandler && app && QThread::currentThread() == app->thread()) {
        qtestHandler(type, context, message);
        return;
    }
    static QMutex lock;
    const QMutexLocker locker(&lock);
    const QString thread = QThread::currentThread()->objectName();
    const QByteArray line =
        QStringLiteral("%1: (%2) %3%4%5\n")
            .arg(QLatin1String(typeName(type)), thread.isEmpty() ? QStringLiteral("thread") : thread,
                 QLatin1String(context.category ? context.category : ""), QLatin1String(context.category ? ": " : ""),
                 message)
            .toLocal8Bit();
    fputs(line.constData(), stdout);
    fflush(stdout);
}

// Waits for the first event of the GUI thread inside a test function, when
// QtTest's handler is in place, and puts the router in front of it.
class RouterInstaller : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        if (!QTest::currentTestFunction())
            return false;
        qtestHandler = qInstallMessageHandler(routeMessage);
        QCoreApplication::instance()->removeEventFilter(this);
        return false;
    }
};

void installRouter()
{
    static RouterInstaller installer;
    QCoreApplication::instance()->installEventFilter(&installer);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installRouter)
