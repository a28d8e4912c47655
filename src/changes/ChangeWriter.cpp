// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangeWriter.h"

#include "WriteFrame.h"

#include "CommandEngine.h"
#include "GroupOperations.h"
#include "MemoryOperations.h"
#include "MemoryWrite.h"
#include "RecordDiff.h"
#include "SearchBankOperations.h"
#include "SearchBankWrite.h"

#include <algorithm>

namespace {

constexpr int kListedAtMost = 40;

std::string KindWords(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Channel: return "channels";
    case RecordKind::SearchBank: return "search banks";
    case RecordKind::ScanGroup: return "scan groups";
    case RecordKind::SearchGroup: return "search groups";
    case RecordKind::Offset: break;
    }
    return "offset entries";
}

// No channel command sends the step or its adjust: the receiver keeps its own for the
// slot, so what the read-back saw of them is the receiver's value to take, not a difference
// from what was written.
void TakeUnsentSteps(TRecordValue& written, const TRecordValue& read, const protocol::TAnswered* seen)
{
    auto* w = std::get_if<TMemChElement>(&written);
    const auto* r = std::get_if<TMemChElement>(&read);
    if (!w || !r)
        return;
    if (!seen || seen->FieldSeen("StepFreq"))
        w->StepFreq = r->StepFreq;
    if (!seen || seen->FieldSeen("AdjFreq"))
        w->AdjFreq = r->AdjFreq;
}

std::string Names(const std::vector<TRecordId>& ids)
{
    std::string out;
    for (TRecordId id : ids)
        out += (out.empty() ? "" : ", ") + RecordName(id);
    return out;
}

// The first of them by name, the rest counted.
std::string FirstNames(const std::vector<TRecordId>& ids)
{
    std::vector<std::string> names;
    for (TRecordId id : ids)
        names.push_back(RecordName(id));
    return protocol::NameList(names);
}

// What a write sends for the record decides what reading it back must show.
protocol::WriteAction ActionOf(const TRecordValue& v)
{
    if (const auto* ch = std::get_if<TMemChElement>(&v))
        return ChannelWriteAction(*ch);
    if (const auto* sb = std::get_if<TSearchBankElement>(&v))
        return sbank::BankWriteAction(*sb);
    return protocol::WriteAction::Full;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool HoldsData(const TRecordValue& v)
{
    if (const auto* ch = std::get_if<TMemChElement>(&v))
        return ChannelHoldsData(*ch);
    if (const auto* sb = std::get_if<TSearchBankElement>(&v))
        return sbank::BankWriteAction(*sb) != protocol::WriteAction::Delete;
    return true;
}

// The receiver's record as far as the read saw it: what came from `read`, the rest from
// `base` (channels and search banks; other kinds come whole).
TRecordValue SeenOver(const TRecordValue& base, const TRecordValue& read, const protocol::TAnswered& seen)
{
    TRecordValue out = read;
    std::visit(
        [&](auto& r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_base_of_v<TParamBlock, R>) {
                if (const R* b = std::get_if<R>(&base))
                    static_cast<TParamBlock&>(r) = protocol::MergeSeen(*b, r, seen);
            }
        },
        out);
    return out;
}

}  // namespace

std::string ConflictText(const TWriteConflict& c)
{
    std::string out = RecordName(c.Id) + " (";
    if (!c.Answered)
        return out + "no answer)";
    if (!c.ReceiverChanged.empty())
        out += exchange::ChangesText(c.ReceiverChanged);
    if (!c.NotAnswered.empty()) {
        out += c.ReceiverChanged.empty() ? "" : "; ";
        out += exchange::FieldWords(c.NotAnswered) + ": no answer";
    }
    return out + ")";
}

