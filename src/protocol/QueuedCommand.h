// SPDX-License-Identifier: GPL-3.0-or-later
// A command line with its option string, as an operation hands it to the command engine.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TQueuedCommand {
    std::string Command;
    std::string Option;
    // The record the command reads or writes ("channel 05-12"), for the outcome; empty for
    // the frame of an operation.
    std::string Record;
    // The record's first command (its main or recall command): when the receiver refuses
    // it, the record's other commands are dropped, since they would act on whatever the
    // receiver holds instead.
    bool Leads = false;
    // Sent even when the operation is aborted or the record is dropped: the frame that
    // takes the receiver out of write mode.
    bool Closing = false;
    // When set, the command is sent only if this holds at the moment it is due; otherwise
    // it is passed over without a word on the line.
    std::function<bool()> When;
    // At most this many commands its answer may queue after it (a main query's detail
    // chain), so that the time left can be told before the answers are in.
    int FollowUps = 0;
    // When set, a refusal or a missing answer stops the operation with this note: the
    // commands after it may go out only once its answer confirmed what they rely on.
    std::string StopUnanswered;

    // What goes on the line; the bookkeeping above does not take part.
    bool operator==(const TQueuedCommand& o) const { return Command == o.Command && Option == o.Option; }
};

using TCommandList = std::vector<TQueuedCommand>;
