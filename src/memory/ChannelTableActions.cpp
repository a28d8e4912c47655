// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChannelTableActions.h"

#include "ChannelClipboard.h"
#include "FreqText.h"
#include "FrozenColumnsView.h"
#include "MemTableModel.h"
#include "TabControls.h"
#include "MemoryWrite.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <utility>
#include <cmath>

namespace memtab {

namespace {

// The first ten lines of a list, then how many more.
QString FirstLines(const QStringList& lines)
{
    // With 13 lines, the ten first lines are shown, followed by "… and 3 more".
    constexpr qsizetype kShown = 10;
    QString text = lines.mid(0, kShown).join(QLatin1Char('\n'));
    if (lines.size() > kShown)
        text += QStringLiteral("\n… and %1 more").arg(lines.size() - kShown);
    return text;
}

QString Channels(int n)
{
    // Only exactly 1 takes the singular, so 0 gives "0 channels".
    return n == 1 ? QStringLiteral("1 channel") : QStringLiteral("%1 channels").arg(n);
}

}  // namespace

TChannelTableActions::TChannelTableActions(kwidgets::FrozenColumnsView* grid, TStore& store, THooks hooks,
                                           QObject* parent)
    : QObject(parent), grid_(grid), store_(store), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("ChannelTableActions"));
    kwidgets::AllowManyRows(grid_);
    // The main view and its frozen-column view get the same drag and drop settings, so a drag from
    // either side acts alike.
    for (QTableView* view : {static_cast<QTableView*>(grid_), grid_->Frozen()}) {
        // Selected rows drag; a drop moves them (Ctrl: copies).
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->setDefaultDropAction(Qt::MoveAction);
        view->setDropIndicatorShown(true);
    }
    // The drag and drop hooks are set only when the model is a TMemTableModel. With any other
    // model, drags and drops never reach DragOut or Drop.
    if (auto* model = qobject_cast<TMemTableModel*>(grid_->model())) {
        model->DragOut = [this](const std::vector<int>& rows) { return DragOut(rows); };
        model->DropIn = [this](const QMimeData& data, Qt::DropAction action, int row) { return Drop(data, action, row); };
    }

    // AddAction registers each of these through kwidgets::AddRowAction with its shortcut and
    // connects it to its member. The Fill Frequencies, Edit and sort actions further down are
    // plain actions without shortcuts.
    CopyAction = AddAction("CopyChannelsAction", QStringLiteral("&Copy"), QKeySequence::Copy, &TChannelTableActions::Copy);
    CutAction = AddAction("CutChannelsAction", QStringLiteral("Cu&t"), QKeySequence::Cut, &TChannelTableActions::Cut);
    PasteAction =
        AddAction("PasteChannelsAction", QStringLiteral("&Paste"), QKeySequence::Paste, &TChannelTableActions::Paste);
    DeleteAction = AddAction("DeleteChannelsAction", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete),
                             &TChannelTableActions::Delete);
    InsertAction = AddAction("InsertChannelAction", QStringLiteral("&Insert Empty Channel"),
                             QKeySequence(Qt::Key_Insert), &TChannelTableActions::Insert);
    MoveUpAction = AddAction("MoveChannelsUpAction", QStringLiteral("Move &Up"), QKeySequence(Qt::ALT | Qt::Key_Up),
                             &TChannelTableActions::MoveUp);
    MoveDownAction = AddAction("MoveChannelsDownAction", QStringLiteral("Move Do&wn"),
                               QKeySequence(Qt::ALT | Qt::Key_Down), &TChannelTableActions::MoveDown);
    FillDownAction = AddAction("FillDownAction", QStringLiteral("&Fill Down"), QKeySequence(Qt::CTRL | Qt::Key_D),
                               &TChannelTableActions::FillDown);
    FillFrequenciesAction = new QAction(QStringLiteral("Fill F&requencies..."), this);
    FillFrequenciesAction->setObjectName(QStringLiteral("FillFrequenciesAction"));
    connect(FillFrequenciesAction, &QAction::triggered, this, &TChannelTableActions::FillFrequencies);
    EditAction = new QAction(QStringLiteral("&Edit..."), this);
    EditAction->setObjectName(QStringLiteral("EditChannelsAction"));
    // When the frame gave no edit hook, the Edit action does nothing.
    connect(EditAction, &QAction::triggered, this, [this] {
        if (hooks_.edit)
            hooks_.edit();
    });
    // The three sort actions share this lambda, which captures the key. The same QAction objects
    // are put into both menus below.
    const auto sortAction = [this](const char* name, const QString& text, SortKey key) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, key] { Sort(key); });
        return a;
    };
    SortByFrequencyAction = sortAction("SortByFrequencyAction", QStringLiteral("Sort Bank by &Frequency"), SortKey::Frequency);
    SortByTitleAction = sortAction("SortByTitleAction", QStringLiteral("Sort Bank by &Title"), SortKey::Title);
    SortByModeAction = sortAction("SortByModeAction", QStringLiteral("Sort Bank by &Mode"), SortKey::Mode);

    // Both menus are parented to grid_, so they are deleted together with the grid.
    RowMenu = new QMenu(grid_);
    RowMenu->setObjectName(QStringLiteral("ChannelRowMenu"));
    RowMenu->addAction(EditAction);
    RowMenu->addSeparator();
    RowMenu->addActions({CutAction, CopyAction, PasteAction, DeleteAction, FillDownAction, FillFrequenciesAction});
    RowMenu->addSeparator();
    RowMenu->addActions({InsertAction, MoveUpAction, MoveDownAction});
    RowMenu->addSeparator();
    RowMenu->addActions({SortByFrequencyAction, SortByTitleAction, SortByModeAction});
    HeadingMenu = new QMenu(grid_);
    HeadingMenu->setObjectName(QStringLiteral("ChannelHeadingMenu"));
    HeadingMenu->addActions({SortByFrequencyAction, SortByTitleAction, SortByModeAction});

    for (QTableView* view : {static_cast<QTableView*>(grid_), grid_->Frozen()}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // The point is mapped from the clicked view's viewport into grid_ coordinates. ShowRowMenu
        // always works in grid_ coordinates, whether the click came from the frozen view or the
        // main one.
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { ShowRowMenu(view->viewport()->mapTo(grid_, at)); });
        view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view->horizontalHeader(), &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { HeadingMenu->popup(view->horizontalHeader()->mapToGlobal(at)); });
    }
    // The selection count is reported after every change to grid_'s selection.
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TChannelTableActions::ReportSelection);
}

