// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChoiceLists.h"

#include "FreqText.h"

#include <algorithm>
#include <cstdlib>

namespace {

// FM and every digital mode share these items (IFBWDialogItems gives them for any mode up to 10),
// and they are also the table labels for AMode 0.
inline constexpr std::array<std::string_view, 5> kWideBW{"200k", "100k", " 30k", " 15k", "  6k"};
// These AM items are the dialog's list; kAMLabels holds the same widths, but its last two texts
// have no leading space.
inline constexpr std::array<std::string_view, 4> kAMBW{"15k", " 8k", " 5.5k", " 3.8k"};
inline constexpr std::array<std::string_view, 2> kSyncAMBW{"5.5k", "3.8k"};
inline constexpr std::array<std::string_view, 2> kSSBBW{"2.6k", "1.8k"};
inline constexpr std::array<std::string_view, 2> kCWBW{"500Hz", "200Hz"};

// The table labels differ from the dialog items in a few texts.
inline constexpr std::array<std::string_view, 4> kAMLabels{"15k", " 8k", "5.5k", "3.8k"};
// The tables show the CW widths without the "Hz" that the dialog items carry.
inline constexpr std::array<std::string_view, 2> kCWLabels{"500", "200"};

// The sign test comes before the cast, so that -1 fails instead of wrapping to a huge size_t and
// passing.
constexpr bool InList(int index, std::size_t size)
{
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Pads one digit to two: 7 gives "07", while 12 and 60 stay as they are.
std::string TwoDigits(int n)
{
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string_view ItemAt(ItemList items, int index)
{
    return InList(index, items.size()) ? items[static_cast<std::size_t>(index)] : std::string_view{};
}

// Tones sit two places after their answer numbers, behind "OFF" and "SRCH": answer 1 gives
// position 2 ("060.0Hz") and answer 52 gives 53 ("254.1Hz"), the last.
int CTCSSAnswerToIndex(int answer)
{
    if (answer == 0)
        return 0;
    if (answer == 99)
        return 1;
    if (answer >= 1 && answer <= 52)
        return answer + 1;
    return -1;
}

int CTCSSIndexToAnswer(int index)
{
    if (index == 0)
        return 0;
    if (index == 1)
        return 99;
    // This is the inverse of CTCSSAnswerToIndex for positions 2..53, which give answers 1..52.
    return InList(index, CTCSSItems.size()) ? index - 1 : -1;
}

int DCSCodeToIndex(int code)
{
    if (code == 0)
        return 0;
    if (code == 999)
        return 1;
    // The search starts at 2 because "OFF" and "SRCH" hold no digits. atoi skips the leading
    // space, so " 17" reads as 17 and code 17 gives position 2.
    for (std::size_t i = 2; i < DCSItems.size(); ++i)
        if (std::atoi(std::string(DCSItems[i]).c_str()) == code)
            return static_cast<int>(i);
    return -1;
}

int DCSIndexToCode(int index)
{
    if (index == 0)
        return 0;
    if (index == 1)
        return 999;
    if (!InList(index, DCSItems.size()))
        return -1;
    return std::atoi(std::string(DCSItems[static_cast<std::size_t>(index)]).c_str());
}

// Digital positions set the flag to 1 and DMode to the position. Analog ones clear both and set
// AMode to position - 10, so 14 ("USB") gives AMode 4.
std::optional<ModeFields> ModeFieldsOf(int position)
{
    if (!InList(position, kModeCount))
        return std::nullopt;
    if (position < kFirstAnalogMode)
        return ModeFields{1, static_cast<std::uint8_t>(position), 0};
    return ModeFields{0, 0, static_cast<std::uint8_t>(position - kFirstAnalogMode)};
}

ItemList IFBWDialogItems(int mode)
{
    switch (mode) {
    case 11: return kAMBW;
    case 12:
    case 13: return kSyncAMBW;
    case 14:
    case 15: return kSSBBW;
    case 16: return kCWBW;
    // Any mode up to 10, negatives included, falls here and gets the wide list; only modes above
    // 16 get an empty one.
    default: return mode <= 10 ? ItemList{kWideBW} : ItemList{};
    }
}

// The result indexes the list IFBWDialogItems gives the same mode: 13 gives 0 ("5.5k"), 11 gives 1
// (" 8k") and 10 gives 3 (" 15k").
int IFBWDefaultPosition(int mode)
{
    if (mode > 16)
        return -1;
    if (mode >= 12)
        return 0;
    if (mode == 11)
        return 1;
    if (mode == 10 || mode == 5 || mode == 6 || mode == 9)
        return 3;
    return 4;
}

int DigitalModeIFBW(int mode)
{
    // DSTR YAES DMR D-CR dPMR P-25 ALIN T-DM T-TC D-AU
    static constexpr std::array<int, 10> kForced{3, 4, 4, 4, 4, 3, 3, 2, 2, 3};
    // The result is a position in kWideBW: 7 ("T-DM") gives 2 (" 30k"). Any position from 10 on
    // lies outside kForced and gives -1.
    return InList(mode, kForced.size()) ? kForced[static_cast<std::size_t>(mode)] : -1;
}

std::optional<IFBWChoice> IFBWItemSet(int mode, int wanted)
{
    if (mode > 16)
        return std::nullopt;
    const ItemList items = IFBWDialogItems(mode);
    // A wanted position that the mode's list lacks falls back to the default. Picking SAH (12)
    // with wanted 3 finds only 2 items, so it selects 0.
    const int selected = InList(wanted, items.size()) ? wanted : IFBWDefaultPosition(mode);
    // Only analog modes leave the list enabled; digital modes show their forced width locked.
    return IFBWChoice{items, selected, mode >= kFirstAnalogMode};
}

// The key is AMode, not the mode position, so case 0 serves FM and every digital record.
ItemList IFBWTableLabels(std::uint8_t aMode)
{
    switch (aMode) {
    case 0: return kWideBW;
    case 1: return kAMLabels;
    case 2:
    case 3: return kSyncAMBW;
    case 4:
    case 5: return kSSBBW;
    case 6: return kCWLabels;
    default: return {};
    }
}

std::string_view IFBWTableLabel(std::uint8_t aMode, int ifbw)
{
    return ItemAt(IFBWTableLabels(aMode), ifbw);
}

std::int32_t StepItemIndexToStepFreq(int index)
{
    return InList(index, StepFreqTable.size()) ? StepFreqTable[static_cast<std::size_t>(index)] : 0;
}

int StepFreqToComboBoxIndex(std::int32_t stepfreq)
{
    // The table holds 8333, so the 8330 reading never matches in the loop and is caught first.
    if (stepfreq == 8330)
        return 9;
    for (std::size_t i = 0; i < StepFreqTable.size(); ++i)
        if (StepFreqTable[i] == stepfreq)
            return static_cast<int>(i);
    // An unknown step, 0 included, selects position 10 ("9k").
    return 10;
}

std::int32_t AdjItemIndexToAdjFreq(int index)
{
    return InList(index, AdjFreqTable.size()) ? AdjFreqTable[static_cast<std::size_t>(index)] : 0;
}

int AdjFreqToComboBoxIndex(std::int32_t adjfreq)
{
    if (adjfreq == 0)
        return 0;
    if (adjfreq == 3120)
        return 7;
    if (adjfreq == 4160 || adjfreq == 4170)
        return 9;
    // The loop starts at 2 because 0 is handled above, so position 1, which also holds 0, is never
    // returned.
    for (std::size_t i = 2; i < AdjFreqTable.size(); ++i)
        if (AdjFreqTable[i] == adjfreq)
            return static_cast<int>(i);
    return -1;
}

ItemList AdjStepItems(int stepIndex)
{
    if (stepIndex < 0)
        return {};
    // Offers labels 0..stepIndex, at most all 20. Step position 11 ("10k") offers 12 labels, up to
    // "5k".
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(stepIndex) + 1, AdjFreqLabels.size());
    return ItemList{AdjFreqLabels}.first(count);
}

std::string OffsetItemText(int n, std::int32_t entry)
{
    // n 3 and entry 600000 give "03 (0000.60000MHz)".
    return TwoDigits(n) + " (" + dlgfreq::MHzToDotStr(entry) + "MHz)";
}

std::vector<std::string> OffsetItems(std::span<const std::int32_t> offsetTable)
{
    std::vector<std::string> items;
    items.reserve(kOffsetItemCount);
    for (int n = 0; n < kOffsetItemCount; ++n)
        items.push_back(
            OffsetItemText(n, InList(n, offsetTable.size()) ? offsetTable[static_cast<std::size_t>(n)] : 0));
    return items;
}

int OffsetPosition(std::int16_t offsetFreq)
{
    // The cast to int comes before abs, so -32768 gives 32768 without overflow; the sign is kept
    // apart by OffsetMinus.
    return std::abs(static_cast<int>(offsetFreq));
}

bool OffsetMinus(std::int16_t offsetFreq)
{
    return offsetFreq < 0;
}

std::int16_t OffsetFreqFromChoice(int position, bool minus)
{
    if (!InList(position, kOffsetItemCount))
        return 0;
    // (5, true) gives -5; position 0 gives 0 either way, so a minus on position 0 is not kept.
    return static_cast<std::int16_t>(minus ? -position : position);
}

std::string DelayItemText(int index)
{
    if (index == 0)
        return "OFF";
    // "HOLD" (100) is tested before the range, so the range test only rejects negatives and values
    // above 100.
    if (index == kDelayItemCount - 1)
        return "HOLD";
    if (!InList(index, kDelayItemCount))
        return {};
    // Tenths of a second: 37 gives "3.7" and 1 gives "0.1".
    return std::to_string(index / 10) + "." + std::to_string(index % 10);
}

std::string FreeItemText(int index)
{
    if (index == 0)
        return "OFF";
    // Positions 1..60 give "01".."60".
    return InList(index, kFreeItemCount) ? TwoDigits(index) : std::string{};
}

std::vector<std::string> DelayItems()
{
    std::vector<std::string> items;
    for (int i = 0; i < kDelayItemCount; ++i)
        items.push_back(DelayItemText(i));
    return items;
}

std::vector<std::string> FreeItems()
{
    std::vector<std::string> items;
    for (int i = 0; i < kFreeItemCount; ++i)
        items.push_back(FreeItemText(i));
    return items;
}
