// SPDX-License-Identifier: GPL-3.0-or-later
// A table view whose leading columns stay in view when it scrolls sideways: a second view
// over the same model and selection shows only those columns and lies over the left edge.
// Rows and heading have one fixed height; one row is selected at a time; nothing is edited
// in place.
#pragma once

#include <QTableView>

namespace kwidgets {

class FrozenColumnsView : public QTableView {
    Q_OBJECT
public:
    FrozenColumnsView(int frozenColumns, int rowHeight, QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The view over the frozen columns (objectName: this view's + "FixedColumns").
    QTableView* Frozen() const { return frozen_; }
    // Both views draw their cells with delegate.
    void SetCellDelegate(QAbstractItemDelegate* delegate);
    // Column c as wide as samples[c] in the view's font.
    void FitColumnsToSamples(const QStringList& samples);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint) override;

private:
    void SyncFrozen();
    void UpdateFrozenGeometry();

    QTableView* frozen_ = nullptr;
    int frozenCount_ = 0;
};

}  // namespace kwidgets
