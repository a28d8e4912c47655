#include "SearchBankTableModel.h"

#include "SearchBankTableText.h"

namespace sbank {

TSearchBankTableModel::TSearchBankTableModel(const TStore& store, QObject* parent)
    : CellTableModel(kSearchBankCount, kSearchTableColumns, parent), store_(store)
{
}

QString TSearchBankTableModel::CellText(int row, int col) const { return SearchTableCellText(store_, row, col); }

bool TSearchBankTableModel::CellGreyed(int row, int col) const
{
    return SearchTableCellGreyed(store_.SearchBankData[row].ReadState, col);
}

QString TSearchBankTableModel::Heading(int col) const { return SearchTableHeading(col); }

}  // namespace sbank
