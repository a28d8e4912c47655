// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReceiverSession.h"

#include "ConsoleProgress.h"
#include "PortMap.h"
#include "PortOpening.h"
#include "ProgressText.h"
#include "TrafficLogText.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace cli {

using kestrel::session::kComCloseWaitMs;

// Builds the engine on this host first, then the operation families on that engine, and the change
// writer last because it takes references to all of them. The writer's steps are posted to this
// object through zero-delay timers, so they run only while an event loop spins, as in Run.
TReceiverSession::TReceiverSession(TStore& store, const TOptions& options, TConsoleProgress& progress)
    : store_(store), options_(options), progress_(progress)
{
    comm_.setObjectName(QStringLiteral("CommX1"));
    comm_.setPortNo(options.port);
    // The component's callbacks lead straight into the session; the destructor clears them before
    // the port closes.
    comm_.OnReceive = [this](TCustomCommX*, std::int32_t size) { Received(size); };
    // Only the I/O error flag counts as a lost line; any other flag set here is ignored.
    comm_.OnError = [this](TCustomCommX*, std::int32_t flags) {
        if (flags & kCommErrIo)
            engine_->LineLost("the receiver's port failed or was unplugged");
    };
    // The cast reaches the privately inherited host base, so the engine calls back into this
    // session for writes, logging, the port and questions.
    engine_ = std::make_unique<CommandEngine>(static_cast<CommandEngineHost&>(*this), MakeQtEngineTimer(this));
    engine_->SetPacing(options_.pacing);
    memory_ = std::make_unique<TMemoryOperations>(*engine_, store_);
    searchBanks_ = std::make_unique<sbank::TSearchBankOperations>(*engine_, store_, memory_->Shared());
    scanGroups_ = std::make_unique<groups::GroupOperations>(groups::GroupKind::Scan, *engine_, store_.ScanGrpData,
                                                            store_.Known.ScanGrp);
    searchGroups_ = std::make_unique<groups::GroupOperations>(groups::GroupKind::Search, *engine_, store_.SearchGrpData,
                                                              store_.Known.SearchGrp);
    // No window holds a group selection here, so both group families always work on group 0.
    for (groups::GroupOperations* g : {scanGroups_.get(), searchGroups_.get()})
        g->SelectedGroup = [] { return 0; };
    changes_ = std::make_unique<TChangeTracker>(store_);
    writer_ = std::make_unique<TChangeWriter>(TChangeWriter::Parts{
        *engine_, store_, *changes_, *memory_, *searchBanks_, *scanGroups_, *searchGroups_,
        memory_->Shared().OffsetFreqChanged,
        [this](std::function<void()> step) { QTimer::singleShot(0, this, std::move(step)); },
        [this](const std::string& text) { progress_.Say(QString::fromStdString(text)); }});
}

TReceiverSession::~TReceiverSession()
{
    // Cleared first, so nothing that happens while the port closes can call back into the session.
    comm_.OnReceive = nullptr;
    comm_.OnError = nullptr;
    comm_.PortClose();
}

QString TReceiverSession::PortName() const
{
    // With a resolved device, port 3 reads "COM3 (<device>)"; without one, just "COM3".
    const auto device = ResolvePort(options_.port);
    return device ? QStringLiteral("COM%1 (%2)").arg(options_.port).arg(QString::fromStdString(*device))
                  : QStringLiteral("COM%1").arg(options_.port);
}

// Idle only when no tab runs, the engine's busy mark is idle and the writer has no step pending.
// All three are needed because the writer leaves the engine idle between its steps.
bool TReceiverSession::Idle() const
{
    for (int t = 0; t < kOpTabCount; ++t)
        if (engine_->TabRunning(static_cast<OpTab>(t)))
            return false;
    // Between the writer's steps the engine rests while the next step waits its turn.
    return engine_->BusyMark() == kBusyIdle && !writer_->Running();
}

