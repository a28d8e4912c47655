// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoakSession.h"

#include "SoakChecks.h"
#include "SoakRecords.h"

#include "CommX.h"
#include "CommandEngine.h"
#include "ConsoleProgress.h"
#include "LinkList.h"
#include "MemoryWrite.h"
#include "ReceiverSession.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>

namespace soak {

namespace {

// --- the start image ---

std::string Two(int n)
{
    // Pads to two digits for the simulator's command text: 7 gives "07" and 12 stays "12"; a
    // three-digit value such as 123 passes through as it is.
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Latin-1 titles the user might type; no "AU" in them, as in the simulator's own images.
QString RandomTitle(TRng& rng)
{
    // The alphabet leaves out both 'A' and 'U', so no drawn title can hold "AU"; sizeof counts the
    // terminating NUL, which is why the pick below subtracts one.
    static const char kChars[] = "BCDEFGHIJKLMNOPQRSTVWXYZ0123456789 -";
    QString t;
    const int n = rng.Range(1, 12);
    for (int i = 0; i < n; ++i)
        t += QLatin1Char(kChars[rng.Below(static_cast<int>(sizeof kChars) - 1)]);
    return t;
}

// A frequency the receiver keeps as it is (whole kHz).
std::int64_t RandomFreq(TRng& rng)
{
    // Widens before multiplying, and the factor 1000 leaves the last three digits zero: a draw of
    // 145500 becomes 145500000.
    return static_cast<std::int64_t>(rng.Range(25000, 1299999)) * 1000;
}

// An unopenable file and text that does not parse to a JSON object both give an empty object,
// which Dump and BaseImage treat as failure.
QJsonObject ReadJson(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

bool WriteJson(const std::string& path, const QJsonObject& o)
{
    QFile f(QString::fromStdString(path));
    // True only when the file opens and at least one byte is written.
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(o).toJson()) > 0;
}

// Thins and varies the session's banks of a simulator image: sparse banks read and write
// quickly, and varied titles tell records apart.
QJsonObject RandomImage(TRng& rng, QJsonObject image, const std::vector<int>& banks)
{
    // keep is 0.1 plus a tenth for each step of rng.Below(5), so a draw of 2 gives 0.3; each
    // channel of a session bank survives with that chance.
    const double keep = 0.1 + 0.1 * rng.Below(5);
    QJsonArray channels;
    for (const QJsonValue& v : image.value("MemChData").toArray()) {
        QJsonObject o = v.toObject();
        // Channels outside the session's banks are always kept as they are; only the session's
        // banks are thinned, and 30% of their survivors get a new title.
        const bool ours = std::count(banks.begin(), banks.end(), o.value("bank").toInt()) > 0;
        if (ours && !rng.Chance(keep))
            continue;
        if (ours && rng.Chance(0.3))
            o["Title"] = RandomTitle(rng);
        channels.append(o);
    }
    image["MemChData"] = channels;
    // Search banks are thinned whatever the session's banks are, each one kept with chance 0.25.
    QJsonArray searchBanks;
    for (const QJsonValue& v : image.value("SearchBankData").toArray())
        if (rng.Chance(0.25))
            searchBanks.append(v);
    image["SearchBankData"] = searchBanks;
    // Every other key of the image passes through as the base had it.
    return image;
}

// --- the faults ---

struct TFaults {
    // Command-line flags for the simulator, appended after --load and --dump.
    QStringList args;
    // One name per fault flag group, counted into result.faults by RunSession.
    std::vector<std::string> kinds;
    // Records the simulator's hand edits may change; RunSession hands them to claims.handEdited.
    std::set<TRecordId> handEdited;
};

// Each fault is drawn on its own with its own chance, so a session may get none or several. The
// garbage fault carries seed % 100000 as its own --seed (1234567 gives 34567).
TFaults RandomFaults(TRng& rng, const std::vector<int>& banks, std::uint64_t seed)
{
    TFaults f;
    // Keeps kinds and args in step: one kind per flag group, and for hand edits one kind per edit.
    auto add = [&](const char* kind, QStringList args) {
        f.kinds.push_back(kind);
        f.args += args;
    };
    // kAnswerKeys feeds --lose and --no-query-answer; kWriteKeys feeds --error and --no-answer.
    static const std::vector<std::string> kAnswerKeys{"MA", "MW", "MX", "MQ", "MR", "RX", "IX", "SR", "SE", "SS",
                                                      "SX", "BK", "MG", "SG", "OL", "AZ", "CN", "DS", "NR"};
    static const std::vector<std::string> kWriteKeys{"MX", "MQ", "SE", "SX", "MG", "SG", "OL", "CN", "NR", "IX"};
    if (rng.Chance(0.25)) {
        QStringList lose;
        for (int i = rng.Range(1, 3); i > 0; --i)
            lose << QString::fromStdString(rng.Pick(kAnswerKeys) + ":" + std::to_string(rng.Range(1, 12)));
        add("lose", {"--lose", lose.join(',')});
    }
    if (rng.Chance(0.12))
        add("delay-ms", {"--delay-ms", QString::number(rng.Range(1, 8))});
    if (rng.Chance(0.12))
        add("drop-every", {"--drop-every", QString::number(rng.Range(12, 80))});
    if (rng.Chance(0.15))
        add("garbage", {"--garbage", QString::number(0.01 * rng.Range(1, 15)), "--seed", QString::number(seed % 100000)});
    if (rng.Chance(0.1))
        add("error", {"--error", QString::fromStdString(rng.Pick(kWriteKeys))});
    if (rng.Chance(0.08))
        add("no-answer", {"--no-answer", QString::fromStdString(rng.Pick(kWriteKeys))});
    if (rng.Chance(0.05))
        add("no-query-answer", {"--no-query-answer", QString::fromStdString(rng.Pick(kAnswerKeys))});
    if (rng.Chance(0.08))
        add("min-gap-ms", {"--min-gap-ms", QString::number(rng.Range(1, 4))});
    if (rng.Chance(0.07))
        add("disconnect-after", {"--disconnect-after", QString::number(rng.Range(5, 400))});
    if (rng.Chance(0.05))
        add("prefix", {"--prefix", "ZZ"});
    if (rng.Chance(0.05))
        add("other-rx", {"--other-rx"});
    if (rng.Chance(0.05))
        add("link-restore", {"--link-restore", rng.Chance(0.5) ? "refuse" : "ignore"});
    if (rng.Chance(0.08))
        add("crlf", {"--crlf"});
    if (rng.Chance(0.15)) {
        // Someone at the receiver changes a record the session works on.
        static const std::vector<std::string> kTriggers{"MA", "MX", "SR", "SE", "MG", "RX", "IX", "MR"};
        QStringList edits;
        for (int i = rng.Range(1, 2); i > 0; --i) {
            // Every edit text starts with "TRIGGER:N:", e.g. "MX:5:", followed by the command the
            // simulator applies.
            const std::string at = rng.Pick(kTriggers) + ":" + std::to_string(rng.Range(1, 25)) + ":";
            const int pick = rng.Below(4);
            const std::string title = "HAND" + std::to_string(rng.Range(10, 99));
            if (pick == 0) {
                // Channel edits stay within the session's banks, so the change lands where the
                // session reads and writes.
                const int b = rng.Pick(banks), ch = rng.Below(kMemChPerBank);
                f.handEdited.insert(ChannelId(b, ch));
                // Bank and channel are padded with Two, so bank 3, channel 12 gives "MX0312"
                // followed by the field text.
                edits << QString::fromStdString(at + "MX" + Two(b) + Two(ch) + " MP0 RF" + std::to_string(rng.Range(140, 170)) +
                                                ".5 MD0F0 AU0 PT0 TT" + title);
            } else if (pick == 1) {
                const int b = rng.Pick(banks), ch = rng.Below(kMemChPerBank);
                f.handEdited.insert(ChannelId(b, ch));
                edits << QString::fromStdString(at + "MQ" + Two(b) + Two(ch));
            } else if (pick == 2) {
                const int sb = rng.Below(kSearchBankCount);
                // Search-bank and group edits take any index, not only the session's banks.
                f.handEdited.insert({RecordKind::SearchBank, sb});
                edits << QString::fromStdString(at + "SE" + Two(sb) + " SL430.0 SU440.0 ST12.5 SH0 MD0F0 AU0 PT0 TT" + title);
            } else {
                const int g = rng.Below(kGroupCount);
                f.handEdited.insert({RecordKind::ScanGroup, g});
                // The group number is not padded, unlike the bank that follows BK.
                edits << QString::fromStdString(at + "MG" + std::to_string(g) + " DL" + std::to_string(rng.Range(0, 100)) +
                                                " FR" + std::to_string(rng.Range(0, 60)) + " BK" + Two(rng.Pick(banks)));
            }
        }
        // Each edit becomes its own --hand-edit flag and its own "hand-edit" kind, so
        // result.faults counts edits rather than sessions.
        for (const QString& e : edits)
            add("hand-edit", {"--hand-edit", e});
    }
    return f;
}

// --- the simulator ---

// Asks the simulator for its memory and waits for the file.
bool Dump(SimProcess& sim, const std::string& path, QJsonObject& out)
{
    // SIGUSR1 asks the simulator to write its memory to the --dump path it was started with, so
    // path must be that same path.
    sim.Signal(SIGUSR1);
    for (;;) {
        const auto line = sim.StdoutLine();
        if (!line)
            return false;
        // rfind at position 0 tests for a prefix; other stdout lines are skipped, and if stdout
        // ends first the dump fails.
        if (line->rfind("dumped ", 0) == 0)
            break;
    }
    // An empty or unreadable file counts as a failed dump as well.
    out = ReadJson(path);
    return !out.isEmpty();
}

// The simulator's memory as it starts with one of its own images.
QJsonObject BaseImage(const std::string& runtime, const std::string& dir, const QString& flag)
{
    // A throwaway simulator with no --load; an empty flag leaves it on its default image, which
    // RunSession reports as "demo".
    const std::string path = dir + "/base.json";
    QStringList args{"--dump", QString::fromStdString(path)};
    if (!flag.isEmpty())
        args << flag;
    std::vector<std::string> argv;
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    SimProcess sim(runtime, argv);
    QJsonObject out;
    // The port line is awaited first, so the simulator is up before the signal reaches it.
    if (!sim.ReadPortLine() || !Dump(sim, path, out))
        return {};
    return out;
}

// --- the user's edits ---

struct TEditor {
    // The references below are borrowed from RunSession; account is claims.account, so edits land
    // in the same log as the actions.
    TRng& rng;
    TStore& store;
    cli::TReceiverSession& session;
    const std::vector<int>& banks;
    std::vector<std::string>& account;

    // Log lines are indented under the action that caused them, e.g. "  edit " followed by the
    // record's name.
    void Note(const std::string& what, TRecordId id) { account.push_back("  " + what + " " + RecordName(id)); }

    // As the edit dialog moves a record's state when a field changes.
    static void Touch(std::uint8_t& state, bool knownEmpty)
    {
        using namespace readstate;
        // Worked cases: kUnknown becomes kUserMain; kUserDeleted, or any state when the record is
        // known empty, becomes kUserNew; any other state, such as kFullyRead, stays as it is.
        if (state == kUnknown)
            state = kUserMain;
        else if (state == kUserDeleted || knownEmpty)
            state = kUserNew;
    }
    static bool ParamsSendable(std::uint8_t state, bool knownEmpty)
    {
        using namespace readstate;
        // Parameters are only changed when they would be sent with the record: known empty, fully
        // read, or a user-created or user-deleted record.
        return knownEmpty || state == kFullyRead || state == kUserNew || state == kUserDeleted;
    }

    template <class R>
    void EditParams(R& r)
    {
        // Changes exactly one of four parameter fields per call; the template takes any record
        // type that has these members.
        switch (rng.Below(4)) {
        case 0: r.Dem_DENOIS = static_cast<std::uint8_t>(rng.Below(4)); break;
        case 1: r.RF_SQ_N_L_Type = static_cast<std::uint8_t>(rng.Below(3)); break;
        case 2: r.DCR_CODE = static_cast<std::uint16_t>(rng.Below(32768)); break;
        // The offset stays within -19..19 and fits the int16 field.
        default: r.OffsetFreq = static_cast<std::int16_t>(rng.Range(-19, 19)); break;
        }
    }

    std::string Channel()
    {
        // Mostly a channel the table shows with data, as a user picks; else any row.
        std::vector<int> shown;
        // Candidates are encoded as bank * kMemChPerBank + i, and the / and % below recover bank
        // and channel.
        for (int bank : banks)
            for (int i = 0; i < kMemChPerBank; ++i)
                if (ChannelHoldsData(store.MemChData[bank][i]) && readstate::MainKnown(store.MemChData[bank][i].ReadState))
                    shown.push_back(bank * kMemChPerBank + i);
        // The fallback row may be empty or unread; it is replaced by a shown record 75% of the
        // time when any exist.
        int b = rng.Pick(banks), ch = rng.Below(kMemChPerBank);
        if (!shown.empty() && rng.Chance(0.75)) {
            const int record = rng.Pick(shown);
            b = record / kMemChPerBank;
            ch = record % kMemChPerBank;
        }
        TMemChElement& c = store.MemChData[b][ch];
        const bool holds = ChannelHoldsData(c);
        // Known empty means no data, main data known, and that knowledge not merely coming from
        // the user's own kUserMain edits.
        const bool knownEmpty = !holds && readstate::MainKnown(c.ReadState) && c.ReadState != readstate::kUserMain;
        // 0 deletes (only for a held record), 1 edits parameters, 2 the frequency, 3 the pass
        // flag, and the rest the title; an empty record ignores it and becomes a new one.
        const int what = rng.Below(5);
        if (holds && what == 0) {
            // Delete, as the table's Delete does.
            c = store.MemChEmptyData;
            c.ReadState = readstate::kUserDeleted;
            Note("delete", ChannelId(b, ch));
            return "delete channel";
        }
        // Taken before the record changes, so it reflects the state the edit started from.
        const bool paramsOk = ParamsSendable(c.ReadState, knownEmpty);
        if (!holds) {
            // A new channel: the dialog's fields over the blank record.
            TMemChElement fresh = store.MemChEmptyData;
            // The slot's previous state is carried over, so Touch below moves it from where it was
            // rather than from the template's state.
            fresh.ReadState = c.ReadState;
            fresh.MemFlag_RegistedFlag = 1;
            fresh.RxFreq = RandomFreq(rng);
            // Fixed values the dialog fills in for a new channel.
            fresh.StepFreq = 10000;
            fresh.RF_ATT = 1;
            fresh.VoiceSCR = 200;
            fresh.IFBW = 3;
            SetTitleText(fresh.Title, RandomTitle(rng).toStdU16String());
            if (paramsOk)
                EditParams(fresh);
            c = fresh;
            Touch(c.ReadState, knownEmpty);
            Note("new", ChannelId(b, ch));
            return "new channel";
        }
        // When parameters are not sendable, what == 1 falls through to the title edit in the last
        // branch.
        if (what == 1 && paramsOk) {
            EditParams(c);
        } else if (what == 2) {
            c.RxFreq = RandomFreq(rng);
        } else if (what == 3) {
            c.MemFlag_Pass = c.MemFlag_Pass ? 0 : 1;
        } else {
            SetTitleText(c.Title, RandomTitle(rng).toStdU16String());
        }
        // A record that holds data is never known empty, hence false.
        Touch(c.ReadState, false);
        Note("edit", ChannelId(b, ch));
        return "edit channel";
    }

    std::string SearchBank()
    {
        std::vector<int> shown;
        for (int i = 0; i < kSearchBankCount; ++i)
            if (readstate::MainKnown(store.SearchBankData[i].ReadState))
                shown.push_back(i);
        // Picks among banks whose main data is known; when none are known it picks any bank, which
        // the next check then turns away.
        const int sb = shown.empty() ? rng.Below(kSearchBankCount) : rng.Pick(shown);
        TSearchBankElement& b = store.SearchBankData[sb];
        if (!readstate::MainKnown(b.ReadState) || b.ReadState == readstate::kUserMain)
            return {};  // edits of banks never read add nothing the channels do not test
        // A bank counts as holding data only when its registered flag and both edge frequencies
        // are nonzero.
        const bool holds = b.Flags_RegistedFlag != 0 && b.LowFreq != 0 && b.HighFreq != 0;
        if (holds && rng.Chance(0.2)) {
            b = store.SearchBankEmptyData;
            b.ReadState = readstate::kUserDeleted;
            Note("delete", {RecordKind::SearchBank, sb});
            return "delete search bank";
        }
        // Empty search banks are not created here; only held ones are edited.
        if (!holds)
            return {};
        if (rng.Chance(0.5)) {
            SetTitleText(b.Title, RandomTitle(rng).toStdU16String());
        } else {
            const std::int64_t lo = RandomFreq(rng);
            b.LowFreq = lo;
            // The upper edge is always 1000000 above the lower, e.g. 145000000 gives 146000000.
            b.HighFreq = lo + 1000000;
        }
        Touch(b.ReadState, false);
        Note("edit", {RecordKind::SearchBank, sb});
        return "edit search bank";
    }

    std::string Group()
    {
        // 60% scan groups, otherwise search groups, each reached through the session's group
        // operations.
        const bool scan = rng.Chance(0.6);
        groups::GroupOperations& g = scan ? session.ScanGroups() : session.SearchGroups();
        const int gn = rng.Below(kGroupCount);
        if (!g.Known(gn))
            return {};  // a group never read would be written whole from the user's few fields
        switch (rng.Below(3)) {
        case 0: {
            // Copies the group's current link bits, flips one bank, and stores the whole set.
            std::array<bool, protocol::kLinkBankCount> linked{};
            for (int b = 0; b < protocol::kLinkBankCount; ++b)
                linked[b] = protocol::LinkBit(g.Group(gn).Link, b);
            const int b = rng.Below(protocol::kLinkBankCount);
            linked[b] = !linked[b];
            g.StoreLinks(gn, linked);
            break;
        }
        case 1: g.StoreDelay(gn, rng.Range(0, 100)); break;
        default: g.StoreFree(gn, rng.Range(0, 60)); break;
        }
        Note("edit", {scan ? RecordKind::ScanGroup : RecordKind::SearchGroup, gn});
        return scan ? "edit scan group" : "edit search group";
    }

    std::string Offset()
    {
        // The index starts at 1, and only offsets whose value the store knows are edited.
        const int i = rng.Range(1, 19);
        if (!store.Known.Offset[i])
            return {};
        // Values are whole multiples of 1000, e.g. a draw of 25 gives 25000.
        store.OffsetFreqTable[i] = rng.Range(1, 9999) * 1000;
        Note("edit", {RecordKind::Offset, i});
        return "edit offset";
    }

    // One to four edits, committed as one step of the user's.
    std::vector<std::string> Run()
    {
        std::vector<std::string> done;
        for (int n = rng.Range(1, 4); n > 0; --n) {
            const int what = rng.Below(10);
            // Of the ten values of Below(10), those below 6 edit a channel, 6 and 7 a search bank,
            // 8 a group and 9 an offset.
            const std::string e = what < 6 ? Channel() : what < 8 ? SearchBank() : what < 9 ? Group() : Offset();
            if (!e.empty())
                done.push_back(e);
        }
        // One commit for the whole batch, made even when every edit declined, so the batch is a
        // single step of the user's.
        session.Changes().CommitEdit();
        return done;
    }
};

// --- what the data window does around the operations ---

// The window's part the command line's session leaves out: before a read that would replace
// changed records it asks (replace them, keep the user's changes over what the read brings,
// or cancel); after a read it settles what the read brought; after a full write it settles
// what was written and reads back the records that were marked changed.
struct TUserLayer {
    cli::TReceiverSession& s;
    TRng& rng;
    TClaims& claims;
    std::map<std::string, int>& ops;
    // Records, with their change state at the time of asking, that the user chose to keep over a
    // read; cleared at each BeforeRead and consumed by SettleRead.
    std::vector<std::pair<TRecordId, TRecordState>> keepOverRead;

    void Install()
    {
        // Write buttons, and any start while the writer is running, pass without asking; reads ask
        // about the engine's next targets on the button's tab.
        s.Engine().StartGuard = [this](OpId button) {
            const OpFamily family = FamilyOf(button);
            if (IsWriteFamily(family) || s.Writer().Running())
                return true;
            return BeforeRead(s.Engine().NextTargets(), TabOf(family));
        };
        // Every operation outcome passes through Ended.
        s.OnOutcome = [this](const TOperationOutcome& o, bool writers) { Ended(o, writers); };
    }

    // Tabs with no record kind give an empty list, so the pending count stays 0 and the read goes
    // ahead.
    static std::vector<RecordKind> KindsOf(OpTab tab)
    {
        switch (tab) {
        case OpTab::MemCh: return {RecordKind::Channel};
        case OpTab::SearchBank: return {RecordKind::SearchBank};
        case OpTab::ScanGroup: return {RecordKind::ScanGroup};
        case OpTab::SearchGroup: return {RecordKind::SearchGroup};
        default: return {};
        }
    }

    bool BeforeRead(const std::vector<std::string>& targets, OpTab tab)
    {
        keepOverRead.clear();
        TChangeTracker& changes = s.Changes();
        // With no named targets the question is about all pending changes of the tab's kinds, and
        // only discard or cancel is offered (50/50).
        if (targets.empty()) {
            int pending = 0;
            for (RecordKind k : KindsOf(tab))
                pending += static_cast<int>(changes.ChangedOf(k).size());
            if (pending == 0)
                return true;
            const bool discard = rng.Chance(0.5);
            ++ops[discard ? "read-discarding-changes" : "read-cancelled"];
            claims.account.push_back(discard ? "  read discards the changes" : "  read cancelled");
            return discard;
        }
        std::vector<TRecordId> marked;
        // Names that RecordOfName cannot resolve, and records with no change, are skipped.
        for (const std::string& name : targets)
            if (const auto id = RecordOfName(name); id && changes.IsChanged(*id))
                marked.push_back(*id);
        if (marked.empty())
            return true;
        // Replace, keep and cancel are equally likely.
        switch (rng.Below(3)) {
        case 0:
            ++ops["read-replacing-changes"];
            claims.account.push_back("  read replaces the changes");
            return true;
        case 1:
            ++ops["read-keeping-changes"];
            claims.account.push_back("  read keeps the changes over what it brings");
            for (TRecordId id : marked)
                keepOverRead.emplace_back(id, changes.State(id));
            return true;
        default:
            ++ops["read-cancelled"];
            claims.account.push_back("  read cancelled");
            return false;
        }
    }

    void Ended(const TOperationOutcome& o, bool writers)
    {
        // Claims take every outcome; settling happens only when writers is false.
        claims.Take(o);
        if (writers)
            return;
        if (o.Write)
            SettleWritten(o);
        else
            SettleRead();
    }

    void SettleWritten(const TOperationOutcome& o)
    {
        TChangeTracker& changes = s.Changes();
        std::vector<TRecordId> settle, check;
        for (const std::string& name : o.RecordsDone)
            if (const auto id = RecordOfName(name))
                (changes.IsChanged(*id) && s.Writer().Verify ? check : settle).push_back(*id);
        changes.Settle(settle);
        s.Writer().CheckWritten(check);
    }

    void SettleRead()
    {
        TChangeTracker& changes = s.Changes();
        // CommitRead gives the records the read covered; std::exchange empties keepOverRead, so a
        // later read cannot reuse these choices.
        const std::vector<TRecordId> read = changes.CommitRead();
        for (const auto& [id, mine] : std::exchange(keepOverRead, {})) {
            // Kept records the read never reached stay as they were, since nothing overwrote them.
            if (std::find(read.begin(), read.end(), id) == read.end())
                continue;
            const TRecordState now = changes.State(id);
            // Merges the user's saved state with what the read brought through KeptOverRead, then
            // keeps the record marked changed at the new value.
            changes.Apply({{id, now, TRecordState{KeptOverRead(mine, now.Value), true, true, now.Value}}}, false);
            changes.KeepChanged(id, now.Value);
        }
    }
};

// --- the actions ---

enum class Op {
    ReadChannel,
    ReadBank,
    ReadSearchBank,
    ReadSearchBanks,
    ReadScanGroups,
    ReadSearchGroups,
    Edit,
    WriteChanges,
    WriteChannel,
    WriteBank,
    WriteSearchBank,
    WriteSearchBanks,
    WriteScanGroups,
    WriteSearchGroups,
};

const char* OpName(Op op)
{
    switch (op) {
    case Op::ReadChannel: return "read-channel";
    case Op::ReadBank: return "read-bank";
    case Op::ReadSearchBank: return "read-search-bank";
    case Op::ReadSearchBanks: return "read-search-banks";
    case Op::ReadScanGroups: return "read-scan-groups";
    case Op::ReadSearchGroups: return "read-search-groups";
    case Op::Edit: return "edit";
    case Op::WriteChanges: return "write-changes";
    case Op::WriteChannel: return "write-channel";
    case Op::WriteBank: return "write-bank";
    case Op::WriteSearchBank: return "write-search-bank";
    case Op::WriteSearchBanks: return "write-search-banks";
    case Op::WriteScanGroups: return "write-scan-groups";
    case Op::WriteSearchGroups: return "write-search-groups";
    }
    // Reached only for a value outside the enum's members.
    return "?";
}

// Actions 0 and 1 draw only reads. kReads lists ReadBank twice, so it is twice as likely; in
// kAny's 20 entries Edit has 4, WriteChanges 3, and ReadBank, WriteBank and the others 1 or 2.
Op RandomOp(TRng& rng, int index)
{
    // The first actions read, as a user starts; edits and writes come later.
    static const std::vector<Op> kReads{Op::ReadBank, Op::ReadBank, Op::ReadChannel, Op::ReadSearchBank,
                                        Op::ReadSearchBanks, Op::ReadScanGroups, Op::ReadSearchGroups};
    static const std::vector<Op> kAny{Op::ReadBank,      Op::ReadChannel,    Op::ReadSearchBank,  Op::ReadSearchBanks,
                                      Op::ReadScanGroups, Op::ReadSearchGroups, Op::Edit,         Op::Edit,
                                      Op::Edit,          Op::Edit,           Op::WriteChanges,    Op::WriteChanges,
                                      Op::WriteChanges,  Op::WriteChannel,   Op::WriteBank,       Op::WriteBank,
                                      Op::WriteSearchBank, Op::WriteSearchBanks, Op::WriteScanGroups,
                                      Op::WriteSearchGroups};
    return rng.Pick(index < 2 ? kReads : kAny);
}

bool IsWrite(Op op)
{
    // Decides whether RunSession snapshots the store into claims before the action.
    return op == Op::WriteChanges || op == Op::WriteChannel || op == Op::WriteBank || op == Op::WriteSearchBank ||
           op == Op::WriteSearchBanks || op == Op::WriteScanGroups || op == Op::WriteSearchGroups;
}

QString Describe(const QStringList& args)
{
    // Joined with spaces for the setup line; arguments with spaces, such as hand-edit texts, are
    // not quoted.
    return args.join(' ');
}

}  // namespace

TSessionResult RunSession(const TSessionOptions& options)
{
    TSessionResult result;
    // The seed is scrambled by multiply-and-add, so seed 0 still starts the generator at 1. The
    // order of every later draw fixes what a given seed reproduces.
    TRng rng(options.seed * 0x9E3779B97F4A7C15ull + 1);
    auto fail = [&](const std::string& why) { result.failures.push_back(why); };

    const TempDir dir;
    // An empty path means the temporary folder could not be made, and the session stops before
    // starting anything.
    if (dir.path().empty()) {
        fail("rig: no temporary folder");
        return result;
    }
    const std::string runtime = dir.path() + "/run";
    std::filesystem::create_directories(runtime);
    // Points XDG_RUNTIME_DIR at the session's own folder for the processes it starts afterwards.
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));

