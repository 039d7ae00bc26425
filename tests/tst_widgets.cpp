// The styled drop-down lists and the delay entry field.
#include "itemdelegate.h"
#include "mouseevents.h"
#include "mylineedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Records the options QItemDelegate hands to its drawing steps.
class RecordingDelegate : public ItemDelegate
{
public:
    // The option last passed to drawDisplay, copied so the test can read the state and palette the
    // delegate chose for the text; mutable because the drawing methods are const.
    mutable QStyleOptionViewItem displayed;
    mutable QStyleOptionViewItem focusOption;
    // Shows whether drawFocus ran at all, so that a cleared HasFocus bit in focusOption cannot
    // come from a default-built option that was never filled in.
    mutable bool focusAsked = false;

protected:
    // Records the option, then still hands it to the real drawing, so painting behaves as it would
    // without the recorder.
    void drawDisplay(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                     const QString &text) const override
    {
        displayed = option;
        ItemDelegate::drawDisplay(painter, option, rect, text);
    }
    void drawFocus(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect) const override
    {
        focusOption = option;
        focusAsked = true;
        ItemDelegate::drawFocus(painter, option, rect);
    }
};

// Counts the wheel events that reach it.
class WheelCounter : public QWidget
{
public:
    // Counts wheel events that reach the window; wheel tests expect 1 when a child ignored the
    // event and let it climb here, and 0 when a child took it.
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        // Accepting ends the climb, so one wheel turn is counted once.
        event->accept();
    }
};

// Expected view style sheet, compared verbatim in styledPopup, so spaces and case matter.
const char *const ViewStyle = "QListView{    border:1px solid rgb(80, 80, 80);    background-color: rgba(80, 80, "
                              "80,230);    color:rgb(255,255,255);  }";

// The field's key signals; keys() spies on each and expects only the row's signal to fire.
const char *const KeySignals[] = {"keyPressTo",   "keyPressDown", "keyPressPgUp", "keyPressPgDn",
                                  "keyPressHome", "keyPressEnd",  "keyPressLeft", "keyPressRight"};

} // namespace

// Each _data slot supplies the rows for the test slot of the same name, which reads them with
// QFETCH.
class TestWidgets : public QObject
{
    Q_OBJECT
private slots:
    void styledPopup();
    void delegatePaintsWithoutFocusInLightColours();
    void styledPopupTakesWheelOnlyWithFocus_data();
    void styledPopupTakesWheelOnlyWithFocus();

    void focusSignals();
    void keys_data();
    void keys();
    void otherKeysEdit();
    void wheel_data();
    void wheel();

private:
    // A shown window holding the field and a second field to move the focus to.
    struct Fixture
    {
        // A WheelCounter, so the field tests can see whether a wheel event got past the field.
        WheelCounter window;
        MyLineEdit *edit;
        MyLineEdit *other;
        Fixture()
        {
            auto *layout = new QVBoxLayout(&window);
            edit = new MyLineEdit(&window);
            other = new MyLineEdit(&window);
            layout->addWidget(edit);
            layout->addWidget(other);
            window.show();
            window.activateWindow();
        }
        // Returns false if the focus has not arrived within 5 s, as when the window never became
        // active; callers wrap it in QVERIFY.
        bool focus(QWidget *w)
        {
            w->setFocus(Qt::OtherFocusReason);
            return QTest::qWaitFor([w] { return w->hasFocus(); }, 5000);
        }
    };
};

