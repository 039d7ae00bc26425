#include "numberentry.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

#include <type_traits>
#include <utility>

namespace {

// Whether `part` is what deleting characters from `whole` leaves (or `whole`).
bool leftOf(const QString &part, const QString &whole)
{
    int i = 0;
    for (const QChar c : whole) {
        if (i < part.size() && part.at(i) == c)
            ++i;
    }
    return i == part.size();
}

class InEffectKeeper;

// What the entry validators add to Qt's. A decimal comma is read as the
// point. And a field showing the value in effect edits like any number
// field: a text that is a number followed by what is left of the part of the
// shown text that no number holds (a frequency's "Hz", a delay's decimals
// beyond the one the validator takes) is unfinished input, and once editing
// ends the number alone is taken (see keepInEffect).
class EntryTexts
{
public:
    virtual ~EntryTexts() = default;
    void add(InEffectKeeper *keeper) { keepers.append(keeper); }

    // The validator's own verdict on `text`, before the shown texts count.
    virtual QValidator::State plainState(const QString &text) const = 0;

    // How many characters at the front of `text` the validator does not refuse.
    int numberLength(const QString &text) const
    {
        int n = text.size();
        while (n > 0 && plainState(text.left(n)) == QValidator::Invalid)
            --n;
        return n;
    }

    // Whether `text` is a number followed by what is left of the part of
    // `shown` that the number cannot hold.
    bool numberWithRest(const QString &text, const QString &shown) const
    {
        const QString rest = text.mid(numberLength(text));
        return !rest.isEmpty() && leftOf(rest, shown.mid(numberLength(shown)));
    }

    // The number `text` stands for in a field showing `shown`: its front when
    // that is an acceptable number and the rest is left of the shown text;
    // a null text otherwise.
    QString numberIn(const QString &text, const QString &shown) const
    {
        if (!numberWithRest(text, shown))
            return QString();
        const QString number = text.left(numberLength(text));
        return plainState(number) == QValidator::Acceptable ? number : QString();
    }

protected:
    bool admitted(const QString &text) const;

private:
    QList<QPointer<InEffectKeeper>> keepers;
};

// Shows the value in effect in one field once editing ends.
class InEffectKeeper : public QObject
{
public:
    InEffectKeeper(QLineEdit *field, QObject *owner, std::function<QString()> inEffect)
        : QObject(field)
        , field(field)
        , owner(owner)
        , inEffect(std::move(inEffect))
    {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this] { refusedOnEnter = false; });
    }

    QLineEdit *const field;

    // What the field shows for the value in effect; null once the owner goes.
    QString shown() const { return owner ? inEffect() : QString(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != field || !owner || !endsEditing(event))
            return false;
        const bool enter = event->type() == QEvent::KeyPress;
        // An edit refused on Return and not touched since has ended already:
        // the focus leaving does not finish the value put back.
        const bool ended = !enter && refusedOnEnter && field->text() == inEffect();
        refusedOnEnter = false;
        takeNumberAlone();
        // The field's own handling first: an acceptable text finishes the
        // edit and its editor takes it. The event is handled here, and a key
        // the field ignores still goes on to its parents.
        QPointer<QLineEdit> alive(field);
        {
            const QSignalBlocker blocker(ended ? field : nullptr);
            static_cast<QObject *>(field)->event(event);
        }
        if (alive && owner) {
            const QString text = inEffect();
            if (field->text() != text) {
                field->setText(text);
                refusedOnEnter = enter;
            }
        }
        return true;
    }

private:
    // A number typed into the shown text ends its edit as that number alone,
    // without what is left of the shown text behind it.
    void takeNumberAlone()
    {
        const auto *texts = dynamic_cast<const EntryTexts *>(field->validator());
        const QString text = field->text(), now = inEffect();
        if (!texts || text == now)
            return;
        const QString number = texts->numberIn(text, now);
        if (!number.isNull())
            field->setText(number);
    }

    // Return or Enter, or the focus leaving: the events on which QLineEdit
    // finishes an edit whose text is acceptable.
    bool endsEditing(const QEvent *event) const
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<const QKeyEvent *>(event)->key();
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        if (event->type() != QEvent::FocusOut)
            return false;
        // A context menu of the field itself leaves the edit going.
        const QWidget *popup = QApplication::activePopupWidget();
        return static_cast<const QFocusEvent *>(event)->reason() != Qt::PopupFocusReason || !popup ||
               popup->parentWidget() != field;
    }

    const QPointer<QObject> owner;
    const std::function<QString()> inEffect;
    bool refusedOnEnter = false;
};

// A text the validator refuses is still unfinished input when it is a number
// followed by what is left of a served field's shown text. A validator may
// serve several fields: the one with the focus is the one being edited; with
// none of them focused every one counts.
bool EntryTexts::admitted(const QString &text) const
{
    const QWidget *focused = QApplication::focusWidget();
    bool anyFocused = false;
    for (const QPointer<InEffectKeeper> &keeper : keepers)
        anyFocused = anyFocused || (keeper && keeper->field == focused);
    for (const QPointer<InEffectKeeper> &keeper : keepers) {
        if (!keeper || (anyFocused && keeper->field != focused))
            continue;
        const QString shown = keeper->shown();
        if (!shown.isNull() && numberWithRest(text, shown))
            return true;
    }
    return false;
}

template<class Base>
class EntryValidator final : public Base, public EntryTexts
{
public:
    using Base::Base;
    QValidator::State validate(QString &input, int &pos) const override
    {
        commaToPoint(input);
        const QValidator::State state = Base::validate(input, pos);
        return state == QValidator::Invalid && admitted(input) ? QValidator::Intermediate : state;
    }

    QValidator::State plainState(const QString &text) const override
    {
        QString copy = text;
        commaToPoint(copy);
        int pos = 0;
        return Base::validate(copy, pos);
    }

private:
    // Decimal fields take a comma for the point, in any locale.
    static void commaToPoint(QString &text)
    {
        if (std::is_same<Base, QDoubleValidator>::value)
            text.replace(QLatin1Char(','), QLatin1Char('.'));
    }
};

} // namespace

QLocale entryLocale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return locale;
}

QIntValidator *makeIntValidator(int bottom, int top, QObject *parent)
{
    auto *validator = new EntryValidator<QIntValidator>(bottom, top, parent);
    validator->setLocale(entryLocale());
    return validator;
}

QDoubleValidator *makeDoubleValidator(double bottom, double top, int decimals, QObject *parent)
{
    auto *validator = new EntryValidator<QDoubleValidator>(bottom, top, decimals, parent);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(entryLocale());
    return validator;
}

int entryInt(const QString &text, bool *ok)
{
    return entryLocale().toInt(text, ok);
}

double entryDouble(const QString &text, bool *ok)
{
    return entryLocale().toDouble(text, ok);
}

void keepInEffect(QLineEdit *field, QObject *owner, std::function<QString()> inEffect)
{
    auto *keeper = new InEffectKeeper(field, owner, std::move(inEffect));
    if (auto *texts = dynamic_cast<EntryTexts *>(const_cast<QValidator *>(field->validator())))
        texts->add(keeper);
}