    // The receiver's memory: one of the simulator's images, the session's banks thinned.
    static const QStringList kBases{"--full", "", "--empty"};
    // The empty entry starts the simulator on its default image.
    const QString base = kBases[rng.Below(3)];
    std::vector<int> banks;
    // Draws may repeat and repeats are dropped, so there can be fewer banks than draws.
    for (int n = rng.Range(1, 3); n > 0; --n) {
        const int b = rng.Below(kMemBankCount);
        if (std::find(banks.begin(), banks.end(), b) == banks.end())
            banks.push_back(b);
    }
    const QJsonObject baseImage = BaseImage(runtime, dir.path(), base);
    if (baseImage.isEmpty()) {
        fail("rig: the simulator gave no start image");
        return result;
    }
    const std::string startPath = dir.path() + "/start.json";
    if (!WriteJson(startPath, RandomImage(rng, baseImage, banks))) {
        fail("rig: the start image could not be written");
        return result;
    }
    // Faults are drawn after the image, so the same seed gives the same image and faults in both
    // places.
    const TFaults faults = RandomFaults(rng, banks, options.seed);
    for (const std::string& k : faults.kinds)
        ++result.faults[k];
    const bool fast = rng.Chance(0.5);
    const int answerWaitDivisor = rng.Range(2, 5);

