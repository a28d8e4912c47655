// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemTableModel.h"

#include "CellRoles.h"
#include "MemTableText.h"

TMemTableModel::TMemTableModel(const TStore& store, QObject* parent) : QAbstractTableModel(parent), store_(store) {}

void TMemTableModel::Show(int bank)
{
    if (bank < 0 || bank >= kMemBankCount)
        return;
    bank_ = bank;
    // Rows and columns never change, so the views keep their selection.
    emit dataChanged(index(0, 0), index(kMemChPerBank - 1, kMemTableColumns - 1));
}

int TMemTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kMemChPerBank;
}

int TMemTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kMemTableColumns;
}

QVariant TMemTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return MemTableCellText(store_, bank_, index.row(), index.column());
    case kwidgets::kNotReadRole:
        return MemTableCellGreyed(store_.MemChData[bank_][index.row()].ReadState, index.column());
    default:
        return {};
    }
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return MemTableHeading(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
