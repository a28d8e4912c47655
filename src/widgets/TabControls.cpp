// SPDX-License-Identifier: GPL-3.0-or-later
#include "TabControls.h"

#include "FrozenColumnsView.h"
#include "NotReadDelegate.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace kwidgets {

QWidget* MakePanel(QWidget* page, const char* name)
{
    auto* panel = new QWidget(page);
    panel->setObjectName(QString::fromLatin1(name));
    // A fixed vertical size policy keeps the panel at its layout's height instead of letting it
    // take up spare room.
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return panel;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QHBoxLayout* MakeTopRow(QWidget* panel, QPushButton* abort)
{
    // The panel takes this layout; the stretch between the caller's controls and the Abort button
    // pushes the button to the right edge.
    auto* outer = new QHBoxLayout(panel);
    outer->setContentsMargins(8, 6, 8, 6);
    auto* own = new QHBoxLayout;
    outer->addLayout(own);
    outer->addStretch(1);
    outer->addWidget(abort, 0, Qt::AlignTop | Qt::AlignRight);
    // Callers add their own controls to the inner layout, to the left of the stretch.
    return own;
}

void AddCopyPanelLine(QWidget* panel, QLabel* line)
{
    // Does nothing unless the panel's layout is a grid; the new label goes in column 1 of a new
    // row at the bottom.
    if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
        grid->addWidget(line, grid->rowCount(), 1);
}

int TRegionRadios::Checked() const
{
    // −1 while no radio is checked, as after Select with an unknown region.
    return buttons->checkedId();
}

void TRegionRadios::Select(int region) const
{
    QAbstractButton* b = buttons->button(region);
    if (b) {
        b->setChecked(true);
    } else {
        // Not known yet: no item may pass for the receiver's region.
        buttons->setExclusive(false);
        for (QAbstractButton* each : buttons->buttons())
            each->setChecked(false);
        buttons->setExclusive(true);
    }
    // "unknown" is shown exactly when no radio matches the region.
    unknown->setVisible(b == nullptr);
}

TRegionRadios MakeRegionRadios(QWidget* parent, const QString& boxName, const QString& radioPrefix, QObject* owner)
{
    TRegionRadios r;
    r.box = new QGroupBox(QStringLiteral("Region"), parent);
    r.box->setObjectName(boxName);
    auto* row = new QHBoxLayout(r.box);
    r.buttons = new QButtonGroup(owner);
    const char* const items[] = {"USA", "JAPAN", "EURO."};
    // Each radio's id is its index in items, so ids 0 to 2 are the regions passed to Select.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(items[i]), r.box);
        radio->setObjectName(radioPrefix + QString::number(i));
        r.buttons->addButton(radio, i);
        row->addWidget(radio);
    }
    r.unknown = new QLabel(QStringLiteral("unknown"), r.box);
    r.unknown->setObjectName(radioPrefix + QStringLiteral("Unknown"));
    // The box keeps its size when the region becomes known, and being of fixed size it
    // does not pass the change up: otherwise the whole window is laid out and redrawn in
    // the middle of the first read.
    QSizePolicy keep = r.unknown->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    r.unknown->setSizePolicy(keep);
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->addWidget(r.unknown);
    // Starts with the region not known: nothing checked and "unknown" shown.
    r.Select(-1);
    r.box->setEnabled(false);  // shows the receiver's region only
    return r;
}

