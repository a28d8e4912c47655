// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only table model whose rows and columns never change: the owner supplies each
// cell's text, whether it is greyed and the column headings; Redraw() tells the views to
// fetch every cell again.
#pragma once

#include <QAbstractTableModel>

#include <functional>

namespace kwidgets {

struct TCells {
    std::function<QString(int row, int col)> text;
    std::function<bool(int row, int col)> greyed;
    std::function<QString(int col)> heading;
    // For a row whose record is changed and not yet written: what it held before; empty
    // otherwise. May be left unset.
    std::function<QString(int row)> changed;
    // The same for a screen reader ("changed, was …"). May be left unset.
    std::function<QString(int row)> changedDescription;
};

// What a screen reader is told of a cell besides its text: that its record is changed
// (`changed`, "changed, was …") and that it was not read from the receiver.
QString CellDescription(const QString& changed, bool notRead);

// The full name of a column heading, shown as the heading's tooltip; an unknown heading is
// its own name.
QString HeadingToolTip(const QString& heading);

class CellTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CellTableModel(int rows, int columns, TCells cells, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    // Notifies every cell; rows and columns stay, so the views keep their selection.
    void Redraw();

private:
    int rows_;
    int columns_;
    TCells cells_;
};

}  // namespace kwidgets
