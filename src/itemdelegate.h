#ifndef ITEMDELEGATE_H
#define ITEMDELEGATE_H

// The dark drop-down lists of every combo box: ItemDelegate paints the list
// entries in light colours without a focus frame, and applyStyledPopup gives
// a combo box the whole look (its own list view, a translucent frameless
// popup, the view's style sheet and one delegate) and its wheel rule.

#include <QItemDelegate>

class QComboBox;
class QWidget;

class ItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit ItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Applies the styled popup to `combo`; the list view and the delegate are
// created as children of `owner`, the window or editor that holds the combo.
// The combo also takes the wheel only while it has the focus (after a click
// or Tab): a wheel over it without the focus changes nothing and does not
// give it the focus. Its items, current index and signals are left alone.
void applyStyledPopup(QComboBox *combo, QWidget *owner);

#endif // ITEMDELEGATE_H
