#ifndef BUTTONWIDTH_H
#define BUTTONWIDTH_H

// Buttons whose text switches between a few: each is kept as wide as the
// widest of them, so that a switch moves nothing around it.

#include <QStringList>

class QAbstractButton;

// Sets the button's minimum width to its size hint's for the widest of
// `texts`; the button keeps the text it shows.
void reserveWidestText(QAbstractButton *button, const QStringList &texts);

#endif // BUTTONWIDTH_H