void TestWidgets::styledPopup()
{
    QWidget owner;
    auto *first = new QComboBox(&owner);
    auto *second = new QComboBox(&owner);
    // Items and index 2 are set before styling, so the checks below show that applyStyledPopup
    // keeps them.
    for (QComboBox *c : {first, second}) {
        c->addItems({QStringLiteral("关"), QStringLiteral("以CH1为基准"), QStringLiteral("以CH2为基准")});
        c->setCurrentIndex(2);
    }
    // Made after setCurrentIndex, so it counts only changes made by the styling or by opening and
    // closing the list; both are expected to make none.
    QSignalSpy changed(first, SIGNAL(currentIndexChanged(int)));
    applyStyledPopup(first, &owner);
    applyStyledPopup(second, &owner);

    QList<ItemDelegate *> delegates;
    for (QComboBox *c : {first, second}) {
        QCOMPARE(c->count(), 3);
        QCOMPARE(c->currentIndex(), 2);
        QCOMPARE(c->itemText(1), QStringLiteral("以CH1为基准"));
        auto *view = qobject_cast<QListView *>(c->view());
        QVERIFY(view);
        QCOMPARE(view->styleSheet(), QString::fromLatin1(ViewStyle));
        // The view sits in its own popup window, which must not be the owner.
        QWidget *popup = view->parentWidget();
        QVERIFY(popup && popup != &owner);
        QVERIFY(popup->testAttribute(Qt::WA_TranslucentBackground));
        // Masking keeps the window type and the frameless bit only, so other hints the popup may
        // carry do not affect the comparison.
        QCOMPARE(popup->windowFlags() & (Qt::WindowType_Mask | Qt::FramelessWindowHint),
                 Qt::Popup | Qt::FramelessWindowHint);
        auto *delegate = qobject_cast<ItemDelegate *>(view->itemDelegate());
        QVERIFY(delegate);
        QCOMPARE(delegate->parent(), &owner);
        // Each combo must get a delegate of its own; one shared delegate would be found twice
        // here.
        QVERIFY(!delegates.contains(delegate));
        delegates << delegate;
    }
    QCOMPARE(changed.count(), 0);

    // Opening the list keeps the look.
    owner.show();
    first->showPopup();
    // QTRY because the popup may be shown only after pending events are processed.
    QTRY_VERIFY(first->view()->isVisible());
    QCOMPARE(first->view()->itemDelegate(), delegates.first());
    QVERIFY(first->view()->parentWidget()->windowFlags().testFlag(Qt::FramelessWindowHint));
    first->hidePopup();
    QCOMPARE(first->currentIndex(), 2);

    // The views and delegates go with their owner.
    QPointer<QAbstractItemDelegate> gone(delegates.first());
    // The delegate's parent is the owner, not the combo, so deleting the combo must leave it
    // alive; the QPointer would be null otherwise.
    delete first;
    QVERIFY(gone);
}

void TestWidgets::delegatePaintsWithoutFocusInLightColours()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("巴特沃斯")));
    RecordingDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 20);
    // Selected and HasFocus are both set, to show which of them the delegate passes on and which
    // it clears before drawing.
    option.state = QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_HasFocus;
    option.palette.setColor(QPalette::Text, Qt::black);
    // Black text and a blue highlight are set so that finding light grey afterwards proves the
    // delegate replaced them.
    option.palette.setColor(QPalette::Highlight, Qt::blue);
    QImage image(120, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();

    QVERIFY(delegate.focusAsked);
    // Focus drawing is still called, but with HasFocus cleared.
    QVERIFY(!(delegate.focusOption.state & QStyle::State_HasFocus));
    QVERIFY(delegate.displayed.state & QStyle::State_Selected);
    // All three colour groups are checked, so the selection looks the same in an active, inactive
    // or disabled window.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(delegate.displayed.palette.brush(g, QPalette::Highlight).color(), QColor(230, 230, 230, 90));
        QCOMPARE(delegate.displayed.palette.brush(g, QPalette::Highlight).style(), Qt::SolidPattern);
        QCOMPARE(delegate.displayed.palette.brush(g, QPalette::Text).color(), QColor(230, 230, 230));
    }
}

// Example: with the focus, a notch of 120 steps from index 1 to 0 and -120 to 2; without it the
// index stays 1.
void TestWidgets::styledPopupTakesWheelOnlyWithFocus_data()
{
    QTest::addColumn<QString>("focusBy"); // how the combo got the focus, or "none"
    QTest::addColumn<int>("notch");       // 120 away from the user
    QTest::addColumn<int>("index");       // from index 1
    QTest::newRow("unfocused, up") << "none" << 120 << 1;
    QTest::newRow("unfocused, down") << "none" << -120 << 1;
    QTest::newRow("focus by Tab, up") << "tab" << 120 << 0;
    QTest::newRow("focus by Tab, down") << "tab" << -120 << 2;
    QTest::newRow("focus by click, down") << "click" << -120 << 2;
}

