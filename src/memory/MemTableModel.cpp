// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemTableModel.h"

#include "ChannelClipboard.h"
#include "MemTableText.h"
#include "TableChangeText.h"

#include <QMimeData>

#include <algorithm>

TMemTableModel::TMemTableModel(const TStore& store, QObject* parent)
    : CellTableModel(
          kMemChPerBank, kMemTableColumns,
          {[this, s = &store](int row, int col) { return MemTableCellText(*s, bank_, row, col); },
           [this, s = &store](int row, int col) { return MemTableCellGreyed(s->MemChData[bank_][row].ReadState, col); },
           MemTableHeading,
           [this, s = &store](int row) {
               // Each callback reads bank_ when it is called, so a Show changes what every cell,
               // grey state and change mark refers to.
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
    // An out-of-range bank is ignored; the table keeps showing the bank it had.
    if (bank < 0 || bank >= kMemBankCount)
        return;
    bank_ = bank;
    Redraw();
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex& index) const
{
    return CellTableModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList TMemTableModel::mimeTypes() const
{
    return {QString::fromLatin1(memtab::kChannelsMime)};
}

QMimeData* TMemTableModel::mimeData(const QModelIndexList& indexes) const
{
    // Without a DragOut callback, no drag starts.
    if (!DragOut)
        return nullptr;
    std::vector<int> rows;
    // The index list holds one entry per selected cell, so rows are sorted and made unique before
    // DragOut gets them.
    for (const QModelIndex& i : indexes)
        if (i.isValid() && i.row() >= 0 && i.row() < kMemChPerBank)
            rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows.empty() ? nullptr : DragOut(rows);
}

bool TMemTableModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&) const
{
    // Drops are accepted only with a DropIn callback, a move or copy, and the channels format.
    return data && DropIn && (action == Qt::MoveAction || action == Qt::CopyAction) &&
           data->hasFormat(QString::fromLatin1(memtab::kChannelsMime));
}

bool TMemTableModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // Dropped on a cell: its row; between rows: the row under the gap.
    const int target = parent.isValid() ? parent.row() : row;
    // A row of -1 (dropped below the last row or on empty space) maps to the last channel, and any
    // target is clamped into the bank.
    return DropIn(*data, action, std::clamp(target < 0 ? kMemChPerBank - 1 : target, 0, kMemChPerBank - 1));
}

Qt::DropActions TMemTableModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions TMemTableModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}
