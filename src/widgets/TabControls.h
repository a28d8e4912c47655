// SPDX-License-Identifier: GPL-3.0-or-later
// Controls the memory and search bank tabs place on their panels: buttons and labels in
// layouts, the read-only region display and the table grid over its model.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>

class QAbstractItemModel;
class QAction;
class QKeySequence;
class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QTableView;
class QObject;
class QPushButton;
class QWidget;

namespace kwidgets {

class FrozenColumnsView;

// A panel that takes the height its layout needs.
QWidget* MakePanel(QWidget* page, const char* name);
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption);
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text);
// The top row of a tab: the tab's own controls (left), then its Abort button at the top
// right, where every tab has it.
QHBoxLayout* MakeTopRow(QWidget* panel, QPushButton* abort);

// The receiver's region: "USA", "JAPAN", "EURO." (ids 0 to 2), shown but not chosen here.
struct TRegionRadios {
    QGroupBox* box = nullptr;
    QButtonGroup* buttons = nullptr;
    QLabel* unknown = nullptr;  // shown while the receiver's region is not known

    int Checked() const;
    // Checks the item of the region; an id out of range (the region is not known) checks
    // none and shows "unknown".
    void Select(int region) const;
};
// The box is named boxName, its radios radioPrefix0 to 2; owner owns the button group.
TRegionRadios MakeRegionRadios(QWidget* parent, const QString& boxName, const QString& radioPrefix, QObject* owner);

// A further line under the copy labels of a panel MakeCopyPanel built.
void AddCopyPanelLine(QWidget* panel, QLabel* line);

// Where a tab keeps the controls of the panel under its table.
struct TCopyPanelSlots {
    QWidget*& panel;
    QPushButton*& copy;
    QPushButton*& paste;
    QLabel*& source;
    QLabel*& freq;
    QGroupBox*& region;
};
// The panel under a table: copy and paste buttons (paste disabled until a copy), the copy
// source and frequency labels, and the region display, which it returns. Its controls are
// named prefix + "CopyButton", "PasteButton", "CopyLabel", "CopyFreqLabel",
// "RegionRadioGroup" and "RegionRadio"; owner holds the connections and the region group.
TRegionRadios MakeCopyPanel(QWidget* page, const char* panelName, const QString& prefix, const char* copyCaption,
                            const char* pasteCaption, const TCopyPanelSlots& out, QObject* owner,
                            std::function<void()> onCopy, std::function<void()> onPaste);

struct TGridSpec {
    const char* name;
    int frozenColumns;
    int rowHeight;
    QStringList widthSamples;  // none: the widths are left as they are
};
// A grid on page over model, which it takes over, with greyed not-read cells and the first
// cell current. A click on a frozen cell reports its column and its row counting the
// heading row as 0; a double-click on either view, or Return, F2 or Space on a row, reports.
// The name a screen reader gives the table and its fixed columns.
void NameGrid(QTableView* grid, const QString& name);

FrozenColumnsView* MakeGrid(QWidget* page, const TGridSpec& shape, QAbstractItemModel* model, QObject* context,
                            std::function<void(int col, int row)> frozenCellClick, std::function<void()> doubleClick);
// Lets the grid (and its fixed columns) select several rows with Shift and Ctrl.
void AllowManyRows(QTableView* grid);
// An action of the grid's rows, owned by owner, with its shortcut working only while the
// grid has the focus: Ctrl+C in a dialog's box or the terminal stays theirs.
QAction* AddRowAction(QTableView* grid, QObject* owner, const char* name, const QString& text, const QKeySequence& key);

// Connects each button's click to its handler while context lives.
void ConnectClicks(QObject* context, std::initializer_list<std::pair<QPushButton*, std::function<void()>>> clicks);
// The width samples of columns 0 to count - 1.
QStringList WidthSamples(int count, QString (*sample)(int col));

}  // namespace kwidgets
