// SPDX-License-Identifier: GPL-3.0-or-later
// What a write may send for each record: only what the program knows of it. A record never
// read is left alone on the receiver; one whose parameters were never read gets its main
// command only (the receiver keeps its own parameters); a delete goes out only for a record
// read as empty or deleted by the user.
#pragma once

#include <cstdint>
#include <string>

namespace protocol {

enum class WriteAction {
    Skip,      // nothing: the receiver's record is not known
    Delete,    // the delete command
    MainOnly,  // the main command, no parameter commands
    Full,      // the main command and every parameter command
};

// `readState` as kept in the record (readstate::); `holdsData`: it holds a channel or range.
WriteAction RecordWriteAction(std::uint8_t readState, bool holdsData);

// Per kind of record: how many a write sends in full, how many with the main command only,
// how many it deletes and how many it leaves alone.
struct TWriteTally {
    int Full = 0;
    int MainOnly = 0;
    int Deleted = 0;
    int Skipped = 0;

    void Count(WriteAction a);
    TWriteTally& operator+=(const TWriteTally& o);
    bool operator==(const TWriteTally&) const = default;
};

// The lines that tell the user, before a write, what it will leave out of the records of a
// kind ("channel", "channels"), and then how many it deletes; empty when nothing is left out.
std::string SkipNotice(const TWriteTally& tally, const std::string& one, const std::string& many);

}  // namespace protocol
