// SPDX-License-Identifier: GPL-3.0-or-later
// A table view whose leading columns stay in view when it scrolls sideways: a second view
// over the same model and selection shows only those columns and lies over the left edge.
// Rows and heading have one fixed height; one row is selected at a time; nothing is edited
// in place.
#pragma once

#include <QSet>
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
    // Column c as wide as samples[c] in the view's font, and never narrower than its
    // heading; a column the user has resized (or SetColumnWidths restored) keeps its width.
    void FitColumnsToSamples(const QStringList& samples);
    // The widths of all columns, to remember them, and back; 0 or a missing entry leaves
    // a column as it is.
    QList<int> ColumnWidths() const;
    void SetColumnWidths(const QList<int>& widths);

signals:
    // Return, Enter, F2 or Space on the current row: what a double-click does.
    void RowActivated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint) override;

private:
    void SyncFrozen();
    void UpdateFrozenGeometry();

    QTableView* frozen_ = nullptr;
    int frozenCount_ = 0;
    bool fitting_ = false;
    QSet<int> userSized_;
};

}  // namespace kwidgets
