// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandEngine.h"

#include "AnswerLine.h"
#include "IntText.h"
#include "TaggedTimer.h"

#include <QObject>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The interval divisor is shared by every engine. SetIntervalDivisor keeps it at 1 or more, so the
// divisions in TimerMs and in the "wait" sleep cannot divide by zero.
std::int32_t g_intervalDivisor = 1;

// Indexed by the value of OpId, so its order must follow that enum entry for entry. The four
// write-changes operations at the end belong to their tab's write family, so FamilyRunning,
// IsWriteFamily and the answer parsers treat them as writes.
constexpr OpFamily kButtonFamily[kOpCount] = {
    OpFamily::MemoryRead,      OpFamily::MemoryRead,      OpFamily::MemoryRead,     OpFamily::MemoryWrite,
    OpFamily::MemoryWrite,     OpFamily::MemoryWrite,     OpFamily::ScanGrpRead,    OpFamily::ScanGrpRead,
    OpFamily::ScanGrpWrite,    OpFamily::ScanGrpWrite,    OpFamily::SearchBankRead, OpFamily::SearchBankRead,
    OpFamily::SearchBankWrite, OpFamily::SearchBankWrite, OpFamily::SearchGrpRead,  OpFamily::SearchGrpRead,
    OpFamily::SearchGrpWrite,  OpFamily::SearchGrpWrite,
    OpFamily::MemoryWrite,     OpFamily::ScanGrpWrite,    OpFamily::SearchBankWrite, OpFamily::SearchGrpWrite,
};

// Same index order as OpId. OperationName hands these out as the outcome's name unless
// NameNextOperation set another.
constexpr const char* kButtonCaptions[kOpCount] = {
    "MemCh: 1Ch Read",          "MemCh: 1 Bank Read",          "MemCh: All Banks Read",
    "MemCh: 1Ch Write",         "MemCh: 1 Bank Write",         "MemCh: All Banks Write",
    "ScanGroup: 1 Grp Read",    "ScanGroup: All Grp Read",     "ScanGroup: 1 Grp Write",
    "ScanGroup: All Grp Write", "SearchBank: 1 Bank Read",     "SearchBank: All Banks Read",
    "SearchBank: 1 Bank Write", "SearchBank: All Banks Write", "SearchGroup: 1 Grp Read",
    "SearchGroup: All Grp Read", "SearchGroup: 1 Grp Write",   "SearchGroup: All Grp Write",
    "MemCh: Write Changes",     "ScanGroup: Write Changes",    "SearchBank: Write Changes",
    "SearchGroup: Write Changes",
};

// Below this interval a command is sent without waiting for an answer (the receiver's
// answer, if any, is not expected in time), so its expiry is no missing answer.
constexpr std::int32_t kAwaitedMinMs = 50;

// These casts serve as array indices. That holds only while each enum starts at 0 and runs without
// gaps up to its count constant.
int Index(OpId b)
{
    return static_cast<int>(b);
}
int Index(OpTab t)
{
    return static_cast<int>(t);
}
int Index(OpFamily f)
{
    return static_cast<int>(f);
}

// Interval as the timer runs it: scaled by the test divisor, never below 1 ms so that a
// command with a zero or negative interval is still given up.
std::int32_t TimerMs(std::int32_t ms)
{
    // Example with divisor 10: 1000 ms runs as 100 ms, and 5 ms gives 0, which is raised to 1.
    return std::max<std::int32_t>(1, ms / g_intervalDivisor);
}

// Zero leaves the answer waits to the interval divisor; SetAnswerWaitDivisor turns negative values
// into this zero.
std::int32_t g_answerWaitDivisor = 0;

std::int32_t TimerMs(std::int32_t ms, std::int32_t mode)
{
    // Only the wait for answers takes the answer divisor. With it at 4 and the interval divisor at
    // 10, a 1000 ms answer wait runs 250 ms while the 100 ms send pause runs 10 ms.
    if (mode == kTimerAwaitAnswer && g_answerWaitDivisor > 0)
        return std::max<std::int32_t>(1, ms / g_answerWaitDivisor);
    return TimerMs(ms);
}

// The text between the first `open` and the first `close`, or nothing when either is
// missing or they stand the wrong way round.
std::optional<std::string_view> Between(std::string_view s, char open, char close)
{
    // Example: in "[3](200)" the brackets give "3" and the parentheses give "200". find takes the
    // first of each, so "(1)(2)" gives "1", and ")(" gives nothing.
    const std::size_t o = s.find(open);
    const std::size_t c = s.find(close);
    if (o == std::string_view::npos || c == std::string_view::npos || c <= o)
        return std::nullopt;
    return s.substr(o + 1, c - o - 1);
}

// Adapts TaggedTimer to EngineTimer. Start, stop, interval and tag pass straight through, and each
// timeout goes to whatever OnTick holds at that moment.
class QtEngineTimer : public EngineTimer {
public:
    explicit QtEngineTimer(QObject* parent)
    {
        // A by-value child leaves its parent when destroyed, so either may go first.
        timer_.setParent(parent);
        timer_.setObjectName(QStringLiteral("Timer1"));
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // OnTick is read at each tick, so clearing it, as the engine's destructor does,
            // silences the timer.
            if (OnTick)
                OnTick();
        });
    }
    void Start(std::int32_t ms) override { timer_.start(ms); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }
    std::int32_t Interval() const override { return timer_.interval(); }
    void SetTag(std::int32_t mode) override { timer_.setTag(mode); }

