// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangeTracker.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

namespace {

// Two-digit zero-padded decimal for v in 0..99: 7 gives "07", 12 gives "12".
std::string Two(int v)
{
    return std::string(1, char('0' + v / 10)) + char('0' + v % 10);
}

// Calls f(id, value, mark) for every tracked record of the store, in the receiver's order.
template <class S, class F>
void ForEachRecord(S& s, F&& f)
{
    // Visits channels bank by bank, then search banks, scan groups, search groups and offsets, the
    // same order as the RecordKind enumerators, so Counts and ChangedOf report in that order.
    for (int b = 0; b < kMemBankCount; ++b)
        for (int c = 0; c < kMemChPerBank; ++c)
            f(ChannelId(b, c), s.MemChData[b][c], s.Changes.MemCh[b][c]);
    for (int n = 0; n < kSearchBankCount; ++n)
        f(TRecordId{RecordKind::SearchBank, n}, s.SearchBankData[n], s.Changes.SearchBank[n]);
    for (int g = 0; g < kGroupCount; ++g)
        f(TRecordId{RecordKind::ScanGroup, g}, s.ScanGrpData[g], s.Changes.ScanGrp[g]);
    for (int g = 0; g < kGroupCount; ++g)
        f(TRecordId{RecordKind::SearchGroup, g}, s.SearchGrpData[g], s.Changes.SearchGrp[g]);
    for (int n = 0; n < kOffsetCount; ++n)
        f(TRecordId{RecordKind::Offset, n}, s.OffsetFreqTable[n], s.Changes.Offset[n]);
}

// Calls f(value, mark) for one record.
template <class S, class F>
void WithRecord(S& s, TRecordId id, F&& f)
{
    // A channel index is bank * kMemChPerBank + channel, so it is split back by division and
    // remainder. The index is used unchecked, so callers must pass a valid id.
    const int i = id.Index;
    switch (id.Kind) {
    case RecordKind::Channel:
        f(s.MemChData[i / kMemChPerBank][i % kMemChPerBank], s.Changes.MemCh[i / kMemChPerBank][i % kMemChPerBank]);
        break;
    case RecordKind::SearchBank: f(s.SearchBankData[i], s.Changes.SearchBank[i]); break;
    case RecordKind::ScanGroup: f(s.ScanGrpData[i], s.Changes.ScanGrp[i]); break;
    case RecordKind::SearchGroup: f(s.SearchGrpData[i], s.Changes.SearchGrp[i]); break;
    case RecordKind::Offset: f(s.OffsetFreqTable[i], s.Changes.Offset[i]); break;
    }
}

// Whether the id names a record of the store.
bool Valid(TRecordId id)
{
    // Record counts per kind, indexed by the RecordKind enumerator value; a negative index or one
    // past the kind's count is rejected.
    const int count[kRecordKindCount] = {kMemBankCount * kMemChPerBank, kSearchBankCount, kGroupCount, kGroupCount,
                                         kOffsetCount};
    return id.Index >= 0 && id.Index < count[static_cast<int>(id.Kind)];
}

// Records compare by value, padding aside.
template <class T>
bool Same(const T& a, const T& b)
{
    // Relies on each record type's operator==, or plain int comparison for offsets.
    return a == b;
}

// Whether an edited record is back at its base: the same data, whatever the edit made of
// its read state (a channel added where the receiver holds none and deleted again is as
// empty as it was read).
template <class T>
bool BackAtBase(const T& value, const T& base)
{
    // Chosen at compile time: types with a ReadState field compare with it copied from the base;
    // offset entries (int32_t) have none and compare directly.
    if constexpr (requires { value.ReadState; }) {
        T v = value;
        v.ReadState = base.ReadState;
        return Same(v, base);
    } else {
        return Same(value, base);
    }
}

template <class T>
TRecordState StateOf(const T& value, const TChangeMark<T>& mark)
{
    // Each value converts into the TRecordValue variant; the base is copied whether or not HasBase
    // is set.
    return {value, mark.Changed, mark.HasBase, mark.Base};
}

template <class T>
void PutState(T& value, TChangeMark<T>& mark, const TRecordState& st)
{
    // std::get throws std::bad_variant_access if the state holds another record type, so the state
    // must come from the same kind of record.
    value = std::get<T>(st.Value);
    mark.Changed = st.Changed;
    mark.HasBase = st.HasBase;
    // Without a base the stored base is reset to a default value, so later mark comparisons do not
    // see a leftover base.
    mark.Base = st.HasBase ? std::get<T>(st.Base) : T{};
}

template <class T>
void Settled(const T& value, TChangeMark<T>& mark)
{
    // A settled record matches the receiver: unmarked, with its current value as the base.
    mark.Changed = false;
    mark.HasBase = true;
    mark.Base = value;
}

}  // namespace

