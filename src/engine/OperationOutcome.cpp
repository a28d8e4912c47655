// SPDX-License-Identifier: GPL-3.0-or-later
#include "OperationOutcome.h"

#include "WritePlan.h"

#include <algorithm>

namespace {

// Long lists name their first entries and count the rest, as every notice does.
std::string List(const std::vector<std::string>& items)
{
    return protocol::NameList(items);
}

// Joins the count and the singular or plural word: 1 gives "1 record", while 0 and 2 give "0
// records" and "2 records".
std::string Plural(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

bool TOperationOutcome::WentWrong() const
{
    // Info and Pacing are not checked, so an operation that only collected those still counts as
    // gone well.
    return Aborted || !LineError.empty() || !Refused.empty() || !TimedOut.empty() || !RecordsFailed.empty() ||
           !RecordsNotReached.empty() || !CutShort.empty() || !Notes.empty();
}

std::string TOperationOutcome::Headline() const
{
    std::string how;
    // A line error is checked before Aborted, so an operation that was aborted and also lost its
    // line headlines the line failure.
    if (!LineError.empty())
        how = "stopped: the line failed (" + LineError + ")";
    else if (Aborted)
        how = "aborted";
    else if (WentWrong())
        how = "ended with problems";
    else
        how = "done";
    std::string out = Operation + ": " + how;
    const char* verb = Write ? " written" : " read";
    // Records are counted once any record has a result; an operation whose commands carry no
    // record name falls back to the count of answered commands. For example, a write with 3
    // complete records reads ", 3 records written".
    if (RecordsComplete > 0 || !RecordsFailed.empty() || !RecordsNotReached.empty())
        out += ", " + Plural(static_cast<std::size_t>(RecordsComplete), "record", "records") + verb;
    else
        out += ", " + Plural(static_cast<std::size_t>(Answered), "command", "commands") + " answered";
    return out + ".";
}

std::string TOperationOutcome::Summary() const
{
    std::string out = Headline() + "\n";
    // The last complete record is named only when the operation was interrupted, to show where it
    // stopped.
    if (!LastComplete.empty() && (Aborted || !LineError.empty()))
        out += std::string("Last record") + (Write ? " written" : " read") + " in full: " + LastComplete + ".\n";
    if (!CutShort.empty())
        out += "Cut short: " + CutShort + " (only part of its commands were sent).\n";
    if (!RecordsNotReached.empty())
        out += Plural(RecordsNotReached.size(), "record", "records") + " not reached: " + List(RecordsNotReached) +
               ".\n";
    if (!RecordsFailed.empty())
        out += Plural(RecordsFailed.size(), "record", "records") + " not done in full: " + List(RecordsFailed) +
               ".\n";
    if (!Refused.empty())
        out += "Refused by the receiver (" + std::to_string(Refused.size()) + "): " + List(Refused) + ".\n";
    if (!TimedOut.empty())
        out += "No answer (" + std::to_string(TimedOut.size()) + "): " + List(TimedOut) + ".\n";
    for (const std::string& note : Notes)
        out += note + "\n";
    for (const std::string& info : Info)
        out += info + "\n";
    for (const std::string& pace : Pacing)
        out += pace + "\n";
    return out;
}

void TOutcomeTracker::Begin(std::string operation, bool write)
{
    // Clears the previous outcome, including its flags, notes and counts, before the new tally
    // starts.
    outcome_ = {};
    outcome_.Operation = std::move(operation);
    outcome_.Write = write;
    records_.clear();
    index_.clear();
    running_ = true;
}

TOutcomeTracker::Record* TOutcomeTracker::Find(const std::string& name)
{
    // A command with no record name still counts in the operation's totals but never in a record.
    if (name.empty())
        return nullptr;
    const auto it = index_.find(name);
    if (it != index_.end())
        return &records_[it->second];
    // A name seen for the first time creates its record. index_ holds a position, not a pointer,
    // because a later push_back can move records_; a returned pointer is only good until the next
    // Find.
    index_.emplace(name, records_.size());
    records_.push_back({name});
    return &records_.back();
}

void TOutcomeTracker::Queued(const TQueuedCommand& cmd)
{
    if (Record* r = Find(cmd.Record))
        ++r->queued;
}

void TOutcomeTracker::Completed(const TQueuedCommand& cmd, CommandResult result)
{
    // A dropped command changes no count, so its record's started stays below queued, and Finish
    // sorts it from that.
    if (result == CommandResult::Dropped)
        return;
    // NotAwaited and PassedOver are neither answered nor failed in the totals. For their record
    // they still count as started and answered (below).
    const bool failed = result == CommandResult::Refused || result == CommandResult::TimedOut;
    if (result == CommandResult::Answered)
        ++outcome_.Answered;
    else if (result == CommandResult::Refused)
        outcome_.Refused.push_back(cmd.Command);
    else if (result == CommandResult::TimedOut)
        outcome_.TimedOut.push_back(cmd.Command);
    Record* r = Find(cmd.Record);
    if (!r)
        return;
    // firstAnswered holds only when the record's first completed command was answered.
    if (r->started == 0 && result == CommandResult::Answered)
        r->firstAnswered = true;
    ++r->started;
    if (failed) {
        r->failed = true;
        return;
    }
    ++r->answered;
    // A record becomes complete at the moment its answers reach its queued count with no failure.
    // For example, with queued 3 it is counted on the third answer. This needs every Queued call
    // to come before the record's Completed calls.
    if (r->answered == r->queued && !r->failed) {
        ++outcome_.RecordsComplete;
        outcome_.LastComplete = r->name;
    }
}

TOperationOutcome TOutcomeTracker::Finish()
{
    running_ = false;
    // Records keep their order of first appearance, and so does each list. Failure takes
    // precedence, then not reached. Only the first record started but unfinished becomes CutShort.
    // A later one fails the CutShort test, and because answered cannot exceed started, it lands in
    // RecordsFailed.
    for (const Record& r : records_) {
        if (r.firstAnswered)
            outcome_.RecordsFirstAnswered.push_back(r.name);
        if (r.failed)
            outcome_.RecordsFailed.push_back(r.name);
        else if (r.started == 0 && r.queued > 0)
            outcome_.RecordsNotReached.push_back(r.name);
        else if (r.started < r.queued && outcome_.CutShort.empty())
            outcome_.CutShort = r.name;
        else if (r.answered < r.queued)
            outcome_.RecordsFailed.push_back(r.name);
        else
            outcome_.RecordsDone.push_back(r.name);
    }
    return outcome_;
}
