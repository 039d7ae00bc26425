#include "appquit.h"

#include <QCoreApplication>
#include <QTimer>

bool quitsApplication(const std::function<void()> &action, int timeoutMs)
{
    // A code no quit of the program's own gives.
    constexpr int TimedOut = 77;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(TimedOut); });
    QTimer::singleShot(0, qApp, action);
    guard.start(timeoutMs);
    return QCoreApplication::exec() != TimedOut;
}
