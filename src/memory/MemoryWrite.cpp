// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryWrite.h"

#include "AnswerLine.h"
#include "FreqText.h"
#include "ParamAnswers.h"

using protocol::TwoDigits;

namespace {

std::string Num(int v)
{
    return std::to_string(v);
}

using protocol::WriteAction;

// Counts every channel in the tally, skips included, but adds its main command only when the
// action is not Skip.
void AppendMain(int bank, int ch, const TMemChElement& rec, TCommandList& out, protocol::TWriteTally* tally)
{
    const WriteAction action = ChannelWriteAction(rec);
    if (tally)
        tally->Count(action, ChannelRecordName(bank, ch));
    if (action != WriteAction::Skip)
        out.push_back(MainWriteCommand(bank, ch, rec));
}

// Only a Full action gets detail commands. A Full channel that holds no data still adds nothing
// here, because DetailWriteCommands returns an empty list for it.
void AppendDetails(int bank, int ch, const TMemChElement& rec, TCommandList& out)
{
    if (ChannelWriteAction(rec) != WriteAction::Full)
        return;
    TCommandList details = DetailWriteCommands(bank, ch, rec);
    out.insert(out.end(), std::make_move_iterator(details.begin()), std::make_move_iterator(details.end()));
}

// The most commands a channel's write takes: its main command and, written in full, the
// recall and the parameter commands.
std::size_t MostWriteCommands(const TMemChElement& rec)
{
    switch (ChannelWriteAction(rec)) {
    case WriteAction::Skip:
        return 0;
    case WriteAction::Delete:
    case WriteAction::MainOnly:
        return 1;
    case WriteAction::Full:
        // A Full channel without data is written as its single "MQ" command, so it needs room for
        // one command only.
        return ChannelHoldsData(rec) ? 2 + protocol::kParamSetCommandsMax : 1;
    }
    // Reached only for a value outside the four enumerators; one command is assumed.
    return 1;
}

// The channels of one bank in groups of four: main commands first, then the details.
void AppendBank(const TStore& store, int bank, TCommandList& out, protocol::TWriteTally* tally)
{
    // Groups the channels four at a time, and std::min trims the last group when the bank size is
    // not a multiple of four. With ten channels, for example, the groups would be 0-3, 4-7 and
    // 8-9.
    for (int first = 0; first < kMemChPerBank; first += 4) {
        const int last = std::min(first + 4, kMemChPerBank);
        for (int ch = first; ch < last; ++ch)
            AppendMain(bank, ch, store.MemChData[bank][ch], out, tally);
        for (int ch = first; ch < last; ++ch)
            AppendDetails(bank, ch, store.MemChData[bank][ch], out);
    }
}

}  // namespace

std::string Make_MD_Param(const TMemChElement& MemCh)
{
    return protocol::ModeCodeParam(MemCh.Dem_DModeEnable, MemCh.DMode, MemCh.AMode);
}

bool ChannelHoldsData(const TMemChElement& MemCh)
{
    // Both fields must be nonzero, so a registered channel with a zero frequency counts as empty
    // and is written as a delete.
    return MemCh.MemFlag_RegistedFlag != 0 && MemCh.RxFreq != 0;
}

protocol::WriteAction ChannelWriteAction(const TMemChElement& MemCh)
{
    // The action depends on the record's ReadState together with whether the channel holds data.
    return protocol::RecordWriteAction(MemCh.ReadState, ChannelHoldsData(MemCh));
}

std::string ChannelRecordName(int bank, int ch)
{
    return "channel " + TwoDigits(bank) + "-" + TwoDigits(ch);
}

TQueuedCommand MainWriteCommand(int bank, int ch, const TMemChElement& MemCh)
{
    const std::string bc = TwoDigits(bank) + TwoDigits(ch);
    // Defaults to the "MQ" command with option "[-1](1000)". A channel with data replaces both the
    // text and the option below.
    TQueuedCommand out{"MQ" + bc, "[-1](1000)", ChannelRecordName(bank, ch), true};
    if (ChannelHoldsData(MemCh)) {
        out.Command = "MX" + bc + " MP" + Num(MemCh.MemFlag_Pass) + " RF" + cmdfreq::MHzToDotStr(MemCh.RxFreq) +
                      " MD" + Make_MD_Param(MemCh) + " AU" + Num(MemCh.Dem_AutoBand) + " PT" +
                      Num(MemCh.MemFlag_ProtectFlag) + " TT" + protocol::Utf16ToLatin1(TitleText(MemCh.Title));
        out.Option = "[1](1000)";
    }
    return out;
}

