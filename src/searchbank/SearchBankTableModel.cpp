// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankTableModel.h"

#include "TableChangeText.h"

#include "SearchBankTableText.h"

namespace sbank {

// Each callback reads the store through a pointer captured here, so the store must outlive the
// model. A row is the bank number itself.
TSearchBankTableModel::TSearchBankTableModel(const TStore& store, QObject* parent)
    : CellTableModel(
          kSearchBankCount, kSearchTableColumns,
          {[s = &store](int row, int col) { return SearchTableCellText(*s, row, col); },
           [s = &store](int row, int col) { return SearchTableCellGreyed(s->SearchBankData[row].ReadState, col); },
           SearchTableHeading,
           [s = &store](int row) { return ChangedText(s->SearchBankData[row], s->Changes.SearchBank[row]); },
           [s = &store](int row) { return ChangedDescription(s->SearchBankData[row], s->Changes.SearchBank[row]); }},
          parent)
{
}

}  // namespace sbank
