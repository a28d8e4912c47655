// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableTab.h"

#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kwidgets {

TableTab::TableTab(int records, QObject* parent) : QObject(parent), records_(records) {}

void TableTab::BuildPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The builders are pure virtual, so they are called here rather than from the constructor;
    // grid_ stays null until this runs, and CurrentRow and SetCurrentRow use it.
    QWidget* top = BuildTop(page);
    grid_ = BuildGrid(page);
    QWidget* bottom = BuildBottom(page);
    layout->addWidget(top);
    layout->addWidget(grid_, 1);
    layout->addWidget(bottom);
}

int TableTab::CurrentRow() const
{
    const int row = grid_->currentIndex().row();
    // A model row is one below the displayed row: model row 4 gives 5; no current index (-1) or a
    // row at or past records_ gives 1.
    return row >= 0 && row < records_ ? row + 1 : 1;
}

void TableTab::SetCurrentRow(int row)
{
    // Setting it again would clear a selection of several rows down to this one.
    if (row >= 1 && row <= records_ && grid_->currentIndex().row() != row - 1)
        grid_->setCurrentIndex(grid_->model()->index(row - 1, std::max(0, grid_->currentIndex().column())));
}

int TableTab::RegionItemIndex() const
{
    return region_.Checked();
}

}  // namespace kwidgets
