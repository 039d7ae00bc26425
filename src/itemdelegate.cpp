#include "itemdelegate.h"

#include <QComboBox>
#include <QListView>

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
}