TWriteConflict CompareWithReceiver(TRecordId id, const TRecordState& mine, const TRecordValue& read,
                                   const protocol::TAnswered* seen)
{
    TWriteConflict c{id, mine.Base, seen ? SeenOver(mine.Base, read, *seen) : read, mine.Value};
    // Known as well as the base was: a record being read has no read state of its own yet.
    std::visit(
        [&](auto& r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, TMemChElement> || std::is_same_v<R, TSearchBankElement>)
                r.ReadState = std::get<R>(mine.Base).ReadState;
        },
        c.Receiver);
    if (seen && !seen->Main) {
        c.NotAnswered.push_back("record");
        return c;
    }
    const bool baseHolds = HoldsData(mine.Base);
    const bool nowHolds = HoldsData(c.Receiver);
    if (!baseHolds || !nowHolds) {
        // An empty record has nothing more to compare.
        if (baseHolds != nowHolds) {
            c.ReceiverChanged = exchange::FieldChanges(mine.Base, c.Receiver, exchange::FieldSet::MainOnly);
            if (c.ReceiverChanged.empty())
                c.ReceiverChanged.push_back(
                    {"record", baseHolds ? "holds data" : "empty", nowHolds ? "holds data" : "empty"});
        }
        return c;
    }
    // The main answer always counts: a write of the record sends the main command, or would
    // leave it with fields the user never saw. A parameter counts when the user changed it;
    // the others stay as the receiver holds them. A record read without its parameters, and
    // a group line, have their main fields only.
    const bool mainOnly = ActionOf(mine.Base) == protocol::WriteAction::MainOnly ||
                          ActionOf(mine.Value) == protocol::WriteAction::MainOnly ||
                          std::holds_alternative<TSearchGrpElement>(mine.Value);
    std::vector<std::string> counted;
    for (const exchange::TFieldChange& f : exchange::FieldChanges(mine.Base, mine.Value))
        counted.push_back(f.Field);
    // Fields whose answer did not come are not compared; fields no answer carries stand as
    // the base has them (SeenOver).
    const auto answered = [seen](std::string_view f) {
        return !seen || !protocol::AnyAnswerCarries(f) || seen->FieldSeen(f);
    };
    const exchange::TReadBackCheck main =
        exchange::CheckReadBack(mine.Base, c.Receiver, exchange::FieldSet::MainOnly, answered);
    c.ReceiverChanged = main.Differs;
    c.NotAnswered = main.NotConfirmed;
    if (mainOnly)
        return c;
    const exchange::TReadBackCheck all =
        exchange::CheckReadBack(mine.Base, c.Receiver, exchange::FieldSet::All, answered);
    const auto inMain = [&main](const std::string& f) {
        return Contains(main.NotConfirmed, f) ||
               std::any_of(main.Differs.begin(), main.Differs.end(), [&f](const auto& d) { return d.Field == f; });
    };
    for (const exchange::TFieldChange& d : all.Differs)
        if (Contains(counted, d.Field) && !inMain(d.Field))
            c.ReceiverChanged.push_back(d);
    for (const std::string& f : all.NotConfirmed)
        if (Contains(counted, f) && !inMain(f))
            c.NotAnswered.push_back(f);
    return c;
}

TRecordValue KeptOverRead(const TRecordState& mine, const TRecordValue& read)
{
    if (!mine.HasBase || mine.Value.index() != read.index())
        return mine.Value;  // nothing to tell the user's edits apart by
    const bool whole = HoldsData(mine.Base) != HoldsData(read);
    TRecordValue out = whole ? mine.Value : exchange::MergeEdits(mine.Base, mine.Value, read);
    std::visit(
        [&](auto& r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, TMemChElement> || std::is_same_v<R, TSearchBankElement>) {
                using namespace readstate;
                // The read state says what a write may send: over a record the receiver holds,
                // what the read knew of it; where it holds none, the user's record is new.
                if (!whole)
                    r.ReadState = std::get<R>(read).ReadState;
                else if (HoldsData(out))
                    r.ReadState = ParamsKnown(std::get<R>(mine.Value).ReadState) ? kUserNew : kUserMain;
            }
        },
        out);
    return out;
}

protocol::TWritePick PickOf(const TRecordValue& base, const TRecordValue& mine)
{
    protocol::TWritePick pick;
    // A record made where the receiver holds none, or a delete, goes out whole.
    if (!HoldsData(base) || !HoldsData(mine))
        return pick;
    pick.Whole = false;
    pick.Main = !exchange::FieldChanges(base, mine, exchange::FieldSet::MainOnly).empty();
    for (const exchange::TFieldChange& c : exchange::FieldChanges(base, mine))
        pick.Fields.push_back(c.Field);
    return pick;
}

TChangeWriter::TChangeWriter(Parts parts) : p_(std::move(parts)) {}

