// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryRead.h"

#include "FreqText.h"
#include "IntText.h"
#include "ValueRanges.h"

#include <array>

using protocol::FieldBetween;
using protocol::InRange;
using protocol::NumberAt;
using protocol::TwoDigits;

namespace {

const char* const kReadOpt = "[1](200)";

// A channel's main query; its answer may queue the recall and the parameter queries.
TQueuedCommand ChannelQuery(int bank, int ch)
{
    // The main query is "MA" followed by TwoDigits of the bank and of the channel.
    TQueuedCommand q{"MA" + TwoDigits(bank) + TwoDigits(ch), kReadOpt};
    // The follow-up count is the recall plus the most parameter queries a main answer can queue.
    q.FollowUps = 1 + protocol::kMaxParamQueries;
    return q;
}

void AppendChannelQueries(int bank, TCommandList& out)
{
    for (int ch = 0; ch < kMemChPerBank; ++ch)
        out.push_back(ChannelQuery(bank, ch));
    // The bank header query comes after all 50 channel queries of its bank.
    out.push_back({"MW" + TwoDigits(bank), kReadOpt});
}

// Keys of the memory family in the order a line is searched.
constexpr std::array<std::string_view, 29> kMemoryKeys = [] {
    // The three memory keys are searched first, then the shared parameter keys in their own order.
    // The size 29 leaves room for 26 shared keys.
    std::array<std::string_view, 29> keys{"MX", "MW", "RX"};
    for (std::size_t i = 0; i < protocol::kSharedKeys.size(); ++i)
        keys[3 + i] = protocol::kSharedKeys[i];
    return keys;
}();

}  // namespace

TCommandList ReadCommands_1Ch(int bank, int ch)
{
    // A single-channel read still ends with its bank's header query, after the channel's main
    // query.
    return {{"AZ", kReadOpt}, ChannelQuery(bank, ch), {"MW" + TwoDigits(bank), kReadOpt}};
}

TCommandList ReadCommands_1Bank(int bank)
{
    TCommandList out{{"AZ", kReadOpt}};
    AppendChannelQueries(bank, out);
    return out;
}

TCommandList ReadCommands_AllBanks()
{
    TCommandList out{{"AZ", kReadOpt}};
    for (int bank = 0; bank < kMemBankCount; ++bank)
        AppendChannelQueries(bank, out);
    return out;
}

TCommandList DetailChain(int bank, int ch, bool auInMx, std::int32_t& cmdOLReceivedFlag)
{
    // The recall comes first, with its own option string, ahead of the parameter queries.
    TCommandList out{{"MR" + TwoDigits(bank) + TwoDigits(ch), "[1](2)"}};
    protocol::AppendParamQueries(auInMx, cmdOLReceivedFlag, out);
    return out;
}

TMemoryReadFamily::TMemoryReadFamily(TStore& store, protocol::TParamShared& shared)
    : TDetailFamily(store, shared, {"MR", "MR", kMemBankCount, kMemChPerBank}),
      gathered_(static_cast<std::size_t>(kMemBankCount * kMemChPerBank))
{
}

const TMemChElement* TMemoryReadFamily::ReadOf(int bank, int ch) const
{
    if (bank < 0 || bank >= kMemBankCount || ch < 0 || ch >= kMemChPerBank)
        return nullptr;
    // Records are numbered bank * 50 + channel: bank 2, channel 5 is record 105.
    const int record = bank * kMemChPerBank + ch;
    return Answered(record) ? &gathered_[static_cast<std::size_t>(record)] : nullptr;
}

void TMemoryReadFamily::Settle(int record, protocol::ReadEnd end, const protocol::TAnswered& seen)
{
    // The record number is split back into bank and channel, and SettleInto merges the gathered
    // copy into the store.
    protocol::SettleInto(store_.MemChData[record / kMemChPerBank][record % kMemChPerBank],
                         gathered_[static_cast<std::size_t>(record)], end, seen);
}

bool TMemoryReadFamily::MemoryReadRes_1Line(std::string_view RxString, std::string_view sendedCommand,
                                            TCommandList& appended)
{
    bool accepted =
        protocol::RecognizeKeys(std::string(RxString), kMemoryKeys, [&](std::string_view key, std::string_view line) {
            if (key == "MX")
                MemoryRes_MX(line, appended);
            else if (key == "MW")
                MemoryRes_MW(line);
            else if (key == "RX")
                FocusAnswer(line);
            else
                ParamKeyAnswer(key, line);
        });
    // Whatever arrives after the closing "EX" belongs to the operation.
    if (sendedCommand == "EX")
        accepted = true;
    return accepted;
}