private:
    TaggedTimer timer_;
};

}  // namespace

const char* PacingName(Pacing pacing)
{
    return pacing == Pacing::Fast ? "fast (answer-paced)" : "standard";
}

OpFamily FamilyOf(OpId button)
{
    return kButtonFamily[Index(button)];
}

OpTab TabOf(OpFamily family)
{
    switch (family) {
    case OpFamily::MemoryRead:
    case OpFamily::MemoryWrite: return OpTab::MemCh;
    case OpFamily::ScanGrpRead:
    case OpFamily::ScanGrpWrite: return OpTab::ScanGroup;
    case OpFamily::SearchBankRead:
    case OpFamily::SearchBankWrite: return OpTab::SearchBank;
    case OpFamily::SearchGrpRead:
    case OpFamily::SearchGrpWrite: return OpTab::SearchGroup;
    }
    // Reached only for a value outside the enumerators, which then counts as the memory tab.
    return OpTab::MemCh;
}

std::string OperationName(OpId button)
{
    return kButtonCaptions[Index(button)];
}

bool IsWriteFamily(OpFamily family)
{
    return family == OpFamily::MemoryWrite || family == OpFamily::ScanGrpWrite ||
           family == OpFamily::SearchBankWrite || family == OpFamily::SearchGrpWrite;
}

OpTab TabOf(OpId button)
{
    return TabOf(FamilyOf(button));
}

// Walks every OpId in enum order and keeps those whose family lies on the tab. The memory tab, for
// instance, gets its three reads, its three writes and MemChWriteChanges.
std::vector<OpId> OperationsOf(OpTab tab)
{
    std::vector<OpId> out;
    for (int i = 0; i < kOpCount; ++i) {
        const auto b = static_cast<OpId>(i);
        if (TabOf(b) == tab)
            out.push_back(b);
    }
    return out;
}

bool ReadInt32(std::string_view text, std::int32_t* value)
{
    // The default lies below every 32-bit value, so the one range check rejects both unreadable
    // text and numbers that do not fit, such as "3000000000". In either case *value stays as it
    // was.
    constexpr std::int64_t kUnreadable = std::numeric_limits<std::int64_t>::min();
    const std::int64_t v = ReadInt(text, kUnreadable);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    *value = static_cast<std::int32_t>(v);
    return true;
}

CommandOption ParseCommandOption(std::string_view opt)
{
    CommandOption o;
    std::int32_t v = 0;
    // A bracketed 999 counts as no count given, leaving count at 1. Example: "[-1](200)" gives
    // count -1 with countGiven set and 200 ms; an empty option keeps 1 answer and 1000 ms.
    if (const auto count = Between(opt, '[', ']'); count && ReadInt32(*count, &v) && v != 999) {
        o.count = v;
        o.countGiven = true;
    }
    if (const auto interval = Between(opt, '(', ')'); interval && ReadInt32(*interval, &v))
        o.intervalMs = v;
    return o;
}

std::unique_ptr<EngineTimer> MakeQtEngineTimer(QObject* parent)
{
    return std::make_unique<QtEngineTimer>(parent);
}

// ---------------------------------------------------------------------------

CommandEngine::CommandEngine(CommandEngineHost& host, std::unique_ptr<EngineTimer> timer)
    : host_(host), timer_(timer ? std::move(timer) : MakeQtEngineTimer())
{
    // Every operation starts enabled. Only the memory and search bank tabs start with Abort
    // enabled; the group tabs' entries stay false from value initialization.
    opEnabled_.fill(true);
    abortEnabled_[Index(OpTab::MemCh)] = true;
    abortEnabled_[Index(OpTab::SearchBank)] = true;
    // OnTick is bound before the first StartTimer so that the idle tick reaches Timer1Timer, which
    // only stops the timer in idle mode.
    timer_->OnTick = [this] { Timer1Timer(); };
    // The timer starts enabled in mode 0: its first tick only stops it.
    StartTimer(kTimerIdle, 1000);
}

CommandEngine::~CommandEngine()
{
    // Cleared before the stop so that no later tick can reach Timer1Timer of an engine being
    // destroyed.
    timer_->OnTick = nullptr;
    timer_->Stop();
}

void CommandEngine::SetIntervalDivisor(std::int32_t divisor)
{
    // Values below 1 become 1, so 0 never reaches the divisions.
    g_intervalDivisor = std::max(1, divisor);
}
std::int32_t CommandEngine::IntervalDivisor()
{
    return g_intervalDivisor;
}
void CommandEngine::SetAnswerWaitDivisor(std::int32_t divisor)
{
    // Negative values become 0, which switches the answer divisor off.
    g_answerWaitDivisor = std::max(0, divisor);
}

bool CommandEngine::TimerEnabled() const
{
    return timer_->IsActive();
}