std::vector<TRecordId> TChangeWriter::OffsetsChanged() const
{
    return p_.tracker.ChangedOf(RecordKind::Offset);
}

std::string TChangeWriter::Listing(const std::vector<TRecordId>& ids) const
{
    std::string out;
    int listed = 0;
    for (TRecordId id : ids) {
        if (listed++ == kListedAtMost) {
            out += "... and " + std::to_string(ids.size() - kListedAtMost) + " more.\n";
            break;
        }
        const TRecordState st = p_.tracker.State(id);
        out += RecordName(id) + (st.HasBase ? ": " : " ");
        if (!st.HasBase)
            out += "(never read) " + exchange::NewValuesText(st.Value) + "\n";
        else
            out += exchange::ChangesText(exchange::FieldChanges(st.Base, st.Value), "no field differs") + "\n";
    }
    return out;
}

bool TChangeWriter::Start(const std::vector<RecordKind>& kinds)
{
    if (Running())
        return false;
    const auto wanted = [&](RecordKind k) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); };
    std::vector<TRecordId> all;
    const std::vector<TRecordId> offsets = OffsetsChanged();
    const bool offsetsGo =
        !offsets.empty() && (wanted(RecordKind::Channel) || wanted(RecordKind::SearchBank) || wanted(RecordKind::Offset));
    if (offsetsGo)
        all = offsets;
    bool offsetsPlaced = false;
    for (RecordKind k : {RecordKind::Channel, RecordKind::SearchBank, RecordKind::ScanGroup, RecordKind::SearchGroup}) {
        if (!wanted(k))
            continue;
        std::vector<TRecordId> ids = p_.tracker.ChangedOf(k);
        if (ids.empty())
            continue;
        Stage s;
        s.kind = k;
        s.ids = ids;
        s.step = Step::Compare;
        // The offset list goes out at the head of the first framed write.
        if (offsetsGo && !offsetsPlaced && (k == RecordKind::Channel || k == RecordKind::SearchBank))
            s.withOffsets = offsetsPlaced = true;
        all.insert(all.end(), ids.begin(), ids.end());
        stages_.push_back(std::move(s));
    }
    if (offsetsGo && !offsetsPlaced)
    {
        Stage s;
        s.kind = RecordKind::Offset;
        s.withOffsets = true;
        stages_.insert(stages_.begin(), std::move(s));
    }
    if (all.empty()) {
        stages_.clear();
        p_.tell("Nothing to write: no record was changed since it was last read or written.");
        return false;
    }
    const std::string question =
        "Write these " + std::to_string(all.size()) + " changed record(s) to the receiver" +
        (Verify ? " and read them back to check them" : "") +
        "?\n\nEach record is read first: one the receiver still holds as it was read gets only your changed "
        "fields; one it holds otherwise is not written unless you choose so.\n\n" + Listing(all);
    if (!p_.engine.Confirm(question)) {
        stages_.clear();
        return false;
    }
    tally_ = {};
    tally_.asked = static_cast<int>(all.size());
    ran_ = true;
    Next();
    return Running();
}

std::string TChangeWriter::Summary() const
{
    if (!ran_)
        return {};
    const Tally& t = tally_;
    std::string out = "Write Changes: " + std::to_string(t.written) + " of " + std::to_string(t.asked) +
                      " record(s) written";
    if (t.written > 0) {
        if (Verify || t.confirmed > 0)
            out += ", " + std::to_string(t.confirmed) + " confirmed";
        else
            out += " (not read back)";
        if (t.unconfirmed > 0)
            out += ", " + std::to_string(t.unconfirmed) + " not confirmed";
    }
    if (t.keptTheirs > 0)
        out += "; " + std::to_string(t.keptTheirs) + " kept as the receiver holds it";
    const int notWritten = t.asked - t.written - t.keptTheirs;
    if (notWritten > 0)
        out += "; " + std::to_string(notWritten) + " not written (still marked changed)";
    return out + ".";
}