bool TReceiverSession::Run(const QString& title, const std::function<bool()>& start)
{
    // A run after Ctrl+C or after a port failure is refused without touching the port.
    if (interrupted_ || PortFailed())
        return false;
    progress_.Begin(title);
    // These are per run: ReportOutcome adds to them for every outcome that arrives during this
    // run.
    answered_ = 0;
    stopped_ = false;
    declined_ = false;
    currentRecord_.clear();
    if (!start()) {
        const TOperationOutcome& last = engine_->LastOutcome();
        // A declined question is not a port failure, and an error already recorded is kept as the
        // first one.
        if (!declined_ && portError_.isEmpty() && !last.LineError.empty())
            portError_ = QStringLiteral("%1: %2").arg(PortName(), QString::fromStdString(last.LineError));
        return false;
    }
    // A nested loop lets queued work run: receive notices, engine timers and the writer's posted
    // steps. It is polled every 10 ms until Idle holds.
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (Idle())
            loop.quit();
    });
    poll.start(10);
    loop.exec();
    if (stopped_)
        progress_.EndStopped(answered_);
    else
        progress_.End();
    return true;
}

void TReceiverSession::Interrupt()
{
    // Also makes later Run calls refuse and Confirm answer no.
    interrupted_ = true;
    progress_.Say(QStringLiteral("Interrupted: stopping as Abort does."));
    for (int t = 0; t < kOpTabCount; ++t) {
        const auto tab = static_cast<OpTab>(t);
        if (!engine_->TabRunning(tab))
            continue;
        engine_->Abort(tab);
        // As the search bank tab does after its Abort: a replaced link list goes back.
        if (tab == OpTab::SearchBank)
            searchBanks_->RestoreAfterAbort();
    }
}

void TReceiverSession::Close()
{
    // Tag is nonzero only while the port is open, which Received also relies on.
    if (comm_.Tag != 0)
        ClosePortAfterOperation();
}

