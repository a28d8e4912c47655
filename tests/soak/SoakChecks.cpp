// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoakChecks.h"

#include "LinkList.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace soak {

namespace {

// Calls f with each record the outcome names and skips names that RecordOfName does not map to a
// record. Done and first-answered names come as whole (partial false). Failed names and the one
// cut-short name come as partial. An empty CutShort adds nothing.
void ForEachName(const TOperationOutcome& o, const std::function<void(TRecordId, bool partial)>& f)
{
    auto each = [&](const std::vector<std::string>& names, bool partial) {
        for (const std::string& n : names)
            if (const auto id = RecordOfName(n))
                f(*id, partial);
    };
    each(o.RecordsDone, false);
    each(o.RecordsFirstAnswered, false);
    each(o.RecordsFailed, true);
    if (!o.CutShort.empty())
        each({o.CutShort}, true);
}

// Lists every record Check visits, in a fixed order: channels by flat index, then search banks,
// then scan and search groups interleaved by index, then offsets.
std::vector<TRecordId> AllRecords()
{
    std::vector<TRecordId> out;
    // Channel index i stands for bank i / kMemChPerBank and slot i % kMemChPerBank, the split that
    // Known and StoreView undo.
    for (int i = 0; i < kMemBankCount * kMemChPerBank; ++i)
        out.push_back({RecordKind::Channel, i});
    for (int i = 0; i < kSearchBankCount; ++i)
        out.push_back({RecordKind::SearchBank, i});
    for (int i = 0; i < kGroupCount; ++i) {
        out.push_back({RecordKind::ScanGroup, i});
        out.push_back({RecordKind::SearchGroup, i});
    }
    for (int i = 0; i < kOffsetCount; ++i)
        out.push_back({RecordKind::Offset, i});
    return out;
}

// Offsets come from the dump's offsets array, not its record map, so an offset's view always has
// its one field and is never empty. Other kinds come from TDump::Of, which is empty when the dump
// has no entry.
TView ReceiverView(const TDump& d, TRecordId id)
{
    if (id.Kind == RecordKind::Offset)
        return {{"Offset", std::to_string(d.offsets[id.Index])}};
    return d.Of(id);
}

// What the program says it knows of the record: nothing (false), or the main fields and
// perhaps the parameters.
bool Known(const TStore& s, TRecordId id, bool& params)
{
    // Stays true for groups and offsets, which have no separate parameter state, so all their
    // fields are compared.
    params = true;
    switch (id.Kind) {
    case RecordKind::Channel: {
        const std::uint8_t st = s.MemChData[id.Index / kMemChPerBank][id.Index % kMemChPerBank].ReadState;
        params = readstate::ParamsKnown(st);
        return readstate::MainKnown(st);
    }
    case RecordKind::SearchBank: {
        const std::uint8_t st = s.SearchBankData[id.Index].ReadState;
        params = readstate::ParamsKnown(st);
        return readstate::MainKnown(st);
    }
    case RecordKind::ScanGroup: return s.Known.ScanGrp[id.Index];
    case RecordKind::SearchGroup: return s.Known.SearchGrp[id.Index];
    case RecordKind::Offset: return s.Known.Offset[id.Index];
    }
    return false;
}

// A value the receiver gives a field of its own accord: the settings of a record new on it,
// and the IF bandwidth its mode falls back to.
bool ReceiverDefault(const std::string& field, const std::string& value, const TView& after, bool fresh)
{
    // Checked before the fresh test because a mode's fallback bandwidth may appear on any record.
    // Traced: MD "D3" gives 4, "A0" gives 3, "A1" gives 1, any other analogue mode gives 0, and no
    // MD gives -1.
    if (field == "IFBW") {
        const std::string md = after.count("MD") ? after.at("MD") : "";
        const int dflt = md.empty() ? -1 : md[0] == 'D' ? 4 : md == "A0" ? 3 : md == "A1" ? 1 : 0;
        if (value == std::to_string(dflt))
            return true;
    }
    if (!fresh)
        return false;
    if (field == "StepFreq")
        return value == "10000";
    if (field == "RF_ATT")
        return value == "1";
    if (field == "VoiceSCR")
        return value == "200";
    // Main fields have no receiver default, so even "0" there must come from the user. Every other
    // field of a fresh record counts as a default when it is "0".
    static const char* const kMain[] = {"RxFreq", "LowFreq", "HighFreq", "MD", "Title", "MemFlag_Pass",
                                        "MemFlag_ProtectFlag", "Flags_ProtectFlag", "Dem_AutoBand"};
    if (std::find(std::begin(kMain), std::end(kMain), field) != std::end(kMain))
        return false;
    return value == "0";
}

// What the user had of the record at a write's start; nothing for a record the program
// never knew (never read, loaded or edited), which no write may send.
std::optional<TView> UserView(const TStore& s, TRecordId id)
{
    bool params = true;
    if (!Known(s, id, params))
        return std::nullopt;
    return StoreView(s, id);
}

// Numbers come in ascending order, each followed by a blank, so callers append the next word
// directly. An empty set gives "(none)".
std::string Join(const std::set<int>& s)
{
    std::string out;
    for (int b : s)
        out += std::to_string(b) + " ";
    return out.empty() ? "(none)" : out;
}

}  // namespace

