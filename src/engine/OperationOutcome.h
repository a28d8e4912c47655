// SPDX-License-Identifier: GPL-3.0-or-later
// What became of an operation: which commands the receiver answered, refused or left
// unanswered, which records were done, which one was cut short, and whether the user or the
// line stopped it. The engine keeps the tally as the commands complete; the summary is what
// the user is told when the operation ends.
#pragma once

#include "QueuedCommand.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct TOperationOutcome {
    std::string Operation;  // e.g. "MemCh: All Banks Write"
    bool Write = false;
    int Answered = 0;
    std::vector<std::string> Refused;   // the commands the receiver refused, in order
    std::vector<std::string> TimedOut;  // the commands that got no answer, in order
    int RecordsComplete = 0;            // records whose every command was answered
    std::string LastComplete;           // the last of them
    std::vector<std::string> RecordsDone;        // every command answered, in order
    std::vector<std::string> RecordsFailed;      // with a refused, unanswered or dropped command
    std::vector<std::string> RecordsNotReached;  // nothing of them was sent
    std::string CutShort;                        // stopped after part of its commands
    std::vector<std::string> RecordsFirstAnswered;  // its first (main) command answered, done or not
    bool Aborted = false;
    // The operation stopped itself before changing anything more (the receiver's region was
    // not confirmed); a chain of writes must not go on either.
    bool Stopped = false;
    std::string LineError;  // why the line failed; empty when it did not
    std::vector<std::string> Notes;  // what went wrong beside the commands
    std::vector<std::string> Info;   // what the user should know though nothing went wrong
    std::vector<std::string> Pacing;  // how a paced-by-answers operation was paced

    // Anything the user must look at: a refusal, a missing answer, a record not done,
    // an Abort, a line error or a note.
    bool WentWrong() const;
    // One line when all went well, else a first line and the details.
    std::string Headline() const;
    std::string Summary() const;
};

// How a command ended.
enum class CommandResult {
    Answered,
    Refused,
    TimedOut,
    NotAwaited,  // a pause or a command whose answer no one waits for
    Dropped,     // taken from the queue unsent (Abort, a line error, its record given up)
    PassedOver,  // its condition did not hold when it was due
};

class TOutcomeTracker {
public:
    void Begin(std::string operation, bool write);
    void Queued(const TQueuedCommand& cmd);
    void Completed(const TQueuedCommand& cmd, CommandResult result);
    void SetAborted() { outcome_.Aborted = true; }
    void SetStopped() { outcome_.Stopped = true; }
    void SetLineError(std::string why) { outcome_.LineError = std::move(why); }
    void AddNote(std::string note) { outcome_.Notes.push_back(std::move(note)); }
    void AddInfo(std::string info) { outcome_.Info.push_back(std::move(info)); }
    void AddPacing(std::string note) { outcome_.Pacing.push_back(std::move(note)); }
    // Closes the tally: the records are sorted into done, failed, cut short and not reached.
    TOperationOutcome Finish();
    bool Running() const { return running_; }

private:
    struct Record {
        std::string name;
        int queued = 0;
        int answered = 0;
        int started = 0;  // commands that went on the line
        bool failed = false;
        bool firstAnswered = false;
    };
    Record* Find(const std::string& name);

    TOperationOutcome outcome_;
    std::vector<Record> records_;
    std::unordered_map<std::string, std::size_t> index_;
    bool running_ = false;
};