// The store is held by reference and must outlive the tracker. Rebasing at once means the first
// commit only reports changes made after construction.
TChangeTracker::TChangeTracker(TStore& store) : store_(store), last_(std::make_unique<TStore>())
{
    Rebase();
}

TChangeTracker::~TChangeTracker() = default;

void TChangeTracker::Rebase()
{
    // Member by member: the store may be the base of a larger object.
    auto copy = [](auto& to, const auto& from) { std::memcpy(static_cast<void*>(&to), &from, sizeof to); };
    copy(last_->MemChData, store_.MemChData);
    copy(last_->SearchBankData, store_.SearchBankData);
    copy(last_->ScanGrpData, store_.ScanGrpData);
    copy(last_->SearchGrpData, store_.SearchGrpData);
    copy(last_->OffsetFreqTable, store_.OffsetFreqTable);
    last_->Changes = store_.Changes;
}

// Before is the copy from the last step and After is the live store. A record is reported when its
// value or its mark moved. The type check makes the lambda combinations that the switch creates
// for other kinds compile to nothing.
TStoreEdit TChangeTracker::Differences() const
{
    TStoreEdit out;
    ForEachRecord(store_, [&](TRecordId id, const auto& value, const auto& mark) {
        WithRecord(*last_, id, [&](const auto& oldValue, const auto& oldMark) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::decay_t<decltype(oldValue)>>) {
                if (!Same(value, oldValue) || !(mark == oldMark))
                    out.push_back({id, StateOf(oldValue, oldMark), StateOf(value, mark)});
            }
        });
    });
    return out;
}

TStoreEdit TChangeTracker::CommitEdit()
{
    // Only records whose value moved since the last step get a new mark. A record never read or
    // written (no base) is always marked. One edited from base X to Y and back to X is unmarked
    // again. Records with an unchanged value keep their mark.
    ForEachRecord(store_, [&](TRecordId id, const auto& value, auto& mark) {
        WithRecord(*last_, id, [&](const auto& oldValue, const auto&) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::decay_t<decltype(oldValue)>>) {
                if (!Same(value, oldValue))
                    mark.Changed = !(mark.HasBase && BackAtBase(value, mark.Base));
            }
        });
    });
    // Differences must run before Rebase, or the copy would already equal the store and nothing
    // would be returned.
    TStoreEdit out = Differences();
    Rebase();
    return out;
}

TStoreEdit TChangeTracker::CommitEdit(const std::vector<TRecordId>& touched)
{
    // Invalid ids are dropped, and sorting then unique (Kind first, then Index) makes each record
    // count once even if it was touched several times.
    std::vector<TRecordId> ids;
    std::copy_if(touched.begin(), touched.end(), std::back_inserter(ids), Valid);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    TStoreEdit out;
    for (TRecordId id : ids) {
        WithRecord(store_, id, [&](const auto& value, auto& mark) {
            WithRecord(*last_, id, [&](auto& oldValue, auto& oldMark) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::decay_t<decltype(oldValue)>>) {
                    if (!Same(value, oldValue))
                        mark.Changed = !(mark.HasBase && BackAtBase(value, mark.Base));
                    if (!Same(value, oldValue) || !(mark == oldMark))
                        out.push_back({id, StateOf(oldValue, oldMark), StateOf(value, mark)});
                    // This record alone is the new point of comparison.
                    oldValue = value;
                    oldMark = mark;
                }
            });
        });
    }
    return out;
}

TStoreEdit TChangeTracker::CommitLoaded()
{
    // Marks are taken as loaded, not recomputed, so only the differences are gathered before
    // rebasing.
    TStoreEdit out = Differences();
    Rebase();
    return out;
}

std::vector<TRecordId> TChangeTracker::CommitRead()
{
    std::vector<TRecordId> settled;
    ForEachRecord(store_, [&](TRecordId id, const auto& value, auto& mark) {
        WithRecord(*last_, id, [&](const auto& oldValue, const auto&) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::decay_t<decltype(oldValue)>>) {
                // Only records the read changed are settled; a record whose value matches the copy
                // keeps its mark, even if it is marked changed.
                if (!Same(value, oldValue)) {
                    Settled(value, mark);
                    settled.push_back(id);
                }
            }
        });
    });
    Rebase();
    return settled;
}

void TChangeTracker::Settle(const std::vector<TRecordId>& ids)
{
    // The ids are not checked with Valid here, so they must name real records.
    for (TRecordId id : ids)
        WithRecord(store_, id, [](const auto& value, auto& mark) { Settled(value, mark); });
    Rebase();
}

