// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankTab.h"

#include "CommandEngine.h"
#include "FrozenColumnsView.h"
#include "NotReadDelegate.h"
#include "SearchBankTableModel.h"
#include "SearchBankTableText.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace sbank {

namespace {


QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int minWidth)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    l->setMinimumWidth(minWidth);
    return l;
}

}  // namespace

TSearchBankTab::TSearchBankTab(QWidget* page, CommandEngine& engine, TStore& store, protocol::TParamShared& shared,
                               const TSearchBankTabFrame& frame, QObject* parent)
    : QObject(parent), store_(store), ops_(engine, store, shared)
{
    setObjectName(QStringLiteral("SearchBankTab"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildTopPanel(page);
    BuildGrid(page);
    BuildBottomPanel(page);
    layout->addWidget(SearchBankTopPanel);
    layout->addWidget(SearchBankStringGrid, 1);
    layout->addWidget(SearchBankBottomPanel);

    ops_.ReadFamily().OffsetListComplete = [this] {
        if (OffsetListComplete)
            OffsetListComplete();
    };
    ops_.ReadFamily().RegionChanged = [this](int region) {
        ShowRegion(region);
        if (RegionChanged)
            RegionChanged(region);
    };

    if (frame.registerButton) {
        frame.registerButton(OpButton::SearchBankReadButton, SearchBankReadButton);
        frame.registerButton(OpButton::SearchBankAllReadButton, SearchBankAllReadButton);
        frame.registerButton(OpButton::SearchBankWriteButton, SearchBankWriteButton);
        frame.registerButton(OpButton::SearchBankAllWriteButton, SearchBankAllWriteButton);
    }
    if (frame.registerAbort)
        frame.registerAbort(OpTab::SearchBank, SearchBankAbortButton);
    // Connected after the frame's own Abort handler, so it runs once the engine has stopped.
    connect(SearchBankAbortButton, &QPushButton::clicked, this, [this] { RestoreAfterAbort(); });
    if (frame.setTableRedraw)
        frame.setTableRedraw([this] { SearchBankTableDisplay(); });

    SearchBankTableDisplay();
}

// The frame destroys the engine before its children, so the tab must not touch it here.
TSearchBankTab::~TSearchBankTab() = default;

void TSearchBankTab::BuildTopPanel(QWidget* page)
{
    SearchBankTopPanel = new QWidget(page);
    SearchBankTopPanel->setObjectName(QStringLiteral("SearchBankTopPanel"));
    SearchBankTopPanel->setFixedHeight(40);
    SearchBankReadButton = MakeButton(SearchBankTopPanel, "SearchBankReadButton", "1 Bank Read", 13, 8, 95, 24);
    SearchBankAllReadButton =
        MakeButton(SearchBankTopPanel, "SearchBankAllReadButton", "All Banks Read", 113, 8, 105, 24);
    SearchBankWriteButton = MakeButton(SearchBankTopPanel, "SearchBankWriteButton", "1 Bank Write", 250, 8, 95, 24);
    SearchBankAllWriteButton =
        MakeButton(SearchBankTopPanel, "SearchBankAllWriteButton", "All Banks Write", 350, 8, 105, 24);
    SearchBankAbortButton = MakeButton(SearchBankTopPanel, "SearchBankAbortButton", "Abort", 667, 8, 60, 24);

    connect(SearchBankReadButton, &QPushButton::clicked, this, [this] { SearchBankReadButtonClick(); });
    connect(SearchBankAllReadButton, &QPushButton::clicked, this, [this] { SearchBankAllReadButtonClick(); });
    connect(SearchBankWriteButton, &QPushButton::clicked, this, [this] { SearchBankWriteButtonClick(); });
    connect(SearchBankAllWriteButton, &QPushButton::clicked, this, [this] { SearchBankAllWriteButtonClick(); });
}

void TSearchBankTab::BuildGrid(QWidget* page)
{
    auto* grid = new kwidgets::FrozenColumnsView(kSearchTableFixedColumns, kSearchTableRowHeight, page);
    SearchBankStringGrid = grid;
    grid->setObjectName(QStringLiteral("SearchBankStringGrid"));
    model_ = new TSearchBankTableModel(store_, grid);
    grid->setModel(model_);
    grid->SetCellDelegate(new kwidgets::NotReadDelegate(grid));
    grid->setCurrentIndex(model_->index(0, 0));

    frozenView_ = grid->Frozen();
    connect(frozenView_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        SearchBankStringGridFixedCellClick(index.column(), index.row() + 1);
    });
    connect(frozenView_, &QTableView::doubleClicked, this, [this] { SearchBankStringGridDblClick(); });
    connect(grid, &QTableView::doubleClicked, this, [this] { SearchBankStringGridDblClick(); });
}

void TSearchBankTab::BuildBottomPanel(QWidget* page)
{
    SearchBankBottomPanel = new QWidget(page);
    SearchBankBottomPanel->setObjectName(QStringLiteral("SearchBankBottomPanel"));
    SearchBankBottomPanel->setFixedHeight(73);

    SearchBankCopyButton = MakeButton(SearchBankBottomPanel, "SearchBankCopyButton", "Bank Copy", 13, 8, 80, 22);
    SearchBankPasteButton = MakeButton(SearchBankBottomPanel, "SearchBankPasteButton", "Bank Paste", 13, 40, 80, 22);
    SearchBankPasteButton->setEnabled(false);
    SearchBankCopyLabel =
        MakeLabel(SearchBankBottomPanel, "SearchBankCopyLabel", QStringLiteral("Copy Src : "), 100, 12, 120);
    SearchBankCopyFreqLabel = MakeLabel(SearchBankBottomPanel, "SearchBankCopyFreqLabel", QString(), 100, 30, 260);
    SearchBankCopyTitleLabel = MakeLabel(SearchBankBottomPanel, "SearchBankCopyTitleLabel", QString(), 100, 48, 260);
    connect(SearchBankCopyButton, &QPushButton::clicked, this, [this] { SearchBankCopyButtonClick(); });
    connect(SearchBankPasteButton, &QPushButton::clicked, this, [this] { SearchBankPasteButtonClick(); });

    SearchBankRegionRadioGroup = new QGroupBox(QStringLiteral("Region"), SearchBankBottomPanel);
    SearchBankRegionRadioGroup->setObjectName(QStringLiteral("SearchBankRegionRadioGroup"));
    SearchBankRegionRadioGroup->setGeometry(420, 4, 260, 60);
    auto* row = new QHBoxLayout(SearchBankRegionRadioGroup);
    regionButtons_ = new QButtonGroup(this);
    const char* const items[] = {"USA", "JAPAN", "EURO."};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(items[i]), SearchBankRegionRadioGroup);
        radio->setObjectName(QStringLiteral("SearchBankRegionRadio%1").arg(i));
        regionButtons_->addButton(radio, i);
        row->addWidget(radio);
    }
    regionButtons_->button(1)->setChecked(true);
    SearchBankRegionRadioGroup->setEnabled(false);  // shows the receiver's region only
}

