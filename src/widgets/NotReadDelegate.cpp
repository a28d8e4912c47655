// SPDX-License-Identifier: GPL-3.0-or-later
#include "NotReadDelegate.h"

#include "CellRoles.h"

#include <QApplication>
#include <QPainter>

namespace kwidgets {

NotReadDelegate::NotReadDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void NotReadDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setClipRect(option.rect);
    if (index.data(kNotReadRole).toBool()) {
        painter->fillRect(option.rect, QColor(192, 192, 192));
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
    } else {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    }
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

}  // namespace kwidgets
