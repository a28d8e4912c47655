// SPDX-License-Identifier: GPL-3.0-or-later
// Value ranges that answers, dialogs and files all apply: each fact once.
#pragma once

#include <cstdint>

namespace protocol {

// Channel frequencies and search range edges, in Hz.
inline constexpr std::int64_t kMinFreq = 100000;
inline constexpr std::int64_t kMaxFreq = 3000000000;
// Frequencies below this refuse "AMP" (the attenuator's amplifier setting).
inline constexpr std::int64_t kAmpMinFreq = 18000000;
// Steps and step adjusts as the kHz text form carries them, in Hz.
inline constexpr std::int32_t kMaxStep = 999999;
// Characters of a channel or search bank title the receiver keeps.
inline constexpr int kTitleChars = 12;
// Offset list entries, in the "OF" selection: -39..39.
inline constexpr int kMaxOffsetSel = 39;
// V.SCR in units of 10 Hz.
inline constexpr int kMinVoiceScr = 200;
inline constexpr int kMaxVoiceScr = 700;
inline constexpr int kMaxDcrCode = 32767;
inline constexpr int kMaxDcrWhite = 511;
inline constexpr int kMaxNac = 4095;
inline constexpr int kMaxColorCode = 16;
inline constexpr int kMaxRanCode = 64;
inline constexpr int kMaxGroupDelay = 100;
inline constexpr int kMaxGroupFree = 60;

// Highest IF bandwidth position for an AMode.
constexpr int IFBWMaxFor(std::uint8_t aMode)
{
    if (aMode == 1)
        return 3;
    if (aMode >= 2 && aMode <= 6)
        return 1;
    return 4;
}

}  // namespace protocol
