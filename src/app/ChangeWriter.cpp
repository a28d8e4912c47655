// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangeWriter.h"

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

std::string Names(const std::vector<TRecordId>& ids)
{
    std::string out;
    for (TRecordId id : ids)
        out += (out.empty() ? "" : ", ") + RecordName(id);
    return out;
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
    const std::string question = "Write these " + std::to_string(all.size()) + " changed record(s) to the receiver" +
                                 (Verify ? " and read them back to check them" : "") + "?\n\n" + Listing(all);
    if (!p_.engine.Confirm(question)) {
        stages_.clear();
        return false;
    }
    Next();
    return Running();
}

void TChangeWriter::Next()
{
    while (!stages_.empty()) {
        current_ = std::move(stages_.front());
        stages_.erase(stages_.begin());
        const bool check = current_->step == Step::Verify;
        if (check ? BeginVerify(*current_) : Begin(*current_))
            return;
        // Not started (the user said no to what it leaves out, or the port did not open):
        // the rest would fare no better.
        if (check)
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

bool TChangeWriter::BeginWrite(Stage& s)
{
    std::vector<int> indexes;
    for (TRecordId id : s.ids)
        indexes.push_back(id.Index);
    switch (s.kind) {
    case RecordKind::Offset: return p_.memory.WriteChannels({});
    case RecordKind::Channel: {
        std::vector<std::pair<int, int>> chs;
        for (int i : indexes)
            chs.emplace_back(i / kMemChPerBank, i % kMemChPerBank);
        return p_.memory.WriteChannels(chs);
    }
    case RecordKind::SearchBank: return p_.searchBanks.WriteBanks(indexes);
    case RecordKind::ScanGroup: return p_.scanGroups.WriteGroups(indexes);
    case RecordKind::SearchGroup: return p_.searchGroups.WriteGroups(indexes);
    }
    return false;
}

bool TChangeWriter::BeginVerify(Stage& s)
{
    // The records read back are first marked unread, so a record the read does not reach
    // cannot pass for one read back unchanged.
    std::vector<int> indexes;
    for (TRecordId id : s.written) {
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
    const std::string name = "Check of the written " + std::string(s.kind == RecordKind::Channel      ? "channels"
                                                                     : s.kind == RecordKind::SearchBank ? "search banks"
                                                                     : s.kind == RecordKind::ScanGroup  ? "scan groups"
                                                                                                        : "search groups");
    switch (s.kind) {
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

void TChangeWriter::CheckWritten(const std::vector<TRecordId>& ids)
{
    if (Running() || ids.empty())
        return;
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
        // A record whose main command landed was written, though not all of it.
        std::vector<TRecordId> notWritten, inPart;
        for (TRecordId id : left)
            (Contains(outcome.RecordsFirstAnswered, RecordName(id)) ? inPart : notWritten).push_back(id);
        if (!notWritten.empty())
            outcome.Notes.push_back("Still marked changed (not written): " + Names(notWritten) + ".");
        if (!inPart.empty())
            outcome.Notes.push_back("Written, not confirmed: " + Names(inPart) +
                                    " (not every command was answered). Still marked changed.");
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
        const TRecordState& sent = s.sent[i];
        const TRecordState now = p_.tracker.State(id);
        const int x = id.Index;
        // What the read saw: the record as gathered and which of its answers came. Groups
        // come in one line, all or nothing.
        const protocol::TAnswered* seen = nullptr;
        TRecordValue read = now.Value;
        bool readBack = true;
        switch (id.Kind) {
        case RecordKind::Channel:
            seen = p_.memory.ReadFamily().Answered(x);
            if (const TMemChElement* r = p_.memory.ReadFamily().ReadOf(x / kMemChPerBank, x % kMemChPerBank))
                read = *r;
            readBack = seen != nullptr;
            break;
        case RecordKind::SearchBank:
            seen = p_.searchBanks.ReadFamily().Answered(x);
            if (const TSearchBankElement* r = p_.searchBanks.ReadFamily().ReadOf(x))
                read = *r;
            readBack = seen != nullptr;
            break;
        case RecordKind::ScanGroup: readBack = p_.store.Known.ScanGrp[x]; break;
        case RecordKind::SearchGroup: readBack = p_.store.Known.SearchGrp[x]; break;
        case RecordKind::Offset: break;
        }
        const protocol::WriteAction action = ActionOf(sent.Value);
        exchange::TReadBackCheck check;
        if (readBack) {
            if (action == protocol::WriteAction::Delete) {
                if (HoldsData(read))
                    check.Differs.push_back({"record", "deleted", "still holds data"});
            } else {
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
        if (!check.NotConfirmed.empty()) {
            std::string fields;
            for (const std::string& f : check.NotConfirmed)
                fields += (fields.empty() ? "" : ", ") + f;
            notConfirmed.push_back(RecordName(id) + " (" + fields + ": no answer)");
        }
    }
    p_.tracker.Settle(settled);
    if (!notConfirmed.empty()) {
        std::string list;
        for (const std::string& n : notConfirmed)
            list += (list.empty() ? "" : "; ") + n;
        outcome.Notes.push_back("Written, not confirmed: " + list + ". Still marked changed.");
    }
    if (!settled.empty())
        outcome.Info.push_back("Checked: " + std::to_string(settled.size()) + " record(s) read back as written.");
    if (stopped) {
        p_.later([this] { Stop(); });
        return true;
    }
    p_.later([this] { Next(); });
    return true;
}
