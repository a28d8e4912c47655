// SPDX-License-Identifier: GPL-3.0-or-later
// Writing search banks: the mode text, the summary line, the bank blocks of the two write
// buttons and the write answer check. Toolkit-free.
#pragma once

#include "QueuedCommand.h"
#include "SearchBankLink.h"
#include "Store.h"
#include "WritePlan.h"

#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

namespace sbank {

// The three-character "MD" text: "0" code digit "0" for a digital mode, "0F" AMode else.
std::string Make_SEMD_Param(const TSearchBankElement& SBTmp);

// A bank holds a range when it is registered and both edges are set.
bool BankHoldsRange(const TSearchBankElement& bank);

// What a write sends for the bank, from what the program knows of it.
protocol::WriteAction BankWriteAction(const TSearchBankElement& bank);

// The record name the outcome of an operation uses: "search bank nn".
std::string BankRecordName(int bank);

// "SE" bb " SL" .. " TT" title: the summary line that writes a bank's range.
std::string SummaryWriteLine(int bank, const TSearchBankElement& rec);

// One bank's commands, as BankWriteAction says: nothing; "SX" bb; the summary line alone;
// or the summary line, "SS" bb, the link save while the state is 1 (it then becomes 2) and
// the parameter set commands.
// With a pick, the summary line only when a field it carries changed, and the recall, the
// link save and the set commands only when a picked parameter has a command.
TCommandList BankWriteBlock(int bank, const TSearchBankElement& rec, std::int32_t& searchBankState,
                            protocol::TWriteTally* tally = nullptr, const protocol::TWritePick& pick = {});

// Whole command lists of "1 Bank Write" and "All Banks Write": "AZ", "IX1", the known
// offset entries when the list changed (clearing offsetFreqChanged), the bank blocks, "IX0".
TCommandList WriteCommands_1Bank(const TStore& store, int bank, std::int32_t& searchBankState, bool& offsetFreqChanged,
                                 protocol::TWriteTally* tally = nullptr);
TCommandList WriteCommands_AllBanks(const TStore& store, std::int32_t& searchBankState, bool& offsetFreqChanged,
                                    protocol::TWriteTally* tally = nullptr);
// The same for the listed banks only, each as its pick says, in the order given.
TCommandList WriteCommands_Banks(const TStore& store, const std::vector<protocol::TPickedRecord>& banks,
                                 std::int32_t& searchBankState, bool& offsetFreqChanged,
                                 protocol::TWriteTally* tally = nullptr);

// The write family's answer handler: link answers, acknowledgements, error answers and the
// receive state of a search bank. It stores nothing but the saved list.
bool SearchBankWriteRes_1Line(std::string_view RxString, std::string_view sendedCommand, TLinkSave& link);

}  // namespace sbank
