// SPDX-License-Identifier: GPL-3.0-or-later
// Draws every cell as a string grid does: the text from 2 pixels in, on one line, cut at
// the cell's edge rather than elided (the column widths fit the texts, not the view's item
// margins). Cells whose kNotReadRole is true are greyed: silver under dark text in a light
// theme, and the same step from the base colour towards the text in a dark one.
#pragma once

#include <QStyledItemDelegate>

namespace kwidgets {

class NotReadDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit NotReadDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The not-read cell's background and text colours for a palette.
    static QColor NotReadBackground(const QPalette& palette);
    static QColor NotReadText(const QPalette& palette);
};

}  // namespace kwidgets
