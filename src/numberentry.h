#ifndef NUMBERENTRY_H
#define NUMBERENTRY_H

// Validators and readers for the editors' numeric entry fields. Both work in
// the C locale with group separators refused, so exactly the text a
// validator lets finish reads back as the number it shows: "4.3" is the one
// decimal form, and neither "4,3" nor a grouped "1,000" can finish an edit.

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLocale>
#include <QString>

// The locale every numeric entry is validated and read in.
QLocale entryLocale();

QIntValidator *makeIntValidator(int bottom, int top, QObject *parent);
// Standard notation with at most `decimals` decimals.
QDoubleValidator *makeDoubleValidator(double bottom, double top, int decimals, QObject *parent);

// The text read in entryLocale(); 0 with *ok false when it is no number.
int entryInt(const QString &text, bool *ok = nullptr);
double entryDouble(const QString &text, bool *ok = nullptr);

#endif // NUMBERENTRY_H
