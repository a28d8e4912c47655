// SPDX-License-Identifier: GPL-3.0-or-later
// The memory table over the store: one bank's channels, a row per channel, the texts of
// MemTableText. Nothing is copied; Show() tells the views to fetch again.
#pragma once

#include "CellTableModel.h"
#include "Store.h"

class TMemTableModel : public kwidgets::CellTableModel {
    Q_OBJECT
public:
    explicit TMemTableModel(const TStore& store, QObject* parent = nullptr);

    int Bank() const { return bank_; }
    // Shows bank (ignored when out of range) and refreshes every cell.
    void Show(int bank);

private:
    int bank_ = 0;
};