void TChangeTracker::KeepChanged(TRecordId id, const TRecordValue& held)
{
    WithRecord(store_, id, [&](const auto& value, auto& mark) {
        using T = std::decay_t<decltype(value)>;
        // The base becomes the receiver's value. If the store already equals it, the record ends
        // up unmarked.
        mark.HasBase = true;
        mark.Base = std::get<T>(held);
        mark.Changed = !Same(value, mark.Base);
    });
    Rebase();
}

void TChangeTracker::Apply(const TStoreEdit& edit, bool before)
{
    // Values and marks are overwritten wholesale; rebasing afterwards stops the restored state
    // from showing up as a new edit.
    for (const TRecordEdit& e : edit)
        WithRecord(store_, e.Id, [&](auto& value, auto& mark) { PutState(value, mark, before ? e.Before : e.After); });
    Rebase();
}

void TChangeTracker::Restore(const TStoreEdit& edit, bool before)
{
    for (const TRecordEdit& e : edit)
        WithRecord(store_, e.Id, [&](auto& value, auto& mark) {
            // The mark is captured before PutState overwrites it, because its base tells what the
            // receiver holds now.
            const auto now = mark;
            PutState(value, mark, before ? e.Before : e.After);
            // A write settled the record since the edit: the value goes back, measured against
            // what the receiver holds now, so that Write Changes sends it again.
            if (now.HasBase && !(mark.HasBase && Same(mark.Base, now.Base))) {
                mark.HasBase = true;
                mark.Base = now.Base;
                mark.Changed = !Same(value, now.Base);
            }
        });
    Rebase();
}

TRecordState TChangeTracker::State(TRecordId id) const
{
    // Stays default-constructed if the id's kind matches no case.
    TRecordState out;
    WithRecord(store_, id, [&](const auto& value, const auto& mark) { out = StateOf(value, mark); });
    return out;
}

bool TChangeTracker::IsChanged(TRecordId id) const
{
    bool changed = false;
    WithRecord(store_, id, [&](const auto&, const auto& mark) { changed = mark.Changed; });
    return changed;
}

TChangeCounts TChangeTracker::Counts() const
{
    TChangeCounts counts{};
    ForEachRecord(store_, [&](TRecordId id, const auto&, const auto& mark) {
        if (mark.Changed)
            ++counts[static_cast<int>(id.Kind)];
    });
    return counts;
}

int TChangeTracker::Total() const
{
    int total = 0;
    // Sums the per-kind counts from Counts, so it walks every record once.
    for (int n : Counts())
        total += n;
    return total;
}

std::vector<TRecordId> TChangeTracker::ChangedOf(RecordKind kind) const
{
    std::vector<TRecordId> out;
    // Walks every record of every kind and keeps the matching ones, so the result is in receiver
    // order.
    ForEachRecord(store_, [&](TRecordId id, const auto&, const auto& mark) {
        if (id.Kind == kind && mark.Changed)
            out.push_back(id);
    });
    return out;
}

std::string RecordName(TRecordId id)
{
    switch (id.Kind) {
    // Bank and channel are both zero-padded, and so are search banks and offset entries; scan and
    // search groups are not.
    case RecordKind::Channel: return "channel " + Two(id.Index / kMemChPerBank) + "-" + Two(id.Index % kMemChPerBank);
    case RecordKind::SearchBank: return "search bank " + Two(id.Index);
    case RecordKind::ScanGroup: return "scan group " + std::to_string(id.Index);
    case RecordKind::SearchGroup: return "search group " + std::to_string(id.Index);
    case RecordKind::Offset: return "offset entry " + Two(id.Index);
    }
    // Reached only for a kind outside the enumerators; it gives an empty name.
    return {};
}

std::vector<std::string> OffsetEntryNames()
{
    std::vector<std::string> out;
    // Entry 00 is left out, so the names run from 01 up to kOffsetCount - 1.
    for (int n = 1; n < kOffsetCount; ++n)
        out.push_back(RecordName({RecordKind::Offset, n}));
    return out;
}

std::optional<TRecordId> RecordOfName(const std::string& name)
{
    // Built once, on first use, as the inverse of RecordName over every id; the empty store serves
    // only to enumerate ids. The lookup needs the exact name, so "channel 3-7" does not match.
    static const std::map<std::string, TRecordId> names = [] {
        std::map<std::string, TRecordId> m;
        const auto none = std::make_unique<TStore>();
        ForEachRecord(*none, [&](TRecordId id, const auto&, const auto&) { m.emplace(RecordName(id), id); });
        return m;
    }();
    const auto it = names.find(name);
    if (it == names.end())
        return std::nullopt;
    return it->second;
}
