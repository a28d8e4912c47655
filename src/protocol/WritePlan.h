// SPDX-License-Identifier: GPL-3.0-or-later
// What a write may send for each record: only what the program knows of it. A record never
// read is left alone on the receiver; one whose parameters were never read gets its main
// command only (the receiver keeps its own parameters); a delete goes out only for a record
// read as empty or deleted by the user.
#pragma once

#include "QueuedCommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace protocol {

enum class WriteAction {
    Skip,      // nothing: the receiver's record is not known
    Delete,    // the delete command
    MainOnly,  // the main command, no parameter commands
    Full,      // the main command and every parameter command
};

// What a write of changes sends of a record the receiver was seen to hold unchanged: the
// main command when a field it carries changed, and the set commands of the changed
// parameters (named as in the image file). `Whole` sends everything the write rules allow.
struct TWritePick {
    bool Whole = true;
    bool Main = true;
    std::vector<std::string> Fields;
};
struct TPickedRecord {
    int Index = 0;  // a channel's is bank * 50 + channel
    TWritePick Pick;
};

// `params` (from ParamSetCommands, "RX" first) cut down to the picked fields' commands;
// nothing at all when no picked field has one. The squelch type goes out as its three
// commands, and the bandwidth follows a change of the auto-band flag, which decides it.
TCommandList PickParamCommands(TCommandList params, const TWritePick& pick);

// `readState` as kept in the record (readstate::); `holdsData`: it holds a channel or range.
WriteAction RecordWriteAction(std::uint8_t readState, bool holdsData);

// Per kind of record: how many a write sends in full, how many with the main command only,
// how many it deletes and how many it leaves alone.
struct TWriteTally {
    int Full = 0;
    int MainOnly = 0;
    int Deleted = 0;
    int Skipped = 0;
    // The records written without their parameters, left out and deleted, so that the user
    // is told which.
    std::vector<std::string> MainOnlyNames;
    std::vector<std::string> SkippedNames;
    std::vector<std::string> DeletedNames;

    void Count(WriteAction a, const std::string& record);
    TWriteTally& operator+=(const TWriteTally& o);
    bool operator==(const TWriteTally&) const = default;
};

// Names for a notice: the first ten, then "and N more" ("channel 00-01, channel 00-02").
std::string NameList(const std::vector<std::string>& names);

// The lines that tell the user, before a write, what it will leave out of the records of a
// kind ("channel", "channels"), and then how many it deletes; empty when nothing is left out.
std::string SkipNotice(const TWriteTally& tally, const std::string& one, const std::string& many);

}  // namespace protocol
