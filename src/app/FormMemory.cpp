// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormMemory.h"

#include "ConflictDialog.h"

#include "CaptionProgressBar.h"
#include "ChangeWriter.h"
#include "ChannelTableActions.h"
#include "ChannelTableEdits.h"
#include "ChannelCsv.h"
#include "DeskLook.h"
#include "CommX.h"
#include "ExchangeFiles.h"
#include "GenericCsv.h"
#include "FormTerminal.h"
#include "GuideWindow.h"
#include "GroupTabs.h"
#include "ImageFile.h"
#include "KestrelVersion.h"
#include "MemoryTab.h"
#include "OperationButtons.h"
#include "ProgressText.h"
#include "SearchBankTab.h"
#include "Store.h"
#include "TFormMemChEdit.h"
#include "TFormSearchBankEdit.h"
#include "UiPrompts.h"
#include "UpdatePacer.h"
#include "WindowWait.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QUndoCommand>
#include <QUndoStack>
#include <QComboBox>
#include <QMenu>
#include <QTableView>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// One tab page of the data window: the object name tests and lookups use, its caption, and whether
// the tab starts shown.
struct PageSpec {
    const char* objectName;
    const char* caption;
    bool visible;
};

// The four operation tabs first (in OpTab order), then the pages this program leaves empty.
constexpr PageSpec kPages[] = {
    {"MemChTabSheet", "MemCh / MemBank", true},        {"ScanGrpTabSheet", "ScanGroup", true},
    {"SearchBankTabSheet", "SearchBank", true},        {"SearchGrpTabSheet", "SearchGroup", true},
    {"PassFreqTabSheet", "PassFreq", false},           {"ConfigMiscTabSheet", "CONFIG/MISC", false},
    {"UserAutoTabSheet", "UserAuto", false},           {"EQTabSheet", "EQ", false},
    {"ClockTabSheet", "Clock / Alarm / Timer", false},
};
// The Clock page's place in kPages; its tab is both hidden by the table and disabled, so it can't
// be reached even if shown later.
constexpr int kClockPage = 8;

// Stopped by the user's Abort with nothing else wrong: no refusal, no missing answer, no
// failed record, line or note.
bool OnlyAborted(const TOperationOutcome& o)
{
    // CutShort is not tested here: an abort that cut a write short still counts as only aborted,
    // and ReportOutcome then adds the cut-short text to the status line instead of opening a box.
    return o.Aborted && o.LineError.empty() && o.Refused.empty() && o.TimedOut.empty() && o.RecordsFailed.empty() &&
           o.Notes.empty();
}

// The enumerator's value is used directly as the index into pages_, opButtons_ and abortButtons_,
// so each array needs one slot per value in that order.
int Index(OpTab tab)
{
    return static_cast<int>(tab);
}
int Index(OpId b)
{
    return static_cast<int>(b);
}

}  // namespace

// The order of steps matters: pages before the tabs that fill them, the engine before any tab
// registers a button (registering asks the engine for its state), the tracker and undo stack
// before the menus and RefreshChanges use them.
TFormMemory::TFormMemory(TStore& store, TCustomCommX& comm, TFormTerminal& terminal, QWidget* parent)
    : QWidget(parent), store_(store), comm_(comm), terminal_(terminal)
{
    setObjectName(QStringLiteral("FormMemory"));
    setWindowTitle(desk::WindowTitle(QStringLiteral("Data")));
    setWindowIcon(desk::ProgramIcon());
    resize(900, 600);
    BuildPages();
    // The form itself is the engine's host, so the engine writes, logs, opens the port and reports
    // outcomes through this object's methods; its timer is parented to this window.
    engine_ = std::make_unique<CommandEngine>(static_cast<CommandEngineHost&>(*this), MakeQtEngineTimer(this));
    // Both group pages share one GroupTabs object; its buttons come back through the two register
    // callbacks while it is built, which is why the engine must already exist.
    auto* groupTabs = new groups::GroupTabs(ScanGroupPage(), SearchGroupPage(), *engine_, store_,
                                            {[this](OpId b, QPushButton* p) { RegisterOperationButton(b, p); },
                                             [this](OpTab t, QPushButton* p) { RegisterAbortButton(t, p); }},
                                            this);
    // Builds the frame each table tab gets: the same two register callbacks plus a setter, named
    // by member pointer, that stores the tab's table redraw so RedrawTables can call it later.
    const auto tabFrame = [this](void (TFormMemory::*setRedraw)(std::function<void()>)) {
        return kwidgets::TTabFrame{
            [this](OpId b, QPushButton* p) { RegisterOperationButton(b, p); },
            [this](OpTab t, QPushButton* p) { RegisterAbortButton(t, p); },
            [this, setRedraw](std::function<void()> redraw) { (this->*setRedraw)(std::move(redraw)); }};
    };
    // The MemCh page's tab; its Shared() state, including the OffsetFreqChanged flag, is handed on
    // to the search bank tab and the writer.
    auto* memoryTab =
        new memtab::TMemoryTab(MemChPage(), *engine_, store_, tabFrame(&TFormMemory::SetMemoryTableRedraw), this);
    // Gets the memory tab's shared state, so both tabs see one offset list and one
    // OffsetFreqChanged mark.
    auto* searchBankTab = new sbank::TSearchBankTab(SearchBankPage(), *engine_, store_, memoryTab->Shared(),
                                                    tabFrame(&TFormMemory::SetSearchBankTableRedraw), this);
    // A region picked on either tab is passed to the other, so the two always show the same
    // region.
    memoryTab->RegionChanged = [searchBankTab](int region) { searchBankTab->ShowRegion(region); };
    searchBankTab->RegionChanged = [memoryTab](int region) { memoryTab->SelectRegionItem(region); };
    // Export and import of channels ask this for the bank the memory tab shows; while it is unset
    // they work with -1.
    selectedMemBank_ = [memoryTab] { return memoryTab->SelectedBank(); };
    memoryTab_ = memoryTab;
    searchBankTab_ = searchBankTab;
    // Called after an image or import replaced the store: a region the store does not mark as
    // known shows as -1 on both tabs, and the group tables redraw their selected groups.
    showLoadedStore_ = [this, memoryTab, searchBankTab, groupTabs](bool offsetTableChanged) {
        const int region = store_.Known.Region ? store_.Region : -1;
        memoryTab->SelectRegionItem(region);
        searchBankTab->ShowRegion(region);
        groupTabs->ScanGrp().TableDisplay(groupTabs->ScanGrp().SelectedGroup());
        groupTabs->SearchGrp().TableDisplay(groupTabs->SearchGrp().SelectedGroup());
        if (offsetTableChanged)
            memoryTab->Shared().OffsetFreqChanged = true;  // the next write sends the new list
    };
    // RefreshChanges calls this so the group tables show their changed marks after every edit,
    // undo or read.
    redrawGroups_ = [groupTabs] {
        groupTabs->ScanGrp().TableDisplay(groupTabs->ScanGrp().SelectedGroup());
        groupTabs->SearchGrp().TableDisplay(groupTabs->SearchGrp().SelectedGroup());
    };
    // Tracks which records differ from what was last read or written; it must exist before
    // SeeKnown, the writer and any edit use it.
    changes_ = std::make_unique<TChangeTracker>(store_);
    // Takes the current known marks as the starting point, so the first edit's undo step has a
    // correct before side.
    SeeKnown();
    undo_ = new QUndoStack(this);
    undo_->setObjectName(QStringLiteral("UndoStack"));
    // Beyond 200 steps the oldest undo steps are dropped.
    undo_->setUndoLimit(200);
    // The writer drives Write Changes through the same engine and each tab's operations; its steps
    // run from a zero-delay timer, so each one starts after the current event has returned.
    writer_ = std::make_unique<TChangeWriter>(TChangeWriter::Parts{
        *engine_, store_, *changes_, memoryTab->Operations(), searchBankTab->Operations(), groupTabs->ScanGrp().Ops(),
        groupTabs->SearchGrp().Ops(), memoryTab->Shared().OffsetFreqChanged,
        [this](std::function<void()> step) { QTimer::singleShot(0, this, std::move(step)); },
        [this](const std::string& text) { UiPrompts::showMessage(this, QString::fromStdString(text)); }});
    // After a Write Changes run: the counts and marks are redrawn, the writer's own record summary
    // replaces the status line, and the keyboard goes back to the button that started it.
    writer_->Finished = [this] {
        RefreshChanges();
        // The last status line counts the records, not the commands of the last step.
        if (const std::string summary = writer_->Summary(); !summary.empty())
            ShowStatus(QString::fromStdString(summary));
        GiveKeyboardBack();
    };
    // When the receiver's records and the user's edits disagree, the user decides in the conflict
    // dialog and the writer gets that answer back.
    writer_->Resolve = [this](const std::vector<TWriteConflict>& conflicts) {
        return TConflictDialog::Ask(this, conflicts);
    };
    // One handler for all table tabs: each edit becomes one undo step named by what and limited to
    // the touched records.
    const auto edited = [this](const QString& what, const std::vector<TRecordId>& touched) {
        StoreEdited(what, touched);
    };
    // Edits in the channel table become undo steps and changed marks through StoreEdited.
    memoryTab->Edited = edited;
    memoryTab->Confirm = [this](const QString& question) { return UiPrompts::askToGoOn(this, question); };
    memoryTab->Refused = [this](const QString& text) { UiPrompts::showMessage(this, text); };
    memoryTab->SelectionNote = [this](const QString& text) { SelectionLabel->setText(text); };
    memoryTab->AskText = [this](const QString& question, const QString& initial) {
        return UiPrompts::askText(this, question, initial);
    };
    searchBankTab->Edited = edited;
    // The search bank tab gets copies of the memory tab's callbacks, so both ask and refuse in the
    // same boxes.
    searchBankTab->Confirm = memoryTab->Confirm;
    searchBankTab->Refused = memoryTab->Refused;
    groupTabs->ScanGrp().Edited = edited;
    groupTabs->SearchGrp().Edited = edited;
    // Reads of a kind with changes not yet written ask first; the read-back of a write does not.
    engine_->StartGuard = [this](OpId button) {
        const OpFamily family = FamilyOf(button);
        // Writes, and any read the writer runs to check what it wrote, start without asking; only
        // plain reads may meet unwritten changes.
        if (IsWriteFamily(family) || writer_->Running())
            return true;
        // The answer goes back to the engine as whether to start; ResolveBeforeRead also remembers
        // the targets when the read goes ahead.
        return ResolveBeforeRead(engine_->NextTargets(), TabOf(family));
    };
    BuildFileMenu();
    AddWriteChangesButtons();
    RefreshChanges();
    MirrorBusyMark();
    // Every line the terminal receives goes to the engine, which matches it to the command in
    // flight.
    terminal_.OnRxLine = [this](std::string_view line) { MemoryRes_Rx1Line(line); };
    // When the port opens or closes, a busy engine means an operation opened it; ShowPortHeld uses
    // this to say why the port stays open.
    connect(&terminal_, &TFormTerminal::PortStateChanged, this, [this] {
        portOpenedByOperation_ = engine_->BusyMark() != kBusyIdle;
        ShowPortHeld();
    });
    // Only an I/O error flag ends the running operation; other error flags are ignored here.
    comm_.OnError = [this](TCustomCommX*, std::int32_t flags) {
        if (flags & kCommErrIo)
            engine_->LineLost("the receiver's port failed or was unplugged");
    };
}

