#include "mylineedit.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWheelEvent>

MyLineEdit::MyLineEdit(QWidget *parent)
    : QLineEdit(parent)
{}

int MyLineEdit::widthFor(const QString &text) const
{
    // As QLineEdit lays out its text: inside the style's contents rectangle
    // less the text margins, 2 pixels in from either side, the text and the
    // cursor after it.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    return width() - contents.width() + 2 * 2 + fontMetrics().horizontalAdvance(text) + 1;
}

void MyLineEdit::focusInEvent(QFocusEvent *event)
{
    focused = true;
    QLineEdit::focusInEvent(event);
    emit InSelected();
}

void MyLineEdit::focusOutEvent(QFocusEvent *event)
{
    focused = false;
    QLineEdit::focusOutEvent(event);
    emit OutSelected();
}

void MyLineEdit::wheelEvent(QWheelEvent *event)
{
    // Without the focus the wheel does nothing. Either way the event is
    // accepted (Qt hands it over ignored), so it never scrolls the parents.
    event->accept();
    if (!focused)
        return;
    // The turn is the larger of the two deltas, as QWheelEvent::delta() had it.
    const QPoint angle = event->angleDelta();
    const int delta = qAbs(angle.x()) > qAbs(angle.y()) ? angle.x() : angle.y();
    emit Iswheel(delta > 0 ? 0 : 1);
}

void MyLineEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        if (focused)
            emit Iswheel(0);
        emit keyPressTo();
        break;
    case Qt::Key_Down:
        if (focused)
            emit Iswheel(1);
        emit keyPressDown();
        break;
    case Qt::Key_Left:
        if (focused)
            emit Iswheel(1);
        emit keyPressLeft();
        break;
    case Qt::Key_Right:
        if (focused)
            emit Iswheel(0);
        emit keyPressRight();
        break;
    case Qt::Key_PageUp:
        emit keyPressPgUp();
        break;
    case Qt::Key_PageDown:
        emit keyPressPgDn();
        break;
    case Qt::Key_Home:
        emit keyPressHome();
        break;
    case Qt::Key_End:
        emit keyPressEnd();
        break;
    default:
        QLineEdit::keyPressEvent(event);
        break;
    }
}
