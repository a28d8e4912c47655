// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankTableModel.h"

#include "CellRoles.h"
#include "SearchBankTableText.h"

namespace sbank {

TSearchBankTableModel::TSearchBankTableModel(const TStore& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store)
{
}

void TSearchBankTableModel::Refresh()
{
    // Rows and columns never change, so the views keep their selection.
    emit dataChanged(index(0, 0), index(kSearchBankCount - 1, kSearchTableColumns - 1));
}

int TSearchBankTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kSearchBankCount;
}

int TSearchBankTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kSearchTableColumns;
}

QVariant TSearchBankTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return SearchTableCellText(store_, index.row(), index.column());
    case kwidgets::kNotReadRole:
        return SearchTableCellGreyed(store_.SearchBankData[index.row()].ReadState, index.column());
    default:
        return {};
    }
}

QVariant TSearchBankTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return SearchTableHeading(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TSearchBankTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace sbank