void TChangeWriter::Next()
{
    while (!stages_.empty()) {
        current_ = std::move(stages_.front());
        stages_.erase(stages_.begin());
        const Step step = current_->step;
        if (step == Step::Verify ? BeginVerify(*current_)
            : step == Step::Compare ? BeginCompare(*current_)
                                    : Begin(*current_))
            return;
        // Not started (the user said no to what it leaves out, or the port did not open):
        // the rest would fare no better. A read that did not start may still have marked
        // its records unread.
        if (current_->step != Step::Write)
            PutBackSent(*current_);
        Stop();
        return;
    }
    current_.reset();
    if (Finished)
        Finished();
}

void TChangeWriter::Stop()
{
    stages_.clear();
    current_.reset();
    if (Finished)
        Finished();
}

bool TChangeWriter::Begin(Stage& s)
{
    // Only changed offset entries send the list; a write of other records leaves the
    // "list not yet sent" mark for the next full write as it found it.
    const bool listPending = p_.offsetFreqChanged;
    p_.offsetFreqChanged = s.withOffsets;
    const bool started = BeginWrite(s);
    if (!s.withOffsets || !started)
        p_.offsetFreqChanged = listPending || (s.withOffsets && !started);
    return started;
}

std::function<std::optional<std::string>(std::string_view)> TChangeWriter::RegionCheck()
{
    return [this](std::string_view cut) {
        bool taken = false;
        return WriteRegionAnswer(cut, p_.store, taken);
    };
}

bool TChangeWriter::BeginWrite(Stage& s)
{
    std::vector<int> indexes;
    std::vector<protocol::TPickedRecord> picked;
    for (std::size_t i = 0; i < s.ids.size(); ++i) {
        indexes.push_back(s.ids[i].Index);
        picked.push_back({s.ids[i].Index, i < s.picks.size() ? s.picks[i] : protocol::TWritePick{}});
    }
    switch (s.kind) {
    case RecordKind::Offset: return p_.memory.WriteChannels({});
    case RecordKind::Channel: return p_.memory.WriteChannels(picked);
    case RecordKind::SearchBank: return p_.searchBanks.WriteBanks(picked);
    case RecordKind::ScanGroup: return p_.scanGroups.WriteGroups(indexes, RegionCheck());
    case RecordKind::SearchGroup: return p_.searchGroups.WriteGroups(indexes, RegionCheck());
    }
    return false;
}

bool TChangeWriter::StartRead(RecordKind kind, const std::vector<TRecordId>& ids, const std::string& name)
{
    // The records read are first marked unread, so a record the read does not reach cannot
    // pass for one read unchanged.
    std::vector<int> indexes;
    for (TRecordId id : ids) {
        indexes.push_back(id.Index);
        const int i = id.Index;
        switch (id.Kind) {
        case RecordKind::Channel:
            p_.store.MemChData[i / kMemChPerBank][i % kMemChPerBank].ReadState = readstate::kUnknown;
            break;
        case RecordKind::SearchBank: p_.store.SearchBankData[i].ReadState = readstate::kUnknown; break;
        case RecordKind::ScanGroup: p_.store.Known.ScanGrp[i] = false; break;
        case RecordKind::SearchGroup: p_.store.Known.SearchGrp[i] = false; break;
        case RecordKind::Offset: break;
        }
    }
    switch (kind) {
    case RecordKind::Channel: {
        std::vector<std::pair<int, int>> chs;
        for (int i : indexes)
            chs.emplace_back(i / kMemChPerBank, i % kMemChPerBank);
        return p_.memory.ReadChannels(chs, name);
    }
    case RecordKind::SearchBank: return p_.searchBanks.ReadBanks(indexes, name);
    case RecordKind::ScanGroup: return p_.scanGroups.ReadGroups(indexes, name);
    case RecordKind::SearchGroup: return p_.searchGroups.ReadGroups(indexes, name);
    case RecordKind::Offset: break;
    }
    return false;
}

bool TChangeWriter::BeginVerify(Stage& s)
{
    return StartRead(s.kind, s.written, "Check of the written " + KindWords(s.kind));
}

