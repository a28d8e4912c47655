// SPDX-License-Identifier: GPL-3.0-or-later
// The search bank table over the store: a row per bank, the texts of SearchBankTableText.
// Nothing is copied; Refresh() tells the views to fetch again.
#pragma once

#include "CellTableModel.h"
#include "Store.h"

namespace sbank {

class TSearchBankTableModel : public kwidgets::CellTableModel {
    Q_OBJECT
public:
    explicit TSearchBankTableModel(const TStore& store, QObject* parent = nullptr);

    void Refresh() { Redraw(); }
};

}  // namespace sbank
