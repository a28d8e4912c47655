// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a working record that both edit dialogs handle: its parameter block and the
// few fields whose names differ between a channel and a search bank.
#pragma once

#include "Records.h"

#include <cstdint>

struct SharedFields {
    TParamBlock* Params;
    std::uint8_t* ProtectFlag;  // MemFlag_ProtectFlag or Flags_ProtectFlag
    std::uint8_t* ReadState;
    char16_t (*Title)[kTitleLen];
};

template <class Rec>
SharedFields BindSharedFields(Rec& r, std::uint8_t& protectFlag)
{
    return SharedFields{&r, &protectFlag, &r.ReadState, &r.Title};
}