bool TChangeWriter::BeginCompare(Stage& s)
{
    // Only a record with a base can be compared; one never read keeps the write rules,
    // which leave it alone on the receiver.
    s.written.clear();
    s.sent.clear();
    for (TRecordId id : s.ids) {
        const TRecordState st = p_.tracker.State(id);
        if (!st.HasBase)
            continue;
        s.written.push_back(id);
        s.sent.push_back(st);
    }
    if (s.written.empty()) {
        s.step = Step::Write;
        return Begin(s);
    }
    s.beside.region = p_.store.Region;
    s.beside.regionKnown = p_.store.Known.Region;
    std::copy(std::begin(p_.store.OffsetFreqTable), std::end(p_.store.OffsetFreqTable), s.beside.offsets);
    std::copy(std::begin(p_.store.Known.Offset), std::end(p_.store.Known.Offset), s.beside.offsetsKnown);
    std::copy(std::begin(p_.store.Changes.Offset), std::end(p_.store.Changes.Offset), s.beside.offsetMarks);
    return StartRead(s.kind, s.written, "Check of the receiver's " + KindWords(s.kind) + " before the write");
}

TChangeWriter::Observed TChangeWriter::ObservedOf(TRecordId id, const TRecordValue& fallback) const
{
    Observed o;
    o.read = fallback;
    const int x = id.Index;
    switch (id.Kind) {
    case RecordKind::Channel:
        o.seen = p_.memory.ReadFamily().Answered(x);
        if (const TMemChElement* r = p_.memory.ReadFamily().ReadOf(x / kMemChPerBank, x % kMemChPerBank))
            o.read = *r;
        o.answered = o.seen != nullptr;
        break;
    case RecordKind::SearchBank:
        o.seen = p_.searchBanks.ReadFamily().Answered(x);
        if (const TSearchBankElement* r = p_.searchBanks.ReadFamily().ReadOf(x))
            o.read = *r;
        o.answered = o.seen != nullptr;
        break;
    // Groups come in one line, all or nothing.
    case RecordKind::ScanGroup: o.answered = p_.store.Known.ScanGrp[x]; break;
    case RecordKind::SearchGroup: o.answered = p_.store.Known.SearchGrp[x]; break;
    case RecordKind::Offset: break;
    }
    return o;
}

