// SPDX-License-Identifier: GPL-3.0-or-later
// The data window frame: the tab pages of the operations, the progress bar and the
// command engine that runs every operation. It implements the engine's host with the
// terminal window (log, "COM Open", "COM Close") and the serial component (writes).
// A "COM Open" that fails is reported by the terminal's own error box; the frame then
// sees the port not opened and the operation's start ends there. Message boxes go through
// UiPrompts, so tests answer them with a hook.
//
// The operation tabs plug in from outside (see CommandEngine.h for the whole recipe):
//   - put their controls on MemChPage(), ScanGroupPage(), SearchBankPage(), SearchGroupPage();
//   - RegisterOperationButton / RegisterAbortButton for every operation and Abort button;
//     the frame mirrors enabled state and the "Tag" property from the engine and connects
//     each Abort button to its Abort handler;
//   - Engine().SetAnswerParser(family, parser) for their answer parsers;
//   - SetMemoryTableRedraw / SetSearchBankTableRedraw for the redraw at show and at the end
//     of every operation;
//   - their click handlers call Engine().StartOperation(...).
#pragma once

#include "CaptionProgressBar.h"
#include "ChangeTracker.h"
#include "CommandEngine.h"
#include "ProgressText.h"
#include "StatusLine.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenuBar;
class QUndoStack;
class TChangeWriter;
class QLabel;
class UpdatePacer;
class QPushButton;
class QStatusBar;
class TGuideWindow;
class QTabWidget;
namespace exchange {
struct CsvImportResult;
}
class TCustomCommX;
class TFormMemChEdit;
class TFormSearchBankEdit;
class TFormTerminal;
namespace memtab {
class TMemoryTab;
}
namespace sbank {
class TSearchBankTab;
}
struct TStore;

// What the program knows beyond the records (the known marks and the region), on both sides
// of an edit.
struct TKnownState {
    TKnownMarks Known;
    std::int32_t Region = 0;
    bool operator==(const TKnownState&) const = default;
};
struct TKnownSnapshot {
    TKnownState Before;
    TKnownState After;
};

class TFormMemory : public QWidget, private CommandEngineHost {
    Q_OBJECT
public:
    TFormMemory(TStore& store, TCustomCommX& comm, TFormTerminal& terminal, QWidget* parent = nullptr);
    ~TFormMemory() override;

    CommandEngine& Engine() { return *engine_; }
    TStore& Store() { return store_; }
    TFormTerminal& Terminal() { return terminal_; }
    TCustomCommX& CommX1() { return comm_; }

    QTabWidget* PageControl1 = nullptr;
    CaptionProgressBar* ProgressBar1 = nullptr;
    // Shortest time between two redraws of the progress bar; the engine's position is
    // always current, the bar shows it at most this often. Once a second follows an
    // operation of minutes closely and matches the caption's time left, counted in seconds;
    // the caption's text drawing is most of an operation's own CPU time.
    static constexpr int kProgressUpdateMs = 1000;
    // How the last operation or file action ended, kept until the next one.
    TStatusLine* StatusLine = nullptr;

    // The tab pages, empty until an operation tab fills them.
    QWidget* MemChPage() const { return pages_[0]; }
    QWidget* ScanGroupPage() const { return pages_[1]; }
    QWidget* SearchBankPage() const { return pages_[2]; }
    QWidget* SearchGroupPage() const { return pages_[3]; }
    QWidget* PageOf(OpTab tab) const { return pages_[static_cast<int>(tab)]; }

    void RegisterOperationButton(OpId id, QPushButton* button);
    void RegisterAbortButton(OpTab tab, QPushButton* button);
    QPushButton* OperationButton(OpId id) const;
    QPushButton* AbortButton(OpTab tab) const;

    // MemoryBankTableDisplay for the bank of MemBankComboBox, and SearchBankTableDisplay.
    void SetMemoryTableRedraw(std::function<void()> redraw);
    void SetSearchBankTableRedraw(std::function<void()> redraw);

    // The terminal hands every received line here.
    void MemoryRes_Rx1Line(std::string_view RxString);

    void MemBankAbortButtonClick();
    void ScanGrpAbortButtonClick();
    void SearchBankAbortButtonClick();
    void SearchGrpAbortButtonClick();
    void ProgressBar1MouseDown();

