#include "mouseevents.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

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