void TChangeWriter::CompareEnded(Stage& s, TOperationOutcome& outcome, bool stopped)
{
    // A region taken from this read would pass data made for another region; offset entries
    // would replace the user's changed ones.
    p_.store.Region = s.beside.region;
    p_.store.Known.Region = s.beside.regionKnown;
    std::copy(std::begin(s.beside.offsets), std::end(s.beside.offsets), p_.store.OffsetFreqTable);
    std::copy(std::begin(s.beside.offsetsKnown), std::end(s.beside.offsetsKnown), p_.store.Known.Offset);
    std::copy(std::begin(s.beside.offsetMarks), std::end(s.beside.offsetMarks), p_.store.Changes.Offset);
    p_.tracker.Rebase();
    std::vector<std::pair<TRecordId, protocol::TWritePick>> go;
    std::vector<TWriteConflict> conflicts;
    std::vector<TRecordId> same;
    for (std::size_t i = 0; i < s.written.size(); ++i) {
        const TRecordId id = s.written[i];
        const TRecordState& mine = s.sent[i];
        const TRecordState now = p_.tracker.State(id);
        const Observed o = ObservedOf(id, now.Value);
        // The user's record goes back first, whatever the read found.
        p_.tracker.Apply({{id, now, mine}}, false);
        if (id.Kind == RecordKind::ScanGroup)
            p_.store.Known.ScanGrp[id.Index] = true;
        if (id.Kind == RecordKind::SearchGroup)
            p_.store.Known.SearchGrp[id.Index] = true;
        if (stopped)
            continue;
        if (!o.answered) {
            TWriteConflict c{id, mine.Base, mine.Base, mine.Value};
            c.Answered = false;
            conflicts.push_back(std::move(c));
            continue;
        }
        TWriteConflict c = CompareWithReceiver(id, mine, o.read, o.seen);
        if (c.ReceiverChanged.empty() && c.NotAnswered.empty()) {
            same.push_back(id);
            go.emplace_back(id, PickOf(mine.Base, mine.Value));
            // What the receiver changed in fields the user left alone is what it holds now:
            // the record shows it, and the check after the write expects it.
            const std::vector<exchange::TFieldChange> theirs = exchange::FieldChanges(mine.Base, c.Receiver);
            if (!theirs.empty()) {
                const TRecordValue merged = exchange::MergeEdits(mine.Base, mine.Value, c.Receiver);
                p_.tracker.Apply({{id, p_.tracker.State(id), {merged, true, true, c.Receiver}}}, false);
                outcome.Info.push_back("Taken from the receiver, fields you did not change: " + RecordName(id) +
                                       " (" + exchange::ChangesText(theirs) + ").");
            }
        } else {
            conflicts.push_back(std::move(c));
        }
    }
    if (stopped) {
        s.ids.clear();
        return;
    }
    // Records never read were not compared: the write rules decide for them.
    for (TRecordId id : s.ids)
        if (std::find(s.written.begin(), s.written.end(), id) == s.written.end())
            go.emplace_back(id, protocol::TWritePick{});
    if (!same.empty())
        outcome.Info.push_back("Checked before the write: " + std::to_string(same.size()) +
                               " record(s) still held by the receiver as read; only their changed fields go out: " +
                               FirstNames(same) + ".");
    Choose(conflicts, go, outcome);
    std::sort(go.begin(), go.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    s.ids.clear();
    s.picks.clear();
    for (auto& [id, pick] : go) {
        s.ids.push_back(id);
        s.picks.push_back(std::move(pick));
    }
    s.written.clear();
    s.sent.clear();
}

void TChangeWriter::Choose(const std::vector<TWriteConflict>& conflicts,
                           std::vector<std::pair<TRecordId, protocol::TWritePick>>& go, TOperationOutcome& outcome)
{
    if (conflicts.empty())
        return;
    std::vector<ConflictChoice> choices(conflicts.size(), ConflictChoice::Leave);
    if (Resolve) {
        const std::vector<ConflictChoice> got = Resolve(conflicts);
        std::copy_n(got.begin(), std::min(got.size(), choices.size()), choices.begin());
    }
    std::vector<std::string> kept, over, merged;
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
        const TWriteConflict& c = conflicts[i];
        ConflictChoice choice = choices[i];
        if ((choice == ConflictChoice::KeepReceiver && !c.CanKeepReceiver()) ||
            (choice == ConflictChoice::MineOnly && !c.CanMergeMine()))
            choice = ConflictChoice::Leave;
        const std::string name = RecordName(c.Id);
        const TRecordState now = p_.tracker.State(c.Id);
        switch (choice) {
        case ConflictChoice::Leave:
            outcome.Notes.push_back(
                (c.ReceiverChanged.empty() ? "Not written, the receiver's record could not be checked: "
                                           : "Not written, the receiver's record changed since it was read: ") +
                ConflictText(c) + ". It stays marked changed.");
            break;
        case ConflictChoice::KeepReceiver:
            p_.tracker.Apply({{c.Id, now, {c.Receiver, false, true, c.Receiver}}}, false);
            kept.push_back(name);
            ++tally_.keptTheirs;
            break;
        case ConflictChoice::Overwrite:
            go.emplace_back(c.Id, protocol::TWritePick{});
            over.push_back(name);
            break;
        case ConflictChoice::MineOnly: {
            const TRecordValue mine = exchange::MergeEdits(c.Was, c.Mine, c.Receiver);
            const bool differs = !exchange::FieldChanges(c.Receiver, mine).empty();
            p_.tracker.Apply({{c.Id, now, {mine, differs, true, c.Receiver}}}, false);
            if (differs)
                go.emplace_back(c.Id, PickOf(c.Receiver, mine));
            merged.push_back(name);
            break;
        }
        }
    }
    const auto list = [](const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& n : names)
            out += (out.empty() ? "" : ", ") + n;
        return out;
    };
    if (!kept.empty())
        outcome.Info.push_back("Kept as the receiver holds it, your change dropped: " + list(kept) + ".");
    if (!over.empty())
        outcome.Info.push_back("Your whole record goes over the receiver's: " + list(over) + ".");
    if (!merged.empty())
        outcome.Info.push_back("Only your changed fields go over the receiver's record: " + list(merged) + ".");
}

