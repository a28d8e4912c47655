// SPDX-License-Identifier: GPL-3.0-or-later
// "Write Changes": sends only the records changed since they were last read or written, kind
// by kind, each kind in its own write operation (channels and search banks in the write
// frame, the offset list first when it changed), then reads them back and compares them
// with what was sent. Before it writes a kind it reads the changed records again: a record
// the receiver still holds as it was read gets only its changed fields; one it holds
// otherwise (or that could not be read) is written only as the user chooses. A record is
// settled only when its write was answered and, with the check on, the receiver gave back
// what was sent; every other record stays marked changed and the outcome names it.
#pragma once

#include "ChangeTracker.h"
#include "OperationOutcome.h"
#include "ParamAnswers.h"
#include "RecordDiff.h"
#include "WritePlan.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CommandEngine;
class TMemoryOperations;
namespace sbank {
class TSearchBankOperations;
}
namespace groups {
class GroupOperations;
}

// A changed record the receiver no longer holds as it was when the change was made, or
// whose present state could not be read.
struct TWriteConflict {
    TRecordId Id;
    TRecordValue Was;       // as last read or written: what the change was made against
    TRecordValue Receiver;  // as read now; fields whose answer did not come as they were
    TRecordValue Mine;
    std::vector<exchange::TFieldChange> ReceiverChanged;  // was -> receiver now
    std::vector<std::string> NotAnswered;                 // fields whose answer did not come
    bool Answered = true;                                 // false: the record's read got no answer

    // Whether the receiver's record is known well enough to keep it or to put the user's
    // changed fields over it.
    bool CanKeepReceiver() const { return Answered; }
    bool CanMergeMine() const { return Answered && NotAnswered.empty(); }
};

enum class ConflictChoice {
    Leave,         // not written; stays marked changed
    KeepReceiver,  // the receiver's record is taken; the change is dropped
    Overwrite,     // the user's whole record goes over the receiver's
    MineOnly,      // only the fields the user changed go over the receiver's record
};

// Plain words for a conflict, as the outcome and the command line say it:
// "channel 00-01 (RxFreq 145 MHz -> 146 MHz)".
std::string ConflictText(const TWriteConflict& c);

// A changed record's base against what the receiver holds now (`read`, with `seen` telling
// which of its answers came; null for groups, which come whole). The receiver still holds
// the base when neither list of the result has an entry.
TWriteConflict CompareWithReceiver(TRecordId id, const TRecordState& mine, const TRecordValue& read,
                                   const protocol::TAnswered* seen);
// What a write of changes sends of `mine` over a receiver that holds `base`.
protocol::TWritePick PickOf(const TRecordValue& base, const TRecordValue& mine);
// A changed record the user keeps while a read brings what the receiver holds (`read`): the
// user's edits (what differs from their base) go over the receiver's record, which becomes
// the new base. Where the receiver now holds a record and the base did not, or the reverse,
// the user's record stands whole.
TRecordValue KeptOverRead(const TRecordState& mine, const TRecordValue& read);

class TChangeWriter {
public:
    struct Parts {
        CommandEngine& engine;
        TStore& store;
        TChangeTracker& tracker;
        TMemoryOperations& memory;
        sbank::TSearchBankOperations& searchBanks;
        groups::GroupOperations& scanGroups;
        groups::GroupOperations& searchGroups;
        bool& offsetFreqChanged;
        // Runs a step once the engine has finished the operation in hand.
        std::function<void(std::function<void()>)> later;
        // Tells the user something that needs no answer.
        std::function<void(const std::string&)> tell;
    };
    explicit TChangeWriter(Parts parts);

    // Check every write by reading it back (on unless the user turned it off).
    bool Verify = true;

    // Writes the changed records of these kinds (offset entries go with channels and search
    // banks). Lists them and asks the user first. False when nothing is to be written, the
    // user said no, or the first operation did not start.
    bool Start(const std::vector<RecordKind>& kinds);
    bool Running() const { return !stages_.empty() || current_.has_value(); }

    // How the last run ended, counted in records: "Write Changes: 3 of 5 record(s) written, 2
    // confirmed by reading them back, 1 not confirmed; 2 not written (still marked changed)."
    // Empty before the first run.
    std::string Summary() const;

    // The question Start asks: every record with its fields, old -> new.
    std::string Listing(const std::vector<TRecordId>& ids) const;

    // Called with the outcome of every operation that ends; when it is one of this
    // writer's, settles what it may, adds what stays changed to the outcome and starts the
    // next step. True when the outcome was this writer's.
    bool Ended(TOperationOutcome& outcome);
    // Reads back records another write answered in full (still marked changed) and settles
    // those the receiver gives back as they were sent.
    void CheckWritten(const std::vector<TRecordId>& ids);

    // Called when a step could not start or the chain is over.
    std::function<void()> Finished;

    // Chooses for each conflict (one choice per conflict, in order). Without it, or for a
    // choice a conflict does not allow, the record is left unwritten.
    std::function<std::vector<ConflictChoice>(const std::vector<TWriteConflict>&)> Resolve;

private:
    struct Tally {
        int asked = 0;        // the changed records the run set out to write
        int written = 0;      // whose main command was answered (offset entries: acknowledged)
        int confirmed = 0;    // read back as written, or an acknowledged offset entry
        int unconfirmed = 0;  // written, but the read-back differs or did not come
        int keptTheirs = 0;   // the user chose the receiver's record over the change
    };
    Tally tally_;
    bool ran_ = false;

    enum class Step { Compare, Write, Verify };
    // What a read may bring beside the records it reads: the region and the offset list.
    // The read before a write must not replace what the user is about to write with them.
    struct Beside {
        std::int32_t region = 0;
        bool regionKnown = false;
        std::int32_t offsets[kOffsetCount]{};
        bool offsetsKnown[kOffsetCount]{};
        TChangeMark<std::int32_t> offsetMarks[kOffsetCount]{};
    };
    struct Stage {
        RecordKind kind;
        std::vector<TRecordId> ids;  // the records of the kind (offsets ride along)
        std::vector<protocol::TWritePick> picks;  // what to send of each; whole when empty
        bool withOffsets = false;
        Step step = Step::Write;
        std::vector<TRecordId> written;        // answered in full (verify step); read (compare step)
        std::vector<TRecordState> sent;        // their state as sent; as the user has them
        Beside beside;                         // kept over the read before the write
    };
    bool Begin(Stage& stage);
    bool BeginWrite(Stage& stage);
    std::function<std::optional<std::string>(std::string_view)> RegionCheck();
    bool BeginCompare(Stage& stage);
    bool BeginVerify(Stage& stage);
    bool StartRead(RecordKind kind, const std::vector<TRecordId>& ids, const std::string& name);
    // Puts the user's records back after the read before the write and decides what goes.
    void CompareEnded(Stage& stage, TOperationOutcome& outcome, bool stopped);
    // Asks Resolve about the conflicts and carries out the choices; adds what is written.
    void Choose(const std::vector<TWriteConflict>& conflicts,
                std::vector<std::pair<TRecordId, protocol::TWritePick>>& go, TOperationOutcome& outcome);
    // What the receiver's read gave for a record: nothing when it did not answer.
    struct Observed {
        bool answered = false;
        TRecordValue read;
        const protocol::TAnswered* seen = nullptr;
    };
    Observed ObservedOf(TRecordId id, const TRecordValue& fallback) const;
    void Next();
    void Stop();
    void PutBackSent(const Stage& s);
    std::vector<TRecordId> OffsetsChanged() const;

    Parts p_;
    std::vector<Stage> stages_;
    std::optional<Stage> current_;
};
