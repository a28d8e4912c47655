// SPDX-License-Identifier: GPL-3.0-or-later
// "Write Changes": sends only the records changed since they were last read or written, kind
// by kind, each kind in its own write operation (channels and search banks in the write
// frame, the offset list first when it changed), then reads them back and compares them
// with what was sent. A record is settled only when its write was answered and, with the
// check on, the receiver gave back what was sent; every other record stays marked changed
// and the outcome names it.
#pragma once

#include "ChangeTracker.h"
#include "OperationOutcome.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CommandEngine;
class TMemoryOperations;
namespace sbank {
class TSearchBankOperations;
}
namespace groups {
class GroupOperations;
}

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

private:
    enum class Step { Write, Verify };
    struct Stage {
        RecordKind kind;
        std::vector<TRecordId> ids;  // the records of the kind (offsets ride along)
        bool withOffsets = false;
        Step step = Step::Write;
        std::vector<TRecordId> written;        // answered in full (verify step)
        std::vector<TRecordState> sent;        // their state as sent
    };
    bool Begin(Stage& stage);
    bool BeginWrite(Stage& stage);
    bool BeginVerify(Stage& stage);
    void Next();
    void Stop();
    void PutBackSent(const Stage& s);
    std::vector<TRecordId> OffsetsChanged() const;

    Parts p_;
    std::vector<Stage> stages_;
    std::optional<Stage> current_;
};