void TReceiverSession::Wait(int ms) const
{
    // Example: 500 ms at waitScale 0.1 gives 50 000 µs. A negative product is clamped to 0, and 0
    // sleeps not at all.
    const auto us = static_cast<long long>(std::llround(std::max(0.0, ms * options_.waitScale) * 1000.0));
    if (us > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void TReceiverSession::LogEntry(const QString& text, bool endMark)
{
    log_ += TrafficLog::plainEntry(text, endMark);
}

void TReceiverSession::Received(std::int32_t size)
{
    // The read is limited to the size the component announced; a larger return from ReceiveBlock
    // is cut to it.
    if (size <= 0)
        return;
    std::string buf(std::size_t(size), '\0');
    const std::int32_t got = std::min(comm_.ReceiveBlock(buf.data(), size), size);
    for (std::int32_t i = 0; i < got; ++i) {
        // Bytes that arrive while the port closes belong to no operation.
        if (comm_.Tag == 0)
            return;
        // The buffer assembles lines byte by byte. Every finished line is logged with an end mark,
        // but only answers go to the engine.
        const auto line = rx_.push(static_cast<std::uint8_t>(buf[std::size_t(i)]));
        if (!line)
            continue;
        LogEntry(QString::fromLatin1(line->bytes.data(), qsizetype(line->bytes.size())), true);
        if (line->answer)
            engine_->MemoryRes_Rx1Line(line->bytes);
    }
}

// --- the engine's host ---

// The command and its line end leave in one write, as the data window sends them.
void TReceiverSession::WriteCommand(const std::string& bytes)
{
    // Holds the command until WriteLineEnd; a second WriteCommand before that replaces the first.
    pendingLine_ = bytes;
}

void TReceiverSession::WriteLineEnd()
{
    pendingLine_ += "\r\n";
    comm_.TransString(pendingLine_);  // an unsent command simply times out
    pendingLine_.clear();
}

void TReceiverSession::LogProgress(const QString& text)
{
    LogEntry(text, false);
}

void TReceiverSession::LogSentCommand(std::string_view cmd)
{
    const QString record = RecordOfCommand(cmd);
    // A command that names no record keeps the last record, so progress goes on showing it.
    if (!record.isEmpty())
        currentRecord_ = record;
    LogEntry(QString::fromLatin1(cmd.data(), qsizetype(cmd.size())), false);
}

// The terminal's "COM Open": the receiver's line settings, the same waits.
bool TReceiverSession::OpenPortForOperation()
{
    try {
        // The clear callback drops half-assembled lines left from an earlier operation before the
        // port opens.
        kestrel::session::OpenReceiverPort(
            comm_, [this](int ms) { Wait(ms); }, [this] { rx_.clear(); });
    } catch (const ECommError& e) {
        // Example: "COM3: <message>: <detail>"; the detail part is added only when the error
        // carries one.
        portError_ = QStringLiteral("%1: %2").arg(PortName(), QString::fromStdString(e.what()));
        if (!e.detail().empty())
            portError_ += QStringLiteral(": ") + QString::fromStdString(e.detail());
        return false;
    }
    return true;
}

void TReceiverSession::ClosePortAfterOperation()
{
    kestrel::session::CloseReceiverPort(comm_, [this](int ms) { Wait(ms); });
}

void TReceiverSession::ShowBusyMessage()
{
    progress_.Say(QStringLiteral("Now Busy!"));
}

void TReceiverSession::Sleep(std::int32_t ms)
{
    // Unlike Wait, this is not scaled by waitScale.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TReceiverSession::ProgressChanged(std::int32_t position, std::int32_t maximum)
{
    // Channel tab operations close the port when they end.
    const std::int32_t endMs =
        engine_->TabRunning(OpTab::MemCh)
            ? static_cast<std::int32_t>(kComCloseWaitMs * options_.waitScale) + TCustomCommX::CloseWaitsMs()
            : 0;
    // The maximum is raised to the engine's expected total, and the channel tab's split also
    // counts the time the closing port will take.
    const TProgressSplit split = SplitOf(position, std::max(maximum, engine_->ExpectedTotal()), engine_->MainSent(),
                                         engine_->MainTotal(), endMs);
    progress_.Update(position, maximum, currentRecord_, &split);
}

void TReceiverSession::ReportOutcome(const TOperationOutcome& engineOutcome)
{
    // The writer adds what stays marked changed and what its check found.
    TOperationOutcome outcome = engineOutcome;
    answered_ += engineOutcome.Answered;
    // Sticky for the run: one aborted or failed outcome marks the whole run as stopped.
    stopped_ = stopped_ || engineOutcome.Aborted || !engineOutcome.LineError.empty();
    const bool writers = writer_->Ended(outcome);
    // Writes made outside the writer record their finished records here; names that resolve to no
    // record are skipped.
    if (!writers && outcome.Write) {
        for (const std::string& name : outcome.RecordsDone)
            if (const auto id = RecordOfName(name))
                written_.push_back(*id);
    }
    if (OnOutcome)
        OnOutcome(outcome, writers);
    const QString summary = QString::fromStdString(outcome.Summary()).trimmed();
    for (const QString& line : summary.split(QLatin1Char('\n')))
        LogEntry(line, false);
    // The engine's own notices (records left out) count; the check's tally does not.
    const bool wrong = outcome.WentWrong() || !engineOutcome.Info.empty();
    wentWrong_ = wentWrong_ || wrong;
    // Only the first line error is kept.
    if (!outcome.LineError.empty() && portError_.isEmpty())
        portError_ = QStringLiteral("%1: %2").arg(PortName(), QString::fromStdString(outcome.LineError));
    // A wrong outcome prints its whole summary and skips the headline, info and pacing lines.
    if (wrong) {
        progress_.Say(summary);
        return;
    }
    progress_.Info(QString::fromStdString(outcome.Headline()));
    for (const std::string& info : outcome.Info)
        progress_.Info(QString::fromStdString(info));
    for (const std::string& pace : outcome.Pacing)
        progress_.Info(QString::fromStdString(pace));
}

bool TReceiverSession::Confirm(const std::string& question)
{
    progress_.Say(QString::fromStdString(question));
    // With --yes the terminal is never read and declined_ is left as it is.
    if (options_.assumeYes) {
        progress_.Say(QStringLiteral("Going on (--yes)."));
        return true;
    }
    progress_.Say(QStringLiteral("Go on? [y/N]"));
    char answer[64] = {};
    // After an interrupt, at end of input, or for any answer not starting with y or Y, the answer
    // is no.
    const bool yes = !interrupted_ && std::fgets(answer, sizeof answer, stdin) &&
                     (answer[0] == 'y' || answer[0] == 'Y');
    declined_ = !yes;
    return yes;
}

}  // namespace cli
