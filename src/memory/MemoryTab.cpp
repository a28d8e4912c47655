// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryTab.h"

#include "ChannelClipboard.h"
#include "ChannelTableActions.h"
#include "CommandEngine.h"
#include "FreqText.h"
#include "FrozenColumnsView.h"
#include "MemTableModel.h"
#include "MemTableText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace memtab {

using kwidgets::MakeButton;
using kwidgets::MakeLabel;

namespace {

QString FromStd(const std::string& s)
{
    // Each byte becomes one character of the same code.
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

TMemoryTab::TMemoryTab(QWidget* page, CommandEngine& engine, TStore& store, const TMemoryTabFrame& frame,
                       QObject* parent)
    : TableTab(kMemChPerBank, parent), store_(store), ops_(engine, store)
{
    setObjectName(QStringLiteral("MemoryTab"));
    // The page, and with it the grid, must exist before the table actions, which are given the
    // grid.
    BuildPage(page);
    actions_ = new TChannelTableActions(
        static_cast<kwidgets::FrozenColumnsView*>(MemChStringGrid), store_,
        {[this] { return SelectedBank(); }, [this] { MemoryBankTableDisplay(SelectedBank()); },
         kwidgets::LateHook(Edited), [this](const QString& question) { return !Confirm || Confirm(question); },
         kwidgets::LateHook(Refused), kwidgets::LateHook(SelectionNote),
         [this] { MemChStringGridDblClick(); },
         [this](const QString& question, const QString& initial) {
             // Without an AskText hook the answer is an empty string.
             return AskText ? AskText(question, initial) : QString();
         }},
        this);

    ops_.ReadFamily().OffsetListComplete = kwidgets::LateHook(OffsetListComplete);
    // When the read family reports a region change, the tab selects that region and passes it on
    // through RegionChanged.
    ops_.ReadFamily().RegionChanged = [this](int region) { SelectRegion(region); };

    // Each operation id is tied to its button and click handler, with the tab's abort button and a
    // callback that redraws the selected bank.
    frame.Register(
        this,
        {{OpId::MemChDetailRead, MemChDetailReadButton, [this] { MemChDetailReadButtonClick(); }},
         {OpId::MemBankDetailRead, MemBankDetailReadButton, [this] { MemBankDetailReadButtonClick(); }},
         {OpId::AllBankDetailRead, AllBankDetailReadButton, [this] { AllBankDetailReadButtonClick(); }},
         {OpId::MemChWrite, MemChWriteButton, [this] { MemChWriteButtonClick(); }},
         {OpId::MemBankWrite, MemBankWriteButton, [this] { MemBankWriteButtonClick(); }},
         {OpId::AllBankWrite, AllBankWriteButton, [this] { AllBankWriteButtonClick(); }}},
        OpTab::MemCh, MemBankAbortButton, [this] { MemoryBankTableDisplay(SelectedBank()); });

    // The tab starts on bank 0 with its header.
    MemoryBankTableDisplay(0);
}

// The frame owns both the engine and the tab and destroys the engine first (a QObject's
// children go after its members), so the tab must not touch the engine here.
TMemoryTab::~TMemoryTab() = default;

QWidget* TMemoryTab::BuildTop(QWidget* page)
{
    Panel1 = kwidgets::MakePanel(page, "Panel1");

    MemBankComboBox = new QComboBox(Panel1);
    MemBankComboBox->setObjectName(QStringLiteral("MemBankComboBox"));
    for (int b = 0; b < kMemBankCount; ++b)
        MemBankComboBox->addItem(QStringLiteral("MemBank %1").arg(b, 2, 10, QLatin1Char('0')));
    MemBankComboBox->setCurrentIndex(0);
    MemBankComboBox->setAccessibleName(QStringLiteral("Memory bank"));
    connect(MemBankComboBox, &QComboBox::currentIndexChanged, this, [this] { MemBankComboBoxChange(); });
    // The selector accepts drops only so that channel drags reach eventFilter, which turns the
    // banks.
    MemBankComboBox->setAcceptDrops(true);
    MemBankComboBox->installEventFilter(this);
    bankTurn_ = new QTimer(this);
    bankTurn_->setInterval(600);
    connect(bankTurn_, &QTimer::timeout, this, [this] {
        // Each tick moves one bank in the step's direction and wraps around. From bank 0 with step
        // -1, (0 - 1 + count) % count gives the last bank.
        MemBankComboBox->setCurrentIndex((SelectedBank() + bankTurnStep_ + kMemBankCount) % kMemBankCount);
    });

    Label1 = MakeLabel(Panel1, "Label1", QStringLiteral("BankTitle:"));
    MemBankTitleEdit = new QLineEdit(Panel1);
    MemBankTitleEdit->setObjectName(QStringLiteral("MemBankTitleEdit"));
    MemBankTitleEdit->setMinimumWidth(MemBankTitleEdit->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWWWWW")));
    // The bank header as read: the receiver takes no bank header over the line, so an
    // edit here could never reach it.
    MemBankTitleEdit->setReadOnly(true);
    // Read-only should look it: the window's colour behind the text, as a label has.
    QPalette look = MemBankTitleEdit->palette();
    // Base takes the Window colour, so the read-only field looks like a label.
    look.setColor(QPalette::Base, look.color(QPalette::Window));
    MemBankTitleEdit->setPalette(look);
    MemBankTitleEdit->setToolTip(
        QStringLiteral("The bank's title as read from the receiver (read only: the receiver takes no bank title "
                       "over the line)"));
    // The label's mnemonic moves focus to the title field.
    Label1->setBuddy(MemBankTitleEdit);
    MemBankProtectCheckBox = new QCheckBox(QStringLiteral("MemBankProtect"), Panel1);
    MemBankProtectCheckBox->setObjectName(QStringLiteral("MemBankProtectCheckBox"));
    // Disabled because it shows only the header as read.
    MemBankProtectCheckBox->setEnabled(false);
    MemBankProtectCheckBox->setToolTip(
        QStringLiteral("Whether the bank is protected, as read from the receiver (read only: the receiver takes no "
                       "bank header over the line)"));

    MemChDetailReadButton = MakeButton(Panel1, "MemChDetailReadButton", "1Ch Read");
    MemBankDetailReadButton = MakeButton(Panel1, "MemBankDetailReadButton", "1 Bank Read");
    AllBankDetailReadButton = MakeButton(Panel1, "AllBankDetailReadButton", "All Banks Read");
    MemChWriteButton = MakeButton(Panel1, "MemChWriteButton", "1Ch Write");
    MemBankWriteButton = MakeButton(Panel1, "MemBankWriteButton", "1 Bank Write");
    AllBankWriteButton = MakeButton(Panel1, "AllBankWriteButton", "All Banks Write");
    MemBankDetailReadButton->setToolTip(QStringLiteral(
        "Reads the 50 channels of the bank and its header. A full bank takes about 2.5 min at the standard "
        "pacing, a few seconds at Edit > Fast (answer-paced)."));
    AllBankDetailReadButton->setToolTip(QStringLiteral(
        "Reads all 40 banks. A full receiver (2000 channels) takes about 90 min at the standard pacing, about "
        "2 min at Edit > Fast (answer-paced)."));
    AllBankWriteButton->setToolTip(QStringLiteral(
        "Writes all 40 banks. A full receiver takes about 90 min at the standard pacing, a few minutes at "
        "Edit > Fast (answer-paced)."));
    // One note text is shared by both all-bank buttons.
    const QString note = QStringLiteral("(Takes several min.)");
    AllBankReadNoteLabel = MakeLabel(Panel1, "AllBankReadNoteLabel", note);
    AllBankWriteNoteLabel = MakeLabel(Panel1, "AllBankWriteNoteLabel", note);
    MemBankAbortButton = MakeButton(Panel1, "MemBankAbortButton", "Abort");

    // Bank, title and protect on the left; reads above writes, each "All Banks" button
    // with its note under it; Abort top right.
    QHBoxLayout* row = kwidgets::MakeTopRow(Panel1, MemBankAbortButton);
    auto* bank = new QGridLayout;
    bank->addWidget(MemBankComboBox, 0, 0, 1, 2);
    bank->addWidget(Label1, 1, 0);
    bank->addWidget(MemBankTitleEdit, 1, 1);
    bank->addWidget(MemBankProtectCheckBox, 2, 0, 1, 2);
    row->addLayout(bank);
    row->addSpacing(16);
    auto* ops = new QGridLayout;
    ops->setVerticalSpacing(2);
    // Reads go in grid row 0 and writes in row 2. Rows 1 and 3 hold the notes under the third
    // column.
    QWidget* const reads[] = {MemChDetailReadButton, MemBankDetailReadButton, AllBankDetailReadButton};
    QWidget* const writes[] = {MemChWriteButton, MemBankWriteButton, AllBankWriteButton};
    for (int c = 0; c < 3; ++c) {
        ops->addWidget(reads[c], 0, c);
        ops->addWidget(writes[c], 2, c);
    }
    ops->addWidget(AllBankReadNoteLabel, 1, 2, Qt::AlignHCenter | Qt::AlignTop);
    ops->addWidget(AllBankWriteNoteLabel, 3, 2, Qt::AlignHCenter | Qt::AlignTop);
    row->addLayout(ops);
    return Panel1;
}

QTableView* TMemoryTab::BuildGrid(QWidget* page)
{
    model_ = new TMemTableModel(store_);
    const kwidgets::TGridSpec shape{"MemChStringGrid", kMemTableFixedColumns, kMemTableRowHeight,
                                   kwidgets::WidthSamples(kMemTableColumns, MemTableWidthSample)};
    MemChStringGrid = kwidgets::MakeGrid(
        page, shape, model_, this, [this](int col, int row) { MemChStringGridFixedCellClick(col, row); },
        [this] { MemChStringGridDblClick(); });
    kwidgets::NameGrid(MemChStringGrid, QStringLiteral("Memory channels"));
    return MemChStringGrid;
}

QWidget* TMemoryTab::BuildBottom(QWidget* page)
{
    region_ = kwidgets::MakeCopyPanel(
        page, "Panel2", QStringLiteral("MemCh"), "1Ch Copy", "1Ch Paste",
        {Panel2, MemChCopyButton, MemChPasteButton, MemChCopyLabel, MemChCopyFreqLabel, MemChRegionRadioGroup}, this,
        [this] { MemChCopyButtonClick(); }, [this] { MemChPasteButtonClick(); });
    return Panel2;
}

bool TMemoryTab::eventFilter(QObject* watched, QEvent* event)
{
    // Only the bank selector's events are handled here; the rest go to the base class.
    if (watched != MemBankComboBox)
        return TableTab::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // A drag without channel data is left unaccepted and does not start the turning.
        if (!drag->mimeData()->hasFormat(QString::fromLatin1(kChannelsMime)))
            return false;
        // Accepted so that the drag goes on arriving here; nothing is dropped on the selector.
        drag->acceptProposedAction();
        // The left half of the selector steps back and the right half steps forward. Moving across
        // the middle changes direction while the timer keeps running.
        bankTurnStep_ = drag->position().x() < MemBankComboBox->width() / 2 ? -1 : 1;
        // Starting only when inactive keeps the 600 ms rhythm steady while drag-move events keep
        // arriving.
        if (!bankTurn_->isActive())
            bankTurn_->start();
        return true;
    }
    case QEvent::DragLeave:
    case QEvent::Drop:
        // Leaving or dropping stops the turning. A drop is ignored, so nothing lands on the
        // selector.
        bankTurn_->stop();
        if (event->type() == QEvent::Drop)
            static_cast<QDropEvent*>(event)->ignore();
        return true;
    default: return TableTab::eventFilter(watched, event);
    }
}

int TMemoryTab::SelectedBank() const
{
    const int bank = MemBankComboBox->currentIndex();
    // An index outside the banks, such as -1 when nothing is selected, falls back to bank 0.
    return bank >= 0 && bank < kMemBankCount ? bank : 0;
}

void TMemoryTab::SelectRegionItem(int region)
{
    region_.Select(region);
}

void TMemoryTab::SelectRegion(int region)
{
    SelectRegionItem(region);
    // The region is selected in the copy panel first, then reported to whoever set RegionChanged.
    if (RegionChanged)
        RegionChanged(region);
}

void TMemoryTab::MemoryBankTableDisplay(int bank)
{
    // The model refreshes its cells from the store, and the header fields are refilled.
    model_->Show(bank);
    ShowBankHeader(bank);
}

void TMemoryTab::ShowBankHeader(int bank)
{
    if (bank < 0 || bank >= kMemBankCount)
        return;
    const TMemBankElement& header = store_.MemBankData[bank];
    // An unread header shows an empty title and an unchecked box, whatever the stored fields hold.
    const std::u16string title = header.ReadState != 0 ? TitleText(header.Title) : std::u16string();
    MemBankTitleEdit->setText(QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size())).trimmed());
    MemBankProtectCheckBox->setChecked(header.ReadState != 0 && header.MemBankFlag_ProtectFlag != 0);
}