std::int32_t CommandEngine::OperationTag(OpId b) const
{
    return opTag_[Index(b)];
}
bool CommandEngine::OperationEnabled(OpId b) const
{
    return opEnabled_[Index(b)];
}
bool CommandEngine::AbortEnabled(OpTab tab) const
{
    return abortEnabled_[Index(tab)];
}

// A family runs while any of its operations has tag 1. MemoryWrite, for instance, runs during
// MemChWrite, MemBankWrite, AllBankWrite or MemChWriteChanges.
bool CommandEngine::FamilyRunning(OpFamily family) const
{
    for (int i = 0; i < kOpCount; ++i) {
        if (kButtonFamily[i] == family && opTag_[i] == 1)
            return true;
    }
    return false;
}

bool CommandEngine::TabRunning(OpTab tab) const
{
    for (OpId b : OperationsOf(tab)) {
        if (opTag_[Index(b)] == 1)
            return true;
    }
    return false;
}

void CommandEngine::SetMode(std::int32_t mode)
{
    // The engine's mode and the timer's tag are set together, so the tag mirrors what Timer1Timer
    // will act on.
    timerMode_ = mode;
    timer_->SetTag(mode);
}

void CommandEngine::StartTimer(std::int32_t mode, std::int32_t intervalMs)
{
    SetMode(mode);
    // The unscaled interval is kept for three uses: Timer1Timer restarts from it, TimerInterval
    // reports it, and the kAwaitedMinMs test compares against it. The timer itself runs the scaled
    // value.
    timerInterval_ = intervalMs;
    timer_->Start(TimerMs(intervalMs, mode));
}

std::int32_t CommandEngine::SendPauseMs() const
{
    return fast_.active ? fast_.gapMs : kSendPauseMs;
}

void CommandEngine::StartPause(std::int32_t fastMs)
{
    // Standard pacing with no resend waiting uses the scaled 100 ms pause. quietWait is checked as
    // well because FastTrouble may schedule a resend in the same call that ends fast pacing.
    if (!fast_.active && !fast_.quietWait) {
        StartTimer(kTimerSendPending, kSendPauseMs);
        return;
    }
    // Fast gaps stand for what the receiver needs, so the test divisor leaves them whole.
    SetMode(kTimerSendPending);
    timerInterval_ = fastMs;
    timer_->Start(fastMs);
}

void CommandEngine::StopTimer()
{
    timer_->Stop();
}

void CommandEngine::SetProgress(std::int32_t position, std::int32_t maximum)
{
    // The maximum is floored at 0 and the position clamped into 0..maximum before the host is
    // told. SetProgress(7, 5) shows 5 of 5, and SetProgress(2, -1) shows 0 of 0.
    progressMax_ = std::max(0, maximum);
    progressPos_ = std::clamp(position, 0, progressMax_);
    host_.ProgressChanged(progressPos_, progressMax_);
}

void CommandEngine::QueueRaw(std::string cmd, std::string opt)
{
    // Queues without raising the progress maximum; the closing "EX" goes in this way.
    commandList_.push_back({std::move(cmd), std::move(opt)});
    Queued(commandList_.back());
}

void CommandEngine::AppendCommand(std::string cmd, std::string opt)
{
    QueueRaw(std::move(cmd), std::move(opt));
    SetProgress(progressPos_, progressMax_ + 1);
}

void CommandEngine::AppendCommands(TCommandList commands)
{
    if (commands.empty())
        return;
    // Each command is counted by Queued, and the number is taken, before the list is moved into
    // the queue.
    for (const TQueuedCommand& c : commands)
        Queued(c);
    const auto added = static_cast<std::int32_t>(commands.size());
    commandList_.append(std::move(commands));
    SetProgress(progressPos_, progressMax_ + added);
}

void CommandEngine::Queued(const TQueuedCommand& cmd)
{
    // Every queued command reports to the tracker. One with follow-ups is a main query: it is
    // counted in mainTotal_, and its FollowUps add to what the queue may still grow by.
    tracker_.Queued(cmd);
    followUpsDue_ += cmd.FollowUps;
    if (cmd.FollowUps > 0)
        ++mainTotal_;
}

void CommandEngine::Unqueued(const TQueuedCommand& cmd)
{
    // Floored at 0, so the due count cannot go negative.
    followUpsDue_ = std::max<std::int64_t>(0, followUpsDue_ - cmd.FollowUps);
}

std::int32_t CommandEngine::ExpectedTotal() const
{
    std::int64_t due = followUpsDue_;
    // Records read so far tell what the rest will bring better than the most each may: an
    // empty one brings nothing, and one holding data no more than its detail chain.
    if (mainsDone_ > 0) {
        const std::int64_t pending = std::max(0, mainTotal_ - mainsDone_);
        // Worked example: 10 main queries queued, 4 done, and their answers queued 10 commands.
        // Then pending is 6 and (6*10 + 2) / 4 = 15, so at most 15 more are expected even when
        // followUpsDue_ is higher. Adding half the divisor rounds to the nearest.
        due = std::min(due, (pending * chainsQueued_ + mainsDone_ / 2) / mainsDone_);
    }
    // Capped at the largest 32-bit value, since progressMax_ plus a 64-bit due may exceed it.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(std::numeric_limits<std::int32_t>::max(), progressMax_ + due));
}

