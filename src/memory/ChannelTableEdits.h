// SPDX-License-Identifier: GPL-3.0-or-later
// What the memory table does to whole channels of a bank: delete, insert, move, sort, place
// copied records, and find a channel or search bank. Each returns the records it touched
// (for the change marks and the undo history) or why it refused, in which case the store is
// as it was. Toolkit-free.
//
// A channel that changes its slot takes its whole record with it, read state included, so a
// write sends it in full at its new slot and deletes what it left. That is only honest for
// a record the program knows in full: one holding data with every parameter read, or one
// known to be empty. Any other record (never read, or read without its parameters) would
// reach its new slot with values the receiver never held, so such a move is refused.
#pragma once

#include "ChangeTracker.h"
#include "EditFields.h"
#include "Store.h"

#include <optional>
#include <string>
#include <vector>

namespace memtab {

struct TTableEdit {
    std::vector<TRecordId> Touched;  // the channels whose slot now holds another record
    std::string Refusal;             // why nothing was done; empty when done

    bool Done() const { return Refusal.empty(); }
};

// Whether the record may change its slot (see above).
bool CarriesWhole(const TMemChElement& ch);

// Empties each listed channel as the channel dialog's Delete does; a write deletes it on the
// receiver. Channels already known empty are left alone.
TTableEdit DeleteChannels(TStore& store, int bank, const std::vector<int>& chs);

// Shifts channels ch..48 down by one and leaves ch empty; what channel 49 held is dropped
// (ask first when LastChannelHoldsData).
TTableEdit InsertChannel(TStore& store, int bank, int ch);
bool LastChannelHoldsData(const TStore& store, int bank);

// Moves the listed channels one slot up (delta -1) or down (+1), each jumping over its
// neighbour; refused at the edge of the bank. Returns the moved channels' new slots in
// `moved` when given.
TTableEdit MoveChannels(TStore& store, int bank, const std::vector<int>& chs, int delta,
                        std::vector<int>* moved = nullptr);

// Takes the listed channels out and puts them back together before the channel that was at
// `ch` (the others keep their order): a drag of rows within the bank. `moved` gets their
// new slots.
TTableEdit MoveChannelsTo(TStore& store, int bank, const std::vector<int>& chs, int ch,
                          std::vector<int>* moved = nullptr);

// Places `records` at bank/ch, ch + 1, ... (a paste or a drop); refused when they do not fit
// before the end of the bank or one of them cannot change its slot.
TTableEdit PlaceChannels(TStore& store, int bank, int ch, const std::vector<TMemChElement>& records);

// The channels of bank at `chs`, in that order.
std::vector<TMemChElement> ChannelsAt(const TStore& store, int bank, const std::vector<int>& chs);

enum class SortKey { Frequency, Title, Mode };
// Sorts the channels holding data by the key (ties keep their order), empty channels after
// them.
TTableEdit SortBank(TStore& store, int bank, SortKey key);

// Copies the value of the memory table's column `column` from the first listed channel to
// the others (fill down). The frequency, F-AU and the columns without a value are not
// filled; a parameter goes only to channels whose parameters were read, a bandwidth only to
// channels of the same mode, AMP not below 18 MHz. All or nothing.
TTableEdit FillDown(TStore& store, int bank, const std::vector<int>& chs, int column);

// Gives the listed channels the frequencies first, first + step, ... in their order. Each
// must hold data; one with F-AU on is refused (its frequency decides its mode: set it in the
// dialog), as is a frequency outside 0.1..3000 MHz or AMP under 18 MHz. All or nothing.
TTableEdit FillFrequencies(TStore& store, int bank, const std::vector<int>& chs, std::int64_t firstHz,
                           std::int32_t stepHz);

// Why the channel dialog cannot edit these channels at once: each must hold data that was
// read. Empty when it can.
std::string EditManyRefusal(const TStore& store, int bank, const std::vector<int>& chs);

// The channel dialog edited the channels `chs` at once: each field in `fields` (those the
// user set) goes from `edited` to every one of them, with the rules the dialog applies to
// one channel; every other field of theirs, and what is known of each, stays. Refused as a
// whole when a channel holds no data that was read, a parameter is set where parameters
// were never read, a bandwidth goes to a channel of another mode, or AMP under 18 MHz.
TTableEdit ApplyFieldsToMany(TStore& store, int bank, const std::vector<int>& chs, const TMemChElement& edited,
                             const editfields::FieldSet& fields);

// The next record after `from` (not included; none: from the start) whose title holds
// `text` (any case) or, when `text` reads as typed MHz, whose frequency is that one (a
// search bank: whose range holds it). Channels of every bank, then search banks, then round
// again. Records never read are not searched.
std::optional<TRecordId> FindRecord(const TStore& store, const std::string& text,
                                    std::optional<TRecordId> from = std::nullopt);

}  // namespace memtab