    const std::string dumpPath = dir.path() + "/dump.json";
    // The main simulator loads the thinned image and dumps to dump.json, followed by the fault
    // flags.
    QStringList simArgs{"--load", QString::fromStdString(startPath), "--dump", QString::fromStdString(dumpPath)};
    simArgs += faults.args;
    std::string bankList;
    // Builds "03,12" style text for the setup line.
    for (int b : banks)
        bankList += (bankList.empty() ? "" : ",") + Two(b);
    result.setup = QStringLiteral("base %1, banks %2, pace %3, sim %4")
                       .arg(base.isEmpty() ? QStringLiteral("demo") : base, QString::fromStdString(bankList),
                            fast ? QStringLiteral("fast") : QStringLiteral("standard"), Describe(faults.args))
                       .toStdString();
    std::vector<std::string> argv;
    for (const QString& a : simArgs)
        argv.push_back(a.toStdString());
    SimProcess sim(runtime, argv);
    QJsonObject beforeJson;
    // The port line must come first, since comNumber is used for the program's port below.
    if (!sim.ReadPortLine() || !Dump(sim, dumpPath, beforeJson)) {
        fail("rig: the simulator did not start with " + result.setup);
        return result;
    }
    // The memory as the session finds it, taken before the program sends anything.
    const TDump before = ParseDump(beforeJson);