// A combo with the styled popup steps on the wheel only while it has the
// focus. Without it the wheel neither steps it nor gives it the focus, and
// goes on to the window behind as over any widget that does not take it.
void TestWidgets::styledPopupTakesWheelOnlyWithFocus()
{
    QFETCH(QString, focusBy);
    QFETCH(int, notch);
    QFETCH(int, index);

    WheelCounter window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    auto *combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("关"), QStringLiteral("以CH3为基准"), QStringLiteral("以CH4为基准")});
    combo->setCurrentIndex(1);
    applyStyledPopup(combo, &window);
    layout->addWidget(other);
    layout->addWidget(combo);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(other->hasFocus());
    if (focusBy == "tab") {
        // The combo is created after the other field, so Tab moves the focus from that field to
        // it.
        QTest::keyClick(other, Qt::Key_Tab);
    } else if (focusBy == "click") {
        // The click opens the list and gives the combo the focus; the list is closed again so the
        // wheel reaches the combo and not the view.
        QTest::mouseClick(combo, Qt::LeftButton);
        QTRY_VERIFY(combo->view()->isVisible());
        combo->hidePopup();
        QTRY_VERIFY(!combo->view()->isVisible());
    }
    const bool focused = focusBy != "none";
    QTRY_COMPARE(combo->hasFocus(), focused);
    // Neither way of focusing may change the index; the list was closed without picking an item.
    QCOMPARE(combo->currentIndex(), 1);

    QSignalSpy changed(combo, SIGNAL(currentIndexChanged(int)));
    // Example "focus by Tab, down": index 1 to 2, one change signal, window.wheels 0. Example
    // "unfocused, up": index stays 1, no signal, window.wheels 1.
    wheelAt(combo, combo->rect().center(), QPoint(0, notch));
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(changed.count(), focused ? 1 : 0);
    QCOMPARE(combo->hasFocus(), focused);
    // An unfocused wheel must not pull the focus away from the other field.
    QCOMPARE(other->hasFocus(), !focused);
    QCOMPARE(window.wheels, focused ? 0 : 1);
}

// The field emits InSelected once on gaining the focus and OutSelected once on losing it, and
// focus changes alone emit no Iswheel.
void TestWidgets::focusSignals()
{
    Fixture f;
    QSignalSpy in(f.edit, &MyLineEdit::InSelected);
    QSignalSpy out(f.edit, &MyLineEdit::OutSelected);
    QSignalSpy wheel(f.edit, &MyLineEdit::Iswheel);
    QVERIFY(f.focus(f.edit));
    QCOMPARE(in.count(), 1);
    QCOMPARE(out.count(), 0);
    QVERIFY(f.focus(f.other));
    QCOMPARE(in.count(), 1);
    QCOMPARE(out.count(), 1);
    QCOMPARE(wheel.count(), 0);
}

void TestWidgets::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QString>("signal");
    // Iswheel arguments expected per press: Up and Right give 0, Down and Left give 1, the same
    // values a wheel turn away from or towards the user gives.
    const QList<int> up{0}, down{1}, none;
    QTest::newRow("up") << int(Qt::Key_Up) << true << up << "keyPressTo";
    QTest::newRow("down") << int(Qt::Key_Down) << true << down << "keyPressDown";
    QTest::newRow("left") << int(Qt::Key_Left) << true << down << "keyPressLeft";
    QTest::newRow("right") << int(Qt::Key_Right) << true << up << "keyPressRight";
    QTest::newRow("page up") << int(Qt::Key_PageUp) << true << none << "keyPressPgUp";
    QTest::newRow("page down") << int(Qt::Key_PageDown) << true << none << "keyPressPgDn";
    QTest::newRow("home") << int(Qt::Key_Home) << true << none << "keyPressHome";
    QTest::newRow("end") << int(Qt::Key_End) << true << none << "keyPressEnd";
    // Unfocused rows still expect the key's own signal twice, but no Iswheel step.
    QTest::newRow("up unfocused") << int(Qt::Key_Up) << false << none << "keyPressTo";
    QTest::newRow("left unfocused") << int(Qt::Key_Left) << false << none << "keyPressLeft";
    QTest::newRow("end unfocused") << int(Qt::Key_End) << false << none << "keyPressEnd";
}