// Must be called once the dialogs exist; they are captured by reference, so each must live as long
// as the tabs may call these hooks.
void TFormMemory::ConnectDialogs(TFormMemChEdit& memChEdit, TFormSearchBankEdit& searchBankEdit)
{
    // A double-click on one channel opens the single-channel edit of that bank and channel.
    memoryTab_->EditChannel = [&memChEdit](int bank, int ch) {
        memChEdit.show();
        memChEdit.EditStart_MemCh(bank, ch, 0);
    };
    // Several rows: the dialog edits them all; the fields the user sets go to each.
    memoryTab_->EditChannels = [this, &memChEdit](int bank, const std::vector<int>& chs) {
        // A non-empty reason means the rows cannot share one edit; the dialog is then not opened
        // at all.
        if (const std::string why = memtab::EditManyRefusal(store_, bank, chs); !why.empty()) {
            UiPrompts::showMessage(this, QStringLiteral("These channels cannot be edited together: %1.")
                                             .arg(QString::fromStdString(why)));
            return;
        }
        memChEdit.show();
        memChEdit.EditStart_MemChs(bank, chs);
        ShowStatus(QStringLiteral("Editing %1 channels: the fields you set apply to all of them.").arg(chs.size()));
    };
    // Runs when the dialog stores its fields; a multi-row edit and a single-row edit take
    // different paths.
    memChEdit.SetStoredHook([this, &memChEdit] {
        const int bank = memChEdit.EditBank;
        if (memChEdit.EditsMany()) {
            // Only the fields the user touched are written to each chosen channel; the result
            // lists the channels whose record actually changed.
            const memtab::TTableEdit edit = memtab::ApplyFieldsToMany(store_, bank, memChEdit.EditChs(),
                                                                      memChEdit.MemChEditData, memChEdit.TouchedFields());
            // A refused edit leaves every channel as it was, so no undo step is made.
            if (!edit.Done()) {
                UiPrompts::showMessage(this, QStringLiteral("No channel was changed: %1.")
                                                 .arg(QString::fromStdString(edit.Refusal)));
                return;
            }
            // An empty Touched list means every chosen channel already held the values; no undo
            // step is pushed then.
            if (edit.Touched.empty())
                return;  // each already held what the user set
            memoryTab_->MemoryBankTableDisplay(memoryTab_->SelectedBank());
            StoreEdited(QStringLiteral("Edit Channels"), edit.Touched);
            return;
        }
        // A single channel is always treated as touched; if its values did not change, the commit
        // finds nothing and PushEdit adds no step.
        memoryTab_->MemoryBankTableDisplay(memoryTab_->SelectedBank());
        StoreEdited(QStringLiteral("Edit Channel"), {ChannelId(bank, memChEdit.EditCh)});
    });
    // When the memory tab finishes reading the offset list, the channel dialog's offset choices
    // are rebuilt from it.
    memoryTab_->OffsetListComplete = [&memChEdit] { memChEdit.SetOffsetIndexComboBoxItems(); };

    searchBankTab_->EditSearchBank = [&searchBankEdit](int bank) {
        searchBankEdit.show();
        searchBankEdit.EditStart_SearchBank(bank, 0);
    };
    // A stored search bank becomes an undo step touching only that bank's record.
    searchBankEdit.SetStoredHook([this, &searchBankEdit] {
        searchBankTab_->SearchBankTableDisplay();
        StoreEdited(QStringLiteral("Edit Search Bank"), {TRecordId{RecordKind::SearchBank, searchBankEdit.EditBank}});
    });
    searchBankTab_->OffsetListComplete = [&searchBankEdit] { searchBankEdit.SetOffsetIndexComboBoxItems(); };

    // Called after the offset table changed by an image, an undo or a redo, so both dialogs offer
    // the current offsets.
    OffsetListsRebuild = [&memChEdit, &searchBankEdit] {
        memChEdit.SetOffsetIndexComboBoxItems();
        searchBankEdit.SetOffsetIndexComboBoxItems();
    };
}

// Returns the shared flag by reference; setting it true makes the next write send the offset list
// again.
bool& TFormMemory::OffsetFreqChangedMark()
{
    return memoryTab_->Shared().OffsetFreqChanged;
}

// The callbacks cleared here capture this object and would otherwise outlive it in the terminal
// and the port.
TFormMemory::~TFormMemory()
{
    // The terminal and the port outlive nothing they may call into.
    terminal_.OnRxLine = nullptr;
    comm_.OnError = nullptr;
    // The undo stack, a child, would otherwise be cleared after this object is gone and
    // call back into it with its last index change.
    QObject::disconnect(undo_, nullptr, this, nullptr);
    // Deleted now, while disconnected, instead of later by QObject's child cleanup.
    delete std::exchange(undo_, nullptr);
}

// Lays out, top to bottom, the tab pages, the progress bar and the status line with its permanent
// labels and Close Port button.
void TFormMemory::BuildPages()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // All pages are kept here only so the first kOpTabCount can be taken as the operation pages,
    // which requires kPages to list them in OpTab order.
    QWidget* all[std::size(kPages)] = {};
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QString::fromLatin1(kPages[i].objectName));
        PageControl1->addTab(page, QString::fromLatin1(kPages[i].caption));
        // Hidden pages still hold their place, so tab indexes stay equal to the kPages indexes.
        PageControl1->setTabVisible(int(i), kPages[i].visible);
        all[i] = page;
    }
    PageControl1->setTabEnabled(kClockPage, false);
    for (int t = 0; t < kOpTabCount; ++t)
        pages_[t] = all[t];
    // The window opens on the Search Bank page.
    PageControl1->setCurrentWidget(SearchBankPage());
    layout->addWidget(PageControl1, 1);

    ProgressBar1 = new CaptionProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // The filter sees presses on the bar; see ProgressBar1MouseDown.
    ProgressBar1->installEventFilter(this);
    // Progress changes only request a repaint; the pacer calls ShowProgress at most at the pace
    // kProgressUpdateMs sets.
    progressPacer_ = new UpdatePacer(kProgressUpdateMs, [this] { ShowProgress(); }, this);
    layout->addWidget(ProgressBar1);

    StatusLine = new TStatusLine(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setSizeGripEnabled(true);
    // Shows the memory tab's note on the current selection.
    SelectionLabel = new QLabel(StatusLine);
    SelectionLabel->setObjectName(QStringLiteral("SelectionLabel"));
    StatusLine->addPermanentWidget(SelectionLabel);
    // Shows the counts of records not yet written, as RefreshChanges sets them.
    ChangesLabel = new QLabel(StatusLine);
    ChangesLabel->setObjectName(QStringLiteral("ChangesLabel"));
    StatusLine->addPermanentWidget(ChangesLabel);
    PortHeldLabel = new QLabel(StatusLine);
    PortHeldLabel->setObjectName(QStringLiteral("PortHeldLabel"));
    // Hidden until ShowPortHeld finds the port held open while nothing runs.
    PortHeldLabel->hide();
    StatusLine->addPermanentWidget(PortHeldLabel);
    ClosePortButton = new QPushButton(QStringLiteral("Close Port"), StatusLine);
    ClosePortButton->setObjectName(QStringLiteral("ClosePortButton"));
    ClosePortButton->setToolTip(QStringLiteral("Closes the serial port, so that other programs (a command-line "
                                               "backup, for one) can use it. The next operation opens it again."));
    ClosePortButton->hide();
    connect(ClosePortButton, &QPushButton::clicked, this, &TFormMemory::ClosePortClick);
    StatusLine->addPermanentWidget(ClosePortButton);
    layout->addWidget(StatusLine);
}

