// SPDX-License-Identifier: GPL-3.0-or-later
// Reading search banks: the command lists of "1 Bank Read" and "All Banks Read", the summary
// line "SE" with the detail chain it queues, and the search bank answer family. Toolkit-free:
// lines in, store changes and follow-up commands out.
#pragma once

#include "DetailFamily.h"
#include "ParamAnswers.h"
#include "QueuedCommand.h"
#include "SearchBankLink.h"
#include "Store.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace sbank {

// "AZ" and "SR" bb for one bank, each "[1](200)".
TCommandList ReadCommands_1Bank(int bank);
// "AZ" "[1](200)", then "SR" 00..39 each "[-1](200)".
TCommandList ReadCommands_AllBanks();

// Queries that follow the summary line of a bank that holds a range: select it, the link
// save for the first such bank, the receive state, the parameters (the offset list once
// per operation), "TS" last.
TCommandList DetailChain(int bank, bool auInSe, std::int32_t& searchBankState, std::int32_t& cmdOLReceivedFlag);

class TSearchBankReadFamily : public protocol::TDetailFamily {
public:
    TSearchBankReadFamily(TStore& store, protocol::TParamShared& shared, TLinkSave link);

    // Bank that parameter answers go to; kept between operations.
    std::int32_t CmdFocusSearchBank = 0;
    std::int32_t AU_in_SE_Flag = 0;

    // One received line (no CR/LF); sendedCommand is the last command written to the port.
    // Commands the answer queues go to `appended`. True when claimed.
    bool SearchBankReadRes_1Line(std::string_view RxString, std::string_view sendedCommand, TCommandList& appended);

    // Key parsers, given the line cut to begin with the key.
    void SearchBankRes_SE(std::string_view line, TCommandList& appended);

    // The search bank as the read in hand has gathered it (or the last read, once it
    // ended); null when its summary line did not come.
    const TSearchBankElement* ReadOf(int bank) const;

private:
    void Focus(int record) override { CmdFocusSearchBank = record; }
    TParamBlock& Gathered(int record) override { return gathered_[static_cast<std::size_t>(record)]; }
    void Settle(int record, protocol::ReadEnd end, const protocol::TAnswered& seen) override;

    std::vector<TSearchBankElement> gathered_ = std::vector<TSearchBankElement>(kSearchBankCount);

    TLinkSave link_;
};

}  // namespace sbank
