// SPDX-License-Identifier: GPL-3.0-or-later
// The search bank table over the store: a row per bank, the texts of SearchBankTableText.
// Nothing is copied; Refresh() tells the views to fetch again.
#pragma once

#include "Store.h"

#include <QAbstractTableModel>

namespace sbank {

class TSearchBankTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TSearchBankTableModel(const TStore& store, QObject* parent = nullptr);

    void Refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const TStore& store_;
};

}  // namespace sbank
