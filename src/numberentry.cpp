#include "numberentry.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

#include <utility>

namespace {

// Whether `text` is what deleting characters from `shown` leaves (or `shown`).
bool leftOf(const QString &text, const QString &shown)
{
    int i = 0;
    for (const QChar c : shown) {
        if (i < text.size() && text.at(i) == c)
            ++i;
    }
    return i == text.size();
}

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

    // Whether `text` is shown for the value in effect, or left of it.
    bool shows(const QString &text) const { return owner && leftOf(text, inEffect()); }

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

    QLineEdit *const field;
    const QPointer<QObject> owner;
    const std::function<QString()> inEffect;
    bool refusedOnEnter = false;
};

// What the entry validators add to Qt's: the texts shown in the fields they
// serve are not refused (see keepInEffect).
class ShownTexts
{
public:
    virtual ~ShownTexts() = default;
    void add(InEffectKeeper *keeper) { keepers.append(keeper); }

protected:
    bool shown(const QString &text) const
    {
        for (const QPointer<InEffectKeeper> &keeper : keepers) {
            if (keeper && keeper->shows(text))
                return true;
        }
        return false;
    }

private:
    QList<QPointer<InEffectKeeper>> keepers;
};

template<class Base>
class EntryValidator final : public Base, public ShownTexts
{
public:
    using Base::Base;
    QValidator::State validate(QString &input, int &pos) const override
    {
        const QValidator::State state = Base::validate(input, pos);
        return state == QValidator::Invalid && shown(input) ? QValidator::Intermediate : state;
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
    if (auto *texts = dynamic_cast<ShownTexts *>(const_cast<QValidator *>(field->validator())))
        texts->add(keeper);
}