QAction* TChannelTableActions::AddAction(const char* name, const QString& text, const QKeySequence& key,
                                         void (TChannelTableActions::*run)())
{
    QAction* a = kwidgets::AddRowAction(grid_, this, name, text, key);
    connect(a, &QAction::triggered, this, run);
    return a;
}

// Only fully selected rows within the bank count. They are sorted and freed of duplicates, so
// selecting rows 5 then 2 gives {2, 5}. With no such rows, the current row alone is used, such as
// {7}. The result is empty only when neither exists.
std::vector<int> TChannelTableActions::SelectedChannels() const
{
    std::vector<int> chs;
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows())
        if (index.row() >= 0 && index.row() < kMemChPerBank)
            chs.push_back(index.row());
    std::sort(chs.begin(), chs.end());
    chs.erase(std::unique(chs.begin(), chs.end()), chs.end());
    const int current = grid_->currentIndex().row();
    if (chs.empty() && current >= 0 && current < kMemChPerBank)
        chs.push_back(current);
    return chs;
}

// Every in-range channel becomes a row selection across all columns. When no channel is in range,
// the selection is left as it was.
void TChannelTableActions::SelectChannels(const std::vector<int>& chs)
{
    QItemSelectionModel* sel = grid_->selectionModel();
    QAbstractItemModel* model = grid_->model();
    QItemSelection rows;
    for (int ch : chs)
        if (ch >= 0 && ch < model->rowCount())
            rows.select(model->index(ch, 0), model->index(ch, model->columnCount() - 1));
    if (rows.isEmpty())
        return;
    // currentIndex().column() is -1 when there is no current index, so it is clamped to column 0.
    const int column = std::max(0, grid_->currentIndex().column());
    // NoUpdate moves the current index without changing the selection. The ClearAndSelect that
    // follows then replaces the selection with the given rows.
    sel->setCurrentIndex(model->index(chs.front(), column), QItemSelectionModel::NoUpdate);
    sel->select(rows, QItemSelectionModel::ClearAndSelect);
    static_cast<QTableView*>(grid_)->scrollTo(model->index(chs.front(), column));
}

void TChannelTableActions::Copy()
{
    const std::vector<int> chs = SelectedChannels();
    if (chs.empty())
        return;
    // The clipboard receives both the text and the whole records of the selected channels.
    QGuiApplication::clipboard()->setMimeData(ChannelsToMime(store_, hooks_.bank(), chs));
}

void TChannelTableActions::Cut()
{
    const std::vector<int> chs = SelectedChannels();
    if (chs.empty())
        return;
    // The clipboard is filled before the delete, so it holds the channels as they were before
    // being cut.
    QGuiApplication::clipboard()->setMimeData(ChannelsToMime(store_, hooks_.bank(), chs));
    Apply(QStringLiteral("Cut Channels"), DeleteChannels(store_, hooks_.bank(), chs), chs);
}

