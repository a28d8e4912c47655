// SPDX-License-Identifier: GPL-3.0-or-later
// The save and restore of the receiver's search link list around the search bank reads and
// writes. Reading a bank's parameters needs the receiver on that one bank, so the list is
// saved ("BK"), replaced by "99" ("BK99") and sent back by the engine when the queue runs
// dry. SearchBankState records how far that has come:
//
//   1 no bank with a range met yet      2 save commands queued
//   3 "SS" acknowledged                 4 list saved
//   5 "BK99" acknowledged (replaced)    6 restore queued, not yet acknowledged
//   7 restore given up (refused or unanswered kRestoreTries times); the list is kept
//   0 restore acknowledged (or never started)
//
// The state and the saved list belong to the search bank family (TSearchLinkKeeper); the
// engine asks its end hook for the restore, the answer handlers work on them through
// TLinkSave.
#pragma once

#include "QueuedCommand.h"
#include "Records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sbank {

enum LinkStage : std::int32_t {
    kLinkDone = 0,
    kLinkNoBankYet = 1,
    kLinkSaveQueued = 2,
    kLinkSelected = 3,
    kLinkSaved = 4,
    kLinkReplaced = 5,
    kLinkRestoreQueued = 6,
    kLinkRestoreGivenUp = 7,
};

// A receiver that refuses or ignores the restore is not asked without end.
constexpr int kRestoreTries = 3;

struct TLinkSave {
    std::int32_t& SearchBankState;
    TSearchGrpElement& SearchLinkBackup;
    // Set when an earlier restore was never acknowledged: the receiver may still hold "99",
    // so the list it reports must not replace the one saved before.
    bool& KeepBackup;
};

// The link list answer into the saved list (left alone while KeepBackup is set).
void SearchBankRes_BK(std::string_view line, TLinkSave& link);

// "BK", "BK99" and the second "SS" for the first bank with a range; nothing once the state
// has left 1. Moves the state to 2. Returns the number of commands appended.
int AppendLinkSave(int bank, std::int32_t& state, TCommandList& out);

// The answers to "SS" and "BK" commands, shared by the read and the write handler. The line
// is cut to begin with "BK" when it carries the saved list. True when claimed.
bool LinkAnswer(std::string& line, std::string_view sendedCommand, TLinkSave& link);

// Whether a search bank operation ended (or was aborted) with the receiver's list possibly
// replaced, so that the saved one must go back.
constexpr bool RestoreDue(std::int32_t state)
{
    return state == kLinkSaved || state == kLinkReplaced;
}

// Owns the saved list and the stage of its save and restore.
class TSearchLinkKeeper {
public:
    std::int32_t SearchBankState = kLinkDone;
    TSearchGrpElement SearchLinkBackup{};
    // See TLinkSave::KeepBackup.
    bool KeepBackup = false;
    // The save ("BK") of this operation went out: only then can its answer be missed.
    bool SaveSent = false;

    TLinkSave Link() { return {SearchBankState, SearchLinkBackup, KeepBackup}; }
    // A search bank operation starts: a list that may still be replaced on the receiver
    // (restore unacknowledged or never sent) is the one to keep.
    void OperationStarts();
    // The engine's end hook: once the list was saved, the command that sends it back; after
    // kRestoreTries restores without an acknowledgement none (the state becomes 7).
    std::optional<TQueuedCommand> RestoreAtEnd();
    // A restore is queued outside the end hook (after an Abort): it counts as a try.
    void RestoreQueued();
    // The saved list as the "BK" parameter.
    std::string Make_BK_Param() const;
    // The saved list as the user reads it: "02 07", or "99" when it links no bank.
    std::string ListText() const;
    // Restores sent since the list was saved.
    int RestoreTries = 0;
};

}  // namespace sbank