void CommandEngine::ResetExpected()
{
    // mainTotal_ and mainSent_ are left alone here; StartOperation clears them itself when the
    // queue is empty.
    followUpsDue_ = 0;
    mainsDone_ = 0;
    chainsQueued_ = chainOfCurrent_ = 0;
}

bool CommandEngine::ParseAndQueue(const std::function<bool(std::string_view, TCommandList&)>& parse)
{
    TCommandList appended;
    const bool claimed = parse(sendedCommand_, appended);
    // What the parser appends counts toward chainOfCurrent_ only while the command in flight is a
    // main query. MemoryCommandExec_Next moves that count into chainsQueued_ once the query is
    // done.
    if (!commandList_.empty() && commandList_.front().FollowUps > 0)
        chainOfCurrent_ += static_cast<std::int64_t>(appended.size());
    AppendCommands(std::move(appended));
    return claimed;
}

void CommandEngine::SetEndHook(OpTab tab, EndHook hook)
{
    endHooks_[Index(tab)] = std::move(hook);
}

void CommandEngine::SetStopNote(OpTab tab, StopNote note)
{
    stopNotes_[Index(tab)] = std::move(note);
}

void CommandEngine::SetAnswerParser(OpFamily family, AnswerParser parser)
{
    parsers_[Index(family)] = std::move(parser);
}

void CommandEngine::LogProgressText()
{
    // Goes with every command: number() and concatenation, not arg()'s scan for markers.
    host_.LogProgress(QString::number(progressPos_) + QLatin1String(" / ") + QString::number(progressMax_));
}

bool CommandEngine::StartOperation(OpId button, std::int32_t busyValue, const std::function<void()>& prepare,
                                   const std::function<void(CommandEngine&)>& queue)
{
    const OpTab tab = TabOf(button);
    // The guard is consulted only while no operation holds the busy mark, and it can read
    // NextTargets() during the call. That is why the targets are cleared only afterwards, on every
    // path.
    const bool refused = StartGuard && busyMark_ == kBusyIdle && !StartGuard(button);
    nextTargets_.clear();
    if (refused) {
        leftOut_.clear();
        nextName_.clear();
        return false;
    }
    // The left-out notice and the name are taken before the busy check, so a busy refusal discards
    // them just as the guard's refusal does.
    std::string leftOut = std::exchange(leftOut_, {});
    std::string name = std::exchange(nextName_, {});
    // Only the group tabs refuse while another operation holds the busy mark; memory and search
    // bank operations start over it.
    if ((tab == OpTab::ScanGroup || tab == OpTab::SearchGroup) && busyMark_ != kBusyIdle) {
        host_.ShowBusyMessage();
        return false;
    }
    busyMark_ = busyValue;
    // Tag 1 marks the operation as running for FamilyRunning, TabRunning and the dispatch of
    // answer lines.
    opTag_[Index(button)] = 1;
    tracker_.Begin(name.empty() ? OperationName(button) : std::move(name), IsWriteFamily(FamilyOf(button)));
    if (!leftOut.empty())
        tracker_.AddInfo(std::move(leftOut));
    fast_ = {};
    // The fast state is reset for each operation and takes the pacing chosen now; a later
    // SetPacing does not touch the running one.
    fast_.chosen = fast_.active = pacing_ == Pacing::Fast;
    // Estimates are reset only when nothing is still queued. An operation started while another's
    // commands remain adds to the same counts.
    if (commandList_.empty()) {
        ResetExpected();
        mainTotal_ = mainSent_ = 0;
    }
    abortPresses_ = 0;
    // The tab's operations are disabled and its Abort enabled before prepare runs and before the
    // port is opened.
    for (OpId b : OperationsOf(tab))
        opEnabled_[Index(b)] = false;
    abortEnabled_[Index(tab)] = true;
    host_.OperationsChanged(tab);

    if (prepare)
        prepare();
    // A port that does not open ends the start here; the tab is given back at once, since
    // nothing runs that an Abort would have to stop.
    if (!host_.OpenPortForOperation()) {
        busyMark_ = kBusyIdle;
        ResetTab(tab);
        tracker_.SetLineError("the port did not open");
        // The outcome is finished here and kept for LastOutcome; Report is not reached on this
        // path.
        lastOutcome_ = tracker_.Finish();
        return false;
    }

    // Stops whatever the timer was doing, such as the constructor's idle tick, before the first
    // pause starts.
    StopTimer();
    if (fast_.active)
        host_.LogProgress(QStringLiteral("Pacing: ") + QLatin1String(PacingName(Pacing::Fast)));
    if (queue)
        queue(*this);
    // The progress restarts at 0 over the whole queue, including commands left from an earlier
    // operation. This replaces the maximum that AppendCommand raised during queue.
    SetProgress(0, static_cast<std::int32_t>(commandList_.size()));
    // The first command goes out only after this pause, through Timer1Timer's send-pending mode.
    StartPause(SendPauseMs());
    return true;
}

void CommandEngine::AddStopListener(std::function<void()> listener)
{
    stopListeners_.push_back(std::move(listener));
}

void CommandEngine::TellStopped()
{
    for (const auto& listener : stopListeners_)
        listener();
}

