// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankTab.h"

#include "CommandEngine.h"
#include "FrozenColumnsView.h"
#include "SearchBankTableActions.h"
#include "SearchBankTableModel.h"
#include "SearchBankTableText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace sbank {

using kwidgets::MakeButton;
using kwidgets::MakeLabel;

// BuildPage runs first because the table actions take SearchBankStringGrid, which stays null until
// BuildGrid has set it. Likewise, the closing SearchBankTableDisplay needs model_, which BuildGrid
// also creates.
TSearchBankTab::TSearchBankTab(QWidget* page, CommandEngine& engine, TStore& store, protocol::TParamShared& shared,
                               const TSearchBankTabFrame& frame, QObject* parent)
    : TableTab(kSearchBankCount, parent), store_(store), ops_(engine, store, shared)
{
    setObjectName(QStringLiteral("SearchBankTab"));
    BuildPage(page);
    // When no Confirm hook is set, the confirm hook answers yes, so Delete goes ahead without
    // asking. The redraw hook goes through SearchBankTableDisplay, so it also restores the column
    // widths.
    actions_ = new TSearchBankTableActions(
        SearchBankStringGrid, store_,
        {[this] { SearchBankTableDisplay(); },
         kwidgets::LateHook(Edited), [this](const QString& question) { return !Confirm || Confirm(question); },
         kwidgets::LateHook(Refused)},
        this);

    // The read family reports the offset list's completion through this tab's OffsetListComplete
    // hook.
    ops_.ReadFamily().OffsetListComplete = kwidgets::LateHook(OffsetListComplete);
    // A region reported by the read family first moves this tab's own radio item. It is then
    // passed on to the outside listener, if one is set.
    ops_.ReadFamily().RegionChanged = [this](int region) {
        ShowRegion(region);
        if (RegionChanged)
            RegionChanged(region);
    };

    // Each operation id is tied to its button and click handler under the SearchBank tab, together
    // with the Abort button and a redraw callback.
    frame.Register(
        this,
        {{OpId::SearchBankRead, SearchBankReadButton, [this] { SearchBankReadButtonClick(); }},
         {OpId::SearchBankAllRead, SearchBankAllReadButton, [this] { SearchBankAllReadButtonClick(); }},
         {OpId::SearchBankWrite, SearchBankWriteButton, [this] { SearchBankWriteButtonClick(); }},
         {OpId::SearchBankAllWrite, SearchBankAllWriteButton, [this] { SearchBankAllWriteButtonClick(); }}},
        OpTab::SearchBank, SearchBankAbortButton, [this] { SearchBankTableDisplay(); });
    // Connected after the frame's own Abort handler, so it runs once the engine has stopped.
    connect(SearchBankAbortButton, &QPushButton::clicked, this, [this] { RestoreAfterAbort(); });

    // Draws the table once, so the grid shows the store as it stands before any read.
    SearchBankTableDisplay();
}

// The frame destroys the engine before its children, so the tab must not touch it here.
TSearchBankTab::~TSearchBankTab() = default;

// Abort is handed to MakeTopRow on its own. The four operation buttons follow, with a 16-pixel gap
// between the read pair and the write pair.
QWidget* TSearchBankTab::BuildTop(QWidget* page)
{
    SearchBankTopPanel = kwidgets::MakePanel(page, "SearchBankTopPanel");
    SearchBankReadButton = MakeButton(SearchBankTopPanel, "SearchBankReadButton", "1 Bank Read");
    SearchBankAllReadButton = MakeButton(SearchBankTopPanel, "SearchBankAllReadButton", "All Banks Read");
    SearchBankWriteButton = MakeButton(SearchBankTopPanel, "SearchBankWriteButton", "1 Bank Write");
    SearchBankAllWriteButton = MakeButton(SearchBankTopPanel, "SearchBankAllWriteButton", "All Banks Write");
    SearchBankAbortButton = MakeButton(SearchBankTopPanel, "SearchBankAbortButton", "Abort");
    QHBoxLayout* row = kwidgets::MakeTopRow(SearchBankTopPanel, SearchBankAbortButton);
    row->addWidget(SearchBankReadButton);
    row->addWidget(SearchBankAllReadButton);
    row->addSpacing(16);
    row->addWidget(SearchBankWriteButton);
    row->addWidget(SearchBankAllWriteButton);
    return SearchBankTopPanel;
}