void TChangeWriter::CheckWritten(const std::vector<TRecordId>& ids)
{
    if (Running() || ids.empty())
        return;
    ran_ = false;  // a check of another write's records is no run of Write Changes
    for (RecordKind k : {RecordKind::Channel, RecordKind::SearchBank, RecordKind::ScanGroup, RecordKind::SearchGroup}) {
        Stage s;
        s.kind = k;
        s.step = Step::Verify;
        for (TRecordId id : ids) {
            if (id.Kind != k)
                continue;
            s.written.push_back(id);
            s.sent.push_back(p_.tracker.State(id));
        }
        if (!s.written.empty())
            stages_.push_back(std::move(s));
    }
    // Settled offset entries need no read back.
    std::vector<TRecordId> offsets;
    for (TRecordId id : ids)
        if (id.Kind == RecordKind::Offset)
            offsets.push_back(id);
    p_.tracker.Settle(offsets);
    if (!stages_.empty())
        p_.later([this] { Next(); });
}

void TChangeWriter::PutBackSent(const Stage& s)
{
    for (std::size_t i = 0; i < s.written.size(); ++i) {
        const TRecordId id = s.written[i];
        p_.tracker.Apply({{id, s.sent[i], s.sent[i]}}, false);
        if (id.Kind == RecordKind::ScanGroup)
            p_.store.Known.ScanGrp[id.Index] = true;
        if (id.Kind == RecordKind::SearchGroup)
            p_.store.Known.SearchGrp[id.Index] = true;
    }
}