void CommandEngine::AddSentListener(std::function<void(std::string_view cmd)> listener)
{
    sentListeners_.push_back(std::move(listener));
}

void CommandEngine::MemoryCommandExec_send()
{
    StopTimer();
    // Each command starts with no answers counted, a limit of one answer and no refusal seen; its
    // option may change the limit below.
    commandRxCount_ = 0;
    commandRxLimit_ = 1;
    refusedNow_ = false;
    if (commandList_.empty()) {
        // An operation with nothing to send (a write of records none of which is known)
        // ends here; after an Abort emptied the queue nothing runs and the engine idles.
        SetMode(kTimerIdle);
        if (tracker_.Running())
            EndOperation();
        return;
    }
    // A resend is the same step of the operation.
    if (!std::exchange(fast_.resending, false)) {
        if (commandList_.front().FollowUps > 0)
            ++mainSent_;
        SetProgress(progressPos_ + 1, progressMax_);
    }
    LogProgressText();

    const CommandOption opt = ParseCommandOption(commandList_.front().Option);
    if (opt.countGiven)
        commandRxLimit_ = opt.count;

    const TQueuedCommand& front = commandList_.front();
    // A command whose When check fails is completed as passed over without being written.
    if (front.When && !front.When()) {
        Complete(CommandResult::PassedOver);
        return;
    }
    const std::string cmd = front.Command;
    // Any command whose text contains "wait" is not written. It blocks the window thread for its
    // interval divided by the interval divisor (at least 1 ms, and not at all for a zero or
    // negative interval), then completes as not awaited.
    if (cmd.find("wait") != std::string::npos) {
        if (opt.intervalMs > 0)
            host_.Sleep(std::max<std::int32_t>(1, opt.intervalMs / g_intervalDivisor));
        Complete(CommandResult::NotAwaited);
        return;
    }

    host_.WriteCommand(cmd);
    // sendedCommand_ is set right after the bytes go out, so parsers, directly or through
    // ParseAndQueue, see this command as the one last sent.
    sendedCommand_ = cmd;
    host_.WriteLineEnd();
    host_.LogSentCommand(cmd);
    for (const auto& listener : sentListeners_)
        listener(cmd);

    // A write that lets window messages through may have run an Abort meanwhile; then
    // nothing is left to wait for.
    if (commandList_.empty())
        return;
    // Timer1Timer counts these down once per tick and gives the command up when they reach 0. So
    // "(200)" waits about 600 ms at divisor 1 unless enough answers arrive first.
    commandRetry_ = kCommandRetries;
    StartTimer(kTimerAwaitAnswer, opt.intervalMs);
}

void CommandEngine::MemoryCommandExec_Next()
{
    if (commandList_.empty())
        return;
    StopTimer();
    // A finished main query moves what its answers queued from chainOfCurrent_ into chainsQueued_,
    // which feeds the average in ExpectedTotal.
    if (commandList_.front().FollowUps > 0) {
        ++mainsDone_;
        chainsQueued_ += std::exchange(chainOfCurrent_, 0);
    }
    Unqueued(commandList_.front());
    commandList_.pop_front();
    // The resend count is per command, so the next command starts with its own allowance of
    // kFastResends.
    fast_.resends = 0;

    if (!commandList_.empty()) {
        StartPause(SendPauseMs());
        return;
    }
    // When this "EX" completes, the queue is empty with "EX" last sent, and the operation ends.
    // Its send still advances the position, which SetProgress clamps at the maximum: 5 of 5 stays
    // 5 of 5. Its "[-1]" lets the first line, even an error answer, complete it.
    if (sendedCommand_ != "EX") {
        // The closing "EX" goes out at once (at the fast pacing after the gap the receiver
        // needs) and does not raise the progress maximum.
        QueueRaw("EX", "[-1](200)");
        if (fast_.active)
            StartPause(SendPauseMs());
        else
            MemoryCommandExec_send();
        return;
    }
    EndOperation();
}

void CommandEngine::EndOperation()
{
    // Idle first, so a tick or an answer line arriving now finds no command waiting, unless the
    // end hook below starts a new pause.
    SetMode(kTimerIdle);
    // The search bank tab's last command goes out first: the port must stay open for it,
    // also when a memory operation ended with it.
    if (TabRunning(OpTab::SearchBank)) {
        if (const EndHook& hook = endHooks_[Index(OpTab::SearchBank)]) {
            // The hook's command is appended and sent like any other. When the queue drains again
            // a closing "EX" follows and EndOperation asks the hook again, so the hook must return
            // nothing once its command has gone out, or the operation keeps going.
            if (std::optional<TQueuedCommand> last = hook()) {
                AppendCommand(std::move(last->Command), std::move(last->Option));
                StartPause(SendPauseMs());
                return;
            }
        }
    }
    if (TabRunning(OpTab::MemCh)) {
        // The port is closed only when a memory-tab operation was running; the running tabs are
        // then reset in enum order.
        host_.ClosePortAfterOperation();
        ResetTab(OpTab::MemCh);
    }
    if (TabRunning(OpTab::ScanGroup))
        ResetTab(OpTab::ScanGroup);
    if (TabRunning(OpTab::SearchBank))
        ResetTab(OpTab::SearchBank);
    if (TabRunning(OpTab::SearchGroup))
        ResetTab(OpTab::SearchGroup);

    // The busy mark is cleared and the position reset while the maximum stays. Stop listeners then
    // settle before the tables are redrawn and the outcome is told.
    busyMark_ = kBusyIdle;
    SetProgress(0, progressMax_);
    TellStopped();
    host_.RedrawTables();
    Report();
}

