// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankRead.h"

#include "AnswerLine.h"
#include "FreqText.h"
#include "IntText.h"
#include "ValueRanges.h"

#include <array>
#include <string>

using protocol::FieldBetween;
using protocol::InRange;
using protocol::NumberAt;
using protocol::TwoDigits;

namespace sbank {

namespace {

const char* const kReadOpt = "[1](200)";

// Keys searched after the search bank's own handling: the receive state, then the shared
// parameter keys.
constexpr std::array<std::string_view, 27> kParamKeys = [] {
    // RX sits at index 0 and the shared keys fill the indexes from 1 on. The array is built at
    // compile time.
    std::array<std::string_view, 27> keys{"RX"};
    for (std::size_t i = 0; i < protocol::kSharedKeys.size(); ++i)
        keys[1 + i] = protocol::kSharedKeys[i];
    return keys;
}();

// A search bank's main query; its answer may queue the recall, the link list's save and
// the parameter queries.
TQueuedCommand BankQuery(int bank, const char* opt)
{
    TQueuedCommand q{"SR" + TwoDigits(bank), opt};
    // The answer may queue the recall "SS", the three commands of AppendLinkSave and the parameter
    // queries, the same parts DetailChain builds.
    q.FollowUps = 1 + 3 + protocol::kMaxParamQueries;
    return q;
}

}  // namespace

TCommandList ReadCommands_1Bank(int bank)
{
    // A one-bank read and the all-bank read both begin with "AZ", before any bank query.
    return {{"AZ", kReadOpt}, BankQuery(bank, kReadOpt)};
}

TCommandList ReadCommands_AllBanks()
{
    TCommandList out{{"AZ", kReadOpt}};
    for (int bank = 0; bank < kSearchBankCount; ++bank)
        out.push_back(BankQuery(bank, "[-1](200)"));
    return out;
}

// Example, bank 3 as the first bank with a range: "SS03", "BK", "BK99", "SS03", then the parameter
// queries. For later banks, the link save adds nothing.
TCommandList DetailChain(int bank, bool auInSe, std::int32_t& searchBankState, std::int32_t& cmdOLReceivedFlag)
{
    TCommandList out{{"SS" + TwoDigits(bank), "[1](2)"}};
    AppendLinkSave(bank, searchBankState, out);
    protocol::AppendParamQueries(auInSe, cmdOLReceivedFlag, out);
    return out;
}

TSearchBankReadFamily::TSearchBankReadFamily(TStore& store, protocol::TParamShared& shared, TLinkSave link)
    : TDetailFamily(store, shared, {"SS", "SR", kSearchBankCount, 0}), link_(link)
{
}

const TSearchBankElement* TSearchBankReadFamily::ReadOf(int bank) const
{
    // A bank not answered in this read gives nullptr rather than a gathered entry.
    return Answered(bank) ? &gathered_[static_cast<std::size_t>(bank)] : nullptr;
}

void TSearchBankReadFamily::Settle(int record, protocol::ReadEnd end, const protocol::TAnswered& seen)
{
    protocol::SettleInto(store_.SearchBankData[record], gathered_[static_cast<std::size_t>(record)], end, seen);
}

// A refusal to "SR" is claimed without touching the bank. LinkAnswer may cut the line to begin at
// "BK", and the parameter keys are then looked for in that cut line.
bool TSearchBankReadFamily::SearchBankReadRes_1Line(std::string_view RxString, std::string_view sendedCommand,
                                                    TCommandList& appended)
{
    std::string line(RxString);
    bool claimed = false;

    if (sendedCommand.starts_with("SR")) {
        if (const auto at = protocol::FindKeyAt(line, "SE")) {
            line.erase(0, *at);
            SearchBankRes_SE(line, appended);
            claimed = true;
        } else if (protocol::IsRefusal(line)) {
            // A refusal tells nothing of the bank: it keeps what the program knew of it
            // (never "read, empty", which a write would turn into a delete).
            claimed = true;
        }
    }
    if (LinkAnswer(line, sendedCommand, link_))
        claimed = true;

    if (protocol::RecognizeKeys(line, kParamKeys, [&](std::string_view key, std::string_view cut) {
            if (key == "RX")
                FocusAnswer(cut);
            else
                ParamKeyAnswer(key, cut);
        }))
        claimed = true;

    // Whatever arrives after the closing "EX" belongs to the operation.
    if (sendedCommand == "EX")
        claimed = true;
    return claimed;
}

// The bank number must be 0..kSearchBankCount - 1, or the line changes nothing. The record starts
// from SearchBankEmptyData, so fields the answer does not carry hold their empty values.
void TSearchBankReadFamily::SearchBankRes_SE(std::string_view line, TCommandList& appended)
{
    const std::int64_t bank = NumberAt(line, 2, 100);
    if (!InRange(bank, 0, kSearchBankCount - 1))
        return;
    const int record = static_cast<int>(bank);
    TSearchBankElement rec = store_.SearchBankEmptyData;
    // "---" at index 5 marks an empty bank: read state 1 is gathered and nothing is queued.
    if (line.find("---") == 5) {
        rec.ReadState = 1;
        gathered_[static_cast<std::size_t>(record)] = rec;
        MainGathered(record, false, true);
        return;
    }

    // A missing SL, SU or ST key, a frequency outside kMinFreq..kMaxFreq, or an unreadable tail
    // leaves the bank as the program knew it.
    const std::size_t sl = line.find("SL"), su = line.find("SU"), st = line.find("ST");
    if (sl == std::string_view::npos || su == std::string_view::npos || st == std::string_view::npos)
        return;
    const std::int64_t low = DotStrToMHz(FieldBetween(line, sl, su));
    const std::int64_t high = DotStrToMHz(FieldBetween(line, su, st));
    if (!InRange(low, protocol::kMinFreq, protocol::kMaxFreq) || !InRange(high, protocol::kMinFreq, protocol::kMaxFreq))
        return;
    const auto tail = protocol::ParseMainAnswerTail(line);
    if (!tail)
        return;

    rec.LowFreq = low;
    rec.HighFreq = high;
    const bool au = TakeMainAnswer(*tail, record, rec, rec.Flags_ProtectFlag, rec.Title,
                                   rec.Flags_RegistedFlag, rec.ReadState);
    // The flag also goes straight into DetailChain, which passes it to the parameter queries of
    // this bank.
    AU_in_SE_Flag = au ? 1 : 0;
    gathered_[static_cast<std::size_t>(record)] = rec;
    MainGathered(record, au, MainAnswersOnly);

    // With MainAnswersOnly set, the bank is gathered from its main answer alone, and no recall or
    // parameter query follows.
    if (MainAnswersOnly)
        return;
    const TCommandList chain =
        DetailChain(static_cast<int>(bank), au, link_.SearchBankState, shared_.CmdOL_ReceivedFlag);
    appended.insert(appended.end(), chain.begin(), chain.end());
}

}  // namespace sbank
