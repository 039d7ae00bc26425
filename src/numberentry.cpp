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

bool isSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('.');
}

// A whole number as people write one: an optional sign, then runs of digits
// between commas or points ("12,500", "1.000", but also "20,5" and "1,").
struct WholeNumber
{
    QString digits; // the sign and the digits, without the separators
    // Every separator groups thousands: one kind of separator, a first run of
    // 1 to 3 digits that does not begin with 0, each later run of exactly 3.
    bool grouped = false;
};

// Reads `text` as such a number; false when it is none. One pass.
bool readWholeNumber(const QString &text, WholeNumber *number)
{
    int i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        number->digits.append(text.at(i++));
    QChar separator;
    int run = 0, runs = 0;
    bool grouped = true;
    const int first = i;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            number->digits.append(c);
            ++run;
            continue;
        }
        if (!isSeparator(c) || run == 0)
            return false;
        grouped = grouped && (runs == 0 ? run <= 3 && text.at(first) != QLatin1Char('0') : run == 3) &&
                  (separator.isNull() || c == separator);
        separator = c;
        run = 0;
        ++runs;
    }
    number->grouped = runs > 0 && grouped && run == 3;
    return true;
}

// Characters the validators have judged (GUI thread only).
qint64 charactersJudged = 0;

class InEffectKeeper;

// What the entry validators add to Qt's. A field showing the value in effect
// edits like any number field: a text that is a number followed by what is
// left of the part of the shown text that no number holds (a frequency's
// "Hz") is unfinished input, and once editing ends the number alone is taken
// (see keepInEffect). Judging a text costs time that grows with its length:
// a pasted run of thousands of characters is judged at once.
class EntryTexts
{
public:
    virtual ~EntryTexts() = default;
    void add(InEffectKeeper *keeper) { keepers.append(keeper); }

    // The validator's own verdict on `text`, before the shown texts count.
    virtual QValidator::State plainState(const QString &text) const = 0;

    // The part of a shown text behind the number it begins with, which no
    // number holds ("Hz" of "1001Hz"); empty when the validator takes it whole.
    // Only for the short texts the editors show: it judges every front.
    QString restOf(const QString &shown) const
    {
        int n = shown.size();
        while (n > 0 && plainState(shown.left(n)) == QValidator::Invalid)
            --n;
        return shown.mid(n);
    }

    // How many characters of `text` make the number in front of what is left
    // of `rest` behind it: the longest front the validator does not refuse
    // with a tail that deleting characters leaves of `rest`; -1 when there is
    // none. Only tails as long as `rest` are tried.
    int numberBefore(const QString &text, const QString &rest) const
    {
        for (int tail = 1; tail <= qMin(rest.size(), text.size()); ++tail) {
            const int front = text.size() - tail;
            if (leftOf(text.mid(front), rest) && plainState(text.left(front)) != QValidator::Invalid)
                return front;
        }
        return -1;
    }

    // The number `text` stands for in a field showing `shown`: its front when
    // that is an acceptable number and what follows is left of the shown
    // text's rest; a null text otherwise.
    QString numberIn(const QString &text, const QString &shown) const
    {
        const int front = numberBefore(text, restOf(shown));
        if (front < 0)
            return QString();
        const QString number = text.left(front);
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
// followed by what is left of the rest of a served field's shown text. A
// validator may serve several fields: the one with the focus is the one
// being edited; with none of them focused every one counts.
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
        if (!shown.isNull() && numberBefore(text, restOf(shown)) >= 0)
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
        const QValidator::State state = ownState(input, pos);
        return state == QValidator::Invalid && admitted(input) ? QValidator::Intermediate : state;
    }

    QValidator::State plainState(const QString &text) const override
    {
        QString copy = text;
        int pos = 0;
        return ownState(copy, pos);
    }

private:
    QValidator::State ownState(QString &input, int &pos) const
    {
        charactersJudged += input.size();
        if constexpr (std::is_same_v<Base, QDoubleValidator>) {
            // Decimal fields take a comma for the point, in any locale.
            input.replace(QLatin1Char(','), QLatin1Char('.'));
            return Base::validate(input, pos);
        } else {
            // A whole-number field takes thousands grouped by commas or
            // points, and keeps any other separator as typed, to be refused
            // when editing ends ("20,5" is no 205).
            if (!input.contains(QLatin1Char(',')) && !input.contains(QLatin1Char('.')))
                return Base::validate(input, pos);
            WholeNumber number;
            if (!readWholeNumber(input, &number))
                return QValidator::Invalid;
            int digitsPos = 0;
            const QValidator::State state = Base::validate(number.digits, digitsPos);
            if (state == QValidator::Invalid)
                return state;
            return number.grouped ? state : QValidator::Intermediate;
        }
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

qint64 entryCharactersJudged()
{
    return charactersJudged;
}

int entryInt(const QString &text, bool *ok)
{
    WholeNumber number;
    if (readWholeNumber(text, &number) && number.grouped)
        return entryLocale().toInt(number.digits, ok);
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