void CommandEngine::Report()
{
    // Nothing is reported when the tracker has no operation running.
    if (!tracker_.Running())
        return;
    if (fast_.totalResends > 0)
        tracker_.AddPacing(std::to_string(fast_.totalResends) +
                           " command(s) sent again after the receiver missed or refused them at the fast pacing.");
    if (fast_.chosen)
        tracker_.AddPacing(std::string("Pacing: ") + PacingName(Pacing::Fast) + ".");
    lastOutcome_ = tracker_.Finish();
    // Not one answer: the list of commands says nothing about why.
    if (lastOutcome_.Answered == 0 && !lastOutcome_.TimedOut.empty() && lastOutcome_.LineError.empty()) {
        const std::string port = host_.PortLabel();
        lastOutcome_.Notes.push_back("The receiver does not answer on " + (port.empty() ? "this port" : port) +
                                     ": check the cable, the port and that the receiver is on.");
    }
    host_.ReportOutcome(lastOutcome_);
}

void CommandEngine::Complete(CommandResult result)
{
    if (commandList_.empty())
        return;
    // DropQueued works after the front, so `front` still names the command in flight until
    // MemoryCommandExec_Next pops it.
    const TQueuedCommand& front = commandList_.front();
    tracker_.Completed(front, result);
    if (result == CommandResult::Answered)
        FastAnswered();
    // A command with a StopUnanswered text stops the whole operation when refused or timed out;
    // the closing frame stays queued.
    if (!front.StopUnanswered.empty() && (result == CommandResult::Refused || result == CommandResult::TimedOut))
        StopOperation(front.StopUnanswered);
    // A record whose first command failed is given up: its other commands would act on
    // whatever the receiver holds (or has selected) instead.
    if (front.Leads && !front.Record.empty() &&
        (result == CommandResult::Refused || result == CommandResult::TimedOut)) {
        const std::string record = front.Record;
        DropQueued([&record](const TQueuedCommand& c) { return c.Record == record && !c.Closing; });
    }
    MemoryCommandExec_Next();
}

bool CommandEngine::Repeatable(const TQueuedCommand& cmd) const
{
    // A command is repeatable only while some read runs and no write does: during a write any
    // command may set something.
    const bool reading = FamilyRunning(OpFamily::MemoryRead) || FamilyRunning(OpFamily::SearchBankRead) ||
                         FamilyRunning(OpFamily::ScanGrpRead) || FamilyRunning(OpFamily::SearchGrpRead);
    const bool writing = FamilyRunning(OpFamily::MemoryWrite) || FamilyRunning(OpFamily::SearchBankWrite) ||
                         FamilyRunning(OpFamily::ScanGrpWrite) || FamilyRunning(OpFamily::SearchGrpWrite);
    // A read's commands ask and select; only the link list's replacement and restore
    // ("BK" with a list) set anything, and the closing "EX" is no query.
    return reading && !writing && !cmd.Closing && cmd.Command != "EX" &&
           !(cmd.Command.starts_with("BK") && cmd.Command.size() > 2);
}

void CommandEngine::FastAnswered()
{
    // clean counts answers since the last trouble. From the twentieth onward each answer clears
    // the streak, but the widened gap stays as it is.
    if (fast_.active && ++fast_.clean >= kFastForgiveAfter) {
        fast_.streak = 0;
        fast_.streakTimedOut = 0;
    }
}

bool CommandEngine::FastTrouble(CommandResult result)
{
    if (!fast_.active || commandList_.empty())
        return false;
    const TQueuedCommand& front = commandList_.front();
    // Worked sequence: the first trouble widens the gap to 10 ms, the second to 30 ms, and the
    // third in a row ends fast pacing. Afterwards fast_.active is false, so later troubles return
    // at the first check.
    ++fast_.streak;
    if (result == CommandResult::TimedOut)
        ++fast_.streakTimedOut;
    fast_.clean = 0;
    if (fast_.streak >= kFastFallbackTroubles) {
        fast_.active = false;
        // The wording follows how the streak was made up: all timed out, none timed out, or a mix.
        const char* what = fast_.streakTimedOut == fast_.streak ? "unanswered"
                           : fast_.streakTimedOut == 0          ? "refused"
                                                                : "unanswered or refused";
        const std::string text = "Fell back to the standard pacing after " + std::to_string(fast_.streak) + " " +
                                 what + " commands at " + (front.Record.empty() ? front.Command : front.Record) +
                                 ".";
        tracker_.AddPacing(text);
        host_.LogProgress(QString::fromStdString(text));
    } else if (fast_.widened < static_cast<int>(std::size(kFastWidenedGapMs))) {
        fast_.gapMs = kFastWidenedGapMs[fast_.widened++];
    }
    // A resend needs a repeatable command with fewer than kFastResends resends so far. It may
    // still be scheduled in the call that ended fast pacing. Returning true makes the caller skip
    // Complete, so the command stays at the front and goes out again after the quiet wait.
    if (!Repeatable(front) || fast_.resends >= kFastResends)
        return false;
    ++fast_.resends;
    ++fast_.totalResends;
    // A late answer to the first copy must not count for the second: wait for a quiet line.
    fast_.quietWait = true;
    StartPause(kFastQuietMs);
    return true;
}

