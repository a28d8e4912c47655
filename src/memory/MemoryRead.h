// SPDX-License-Identifier: GPL-3.0-or-later
// Reading memory channels and bank headers: the command lists of the three read buttons
// and the memory answer family (main answer, bank header, receive state, parameters).
// Toolkit-free: lines in, store changes and follow-up commands out.
#pragma once

#include "DetailFamily.h"
#include "ParamAnswers.h"
#include "QueuedCommand.h"
#include "Store.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

// Commands queued when a read starts, each with "[1](200)".
TCommandList ReadCommands_1Ch(int bank, int ch);
TCommandList ReadCommands_1Bank(int bank);
TCommandList ReadCommands_AllBanks();

// Queries that follow the main answer of a channel that holds data: recall, focus, the
// parameters (the offset list once per operation), "TS" last.
TCommandList DetailChain(int bank, int ch, bool auInMx, std::int32_t& cmdOLReceivedFlag);

class TMemoryReadFamily : public protocol::TDetailFamily {
public:
    TMemoryReadFamily(TStore& store, protocol::TParamShared& shared);

    // Channel that parameter answers go to; kept between operations.
    std::int32_t CmdFocusMemBank = 0;
    std::int32_t CmdFocusMemCh = 0;
    std::int32_t AU_in_MX_Flag = 0;

    // One received line (no CR/LF). sendedCommand is the last command written to the port.
    // Commands that the answer queues are appended to `appended`. True when claimed.
    bool MemoryReadRes_1Line(std::string_view RxString, std::string_view sendedCommand, TCommandList& appended);

    // Key parsers, given the line cut to begin with the key.
    void MemoryRes_MX(std::string_view line, TCommandList& appended);
    void MemoryRes_MW(std::string_view line);

    // The channel as the read in hand has gathered it (or the last read, once it ended);
    // null when its main answer did not come.
    const TMemChElement* ReadOf(int bank, int ch) const;

private:
    void Focus(int record) override;
    TParamBlock& Gathered(int record) override { return gathered_[static_cast<std::size_t>(record)]; }
    void Settle(int record, protocol::ReadEnd end, const protocol::TAnswered& seen) override;

    std::vector<TMemChElement> gathered_;
};
