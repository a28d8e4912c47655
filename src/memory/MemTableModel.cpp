#include "MemTableModel.h"

#include "MemTableText.h"

TMemTableModel::TMemTableModel(const TStore& store, QObject* parent)
    : CellTableModel(kMemChPerBank, kMemTableColumns, parent), store_(store)
{
}

void TMemTableModel::Show(int bank)
{
    if (bank < 0 || bank >= kMemBankCount)
        return;
    bank_ = bank;
    Redraw();
}

QString TMemTableModel::CellText(int row, int col) const { return MemTableCellText(store_, bank_, row, col); }

bool TMemTableModel::CellGreyed(int row, int col) const
{
    return MemTableCellGreyed(store_.MemChData[bank_][row].ReadState, col);
}

QString TMemTableModel::Heading(int col) const { return MemTableHeading(col); }