void TMemoryTab::MemBankComboBoxChange()
{
    MemoryBankTableDisplay(SelectedBank());
}

void TMemoryTab::MemChStringGridFixedCellClick(int /*ACol*/, int ARow)
{
    // Row 0 is the heading row. A click on a data row's fixed cell makes it current.
    if (ARow != 0)
        SetCurrentRow(ARow);
}

void TMemoryTab::MemChStringGridDblClick()
{
    const std::vector<int> chs = actions_->SelectedChannels();
    // With more than one channel selected, the multi-channel editor is used if set. Otherwise the
    // current row's channel is edited.
    if (chs.size() > 1 && EditChannels) {
        EditChannels(SelectedBank(), chs);
        return;
    }
    if (EditChannel)
        EditChannel(SelectedBank(), CurrentRow() - 1);
}

void TMemoryTab::MemChCopyButtonClick()
{
    MemChCopyBank = SelectedBank();
    MemChCopyCh = CurrentRow() - 1;
    // A copy of the channel is kept. A later paste writes this copy even if the source channel
    // changes meanwhile.
    MemChCopyData = store_.MemChData[MemChCopyBank][MemChCopyCh];
    MemChCopyLabel->setText(QStringLiteral("Copy Src: %1-%2")
                                .arg(MemChCopyBank, 2, 10, QLatin1Char('0'))
                                .arg(MemChCopyCh, 2, 10, QLatin1Char('0')));
    const std::u16string title = TitleText(MemChCopyData.Title);
    MemChCopyFreqLabel->setText(FromStd(cmdfreq::MHzToDotStr(MemChCopyData.RxFreq)) + QStringLiteral("MHz [") +
                                QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size())) +
                                QStringLiteral("]"));
    // Paste is enabled only once something has been copied.
    MemChPasteButton->setEnabled(true);
}