// A write marks every record it names as attempted, marks failed or cut-short ones as partial too,
// and clears lastRead, since the write may have changed the record after any read. A read sets
// lastRead true for records done and false for failed or cut-short ones, and leaves first-answered
// ones alone. The cut-short record is handled last, so it overrides a duplicate in the earlier
// lists.
void TClaims::Take(const TOperationOutcome& o)
{
    std::string summary = o.Summary();
    std::replace(summary.begin(), summary.end(), '\n', ' ');
    account.push_back("  -> " + summary);
    ForEachName(o, [&](TRecordId id, bool part) {
        if (o.Write) {
            attempted.insert(id);
            if (part)
                partial.insert(id);
            lastRead[id] = false;
        }
    });
    if (!o.Write) {
        for (const std::string& n : o.RecordsDone)
            if (const auto id = RecordOfName(n))
                lastRead[*id] = true;
        for (const std::string& n : o.RecordsFailed)
            if (const auto id = RecordOfName(n))
                lastRead[*id] = false;
        if (const auto id = RecordOfName(o.CutShort))
            lastRead[*id] = false;
    }
}

// Collects the tracker's final marks over every kind. changedOverBase keeps only those whose
// tracker state has a base.
void TClaims::TakeChanges(const TChangeTracker& tracker)
{
    for (RecordKind k : kAllRecordKinds)
        for (TRecordId id : tracker.ChangedOf(k)) {
            changed.insert(id);
            if (tracker.State(id).HasBase)
                changedOverBase.insert(id);
        }
}

