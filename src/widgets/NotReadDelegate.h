// SPDX-License-Identifier: GPL-3.0-or-later
// Draws every cell as a string grid does: the text from 2 pixels in, on one line, cut at
// the cell's edge rather than elided (the column widths fit the texts, not the view's item
// margins). Cells whose kNotReadRole is true go on silver in the disabled text colour.
#pragma once

#include <QStyledItemDelegate>

namespace kwidgets {

class NotReadDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit NotReadDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace kwidgets
