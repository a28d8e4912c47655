// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankTableModel.h"

#include "SearchBankTableText.h"

namespace sbank {

TSearchBankTableModel::TSearchBankTableModel(const TStore& store, QObject* parent)
    : CellTableModel(
          kSearchBankCount, kSearchTableColumns,
          {[s = &store](int row, int col) { return SearchTableCellText(*s, row, col); },
           [s = &store](int row, int col) { return SearchTableCellGreyed(s->SearchBankData[row].ReadState, col); },
           SearchTableHeading},
          parent)
{
}

}  // namespace sbank
