// SPDX-License-Identifier: GPL-3.0-or-later
// The command engine of the data window: a queue of command lines with per-command
// options, sent one at a time, answers counted per command, time-outs, the closing "EX",
// the end and abort of operations, and the dispatch of answer lines to the running
// operation families.
//
// How an operation family plugs in
// --------------------------------
// 1. Operations: each is an OpId of a tab (OpTab). The front end shows the engine's state
//    of each (OperationTag: 1 while running, OperationEnabled, AbortEnabled) where it
//    likes; the windows mirror it onto the operation buttons that start them.
// 2. Answers: the family registers its parser once:
//        engine.SetAnswerParser(OpFamily::SearchBankRead,
//                               [this](std::string_view RxString) { return ...; });
//    The parser gets every received line (8-bit text without CR/LF) while one of the
//    family's operations runs; it returns true when the line belongs to it (only claimed lines
//    are counted). It may read engine.SendedCommand() and append follow-up commands with
//    engine.AppendCommands(), which also raises the progress maximum.
// 3. Starting: the front end calls
//        engine.StartOperation(OpId::SearchBankAllRead, 3,
//                              [&] { /* state of the family */ },           // step 4
//                              [&](CommandEngine& e) { e.AppendCommands(commands); });
//    It returns false when the start was refused ("Now Busy!") or the port did not open;
//    the tab then stays as the refusal or failure left it.
// 4. End: a tab's end hook may queue one last command before the tab is given back (the
//    search bank family restores the receiver's search link list this way); then the
//    engine resets the tab's operations, closes the port after memory-tab operations and
//    asks the host to redraw the tables.
//
// Everything runs on the window thread. The engine writes through a small host interface
// (the data window implements it with the terminal and the serial component) and ticks
// through an EngineTimer, so tests drive it with a fake host and a fake clock.
#pragma once

#include "CommandQueue.h"
#include "OperationOutcome.h"
#include "QueuedCommand.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QObject;

// The four tabs that run operations, in the order the end of an operation examines them.
enum class OpTab { MemCh, ScanGroup, SearchBank, SearchGroup };
constexpr int kOpTabCount = 4;

// The eight answer families, in dispatch order.
enum class OpFamily {
    MemoryRead,
    MemoryWrite,
    ScanGrpRead,
    ScanGrpWrite,
    SearchBankRead,
    SearchBankWrite,
    SearchGrpRead,
    SearchGrpWrite,
};
constexpr int kOpFamilyCount = 8;

// Every operation the tabs start, one per operation button of the data window.
enum class OpId {
    MemChDetailRead,
    MemBankDetailRead,
    AllBankDetailRead,
    MemChWrite,
    MemBankWrite,
    AllBankWrite,
    ScanGrpRead,
    ScanGrpAllRead,
    ScanGrpWrite,
    ScanGrpAllWrite,
    SearchBankRead,
    SearchBankAllRead,
    SearchBankWrite,
    SearchBankAllWrite,
    SearchGrpRead,
    SearchGrpAllRead,
    SearchGrpWrite,
    SearchGrpAllWrite,
    // Each tab's write of the records changed since they were last read or written.
    MemChWriteChanges,
    ScanGrpWriteChanges,
    SearchBankWriteChanges,
    SearchGrpWriteChanges,
};
constexpr int kOpCount = 22;

OpFamily FamilyOf(OpId op);
OpTab TabOf(OpFamily family);
OpTab TabOf(OpId op);
// The tab and the caption of the operation's button, as the outcome names it.
std::string OperationName(OpId op);
bool IsWriteFamily(OpFamily family);
std::vector<OpId> OperationsOf(OpTab tab);

// Timer modes (the Tag of Timer1).
enum TimerMode : std::int32_t {
    kTimerIdle = 0,         // no command in flight
    kTimerAwaitAnswer = 1,  // waiting for answers to the command just sent
    kTimerSendPending = 2,  // next send due after the 100 ms pause
};

constexpr std::int32_t kBusyIdle = -1;
constexpr std::int32_t kSendPauseMs = 100;
constexpr std::int32_t kCommandRetries = 3;

// How the next command is timed. Standard: the fixed pause after each command. Fast: the
// next command goes out as soon as the current one is complete, after a guard gap that
// widens when the receiver misses commands; repeated trouble falls back to standard.
enum class Pacing { Standard, Fast };
const char* PacingName(Pacing pacing);  // "standard", "fast (answer-paced)"
// Fast pacing's back-off, in real milliseconds (never scaled by the test divisors: they
// stand for what the receiver needs, as the answer waits do).
constexpr std::int32_t kFastGapMs = 0;              // the first guard gap: the next turn of the loop
constexpr std::int32_t kFastWidenedGapMs[] = {10, 30};  // after the first and second trouble
constexpr std::int32_t kFastQuietMs = 50;           // the line must stay this quiet before a resend
constexpr int kFastResends = 2;                     // resends of one command at most
constexpr int kFastFallbackTroubles = 3;            // troubles in a row that end fast pacing
constexpr int kFastForgiveAfter = 20;               // answered commands that clear the trouble count

