// SPDX-License-Identifier: GPL-3.0-or-later
#include "CellTableModel.h"

#include "CellRoles.h"

namespace kwidgets {

CellTableModel::CellTableModel(int rows, int columns, TCells cells, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), columns_(columns), cells_(std::move(cells))
{
}

void CellTableModel::Redraw()
{
    emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

int CellTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int CellTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant CellTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole: return cells_.text(index.row(), index.column());
    case kNotReadRole: return cells_.greyed(index.row(), index.column());
    default: return {};
    }
}

QVariant CellTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return cells_.heading(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CellTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace kwidgets
