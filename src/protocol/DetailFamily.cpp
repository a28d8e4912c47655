// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailFamily.h"

#include "AnswerLine.h"

#include <algorithm>

namespace protocol {

namespace {

// True when the command begins with any family's recall key, whatever follows it.
bool IsAnyRecall(std::string_view command)
{
    for (std::string_view key : kRecallKeys)
        if (command.starts_with(key))
            return true;
    return false;
}

}  // namespace

// There is one slot per record: banks * channelsPerBank, or banks alone when channelsPerBank is 0.
// For example, 40 x 50 gives 2000, and 40 banks with 0 channels gives 40.
TDetailFamily::TDetailFamily(TStore& store, TParamShared& shared, TRecordKeys keys)
    : store_(store), shared_(shared), keys_(keys),
      answered_(static_cast<std::size_t>(keys.banks * std::max(keys.channelsPerBank, 1))),
      open_(answered_.size(), false)
{
}

void TDetailFamily::BeginRead()
{
    // Settling first lets records an unfinished earlier read left open keep their gathered answers
    // before the slots are wiped.
    EndRead();
    std::fill(answered_.begin(), answered_.end(), TAnswered{});
    std::fill(open_.begin(), open_.end(), false);
    readOpen_ = true;
}

void TDetailFamily::EndRead()
{
    if (!readOpen_)
        return;
    readOpen_ = false;
    // Each record whose chain is still open is settled as Cut with whatever answers it gathered.
    for (std::size_t i = 0; i < open_.size(); ++i) {
        if (!open_[i])
            continue;
        open_[i] = false;
        Settle(static_cast<int>(i), ReadEnd::Cut, answered_[i]);
    }
}

const TAnswered* TDetailFamily::Answered(int record) const
{
    if (record < 0 || static_cast<std::size_t>(record) >= answered_.size())
        return nullptr;
    const TAnswered& a = answered_[static_cast<std::size_t>(record)];
    // The slot exists for every record but is reported only once a main answer came.
    return a.Main ? &a : nullptr;
}

bool TDetailFamily::Reading(int record) const
{
    return record >= 0 && static_cast<std::size_t>(record) < open_.size() && open_[static_cast<std::size_t>(record)];
}

void TDetailFamily::MainGathered(int record, bool auInMain, bool final)
{
    if (record < 0 || static_cast<std::size_t>(record) >= answered_.size())
        return;
    const auto i = static_cast<std::size_t>(record);
    // A main answer outside an announced read (a line fed by hand) opens one, so that it
    // is settled by the next closing "EX" like any other.
    readOpen_ = true;
    // Resetting the slot drops anything a previous main answer of the same record gathered in this
    // read.
    answered_[i] = TAnswered{};
    answered_[i].Main = true;
    if (auInMain)
        answered_[i].Take("AU");
    // Only a record that still expects its chain stays open; a final one is settled at once as
    // Main.
    open_[i] = !final;
    if (final)
        Settle(record, ReadEnd::Main, answered_[i]);
}

std::optional<int> TDetailFamily::RecordAfter(std::string_view text, std::string_view key) const
{
    if (!text.starts_with(key))
        return std::nullopt;
    // The default of 100 lies outside every bank and channel range, so missing or unreadable
    // digits fail InRange. For example, "MR0312" with 50 channels per bank gives bank 3, channel
    // 12, record 162.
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
    // The recall key is followed by two digits per number: "MR" plus 4 makes 6 characters, and
    // "SS" plus 2 makes 4. Only a command of exactly that length re-aims the guard; one whose
    // numbers do not read disarms it.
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
    // "EX" first disarms the guard above, then settles every record still open.
    if (command == "EX")
        EndRead();
}

void TDetailFamily::FocusAnswer(std::string_view line)
{
    // A shorter line cannot hold "RX " plus a key with a bank number; the record text starts after
    // those three characters.
    if (line.size() < 5)
        return;
    if (const auto record = RecordAfter(line.substr(3), keys_.focus)) {
        Focus(*record);
        focused_ = *record;
        // The guard learns whether this record's chain includes an "AU" query, as TakeMainAnswer
        // recorded it.
        guard_.FocusAnswered(*record, auQueried_[static_cast<std::size_t>(*record)]);
    }
}

void TDetailFamily::ParamKeyAnswer(std::string_view key, std::string_view cut)
{
    TParamContext ctx{shared_.Squelch, store_.OffsetFreqTable, store_.Region, store_.Known, OffsetListComplete,
                      RegionChanged};
    // Only a record whose main answer this read gathered takes parameters.
    TParamBlock* target = Reading(focused_) ? &Gathered(focused_) : nullptr;
    // A rejected answer leaves nothing marked as seen for the record.
    if (!ChainParamAnswer(guard_, key, cut, target, ctx))
        return;
    const auto i = static_cast<std::size_t>(focused_);
    answered_[i].Take(key);
    // "TS" closes the chain; the record is read in full only when every answer came.
    if (key == "TS") {
        open_[i] = false;
        // Cut still keeps a fully read stored record when nothing seen differs from it
        // (SettleInto).
        Settle(focused_, guard_.Complete() ? ReadEnd::Full : ReadEnd::Cut, answered_[i]);
    }
}

bool TDetailFamily::TakeMainAnswer(const TMainAnswerTail& tail, int record, TParamBlock& params, std::uint8_t& protect,
                                   char16_t (&title)[kTitleLen], std::uint8_t& registered, std::uint8_t& readState)
{
    ApplyMainAnswerTail(tail, params);
    protect = tail.Protect;
    SetTitleText(title, tail.Title);
    // Every main answer marks the record registered and main-read (1), whatever the stored record
    // held.
    registered = 1;
    readState = 1;
    const bool au = tail.AutoBand.has_value();
    if (record >= 0 && static_cast<std::size_t>(record) < auQueried_.size())
        auQueried_[static_cast<std::size_t>(record)] = !au;
    return au;
}

}  // namespace protocol