// The parts of a queued command's option string "[count](interval)".
struct CommandOption {
    std::int32_t count = 1;          // answers that complete the command (999 never read)
    std::int32_t intervalMs = 1000;  // tick interval; a command is given up after 3 ticks
    bool countGiven = false;         // the brackets held an integer
};
CommandOption ParseCommandOption(std::string_view opt);

// The shared integer reading rule (IntText.h) for 32-bit fields. Returns false (and leaves
// *value alone) when the text cannot be read or does not fit in 32 bits.
bool ReadInt32(std::string_view text, std::int32_t* value);

// What the engine needs of the outside world.
class CommandEngineHost {
public:
    virtual ~CommandEngineHost() = default;
    virtual void WriteCommand(const std::string& bytes) = 0;  // the command's 8-bit bytes
    virtual void WriteLineEnd() = 0;                          // CR LF
    virtual void LogProgress(const QString& text) = 0;        // black progress entry
    virtual void LogSentCommand(std::string_view cmd) = 0;    // blue sent-command entry
    // Opens the port as "COM Open" does; false when it did not open (the host has told why).
    virtual bool OpenPortForOperation() = 0;
    // Closes it as "COM Close" does, after a memory-tab operation.
    virtual void ClosePortAfterOperation() = 0;
    virtual void RedrawTables() = 0;
    virtual void ShowBusyMessage() = 0;       // "Now Busy!"
    virtual void Sleep(std::int32_t ms) = 0;  // blocks the window thread
    // State to show: the operations and Abort of a tab, the progress, the busy mark.
    virtual void OperationsChanged(OpTab tab) = 0;
    virtual void ProgressChanged(std::int32_t position, std::int32_t maximum) = 0;
    // The operation ended: tell the user what became of it (log, status line, and a box
    // that does not block when anything went wrong).
    virtual void ReportOutcome(const TOperationOutcome& outcome) = 0;
    // Asks the user whether to go on (a write that leaves records out); true to go on.
    virtual bool Confirm(const std::string& question) = 0;
    // The port the operations run on as the user names it ("COM3"); empty when not known.
    virtual std::string PortLabel() const { return {}; }
};

// The engine's tick source. Start() restarts with the given interval.
class EngineTimer {
public:
    virtual ~EngineTimer() = default;
    virtual void Start(std::int32_t ms) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual std::int32_t Interval() const = 0;
    virtual void SetTag(std::int32_t /*mode*/) {}  // mirrors the timer mode where it can
    std::function<void()> OnTick;
};

// A QTimer-based EngineTimer (objectName "Timer1", its "Tag" property the timer mode),
// optionally a child of `parent` so that it is found among the window's objects.
// Needs a running event loop.
std::unique_ptr<EngineTimer> MakeQtEngineTimer(QObject* parent = nullptr);

class CommandEngine {
public:
    using AnswerParser = std::function<bool(std::string_view RxString)>;
    // Asked when an operation of the tab would end; a command it returns is sent before the
    // tab is given back (and the hook is asked again after it).
    using EndHook = std::function<std::optional<TQueuedCommand>()>;

    // The engine takes the timer; without one it makes a QTimer-based one.
    explicit CommandEngine(CommandEngineHost& host, std::unique_ptr<EngineTimer> timer = {});
    ~CommandEngine();
    CommandEngine(const CommandEngine&) = delete;
    CommandEngine& operator=(const CommandEngine&) = delete;

    // Test seam: every timer interval and "wait" sleep is divided by this (default 1).
    // Only tests change it; the program always runs at the real intervals.
    static void SetIntervalDivisor(std::int32_t divisor);
    static std::int32_t IntervalDivisor();
    // Test seam: the waits for answers divided by this instead (0, the default: by the
    // interval divisor), so that fast pacing still leaves a loaded machine time to answer.
    static void SetAnswerWaitDivisor(std::int32_t divisor);

    // The pacing of operations started from now on (the running one keeps its own).
    void SetPacing(Pacing pacing) { pacing_ = pacing; }
    Pacing PacingChoice() const { return pacing_; }
    // Whether the running (or last) operation still runs answer-paced.
    bool RunningFast() const { return fast_.active; }

