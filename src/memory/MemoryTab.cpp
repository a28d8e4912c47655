// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryTab.h"

#include "CommandEngine.h"
#include "FreqText.h"
#include "FrozenColumnsView.h"
#include "MemTableModel.h"
#include "MemTableText.h"
#include "NotReadDelegate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace memtab {

namespace {

QString FromStd(const std::string& s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    return l;
}

}  // namespace

TMemoryTab::TMemoryTab(QWidget* page, CommandEngine& engine, TStore& store, const TMemoryTabFrame& frame,
                       QObject* parent)
    : QObject(parent), store_(store), ops_(engine, store)
{
    setObjectName(QStringLiteral("MemoryTab"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildPanel1(page);
    BuildGrid(page);
    BuildPanel2(page);
    layout->addWidget(Panel1);
    layout->addWidget(MemChStringGrid, 1);
    layout->addWidget(Panel2);

    ops_.ReadFamily().OffsetListComplete = [this] {
        if (OffsetListComplete)
            OffsetListComplete();
    };
    ops_.ReadFamily().RegionChanged = [this](int region) { SelectRegion(region); };

    if (frame.registerButton) {
        frame.registerButton(OpButton::MemChDetailReadButton, MemChDetailReadButton);
        frame.registerButton(OpButton::MemBankDetailReadButton, MemBankDetailReadButton);
        frame.registerButton(OpButton::AllBankDetailReadButton, AllBankDetailReadButton);
        frame.registerButton(OpButton::MemChWriteButton, MemChWriteButton);
        frame.registerButton(OpButton::MemBankWriteButton, MemBankWriteButton);
        frame.registerButton(OpButton::AllBankWriteButton, AllBankWriteButton);
    }
    if (frame.registerAbort)
        frame.registerAbort(OpTab::MemCh, MemBankAbortButton);
    if (frame.setTableRedraw)
        frame.setTableRedraw([this] { MemoryBankTableDisplay(SelectedBank()); });

    MemoryBankTableDisplay(0);
}

// The frame owns both the engine and the tab and destroys the engine first (a QObject's
// children go after its members), so the tab must not touch the engine here.
TMemoryTab::~TMemoryTab() = default;

void TMemoryTab::BuildPanel1(QWidget* page)
{
    Panel1 = new QWidget(page);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(70);

    MemBankComboBox = new QComboBox(Panel1);
    MemBankComboBox->setObjectName(QStringLiteral("MemBankComboBox"));
    for (int b = 0; b < kMemBankCount; ++b)
        MemBankComboBox->addItem(QStringLiteral("MemBank %1").arg(b, 2, 10, QLatin1Char('0')));
    MemBankComboBox->setCurrentIndex(0);
    MemBankComboBox->setGeometry(13, 8, 130, 22);
    connect(MemBankComboBox, &QComboBox::currentIndexChanged, this, [this] { MemBankComboBoxChange(); });

    Label1 = MakeLabel(Panel1, "Label1", QStringLiteral("BankTitle:"), 13, 35);
    MemBankTitleEdit = new QLineEdit(Panel1);
    MemBankTitleEdit->setObjectName(QStringLiteral("MemBankTitleEdit"));
    MemBankTitleEdit->setGeometry(66, 33, 110, 16);
    Label1->setBuddy(MemBankTitleEdit);
    MemBankProtectCheckBox = new QCheckBox(QStringLiteral("MemBankProtect"), Panel1);
    MemBankProtectCheckBox->setObjectName(QStringLiteral("MemBankProtectCheckBox"));
    MemBankProtectCheckBox->move(16, 49);

    MemChDetailReadButton = MakeButton(Panel1, "MemChDetailReadButton", "1Ch Read", 230, 2, 95, 22);
    MemBankDetailReadButton = MakeButton(Panel1, "MemBankDetailReadButton", "1 Bank Read", 330, 2, 95, 22);
    AllBankDetailReadButton = MakeButton(Panel1, "AllBankDetailReadButton", "All Banks Read", 430, 2, 105, 22);
    MemChWriteButton = MakeButton(Panel1, "MemChWriteButton", "1Ch Write", 230, 36, 95, 22);
    MemBankWriteButton = MakeButton(Panel1, "MemBankWriteButton", "1 Bank Write", 330, 36, 95, 22);
    AllBankWriteButton = MakeButton(Panel1, "AllBankWriteButton", "All Banks Write", 430, 36, 105, 22);
    const QString note = QStringLiteral("(Takes several min.)");
    AllBankReadNoteLabel = MakeLabel(Panel1, "AllBankReadNoteLabel", note, 435, 24);
    AllBankWriteNoteLabel = MakeLabel(Panel1, "AllBankWriteNoteLabel", note, 435, 58);
    MemBankAbortButton = MakeButton(Panel1, "MemBankAbortButton", "Abort", 667, 1, 49, 17);

    connect(MemChDetailReadButton, &QPushButton::clicked, this, [this] { MemChDetailReadButtonClick(); });
    connect(MemBankDetailReadButton, &QPushButton::clicked, this, [this] { MemBankDetailReadButtonClick(); });
    connect(AllBankDetailReadButton, &QPushButton::clicked, this, [this] { AllBankDetailReadButtonClick(); });
    connect(MemChWriteButton, &QPushButton::clicked, this, [this] { MemChWriteButtonClick(); });
    connect(MemBankWriteButton, &QPushButton::clicked, this, [this] { MemBankWriteButtonClick(); });
    connect(AllBankWriteButton, &QPushButton::clicked, this, [this] { AllBankWriteButtonClick(); });
}

void TMemoryTab::BuildGrid(QWidget* page)
{
    auto* grid = new kwidgets::FrozenColumnsView(kMemTableFixedColumns, kMemTableRowHeight, page);
    MemChStringGrid = grid;
    grid->setObjectName(QStringLiteral("MemChStringGrid"));
    model_ = new TMemTableModel(store_, grid);
    grid->setModel(model_);
    grid->SetCellDelegate(new kwidgets::NotReadDelegate(grid));
    QStringList samples;
    for (int c = 0; c < kMemTableColumns; ++c)
        samples << MemTableWidthSample(c);
    grid->FitColumnsToSamples(samples);
    grid->setCurrentIndex(model_->index(0, 0));

    frozenView_ = grid->Frozen();
    connect(frozenView_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { MemChStringGridFixedCellClick(index.column(), index.row() + 1); });
    connect(frozenView_, &QTableView::doubleClicked, this, [this] { MemChStringGridDblClick(); });
    connect(grid, &QTableView::doubleClicked, this, [this] { MemChStringGridDblClick(); });
}

void TMemoryTab::BuildPanel2(QWidget* page)
{
    Panel2 = new QWidget(page);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(73);

    MemChCopyButton = MakeButton(Panel2, "MemChCopyButton", "1Ch Copy", 13, 8, 80, 22);
    MemChCopyLabel = MakeLabel(Panel2, "MemChCopyLabel", QStringLiteral("Copy Src : "), 100, 12);
    MemChCopyLabel->setMinimumWidth(120);
    MemChCopyFreqLabel = MakeLabel(Panel2, "MemChCopyFreqLabel", QString(), 100, 30);
    MemChCopyFreqLabel->setMinimumWidth(260);
    MemChPasteButton = MakeButton(Panel2, "MemChPasteButton", "1Ch Paste", 13, 40, 80, 22);
    MemChPasteButton->setEnabled(false);
    connect(MemChCopyButton, &QPushButton::clicked, this, [this] { MemChCopyButtonClick(); });
    connect(MemChPasteButton, &QPushButton::clicked, this, [this] { MemChPasteButtonClick(); });

    MemChRegionRadioGroup = new QGroupBox(QStringLiteral("Region"), Panel2);
    MemChRegionRadioGroup->setObjectName(QStringLiteral("MemChRegionRadioGroup"));
    MemChRegionRadioGroup->setGeometry(420, 4, 260, 60);
    auto* row = new QHBoxLayout(MemChRegionRadioGroup);
    regionButtons_ = new QButtonGroup(this);
    const char* const items[] = {"USA", "JAPAN", "EURO."};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(items[i]), MemChRegionRadioGroup);
        radio->setObjectName(QStringLiteral("MemChRegionRadio%1").arg(i));
        regionButtons_->addButton(radio, i);
        row->addWidget(radio);
    }
    regionButtons_->button(1)->setChecked(true);
    MemChRegionRadioGroup->setEnabled(false);
}

