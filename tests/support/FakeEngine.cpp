// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeEngine.h"

#include <algorithm>

void FakeHost::WriteCommand(const std::string& bytes)
{
    // The write is recorded before duringWrite runs, so a hook that inspects the events already
    // finds its own command there, stamped with the current virtual time.
    Add("write", QString::fromLatin1(bytes));
    if (duringWrite)
        duringWrite();  // what a write that lets window messages through may run
}

bool FakeHost::OpenPortForOperation()
{
    Add("open", {});
    return openSucceeds;
}

void FakeHost::Sleep(std::int32_t ms)
{
    Add("sleep", QString::number(ms));
    // Sleeping moves virtual time instead of blocking, so every later event and timer start
    // carries the slept milliseconds; Advance clamps the clock to its end for this reason.
    clock_.now += ms;
}

QStringList FakeHost::Texts(const std::string& kind) const
{
    QStringList out;
    for (const auto& e : events)
        if (e.kind == kind)
            out << e.text;
    return out;
}

std::int64_t FakeHost::WrittenAt(const QString& cmd, int n) const
{
    // Only matching writes decrement n, and the post-decrement compares the old value; with n = 1
    // the first match leaves n at 0 and the second match returns its time.
    for (const auto& e : events)
        if (e.kind == "write" && e.text == cmd && n-- == 0)
            return e.at;
    return -1;
}

QStringList FakeHost::Log() const
{
    QStringList out;
    for (const auto& e : events)
        if (e.kind == "progress" || e.kind == "sent")
            out << QString::fromStdString(e.kind) + QLatin1Char(':') + e.text;
    return out;
}

EngineRig::EngineRig()
{
    auto t = std::make_unique<FakeTimer>(clock);
    timer = t.get();
    engine = std::make_unique<CommandEngine>(host, std::move(t));
}

void EngineRig::Advance(std::int64_t ms)
{
    const std::int64_t end = clock.now + ms;
    // Due() is read again after every tick because a tick may restart the timer with a new due
    // time or stop it; a tick due exactly at end still fires.
    while (timer->IsActive() && timer->Due() <= end) {
        clock.now = timer->Due();
        Tick();
    }
    clock.now = std::max(clock.now, end);  // a "wait" sleep may have moved past end
}

void EngineRig::RunToIdle(int maxTicks)
{
    // There is no end time here: the clock jumps to each due time in turn, and maxTicks bounds an
    // engine that keeps restarting its timer.
    while (timer->IsActive() && maxTicks-- > 0) {
        clock.now = timer->Due();
        Tick();
    }
}

bool EngineRig::SendNext()
{
    const auto before = host.Count("write");
    // The clock is not moved, and at most 10 ticks are tried; a stopped timer ends the attempt at
    // once.
    for (int i = 0; i < 10 && host.Count("write") == before && timer->IsActive(); ++i)
        Tick();
    return host.Count("write") > before;
}

void EngineRig::RunAnswering(const std::function<QString(const QString&)>& answerFor, int maxTicks)
{
    int answered = 0;
    for (;;) {
        const QStringList written = host.Texts("write");
        // answered persists across rounds, so each written command gets exactly one answer in
        // write order; writes made while answering are picked up when the list is read again.
        while (answered < written.size())
            Answer(answerFor(written.at(answered++)));
        if (!timer->IsActive() || maxTicks-- <= 0)
            break;
        clock.now = timer->Due();
        Tick();
    }
}

bool EngineRig::Start(OpId button, const Cmds& cmds, std::int32_t busy, const std::function<void()>& prepare)
{
    return engine->StartOperation(button, busy, prepare, [&](CommandEngine& e) {
        for (const auto& [c, o] : cmds)
            e.AppendCommand(c.toStdString(), o.toStdString());
    });
}

QStringList* EngineRig::ClaimAll(OpFamily family)
{
    // The lists live in seen, so the pointer returned and captured by the parser stays valid for
    // the rig's lifetime; unique_ptr keeps each address fixed when the vector grows.
    seen.push_back(std::make_unique<QStringList>());
    QStringList* log = seen.back().get();
    engine->SetAnswerParser(family, [log](std::string_view s) {
        log->append(Latin1(s));
        // Returning true claims the line for this family.
        return true;
    });
    return log;
}