    // "File" menu: the image file of the whole store and the channel CSV (src/exchange).
    QMenuBar* FileMenuBar = nullptr;
    void OpenImageMenuClick();
    void SaveImageMenuClick();
    // Saves the image where the user chooses; false when cancelled or not saved.
    bool SaveImage();
    void ExportChannelsMenuClick();
    void ImportChannelsMenuClick();
    // The same for the layout general radio memory programmers use: the channels of the
    // bank shown on the memory tab.
    void ExportGenericMenuClick();
    void ImportGenericMenuClick();
    // "Help" menu: the About box (name, version, licence).
    void AboutMenuClick();
    // Help > User Guide (F1): the user guide in a window of the program, made when first
    // asked for and kept.
    void ShowGuide();
    std::unique_ptr<TGuideWindow> Guide;
    // File > Quit; the application sets it.
    std::function<void()> QuitRequested;
    // Rebuilds the edit dialogs' offset lists after an opened image changed the offset
    // table; the application sets it once the dialogs exist.
    std::function<void()> OffsetListsRebuild;

    // Start-up wiring of the edit dialogs, created after this window: double-clicks in the
    // tables open them, their OK redraws the tables, "OL" 39 answers rebuild their offset lists.
    void ConnectDialogs(TFormMemChEdit& memChEdit, TFormSearchBankEdit& searchBankEdit);
    // The one "offset list not yet sent" mark that every write and the offset dialog share.
    bool& OffsetFreqChangedMark();
    void PageControl1DrawTab() {}  // the tabs are drawn as usual
    // The program is about to close: when an operation runs, asks the user first (false:
    // stay), then stops it as Abort does - a write closes its frame, a replaced search link
    // list goes back - and waits for that at most `waitMs`.
    bool StopOperationsForQuit(int waitMs = 5000);

