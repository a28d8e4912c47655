// SPDX-License-Identifier: GPL-3.0-or-later
// What the memory and search bank tabs have in common: a page stacking a top panel, the
// table grid and a bottom panel, the grid's current row and the region display.
#pragma once

#include "ChangeTracker.h"
#include "TabControls.h"

#include <QObject>

#include <functional>
#include <vector>

class QTableView;
class QWidget;

namespace kwidgets {

class TableTab : public QObject {
    Q_OBJECT
public:
    // The grid's current row, counting the heading row as 0 (so record = row - 1); 1 when
    // none is current.
    int CurrentRow() const;
    // Makes row (1 to the record count) current in the current column; other rows are ignored.
    void SetCurrentRow(int row);
    // Item index of the region radio group (0 "USA", 1 "JAPAN", 2 "EURO.").
    int RegionItemIndex() const;

    // Hooks the application sets.
    // Offset entry 39 read: the tab's edit dialog rebuilds its offset list.
    std::function<void()> OffsetListComplete;
    // Region answer: the other tab's region radio group selects the item.
    std::function<void(int region)> RegionChanged;
    // The user changed the store here (a paste): the frame records it as an edit of the
    // records touched.
    std::function<void(const QString& what, const std::vector<TRecordId>& touched)> Edited;

protected:
    TableTab(int records, QObject* parent);

    // Builds the three parts in this order and stacks them on page; the grid takes the
    // height the panels leave.
    void BuildPage(QWidget* page);
    virtual QWidget* BuildTop(QWidget* page) = 0;
    virtual QTableView* BuildGrid(QWidget* page) = 0;
    virtual QWidget* BuildBottom(QWidget* page) = 0;

    TRegionRadios region_;

private:
    int records_;
    QTableView* grid_ = nullptr;
};

// Calls hook as it is at the time of the call, so it may be set after this.
template <class... Args>
std::function<void(Args...)> LateHook(const std::function<void(Args...)>& hook)
{
    return [&hook](Args... args) {
        if (hook)
            hook(args...);
    };
}

}  // namespace kwidgets