int TMemoryTab::SelectedBank() const
{
    const int bank = MemBankComboBox->currentIndex();
    return bank >= 0 && bank < kMemBankCount ? bank : 0;
}

int TMemoryTab::CurrentRow() const
{
    const int row = MemChStringGrid->currentIndex().row();
    return row >= 0 && row < kMemChPerBank ? row + 1 : 1;
}

void TMemoryTab::SetCurrentRow(int row)
{
    if (row >= 1 && row <= kMemChPerBank)
        MemChStringGrid->setCurrentIndex(model_->index(row - 1, std::max(0, MemChStringGrid->currentIndex().column())));
}

int TMemoryTab::RegionItemIndex() const
{
    return regionButtons_->checkedId();
}

void TMemoryTab::SelectRegionItem(int region)
{
    if (QAbstractButton* b = regionButtons_->button(region))
        b->setChecked(true);
}

void TMemoryTab::SelectRegion(int region)
{
    SelectRegionItem(region);
    if (RegionChanged)
        RegionChanged(region);
}

void TMemoryTab::MemoryBankTableDisplay(int bank)
{
    model_->Show(bank);
}

void TMemoryTab::MemBankComboBoxChange()
{
    MemoryBankTableDisplay(SelectedBank());
}

void TMemoryTab::MemChStringGridFixedCellClick(int /*ACol*/, int ARow)
{
    if (ARow != 0)
        SetCurrentRow(ARow);
}

