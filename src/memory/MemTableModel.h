// SPDX-License-Identifier: GPL-3.0-or-later
// The memory table over the store: one bank's channels, a row per channel, the texts of
// MemTableText. Nothing is copied; Show() tells the views to fetch again.
#pragma once

#include "Store.h"

#include <QAbstractTableModel>

class TMemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TMemTableModel(const TStore& store, QObject* parent = nullptr);

    int Bank() const { return bank_; }
    // Shows bank (ignored when out of range) and refreshes every cell.
    void Show(int bank);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const TStore& store_;
    int bank_ = 0;
};
