// SPDX-License-Identifier: GPL-3.0-or-later
// The memory table's actions on selected rows: copy, cut and paste through the clipboard,
// delete, insert, move up and down, sort the bank, with their shortcuts and a right-click
// menu. Every change goes to the store through ChannelTableEdits and is reported through
// `Edited`, so it is marked and undoable like any edit.
#pragma once

#include "ChangeTracker.h"
#include "ChannelTableEdits.h"
#include "Store.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMimeData;
class QMenu;
class QPoint;

namespace kwidgets {
class FrozenColumnsView;
}

namespace memtab {

class TChannelTableActions : public QObject {
    Q_OBJECT
public:
    struct THooks {
        std::function<int()> bank;  // the bank the table shows
        std::function<void()> redraw;
        // The rows of the edit were changed in the store: mark them and record the edit.
        std::function<void(const QString& what, const std::vector<TRecordId>& touched)> edited;
        // A question before a change that loses data; true to go on.
        std::function<bool(const QString& question)> confirm;
        // Why an action did nothing.
        std::function<void(const QString& text)> refused;
        // How many channels are selected ("3 channels selected"; empty for one or none).
        std::function<void(const QString& text)> selection;
        // Open the channel dialog for the selected rows (the first is shown).
        std::function<void()> edit;
        // A line of text from the user; a null text when cancelled.
        std::function<QString(const QString& question, const QString& initial)> ask;
    };

    TChannelTableActions(kwidgets::FrozenColumnsView* grid, TStore& store, THooks hooks, QObject* parent = nullptr);

    // The selected channels of the shown bank, in order; the current row when none is.
    std::vector<int> SelectedChannels() const;
    void SelectChannels(const std::vector<int>& chs);

    void Copy();
    void Cut();
    void Paste();
    void Delete();
    void Insert();
    void MoveUp();
    void MoveDown();
    void Sort(SortKey key);
    // The current column's value of the first selected row into the other selected rows.
    void FillDown();
    // Asks for the first frequency and the step, and fills the selected channels with them.
    void FillFrequencies();
    // Rows dragged and dropped: within the bank a move puts them before the row dropped on;
    // into another bank (the bank selector turns while the drag rests on it) a move places
    // them from that row on and deletes them where they were; Ctrl (a copy) or channels
    // from elsewhere are placed from that row on, as a paste.
    QMimeData* DragOut(const std::vector<int>& rows);
    bool Drop(const QMimeData& data, Qt::DropAction action, int row);

    QAction* CopyAction = nullptr;
    QAction* CutAction = nullptr;
    QAction* PasteAction = nullptr;
    QAction* DeleteAction = nullptr;
    QAction* InsertAction = nullptr;
    QAction* MoveUpAction = nullptr;
    QAction* MoveDownAction = nullptr;
    QAction* FillDownAction = nullptr;
    QAction* EditAction = nullptr;
    QAction* FillFrequenciesAction = nullptr;
    QAction* SortByFrequencyAction = nullptr;
    QAction* SortByTitleAction = nullptr;
    QAction* SortByModeAction = nullptr;

    // The right-click menu of the rows, and of the headings (sorting).
    QMenu* RowMenu = nullptr;
    QMenu* HeadingMenu = nullptr;

private:
    QAction* AddAction(const char* name, const QString& text, const QKeySequence& key, void (TChannelTableActions::*run)());
    void Apply(const QString& what, const TTableEdit& edit, const std::vector<int>& select);
    void Refuse(const QString& text);
    void ShowRowMenu(const QPoint& at);
    void ReportSelection();

    kwidgets::FrozenColumnsView* grid_;
    TStore& store_;
    THooks hooks_;
    // The rows of the drag that started here, and their bank.
    std::vector<int> dragRows_;
    int dragBank_ = -1;
};

}  // namespace memtab