TCommandList DetailWriteCommands(int bank, int ch, const TMemChElement& MemCh, const protocol::TWritePick& pick)
{
    // A channel without data gets no recall and no parameter commands, whatever the pick.
    if (!ChannelHoldsData(MemCh))
        return {};
    const std::string name = ChannelRecordName(bank, ch);
    TCommandList params = protocol::PickParamCommands(protocol::ParamSetCommands(MemCh, MemCh.RxFreq), pick);
    // When the pick keeps none of the parameter commands, the "MR" recall is left out as well, and
    // the result is empty.
    if (params.empty())
        return {};
    TCommandList out{{"MR" + TwoDigits(bank) + TwoDigits(ch), "[1](1000)", name, true}};
    // Each parameter command is given the channel's record name, so its outcome is reported under
    // "channel bb-cc".
    for (TQueuedCommand& c : params)
        c.Record = name;
    out.insert(out.end(), params.begin(), params.end());
    return out;
}

TCommandList ChannelWriteCommands_1Ch(const TStore& store, int bank, int ch, protocol::TWriteTally* tally)
{
    TCommandList out;
    // Bank and channel indices out of range give an empty list and leave the tally unchanged.
    if (bank < 0 || bank >= kMemBankCount || ch < 0 || ch >= kMemChPerBank)
        return out;
    AppendMain(bank, ch, store.MemChData[bank][ch], out, tally);
    AppendDetails(bank, ch, store.MemChData[bank][ch], out);
    return out;
}

TCommandList ChannelWriteCommands_Picked(const TStore& store, int bank, int ch, const protocol::TWritePick& pick,
                                         protocol::TWriteTally* tally)
{
    if (pick.Whole)
        return ChannelWriteCommands_1Ch(store, bank, ch, tally);
    TCommandList out;
    if (bank < 0 || bank >= kMemBankCount || ch < 0 || ch >= kMemChPerBank)
        return out;
    const TMemChElement& rec = store.MemChData[bank][ch];
    const WriteAction action = ChannelWriteAction(rec);
    if (tally)
        tally->Count(action, ChannelRecordName(bank, ch));
    // A skipped channel is still counted in the tally before the empty return.
    if (action == WriteAction::Skip)
        return out;
    // A delete is its main command.
    if (pick.Main || action == WriteAction::Delete)
        out.push_back(MainWriteCommand(bank, ch, rec));
    if (action == WriteAction::Full) {
        TCommandList details = DetailWriteCommands(bank, ch, rec, pick);
        out.insert(out.end(), std::make_move_iterator(details.begin()), std::make_move_iterator(details.end()));
    }
    return out;
}

TCommandList ChannelWriteCommands_1Bank(const TStore& store, int bank, protocol::TWriteTally* tally)
{
    TCommandList out;
    // An invalid bank gives an empty list and is not counted.
    if (bank >= 0 && bank < kMemBankCount)
        AppendBank(store, bank, out, tally);
    return out;
}

TCommandList ChannelWriteCommands_AllBanks(const TStore& store, protocol::TWriteTally* tally)
{
    // Room for the most the channels and the write frame can take, made at once: a full
    // receiver's list holds over 50,000 commands, and a list grown by doubling held the
    // old block and the new one twice as large at the same time.
    std::size_t most = kWriteFrameCommandsMax;
    // Adds up the per-channel maximum over every stored channel, so the single reserve is an upper
    // bound and the appends never reallocate.
    for (const auto& bank : store.MemChData)
        for (const TMemChElement& ch : bank)
            most += MostWriteCommands(ch);
    TCommandList out;
    out.reserve(most);
    for (int bank = 0; bank < kMemBankCount; ++bank)
        AppendBank(store, bank, out, tally);
    return out;
}

bool MemoryWriteRes_1Line(std::string_view RxString)
{
    // A line is accepted when it is a set answer or when it contains the "RX " key.
    return protocol::IsSetAnswer(RxString) || protocol::FindKeyAt(RxString, "RX ").has_value();
}
