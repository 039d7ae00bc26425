#ifndef NUMBERENTRY_H
#define NUMBERENTRY_H

// Validators and readers for the editors' numeric entry fields. Both work in
// the C locale, so exactly the text a validator lets finish reads back as
// the number it shows. In a decimal field a typed comma becomes the point
// ("4,3" is 4.3 in any locale). In a whole-number field a comma or a point
// groups thousands ("1,000" and "1.000" are 1000, "12,500" is 12500); any
// other separator stays as typed and finishes nothing ("20,5", "1,00").
//
// keepInEffect makes a field show the value in effect: whatever was typed,
// once editing ends the field shows the value its editor holds.

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLocale>
#include <QString>

#include <functional>

class QLineEdit;

// The locale every numeric entry is validated and read in.
QLocale entryLocale();

QIntValidator *makeIntValidator(int bottom, int top, QObject *parent);
// Standard notation with at most `decimals` decimals.
QDoubleValidator *makeDoubleValidator(double bottom, double top, int decimals, QObject *parent);

// The text read in entryLocale(); 0 with *ok false when it is no number.
int entryInt(const QString &text, bool *ok = nullptr);
double entryDouble(const QString &text, bool *ok = nullptr);

// How many characters the entry validators have judged so far, in all
// fields together: the work their texts have cost.
qint64 entryCharactersJudged();

// Keeps `field` showing inEffect(), the text of the value it stands for as
// its editor writes it (call it after setting one of the validators above):
// - When editing ends (Return or Enter, or the focus leaving the field as
//   QLineEdit counts it), after the field's own handling, so after an
//   acceptable text has finished the edit and the editor has taken it, a text
//   other than inEffect() is replaced by it. Refused, clamped and taken text
//   thus all end as the value in effect.
// - A field whose shown text its validator refuses (a frequency with "Hz")
//   edits like any number field: a number followed by what is left of the
//   part of the shown text that no number holds ("2000Hz", "80H") is
//   unfinished input, and when editing ends the number alone finishes the
//   edit ("2000"). Letters and digits beyond that part stay refused, and the
//   untouched shown text finishes nothing. (QLineEdit checks an edit only while its text is not
//   refused, so without this a refused text shown would let any edit
//   through.) Of fields sharing one validator, the one with the focus counts.
// inEffect reads `owner`; once the owner is being destroyed nothing is done.
void keepInEffect(QLineEdit *field, QObject *owner, std::function<QString()> inEffect);

#endif // NUMBERENTRY_H
