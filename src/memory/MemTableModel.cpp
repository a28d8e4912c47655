// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemTableModel.h"

#include "MemTableText.h"
#include "TableChangeText.h"

TMemTableModel::TMemTableModel(const TStore& store, QObject* parent)
    : CellTableModel(
          kMemChPerBank, kMemTableColumns,
          {[this, s = &store](int row, int col) { return MemTableCellText(*s, bank_, row, col); },
           [this, s = &store](int row, int col) { return MemTableCellGreyed(s->MemChData[bank_][row].ReadState, col); },
           MemTableHeading,
           [this, s = &store](int row) {
               const TChangeMark<TMemChElement>& mark = s->Changes.MemCh[bank_][row];
               return ChangedText(s->MemChData[bank_][row], mark);
           },
           [this, s = &store](int row) {
               return ChangedDescription(s->MemChData[bank_][row], s->Changes.MemCh[bank_][row]);
           }},
          parent)
{
}

void TMemTableModel::Show(int bank)
{
    if (bank < 0 || bank >= kMemBankCount)
        return;
    bank_ = bank;
    Redraw();
}
