/*
 * Builds mouse and wheel events at widget coordinates, mapping each point to global coordinates
 * through the widget. Press, move, release and click are thin wrappers over sendMouse, which
 * delivers synchronously with sendEvent. The wheel event is instead marked spontaneous and handed
 * to QApplication::notify, so Qt's focus and propagation handling applies, and its acceptance is
 * returned.
 */
#include "mouseevents.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <qtestspontaneevent.h>

void sendMouse(QWidget *w, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void pressAt(QWidget *w, const QPoint &at, Qt::MouseButton button)
{
    sendMouse(w, QEvent::MouseButtonPress, at, button, button);
}

void moveTo(QWidget *w, const QPoint &at, Qt::MouseButtons held)
{
    sendMouse(w, QEvent::MouseMove, at, Qt::NoButton, held);
}

void releaseAt(QWidget *w, const QPoint &at, Qt::MouseButton button)
{
    sendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

void clickAt(QWidget *w, const QPoint &at)
{
    pressAt(w, at);
    releaseAt(w, at);
}

bool wheelAt(QWidget *w, const QPoint &at, const QPoint &angle)
{
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(w, &e);
    return e.isAccepted();
}