// Shows the held-port label, the Close Port button and menu only while the terminal has the port
// open and no operation runs.
void TFormMemory::ShowPortHeld()
{
    // Both checks cover calls before the status line or the engine exist.
    if (!PortHeldLabel || !engine_)
        return;
    const bool held = terminal_.portOpenedHere() && engine_->BusyMark() == kBusyIdle;
    if (held) {
        // The reason is chosen in order: an operation didn't open the port, so the terminal did;
        // else the last run ended by Abort; else it ended normally.
        const QString why = !portOpenedByOperation_ ? QStringLiteral("opened in the terminal")
                            : lastAborted_          ? QStringLiteral("held after Abort")
                                                    : QStringLiteral("held after the last operation");
        // comm_.Tag is used as the port number in this label.
        PortHeldLabel->setText(QStringLiteral("COM%1 is open (%2)").arg(comm_.Tag).arg(why));
    }
    PortHeldLabel->setVisible(held);
    ClosePortButton->setVisible(held);
    if (ClosePortMenu)
        ClosePortMenu->setEnabled(held);
}

// Refuses while an operation runs, since closing would cut it off; does nothing when the terminal
// did not open the port.
void TFormMemory::ClosePortClick()
{
    if (engine_->BusyMark() != kBusyIdle) {
        ShowBusyMessage();
        return;
    }
    if (!terminal_.portOpenedHere())
        return;
    // The number is taken before the close, for the status message.
    const std::int32_t port = comm_.Tag;
    terminal_.CloseButtonClick();
    ShowStatus(QStringLiteral("COM%1 closed.").arg(port));
}

// --- "File" menu ---

namespace {

const QString kImageFilter = QStringLiteral("Receiver images (*.json)");
const QString kCsvFilter = QStringLiteral("CSV files (*.csv)");
const QString kAllFilesFilter = QStringLiteral("All files (*)");
// An import failure box lists at most this many errors; a longer list goes to the box's details.
constexpr int kErrorsShown = 10;

// The suffix doubles as the kind RunFileDialog keys its folder by, so "json" images and "csv"
// files each remember their own folder; a cancelled dialog gives an empty path.
QString ChooseFile(QWidget* parent, bool save, const QString& caption, const QStringList& filters,
                   const QString& suffix, QString* chosenFilter = nullptr)
{
    // Images and CSV files each open where the last of their kind was.
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    const QString file = desk::RunFileDialog(dialog, suffix);
    // The chosen filter is reported even when the dialog was cancelled; callers test the path
    // first.
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    return file;
}

}  // namespace

