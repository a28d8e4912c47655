// SPDX-License-Identifier: GPL-3.0-or-later
#include "NotReadDelegate.h"

#include "CellRoles.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace kwidgets {

namespace {

// a moved the fraction part/255 of the way to b.
QColor Blend(const QColor& a, const QColor& b, int part)
{
    const auto mix = [part](int x, int y) { return x + (y - x) * part / 255; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

}  // namespace

NotReadDelegate::NotReadDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QColor NotReadDelegate::NotReadBackground(const QPalette& palette)
{
    // About a quarter of the way from the cells' base to their text: white and black
    // give silver (192, 192, 192), a dark base a lighter grey.
    return Blend(palette.color(QPalette::Base), palette.color(QPalette::Text), 63);
}

QColor NotReadDelegate::NotReadText(const QPalette& palette)
{
    // Further towards the text, so it reads on the grey but stays apart from read cells.
    return Blend(palette.color(QPalette::Base), palette.color(QPalette::Text), 170);
}

void NotReadDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setClipRect(option.rect);
    if (index.data(kNotReadRole).toBool()) {
        painter->fillRect(option.rect, NotReadBackground(option.palette));
        painter->setPen(NotReadText(option.palette));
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
    if (!index.data(kChangedRole).toString().isEmpty()) {
        // A changed record: a warm tint where the cell is not greyed, its text bold italic
        // and a corner mark, so it shows without colour too.
        if (!index.data(kNotReadRole).toBool() && !(option.state & QStyle::State_Selected))
            painter->fillRect(option.rect, Blend(option.palette.color(QPalette::Base), QColor(255, 191, 0), 70));
        QFont font = option.font;
        font.setBold(true);
        font.setItalic(true);
        painter->setFont(font);
        const int mark = std::max(4, option.rect.height() / 3);
        const QPoint tl = option.rect.topLeft();
        const QPolygon corner({tl, tl + QPoint(mark, 0), tl + QPoint(0, mark)});
        painter->save();
        painter->setBrush(painter->pen().color());
        painter->drawPolygon(corner);
        painter->restore();
    }
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

}  // namespace kwidgets
