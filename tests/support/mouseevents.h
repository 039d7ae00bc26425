#ifndef MOUSEEVENTS_H
#define MOUSEEVENTS_H

// Mouse events sent straight to a widget through QApplication::sendEvent (the
// wheel through QApplication::notify, see wheelAt). QTest's own mouse moves
// drop the held buttons, so drags are sent with these:
//
//   pressAt(curve, p);                 // left button down at p (widget coordinates)
//   moveTo(curve, q);                  // a move with the left button held
//   releaseAt(curve, q);               // left button up
//   sendMouse(w, type, p, button, held);   // any other combination
//   wheelAt(w, p, QPoint(0, 120));     // one wheel notch away from the user

#include <QEvent>
#include <QPoint>

class QWidget;

void sendMouse(QWidget *w, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held);
// `button` goes down (and is then the one held).
void pressAt(QWidget *w, const QPoint &at, Qt::MouseButton button = Qt::LeftButton);
// A move with `held` held.
void moveTo(QWidget *w, const QPoint &at, Qt::MouseButtons held = Qt::LeftButton);
// `button` goes up; nothing is held afterwards.
void releaseAt(QWidget *w, const QPoint &at, Qt::MouseButton button = Qt::LeftButton);
// A left press and release at the same place.
void clickAt(QWidget *w, const QPoint &at);
// A wheel turn of `angle` (eighths of a degree, 120 a notch) at `at`, delivered
// as from the window system: Qt gives the focus by the widgets' focus policies
// and an ignored event climbs to the parents. Returns whether it was accepted.
bool wheelAt(QWidget *w, const QPoint &at, const QPoint &angle);

#endif // MOUSEEVENTS_H
