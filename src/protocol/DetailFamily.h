// SPDX-License-Identifier: GPL-3.0-or-later
// What the memory and the search bank read families share: the recall that aims a detail
// chain at one record, the receive-state answer that confirms it, the guard that keeps the
// chain's parameter answers out of other records, and the hooks for the store-wide answers.
#pragma once

#include "ParamAnswers.h"
#include "Store.h"

#include <functional>
#include <optional>
#include <string_view>

namespace protocol {

// The recall commands of every family: a recall of any record moves the receiver away from
// the record a chain was reading.
inline constexpr std::string_view kRecallKeys[] = {"MR", "SS"};

// How a family names its records on the line: the recall command ("MR" bb cc, "SS" bb), the
// record the receive-state answer names after "RX " ("MR" bb cc, "SR" bb), and the numbers.
struct TRecordKeys {
    std::string_view recall;
    std::string_view focus;
    int banks;
    int channelsPerBank;  // 0: records are numbered by bank alone
};

class TDetailFamily {
public:
    TDetailFamily(TStore& store, TParamShared& shared, TRecordKeys keys);
    virtual ~TDetailFamily() = default;

    // Offset entry 39 arrived: the family's dialog rebuilds its offset list.
    std::function<void()> OffsetListComplete;
    // Region answer: both region radio groups select the item.
    std::function<void(int)> RegionChanged;

    // Every command written to the port, so that a recall re-aims the chain guard.
    void CommandSent(std::string_view command);

    // A quick read: main answers only, no detail chain (and so no parameter queries, no
    // offset list, no search link list change). Records stay "main answer read".
    bool MainAnswersOnly = false;

protected:
    // The record (bank * channelsPerBank + ch, or bank) that text beginning with `key`
    // names; nothing when a number is missing or out of range.
    std::optional<int> RecordAfter(std::string_view text, std::string_view key) const;
    // The receive-state answer "RX" (cut to begin with the key): focuses the record it names.
    void FocusAnswer(std::string_view line);
    // A shared parameter key's answer into the focused record (or the store).
    void ParamKeyAnswer(std::string_view key, std::string_view cut);
    // Takes a main answer's tail into a fresh record: its parameters, protect flag and
    // title; the record is registered and its main answer known. Returns whether the line
    // carried "AU" (else the record's chain asks for it).
    bool TakeMainAnswer(const TMainAnswerTail& tail, int record, TParamBlock& params, std::uint8_t& protect,
                        char16_t (&title)[kTitleLen], std::uint8_t& registered, std::uint8_t& readState);

    virtual void Focus(int record) = 0;
    virtual TParamBlock& FocusedParams() = 0;
    virtual std::uint8_t& FocusedReadState() = 0;

    TStore& store_;
    TParamShared& shared_;

private:
    TRecordKeys keys_;
    TDetailChainGuard guard_;
    // Whether the detail chain of a record asks for "AU" (its main answer had none).
    std::array<bool, kMemBankCount * kMemChPerBank> auQueried_{};
};

}  // namespace protocol
