// SPDX-License-Identifier: GPL-3.0-or-later
// The memory table over the store: one bank's channels, a row per channel, the texts of
// MemTableText. Nothing is copied; Show() tells the views to fetch again.
#pragma once

#include "CellTableModel.h"
#include "Store.h"

#include <functional>
#include <vector>

class QMimeData;

class TMemTableModel : public kwidgets::CellTableModel {
    Q_OBJECT
public:
    explicit TMemTableModel(const TStore& store, QObject* parent = nullptr);

    int Bank() const { return bank_; }
    // Shows bank (ignored when out of range) and refreshes every cell.
    void Show(int bank);

    // Rows dragged out of the table and channels dropped onto it: the table's actions set
    // these. A drop on row -1 (below the last) lands on the last row.
    std::function<QMimeData*(const std::vector<int>& rows)> DragOut;
    std::function<bool(const QMimeData& data, Qt::DropAction action, int row)> DropIn;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

private:
    int bank_ = 0;
};
