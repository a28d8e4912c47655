// SPDX-License-Identifier: GPL-3.0-or-later
// What the program said during a session (its outcomes and change marks), and the checks
// of the receiver's memory before and after against it.
#pragma once

#include "ChangeTracker.h"
#include "OperationOutcome.h"
#include "SoakRecords.h"
#include "Store.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace soak {

struct TClaims {
    // Named by a write's outcome as done, failed, cut short or first answered: the write
    // landed or may have landed there. Records the outcome says it never reached are not.
    std::set<TRecordId> attempted;
    // Named by a write as failed or cut short: part of its commands may have landed.
    std::set<TRecordId> partial;
    // True when the last outcome that named the record was a read that did all of it.
    std::map<TRecordId, bool> lastRead;
    // The store at the start of every write: what the user had then.
    std::vector<std::unique_ptr<TStore>> snapshots;
    // Marked changed when the session ended.
    std::set<TRecordId> changed;
    std::set<TRecordId> changedOverBase;  // of them, those read or written before
    // Records the simulator's hand edits may have changed at any moment.
    std::set<TRecordId> handEdited;
    std::vector<int> banks;
    bool interrupted = false;
    // The actions, the user's choices and every outcome, for a failing seed's account.
    std::vector<std::string> account;

    void Take(const TOperationOutcome& o);
    void Snapshot(const TStore& store) { snapshots.push_back(std::make_unique<TStore>(store)); }
    void TakeChanges(const TChangeTracker& tracker);
};

// Every invariant that does not hold, in words; empty when all hold.
std::vector<std::string> Check(const TDump& before, const TDump& after, const TStore& store, const TClaims& claims);

}  // namespace soak