TRegionRadios MakeCopyPanel(QWidget* page, const char* panelName, const QString& prefix, const char* copyCaption,
                            const char* pasteCaption, const TCopyPanelSlots& out, QObject* owner,
                            std::function<void()> onCopy, std::function<void()> onPaste)
{
    // Builds the Latin-1 name; the temporary QByteArray lives until the end of each full
    // statement, so the constData passed to MakeButton or MakeLabel stays valid for that call.
    const auto name = [&prefix](const char* part) { return (prefix + QLatin1String(part)).toLatin1(); };
    // out holds references, so each assignment here stores the new widget in the caller's own
    // pointer.
    out.panel = MakePanel(page, panelName);
    out.copy = MakeButton(out.panel, name("CopyButton").constData(), copyCaption);
    out.source = MakeLabel(out.panel, name("CopyLabel").constData(), QStringLiteral("Copy Src : "));
    out.freq = MakeLabel(out.panel, name("CopyFreqLabel").constData(), QString());
    out.paste = MakeButton(out.panel, name("PasteButton").constData(), pasteCaption);
    out.paste->setEnabled(false);
    // The handlers are moved into the connections, which owner keeps alive for as long as it
    // exists.
    ConnectClicks(owner, {{out.copy, std::move(onCopy)}, {out.paste, std::move(onPaste)}});
    const TRegionRadios region = MakeRegionRadios(out.panel, prefix + QStringLiteral("RegionRadioGroup"),
                                                  prefix + QStringLiteral("RegionRadio"), owner);
    out.region = region.box;

    // Buttons on the left, the copy labels beside them, the region on the right; the
    // region box spans every line so a further line (AddCopyPanelLine) keeps it whole.
    auto* grid = new QGridLayout(out.panel);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->addWidget(out.copy, 0, 0);
    grid->addWidget(out.paste, 1, 0);
    grid->addWidget(out.source, 0, 1);
    grid->addWidget(out.freq, 1, 1);
    grid->setColumnStretch(1, 1);
    // The region box spans rows 0 to 2: copy, paste, and one further line from AddCopyPanelLine.
    grid->addWidget(out.region, 0, 2, 3, 1, Qt::AlignRight | Qt::AlignVCenter);
    // Long copied titles are cut at the label, not by widening the window.
    out.freq->setMinimumWidth(1);
    // Returns the whole region set, whose box is already in out.region, so the caller can call
    // Select and Checked on it.
    return region;
}

FrozenColumnsView* MakeGrid(QWidget* page, const TGridSpec& shape, QAbstractItemModel* model, QObject* context,
                            std::function<void(int col, int row)> frozenCellClick, std::function<void()> doubleClick)
{
    auto* grid = new FrozenColumnsView(shape.frozenColumns, shape.rowHeight, page);
    grid->setObjectName(QString::fromLatin1(shape.name));
    // The grid becomes the model's parent, so the model is deleted with the grid.
    model->setParent(grid);
    grid->setModel(model);
    grid->SetCellDelegate(new NotReadDelegate(grid));
    // Without samples, the columns keep their default widths.
    if (!shape.widthSamples.isEmpty())
        grid->FitColumnsToSamples(shape.widthSamples);
    // On a model with no rows the index is invalid and no cell is made current.
    grid->setCurrentIndex(model->index(0, 0));
    // At its smallest the window still shows the heading and a few rows.
    constexpr int kRowsAtLeast = 5;
    // One more row for the heading: with a row height of 20 that is 6 × 20 = 120 pixels, plus both
    // frame edges and one scroll bar's thickness.
    grid->setMinimumHeight((kRowsAtLeast + 1) * shape.rowHeight + 2 * grid->frameWidth() +
                           grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid));

    QObject::connect(grid->Frozen(), &QTableView::clicked, context,
                     [frozenCellClick](const QModelIndex& index) { frozenCellClick(index.column(), index.row() + 1); });
    // Each lambda holds its own copy of doubleClick; context ends the connections when it is
    // destroyed.
    QObject::connect(grid->Frozen(), &QTableView::doubleClicked, context, [doubleClick] { doubleClick(); });
    QObject::connect(grid, &QTableView::doubleClicked, context, [doubleClick] { doubleClick(); });
    QObject::connect(grid, &FrozenColumnsView::RowActivated, context, [doubleClick] { doubleClick(); });
    return grid;
}

void NameGrid(QTableView* grid, const QString& name)
{
    grid->setAccessibleName(name);
    // Only a FrozenColumnsView has the second view; a plain QTableView gets just its own name.
    if (auto* frozen = qobject_cast<FrozenColumnsView*>(grid))
        frozen->Frozen()->setAccessibleName(name + QStringLiteral(", fixed columns"));
}

void AllowManyRows(QTableView* grid)
{
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The frozen view shares the grid's selection model, so it must allow the same selection mode.
    if (auto* frozen = qobject_cast<FrozenColumnsView*>(grid))
        frozen->Frozen()->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QAction* AddRowAction(QTableView* grid, QObject* owner, const char* name, const QString& text, const QKeySequence& key)
{
    auto* a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    // The action belongs to the grid, so its shortcut fires only while the focus is in the grid or
    // its children.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(a);
    return a;
}

void ConnectClicks(QObject* context, std::initializer_list<std::pair<QPushButton*, std::function<void()>>> clicks)
{
    for (const auto& [button, handler] : clicks)
        QObject::connect(button, &QPushButton::clicked, context, handler);
}

QStringList WidthSamples(int count, QString (*sample)(int col))
{
    QStringList samples;
    // sample is called once per column, in column order.
    for (int c = 0; c < count; ++c)
        samples << sample(c);
    return samples;
}

}  // namespace kwidgets
