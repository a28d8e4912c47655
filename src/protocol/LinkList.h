// SPDX-License-Identifier: GPL-3.0-or-later
// The 40-bit link list of a group or of the receiver's search link list: bank n is bit
// n mod 8 of byte n div 8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace protocol {

constexpr int kLinkBankCount = 40;

bool LinkBit(const std::uint8_t (&link)[5], int bank);
void SetLinkBit(std::uint8_t (&link)[5], int bank, bool on);

// The two-digit numbers of the linked banks in ascending order, or "99" when none is.
std::string LinkListText(const std::uint8_t (&link)[5]);

// The text after a "BK" key into a link list: pairs of digits, "99" skipped, anything that
// is no bank 00..39 ends the walk (the banks before it stay). Returns whether any bank is
// linked.
bool ParseLinkList(std::string_view pairs, std::uint8_t (&link)[5]);

}  // namespace protocol