void TMemoryTab::MemChPasteButtonClick()
{
    const int bank = SelectedBank(), ch = CurrentRow() - 1;
    // A heading row or an out-of-range channel leaves the store untouched.
    if (bank < 0 || bank >= kMemBankCount || ch < 0 || ch >= kMemChPerBank)
        return;
    // The channel is overwritten and the bank redrawn before the edit is reported.
    store_.MemChData[bank][ch] = MemChCopyData;
    MemoryBankTableDisplay(bank);
    if (Edited)
        Edited(QStringLiteral("Paste Channel"), {ChannelId(bank, ch)});
}

// --- operations ---

void TMemoryTab::MemChDetailReadButtonClick()
{
    // The current row minus the heading row gives the channel to read.
    ops_.ReadChannel(SelectedBank(), CurrentRow() - 1);
}
void TMemoryTab::MemBankDetailReadButtonClick()
{
    ops_.ReadBank(SelectedBank());
}
void TMemoryTab::AllBankDetailReadButtonClick()
{
    ops_.ReadAllBanks();
}
void TMemoryTab::MemChWriteButtonClick()
{
    // The current row minus the heading row gives the channel to write.
    ops_.WriteChannel(SelectedBank(), CurrentRow() - 1);
}
void TMemoryTab::MemBankWriteButtonClick()
{
    ops_.WriteBank(SelectedBank());
}
void TMemoryTab::AllBankWriteButtonClick()
{
    ops_.WriteAllBanks();
}

bool TMemoryTab::MemoryReadRes_1Line(std::string_view RxString)
{
    // Answer lines go straight to the operations object, which owns the parsing state.
    return ops_.MemoryReadRes_1Line(RxString);
}
bool TMemoryTab::MemoryWriteRes_1Line(std::string_view RxString)
{
    return ops_.MemoryWriteRes_1Line(RxString);
}

}  // namespace memtab