    // --- records changed since they were last read or written ---
    TChangeTracker& Changes() { return *changes_; }
    TChangeWriter& Writer() { return *writer_; }
    QUndoStack* UndoStack() const { return undo_; }
    // The user changed the store (`what` names the edit in the Edit menu): the records it
    // touched are marked changed and the edit goes on the undo stack.
    void StoreEdited(const QString& what, const std::vector<TRecordId>& touched = {});
    // The store as it is now counts as unchanged (start-up, once every window filled it).
    void RebaseChanges();
    // The tab's "Write Changes" and Edit > "Write All Changes".
    void WriteChangesClick(OpTab tab);
    void WriteAllChangesMenuClick();
    void UndoMenuClick();
    // Edit > "Find..." (Ctrl+F) asks for a title text or a frequency and shows the first
    // channel or search bank that matches; "Find Next" (F3) the one after it.
    void FindMenuClick();
    void FindNextMenuClick();
    // Edit > "Sort Bank..." sorts the bank the memory tab shows, by the key the user picks.
    void SortBankMenuClick();
    // Brings the record's page, bank and row into view, selected.
    void ShowRecord(TRecordId id);
    QAction* FindMenu = nullptr;
    QAction* FindNextMenu = nullptr;
    QAction* SortBankMenu = nullptr;
    void RedoMenuClick();
    // Whether a write of changes is read back and checked (Edit > "Verify After Write").
    bool VerifyAfterWrite() const;
    void SetVerifyAfterWrite(bool on);
    // Whether operations run answer-paced (Edit > "Fast (answer-paced)"); off by default.
    bool FastPacing() const;
    void SetFastPacing(bool on);
    // Before `what` replaces records with changes not yet written: asks whether to write
    // them first (the write starts; false), discard them (true) or cancel (false).
    bool ResolvePendingChanges(const QString& what, bool anyKind = true, OpTab tab = OpTab::MemCh);
    // Before quitting: the same, and "Save Image..." keeps the changes in a file (true once saved).
    bool ResolveChangesBeforeQuit();
    // Before a read: asks about the changed records among those it may replace (`targets`,
    // by name; none said: every changed record of the tab). False to not start it.
    bool ResolveBeforeRead(const std::vector<std::string>& targets, OpTab tab);
    bool AskBeforeRead(const std::vector<std::string>& targets, OpTab tab);
    QLabel* ChangesLabel = nullptr;
    // How many rows of the memory table are selected, when more than one.
    QLabel* SelectionLabel = nullptr;
    // The port left open while no operation runs (after Abort, or after a tab that keeps
    // it): the status line says so, and "Close Port" closes it as "COM Close" does.
    QLabel* PortHeldLabel = nullptr;
    QPushButton* ClosePortButton = nullptr;
    QAction* ClosePortMenu = nullptr;
    void ClosePortClick();
    QAction* UndoMenu = nullptr;
    QAction* RedoMenu = nullptr;
    QAction* WriteAllChangesMenu = nullptr;
    QAction* VerifyMenu = nullptr;
    QAction* FastPacingMenu = nullptr;
    std::array<QPushButton*, kOpTabCount> WriteChangesButtons{};
    void FormShow();

public slots:
    // The outcome of an operation, as the operation words it; it replaces the plain
    // "Done" / "Aborted" line for that operation.
    void ShowOutcome(const QString& text);
    void ShowStatus(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads a CSV file the user picks through `import` and marks what changed, or shows
    // every refused row; nothing changes then.
    void ImportChannels(const QString& caption,
                        const std::function<exchange::CsvImportResult(const QByteArray&)>& import);

    // CommandEngineHost
    void WriteCommand(const std::string& bytes) override;
    void WriteLineEnd() override;
    void LogProgress(const QString& text) override;
    void LogSentCommand(std::string_view cmd) override;
    bool OpenPortForOperation() override;
    void ClosePortAfterOperation() override;
    void RedrawTables() override;
    void ShowBusyMessage() override;
    void Sleep(std::int32_t ms) override;
    void OperationsChanged(OpTab tab) override;
    void ProgressChanged(std::int32_t position, std::int32_t maximum) override;
    void ReportOutcome(const TOperationOutcome& outcome) override;
    bool Confirm(const std::string& question) override;
    std::string PortLabel() const override;

    void BuildPages();
    void ShowPortHeld();
    void ShowProgress();
    void MirrorBusyMark();
    void NoteAbort();
    // Bar text while an operation runs, its end in the status line.
    void FollowOperation(std::int32_t position, std::int32_t maximum);
    TProgressSplit ProgressSplit(std::int32_t position, std::int32_t maximum) const;
    // An operation starts when the busy mark leaves idle and ends when it comes back.
    void FollowBusyMark();
    void BuildFileMenu();
    void StoreLoaded(bool offsetTableChanged);
    void BuildEditMenu();
    void AddWriteChangesButtons();
    // Counts, marks, menu texts and tables after the marks changed.
    void RefreshChanges();
    void UpdateUndoTexts();
    // After a write of changes: the keyboard back on the button that started it.
    void GiveKeyboardBack();
    QPushButton* writingFrom_ = nullptr;
    void ApplyEdit(const TStoreEdit& edit, const TKnownSnapshot& known, bool before);
    void SeeKnown();
    void PushEdit(TStoreEdit edit, const QString& what);
    // After a write outside "Write Changes": what it wrote in full is settled (and checked).
    void SettleWritten(const TOperationOutcome& outcome);
    // After a read: what it brought is settled; undo steps over those records go.
    void SettleRead();
    // The records the user chose to keep over what the running read brings.
    void KeepOverRead(const std::vector<TRecordId>& read);

    TStore& store_;
    TCustomCommX& comm_;
    TFormTerminal& terminal_;
    // The command's bytes wait for its line end, so the line leaves in one chunk.
    std::string pendingLine_;
    std::unique_ptr<CommandEngine> engine_;
    std::array<QWidget*, kOpTabCount> pages_{};
    std::array<QPushButton*, kOpCount> opButtons_{};
    std::array<QPushButton*, kOpTabCount> abortButtons_{};
    std::function<void()> redrawMemoryTable_;
    std::function<void()> redrawSearchBankTable_;
    std::function<int()> selectedMemBank_;
    memtab::TMemoryTab* memoryTab_ = nullptr;
    QString findText_;
    // The channels the open channel dialog edits together, and the first as it was loaded.
    std::optional<TRecordId> lastFound_;
    sbank::TSearchBankTab* searchBankTab_ = nullptr;
    UpdatePacer* progressPacer_ = nullptr;
    std::optional<std::int32_t> shownBusyMark_;  // PageControl1's "Tag", once set
    // Shows what an opened image brought beside the tables: region, groups, offset list.
    std::function<void(bool offsetTableChanged)> showLoadedStore_;
    // The running operation, as the status line follows it.
    bool running_ = false;
    bool aborted_ = false;
    bool failedStart_ = false;
    bool outcomeShown_ = false;
    bool lastAborted_ = false;           // how the last operation ended
    bool portOpenedByOperation_ = false;  // else the user opened it in the terminal
    std::int32_t lastMaximum_ = 0;
    QString currentRecord_;
    QElapsedTimer clock_;
    TimeLeftEstimate timeLeft_;
    // What the running operation takes after its last command.
    std::int32_t EndWaitMs() const;
    std::unique_ptr<TChangeTracker> changes_;
    TKnownState knownSeen_;  // the known marks and region as of the last edit, read or rebase
    std::unique_ptr<TChangeWriter> writer_;
    QUndoStack* undo_ = nullptr;
    QString undoNote_;
    // Changed records to keep over the running read, as they stood when it started.
    std::vector<std::pair<TRecordId, TRecordState>> keepOverRead_;
    // The records the running read may replace (empty: all of its tab's); unset when no read runs.
    std::optional<std::vector<std::string>> readTargets_;
    // An edit made while a read runs is the user's: the read must not take it back.
    void KeepEditsOverRead(const TStoreEdit& edit);  // why the undo history is empty, when a read emptied it
    std::function<void()> redrawGroups_;
};