void TestWidgets::keys()
{
    QFETCH(int, key);
    QFETCH(bool, focused);
    QFETCH(QList<int>, steps);
    QFETCH(QString, signal);

    Fixture f;
    f.edit->setText(QStringLiteral("12.5"));
    // The cursor is put inside the text, between "12" and ".5", so any key that moved it, selected
    // or edited would show below.
    f.edit->setCursorPosition(2);
    QVERIFY(f.focus(focused ? static_cast<QWidget *>(f.edit) : f.other));

    QSignalSpy wheel(f.edit, &MyLineEdit::Iswheel);
    // Keyed by signal name, so the loop below expects a count of 2 only for the row's signal.
    QMap<QString, QSignalSpy *> spies;
    for (const char *name : KeySignals)
        spies[QLatin1String(name)] = new QSignalSpy(f.edit, QByteArray("2") + name + "()"); // SIGNAL() form of the name

    // Sent to the field directly, so the unfocused rows reach it too.
    QTest::keyClick(f.edit, Qt::Key(key));
    QTest::keyClick(f.edit, Qt::Key(key), Qt::ShiftModifier); // modifiers make no difference

    // Two presses, so each step appears twice: "up" expects {0, 0}, "home" an empty list.
    QList<int> expectedSteps = steps + steps;
    QList<int> got;
    for (const QList<QVariant> &args : qAsConst(wheel))
        got << args.at(0).toInt();
    QCOMPARE(got, expectedSteps);
    for (auto it = spies.cbegin(); it != spies.cend(); ++it)
        QCOMPARE(it.value()->count(), it.key() == signal ? 2 : 0);
    qDeleteAll(spies);

    // The keys are consumed: text and cursor stay, nothing is selected.
    QCOMPARE(f.edit->text(), QStringLiteral("12.5"));
    QCOMPARE(f.edit->cursorPosition(), 2);
    QVERIFY(!f.edit->hasSelectedText());
}

// Keys other than the navigation ones edit normally: "1.5" with the cursor at the end, Backspace
// leaves "1.", typing "25" gives "1.25", and no Iswheel is emitted.
void TestWidgets::otherKeysEdit()
{
    Fixture f;
    f.edit->setText(QStringLiteral("1.5"));
    QVERIFY(f.focus(f.edit));
    f.edit->setCursorPosition(3);
    QSignalSpy wheel(f.edit, &MyLineEdit::Iswheel);
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    QTest::keyClicks(f.edit, QStringLiteral("25"));
    QCOMPARE(f.edit->text(), QStringLiteral("1.25"));
    QCOMPARE(wheel.count(), 0);
}

void TestWidgets::wheel_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("away from the user") << true << QPoint(0, 120) << QList<int>{0};
    QTest::newRow("towards the user") << true << QPoint(0, -120) << QList<int>{1};
    // Only the sign counts: 15, an eighth of a notch, still gives the full step 0.
    QTest::newRow("small step up") << true << QPoint(0, 15) << QList<int>{0};
    QTest::newRow("zero counts as down") << true << QPoint(0, 0) << QList<int>{1};
    // The larger of the two deltas is the turn.
    QTest::newRow("mostly sideways up") << true << QPoint(120, -8) << QList<int>{0};
    // Here x is -120 and outweighs the 8, so the negative x decides: step 1.
    QTest::newRow("mostly sideways down") << true << QPoint(-120, 8) << QList<int>{1};
    // Unfocused rows expect no step, yet the wheel() checks still require the event to be accepted
    // and kept from the window.
    QTest::newRow("unfocused up") << false << QPoint(0, 120) << QList<int>{};
    QTest::newRow("unfocused down") << false << QPoint(0, -120) << QList<int>{};
}

void TestWidgets::wheel()
{
    QFETCH(bool, focused);
    QFETCH(QPoint, angle);
    QFETCH(QList<int>, steps);

    Fixture f;
    // The wheel must not change the text; the field only reports steps through Iswheel.
    f.edit->setText(QStringLiteral("3.000"));
    QVERIFY(f.focus(focused ? static_cast<QWidget *>(f.edit) : f.other));
    QSignalSpy wheel(f.edit, &MyLineEdit::Iswheel);
    // Delivered as from the window system, so an ignored event would climb to the window.
    const bool accepted = wheelAt(f.edit, QPoint(5, 5), angle);

    QList<int> got;
    for (const QList<QVariant> &args : qAsConst(wheel))
        got << args.at(0).toInt();
    QCOMPARE(got, steps);
    // Accepted either way, so nothing scrolls the window behind the field.
    QCOMPARE(f.window.wheels, 0);
    // Holds for the unfocused rows too, unlike the styled combo, which lets an unfocused wheel
    // reach the window.
    QVERIFY(accepted);
    QCOMPARE(f.edit->text(), QStringLiteral("3.000"));
}

// QTEST_MAIN builds the application object the widgets need and runs every private slot in order.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