void TChannelTableActions::Paste()
{
    const std::vector<int> chs = SelectedChannels();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (chs.empty() || !mime)
        return;
    // A paste always starts at the first selected channel. Whole records take precedence over the
    // clipboard text.
    const int bank = hooks_.bank(), at = chs.front();
    std::vector<TMemChElement> records;
    if (RecordsFromMime(*mime, records)) {
        std::vector<int> rows;
        for (int i = 0; i < int(records.size()); ++i)
            rows.push_back(at + i);
        Apply(QStringLiteral("Paste Channels"), PlaceChannels(store_, bank, at, records), rows);
        return;
    }
    if (!mime->hasText() || mime->text().trimmed().isEmpty()) {
        Refuse(QStringLiteral("The clipboard holds no channels."));
        return;
    }
    // On success, the text paste has already written the store itself.
    const TTextPaste pasted = PasteChannelsText(store_, bank, at, mime->text());
    if (!pasted.Ok()) {
        Refuse(QStringLiteral("Nothing was pasted: %1 of the pasted rows cannot be taken.\n%2")
                   .arg(pasted.Errors.size())
                   .arg(FirstLines(pasted.Errors)));
        return;
    }
    std::vector<int> rows;
    for (int i = 0; i < pasted.Rows; ++i)
        rows.push_back(at + i);
    // The store is already changed, so the edit carries only Touched. Apply then redraws, records
    // the edit and selects the pasted rows.
    TTableEdit edit;
    edit.Touched = pasted.Touched;
    Apply(QStringLiteral("Paste Channels"), edit, rows);
}

