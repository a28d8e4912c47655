// SPDX-License-Identifier: GPL-3.0-or-later
// Group lines, link list text and group answers. Toolkit-free.
#pragma once

#include "LinkList.h"
#include "Records.h"

#include <optional>
#include <string>
#include <string_view>

namespace groups {

using protocol::kLinkBankCount;

// Scan groups link memory banks with "MG"; search groups link search banks with "SG"
// and also carry the auto-store flag ("AS").
enum class GroupKind { Scan, Search };

std::string CommandKey(GroupKind kind);

bool LinkBit(const TSearchGrpElement& g, int bank);
void SetLinkBit(TSearchGrpElement& g, int bank, bool on);
void ClearLinks(TSearchGrpElement& g);

// The line that writes group gn, e.g. "MG3 DL007 FR05 BK0105" or "SG4 DL020 FR10 AS1 BK99".
std::string GroupLine(GroupKind kind, int gn, const TSearchGrpElement& g);

// A parsed group answer: the group it names and the record that replaces it.
struct GroupAnswer {
    int group = -1;
    TSearchGrpElement record{};
};

// Parses an answer line that starts with the kind's key. Returns nothing when the group
// number, a key or a value is unusable; the caller then leaves the store alone.
std::optional<GroupAnswer> ParseGroupAnswer(GroupKind kind, std::string_view line);

}  // namespace groups