void CommandEngine::DropQueued(const std::function<bool(const TQueuedCommand&)>& drop)
{
    // Each dropped command is recorded as dropped, taken off the follow-up estimate and, if it is
    // a main query, off mainTotal_. The progress maximum then falls by the number dropped.
    const auto dropped = static_cast<std::int32_t>(commandList_.dropAfterFront(
        drop, [this](const TQueuedCommand& c) {
            tracker_.Completed(c, CommandResult::Dropped);
            Unqueued(c);
            if (c.FollowUps > 0)
                --mainTotal_;
        }));
    if (dropped > 0)
        SetProgress(progressPos_, progressMax_ - dropped);
}

const TQueuedCommand* CommandEngine::Current() const
{
    return commandList_.empty() ? nullptr : &commandList_.front();
}

void CommandEngine::DropCurrentRecord(const std::string& why)
{
    // Nothing happens with an empty queue or a front without a record. The front itself stays and
    // completes normally.
    if (commandList_.empty() || commandList_.front().Record.empty())
        return;
    const std::string record = commandList_.front().Record;
    tracker_.AddNote(record + ": " + why + "; its other commands were not sent.");
    DropQueued([&record](const TQueuedCommand& c) { return c.Record == record && !c.Closing; });
}

void CommandEngine::StopOperation(const std::string& why)
{
    tracker_.AddNote(why);
    tracker_.SetStopped();
    // Only the Closing commands survive, so the closing frame still goes out.
    DropQueued([](const TQueuedCommand& c) { return !c.Closing; });
}

void CommandEngine::AddOutcomeNote(std::string note)
{
    tracker_.AddNote(std::move(note));
}

bool CommandEngine::ConfirmLeftOut(const std::string& notice)
{
    // leftOut_ is cleared first, so a cancel or an empty notice leaves nothing for the next
    // outcome. Example: "a\n\n" becomes "a", and "\n" becomes empty and returns true without
    // asking.
    leftOut_.clear();
    std::string text = notice;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (text.empty())
        return true;
    if (!host_.Confirm(text + "\n\nGo on with the write?"))
        return false;
    leftOut_ = std::move(text);
    return true;
}

void CommandEngine::StopNotes(bool lineLost)
{
    for (int t = 0; t < kOpTabCount; ++t) {
        // Only running tabs with a registered note are asked; lineLost tells the note whether the
        // line failed or an Abort stopped the tab.
        if (TabRunning(static_cast<OpTab>(t)) && stopNotes_[t]) {
            if (std::optional<std::string> note = stopNotes_[t](lineLost))
                tracker_.AddNote(std::move(*note));
        }
    }
}

void CommandEngine::LineLost(const std::string& why)
{
    bool running = false;
    for (int t = 0; t < kOpTabCount; ++t)
        running = running || TabRunning(static_cast<OpTab>(t));
    // With no tab running, a lost line changes nothing.
    if (!running)
        return;
    StopTimer();
    if (!commandList_.empty()) {
        // The command in flight went out; whether it arrived nobody can tell.
        tracker_.Completed(commandList_.front(),
                           timerMode_ == kTimerAwaitAnswer ? CommandResult::TimedOut : CommandResult::Dropped);
        // A front awaiting an answer counts as timed out, otherwise as dropped. DropQueued then
        // records the rest, and clear removes the front as well.
        DropQueued([](const TQueuedCommand&) { return true; });
        commandList_.clear();
    }
    ResetExpected();
    fast_.quietWait = fast_.resending = false;
    SetMode(kTimerIdle);
    tracker_.SetLineError(why);
    StopNotes(true);
    // Read before the tabs are reset, since ResetTab clears the tags that TabRunning tests.
    const bool memTab = TabRunning(OpTab::MemCh);
    for (int t = 0; t < kOpTabCount; ++t)
        if (TabRunning(static_cast<OpTab>(t)))
            ResetTab(static_cast<OpTab>(t));
    busyMark_ = kBusyIdle;
    SetProgress(0, progressMax_);
    if (memTab)
        host_.ClosePortAfterOperation();
    TellStopped();
    host_.RedrawTables();
    Report();
}

void CommandEngine::ResetTab(OpTab tab)
{
    // Clears the running tags and enables the operations; Abort is then disabled and the host
    // told.
    for (OpId b : OperationsOf(tab)) {
        opTag_[Index(b)] = 0;
        opEnabled_[Index(b)] = true;
    }
    abortEnabled_[Index(tab)] = false;
    host_.OperationsChanged(tab);
}

