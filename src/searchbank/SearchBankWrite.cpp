// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankWrite.h"

#include "AnswerLine.h"
#include "FreqText.h"
#include "ParamAnswers.h"
#include "WriteFrame.h"

using protocol::TwoDigits;

namespace sbank {

std::string Make_SEMD_Param(const TSearchBankElement& SBTmp)
{
    return protocol::ModeCodeParam(SBTmp.Dem_DModeEnable, SBTmp.DMode, SBTmp.AMode);
}

bool BankHoldsRange(const TSearchBankElement& bank)
{
    return bank.Flags_RegistedFlag != 0 && bank.LowFreq != 0 && bank.HighFreq != 0;
}

protocol::WriteAction BankWriteAction(const TSearchBankElement& bank)
{
    return protocol::RecordWriteAction(bank.ReadState, BankHoldsRange(bank));
}

std::string BankRecordName(int bank)
{
    return "search bank " + TwoDigits(bank);
}

std::string SummaryWriteLine(int bank, const TSearchBankElement& rec)
{
    return "SE" + TwoDigits(bank) + " SL" + cmdfreq::MHzToDotStr(rec.LowFreq) + " SU" +
           cmdfreq::MHzToDotStr(rec.HighFreq) + " ST" + cmdfreq::kHzToDotStr(rec.StepFreq) + " SH" +
           cmdfreq::kHzToDotStr(rec.AdjFreq) + " MD" + Make_SEMD_Param(rec) + " AU" + std::to_string(rec.Dem_AutoBand) +
           " PT" + std::to_string(rec.Flags_ProtectFlag) + " TT" + protocol::Utf16ToLatin1(TitleText(rec.Title));
}

TCommandList BankWriteBlock(int bank, const TSearchBankElement& rec, std::int32_t& searchBankState,
                            protocol::TWriteTally* tally, const protocol::TWritePick& pick)
{
    using protocol::WriteAction;
    // The two-digit bank number is built once because both the "SX" delete and the "SS" recall
    // commands use it.
    const std::string nn = TwoDigits(bank);
    const std::string name = BankRecordName(bank);
    // The tally counts the action before any pick is applied, so a bank is still counted when its
    // pick leaves no commands to send.
    const WriteAction action = BankWriteAction(rec);
    if (tally)
        tally->Count(action, name);
    switch (action) {
    case WriteAction::Skip: return {};
    // A delete ignores the pick: it is sent whenever the bank has no range, whatever fields were
    // picked.
    case WriteAction::Delete: return {{"SX" + nn, "[-1](200)", name, true}};
    case WriteAction::MainOnly:
        if (!pick.Whole && !pick.Main)
            return {};
        // Here the summary line is the bank's only command, and it goes out only when the pick
        // covers the whole record or its main fields.
        return {{SummaryWriteLine(bank, rec), "[1](1000)", name, true}};
    case WriteAction::Full: break;
    }
    TCommandList out;
    if (pick.Whole || pick.Main)
        out.push_back({SummaryWriteLine(bank, rec), "[1](1000)", name, true});
    // The parameter set commands are built for the bank's lower edge and then filtered by the
    // pick, so `params` holds only what is to be sent.
    const TCommandList params = protocol::PickParamCommands(protocol::ParamSetCommands(rec, rec.LowFreq), pick);
    // Without parameter commands there is no recall and no link save. `out` then holds the summary
    // line alone, or nothing.
    if (params.empty())
        return out;
    // `recall` is the index the "SS" recall command gets; the relabel loop below starts just after
    // it.
    const std::size_t recall = out.size();
    out.push_back({"SS" + nn, "[1](1000)", name, true});
    // AppendLinkSave may add commands and change searchBankState. Because the caller passes the
    // same state to every bank, a change made here carries over to later banks.
    AppendLinkSave(bank, searchBankState, out);
    out.insert(out.end(), params.begin(), params.end());
    // Everything after the recall, both the link save and the parameter commands, is given this
    // bank's record name, so each outcome is reported against this bank.
    for (std::size_t i = recall + 1; i < out.size(); ++i)
        out[i].Record = name;
    return out;
}

TCommandList WriteCommands_1Bank(const TStore& store, int bank, std::int32_t& searchBankState, bool& offsetFreqChanged,
                                 protocol::TWriteTally* tally)
{
    // An out-of-range bank gives an empty list, without even the wrapping frame, so nothing at all
    // is sent.
    if (bank < 0 || bank >= kSearchBankCount)
        return {};
    return WrapWriteCommands(BankWriteBlock(bank, store.SearchBankData[bank], searchBankState, tally),
                             offsetFreqChanged, store);
}

TCommandList WriteCommands_AllBanks(const TStore& store, std::int32_t& searchBankState, bool& offsetFreqChanged,
                                    protocol::TWriteTally* tally)
{
    TCommandList blocks;
    // Banks are written in index order, and one searchBankState is shared across the whole loop.
    for (int bank = 0; bank < kSearchBankCount; ++bank) {
        const TCommandList block = BankWriteBlock(bank, store.SearchBankData[bank], searchBankState, tally);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    // All the blocks are wrapped once, so the frame and offset entries appear a single time around
    // every bank.
    return WrapWriteCommands(std::move(blocks), offsetFreqChanged, store);
}

TCommandList WriteCommands_Banks(const TStore& store, const std::vector<protocol::TPickedRecord>& banks,
                                 std::int32_t& searchBankState, bool& offsetFreqChanged, protocol::TWriteTally* tally)
{
    TCommandList blocks;
    for (const protocol::TPickedRecord& r : banks) {
        const int bank = r.Index;
        // Indexes outside the bank range are skipped silently. A bank listed twice gets two
        // blocks.
        if (bank < 0 || bank >= kSearchBankCount)
            continue;
        const TCommandList block = BankWriteBlock(bank, store.SearchBankData[bank], searchBankState, tally, r.Pick);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    return WrapWriteCommands(std::move(blocks), offsetFreqChanged, store);
}

bool SearchBankWriteRes_1Line(std::string_view RxString, std::string_view sendedCommand, TLinkSave& link)
{
    std::string line(RxString);
    // Link answers are tried first, and only they can change `link`. LinkAnswer is handed an owned
    // copy of the received text.
    if (LinkAnswer(line, sendedCommand, link))
        return true;
    if (protocol::IsSetAnswer(RxString))
        return true;
    // This accepts the receive state when "RX " starts the answer or follows a two-character
    // prefix, and "SR" comes right after it. For example, "RX SR..." gives rx 0 and sr 3. find
    // returns npos when the text is absent, which fails both tests.
    const std::size_t rx = RxString.find("RX ");
    const std::size_t sr = RxString.find("SR");
    return (rx == 0 || rx == 2) && (sr == 3 || sr == 5);
}

}  // namespace sbank
