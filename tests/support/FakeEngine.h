// SPDX-License-Identifier: GPL-3.0-or-later
// A command engine on a recording host and a virtual clock: the test is the clock and the
// receiver, so time-outs and pauses are exact and nothing waits for real time. Only the
// engine's public calls and its host and timer interfaces are used.
#pragma once

#include "CommandEngine.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline QString Latin1(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral("\", \"")).prepend('"').append('"').toStdString() << ']';
}

struct VirtualClock {
    std::int64_t now = 0;
};

class FakeTimer : public EngineTimer {
public:
    explicit FakeTimer(VirtualClock& clock) : clock_(clock) {}
    void Start(std::int32_t ms) override
    {
        active_ = true;
        interval_ = ms;
        due_ = clock_.now + ms;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }
    std::int32_t Interval() const override { return interval_; }
    std::int64_t Due() const { return due_; }
    // One tick as the timer would deliver it: nothing while stopped.
    void Fire()
    {
        if (active_ && OnTick)
            OnTick();
    }

private:
    VirtualClock& clock_;
    bool active_ = false;
    std::int32_t interval_ = 0;
    std::int64_t due_ = 0;
};

struct HostEvent {
    std::string kind;  // write, crlf, progress, sent, open, close, redraw, busy, sleep
    QString text;
    std::int64_t at = 0;
};

class FakeHost : public CommandEngineHost {
public:
    explicit FakeHost(VirtualClock& clock) : clock_(clock) {}

    void WriteCommand(const std::string& bytes) override;
    void WriteLineEnd() override { Add("crlf", {}); }
    void LogProgress(const QString& text) override { Add("progress", text); }
    void LogSentCommand(std::string_view cmd) override { Add("sent", Latin1(cmd)); }
    bool OpenPortForOperation() override;
    void ClosePortAfterOperation() override { Add("close", {}); }
    void RedrawTables() override { Add("redraw", {}); }
    void ShowBusyMessage() override { Add("busy", {}); }
    void Sleep(std::int32_t ms) override;
    void OperationsChanged(OpTab) override {}
    void ProgressChanged(std::int32_t, std::int32_t) override {}
    void ReportOutcome(const TOperationOutcome& outcome) override
    {
        outcomes.push_back(outcome);
        Add("outcome", QString::fromStdString(outcome.Headline()));
    }
    bool Confirm(const std::string& question) override
    {
        questions.push_back(question);
        return confirmAnswer;
    }

    QStringList Texts(const std::string& kind) const;
    int Count(const std::string& kind) const { return static_cast<int>(Texts(kind).size()); }
    // Virtual time at which command `cmd` was written the n-th time (0-based), or -1.
    std::int64_t WrittenAt(const QString& cmd, int n = 0) const;

    // Command texts in the order written.
    QStringList Written() const { return Texts("write"); }
    // The traffic log's progress and sent entries, as "progress:<text>" and "sent:<text>".
    QStringList Log() const;
    // The message boxes shown.
    QStringList Messages() const { return QStringList(Count("busy"), QStringLiteral("Now Busy!")); }
    int Closes() const { return Count("close"); }

    bool openSucceeds = true;
    bool confirmAnswer = true;
    std::vector<TOperationOutcome> outcomes;
    std::vector<std::string> questions;
    std::function<void()> duringWrite;
    std::vector<HostEvent> events;

private:
    void Add(std::string kind, QString text) { events.push_back({std::move(kind), std::move(text), clock_.now}); }
    VirtualClock& clock_;
};

struct EngineRig {
    VirtualClock clock;
    FakeHost host{clock};
    FakeTimer* timer = nullptr;  // owned by the engine
    std::unique_ptr<CommandEngine> engine;

    EngineRig();

    // One tick of the engine's timer, whether it runs or not (what the 100 ms pause or a
    // time-out tick would do).
    void Tick() { engine->Timer1Timer(); }
    // Moves the clock forward by ms, firing every tick that falls due on the way.
    void Advance(std::int64_t ms);
    // Runs ticks until the timer stops or the tick budget is used up.
    void RunToIdle(int maxTicks = 10000);
    // Ticks until the next command is written; false when none follows.
    bool SendNext();

    void Answer(const QString& line) { engine->MemoryRes_Rx1Line(line.toLatin1().toStdString()); }

    // Plays a receiver that answers every command the moment it is written, with
    // answerFor(command); stops when the timer stops or after maxTicks ticks.
    void RunAnswering(const std::function<QString(const QString&)>& answerFor, int maxTicks = 10000);
    void RunAnswering(const QString& line = QStringLiteral("OK"))
    {
        RunAnswering([line](const QString&) { return line; });
    }

    using Cmds = std::vector<std::pair<QString, QString>>;
    bool Start(OpId button, const Cmds& cmds, std::int32_t busy = 0, const std::function<void()>& prepare = {});

    // A parser for `family` that claims every line (and records what it saw).
    QStringList* ClaimAll(OpFamily family);
    std::vector<std::unique_ptr<QStringList>> seen;
};