void CommandEngine::Timer1Timer()
{
    // The timer is stopped on every tick and restarted only where a mode needs it.
    StopTimer();
    switch (timerMode_) {
    case kTimerAwaitAnswer:
        if (commandRetry_ > 0) {
            --commandRetry_;
            if (commandRetry_ == 0) {
                // A refusal wins. Otherwise a command whose interval is under 50 ms, such as
                // "(20)", ends as not awaited, and any other as timed out.
                const CommandResult result = refusedNow_                        ? CommandResult::Refused
                                             : timerInterval_ < kAwaitedMinMs ? CommandResult::NotAwaited
                                                                               : CommandResult::TimedOut;
                // Not-awaited commands never count as fast trouble. A resend leaves through break
                // because StartPause has already started the quiet wait.
                if (result != CommandResult::NotAwaited && FastTrouble(result))
                    break;
                Complete(result);
            }
        }
        // Re-enabling a running timer leaves its countdown alone.
        if (!timer_->IsActive())
            timer_->Start(TimerMs(timerInterval_, timerMode_));
        break;
    case kTimerSendPending:
        // A pending send that followed a quiet wait is a resend. The flag moves to resending, so
        // MemoryCommandExec_send leaves the progress alone.
        fast_.resending = std::exchange(fast_.quietWait, false);
        MemoryCommandExec_send();
        break;
    default: break;
    }
}

void CommandEngine::MemoryRes_Rx1Line(std::string_view RxString)
{
    // The line is not quiet yet: a resend waits on.
    if (fast_.quietWait && timerMode_ == kTimerSendPending)
        timer_->Start(kFastQuietMs);

    // The running families are taken before any parser runs, so what a parser does to the
    // operation does not change which families see this line.
    std::array<bool, kOpFamilyCount> running{};
    for (int f = 0; f < kOpFamilyCount; ++f)
        running[f] = FamilyRunning(static_cast<OpFamily>(f));

    // Several parsers may claim one line; it still counts as one answer below.
    int claimed = 0;
    for (int f = 0; f < kOpFamilyCount; ++f) {
        if (running[f] && parsers_[f] && parsers_[f](RxString))
            ++claimed;
    }
    // At the fast pacing a command whose answer no one waits for (a recall) ends with the
    // first line the receiver sends for it: its acknowledgement.
    if (claimed == 0 && fast_.active && timerMode_ == kTimerAwaitAnswer && timerInterval_ < kAwaitedMinMs) {
        Complete(CommandResult::NotAwaited);
        return;
    }
    if (claimed == 0 || timerMode_ == kTimerIdle)
        return;
    // No command waits for answers during the pause before the next send: a surplus
    // answer there must not complete (and so drop) the next command.
    if (timerMode_ == kTimerSendPending)
        return;

    // Error answers never add to commandRxCount_. With the default limit, a refusal only marks
    // refusedNow_ and waits out the time-out, which Timer1Timer then reports as refused. With
    // limit -1, or a refusal at fast pacing, it ends the command now.
    if (protocol::IsErrorAnswer(RxString)) {
        // Only the empty command expects the refusal: it clears the receiver's line.
        if (!sendedCommand_.empty())
            refusedNow_ = true;
        // At the fast pacing a refusal ends the command at once: waiting out its time-out
        // would tell nothing more.
        if (commandRxLimit_ != -1 && !(refusedNow_ && fast_.active))
            return;
        if (refusedNow_ && FastTrouble(CommandResult::Refused))
            return;
        Complete(refusedNow_ ? CommandResult::Refused : CommandResult::Answered);
        return;
    }
    ++commandRxCount_;
    // Example: "[3]" completes on the third claimed non-error line. With "[-1]" the first such
    // line completes it, since 1 >= -1.
    if (commandRxCount_ >= commandRxLimit_)
        Complete(CommandResult::Answered);
}

void CommandEngine::Abort(OpTab tab)
{
    // Inside a frame means the tab runs, the timer is not idle and a closing command is still
    // queued. Only then do the first two presses keep the frame.
    const bool inFrame = TabRunning(tab) && timerMode_ != kTimerIdle &&
                         std::any_of(commandList_.begin(), commandList_.end(),
                                     [](const TQueuedCommand& c) { return c.Closing; });
    if (inFrame && abortPresses_ < 2) {
        tracker_.SetAborted();
        ++abortPresses_;
        const std::string record = commandList_.front().Record;
        // The first press keeps the rest of the current record; the second drops it too. The front
        // itself stays either way and completes as usual.
        const bool finishRecord = abortPresses_ == 1 && !record.empty();
        DropQueued([&](const TQueuedCommand& c) { return !c.Closing && !(finishRecord && c.Record == record); });
        return;
    }
    // A hard stop records every queued command, the front included, as dropped. Stop notes,
    // listeners and the outcome follow only if the tab was running.
    const bool wasRunning = TabRunning(tab);
    StopTimer();
    if (wasRunning) {
        tracker_.SetAborted();
        for (const TQueuedCommand& c : commandList_)
            tracker_.Completed(c, CommandResult::Dropped);
        StopNotes(false);
    }
    commandList_.clear();
    ResetExpected();
    fast_.quietWait = fast_.resending = false;
    SetProgress(0, progressMax_);
    busyMark_ = kBusyIdle;
    // The tab is given back even when it was not running, restoring its operations and disabling
    // its Abort.
    ResetTab(tab);
    if (wasRunning) {
        TellStopped();
        host_.RedrawTables();
        Report();
    }
}
