/*
 * Measures the button's size hint under each candidate text, then restores the shown text and
 * keeps the widest.
 */
#include "buttonwidth.h"

#include <QAbstractButton>

void reserveWidestText(QAbstractButton *button, const QStringList &texts)
{
    const QString shown = button->text();
    int widest = 0;
    for (const QString &text : texts) {
        button->setText(text);
        widest = qMax(widest, button->sizeHint().width());
    }
    button->setText(shown);
    button->setMinimumWidth(widest);
}
