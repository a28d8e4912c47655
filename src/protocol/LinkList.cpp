// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkList.h"

#include "AnswerLine.h"
#include "IntText.h"

namespace protocol {

bool LinkBit(const std::uint8_t (&link)[5], int bank)
{
    if (!InRange(bank, 0, kLinkBankCount - 1))
        return false;
    // Bank b lives in byte b / 8, bit b % 8; for example, bank 19 is byte 2, bit 3.
    return (link[bank / 8] >> (bank % 8)) & 1u;
}

void SetLinkBit(std::uint8_t (&link)[5], int bank, bool on)
{
    if (!InRange(bank, 0, kLinkBankCount - 1))
        return;
    const auto mask = static_cast<std::uint8_t>(1u << (bank % 8));
    if (on)
        link[bank / 8] |= mask;
    else
        link[bank / 8] &= static_cast<std::uint8_t>(~mask);
}

std::string LinkListText(const std::uint8_t (&link)[5])
{
    std::string out;
    for (int bank = 0; bank < kLinkBankCount; ++bank)
        if (LinkBit(link, bank))
            out += TwoDigits(bank);
    // An empty link set is written as "99".
    return out.empty() ? "99" : out;
}

bool ParseLinkList(std::string_view pairs, std::uint8_t (&link)[5])
{
    std::uint8_t bits[5] = {};
    bool any = false;
    // The text is read in two-character pairs; an odd trailing character is ignored.
    for (std::size_t at = 0; at + 2 <= pairs.size(); at += 2) {
        const std::int64_t bank = ReadInt(pairs.substr(at, 2), 100);
        if (bank == 99)
            continue;
        // The first unreadable or out-of-range pair ends the parse, and banks read before it are
        // kept.
        if (!InRange(bank, 0, kLinkBankCount - 1))
            break;
        SetLinkBit(bits, static_cast<int>(bank), true);
        any = true;
    }
    // The output is overwritten even when nothing was read, so an empty text or one of only "99"
    // clears every bit.
    for (int i = 0; i < 5; ++i)
        link[i] = bits[i];
    return any;
}

}  // namespace protocol