bool TChangeWriter::Ended(TOperationOutcome& outcome)
{
    if (!current_)
        return false;
    Stage& s = *current_;
    const bool stopped = outcome.Aborted || !outcome.LineError.empty() || outcome.Stopped;
    if (s.step == Step::Compare) {
        CompareEnded(s, outcome, stopped);
        if (stopped) {
            outcome.Notes.push_back("The changes not yet sent were left as they are.");
            p_.later([this] { Stop(); });
            return true;
        }
        s.step = Step::Write;
        p_.later([this] {
            if (!current_)
                return;
            if (current_->ids.empty() && !current_->withOffsets)
                Next();
            else if (!Begin(*current_))
                Stop();
        });
        return true;
    }
    if (s.step == Step::Write) {
        std::vector<TRecordId> ids = s.ids;
        if (s.withOffsets) {
            const std::vector<TRecordId> offsets = OffsetsChanged();
            ids.insert(ids.begin(), offsets.begin(), offsets.end());
        }
        std::vector<TRecordId> written, offsetsWritten, left;
        for (TRecordId id : ids) {
            const bool done = Contains(outcome.RecordsDone, RecordName(id));
            if (!done)
                left.push_back(id);
            else if (id.Kind == RecordKind::Offset)
                offsetsWritten.push_back(id);
            else
                written.push_back(id);
        }
        // The offset list is not read back: its acknowledgement settles it.
        p_.tracker.Settle(offsetsWritten);
        tally_.written += static_cast<int>(written.size() + offsetsWritten.size());
        tally_.confirmed += static_cast<int>(offsetsWritten.size());
        // A record whose main command landed was written, though not all of it.
        std::vector<TRecordId> notWritten, inPart;
        for (TRecordId id : left)
            (Contains(outcome.RecordsFirstAnswered, RecordName(id)) ? inPart : notWritten).push_back(id);
        if (!notWritten.empty())
            outcome.Notes.push_back("Still marked changed (not written): " + Names(notWritten) + ".");
        if (!inPart.empty())
            outcome.Notes.push_back("Written, not confirmed: " + Names(inPart) +
                                    " (not every command was answered). Still marked changed.");
        tally_.written += static_cast<int>(inPart.size());
        tally_.unconfirmed += static_cast<int>(inPart.size());
        // An Abort or a lost line stops the whole write of changes: what was answered stays
        // marked unchecked (or is settled, with the check off), the rest is not sent.
        if (stopped) {
            if (!Verify)
                p_.tracker.Settle(written);
            outcome.Notes.push_back("The changes not yet sent were left as they are.");
            p_.later([this] { Stop(); });
            return true;
        }
        if (Verify && !written.empty()) {
            s.step = Step::Verify;
            s.written = written;
            s.sent.clear();
            for (TRecordId id : written)
                s.sent.push_back(p_.tracker.State(id));
            p_.later([this] {
                if (current_ && !BeginVerify(*current_)) {
                    // The check could not start: what was written stays marked, unchecked.
                    PutBackSent(*current_);
                    Stop();
                }
            });
            return true;
        }
        p_.tracker.Settle(written);
        p_.later([this] { Next(); });
        return true;
    }

    // The read back of a write: each record against what was sent.
    std::vector<TRecordId> settled;
    std::vector<std::string> notConfirmed;
    for (std::size_t i = 0; i < s.written.size(); ++i) {
        const TRecordId id = s.written[i];
        TRecordState sent = s.sent[i];
        const TRecordState now = p_.tracker.State(id);
        const int x = id.Index;
        // What the read saw: the record as gathered and which of its answers came. Groups
        // come in one line, all or nothing.
        const Observed o = ObservedOf(id, now.Value);
        const protocol::TAnswered* seen = o.seen;
        const TRecordValue& read = o.read;
        const bool readBack = o.answered;
        const protocol::WriteAction action = ActionOf(sent.Value);
        exchange::TReadBackCheck check;
        if (readBack) {
            if (action == protocol::WriteAction::Delete) {
                if (HoldsData(read))
                    check.Differs.push_back({"record", "deleted", "still holds data"});
            } else {
                TakeUnsentSteps(sent.Value, read, seen);
                // A group line carries its delay, free time, store flag and links only.
                const bool mainOnly = action == protocol::WriteAction::MainOnly ||
                                      std::holds_alternative<TSearchGrpElement>(sent.Value);
                // A field whose answer did not come holds the blank's value: it is not
                // compared. Fields no answer carries are compared as they stand.
                check = exchange::CheckReadBack(
                    sent.Value, read, mainOnly ? exchange::FieldSet::MainOnly : exchange::FieldSet::All,
                    [seen](std::string_view f) {
                        return !seen || !protocol::AnyAnswerCarries(f) || seen->FieldSeen(f);
                    });
            }
        }
        if (readBack && check.Differs.empty() && check.NotConfirmed.empty()) {
            if (const auto* ch = std::get_if<TMemChElement>(&sent.Value)) {
                TMemChElement& held = p_.store.MemChData[x / kMemChPerBank][x % kMemChPerBank];
                held.StepFreq = ch->StepFreq;
                held.AdjFreq = ch->AdjFreq;
            }
            settled.push_back(id);
            continue;
        }
        // The user's value stays in the store, marked changed; what the receiver gave back
        // (when it did) becomes the value it is compared with.
        TRecordState keep = sent;
        keep.Changed = true;
        p_.tracker.Apply({{id, now, keep}}, false);
        if (id.Kind == RecordKind::ScanGroup)
            p_.store.Known.ScanGrp[x] = true;
        if (id.Kind == RecordKind::SearchGroup)
            p_.store.Known.SearchGrp[x] = true;
        if (!readBack) {
            notConfirmed.push_back(RecordName(id) + " (no answer to its read-back)");
            continue;
        }
        if (check.NotConfirmed.empty()) {
            p_.tracker.KeepChanged(id, read);
        } else if (sent.HasBase) {
            // What was not seen stays as the base had it; a record never read keeps no base.
            p_.tracker.KeepChanged(id, SeenOver(sent.Base, read, *seen));
        }
        if (!check.Differs.empty())
            outcome.Notes.push_back(RecordName(id) + " differs from what was written (written -> read back): " +
                                    exchange::ChangesText(check.Differs) + ". It stays marked changed.");
        if (!check.NotConfirmed.empty())
            notConfirmed.push_back(RecordName(id) + " (" + exchange::FieldWords(check.NotConfirmed) + ": no answer)");
    }
    p_.tracker.Settle(settled);
    tally_.confirmed += static_cast<int>(settled.size());
    tally_.unconfirmed += static_cast<int>(s.written.size() - settled.size());
    if (!notConfirmed.empty()) {
        std::string list;
        for (const std::string& n : notConfirmed)
            list += (list.empty() ? "" : "; ") + n;
        outcome.Notes.push_back("Written, not confirmed: " + list + ". Still marked changed.");
    }
    if (!settled.empty())
        outcome.Info.push_back("Checked: " + std::to_string(settled.size()) +
                               " record(s) read back as written: " + FirstNames(settled) + ".");
    if (stopped) {
        p_.later([this] { Stop(); });
        return true;
    }
    p_.later([this] { Next(); });
    return true;
}