// Builds the File, Edit and Help menus in that order and places the bar above the pages.
void TFormMemory::BuildFileMenu()
{
    FileMenuBar = new QMenuBar(this);
    FileMenuBar->setObjectName(QStringLiteral("FileMenuBar"));
    QMenu* file = FileMenuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    // One row per file action: object name, caption, standard shortcut and the slot its click
    // calls.
    const struct {
        const char* name;
        const char* caption;
        QKeySequence::StandardKey key;
        void (TFormMemory::*click)();
    } items[] = {
        {"OpenImageMenu", "&Open Image...", QKeySequence::Open, &TFormMemory::OpenImageMenuClick},
        {"SaveImageMenu", "&Save Image...", QKeySequence::Save, &TFormMemory::SaveImageMenuClick},
        {"ExportChannelsMenu", "&Export Channels (CSV)...", QKeySequence::UnknownKey,
         &TFormMemory::ExportChannelsMenuClick},
        {"ImportChannelsMenu", "&Import Channels (CSV)...", QKeySequence::UnknownKey,
         &TFormMemory::ImportChannelsMenuClick},
        {"ExportGenericMenu", "Export Channels (generic CSV)...", QKeySequence::UnknownKey,
         &TFormMemory::ExportGenericMenuClick},
        {"ImportGenericMenu", "Import Channels (generic CSV)...", QKeySequence::UnknownKey,
         &TFormMemory::ImportGenericMenuClick},
    };
    for (const auto& item : items) {
        QAction* action = file->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        // UnknownKey marks a row without a shortcut.
        if (item.key != QKeySequence::UnknownKey)
            action->setShortcut(item.key);
        connect(action, &QAction::triggered, this, item.click);
    }
    file->addSeparator();
    ClosePortMenu = file->addAction(QStringLiteral("Close &Port"));
    ClosePortMenu->setObjectName(QStringLiteral("ClosePortMenu"));
    connect(ClosePortMenu, &QAction::triggered, this, &TFormMemory::ClosePortClick);
    // Called again now that ClosePortMenu exists, so its enabled state matches the port from the
    // start.
    ShowPortHeld();
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Quit"));
    quit->setObjectName(QStringLiteral("QuitMenu"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    // Quit is handed to whoever set QuitRequested; when nothing is set, the menu does nothing.
    connect(quit, &QAction::triggered, this, [this] {
        if (QuitRequested)
            QuitRequested();
    });

    // Edit is added here, so it sits between File and Help.
    BuildEditMenu();

    // The Window menu goes between Edit and Help once the program's windows exist.

    QMenu* help = FileMenuBar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    QAction* guide = help->addAction(QStringLiteral("User &Guide"));
    guide->setObjectName(QStringLiteral("GuideMenu"));
    guide->setShortcut(QKeySequence::HelpContents);
    connect(guide, &QAction::triggered, this, &TFormMemory::ShowGuide);
    QAction* about = help->addAction(QStringLiteral("&About Kestrel DataUtility"));
    about->setObjectName(QStringLiteral("AboutMenu"));
    connect(about, &QAction::triggered, this, &TFormMemory::AboutMenuClick);
    // Putting the bar in the layout's menu bar slot keeps it above the tab pages.
    layout()->setMenuBar(FileMenuBar);
}

// The guide window is made once; a failed load is reported only on that first call, later calls
// just bring it forward.
void TFormMemory::ShowGuide()
{
    if (!Guide) {
        Guide = std::make_unique<TGuideWindow>();
        const QString path = guide::GuidePath(guide::CandidatePaths());
        if (!Guide->Load(path))
            ShowStatus(QStringLiteral("The guide %1 could not be read; the copy built into the program is shown.")
                           .arg(QDir::toNativeSeparators(path)));
    }
    Guide->show();
    Guide->raise();
    Guide->activateWindow();
}

void TFormMemory::AboutMenuClick()
{
    // The product and version text and the licence come from KestrelVersion.
    UiPrompts::showMessage(
        this, QStringLiteral("%1\n\n"
                             "Reads and writes the memory of a communications receiver over a serial line.\n\n"
                             "Licence: GNU General Public License, version 3 or any later version "
                             "(%2). It comes with no warranty. Qt is used under the GNU LGPL.\n\n"
                             "Guide: Help > User Guide (F1).\n\n"
                             "Please name this version when you report a fault.")
                  .arg(QLatin1String(kestrel::kProductAndVersion), QLatin1String(kestrel::kLicence)));
}

void TFormMemory::SaveImageMenuClick()
{
    SaveImage();
}

// Returns true only when the file was written; ResolveChangesBeforeQuit lets the quit go on only
// then, so a cancelled dialog also keeps the program open.
bool TFormMemory::SaveImage()
{
    const QString path =
        ChooseFile(this, true, QStringLiteral("Save Image"), {kImageFilter, kAllFilesFilter}, QStringLiteral("json"));
    if (path.isEmpty())
        return false;
    QString error;
    // The file is written as a whole or not at all, so a failed save leaves any earlier file as it
    // was.
    if (!exchange::SaveFileAtomically(path, exchange::WriteImage(store_), error)) {
        UiPrompts::showError(this, QStringLiteral("The image was not saved.\n") + error);
        ShowStatus(QStringLiteral("The image was not saved."));
        return false;
    }
    ShowStatus(QStringLiteral("Image saved to %1.").arg(QDir::toNativeSeparators(path)));
    return true;
}

// Replaces the whole store from a chosen image, after asking about unwritten changes.
void TFormMemory::OpenImageMenuClick()
{
    // Replacing the store under a running operation would mix two images.
    if (engine_->BusyMark() != -1) {
        ShowBusyMessage();
        return;
    }
    // Unwritten changes are offered for writing or discarding first; choosing Write or Cancel
    // stops the open here.
    if (!ResolvePendingChanges(QStringLiteral("Opening an image")))
        return;
    const QString path =
        ChooseFile(this, false, QStringLiteral("Open Image"), {kImageFilter, kAllFilesFilter}, QStringLiteral("json"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString error;
    // The offset table is copied before the read, so comparing afterwards tells whether the image
    // changed it.
    std::int32_t offsets[kOffsetCount];
    std::memcpy(offsets, store_.OffsetFreqTable, sizeof offsets);
    bool marksLoaded = false;
    if (!exchange::ReadWholeFile(path, bytes, error) || !exchange::ReadImage(bytes, store_, error, &marksLoaded)) {
        UiPrompts::showError(this, QStringLiteral("The image was not opened; nothing changed.\n") + error);
        ShowStatus(QStringLiteral("The image was not opened; nothing changed."));
        return;
    }
    // Only a changed offset table sets OffsetFreqChanged and rebuilds the dialogs' offset lists.
    StoreLoaded(std::memcmp(offsets, store_.OffsetFreqTable, sizeof offsets) != 0);
    // An image that keeps its marks says itself what was changed; an older one counts as
    // changed wherever it differs from what the window held.
    PushEdit(marksLoaded ? changes_->CommitLoaded() : changes_->CommitEdit(), QStringLiteral("Open Image"));
    ShowStatus(QStringLiteral("Image opened from %1.").arg(QDir::toNativeSeparators(path)));
}

void TFormMemory::ExportChannelsMenuClick()
{
    // -1 means no bank is known; the export then offers only all banks.
    const int bank = selectedMemBank_ ? selectedMemBank_() : -1;
    // The bank is padded to two digits: bank 3 gives "MemBank 03 only (*.csv)".
    const QString bankOnly = QStringLiteral("MemBank %1 only (*.csv)").arg(bank, 2, 10, QLatin1Char('0'));
    QStringList filters{QStringLiteral("All banks (*.csv)")};
    if (bank >= 0)
        filters << bankOnly;
    QString filter;
    const QString path =
        ChooseFile(this, true, QStringLiteral("Export Channels (CSV)"), filters, QStringLiteral("csv"), &filter);
    if (path.isEmpty())
        return;
    QString error;
    // The bank is passed only when the user picked the bank filter; -1 exports every bank.
    const QByteArray csv = exchange::ExportChannelsCsv(store_, filter == bankOnly ? bank : -1);
    if (!exchange::SaveFileAtomically(path, csv, error)) {
        UiPrompts::showError(this, QStringLiteral("The channels were not exported.\n") + error);
        ShowStatus(QStringLiteral("The channels were not exported."));
        return;
    }
    ShowStatus(QStringLiteral("Channels exported to %1.").arg(QDir::toNativeSeparators(path)));
}

void TFormMemory::ImportChannelsMenuClick()
{
    ImportChannels(QStringLiteral("Import Channels (CSV)"),
                   [this](const QByteArray& bytes) { return exchange::ImportChannelsCsv(bytes, store_); });
}

// The generic format holds one bank, so without a selected bank nothing happens.
void TFormMemory::ExportGenericMenuClick()
{
    const int bank = selectedMemBank_ ? selectedMemBank_() : -1;
    if (bank < 0)
        return;
    const QString path = ChooseFile(this, true, QStringLiteral("Export Channels (generic CSV)"),
                                    {QStringLiteral("MemBank %1 (*.csv)").arg(bank, 2, 10, QLatin1Char('0'))},
                                    QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    QString error;
    if (!exchange::SaveFileAtomically(path, exchange::ExportGenericCsv(store_, bank), error)) {
        UiPrompts::showError(this, QStringLiteral("The channels were not exported.\n") + error);
        ShowStatus(QStringLiteral("The channels were not exported."));
        return;
    }
    ShowStatus(QStringLiteral("Channels exported to %1.").arg(QDir::toNativeSeparators(path)));
}

void TFormMemory::ImportGenericMenuClick()
{
    const int bank = selectedMemBank_ ? selectedMemBank_() : -1;
    if (bank < 0)
        return;
    ImportChannels(QStringLiteral("Import Channels (generic CSV) into MemBank %1").arg(bank, 2, 10, QLatin1Char('0')),
                   [this, bank](const QByteArray& bytes) { return exchange::ImportGenericCsv(bytes, bank, store_); });
}

// Shared by both CSV imports: the import function reads the bytes into the store and reports
// errors; on any error the store is said to be unchanged and a box lists them.
void TFormMemory::ImportChannels(const QString& caption,
                                 const std::function<exchange::CsvImportResult(const QByteArray&)>& import)
{
    // Like opening an image, an import is refused while an operation may still change the store.
    if (engine_->BusyMark() != -1) {
        ShowBusyMessage();
        return;
    }
    const QString path = ChooseFile(this, false, caption, {kCsvFilter, kAllFilesFilter}, QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString error;
    if (!exchange::ReadWholeFile(path, bytes, error)) {
        UiPrompts::showError(this, QStringLiteral("The channels were not imported; nothing changed.\n") + error);
        ShowStatus(QStringLiteral("The channels were not imported; nothing changed."));
        return;
    }
    const exchange::CsvImportResult result = import(bytes);
    if (!result.Ok()) {
        QStringList lines;
        for (const exchange::CsvImportError& e : result.errors)
            lines << e.Text();
        QString text =
            QStringLiteral("The channels were not imported; nothing changed. %1 error(s):\n").arg(result.errors.size());
        // With 14 errors the box shows the first 10 and "...", and the details hold all 14.
        text += lines.mid(0, kErrorsShown).join(QLatin1Char('\n'));
        if (lines.size() > kErrorsShown)
            text += QStringLiteral("\n...");
        UiPrompts::showError(this, text, lines.size() > kErrorsShown ? lines.join(QLatin1Char('\n')) : QString());
        ShowStatus(QStringLiteral("The channels were not imported; nothing changed."));
        return;
    }
    // Offsets are not compared here, so the dialogs' offset lists are not rebuilt after an import.
    StoreLoaded(false);
    // No touched list is given, so the whole store is compared and every record the import changed
    // lands in one undo step.
    StoreEdited(QStringLiteral("Import Channels"));
    // Success is said in the status line; only a failure stops the user with a box.
    const QString done = result.Summary();
    ShowStatus(QStringLiteral("Channels imported from %1: %2").arg(QDir::toNativeSeparators(path), done));
}

void TFormMemory::ShowStatus(const QString& text)
{
    StatusLine->showMessage(text);
}

// Marks that the operation reported its own result, so FollowBusyMark does not overwrite the
// status line when the run ends.
void TFormMemory::ShowOutcome(const QString& text)
{
    outcomeShown_ = true;
    ShowStatus(text);
}

// Redraws the tables, then the region and group views; the offset lists follow only when the table
// changed.
void TFormMemory::StoreLoaded(bool offsetTableChanged)
{
    RedrawTables();
    if (showLoadedStore_)
        showLoadedStore_(offsetTableChanged);
    if (offsetTableChanged && OffsetListsRebuild)
        OffsetListsRebuild();
}

// A null button clears the slot; a button without a name gets the operation's name; then the tab's
// buttons take the engine's state.
void TFormMemory::RegisterOperationButton(OpId id, QPushButton* button)
{
    opButtons_[Index(id)] = button;
    if (button && button->objectName().isEmpty())
        button->setObjectName(QString::fromLatin1(ButtonName(id)));
    OperationsChanged(TabOf(id));
}

// Stores the tab's Abort button and wires its click to that tab's abort slot, which notes the
// abort before telling the engine.
void TFormMemory::RegisterAbortButton(OpTab tab, QPushButton* button)
{
    abortButtons_[Index(tab)] = button;
    if (!button)
        return;
    if (button->objectName().isEmpty())
        button->setObjectName(QString::fromLatin1(AbortButtonName(tab)));
    // Some tabs have Abort enabled before anything runs; say what a press does then too.
    if (button->toolTip().isEmpty())
        button->setToolTip(QStringLiteral(
            "Stops what is running (the operations of every tab share one queue). A write finishes the record in "
            "hand first; a second Abort cuts it short. The port stays open. While nothing runs, it does nothing."));
    // Each tab's Abort slot calls NoteAbort first, so the end of the run can say Aborted.
    connect(button, &QPushButton::clicked, this, [this, tab] {
        switch (tab) {
        case OpTab::MemCh: MemBankAbortButtonClick(); break;
        case OpTab::ScanGroup: ScanGrpAbortButtonClick(); break;
        case OpTab::SearchBank: SearchBankAbortButtonClick(); break;
        case OpTab::SearchGroup: SearchGrpAbortButtonClick(); break;
        }
    });
    OperationsChanged(tab);
}

QPushButton* TFormMemory::OperationButton(OpId id) const
{
    return opButtons_[Index(id)];
}
QPushButton* TFormMemory::AbortButton(OpTab tab) const
{
    return abortButtons_[Index(tab)];
}

void TFormMemory::SetMemoryTableRedraw(std::function<void()> redraw)
{
    redrawMemoryTable_ = std::move(redraw);
}
void TFormMemory::SetSearchBankTableRedraw(std::function<void()> redraw)
{
    redrawSearchBankTable_ = std::move(redraw);
}

void TFormMemory::MemoryRes_Rx1Line(std::string_view RxString)
{
    engine_->MemoryRes_Rx1Line(RxString);
}

void TFormMemory::MemBankAbortButtonClick()
{
    NoteAbort();
    engine_->Abort(OpTab::MemCh);
}
void TFormMemory::ScanGrpAbortButtonClick()
{
    NoteAbort();
    engine_->Abort(OpTab::ScanGroup);
}
void TFormMemory::SearchBankAbortButtonClick()
{
    NoteAbort();
    engine_->Abort(OpTab::SearchBank);
}
void TFormMemory::SearchGrpAbortButtonClick()
{
    NoteAbort();
    engine_->Abort(OpTab::SearchGroup);
}

// Returns false only when the user declines; after the presses it returns true even if something
// still runs.
bool TFormMemory::StopOperationsForQuit(int waitMs)
{
    const auto running = [this] {
        for (int t = 0; t < kOpTabCount; ++t)
            if (engine_->TabRunning(static_cast<OpTab>(t)))
                return true;
        return false;
    };
    if (!running())
        return true;
    if (!UiPrompts::askToGoOn(this, QStringLiteral("An operation is still running. Stop it and quit?\n\n"
                                                   "The receiver is left as the stop leaves it: a write "
                                                   "finishes the record in hand, the search link list "
                                                   "goes back.")))
        return false;
    // Abort as the user would, up to three times: the first lets a write close its frame
    // and the search bank tab send its list back, the last stops whatever still runs.
    for (int press = 0; press < 3 && running(); ++press) {
        for (int t = 0; t < kOpTabCount; ++t) {
            const auto tab = static_cast<OpTab>(t);
            if (!engine_->TabRunning(tab))
                continue;
            // The button's click goes through NoteAbort too; a tab without a button is aborted in
            // the engine directly.
            if (QPushButton* abort = abortButtons_[Index(tab)])
                abort->click();
            else
                engine_->Abort(tab);
        }
        // A local event loop lets the engine's timers and the port's lines run: a 10 ms poll ends
        // the wait once nothing runs, and waitMs caps it, so 2000 ms allows at most 6 s over three
        // presses.
        QEventLoop wait;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &wait, [&] {
            if (!running())
                wait.quit();
        });
        QTimer::singleShot(waitMs, &wait, &QEventLoop::quit);
        poll.start(10);
        wait.exec();
    }
    return true;
}

// A press on the progress bar hides the ScanGroup and SearchGroup tabs.
void TFormMemory::ProgressBar1MouseDown()
{
    PageControl1->setTabVisible(PageControl1->indexOf(ScanGroupPage()), false);
    PageControl1->setTabVisible(PageControl1->indexOf(SearchGroupPage()), false);
}

void TFormMemory::FormShow()
{
    RedrawTables();
}

// Only a show the program asked for redraws the tables; one the window system sends on its own,
// such as un-minimising, does not.
void TFormMemory::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Only watches the progress bar for presses; every event still goes on to the default handling.
bool TFormMemory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ProgressBar1 && event->type() == QEvent::MouseButtonPress)
        ProgressBar1MouseDown();
    return QWidget::eventFilter(watched, event);
}

// --- the engine's host ---

// The engine writes a command and then its line end. Both go to the port as one block:
// the same bytes in the same order, but one driver write and one worker wake-up per
// command instead of two.
void TFormMemory::WriteCommand(const std::string& bytes)
{
    // Holds the command until WriteLineEnd sends it; a second command before that would replace
    // the first.
    pendingLine_ = bytes;
}

void TFormMemory::WriteLineEnd()
{
    // Sends command and line end together, then empties the buffer for the next command.
    pendingLine_ += "\r\n";
    comm_.TransString(pendingLine_);  // result ignored: an unsent command simply times out
    pendingLine_.clear();
}

void TFormMemory::LogProgress(const QString& text)
{
    terminal_.TerminalLog_Add(text, QColor(Qt::black));
}

// Commands that name a record update the record shown in the progress caption; others keep the
// last one.
void TFormMemory::LogSentCommand(std::string_view cmd)
{
    const QString record = RecordOfCommand(cmd);
    if (!record.isEmpty())
        currentRecord_ = record;
    terminal_.TerminalLog_AddSent(QString::fromLatin1(cmd.data(), static_cast<qsizetype>(cmd.size())));
}

// Opens the port through the terminal so its buttons and state stay in step; success means the
// terminal now holds the port.
bool TFormMemory::OpenPortForOperation()
{
    // Clicked as a user would, also while the button is disabled (the port is open).
    terminal_.OpenButtonClick();
    const bool opened = terminal_.portOpenedHere();
    if (!opened) {
        // The error box has told why; the tab that was starting goes back to idle at once
        // instead of waiting for Abort.
        failedStart_ = true;
        // Runs after the engine's start call has returned: every tab whose Abort is enabled is
        // aborted while the engine is still busy.
        QTimer::singleShot(0, this, [this] {
            for (int t = 0; t < kOpTabCount; ++t) {
                if (engine_->AbortEnabled(static_cast<OpTab>(t)) && engine_->BusyMark() != -1)
                    engine_->Abort(static_cast<OpTab>(t));
            }
        });
    }
    return opened;
}

void TFormMemory::ClosePortAfterOperation()
{
    terminal_.CloseButtonClick();
}

void TFormMemory::RedrawTables()
{
    if (redrawMemoryTable_)
        redrawMemoryTable_();
    if (redrawSearchBankTable_)
        redrawSearchBankTable_();
}

void TFormMemory::ShowBusyMessage()
{
    UiPrompts::showMessage(this, QStringLiteral("Now Busy!"));
}

// A zero or negative time returns at once.
void TFormMemory::Sleep(std::int32_t ms)
{
    // Blocks the window thread on purpose: a "wait" entry holds everything back.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Each button's enabled state and "Tag" property follow the engine; the Abort button and the busy
// mark follow too.
void TFormMemory::OperationsChanged(OpTab tab)
{
    for (OpId b : OperationsOf(tab)) {
        if (QPushButton* button = opButtons_[Index(b)]) {
            button->setEnabled(engine_->OperationEnabled(b));
            button->setProperty("Tag", engine_->OperationTag(b));
        }
    }
    if (QPushButton* abort = abortButtons_[Index(tab)])
        abort->setEnabled(engine_->AbortEnabled(tab));
    MirrorBusyMark();
    FollowBusyMark();
}

// The writer sees the outcome first; if it does not end a write of its own, a write settles the
// records it reached and a read commits what it brought.
void TFormMemory::ReportOutcome(const TOperationOutcome& engineOutcome)
{
    TOperationOutcome outcome = engineOutcome;
    if (!writer_->Ended(outcome)) {
        if (outcome.Write)
            SettleWritten(outcome);
        else
            SettleRead();
    }
    RefreshChanges();
    const QString headline = QString::fromStdString(outcome.Headline());
    const QString summary = QString::fromStdString(outcome.Summary()).trimmed();
    // Anything that went wrong is logged in dark red in the terminal, the rest in black.
    const QColor colour = outcome.WentWrong() ? QColor(Qt::darkRed) : QColor(Qt::black);
    for (const QString& line : summary.split(QLatin1Char('\n')))
        terminal_.TerminalLog_Add(line, colour);
    // The user's own Abort is no news to the user: the status line says it (the terminal's
    // log holds the whole account). Anything else that went wrong gets its box.
    if (OnlyAborted(outcome)) {
        ShowOutcome(outcome.CutShort.empty()
                        ? headline
                        : headline + QStringLiteral(" Cut short: %1.").arg(QString::fromStdString(outcome.CutShort)));
        return;
    }
    ShowOutcome(headline);
    if (outcome.WentWrong())
        UiPrompts::showOutcome(this, headline, summary);
}

// For example "COM3" when the port number is 3.
std::string TFormMemory::PortLabel() const
{
    return "COM" + std::to_string(comm_.PortNo());
}

bool TFormMemory::Confirm(const std::string& question)
{
    return UiPrompts::askToGoOn(this, QString::fromStdString(question));
}

// The two values are not used; position and maximum are read from the engine, and the pacer
// decides when the bar repaints.
void TFormMemory::ProgressChanged(std::int32_t, std::int32_t)
{
    MirrorBusyMark();
    FollowBusyMark();
    // The time-left estimate gets a sample only while a run is followed.
    if (running_)
        timeLeft_.Note(ProgressSplit(engine_->ProgressPosition(), engine_->ProgressMax()), clock_.elapsed());
    progressPacer_->Request();
}

// Mirrors the engine's busy mark into the tab widget's "Tag" property, set only when the mark
// changes.
void TFormMemory::MirrorBusyMark()
{
    // Progress changes with every command; a property set looks the name up each time.
    const std::int32_t mark = engine_->BusyMark();
    if (shownBusyMark_ == mark)
        return;
    shownBusyMark_ = mark;
    PageControl1->setProperty("Tag", mark);
}

// Runs from the pacer: sets the caption, then range and value from the engine.
void TFormMemory::ShowProgress()
{
    // A range of 0..0 would turn the bar into a busy indicator.
    const std::int32_t maximum = engine_->ProgressMax();
    const std::int32_t position = engine_->ProgressPosition();
    // The caption first: a value that moves the bar repaints it at once, caption and all.
    FollowOperation(position, maximum);
    // A maximum of 0 gives a range of 0..1, so the bar stays a plain bar.
    ProgressBar1->setRange(0, std::max(1, maximum));
    ProgressBar1->setValue(position);
}

// An Abort pressed while idle does nothing to the end-of-run message.
void TFormMemory::NoteAbort()
{
    if (engine_->BusyMark() != -1)
        aborted_ = true;
}

// Keeps the running state current and, during a run, builds the caption from position, maximum,
// the current record and the time left.
void TFormMemory::FollowOperation(std::int32_t position, std::int32_t maximum)
{
    FollowBusyMark();
    if (!running_)
        return;
    // The last maximum seen is the command count in the "Done" message.
    lastMaximum_ = maximum;
    ProgressBar1->setCaption(ProgressBarText(position, maximum, currentRecord_,
                                             timeLeft_.Text(ProgressSplit(position, maximum), clock_.elapsed())));
}

// The larger of the bar's maximum and the engine's expected total is used, so an estimate from the
// engine is not shrunk by a smaller bar maximum.
TProgressSplit TFormMemory::ProgressSplit(std::int32_t position, std::int32_t maximum) const
{
    return SplitOf(position, std::max(maximum, engine_->ExpectedTotal()), engine_->MainSent(), engine_->MainTotal(),
                   EndWaitMs());
}

// Extra time the estimate counts at the end of a run, used only while the channel tab runs.
std::int32_t TFormMemory::EndWaitMs() const
{
    // Operations of the channel tab close the port when they end ("COM Close").
    if (!engine_->TabRunning(OpTab::MemCh))
        return 0;
    return static_cast<std::int32_t>(kComCloseWaitMs * WindowWait::scale) + TCustomCommX::CloseWaitsMs();
}

// Turns the busy mark into a start and an end: the first busy call resets the flags and the clock;
// the first idle call after that ends the run.
void TFormMemory::FollowBusyMark()
{
    const bool busy = engine_->BusyMark() != -1;
    if (busy && !running_) {
        running_ = true;
        aborted_ = failedStart_ = outcomeShown_ = false;
        currentRecord_.clear();
        clock_.start();
        timeLeft_.Restart();
        ShowStatus(QStringLiteral("Running..."));
        ShowPortHeld();
        return;
    }
    if (busy || !running_)
        return;
    running_ = false;
    lastAborted_ = aborted_;
    ShowPortHeld();
    ProgressBar1->setCaption(QString());
    // An outcome the operation reported itself stays; otherwise say how it ended.
    if (outcomeShown_)
        return;
    // Rounded to whole seconds: 1499 ms gives 1 s, 1500 ms gives 2 s.
    const QString took = QStringLiteral("%1 s").arg((clock_.elapsed() + 500) / 1000);
    if (failedStart_)
        ShowStatus(QStringLiteral("Not started: the port could not be opened."));
    else if (aborted_)
        ShowStatus(QStringLiteral("Aborted after %1.").arg(took));
    else
        ShowStatus(QStringLiteral("Done: %1 commands in %2.").arg(lastMaximum_).arg(took));
}

// --- records changed since they were last read or written ---

namespace {

// One edit of the store: the records it touched, before and after, and the marks of what
// the program knows (an opened image or an offset list OK sets them), so that an undone
// edit never leaves values marked known that nobody read.
class StoreEditCommand : public QUndoCommand {
public:
    // Holds one edit and its known-mark snapshot; apply_ puts the store on the before side for
    // undo and the after side for redo.
    StoreEditCommand(TStoreEdit edit, TKnownSnapshot known, const QString& text,
                     std::function<void(const TStoreEdit&, const TKnownSnapshot&, bool)> apply)
        : QUndoCommand(text), edit_(std::move(edit)), known_(known), apply_(std::move(apply))
    {
    }
    void undo() override { apply_(edit_, known_, true); }
    // QUndoStack::push calls redo at once; the edit is already in the store then, so that first
    // call is skipped.
    void redo() override
    {
        // Pushed after the edit was made.
        if (std::exchange(first_, false))
            return;
        apply_(edit_, known_, false);
    }
    // SettleRead reads the touched records through this to see whether a read replaced any of
    // them.
    const TStoreEdit& Edit() const { return edit_; }

private:
    TStoreEdit edit_;
    TKnownSnapshot known_;
    std::function<void(const TStoreEdit&, const TKnownSnapshot&, bool)> apply_;
    bool first_ = true;
};

// Sets each mark the edit changed to its side of the edit; marks the edit left alone keep
// what later steps (reads) made of them.
template <std::size_t N>
void PutBackMarks(bool (&now)[N], const bool (&before)[N], const bool (&after)[N], bool toBefore)
{
    // Only marks the edit changed move: with before false and after true, undo sets false and redo
    // sets true; a mark both sides agree on keeps its current value.
    for (std::size_t i = 0; i < N; ++i)
        if (before[i] != after[i])
            now[i] = toBefore ? before[i] : after[i];
}

// Every record kind, in the order the quit and pending-change questions name them.
const std::vector<RecordKind> kAllKinds{RecordKind::Channel, RecordKind::SearchBank, RecordKind::ScanGroup,
                                         RecordKind::SearchGroup, RecordKind::Offset};

// The channel and search bank tabs also own the offset list; the group tabs own only their groups.
std::vector<RecordKind> KindsOf(OpTab tab)
{
    switch (tab) {
    case OpTab::MemCh: return {RecordKind::Channel, RecordKind::Offset};
    case OpTab::SearchBank: return {RecordKind::SearchBank, RecordKind::Offset};
    case OpTab::ScanGroup: return {RecordKind::ScanGroup};
    case OpTab::SearchGroup: return {RecordKind::SearchGroup};
    }
    return {};
}

// The changed records of these kinds by name, the first ten of a long list.
QString ChangedNames(const TChangeTracker& changes, const std::vector<RecordKind>& kinds)
{
    std::vector<std::string> names;
    for (RecordKind k : kinds)
        for (TRecordId id : changes.ChangedOf(k))
            names.push_back(RecordName(id));
    return QString::fromStdString(protocol::NameList(names));
}

// One Write Changes operation per tab, in OpTab order, so index t matches pages_[t].
constexpr OpId kWriteChangesButtons[kOpTabCount] = {
    OpId::MemChWriteChanges, OpId::ScanGrpWriteChanges, OpId::SearchBankWriteChanges,
    OpId::SearchGrpWriteChanges};

// Shown in the Undo menu after a read emptied the stack.
const QString kUndoCleared = QStringLiteral("a read replaced edited records");

}  // namespace

// Undo and redo follow the stack; Verify and Fast pacing are toggles passed to the writer and the
// engine.
void TFormMemory::BuildEditMenu()
{
    QMenu* edit = FileMenuBar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    UndoMenu = edit->addAction(QStringLiteral("&Undo"));
    UndoMenu->setObjectName(QStringLiteral("UndoMenu"));
    UndoMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(UndoMenu, &QAction::triggered, this, &TFormMemory::UndoMenuClick);
    RedoMenu = edit->addAction(QStringLiteral("&Redo"));
    RedoMenu->setObjectName(QStringLiteral("RedoMenu"));
    RedoMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(RedoMenu, &QAction::triggered, this, &TFormMemory::RedoMenuClick);
    edit->addSeparator();
    WriteAllChangesMenu = edit->addAction(QStringLiteral("&Write All Changes"));
    WriteAllChangesMenu->setObjectName(QStringLiteral("WriteAllChangesMenu"));
    WriteAllChangesMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    connect(WriteAllChangesMenu, &QAction::triggered, this, &TFormMemory::WriteAllChangesMenuClick);
    VerifyMenu = edit->addAction(QStringLiteral("&Verify After Write"));
    VerifyMenu->setObjectName(QStringLiteral("VerifyMenu"));
    VerifyMenu->setCheckable(true);
    // Checked before any signal is connected, so this first check does not reach the writer.
    VerifyMenu->setChecked(true);
    connect(VerifyMenu, &QAction::toggled, this, [this](bool on) { writer_->Verify = on; });
    FastPacingMenu = edit->addAction(QStringLiteral("&Fast (answer-paced)"));
    FastPacingMenu->setObjectName(QStringLiteral("FastPacingMenu"));
    FastPacingMenu->setCheckable(true);
    edit->setToolTipsVisible(true);
    FastPacingMenu->setToolTip(QStringLiteral(
        "Send each command as soon as the last one is answered instead of after a fixed 100 ms pause; "
        "falls back to the fixed pause when the receiver misses commands."));
    // Fast sends each command once the last is answered; Standard keeps the fixed pause.
    connect(FastPacingMenu, &QAction::toggled, this,
            [this](bool on) { engine_->SetPacing(on ? Pacing::Fast : Pacing::Standard); });
    edit->addSeparator();
    FindMenu = edit->addAction(QStringLiteral("&Find..."));
    FindMenu->setObjectName(QStringLiteral("FindMenu"));
    FindMenu->setShortcut(QKeySequence::Find);
    connect(FindMenu, &QAction::triggered, this, &TFormMemory::FindMenuClick);
    FindNextMenu = edit->addAction(QStringLiteral("Find &Next"));
    FindNextMenu->setObjectName(QStringLiteral("FindNextMenu"));
    FindNextMenu->setShortcut(QKeySequence(Qt::Key_F3));
    connect(FindNextMenu, &QAction::triggered, this, &TFormMemory::FindNextMenuClick);
    SortBankMenu = edit->addAction(QStringLiteral("&Sort Bank..."));
    SortBankMenu->setObjectName(QStringLiteral("SortBankMenu"));
    connect(SortBankMenu, &QAction::triggered, this, &TFormMemory::SortBankMenuClick);
    // Every push, undo, redo or clear changes the stack's index and refreshes the menu texts.
    connect(undo_, &QUndoStack::indexChanged, this, [this] { UpdateUndoTexts(); });
    UpdateUndoTexts();
}

// A null or blank answer leaves the earlier search text in place.
void TFormMemory::FindMenuClick()
{
    const QString text = UiPrompts::askText(
        this, QStringLiteral("Find a channel or search bank by its title, or by a frequency in MHz:"), findText_);
    if (text.isNull() || text.trimmed().isEmpty())
        return;
    findText_ = text;
    // A new text starts the search from the beginning instead of after the last hit.
    lastFound_.reset();
    FindNextMenuClick();
}

// Without a search text, asks for one; otherwise searches on after the last record found.
void TFormMemory::FindNextMenuClick()
{
    if (findText_.trimmed().isEmpty()) {
        FindMenuClick();
        return;
    }
    const std::optional<TRecordId> found = memtab::FindRecord(store_, findText_.toStdString(), lastFound_);
    if (!found) {
        ShowStatus(QStringLiteral("No channel or search bank read so far holds \"%1\".").arg(findText_));
        return;
    }
    lastFound_ = found;
    ShowRecord(*found);
    ShowStatus(QStringLiteral("Found \"%1\": %2 (F3 finds the next).")
                   .arg(findText_, QString::fromStdString(RecordName(*found))));
}

// Channel ids count across banks: index / kMemChPerBank picks the bank in the combo box, index %
// kMemChPerBank the row.
void TFormMemory::ShowRecord(TRecordId id)
{
    if (id.Kind == RecordKind::Channel) {
        PageControl1->setCurrentWidget(MemChPage());
        memoryTab_->MemBankComboBox->setCurrentIndex(id.Index / kMemChPerBank);
        memoryTab_->TableActions().SelectChannels({id.Index % kMemChPerBank});
        memoryTab_->MemChStringGrid->setFocus();
    } else if (id.Kind == RecordKind::SearchBank) {
        PageControl1->setCurrentWidget(SearchBankPage());
        // The grid row is the bank index plus one.
        searchBankTab_->SetCurrentRow(id.Index + 1);
        searchBankTab_->SearchBankStringGrid->setFocus();
    }
}

// Cancel and a closed box give an index outside keys, so nothing is sorted.
void TFormMemory::SortBankMenuClick()
{
    const int bank = memoryTab_->SelectedBank();
    const int key = UiPrompts::askChoice(
        this, QStringLiteral("Sort the channels of bank %1 by:").arg(bank, 2, 10, QLatin1Char('0')),
        {QStringLiteral("Frequency"), QStringLiteral("Title"), QStringLiteral("Mode"), QStringLiteral("Cancel")});
    const memtab::SortKey keys[] = {memtab::SortKey::Frequency, memtab::SortKey::Title, memtab::SortKey::Mode};
    if (key < 0 || key >= int(std::size(keys)))
        return;
    PageControl1->setCurrentWidget(MemChPage());
    memoryTab_->TableActions().Sort(keys[key]);
}

// Adds a Write Changes button under each operation page laid out in a box layout; other pages get
// none.
void TFormMemory::AddWriteChangesButtons()
{
    for (int t = 0; t < kOpTabCount; ++t) {
        auto* box = qobject_cast<QBoxLayout*>(pages_[t]->layout());
        if (!box)
            continue;
        auto* button = new QPushButton(QStringLiteral("Write Changes"), pages_[t]);
        button->setToolTip(QStringLiteral("Writes only the records of this page changed since they were last read "
                                          "or written (the offset list with channels and search banks)."));
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(button);
        box->addLayout(row);
        WriteChangesButtons[t] = button;
        // Registered like the tabs' own buttons, so the engine enables it and it is disabled while
        // a run is going.
        RegisterOperationButton(kWriteChangesButtons[t], button);
        const auto tab = static_cast<OpTab>(t);
        connect(button, &QPushButton::clicked, this, [this, tab] { WriteChangesClick(tab); });
    }
}

// The current store becomes the new baseline: no record counts as changed and the known marks are
// taken again.
void TFormMemory::RebaseChanges()
{
    changes_->Rebase();
    SeeKnown();
    RefreshChanges();
}

// An empty touched list compares the whole store.
void TFormMemory::StoreEdited(const QString& what, const std::vector<TRecordId>& touched)
{
    // Only the records the edit touched: a read running meanwhile brings values that are
    // no one's edit.
    TStoreEdit edit = touched.empty() ? changes_->CommitEdit() : changes_->CommitEdit(touched);
    KeepEditsOverRead(edit);
    PushEdit(std::move(edit), what);
}

// During a read, the user's edits to records the read targets are remembered so KeepOverRead can
// lay them over what the read brings; an empty target list counts as every record.
void TFormMemory::KeepEditsOverRead(const TStoreEdit& edit)
{
    if (!readTargets_ || engine_->BusyMark() == kBusyIdle)
        return;
    for (const TRecordEdit& e : edit) {
        const std::string name = RecordName(e.Id);
        if (!readTargets_->empty() && std::find(readTargets_->begin(), readTargets_->end(), name) == readTargets_->end())
            continue;
        auto at = std::find_if(keepOverRead_.begin(), keepOverRead_.end(), [&](const auto& k) { return k.first == e.Id; });
        // An edit that returns a record to unchanged drops its kept value; a later edit replaces
        // it.
        if (!e.After.Changed) {
            if (at != keepOverRead_.end())
                keepOverRead_.erase(at);
        } else if (at != keepOverRead_.end()) {
            at->second = e.After;
        } else {
            keepOverRead_.emplace_back(e.Id, e.After);
        }
    }
}

// The known marks before this edit are those last seen, the after side those now in the store; a
// step is pushed only if records or marks changed.
void TFormMemory::PushEdit(TStoreEdit edit, const QString& what)
{
    const TKnownSnapshot known{knownSeen_, {store_.Known, store_.Region}};
    SeeKnown();
    if (!edit.empty() || known.Before != known.After) {
        // A new step means the Undo menu no longer needs to say why it was empty.
        undoNote_.clear();
        undo_->push(new StoreEditCommand(
            std::move(edit), known, what,
            [this](const TStoreEdit& e, const TKnownSnapshot& k, bool before) { ApplyEdit(e, k, before); }));
    }
    RefreshChanges();
}

void TFormMemory::SeeKnown()
{
    knownSeen_ = {store_.Known, store_.Region};
}

// Restores the records and the known marks the edit changed to one side, then rebuilds offset
// lists if the edit touched offsets.
void TFormMemory::ApplyEdit(const TStoreEdit& edit, const TKnownSnapshot& known, bool before)
{
    changes_->Restore(edit, before);
    TKnownMarks& now = store_.Known;
    const TKnownMarks& b = known.Before.Known;
    const TKnownMarks& a = known.After.Known;
    PutBackMarks(now.Offset, b.Offset, a.Offset, before);
    PutBackMarks(now.ScanGrp, b.ScanGrp, a.ScanGrp, before);
    PutBackMarks(now.SearchGrp, b.SearchGrp, a.SearchGrp, before);
    // The region's mark and value move together, since one without the other would show a region
    // that isn't known.
    if (b.Region != a.Region || known.Before.Region != known.After.Region) {
        const TKnownState& side = before ? known.Before : known.After;
        now.Region = side.Known.Region;
        store_.Region = side.Region;
    }
    SeeKnown();
    const bool offsets = std::any_of(edit.begin(), edit.end(), [](const TRecordEdit& e) {
        return e.Id.Kind == RecordKind::Offset;
    });
    if (offsets) {
        OffsetFreqChangedMark() = true;  // the next write sends the list as it now stands
        if (OffsetListsRebuild)
            OffsetListsRebuild();
    }
    RefreshChanges();
}

// Undo is refused while an operation runs, since it would change records the operation is reading
// or writing.
void TFormMemory::UndoMenuClick()
{
    // Records under a running operation stay as the operation finds them.
    if (engine_->BusyMark() != kBusyIdle) {
        ShowBusyMessage();
        return;
    }
    if (undo_->canUndo()) {
        const QString text = undo_->undoText();
        undo_->undo();
        ShowStatus(QStringLiteral("Undone: %1.").arg(text));
    }
}

void TFormMemory::RedoMenuClick()
{
    if (engine_->BusyMark() != kBusyIdle) {
        ShowBusyMessage();
        return;
    }
    if (undo_->canRedo()) {
        const QString text = undo_->redoText();
        undo_->redo();
        ShowStatus(QStringLiteral("Redone: %1.").arg(text));
    }
}

void TFormMemory::UpdateUndoTexts()
{
    // Called from RefreshChanges before the Edit menu exists; it does nothing then.
    if (!UndoMenu)
        return;
    UndoMenu->setEnabled(undo_->canUndo());
    if (undo_->canUndo())
        UndoMenu->setText(QStringLiteral("&Undo %1").arg(undo_->undoText()));
    else if (!undoNote_.isEmpty())
        UndoMenu->setText(QStringLiteral("&Undo (nothing: %1)").arg(undoNote_));
    else
        UndoMenu->setText(QStringLiteral("&Undo"));
    RedoMenu->setEnabled(undo_->canRedo());
    RedoMenu->setText(undo_->canRedo() ? QStringLiteral("&Redo %1").arg(undo_->redoText()) : QStringLiteral("&Redo"));
}

// Scan and search groups are counted together; every table redraws so the changed marks show.
void TFormMemory::RefreshChanges()
{
    const TChangeCounts c = changes_->Counts();
    const auto n = [&](RecordKind k) { return c[static_cast<int>(k)]; };
    ChangesLabel->setText(QStringLiteral("Not yet written: %1 channels, %2 search banks, %3 groups, %4 offsets")
                              .arg(n(RecordKind::Channel))
                              .arg(n(RecordKind::SearchBank))
                              .arg(n(RecordKind::ScanGroup) + n(RecordKind::SearchGroup))
                              .arg(n(RecordKind::Offset)));
    RedrawTables();
    if (redrawGroups_)
        redrawGroups_();
    UpdateUndoTexts();
}

// Writes only the record kinds of the given tab; see KindsOf.
void TFormMemory::WriteChangesClick(OpTab tab)
{
    if (engine_->BusyMark() != kBusyIdle || writer_->Running()) {
        ShowBusyMessage();
        return;
    }
    // Remembered so GiveKeyboardBack can put the focus on this button after the write.
    writingFrom_ = WriteChangesButtons[Index(tab)];
    writer_->Start(KindsOf(tab));
}

void TFormMemory::GiveKeyboardBack()
{
    QPushButton* button = std::exchange(writingFrom_, nullptr);
    // The button was disabled while the write ran, so the focus moved on, and the dialogs
    // of the write may have taken the window's activation with them. Unless the user went
    // to another window meanwhile, the keyboard comes back here: Ctrl+Z works at once.
    const QWidget* active = QApplication::activeWindow();
    // Nothing is done when no write button is remembered, this window is hidden, or another
    // visible window is active.
    if (!button || !isVisible() || (active && active != this && active->isVisible()))
        return;
    activateWindow();
    if (button->isEnabled() && button->isVisible())
        button->setFocus(Qt::OtherFocusReason);
}

void TFormMemory::WriteAllChangesMenuClick()
{
    if (engine_->BusyMark() != kBusyIdle || writer_->Running()) {
        ShowBusyMessage();
        return;
    }
    writer_->Start(kAllRecordKinds);
}

bool TFormMemory::VerifyAfterWrite() const
{
    return writer_->Verify;
}

bool TFormMemory::FastPacing() const
{
    return engine_->PacingChoice() == Pacing::Fast;
}

void TFormMemory::SetFastPacing(bool on)
{
    engine_->SetPacing(on ? Pacing::Fast : Pacing::Standard);
    if (FastPacingMenu)
        FastPacingMenu->setChecked(on);
}

void TFormMemory::SetVerifyAfterWrite(bool on)
{
    writer_->Verify = on;
    if (VerifyMenu)
        VerifyMenu->setChecked(on);
}

// Each record the write finished is settled, except those still changed while Verify is on: those
// go to the writer to be read back and checked; with Verify off all are settled.
void TFormMemory::SettleWritten(const TOperationOutcome& outcome)
{
    std::vector<TRecordId> settle, check;
    for (const std::string& name : outcome.RecordsDone) {
        if (const auto id = RecordOfName(name))
            (changes_->IsChanged(*id) && writer_->Verify ? check : settle).push_back(*id);
    }
    changes_->Settle(settle);
    writer_->CheckWritten(check);
}

// Commits the read's values as the new baseline for the records it brought, lays kept edits over
// them and ends the read's target list.
void TFormMemory::SettleRead()
{
    SeeKnown();  // what a read made known is no one's edit
    const std::vector<TRecordId> read = changes_->CommitRead();
    KeepOverRead(read);
    readTargets_.reset();
    // Nothing to drop when the read brought no record or the stack is empty.
    if (read.empty() || undo_->count() == 0)
        return;
    // Undo steps over records the read replaced would put back values the receiver does not
    // hold; the stack keeps no gaps, so it goes as a whole.
    for (int i = 0; i < undo_->count(); ++i) {
        // Other kinds of undo command are skipped.
        const auto* cmd = dynamic_cast<const StoreEditCommand*>(undo_->command(i));
        if (!cmd)
            continue;
        for (const TRecordEdit& e : cmd->Edit()) {
            if (std::find(read.begin(), read.end(), e.Id) != read.end()) {
                undo_->clear();
                undoNote_ = kUndoCleared;
                return;
            }
        }
    }
}

// Empties the keep list; each kept record the read reached gets the user's value merged over the
// read's, and stays changed against what the receiver holds.
void TFormMemory::KeepOverRead(const std::vector<TRecordId>& read)
{
    for (const auto& [id, mine] : std::exchange(keepOverRead_, {})) {
        // A record the read did not reach still holds the user's value.
        if (std::find(read.begin(), read.end(), id) == read.end())
            continue;
        const TRecordState now = changes_->State(id);
        // The new state is marked changed and its base is the value the read brought.
        changes_->Apply({{id, now, TRecordState{KeptOverRead(mine, now.Value), true, true, now.Value}}}, false);
        changes_->KeepChanged(id, now.Value);
    }
}

// Earlier keep lists and targets are dropped first; the targets are kept only when the read goes
// ahead, for KeepEditsOverRead.
bool TFormMemory::ResolveBeforeRead(const std::vector<std::string>& targets, OpTab tab)
{
    keepOverRead_.clear();
    readTargets_.reset();
    const bool go = AskBeforeRead(targets, tab);
    if (go)
        readTargets_ = targets;
    return go;
}

// Without a target list the read may replace any record of the tab's kinds, so the general
// question is asked for those kinds.
bool TFormMemory::AskBeforeRead(const std::vector<std::string>& targets, OpTab tab)
{
    if (targets.empty())
        return ResolvePendingChanges(QStringLiteral("This read"), false, tab);
    std::vector<TRecordId> marked;
    for (const std::string& name : targets)
        if (const auto id = RecordOfName(name); id && changes_->IsChanged(*id))
            marked.push_back(*id);
    // A read that touches no changed record starts without a question.
    if (marked.empty())
        return true;
    std::vector<std::string> names;
    for (TRecordId id : marked)
        names.push_back(RecordName(id));
    const QString question =
        QStringLiteral("This read would replace %1 changed record(s) not yet written to the receiver: %2.\n\n"
                       "Write the changes first, replace these records with what the receiver holds, keep your "
                       "changes over what the read brings, or cancel?")
            .arg(marked.size())
            .arg(QString::fromStdString(protocol::NameList(names)));
    switch (UiPrompts::askChoice(this, question,
                                 {QStringLiteral("Write"), QStringLiteral("Replace"), QStringLiteral("Keep Mine"),
                                  QStringLiteral("Cancel")})) {
    // The read does not start; the write follows from a zero-delay timer.
    case 0:
        // The write starts once the asking operation is out of the way.
        QTimer::singleShot(0, this, [this] { WriteAllChangesMenuClick(); });
        return false;
    case 1: return true;
    // The read goes ahead, and each marked record's current state is kept to be laid over the
    // read.
    case 2:
        for (TRecordId id : marked)
            keepOverRead_.emplace_back(id, changes_->State(id));
        return true;
    default: return false;
    }
}

// Returns true when the program may quit: nothing pending, Discard, or a saved image; Write and
// Cancel keep it running.
bool TFormMemory::ResolveChangesBeforeQuit()
{
    const int pending = changes_->Total();
    if (pending == 0)
        return true;
    const QString question =
        QStringLiteral("%1 changed record(s) are not yet written to the receiver: %2.\n\nWrite them first, discard "
                       "them, save them in an image (they stay marked, to be written another day), or cancel?")
            .arg(pending)
            .arg(ChangedNames(*changes_, kAllKinds));
    switch (UiPrompts::askChoice(this, question,
                                 {QStringLiteral("Write"), QStringLiteral("Discard"), QStringLiteral("Save Image..."),
                                  QStringLiteral("Cancel")})) {
    case 0:
        QTimer::singleShot(0, this, [this] { WriteAllChangesMenuClick(); });
        return false;
    case 1: return true;
    // The image keeps the changed marks, so the quit goes ahead only if it was saved.
    case 2: return SaveImage();
    default: return false;
    }
}

// anyKind counts every kind; otherwise only the tab's kinds without offsets, so the SearchBank tab
// counts search banks only.
bool TFormMemory::ResolvePendingChanges(const QString& what, bool anyKind, OpTab tab)
{
    int pending = 0;
    // All kinds by default, so the question names every changed record when anyKind is set.
    std::vector<RecordKind> kinds = kAllKinds;
    if (anyKind) {
        pending = changes_->Total();
    } else {
        kinds.clear();
        for (RecordKind k : KindsOf(tab))
            if (k != RecordKind::Offset)
                kinds.push_back(k);
        for (RecordKind k : kinds)
            pending += static_cast<int>(changes_->ChangedOf(k).size());
    }
    if (pending == 0)
        return true;
    const QString question =
        QStringLiteral("%1 changed record(s) are not yet written to the receiver: %2. %3 would replace what the "
                       "program holds.\n\nWrite them first, discard the changes, or cancel?")
            .arg(pending)
            .arg(ChangedNames(*changes_, kinds), what);
    switch (UiPrompts::askChoice(this, question,
                                 {QStringLiteral("Write"), QStringLiteral("Discard"), QStringLiteral("Cancel")})) {
    case 0:
        // The write starts once the asking operation is out of the way.
        QTimer::singleShot(0, this, [this] { WriteAllChangesMenuClick(); });
        return false;
    case 1: return true;
    default: return false;
    }
}