// The model holds only a reference to the store, so the grid shows the store's current values at
// every Refresh.
QTableView* TSearchBankTab::BuildGrid(QWidget* page)
{
    model_ = new TSearchBankTableModel(store_);
    // The widths follow at every redraw.
    SearchBankStringGrid = kwidgets::MakeGrid(
        page, {"SearchBankStringGrid", kSearchTableFixedColumns, kSearchTableRowHeight, {}}, model_, this,
        [this](int col, int row) { SearchBankStringGridFixedCellClick(col, row); },
        [this] { SearchBankStringGridDblClick(); });
    kwidgets::NameGrid(SearchBankStringGrid, QStringLiteral("Search banks"));
    return SearchBankStringGrid;
}

QWidget* TSearchBankTab::BuildBottom(QWidget* page)
{
    region_ = kwidgets::MakeCopyPanel(
        page, "SearchBankBottomPanel", QStringLiteral("SearchBank"), "Bank Copy", "Bank Paste",
        {SearchBankBottomPanel, SearchBankCopyButton, SearchBankPasteButton, SearchBankCopyLabel,
         SearchBankCopyFreqLabel, SearchBankRegionRadioGroup},
        this, [this] { SearchBankCopyButtonClick(); }, [this] { SearchBankPasteButtonClick(); });
    // The title gets a line of its own.
    SearchBankCopyTitleLabel = MakeLabel(SearchBankBottomPanel, "SearchBankCopyTitleLabel", QString());
    kwidgets::AddCopyPanelLine(SearchBankBottomPanel, SearchBankCopyTitleLabel);
    return SearchBankBottomPanel;
}

void TSearchBankTab::ShowRegion(int region)
{
    region_.Select(region);
}

// The downcast relies on MakeGrid having built a FrozenColumnsView. model_ must already exist, so
// this may only run after BuildGrid.
void TSearchBankTab::SearchBankTableDisplay()
{
    // Every redraw also brings the columns back to their sample widths.
    static_cast<kwidgets::FrozenColumnsView*>(SearchBankStringGrid)
        ->FitColumnsToSamples(kwidgets::WidthSamples(kSearchTableColumns, SearchTableWidthSample));
    model_->Refresh();
}

// CurrentRow() is one above the bank number: row 1 opens bank 0.
void TSearchBankTab::SearchBankStringGridDblClick()
{
    if (EditSearchBank)
        EditSearchBank(CurrentRow() - 1);
}

// The column is ignored. A click on the heading row (0) leaves the current row as it is.
void TSearchBankTab::SearchBankStringGridFixedCellClick(int /*ACol*/, int ARow)
{
    if (ARow != 0)
        SetCurrentRow(ARow);
}

// Takes a whole copy of the bank's element, so later edits to that bank do not change what Paste
// writes. For bank 5 the label reads "Copy Src: 05".
void TSearchBankTab::SearchBankCopyButtonClick()
{
    SearchBankCopyBank = CurrentRow() - 1;
    SearchBankCopyData = store_.SearchBankData[SearchBankCopyBank];
    SearchBankCopyLabel->setText(QStringLiteral("Copy Src: %1").arg(SearchBankCopyBank, 2, 10, QLatin1Char('0')));
    SearchBankCopyFreqLabel->setText(CopyFreqLabelText(SearchBankCopyData));
    SearchBankCopyTitleLabel->setText(CopyTitleLabelText(SearchBankCopyData));
    SearchBankPasteButton->setEnabled(true);
}

// A row outside the banks, such as the heading row giving -1, pastes nothing. The edit is reported
// as one SearchBank record.
void TSearchBankTab::SearchBankPasteButtonClick()
{
    const int bank = CurrentRow() - 1;
    if (bank < 0 || bank >= kSearchBankCount)
        return;
    store_.SearchBankData[bank] = SearchBankCopyData;
    SearchBankTableDisplay();
    if (Edited)
        Edited(QStringLiteral("Paste Search Bank"), {TRecordId{RecordKind::SearchBank, bank}});
}

// --- operations ---

void TSearchBankTab::SearchBankReadButtonClick()
{
    // The same row-to-bank shift as the table's other handlers. The bank number goes to the
    // operations unchecked.
    ops_.ReadBank(CurrentRow() - 1);
}
void TSearchBankTab::SearchBankAllReadButtonClick()
{
    ops_.ReadAllBanks();
}
void TSearchBankTab::SearchBankWriteButtonClick()
{
    ops_.WriteBank(CurrentRow() - 1);
}
void TSearchBankTab::SearchBankAllWriteButtonClick()
{
    ops_.WriteAllBanks();
}
void TSearchBankTab::RestoreAfterAbort()
{
    ops_.RestoreAfterAbort();
}

bool TSearchBankTab::SearchBankReadRes_1Line(std::string_view RxString)
{
    return ops_.SearchBankReadRes_1Line(RxString);
}

bool TSearchBankTab::SearchBankWriteRes_1Line(std::string_view RxString)
{
    return ops_.SearchBankWriteRes_1Line(RxString);
}

}  // namespace sbank
