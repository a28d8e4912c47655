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
#include <vector>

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

// How a record's read ended.
enum class ReadEnd {
    Main,  // its main answer is all there is to read (an empty record, a quick read)
    Full,  // its detail chain brought every answer
    Cut,   // its detail chain did not end so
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

    // A record's new answers are gathered apart from the store and put there when its read
    // ends, so that a read cut short (Abort, a lost line, lost answers) never leaves a
    // record half old and half new, nor resets one before its answers came:
    // - an empty record, or one whose detail chain brought every answer, replaces the
    //   stored record whole (ReadState 1 or 2);
    // - a record whose chain did not end so stays as it was when it was fully read and
    //   nothing this read saw differs from it; otherwise it becomes the new main answer
    //   with ReadState 1 (its parameters not shown as read).
    // A read starts: nothing of it is gathered yet.
    void BeginRead();
    // The read ended (its closing "EX", an Abort, a lost line): every record still being
    // read is settled by the rule above. Nothing happens when no read is open.
    void EndRead();
    // What the read in hand, or the last one, saw of the record; null when its main answer
    // did not come.
    const TAnswered* Answered(int record) const;

protected:
    // The record (bank * channelsPerBank + ch, or bank) that text beginning with `key`
    // names; nothing when a number is missing or out of range.
    std::optional<int> RecordAfter(std::string_view text, std::string_view key) const;
    // The receive-state answer "RX" (cut to begin with the key): focuses the record it names.
    void FocusAnswer(std::string_view line);
    // A shared parameter key's answer into the record being read (or the store).
    void ParamKeyAnswer(std::string_view key, std::string_view cut);
    // Takes a main answer's tail into a fresh record: its parameters, protect flag and
    // title; the record is registered and its main answer known. Returns whether the line
    // carried "AU" (else the record's chain asks for it).
    bool TakeMainAnswer(const TMainAnswerTail& tail, int record, TParamBlock& params, std::uint8_t& protect,
                        char16_t (&title)[kTitleLen], std::uint8_t& registered, std::uint8_t& readState);
    // A main answer was gathered for the record: `final` (an empty record, or no detail
    // chain follows) puts it into the store now; otherwise it waits for its chain.
    void MainGathered(int record, bool auInMain, bool final);
    // Whether the record's read is open (main answer gathered, chain not ended).
    bool Reading(int record) const;

    virtual void Focus(int record) = 0;
    // The record as this read has gathered it.
    virtual TParamBlock& Gathered(int record) = 0;
    // Puts the gathered record into the store by the rule above (`seen` says what came).
    virtual void Settle(int record, ReadEnd end, const TAnswered& seen) = 0;

    TStore& store_;
    TParamShared& shared_;

private:
    TRecordKeys keys_;
    TDetailChainGuard guard_;
    int focused_ = -1;
    bool readOpen_ = false;
    std::vector<TAnswered> answered_;
    std::vector<bool> open_;
    // Whether the detail chain of a record asks for "AU" (its main answer had none).
    std::array<bool, kMemBankCount * kMemChPerBank> auQueried_{};
};

// The rule above for one record: `gathered` holds the new main answer (ReadState 1) and
// the parameters that came.
template <class R>
void SettleInto(R& stored, R gathered, ReadEnd end, const TAnswered& seen)
{
    if (end == ReadEnd::Full) {
        gathered.ReadState = readstate::kFullyRead;
    } else if (end == ReadEnd::Cut && stored.ReadState == readstate::kFullyRead) {
        // The stored record stays when the read saw nothing that differs from it.
        R agreed = gathered;
        static_cast<TParamBlock&>(agreed) = MergeSeen(stored, gathered, seen);
        agreed.ReadState = stored.ReadState;
        if (agreed == stored)
            return;
    }
    stored = gathered;
}

}  // namespace protocol