void TMemoryTab::MemChStringGridDblClick()
{
    if (EditChannel)
        EditChannel(SelectedBank(), CurrentRow() - 1);
}

void TMemoryTab::MemChCopyButtonClick()
{
    MemChCopyBank = SelectedBank();
    MemChCopyCh = CurrentRow() - 1;
    MemChCopyData = store_.MemChData[MemChCopyBank][MemChCopyCh];
    MemChCopyLabel->setText(QStringLiteral("Copy Src: %1-%2")
                                .arg(MemChCopyBank, 2, 10, QLatin1Char('0'))
                                .arg(MemChCopyCh, 2, 10, QLatin1Char('0')));
    const std::u16string title = TitleText(MemChCopyData.Title);
    MemChCopyFreqLabel->setText(FromStd(cmdfreq::MHzToDotStr(MemChCopyData.RxFreq)) + QStringLiteral("MHz [") +
                                QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size())) +
                                QStringLiteral("]"));
    MemChPasteButton->setEnabled(true);
}

void TMemoryTab::MemChPasteButtonClick()
{
    store_.MemChData[SelectedBank()][CurrentRow() - 1] = MemChCopyData;
    MemoryBankTableDisplay(SelectedBank());
}

// --- operations ---

void TMemoryTab::MemChDetailReadButtonClick() { ops_.ReadChannel(SelectedBank(), CurrentRow() - 1); }
void TMemoryTab::MemBankDetailReadButtonClick() { ops_.ReadBank(SelectedBank()); }
void TMemoryTab::AllBankDetailReadButtonClick() { ops_.ReadAllBanks(); }
void TMemoryTab::MemChWriteButtonClick() { ops_.WriteChannel(SelectedBank(), CurrentRow() - 1); }
void TMemoryTab::MemBankWriteButtonClick() { ops_.WriteBank(SelectedBank()); }
void TMemoryTab::AllBankWriteButtonClick() { ops_.WriteAllBanks(); }

bool TMemoryTab::MemoryReadRes_1Line(std::string_view RxString) { return ops_.MemoryReadRes_1Line(RxString); }
bool TMemoryTab::MemoryWriteRes_1Line(std::string_view RxString) { return ops_.MemoryWriteRes_1Line(RxString); }

}  // namespace memtab
