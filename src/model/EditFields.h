// SPDX-License-Identifier: GPL-3.0-or-later
// The fields a record edit dialog sets, one per control: what the user set when one dialog
// edits several channels, and where those channels differ. The frequency and F-AU are not
// among them: they belong to one channel. Toolkit-free.
#pragma once

#include "Records.h"

#include <bitset>
#include <cstddef>
#include <span>

namespace editfields {

enum class Field : std::size_t {
    Title,
    Mode,  // with the bandwidth the mode pick gives each channel, and F-AU off
    IFBW,  // and F-AU off
    Protect,
    Pass,
    AttAmp,
    OffsetMinus,  // the offset's direction; each channel keeps its own size
    OffsetIndex,  // the offset's size; each channel keeps its own direction
    SqType,
    NoiseReduction,
    Agc,
    SqlType,
    Ctcss,
    Dcs,
    VoiceScr,
    DigiDecode,
    IfInvert,
    DcrCode,
    DcrWhite,
    NxdnRanMute,
    NxdnRan,
    DmrSlot,
    DmrColorMute,
    DmrColor,
    P25NacMute,
    P25Nac,
    TetraSlot,
    Count
};
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::Count);

using FieldSet = std::bitset<kFieldCount>;

inline bool Has(const FieldSet& set, Field f)
{
    return set.test(static_cast<std::size_t>(f));
}
inline void Add(FieldSet& set, Field f)
{
    set.set(static_cast<std::size_t>(f));
}

// Whether the field is a parameter: known only once a channel's details were read, and sent
// only with them. The mode and the title go with the main command.
bool IsParam(Field f);
bool AnyParam(const FieldSet& set);

// Whether the two channels show the same value in the field's control. A bandwidth is the
// same only within one mode (a position means another width in another mode).
bool SameValue(const TMemChElement& a, const TMemChElement& b, Field f);

// Sets field f of `to` as `from` holds it, with the rule the dialog applies to one channel:
// a mode keeps the channel's bandwidth where that mode has it, an offset half keeps the
// channel's other half. Apply Mode before IFBW.
void Take(const TMemChElement& from, TMemChElement& to, Field f);
// Every field of `fields`, in that order.
void TakeAll(const TMemChElement& from, TMemChElement& to, const FieldSet& fields);

// The fields in which any record differs from the first.
FieldSet Differing(std::span<const TMemChElement> records);

}  // namespace editfields