// Runs two checks per record that is not hand-edited. First, the receiver changed only as writes
// allow. Second, the program's view matches the receiver's unless the record is marked changed.
// Then it checks the bank header titles and the search link list, adding one message for each
// broken rule.
std::vector<std::string> Check(const TDump& before, const TDump& after, const TStore& store, const TClaims& claims)
{
    std::vector<std::string> out;
    for (const TRecordId id : AllRecords()) {
        const std::string name = RecordName(id);
        if (claims.handEdited.count(id))
            continue;  // someone at the receiver may have changed it at any moment
        const TView was = ReceiverView(before, id);
        const TView now = ReceiverView(after, id);
        const bool attempted = claims.attempted.count(id) > 0;

        // 1. The receiver changed only where a write went, and only to what the user had.
        if (was != now) {
            std::vector<std::string> all;
            // The field list comes from whichever side holds data. When one side is empty,
            // Differences reports only the direction.
            for (const auto& [f, v] : was.empty() ? now : was)
                all.push_back(f);
            const std::string diff = Differences(was, now, all);
            if (!attempted) {
                out.push_back(name + " changed on the receiver though no write named it: " + diff);
            } else {
                // Builds one view per snapshot in which the program knew the record. An empty view
                // there means the user had it deleted.
                std::vector<TView> users;
                for (const auto& s : claims.snapshots)
                    if (const auto v = UserView(*s, id))
                        users.push_back(*v);
                const bool deleted =
                    std::any_of(users.begin(), users.end(), [](const TView& v) { return v.empty(); });
                if (users.empty())
                    out.push_back(name + " changed on the receiver though the program never knew it: " + diff);
                else if (now.empty() && !deleted)
                    out.push_back(name + " was deleted though the user never had it empty: " + diff);
                // A record that is new on the receiver, or that the user once had empty, may carry
                // receiver defaults.
                const bool fresh = was.empty() || deleted;
                // With no user views the loop runs over an empty view. A field unchanged from
                // before passes. Otherwise it passes if some snapshot held that exact value, if it
                // is Dem_SQL_Type "0" on a partial record, or if ReceiverDefault accepts it.
                // Example: the record was empty and now has IFBW "3" and MD "A0". It is fresh and
                // the default is 3, so there is no report.
                for (const auto& [f, v] : users.empty() ? TView{} : now) {
                    const auto w = was.find(f);
                    if (w != was.end() && w->second == v)
                        continue;
                    const bool mine = std::any_of(users.begin(), users.end(), [&](const TView& u) {
                        const auto m = u.find(f);
                        return m != u.end() && m->second == v;
                    });
                    const bool partSql = f == "Dem_SQL_Type" && v == "0" && claims.partial.count(id);
                    if (!mine && !partSql && !ReceiverDefault(f, v, now, fresh))
                        out.push_back(name + " field " + f + " is '" + v + "' on the receiver: neither what it held ('" +
                                      (w == was.end() ? std::string("-") : w->second) +
                                      "') nor what the user wrote");
                }
            }
        }

        // 2. What the program shows as the receiver's is the receiver's; what it marks
        //    changed differs from it unless a write may have landed.
        bool params = true;
        // The second check covers only records the program says it knows. params decides whether
        // parameter fields take part.
        if (!Known(store, id, params))
            continue;
        const TView mine = StoreView(store, id);
        const auto last = claims.lastRead.find(id);
        // True only when the last outcome naming the record was a read that finished it; Fields
        // then keeps every field.
        const bool read = last != claims.lastRead.end() && last->second;
        // When the program's view is empty, the receiver's view decides which optional fields drop
        // out.
        const std::vector<std::string> fields = Fields(id.Kind, params, read, mine.empty() ? now : mine);
        const std::string diff = Differences(mine, now, fields);
        // A marked record is reported only if it equals the receiver's, no write named it, and the
        // tracker had a base for it. Views with fewer than six fields are printed whole; larger
        // ones only as a count.
        if (claims.changed.count(id)) {
            // A change to a record never read claims nothing of what the receiver holds.
            if (diff.empty() && !attempted && claims.changedOverBase.count(id))
                out.push_back(name + " is marked changed, but the receiver holds it as the program does (" +
                              (mine.size() < 6 ? Text(mine) : std::string("compared: ") + std::to_string(fields.size()) +
                                                                  " fields") +
                              ") and no write named it");
        } else if (!diff.empty()) {
            out.push_back(name + " is shown as the receiver's (not marked changed) but differs (program -> "
                                 "receiver): " + diff);
        }
    }

    // Bank headers as read.
    for (int b = 0; b < kMemBankCount; ++b) {
        // Only headers whose main part was read are compared.
        const TMemBankElement& h = store.MemBankData[b];
        if (!readstate::MainKnown(h.ReadState))
            continue;
        std::string mine;
        // Each character is narrowed to a char. Both titles then lose trailing blanks, since the
        // receiver may pad them.
        for (char16_t c : TitleText(h.Title))
            mine.push_back(static_cast<char>(c));
        std::string held = after.bankTitles.count(b) ? after.bankTitles.at(b) : "";
        auto trim = [](std::string s) {
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            return s;
        };
        if (trim(mine) != trim(held))
            out.push_back("bank " + std::to_string(b) + " header title '" + mine + "' read, receiver holds '" + held + "'");
    }

    // The search link list is back, or the program says it keeps it to send it back.
    if (after.searchLink != before.searchLink) {
        // The check passes if the list is unchanged. It also passes if the program says it keeps a
        // list and the kept list, decoded bit by bit over the link banks, equals the list before.
        std::set<int> kept;
        for (int b = 0; b < protocol::kLinkBankCount; ++b)
            if (protocol::LinkBit(store.SearchLinkKeptList, b))
                kept.insert(b);
        if (!store.SearchLinkKept || kept != before.searchLink)
            out.push_back("the search link list was " + Join(before.searchLink) + "and is " + Join(after.searchLink) +
                          "on the receiver; the program " +
                          (store.SearchLinkKept ? "keeps " + Join(kept) : std::string("keeps none")));
    }
    return out;
}

}  // namespace soak