    // --- operations ---
    // Start steps 1 to 9. prepare runs at step 4, queue at step 7 (append with AppendCommand).
    // Returns false when refused as busy or when "COM Open" failed.
    bool StartOperation(OpId op, std::int32_t busyValue, const std::function<void()>& prepare,
                        const std::function<void(CommandEngine&)>& queue);
    // Appends commands and raises the progress maximum by their number.
    void AppendCommand(std::string cmd, std::string opt);
    void AppendCommands(TCommandList commands);
    void SetAnswerParser(OpFamily family, AnswerParser parser);
    // Runs a family's parser with the command last written and queues what it appends.
    bool ParseAndQueue(const std::function<bool(std::string_view sent, TCommandList& appended)>& parse);
    void SetEndHook(OpTab tab, EndHook hook);
    // Asked when an operation of the tab stops before its end (hard Abort, line failure):
    // a note for the outcome about what the receiver may be left holding.
    using StopNote = std::function<std::optional<std::string>(bool lineLost)>;
    void SetStopNote(OpTab tab, StopNote note);
    // Called with every command once its bytes are on the wire, so that answer families
    // can tell which record the receiver was last asked about.
    void AddSentListener(std::function<void(std::string_view cmd)> listener);
    // Called whenever an operation stops (its end, an Abort, a lost line), before the tables
    // are redrawn and the outcome is told, so that answer families settle what they gathered.
    void AddStopListener(std::function<void()> listener);
    // Logs the progress text "position / maximum".
    void LogProgressText();

    // --- the engine's own steps ---
    void MemoryCommandExec_send();
    void MemoryCommandExec_Next();
    void Timer1Timer();
    void MemoryRes_Rx1Line(std::string_view RxString);
    // Abort of a write stops at a record boundary: the first press lets the record in hand
    // finish, the second cuts it short; either way the closing frame ("IX0", then "EX")
    // still goes out. A third press, or an Abort of any other operation, stops at once.
    void Abort(OpTab tab);
    // The line failed (device gone, hang-up, I/O error): nothing more can be sent. The
    // running operations stop, the port is closed and the outcome says why.
    void LineLost(const std::string& why);

    // --- what the answer families may do to the running operation ---
    // The command in flight (the front of the queue), or null.
    const TQueuedCommand* Current() const;
    // Gives up the rest of the current command's record (the receiver is not where its
    // commands would act): its queued commands are dropped, `why` goes into the outcome.
    void DropCurrentRecord(const std::string& why);
    // Stops the operation before it changes anything more: every queued command but the
    // closing frame is dropped; `why` goes into the outcome.
    void StopOperation(const std::string& why);
    void AddOutcomeNote(std::string note);
    // Asks the user through the host.
    bool Confirm(const std::string& question) { return host_.Confirm(question); }
    // Before a write that leaves records out (`notice` says which; empty: none): asks the
    // user, and when the answer is to go on, the next operation started tells the notice in
    // its outcome. False when the user cancels.
    bool ConfirmLeftOut(const std::string& notice);
    // The next operation started is named so in its outcome instead of by its own name (a
    // read that checks a write runs as a read).
    void NameNextOperation(std::string name) { nextName_ = std::move(name); }
    // The records the next operation may replace, by their outcome names; StartGuard sees
    // them. Empty: not said (the guard assumes every record of the operation's tab).
    void TargetNextOperation(std::vector<std::string> records) { nextTargets_ = std::move(records); }
    const std::vector<std::string>& NextTargets() const { return nextTargets_; }
    // Asked before an operation starts; false keeps it from starting (the host asked the
    // user, who chose otherwise).
    std::function<bool(OpId)> StartGuard;
    // The outcome of the operation that ended last.
    const TOperationOutcome& LastOutcome() const { return lastOutcome_; }

