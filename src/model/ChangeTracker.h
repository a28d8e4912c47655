// SPDX-License-Identifier: GPL-3.0-or-later
// Which records the user changed since they were last read from or written to the receiver.
//
// The tracker keeps a copy of the store as it stood after the last step it was told about.
// After an edit, a read or a load it compares the store with that copy, record by record:
// what an edit touched is marked changed (its value as last read or written kept as the
// base), what a read brought is settled. The records that differ are handed back with their
// state before and after, which is all an undo step needs. Toolkit-free.
#pragma once

#include "Store.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

enum class RecordKind { Channel, SearchBank, ScanGroup, SearchGroup, Offset };
constexpr int kRecordKindCount = 5;
// Every kind, in the order writes of all changes take them.
inline const std::vector<RecordKind> kAllRecordKinds{RecordKind::Channel, RecordKind::SearchBank,
                                                     RecordKind::ScanGroup, RecordKind::SearchGroup,
                                                     RecordKind::Offset};

struct TRecordId {
    RecordKind Kind = RecordKind::Channel;
    int Index = 0;  // a channel's is bank * 50 + channel

    bool operator==(const TRecordId&) const = default;
    auto operator<=>(const TRecordId&) const = default;
};

inline TRecordId ChannelId(int bank, int ch)
{
    return {RecordKind::Channel, bank * kMemChPerBank + ch};
}

using TRecordValue = std::variant<TMemChElement, TSearchBankElement, TSearchGrpElement, std::int32_t>;

// A record's value and its change mark.
struct TRecordState {
    TRecordValue Value;
    bool Changed = false;
    bool HasBase = false;
    TRecordValue Base;
};

struct TRecordEdit {
    TRecordId Id;
    TRecordState Before;
    TRecordState After;
};
using TStoreEdit = std::vector<TRecordEdit>;

// Pending changes per kind (RecordKind order).
using TChangeCounts = std::array<int, kRecordKindCount>;

class TChangeTracker {
public:
    explicit TChangeTracker(TStore& store);
    ~TChangeTracker();

    // Takes the store as it is now as the point of comparison; marks are left alone.
    void Rebase();
    // The user edited the store: every record that differs from the last step is marked
    // changed, unless it is back at its base. Returns what changed.
    TStoreEdit CommitEdit();
    // The same for the records the edit touched alone: what else differs (a read running
    // meanwhile) is left for the step it belongs to.
    TStoreEdit CommitEdit(const std::vector<TRecordId>& touched);
    // A file brought values and marks of its own (an image that keeps them): the marks stand
    // as loaded. Returns what changed.
    TStoreEdit CommitLoaded();
    // A read brought the receiver's values: every record that differs from the last step is
    // settled (unmarked, its base the value read). Returns the records it settled.
    std::vector<TRecordId> CommitRead();
    // The receiver holds these records as the store does: unmarked, their base the value.
    void Settle(const std::vector<TRecordId>& ids);
    // The receiver holds `held` for the record while the store keeps the user's value: it
    // stays marked, with the receiver's value as its base.
    void KeepChanged(TRecordId id, const TRecordValue& held);
    // Puts the records back to one side of an edit, values and marks as they were there.
    void Apply(const TStoreEdit& edit, bool before);
    // Undo (before) and redo (after) of a user's edit: the values go back; a record a write
    // settled since is marked against what the receiver now holds.
    void Restore(const TStoreEdit& edit, bool before);

    TRecordState State(TRecordId id) const;
    bool IsChanged(TRecordId id) const;
    TChangeCounts Counts() const;
    int Total() const;
    // The changed records of a kind, in the receiver's order.
    std::vector<TRecordId> ChangedOf(RecordKind kind) const;

private:
    TStoreEdit Differences() const;

    TStore& store_;
    std::unique_ptr<TStore> last_;
};

// How the outcome of an operation names the record ("channel 03-07", "search bank 05",
// "scan group 2", "offset entry 04"); the write families use the same names.
std::string RecordName(TRecordId id);
// The names of the offset entries a read of the offset list brings (01..39).
std::vector<std::string> OffsetEntryNames();
// The record a name stands for; nothing for a name that is no record's.
std::optional<TRecordId> RecordOfName(const std::string& name);