int TSearchBankTab::CurrentRow() const
{
    const int row = SearchBankStringGrid->currentIndex().row();
    return row >= 0 && row < kSearchBankCount ? row + 1 : 1;
}

void TSearchBankTab::SetCurrentRow(int row)
{
    if (row >= 1 && row <= kSearchBankCount)
        SearchBankStringGrid->setCurrentIndex(
            model_->index(row - 1, std::max(0, SearchBankStringGrid->currentIndex().column())));
}

int TSearchBankTab::RegionItemIndex() const { return regionButtons_->checkedId(); }

void TSearchBankTab::ShowRegion(int region)
{
    if (QAbstractButton* b = regionButtons_->button(region))
        b->setChecked(true);
}

void TSearchBankTab::SearchBankTableDisplay()
{
    // Every redraw also brings the columns back to their sample widths.
    QStringList samples;
    for (int c = 0; c < kSearchTableColumns; ++c)
        samples << SearchTableWidthSample(c);
    static_cast<kwidgets::FrozenColumnsView*>(SearchBankStringGrid)->FitColumnsToSamples(samples);
    model_->Refresh();
}

void TSearchBankTab::SearchBankStringGridDblClick()
{
    if (EditSearchBank)
        EditSearchBank(CurrentRow() - 1);
}

void TSearchBankTab::SearchBankStringGridFixedCellClick(int /*ACol*/, int ARow)
{
    if (ARow != 0)
        SetCurrentRow(ARow);
}

void TSearchBankTab::SearchBankCopyButtonClick()
{
    SearchBankCopyBank = CurrentRow() - 1;
    SearchBankCopyData = store_.SearchBankData[SearchBankCopyBank];
    SearchBankCopyLabel->setText(QStringLiteral("Copy Src: %1").arg(SearchBankCopyBank, 2, 10, QLatin1Char('0')));
    SearchBankCopyFreqLabel->setText(CopyFreqLabelText(SearchBankCopyData));
    SearchBankCopyTitleLabel->setText(CopyTitleLabelText(SearchBankCopyData));
    SearchBankPasteButton->setEnabled(true);
}

void TSearchBankTab::SearchBankPasteButtonClick()
{
    store_.SearchBankData[CurrentRow() - 1] = SearchBankCopyData;
    SearchBankTableDisplay();
}

// --- operations ---

void TSearchBankTab::SearchBankReadButtonClick() { ops_.ReadBank(CurrentRow() - 1); }
void TSearchBankTab::SearchBankAllReadButtonClick() { ops_.ReadAllBanks(); }
void TSearchBankTab::SearchBankWriteButtonClick() { ops_.WriteBank(CurrentRow() - 1); }
void TSearchBankTab::SearchBankAllWriteButtonClick() { ops_.WriteAllBanks(); }
void TSearchBankTab::RestoreAfterAbort() { ops_.RestoreAfterAbort(); }

bool TSearchBankTab::SearchBankReadRes_1Line(std::string_view RxString)
{
    return ops_.SearchBankReadRes_1Line(RxString);
}

bool TSearchBankTab::SearchBankWriteRes_1Line(std::string_view RxString)
{
    return ops_.SearchBankWriteRes_1Line(RxString);
}

}  // namespace sbank