void TChannelTableActions::Delete()
{
    const std::vector<int> chs = SelectedChannels();
    if (chs.empty())
        return;
    const QString question =
        QStringLiteral("Delete %1? Write Changes then deletes %2 on the receiver.")
            .arg(Channels(int(chs.size())), chs.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    // Without a confirm hook, the delete goes ahead without asking.
    if (hooks_.confirm && !hooks_.confirm(question))
        return;
    Apply(QStringLiteral("Delete Channels"), DeleteChannels(store_, hooks_.bank(), chs), chs);
}

void TChannelTableActions::Insert()
{
    const std::vector<int> chs = SelectedChannels();
    if (chs.empty())
        return;
    const int bank = hooks_.bank();
    // The user is asked only when the last channel of the bank holds data, since inserting a
    // channel pushes that channel out of the bank.
    if (LastChannelHoldsData(store_, bank) && hooks_.confirm &&
        !hooks_.confirm(QStringLiteral("Inserting an empty channel pushes %1 out of the bank. Go on?")
                            .arg(QString::fromStdString(ChannelRecordName(bank, kMemChPerBank - 1)))))
        return;
    // The empty channel goes in at the first selected channel only, whatever else is selected.
    Apply(QStringLiteral("Insert Channel"), InsertChannel(store_, bank, chs.front()), {chs.front()});
}

void TChannelTableActions::MoveUp()
{
    std::vector<int> moved;
    // MoveChannels fills moved with the channels' new places, and these become the new selection.
    // A shift of -1 moves the channels up.
    const TTableEdit edit = MoveChannels(store_, hooks_.bank(), SelectedChannels(), -1, &moved);
    Apply(QStringLiteral("Move Channels"), edit, moved);
}

void TChannelTableActions::MoveDown()
{
    std::vector<int> moved;
    const TTableEdit edit = MoveChannels(store_, hooks_.bank(), SelectedChannels(), +1, &moved);
    Apply(QStringLiteral("Move Channels"), edit, moved);
}

void TChannelTableActions::Sort(SortKey key)
{
    // The select list is empty, so SelectChannels returns early and the selection stays as it was.
    Apply(QStringLiteral("Sort Bank"), SortBank(store_, hooks_.bank(), key), {});
}

void TChannelTableActions::FillDown()
{
    const std::vector<int> chs = SelectedChannels();
    Apply(QStringLiteral("Fill Down"), memtab::FillDown(store_, hooks_.bank(), chs, grid_->currentIndex().column()), chs);
}

void TChannelTableActions::FillFrequencies()
{
    const std::vector<int> chs = SelectedChannels();
    if (chs.empty() || !hooks_.ask)
        return;
    const QString first = hooks_.ask(QStringLiteral("Fill %1 with frequencies. The first frequency (MHz):")
                                         .arg(Channels(int(chs.size()))),
                                     {});
    // A null answer means the question was cancelled. An empty answer is passed on and refused if
    // InputStrToMHz returns kBadMHz.
    if (first.isNull())
        return;
    const std::int64_t hz = InputStrToMHz(first.trimmed().toStdString());
    if (hz == kBadMHz) {
        Refuse(QStringLiteral("\"%1\" is not a frequency in MHz.").arg(first));
        return;
    }
    const QString step = hooks_.ask(QStringLiteral("The step from channel to channel (kHz):"), QStringLiteral("12.5"));
    if (step.isNull())
        return;
    // Typed kHz: "12.5" is 12500 Hz (the answer form would read its fraction as 10 Hz units).
    bool ok = false;
    const double khz = QLocale::c().toDouble(step.trimmed(), &ok);
    if (!ok || khz < 0 || khz >= 1e6) {
        Refuse(QStringLiteral("\"%1\" is not a step in kHz.").arg(step));
        return;
    }
    // "12.5" kHz gives 12500 Hz, and "0.0125" kHz gives 12.5, which llround rounds to 13 Hz. The
    // check below 1e6 kHz keeps the result under 1e9, which fits an int32.
    const auto stepHz = static_cast<std::int32_t>(std::llround(khz * 1000.0));
    Apply(QStringLiteral("Fill Frequencies"), memtab::FillFrequencies(store_, hooks_.bank(), chs, hz, stepHz), chs);
}

QMimeData* TChannelTableActions::DragOut(const std::vector<int>& rows)
{
    // The rows and bank are remembered so that Drop can tell a drag from this table apart from any
    // other drop.
    dragRows_ = rows;
    dragBank_ = hooks_.bank();
    return ChannelsToMime(store_, dragBank_, rows);
}

bool TChannelTableActions::Drop(const QMimeData& data, Qt::DropAction action, int row)
{
    std::vector<TMemChElement> records;
    if (!RecordsFromMime(data, records))
        return false;
    const int bank = hooks_.bank();
    // A move of this table's own drag: the dropped channels are still those rows.
    // A move of this table's own drag: the dropped channels are still those rows.
    const bool ownRows = dragBank_ >= 0 && dragBank_ < kMemBankCount && !dragRows_.empty() &&
                         ChannelsAt(store_, dragBank_, dragRows_) == records;
    // dragRows_ is cleared here, so a later drop cannot be matched against this drag.
    const std::vector<int> from = std::exchange(dragRows_, {});
    // A move within the same bank rearranges the channels in place, and moved receives their new
    // places.
    if (action == Qt::MoveAction && ownRows && dragBank_ == bank) {
        std::vector<int> moved;
        const TTableEdit edit = MoveChannelsTo(store_, bank, from, row, &moved);
        Apply(QStringLiteral("Move Channels"), edit, moved);
        return edit.Done();
    }
    std::vector<int> rows;
    for (int i = 0; i < int(records.size()); ++i)
        rows.push_back(row + i);
    TTableEdit edit = PlaceChannels(store_, bank, row, records);
    // Moved from another bank: what they left there is deleted, in the same edit.
    if (action == Qt::MoveAction && ownRows && edit.Done()) {
        const TTableEdit left = DeleteChannels(store_, dragBank_, from);
        edit.Touched.insert(edit.Touched.end(), left.Touched.begin(), left.Touched.end());
        Apply(QStringLiteral("Move Channels"), edit, rows);
        return true;
    }
    Apply(QStringLiteral("Copy Channels"), edit, rows);
    return edit.Done();
}

// A refused edit only reports its refusal. Otherwise the table is redrawn, an edit is recorded
// only if something changed, and the given channels are selected.
void TChannelTableActions::Apply(const QString& what, const TTableEdit& edit, const std::vector<int>& select)
{
    if (!edit.Done()) {
        Refuse(QString::fromStdString(edit.Refusal));
        return;
    }
    if (hooks_.redraw)
        hooks_.redraw();
    if (!edit.Touched.empty() && hooks_.edited)
        hooks_.edited(what, edit.Touched);
    SelectChannels(select);
}

void TChannelTableActions::Refuse(const QString& text)
{
    if (hooks_.refused)
        hooks_.refused(text);
}

void TChannelTableActions::ShowRowMenu(const QPoint& at)
{
    // A click outside the selection selects that row first, as in any table.
    const QModelIndex index = grid_->indexAt(grid_->viewport()->mapFrom(grid_, at));
    // An empty parent index means the grid's top-level rows are checked.
    if (index.isValid() && !grid_->selectionModel()->isRowSelected(index.row(), {}))
        SelectChannels({index.row()});
    RowMenu->popup(grid_->mapToGlobal(at));
}

void TChannelTableActions::ReportSelection()
{
    if (!hooks_.selection)
        return;
    const int n = int(grid_->selectionModel()->selectedRows().size());
    // The count is shown only for more than one selected row. Otherwise an empty text is sent.
    hooks_.selection(n > 1 ? QStringLiteral("%1 selected").arg(Channels(n)) : QString());
}

}  // namespace memtab
