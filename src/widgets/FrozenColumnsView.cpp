// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrozenColumnsView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace kwidgets {

// Set up with frozenColumns and rowHeight; the frozen view is a child of this view, so it is drawn
// over it and is destroyed with it.
FrozenColumnsView::FrozenColumnsView(int frozenColumns, int rowHeight, QWidget* parent)
    : QTableView(parent), frozenCount_(frozenColumns)
{
    frozen_ = new QTableView(this);
    // Keys always go to this view; the frozen view only mirrors its selection and scrolling.
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->verticalHeader()->setDefaultSectionSize(rowHeight);
    frozen_->horizontalHeader()->setSectionsClickable(false);
    frozen_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    frozen_->horizontalHeader()->setFixedHeight(rowHeight);
    // The frozen view never shows scroll bars of its own: this view's bars move it through the
    // connections below.
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per-pixel vertical scrolling here and in this view keeps the two scroll bars' values in the
    // same units, so copying one value to the other aligns the rows exactly.
    frozen_->setVerticalScrollMode(ScrollPerPixel);
    frozen_->setEditTriggers(NoEditTriggers);
    frozen_->setSelectionBehavior(SelectRows);
    frozen_->setSelectionMode(SingleSelection);
    // No frame, so its cells line up with the cells of this view that it covers.
    frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // Keeps this view's cells below the frozen view, so the frozen columns overlay the scrolled
    // ones.
    viewport()->stackUnder(frozen_);

    setEditTriggers(NoEditTriggers);
    // Tab moves on to the next control instead of from cell to cell.
    setTabKeyNavigation(false);
    frozen_->setTabKeyNavigation(false);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setShowGrid(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setFixedHeight(rowHeight);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The frozen view's name follows this view's whenever it is renamed.
    connect(this, &QObject::objectNameChanged, frozen_,
            [this](const QString& name) { frozen_->setObjectName(name + QStringLiteral("FixedColumns")); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Widths set while fitting_ is true are not the user's; any other resize, including
        // SetColumnWidths, marks the column so that FitColumnsToSamples leaves it alone.
        if (!fitting_)
            userSized_.insert(section);
        // A frozen column's width is copied to the frozen view, and the overlay is widened or
        // narrowed to match.
        if (section < frozenCount_) {
            frozen_->setColumnWidth(section, size);
            UpdateFrozenGeometry();
        }
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { frozen_->setRowHeight(section, size); });
    // Two-way sync; setValue emits valueChanged only when the value really changes, so the echo
    // stops after one step.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    frozen_->show();
}

void FrozenColumnsView::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    frozen_->setModel(model);
    // Must follow both setModel calls, since setting a model gives a view a new selection model;
    // afterwards both views show and change one selection.
    frozen_->setSelectionModel(selectionModel());
    if (model) {
        // UniqueConnection stops a model that is set again from calling SyncFrozen twice per
        // reset.
        connect(model, &QAbstractItemModel::modelReset, this, &FrozenColumnsView::SyncFrozen, Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::columnsInserted, this, &FrozenColumnsView::SyncFrozen,
                Qt::UniqueConnection);
    }
    SyncFrozen();
}

void FrozenColumnsView::SetCellDelegate(QAbstractItemDelegate* delegate)
{
    setItemDelegate(delegate);
    frozen_->setItemDelegate(delegate);
}

void FrozenColumnsView::FitColumnsToSamples(const QStringList& samples)
{
    const QFontMetrics metrics(font());
    const QFontMetrics headingMetrics(horizontalHeader()->font());
    // The heading's text plus the room the style gives a section around it.
    const int headingMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 4;
    // Marks the widths set below as fitted, not chosen by the user.
    fitting_ = true;
    // Only as many columns as there are samples are fitted; later columns keep their widths.
    for (int c = 0; c < samples.size(); ++c) {
        if (userSized_.contains(c))
            continue;
        const QString heading = model() ? model()->headerData(c, Qt::Horizontal).toString() : QString();
        const int headingWidth = heading.isEmpty() ? 0 : headingMetrics.horizontalAdvance(heading) + headingMargin;
        // E.g. a 40-pixel sample under a heading of 45 pixels plus a 10-pixel margin gives 55; an
        // empty heading leaves the sample's 40.
        setColumnWidth(c, std::max(metrics.horizontalAdvance(samples[c]), headingWidth));
    }
    fitting_ = false;
}

QList<int> FrozenColumnsView::ColumnWidths() const
{
    QList<int> widths;
    // Without a model the list is empty.
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        widths << columnWidth(c);
    return widths;
}

void FrozenColumnsView::SetColumnWidths(const QList<int>& widths)
{
    const int columns = model() ? model()->columnCount() : 0;
    // Stops at whichever is shorter, the model's columns or the list.
    for (int c = 0; c < columns && c < widths.size(); ++c) {
        if (widths[c] > 0)
            setColumnWidth(c, widths[c]);  // counts as the user's width
    }
}

void FrozenColumnsView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
    case Qt::Key_Space:
        // Enter on the keypad carries KeypadModifier; with Shift, Ctrl or another modifier the key
        // goes to the base class instead.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            if (currentIndex().isValid())
                emit RowActivated();
            // Accepted even when there is no current row, so the base class never handles these
            // keys unmodified.
            event->accept();
            return;
        }
        break;
    default: break;
    }
    QTableView::keyPressEvent(event);
}

void FrozenColumnsView::resizeEvent(QResizeEvent* event)
{
    // Base class first, so the viewport's new height is known before the overlay is sized.
    QTableView::resizeEvent(event);
    UpdateFrozenGeometry();
}

void FrozenColumnsView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.column() >= frozenCount_) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A frozen cell is always in view sideways, and scrolling sideways for it would hide the
    // columns under the frozen view: bring only its row into view.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

// A reset model or new columns come up shown and at default widths on the frozen view.
void FrozenColumnsView::SyncFrozen()
{
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        // The frozen view shows only the first frozenCount_ columns, at the widths they have in
        // this view.
        frozen_->setColumnHidden(c, c >= frozenCount_);
        if (c < frozenCount_)
            frozen_->setColumnWidth(c, columnWidth(c));
    }
    const int rows = model() ? model()->rowCount() : 0;
    // Row heights are copied row by row, so the rows of both views stay level.
    for (int r = 0; r < rows; ++r)
        frozen_->setRowHeight(r, rowHeight(r));
    UpdateFrozenGeometry();
}

void FrozenColumnsView::UpdateFrozenGeometry()
{
    int width = 0;
    // E.g. frozen columns of 60 and 80 pixels give an overlay 140 pixels wide, starting inside the
    // frame.
    for (int c = 0; c < frozenCount_; ++c)
        width += columnWidth(c);
    // Tall enough to cover the heading and the viewport, but not the horizontal scroll bar below
    // them.
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                         viewport()->height() + horizontalHeader()->height());
}

}  // namespace kwidgets