    // --- state (read by the frame, the parsers and tests) ---
    const TCommandQueue& CommandList() const { return commandList_; }
    const std::string& SendedCommand() const { return sendedCommand_; }
    std::int32_t CommandRxCount() const { return commandRxCount_; }
    std::int32_t CommandRxLimit() const { return commandRxLimit_; }
    std::int32_t CommandRetry() const { return commandRetry_; }
    std::int32_t TimerTag() const { return timerMode_; }           // the timer mode
    std::int32_t TimerInterval() const { return timerInterval_; }  // unscaled ms
    bool TimerEnabled() const;
    std::int32_t BusyMark() const { return busyMark_; }  // -1 while idle
    void SetBusyMark(std::int32_t v) { busyMark_ = v; }
    std::int32_t ProgressMax() const { return progressMax_; }
    std::int32_t ProgressPosition() const { return progressPos_; }
    // The commands the operation is expected to send in all: those queued so far, and for
    // each main query still to be answered what the answered ones queued on average, at
    // most what it may queue (before the first answer, that most).
    std::int32_t ExpectedTotal() const;
    // Of them, the main queries (those whose answers may queue more): queued so far, and
    // sent so far.
    std::int32_t MainTotal() const { return mainTotal_; }
    std::int32_t MainSent() const { return mainSent_; }
    std::int32_t OperationTag(OpId op) const;
    bool OperationEnabled(OpId op) const;
    bool AbortEnabled(OpTab tab) const;
    bool FamilyRunning(OpFamily family) const;
    bool TabRunning(OpTab tab) const;
    EngineTimer& Timer() { return *timer_; }

private:
    void SetMode(std::int32_t mode);
    void Queued(const TQueuedCommand& cmd);
    void Unqueued(const TQueuedCommand& cmd);
    void StartTimer(std::int32_t mode, std::int32_t intervalMs);
    void StopTimer();
    void SetProgress(std::int32_t position, std::int32_t maximum);
    void QueueRaw(std::string cmd, std::string opt);
    void ResetTab(OpTab tab);
    void EndOperation();
    // Records how the front command ended and moves on.
    void Complete(CommandResult result);
    // Drops the queued commands (the one in flight aside) that `drop` selects.
    void DropQueued(const std::function<bool(const TQueuedCommand&)>& drop);
    void StopNotes(bool lineLost);
    void Report();
    // The pause before the next command as the running operation's pacing has it.
    std::int32_t SendPauseMs() const;
    // Starts the pause before the next send: the standard pause, or at the fast pacing
    // (and before a resend) the given real milliseconds.
    void StartPause(std::int32_t fastMs);
    // A command at fast pacing got no answer or was refused: widens the gap, falls back to
    // the standard pacing after repeated trouble and, for a command that may be sent
    // twice, schedules a resend once the line is quiet. True when a resend is due.
    bool FastTrouble(CommandResult result);
    void FastAnswered();
    // Whether a command may go out twice without harm: a query of a read, not a set.
    bool Repeatable(const TQueuedCommand& cmd) const;

    CommandEngineHost& host_;
    std::unique_ptr<EngineTimer> timer_;
    TCommandQueue commandList_;
    std::string sendedCommand_;
    std::int32_t commandRxCount_ = 0;
    std::int32_t commandRxLimit_ = 1;
    std::int32_t commandRetry_ = 0;
    std::int32_t timerMode_ = kTimerIdle;
    std::int32_t timerInterval_ = 1000;
    std::int32_t busyMark_ = kBusyIdle;
    std::int32_t progressMax_ = 100;
    std::int32_t progressPos_ = 0;
    std::array<std::int32_t, kOpCount> opTag_{};
    std::array<bool, kOpCount> opEnabled_{};
    std::array<bool, kOpTabCount> abortEnabled_{};
    std::array<AnswerParser, kOpFamilyCount> parsers_{};
    std::array<EndHook, kOpTabCount> endHooks_{};
    std::array<StopNote, kOpTabCount> stopNotes_{};
    TOutcomeTracker tracker_;
    TOperationOutcome lastOutcome_;
    bool refusedNow_ = false;  // the command in flight drew an error answer
    int abortPresses_ = 0;
    std::string leftOut_;  // the notice the next operation's outcome tells
    std::string nextName_;
    std::vector<std::string> nextTargets_;
    std::vector<std::function<void(std::string_view)>> sentListeners_;
    Pacing pacing_ = Pacing::Standard;
    std::int64_t followUpsDue_ = 0;  // follow-ups the queued commands may still bring
    std::int32_t mainTotal_ = 0;
    std::int32_t mainSent_ = 0;
    std::int32_t mainsDone_ = 0;        // main queries done, and the commands their answers queued
    std::int64_t chainsQueued_ = 0;
    std::int64_t chainOfCurrent_ = 0;  // queued by the answers to the main query in flight
    void ResetExpected();
    struct FastState {
        bool chosen = false;      // the operation started answer-paced
        bool active = false;      // and still is
        std::int32_t gapMs = kFastGapMs;
        int widened = 0;          // how often the gap was widened
        int streak = 0;           // troubles since the last run of clean answers
        int streakTimedOut = 0;   // of them, unanswered
        int clean = 0;            // answered commands since the last trouble
        int resends = 0;          // of the command in flight
        int totalResends = 0;
        bool quietWait = false;   // waiting for a quiet line before a resend
        bool resending = false;   // the next send repeats the command in flight
    } fast_;
    std::vector<std::function<void()>> stopListeners_;
    void TellStopped();
};
