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

// The channels of one bank in groups of four: main commands first, then the details.
void AppendBank(const TStore& store, int bank, TCommandList& out)
{
    for (int first = 0; first < kMemChPerBank; first += 4) {
        const int last = std::min(first + 4, kMemChPerBank);
        for (int ch = first; ch < last; ++ch)
            out.push_back(MainWriteCommand(bank, ch, store.MemChData[bank][ch]));
        for (int ch = first; ch < last; ++ch) {
            const TCommandList details = DetailWriteCommands(bank, ch, store.MemChData[bank][ch]);
            out.insert(out.end(), details.begin(), details.end());
        }
    }
}

}  // namespace

std::string Make_MD_Param(const TMemChElement& MemCh)
{
    return protocol::ModeCodeParam(MemCh.Dem_DModeEnable, MemCh.DMode, MemCh.AMode);
}

bool ChannelHoldsData(const TMemChElement& MemCh)
{
    return MemCh.MemFlag_RegistedFlag != 0 && MemCh.RxFreq != 0;
}

TQueuedCommand MainWriteCommand(int bank, int ch, const TMemChElement& MemCh)
{
    const std::string bc = TwoDigits(bank) + TwoDigits(ch);
    if (!ChannelHoldsData(MemCh))
        return {"MQ" + bc, "[-1](1000)"};
    return {"MX" + bc + " MP" + Num(MemCh.MemFlag_Pass) + " RF" + cmdfreq::MHzToDotStr(MemCh.RxFreq) + " MD" +
                Make_MD_Param(MemCh) + " AU" + Num(MemCh.Dem_AutoBand) + " PT" + Num(MemCh.MemFlag_ProtectFlag) +
                " TT" + protocol::Utf16ToLatin1(TitleText(MemCh.Title)),
            "[1](1000)"};
}

TCommandList DetailWriteCommands(int bank, int ch, const TMemChElement& MemCh)
{
    if (!ChannelHoldsData(MemCh))
        return {};
    TCommandList out{{"MR" + TwoDigits(bank) + TwoDigits(ch), "[1](1000)"}};
    const TCommandList params = protocol::ParamSetCommands(MemCh);
    out.insert(out.end(), params.begin(), params.end());
    return out;
}

TCommandList ChannelWriteCommands_1Ch(const TStore& store, int bank, int ch)
{
    const TMemChElement& rec = store.MemChData[bank][ch];
    TCommandList out{MainWriteCommand(bank, ch, rec)};
    const TCommandList details = DetailWriteCommands(bank, ch, rec);
    out.insert(out.end(), details.begin(), details.end());
    return out;
}

TCommandList ChannelWriteCommands_1Bank(const TStore& store, int bank)
{
    TCommandList out;
    AppendBank(store, bank, out);
    return out;
}

TCommandList ChannelWriteCommands_AllBanks(const TStore& store)
{
    TCommandList out;
    for (int bank = 0; bank < kMemBankCount; ++bank)
        AppendBank(store, bank, out);
    return out;
}

bool MemoryWriteRes_1Line(std::string_view RxString)
{
    return protocol::IsSetAnswer(RxString) || protocol::FindKeyAt(RxString, "RX ").has_value();
}