    // The program: the command line's receiver session at a test pace.
    CommandEngine::SetIntervalDivisor(100);
    CommandEngine::SetAnswerWaitDivisor(answerWaitDivisor);
    TCustomCommX::SetOpenCloseWaitDivisor(20);
    auto store = std::make_unique<TStore>();
    store->EmptyData_Init();
    // Quiet runs write progress to /dev/null; the file is closed only after the session's scope
    // ends, so nothing writes to it after the close.
    std::FILE* sink = options.verbose ? stderr : std::fopen("/dev/null", "w");
    cli::TConsoleProgress progress(options.verbose ? cli::TConsoleProgress::Mode::Lines
                                                   : cli::TConsoleProgress::Mode::Quiet,
                                   sink);
    cli::TReceiverSession::TOptions so;
    // assumeYes answers the command line's own questions, while TUserLayer makes the window's
    // choices at random.
    so.port = sim.comNumber();
    so.assumeYes = true;
    so.waitScale = 0.05;
    so.pacing = fast ? Pacing::Fast : Pacing::Standard;

    TClaims claims;
    claims.handEdited = faults.handEdited;
    claims.banks = banks;
    {
        auto session = std::make_unique<cli::TReceiverSession>(*store, so, progress);
        // ops is result.ops, so the user layer's counts land in the result; keepOverRead starts
        // empty.
        TUserLayer user{*session, rng, claims, result.ops, {}};
        user.Install();
        // Verify 80% of the time, which sends still-changed written records through CheckWritten.
        session->Writer().Verify = rng.Chance(0.8);
        session->Writer().Resolve = [&rng](const std::vector<TWriteConflict>& conflicts) {
            std::vector<ConflictChoice> out;
            for (const TWriteConflict& c : conflicts) {
                // Leave and Overwrite are always allowed; the other two only when the conflict
                // says so, and the choice is random among those allowed.
                std::vector<ConflictChoice> allowed{ConflictChoice::Leave, ConflictChoice::Overwrite};
                if (c.CanKeepReceiver())
                    allowed.push_back(ConflictChoice::KeepReceiver);
                if (c.CanMergeMine())
                    allowed.push_back(ConflictChoice::MineOnly);
                out.push_back(rng.Pick(allowed));
            }
            return out;
        };
        TEditor editor{rng, *store, *session, banks, claims.account};
        const int actions = rng.Range(3, 9);
        // In 25% of sessions one action is interrupted by a timer.
        const int abortAt = rng.Chance(0.25) ? rng.Below(actions) : -1;
        cli::TReceiverSession& s = *session;
        // Stops early once the session is interrupted or its port has failed.
        for (int i = 0; i < actions && !s.Interrupted() && !s.PortFailed(); ++i) {
            // Changes waiting are written more often than not, as a user does.
            const Op op = s.Changes().Total() > 0 && rng.Chance(0.4) ? Op::WriteChanges : RandomOp(rng, i);
            // A WriteChanges with nothing pending is neither counted nor run.
            if (op != Op::WriteChanges || s.Changes().Total() > 0)
                ++result.ops[OpName(op)];
            if (i == abortAt) {
                ++result.ops["abort"];
                // Fires 0-400 ms later on the event loop; with session.get() as context the
                // callback is dropped if the session is gone.
                QTimer::singleShot(rng.Range(0, 400), session.get(), [&s] { s.Interrupt(); });
            }
            // Targets are drawn for every action, used or not, so the draws that follow stay in
            // the same order.
            const int b = rng.Pick(banks);
            const int ch = rng.Below(kMemChPerBank);
            const int sb = rng.Below(kSearchBankCount);
            if (IsWrite(op))
                claims.Snapshot(*store);
            claims.account.push_back(std::string(OpName(op)) + " (bank " + std::to_string(b) + ", channel " +
                                     std::to_string(ch) + ", search bank " + std::to_string(sb) + ")");
            if (options.verbose)
                std::fprintf(stderr, "soak: %s\n", claims.account.back().c_str());
            switch (op) {
            case Op::ReadChannel: s.Run("read", [&] { return s.Memory().ReadChannel(b, ch); }); break;
            case Op::ReadBank: s.Run("read", [&] { return s.Memory().ReadBank(b); }); break;
            case Op::ReadSearchBank: s.Run("read", [&] { return s.SearchBanks().ReadBank(sb); }); break;
            case Op::ReadSearchBanks: s.Run("read", [&] { return s.SearchBanks().ReadAllBanks(); }); break;
            case Op::ReadScanGroups:
                s.Run("read", [&] { return s.ScanGroups().Start(groups::GroupOp::ReadAll); });
                break;
            case Op::ReadSearchGroups:
                s.Run("read", [&] { return s.SearchGroups().Start(groups::GroupOp::ReadAll); });
                break;
            case Op::Edit:
                for (const std::string& e : editor.Run())
                    ++result.ops[QString::fromStdString(e).replace(' ', '-').toStdString()];
                break;
            case Op::WriteChanges:
                if (s.Changes().Total() > 0)
                    s.Run("write changes", [&] { return s.Writer().Start(kAllRecordKinds); });
                break;
            case Op::WriteChannel: s.Run("write", [&] { return s.Memory().WriteChannel(b, ch); }); break;
            case Op::WriteBank: s.Run("write", [&] { return s.Memory().WriteBank(b); }); break;
            case Op::WriteSearchBank: s.Run("write", [&] { return s.SearchBanks().WriteBank(sb); }); break;
            case Op::WriteSearchBanks: s.Run("write", [&] { return s.SearchBanks().WriteAllBanks(); }); break;
            case Op::WriteScanGroups:
                s.Run("write", [&] { return s.ScanGroups().Start(groups::GroupOp::WriteAll); });
                break;
            case Op::WriteSearchGroups:
                s.Run("write", [&] { return s.SearchGroups().Start(groups::GroupOp::WriteAll); });
                break;
            }
        }
        s.Close();
        // Taken after Close, so the claims see the changes as the session ends.
        claims.TakeChanges(s.Changes());
        claims.interrupted = s.Interrupted();
    }
    if (sink != stderr)
        std::fclose(sink);

    QJsonObject afterJson;
    // The same signal and file as before, now with the session's effects.
    if (!Dump(sim, dumpPath, afterJson)) {
        fail("rig: the simulator gave no memory after the session");
        return result;
    }
    // Each difference Check reports becomes a failure.
    for (const std::string& f : Check(before, ParseDump(afterJson), *store, claims))
        fail(f);
    if (!result.failures.empty())
        result.account = claims.account;
    return result;
}

}  // namespace soak
