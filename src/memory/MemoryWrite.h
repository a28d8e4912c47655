// SPDX-License-Identifier: GPL-3.0-or-later
// Writing memory channels: the mode code, the main and detail commands of a channel, the
// command lists of the three write buttons and the write answer check. Toolkit-free.
#pragma once

#include "QueuedCommand.h"
#include "Records.h"
#include "Store.h"
#include "WriteFrame.h"
#include "WritePlan.h"

#include <cstdint>
#include <string>
#include <string_view>

// The three-character "MD" text of a channel.
std::string Make_MD_Param(const TMemChElement& MemCh);

// A channel holds data when it is registered and has a frequency.
bool ChannelHoldsData(const TMemChElement& MemCh);

// What a write sends for the channel, from what the program knows of it.
protocol::WriteAction ChannelWriteAction(const TMemChElement& MemCh);

// The record name the outcome of an operation uses: "channel bb-cc".
std::string ChannelRecordName(int bank, int ch);

// "MX ..." for a channel that holds data, else "MQ" bb cc.
TQueuedCommand MainWriteCommand(int bank, int ch, const TMemChElement& MemCh);
// "MR" bb cc, "RX" and the set commands of a channel that holds data; with a pick, only
// those of the picked fields (nothing when none has one).
TCommandList DetailWriteCommands(int bank, int ch, const TMemChElement& MemCh,
                                 const protocol::TWritePick& pick = {});

// The channel commands of each write (without the opening "AZ", "IX1", the offset list
// and the closing "IX0"), each channel as ChannelWriteAction says; `tally` counts them.
TCommandList ChannelWriteCommands_1Ch(const TStore& store, int bank, int ch, protocol::TWriteTally* tally = nullptr);
TCommandList ChannelWriteCommands_1Bank(const TStore& store, int bank, protocol::TWriteTally* tally = nullptr);
// One channel's commands as the pick says, within what ChannelWriteAction allows.
TCommandList ChannelWriteCommands_Picked(const TStore& store, int bank, int ch, const protocol::TWritePick& pick,
                                         protocol::TWriteTally* tally = nullptr);
TCommandList ChannelWriteCommands_AllBanks(const TStore& store, protocol::TWriteTally* tally = nullptr);

// The write family's answer check: acknowledgements, the receiver's error answers and
// receive-state lines.
bool MemoryWriteRes_1Line(std::string_view RxString);
