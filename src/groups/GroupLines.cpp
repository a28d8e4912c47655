// SPDX-License-Identifier: GPL-3.0-or-later
#include "GroupLines.h"

#include "AnswerLine.h"
#include "IntText.h"
#include "ValueRanges.h"

#include <cstdio>
#include <limits>

namespace groups {

namespace {

using protocol::InRange;

// Integer reading rule; text that cannot be read gives a value every range test rejects.
std::int64_t ReadNumber(std::string_view text)
{
    // ReadInt returns its second argument when the text cannot be read; the int64 minimum lies
    // below every range tested here, so the answer is rejected.
    return ReadInt(text, std::numeric_limits<std::int64_t>::min());
}

// The value of the field whose key stands at p, ending at the blank before the key at q.
std::string_view FieldValue(std::string_view line, std::size_t p, std::size_t q)
{
    // p and q are key positions: the value starts two past p and stops one short of q. In "MG3
    // DL007 FR05", p=4 and q=10 give substr(6, 3) = "007". A missing or too-close next key gives
    // empty text, which then fails to read.
    if (q == std::string_view::npos || q < p + 3)
        return {};
    return line.substr(p + 2, q - p - 3);
}

}  // namespace

std::string CommandKey(GroupKind kind)
{
    return kind == GroupKind::Scan ? "MG" : "SG";
}

bool LinkBit(const TSearchGrpElement& g, int bank)
{
    return protocol::LinkBit(g.Link, bank);
}

void SetLinkBit(TSearchGrpElement& g, int bank, bool on)
{
    protocol::SetLinkBit(g.Link, bank, on);
}

void ClearLinks(TSearchGrpElement& g)
{
    // Every byte of the link array is zeroed, unlinking all banks at once.
    for (auto& b : g.Link)
        b = 0;
}

std::string GroupLine(GroupKind kind, int gn, const TSearchGrpElement& g)
{
    char fields[32];
    // Delay 7 and Free 5 become " DL007 FR05"; the buffer holds any pair of uint8_t values with
    // room to spare.
    std::snprintf(fields, sizeof fields, " DL%03d FR%02d", int(g.Delay), int(g.Free));
    std::string line = CommandKey(kind) + std::to_string(gn) + fields;
    if (kind == GroupKind::Search)
        line += " AS" + std::to_string(g.GrpFlag_AutoStore);
    // The link list text comes last after " BK", where ParseGroupAnswer reads it from.
    return line + " BK" + protocol::LinkListText(g.Link);
}

std::optional<GroupAnswer> ParseGroupAnswer(GroupKind kind, std::string_view line)
{
    if (line.size() < 4)
        return std::nullopt;
    GroupAnswer a;
    // The group digit follows the two-letter key; a number outside 0 to 9 refuses the whole
    // answer.
    const std::int64_t group = ReadNumber(line.substr(2, 2));
    if (!InRange(group, 0, 9))
        return std::nullopt;
    a.group = static_cast<int>(group);

    constexpr auto npos = std::string_view::npos;
    const std::size_t dl = line.find("DL");
    const std::size_t fr = line.find("FR");
    if (dl == npos || fr == npos)
        return std::nullopt;
    const std::int64_t delay = ReadNumber(FieldValue(line, dl, fr));
    if (!InRange(delay, 0, protocol::kMaxGroupDelay))
        return std::nullopt;
    a.record.Delay = static_cast<std::uint8_t>(delay);

    // The free value ends before "AS" on a search group answer, before "BK" on a scan one.
    std::size_t freeEnd = npos;
    // Tracing "SG4 DL020 FR10 AS1 BK99": FR at 10, AS at 15 and BK at 19 give free "10" and
    // auto-store "1".
    if (kind == GroupKind::Search) {
        freeEnd = line.find("AS");
        if (freeEnd == npos)
            return std::nullopt;
    }
    const std::size_t bk = line.find("BK");
    if (bk == npos)
        return std::nullopt;
    if (kind == GroupKind::Scan)
        freeEnd = bk;
    const std::int64_t free = ReadNumber(FieldValue(line, fr, freeEnd));
    if (!InRange(free, 0, protocol::kMaxGroupFree))
        return std::nullopt;
    a.record.Free = static_cast<std::uint8_t>(free);

    if (kind == GroupKind::Search) {
        const std::int64_t autoStore = ReadNumber(FieldValue(line, freeEnd, bk));
        if (!InRange(autoStore, 0, 1))
            return std::nullopt;
        a.record.GrpFlag_AutoStore = static_cast<std::uint8_t>(autoStore);
    }

    // Link enable is set only when the link list parses; registered is set on every accepted
    // answer.
    if (protocol::ParseLinkList(line.substr(bk + 2), a.record.Link))
        a.record.GrpFlag_LinkEnable = 1;
    a.record.GrpFlag_RegistedFlag = 1;
    return a;
}

}  // namespace groups
