// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankLink.h"

#include "AnswerLine.h"
#include "LinkList.h"

#include <algorithm>

using protocol::IsAcknowledgement;

namespace sbank {

// The first two characters, the "BK" key, are dropped before parsing. A line shorter than that
// parses as empty rather than failing in substr.
void SearchBankRes_BK(std::string_view line, TLinkSave& link)
{
    if (!link.KeepBackup)
        protocol::ParseLinkList(line.substr(std::min<std::size_t>(2, line.size())), link.SearchLinkBackup.Link);
}

// Example, first bank 7 with the state at 1: this appends "BK", "BK99" and "SS07", returns 3 and
// moves the state to 2. Every later bank then adds nothing.
int AppendLinkSave(int bank, std::int32_t& state, TCommandList& out)
{
    if (state != kLinkNoBankYet)
        return 0;
    out.push_back({"BK", "[1](200)"});
    // The list is replaced only once its saved copy arrived: without it nothing could
    // bring the user's list back.
    TQueuedCommand replace{"BK99", "[1](200)"};
    // The condition reads `state` when it is evaluated, not when the command is queued. It
    // therefore sees the kLinkSaved that LinkAnswer sets once the list arrives.
    replace.When = [&state] { return state == kLinkSaved; };
    out.push_back(std::move(replace));
    out.push_back({"SS" + protocol::TwoDigits(bank), "[1](2)"});
    state = kLinkSaveQueued;
    return 3;
}

// An "SS" acknowledgement moves 2 to 3 and is claimed in any state. A "BK" answer carrying a list
// moves 2 or 3 to 4. An acknowledgement in 4 moves to 5, and one in 6 moves to 0 and clears
// KeepBackup. Any other answer to a "BK" command is left unclaimed.
bool LinkAnswer(std::string& line, std::string_view sendedCommand, TLinkSave& link)
{
    std::int32_t& state = link.SearchBankState;
    if (sendedCommand.starts_with("SS") && IsAcknowledgement(line)) {
        if (state == kLinkSaveQueued)
            state = kLinkSelected;
        return true;
    }
    if (!sendedCommand.starts_with("BK"))
        return false;
    // The list is taken in state 2 as well: an "SS" acknowledgement that never came (or
    // came too late) must not leave the list unsaved while "BK99" still replaces it.
    if (state == kLinkSaveQueued || state == kLinkSelected) {
        const auto at = protocol::FindKeyAt(line, "BK");
        if (!at)
            return false;
        line.erase(0, *at);
        SearchBankRes_BK(line, link);
        state = kLinkSaved;
        return true;
    }
    if (state == kLinkSaved && IsAcknowledgement(line)) {
        state = kLinkReplaced;
        return true;
    }
    if (state == kLinkRestoreQueued && IsAcknowledgement(line)) {
        state = kLinkDone;
        link.KeepBackup = false;
        return true;
    }
    return false;
}

// Stages 4 to 7 all mean a list was saved and may not be back on the receiver, so that list is
// protected from the next save.
void TSearchLinkKeeper::OperationStarts()
{
    if (SearchBankState >= kLinkSaved)
        KeepBackup = true;
    SearchBankState = kLinkNoBankYet;
    RestoreTries = 0;
    SaveSent = false;
}

// Example: with the state at 4, the first call gives restore try 1. With no acknowledgement, each
// later end gives another try, and the call after the third finds 6 with three tries and gives up
// at 7.
std::optional<TQueuedCommand> TSearchLinkKeeper::RestoreAtEnd()
{
    if (SearchBankState < kLinkSaved || SearchBankState == kLinkRestoreGivenUp)
        return std::nullopt;
    if (SearchBankState == kLinkRestoreQueued && RestoreTries >= kRestoreTries) {
        SearchBankState = kLinkRestoreGivenUp;
        return std::nullopt;
    }
    RestoreQueued();
    return TQueuedCommand{"BK" + Make_BK_Param(), "[1](200)"};
}

void TSearchLinkKeeper::RestoreQueued()
{
    SearchBankState = kLinkRestoreQueued;
    ++RestoreTries;
}

std::string TSearchLinkKeeper::Make_BK_Param() const
{
    return protocol::LinkListText(SearchLinkBackup.Link);
}

// Example: the parameter "0207" becomes "02 07". A last odd character is dropped.
std::string TSearchLinkKeeper::ListText() const
{
    const std::string pairs = Make_BK_Param();
    std::string out;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (!out.empty())
            out += ' ';
        out += pairs.substr(i, 2);
    }
    return out;
}

}  // namespace sbank
