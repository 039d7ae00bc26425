#ifndef MYLINEEDIT_H
#define MYLINEEDIT_H

// A line edit that reports focus changes, the mouse wheel and the navigation
// keys as its own signals, so its owner steps a value instead of moving the
// cursor. Iswheel(0) asks for one step up, Iswheel(1) for one step down; it
// is emitted only while the field has the focus.

#include <QLineEdit>

class MyLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MyLineEdit(QWidget *parent = nullptr);

    // The width at which the field shows `text` whole, not scrolled.
    int widthFor(const QString &text) const;

signals:
    void InSelected();
    void OutSelected();
    void Iswheel(int type);
    void keyPressTo();
    void keyPressDown();
    void keyPressPgUp();
    void keyPressPgDn();
    void keyPressHome();
    void keyPressEnd();
    void keyPressLeft();
    void keyPressRight();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool focused = false;
};

#endif // MYLINEEDIT_H
