#include "numberentry.h"

QLocale entryLocale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return locale;
}

QIntValidator *makeIntValidator(int bottom, int top, QObject *parent)
{
    auto *validator = new QIntValidator(bottom, top, parent);
    validator->setLocale(entryLocale());
    return validator;
}

QDoubleValidator *makeDoubleValidator(double bottom, double top, int decimals, QObject *parent)
{
    auto *validator = new QDoubleValidator(bottom, top, decimals, parent);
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
