#include "itemdelegate.h"

#include <QComboBox>
#include <QEvent>
#include <QListView>

namespace {

// Keeps the wheel from a combo box that does not have the focus: the event is
// ignored before the combo sees it, so the combo neither steps nor emits, and
// the wheel goes on to its parents as over any widget that does not take it.
class WheelOnlyWithFocus : public QObject
{
public:
    explicit WheelOnlyWithFocus(QComboBox *combo)
        : QObject(combo)
        , combo(combo)
    {
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != combo || event->type() != QEvent::Wheel || combo->hasFocus())
            return false;
        event->ignore();
        return true;
    }

private:
    QComboBox *combo;
};

} // namespace

ItemDelegate::ItemDelegate(QObject *parent)
    : QItemDelegate(parent)
{}

void ItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem styled(option);
    styled.state &= ~QStyle::State_HasFocus;
    styled.palette.setBrush(QPalette::All, QPalette::Highlight, QBrush(QColor(230, 230, 230, 90)));
    styled.palette.setBrush(QPalette::All, QPalette::Text, QBrush(QColor(230, 230, 230)));
    QItemDelegate::paint(painter, styled, index);
}

void applyStyledPopup(QComboBox *combo, QWidget *owner)
{
    auto *view = new QListView(owner);
    combo->setView(view);
    if (QWidget *popup = view->parentWidget()) {
        popup->setAttribute(Qt::WA_TranslucentBackground);
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    }
    view->setStyleSheet(QStringLiteral("QListView{    border:1px solid rgb(80, 80, 80);    background-color: rgba(80, "
                                       "80, 80,230);    color:rgb(255,255,255);  }"));
    view->setItemDelegate(new ItemDelegate(owner));
    // Focus by click or Tab only: Qt's default for a combo box, WheelFocus,
    // would hand it the focus (and then the wheel) as the pointer passes.
    combo->setFocusPolicy(Qt::StrongFocus);
    new WheelOnlyWithFocus(combo);
}
