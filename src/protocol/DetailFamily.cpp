// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailFamily.h"

#include "AnswerLine.h"

namespace protocol {

namespace {

bool IsAnyRecall(std::string_view command)
{
    for (std::string_view key : kRecallKeys)
        if (command.starts_with(key))
            return true;
    return false;
}

}  // namespace

TDetailFamily::TDetailFamily(TStore& store, TParamShared& shared, TRecordKeys keys)
    : store_(store), shared_(shared), keys_(keys)
{
}

std::optional<int> TDetailFamily::RecordAfter(std::string_view text, std::string_view key) const
{
    if (!text.starts_with(key))
        return std::nullopt;
    const std::int64_t bank = NumberAt(text, key.size(), 100);
    if (!InRange(bank, 0, keys_.banks - 1))
        return std::nullopt;
    if (keys_.channelsPerBank == 0)
        return static_cast<int>(bank);
    const std::int64_t ch = NumberAt(text, key.size() + 2, 100);
    if (!InRange(ch, 0, keys_.channelsPerBank - 1))
        return std::nullopt;
    return static_cast<int>(bank * keys_.channelsPerBank + ch);
}

void TDetailFamily::CommandSent(std::string_view command)
{
    const std::size_t recallSize = keys_.recall.size() + (keys_.channelsPerBank == 0 ? 2 : 4);
    if (command.size() == recallSize && command.starts_with(keys_.recall)) {
        if (const auto record = RecordAfter(command, keys_.recall))
            guard_.RecallSent(*record);
        else
            guard_.Disarm();
    } else if (command == "EX" || IsAnyRecall(command)) {
        // The operation is over, or the receiver now serves another family's record:
        // nothing more belongs to this family's last chain.
        guard_.Disarm();
    }
}

void TDetailFamily::FocusAnswer(std::string_view line)
{
    if (line.size() < 5)
        return;
    if (const auto record = RecordAfter(line.substr(3), keys_.focus)) {
        Focus(*record);
        guard_.FocusAnswered(*record, auQueried_[static_cast<std::size_t>(*record)]);
    }
}

void TDetailFamily::ParamKeyAnswer(std::string_view key, std::string_view cut)
{
    TParamContext ctx{shared_.Squelch, store_.OffsetFreqTable, store_.Region, store_.Known, OffsetListComplete,
                      RegionChanged};
    ChainParamAnswer(guard_, key, cut, FocusedParams(), FocusedReadState(), ctx);
}

bool TDetailFamily::TakeMainAnswer(const TMainAnswerTail& tail, int record, TParamBlock& params, std::uint8_t& protect,
                                   char16_t (&title)[kTitleLen], std::uint8_t& registered, std::uint8_t& readState)
{
    ApplyMainAnswerTail(tail, params);
    protect = tail.Protect;
    SetTitleText(title, tail.Title);
    registered = 1;
    readState = 1;
    const bool au = tail.AutoBand.has_value();
    if (record >= 0 && static_cast<std::size_t>(record) < auQueried_.size())
        auQueried_[static_cast<std::size_t>(record)] = !au;
    return au;
}

}  // namespace protocol