void TMemoryReadFamily::Focus(int record)
{
    // Record 105 focuses bank 2, channel 5.
    CmdFocusMemBank = record / kMemChPerBank;
    CmdFocusMemCh = record % kMemChPerBank;
}

void TMemoryReadFamily::MemoryRes_MX(std::string_view line, TCommandList& appended)
{
    const std::int64_t bank = NumberAt(line, 2, 100);
    const std::int64_t ch = NumberAt(line, 4, 100);
    if (!InRange(bank, 0, kMemBankCount - 1) || !InRange(ch, 0, kMemChPerBank - 1))
        return;
    const int record = static_cast<int>(bank * kMemChPerBank + ch);
    TMemChElement rec = store_.MemChEmptyData;
    // "---" at offset 7 marks an empty channel. The record keeps the empty data with ReadState 1,
    // is reported as gathered, and no detail queries follow.
    if (line.size() >= 10 && line.substr(7, 3) == "---") {
        rec.ReadState = 1;
        gathered_[static_cast<std::size_t>(record)] = rec;
        MainGathered(record, false, true);
        return;
    }

    // All three markers must be present. The field between MP and RF is the pass flag; the one
    // between RF and ST is the frequency.
    const std::size_t mp = line.find("MP"), rf = line.find("RF"), st = line.find("ST");
    if (mp == std::string_view::npos || rf == std::string_view::npos || st == std::string_view::npos)
        return;
    const std::int64_t pass = ReadInt(FieldBetween(line, mp, rf), 10);
    if (!InRange(pass, 0, 1))
        return;
    const std::int64_t freq = DotStrToMHz(FieldBetween(line, rf, st));
    // A line with a bad pass flag, frequency or tail is dropped whole, so nothing is gathered for
    // the record.
    if (!InRange(freq, protocol::kMinFreq, protocol::kMaxFreq))
        return;
    const auto tail = protocol::ParseMainAnswerTail(line);
    if (!tail)
        return;

    rec.MemFlag_Pass = static_cast<std::uint8_t>(pass);
    rec.RxFreq = freq;
    const bool au = TakeMainAnswer(*tail, record, rec, rec.MemFlag_ProtectFlag, rec.Title, rec.MemFlag_RegistedFlag,
                                   rec.ReadState);
    // The flag follows the latest main answer and is handed on to the detail chain below.
    AU_in_MX_Flag = au ? 1 : 0;
    gathered_[static_cast<std::size_t>(record)] = rec;
    MainGathered(record, au, MainAnswersOnly);

    // With MainAnswersOnly set, no recall or parameter queries are queued.
    if (MainAnswersOnly)
        return;
    // The shared offset-list flag goes by reference, so the offset list is queued at most once
    // while the flag stays set.
    const TCommandList chain =
        DetailChain(static_cast<int>(bank), static_cast<int>(ch), au, shared_.CmdOL_ReceivedFlag);
    appended.insert(appended.end(), chain.begin(), chain.end());
}

void TMemoryReadFamily::MemoryRes_MW(std::string_view line)
{
    const std::int64_t bank = NumberAt(line, 2, 100);
    if (!InRange(bank, 0, kMemBankCount - 1))
        return;
    TMemBankElement rec = store_.MemBankEmptyData;
    const std::size_t pt = line.find("PT"), tt = line.find("TT");
    if (pt == std::string_view::npos || tt == std::string_view::npos)
        return;
    const std::int64_t protect = ReadInt(FieldBetween(line, pt, tt), 10);
    if (!InRange(protect, 0, 1))
        return;
    rec.MemBankFlag_ProtectFlag = static_cast<std::uint8_t>(protect);
    // The title is the 11 characters after "TT". substr stops at the end of a shorter line.
    SetTitleText(rec.Title, protocol::Latin1ToUtf16(line.substr(tt + 2, 11)));
    rec.MemBankFlag_RegistedFlag = 1;
    rec.ReadState = 1;
    // The bank header is replaced whole, starting from the empty bank data.
    store_.MemBankData[bank] = rec;
}
