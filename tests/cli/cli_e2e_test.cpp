// SPDX-License-Identifier: GPL-3.0-or-later
// The command line against the receiver simulator, run as a script runs it: the real
// executable as a child process, with no display. A backup read equals the simulator's
// memory, its image written into an empty receiver makes the same memory, diff tells equal
// from unequal, Ctrl+C stops as Abort does and puts the search link list back, and a busy
// port ends with exit code 3 and the reason. A write of the changed records sends those
// records only and reads them back; every write is checked unless told not to be.
#include "ChangeTracker.h"
#include "CliRun.h"
#include "Csv.h"
#include "ImageFile.h"
#include "RecordingSim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Read() always passes --banks 00-01, ReadMismatches is given lastBank = kReadBanks - 1 = 1, and
// SourceMemory keeps only channels with bank < 2.
constexpr int kReadBanks = 2;  // banks 00-01 keep each read to seconds

// Yields an empty object when the file cannot be opened or does not hold a JSON object, so a later
// comparison fails instead of the test crashing.
QJsonObject JsonFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// True only when the file opened and more than zero bytes were written.
bool WriteJson(const QString& path, const QJsonObject& o)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(o).toJson()) > 0;
}

// Records are keyed key*100 + key2; bank 1, channel 7 gives 107. This works because channel
// numbers stay below 100. A missing key reads as 0, and a later record with the same key replaces
// the earlier one.
std::map<int, QJsonObject> ByKey(const QJsonArray& records, const char* key, const char* key2 = nullptr)
{
    std::map<int, QJsonObject> out;
    for (const QJsonValue& v : records) {
        const QJsonObject o = v.toObject();
        out[o.value(key).toInt() * 100 + (key2 ? o.value(key2).toInt() : 0)] = o;
    }
    return out;
}

// Every field the simulator keeps must stand in the image with the same value; the image's
// own fields (read marks and the like) are not the simulator's business.
void SameFields(const QString& what, const QJsonObject& sim, const QJsonObject& image, QStringList& out)
{
    for (const QString& k : sim.keys()) {
        if (k == "bank" || k == "channel" || k == "group" || k == "Mode")  // places; "Mode" is a text form
            continue;
        if (!image.contains(k))
            out << QStringLiteral("%1: %2 missing in the image").arg(what, k);
        else if (image.value(k) != sim.value(k))
            out << QStringLiteral("%1: %2 image %3, simulator %4")
                       .arg(what, k, QString::fromUtf8(QJsonDocument(QJsonArray{image.value(k)}).toJson(QJsonDocument::Compact)),
                            QString::fromUtf8(QJsonDocument(QJsonArray{sim.value(k)}).toJson(QJsonDocument::Compact)));
    }
}

// Where a read image of banks 00..lastBank, search banks and groups differs from the
// simulator's memory.
QStringList ReadMismatches(const QJsonObject& image, const QJsonObject& dump, int lastBank)
{
    // All 40 banks of 50 channels are checked. Banks above lastBank must be unread. Each channel
    // in the read banks must be read and match the simulator field by field, and a channel absent
    // from the dump must have RxFreq 0 in the image.
    QStringList out;
    const auto channels = ByKey(dump.value("MemChData").toArray(), "bank", "channel");
    const QJsonArray memory = image.value("memory").toArray();
    for (int b = 0; b < 40; ++b) {
        const QJsonArray chs = memory.at(b).toObject().value("channels").toArray();
        for (int c = 0; c < 50; ++c) {
            const QJsonObject ic = chs.at(c).toObject();
            const QString what = QStringLiteral("channel %1-%2").arg(b).arg(c);
            const bool read = ic.value("ReadState").toInt() != 0;
            if (b > lastBank) {
                if (read)
                    out << what + QStringLiteral(": read though outside --banks");
                continue;
            }
            if (!read)
                out << what + QStringLiteral(": not read");
            const auto sim = channels.find(b * 100 + c);
            if (sim != channels.end())
                SameFields(what, sim->second, ic, out);
            else if (ic.value("RxFreq").toInt() != 0)
                out << what + QStringLiteral(": empty in the simulator, not in the image");
        }
    }
    const auto headers = ByKey(dump.value("MemBankData").toArray(), "bank");
    for (int b = 0; b <= lastBank; ++b) {
        const QJsonObject h = memory.at(b).toObject().value("header").toObject();
        // std::map::at throws if the dump has no header for bank b, so every bank read is expected
        // to have one.
        if (h.value("MemBankFlag_ProtectFlag") != headers.at(b * 100).value("MemBankFlag_ProtectFlag"))
            out << QStringLiteral("bank %1 header protect flag").arg(b);
    }
    const auto banks = ByKey(dump.value("SearchBankData").toArray(), "bank");
    const QJsonArray sbanks = image.value("searchBanks").toArray();
    // Search banks are checked for all 40, independent of lastBank; one absent from the dump must
    // have LowFreq 0.
    for (int n = 0; n < 40; ++n) {
        const QJsonObject ib = sbanks.at(n).toObject();
        const auto sim = banks.find(n * 100);
        if (sim != banks.end())
            SameFields(QStringLiteral("search bank %1").arg(n), sim->second, ib, out);
        else if (ib.value("LowFreq").toInt() != 0)
            out << QStringLiteral("search bank %1: empty in the simulator, not in the image").arg(n);
    }
    // Scan and search groups are checked alike. ByKey gives group*100, so key / 100 is the group
    // index in the image's array.
    for (const auto& [simKey, imageKey] : {std::pair{"ScanGrpData", "scanGroups"}, std::pair{"SearchGrpData", "searchGroups"}}) {
        const QJsonArray groups = image.value(imageKey).toArray();
        for (const auto& [key, sim] : ByKey(dump.value(simKey).toArray(), "group"))
            SameFields(QStringLiteral("%1 %2").arg(imageKey).arg(key / 100), sim, groups.at(key / 100).toObject(), out);
    }
    if (image.value("Region") != dump.value("Region"))
        out << QStringLiteral("region");
    const QJsonArray known = image.value("known").toObject().value("OffsetFreqTable").toArray();
    // Offsets 1 to 19 must be marked known in the image and equal the dump's; index 0 is not
    // checked.
    for (int i = 1; i < 20; ++i) {
        if (!known.at(i).toBool())
            out << QStringLiteral("offset %1 not read").arg(i);
        else if (image.value("OffsetFreqTable").toArray().at(i) != dump.value("OffsetFreqTable").toArray().at(i))
            out << QStringLiteral("offset %1").arg(i);
    }
    return out;
}

// Builds "--port COMn" as the command line expects it.
QStringList Port(int com)
{
    return {QStringLiteral("--port"), QStringLiteral("COM%1").arg(com)};
}

// Returns the first matching record's title, trimmed so padding does not matter, or an empty
// string when none matches; key2 == nullptr matches on key alone.
QString TitleOf(const QJsonArray& records, const char* key, int value, const char* key2 = nullptr, int value2 = 0)
{
    for (const QJsonValue& v : records) {
        const QJsonObject o = v.toObject();
        if (o.value(key).toInt() == value && (!key2 || o.value(key2).toInt() == value2))
            return o.value("Title").toString().trimmed();
    }
    return {};
}

}  // namespace

// Each test gets its own runtime directory. Its simulators and command-line children meet there
// through XDG_RUNTIME_DIR, and it is removed when the fixture ends.
class CliE2e : public testing::Test {
protected:
    QTemporaryDir runtime;

    void SetUp() override { ASSERT_TRUE(runtime.isValid()); }

    QString Path(const QString& name) const { return runtime.filePath(name); }

    // Returns null when the simulator does not come up, so the caller's ASSERT_TRUE stops the
    // test.
    std::unique_ptr<RecordingSim> Sim(const QString& name, const QStringList& args)
    {
        auto sim = std::make_unique<RecordingSim>(runtime.path(), name);
        if (!sim->Start(args))
            return nullptr;
        return sim;
    }

    // A receiver with every search bank and group holding data and channels only in the banks
    // a short read covers, so that the read image holds all of it.
    QString SourceMemory()
    {
        // The full receiver's dump, with channels outside banks 00-01 dropped, is saved for a
        // simulator started with --load; an empty path means a step failed.
        auto full = Sim(QStringLiteral("full"), {QStringLiteral("--full")});
        if (!full)
            return {};
        QJsonObject dump = full->Dump();
        QJsonArray kept;
        for (const QJsonValue& ch : dump.value("MemChData").toArray())
            if (ch.toObject().value("bank").toInt() < kReadBanks)
                kept.append(ch);
        dump["MemChData"] = kept;
        const QString path = Path(QStringLiteral("source-memory.json"));
        return WriteJson(path, dump) ? path : QString();
    }

    // A member so the signal loop can run the same steps once per signal, with its own ASSERTs
    // ending only that pass.
    void StopMidSearchBankRead(int sig);

    // A backup of the receiver with the records of `edits` changed in the store and marked
    // so by the change tracker, saved as the program saves it.
    QString MarkedImage(int com, const std::function<void(TStore&)>& edits)
    {
        // The order is fixed: read from the receiver, load into a fresh store with the tracker
        // already attached, commit as read, apply the edits, commit as edits, then save. An empty
        // path means any step failed.
        const QString read = Path(QStringLiteral("read.json"));
        if (Read(com, read, {QStringLiteral("--quiet")}).exitCode != 0)
            return {};
        QFile f(read);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        auto store = std::make_unique<TStore>();
        store->EmptyData_Init();
        // Settled as the data window settles what it reads, so each mark keeps its old value.
        TChangeTracker tracker(*store);
        QString error;
        if (!exchange::ReadImage(f.readAll(), *store, error))
            return {};
        tracker.CommitRead();
        edits(*store);
        tracker.CommitEdit();
        const QString path = Path(QStringLiteral("changed.json"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(exchange::WriteImage(*store)) <= 0)
            return {};
        return path;
    }

    // Every read here uses the fast pace and banks 00-01; `extra` adds options after the output
    // file.
    CliResult Read(int com, const QString& image, const QStringList& extra = {})
    {
        return RunCli(runtime.path(), QStringList{QStringLiteral("read")} + Port(com) + kFastPace +
                                          QStringList{QStringLiteral("--banks"), QStringLiteral("00-01"),
                                                      QStringLiteral("--output"), image} +
                                          extra);
    }
};

TEST_F(CliE2e, ReadWritesTheReceiversMemoryAsImageAndLogsTheTraffic)
{
    auto sim = Sim(QStringLiteral("sim"), {});  // the demo receiver: few channels, groups, links
    ASSERT_TRUE(sim);

    // The "ports" listing must contain one line "COMn(device)", where device is what the port link
    // in the runtime directory points to.
    const CliResult ports = RunCli(runtime.path(), {QStringLiteral("ports")});
    EXPECT_EQ(ports.exitCode, 0) << ports.err.toStdString();
    const QString device = QFileInfo(Path(QStringLiteral("kestrel-ports/COM%1").arg(sim->Com()))).symLinkTarget();
    EXPECT_TRUE(ports.out.split(QLatin1Char('\n')).contains(QStringLiteral("COM%1(%2)").arg(sim->Com()).arg(device)))
        << ports.out.toStdString();

    const QString image = Path(QStringLiteral("backup.json"));
    const QString log = Path(QStringLiteral("traffic.log"));
    const CliResult r = Read(sim->Com(), image, {QStringLiteral("--log"), log});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The read image must equal the demo receiver's memory for banks 0 and 1; only the first 20
    // mismatches are printed.
    const QStringList mismatches = ReadMismatches(JsonFile(image), sim->Dump(), kReadBanks - 1);
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.mid(0, 20).join(QLatin1Char('\n')).toStdString();

    // The terminal's text log: sent commands plain, answers with the end mark.
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The log holds "MA0000", which addresses bank 00, and no "MA0200", because bank 02 lies
    // outside --banks 00-01.
    EXPECT_TRUE(lines.contains(QStringLiteral("MA0000"))) << "sent command";
    EXPECT_TRUE(lines.contains(QStringLiteral("AZ0~"))) << "answer with its end mark";
    EXPECT_FALSE(lines.contains(QStringLiteral("MA0200"))) << "bank 02 lies outside --banks";
}

// --summary-only asks main answers only: the channels and search banks hold what those
// carry and count as "main answer read", and nothing recalls a record or touches the
// receiver's search link list.
TEST_F(CliE2e, SummaryOnlyReadAsksMainAnswersOnly)
{
    auto sim = Sim(QStringLiteral("sim"), {QStringLiteral("--full")});
    ASSERT_TRUE(sim);
    const QJsonObject before = sim->Dump();
    const QString image = Path(QStringLiteral("summary.json"));
    const CliResult r = Read(sim->Com(), image, {QStringLiteral("--summary-only"), QStringLiteral("--quiet")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // No command may start with any of the five detail prefixes.
    for (const QString& cmd : sim->Commands())
        for (const char* detail : {"MR", "SS", "BK", "RX", "OL"})
            EXPECT_FALSE(cmd.startsWith(QLatin1String(detail))) << cmd.toStdString();
    // The search link list must be exactly as it was before the read.
    EXPECT_EQ(sim->Dump().value("SearchLink"), before.value("SearchLink"));

    const QJsonObject read = JsonFile(image);
    const auto channels = ByKey(before.value("MemChData").toArray(), "bank", "channel");
    const QJsonArray memory = read.value("memory").toArray();
    for (int b = 0; b < kReadBanks; ++b)
        for (int c = 0; c < 50; ++c) {
            const QJsonObject ch = memory.at(b).toObject().value("channels").toArray().at(c).toObject();
            // With the full receiver, every channel of banks 0 and 1 exists in the dump, so each
            // must be marked read at 1 and carry the simulator's RxFreq.
            EXPECT_EQ(ch.value("ReadState").toInt(), 1) << b << "-" << c;
            const auto sim = channels.find(b * 100 + c);
            ASSERT_NE(sim, channels.end());
            EXPECT_EQ(ch.value("RxFreq"), sim->second.value("RxFreq")) << b << "-" << c;
        }
    EXPECT_EQ(read.value("searchBanks").toArray().at(0).toObject().value("ReadState").toInt(), 1);

    // The offset list and the groups come only with a detail read.
    const CliResult refused = Read(sim->Com(), image, {QStringLiteral("--summary-only"), QStringLiteral("--what"),
                                                       QStringLiteral("memory,offsets")});
    // Exit code 2 with the option named: --summary-only together with offsets is refused as a
    // usage error.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QLatin1String("--summary-only"))) << refused.err.toStdString();
}

TEST_F(CliE2e, ImageWrittenIntoAnEmptyReceiverMakesTheSameMemory)
{
    const QString memory = SourceMemory();
    ASSERT_FALSE(memory.isEmpty());
    auto source = Sim(QStringLiteral("source"), {QStringLiteral("--load"), memory});
    ASSERT_TRUE(source);
    const QString image = Path(QStringLiteral("backup.json"));
    // The source receiver holds only what SourceMemory kept, so the read image covers all of its
    // channels.
    const CliResult read = Read(source->Com(), image, {QStringLiteral("--quiet")});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    const QJsonObject expected = source->Dump();

    auto empty = Sim(QStringLiteral("empty"), {QStringLiteral("--empty")});
    ASSERT_TRUE(empty);
    const QStringList write = QStringList{QStringLiteral("write")} + Port(empty->Com()) + kFastPace;

    // Banks 02-39 were not read, so the write leaves them out and asks first: a "no" on the
    // terminal writes nothing at all.
    const CliResult no = RunCli(runtime.path(), write + QStringList{image}, "n\n");
    EXPECT_EQ(no.exitCode, 1) << no.err.toStdString();
    EXPECT_TRUE(no.err.contains(QLatin1String("Go on?"))) << no.err.toStdString();
    EXPECT_TRUE(empty->Commands().isEmpty()) << empty->Commands().join(' ').toStdString();

    // With --yes it goes on; records left out make it "done with skipped records".
    const CliResult yes = RunCli(runtime.path(), write + QStringList{QStringLiteral("--yes"), image});
    // The write goes on under --yes but still ends with exit code 1, because of the records it
    // left out.
    EXPECT_EQ(yes.exitCode, 1) << yes.err.toStdString();
    EXPECT_TRUE(yes.err.contains(QLatin1String("(--yes)"))) << yes.err.toStdString();
    QJsonObject written = empty->Dump();
    QJsonObject want = expected;
    // Bank titles do not go over the line; the live search link list is the receiver's own
    // state, saved and put back around the search bank write.
    want["MemBankData"] = written.value("MemBankData");
    want["SearchLink"] = written.value("SearchLink");
    for (const QString& key : want.keys())
        EXPECT_EQ(written.value(key), want.value(key)) << key.toStdString();
    // The key sets must match too, so no field is missing from either side.
    EXPECT_EQ(written.keys(), want.keys());

    // Every record written was read back and came back as sent.
    EXPECT_TRUE(yes.err.contains(QRegularExpression(QStringLiteral("Checked: [1-9][0-9]* record\\(s\\) read back"))))
        << yes.err.toStdString();
    EXPECT_FALSE(yes.err.contains(QLatin1String("not confirmed"))) << yes.err.toStdString();

    // A backup carries no change marks: --changes-only sends nothing and says so.
    const int sent = empty->Commands().size();
    const CliResult changes = RunCli(runtime.path(), write + QStringList{QStringLiteral("--changes-only"), image});
    EXPECT_EQ(changes.exitCode, 0) << changes.err.toStdString();
    EXPECT_TRUE(changes.err.contains(QLatin1String("Nothing to write"))) << changes.err.toStdString();
    EXPECT_EQ(empty->Commands().size(), sent);
}

// A full write whose check loses an answer names the record it could not check.
TEST_F(CliE2e, FullWriteNamesTheRecordsItCouldNotReadBack)
{
    auto source = Sim(QStringLiteral("source"), {});
    ASSERT_TRUE(source);
    const QString image = Path(QStringLiteral("backup.json"));
    ASSERT_EQ(Read(source->Com(), image, {QStringLiteral("--quiet"), QStringLiteral("--what"),
                                          QStringLiteral("memory")}).exitCode, 0);
    // The write itself asks no channel; the check's first channel read goes unanswered.
    auto target = Sim(QStringLiteral("target"), {QStringLiteral("--lose"), QStringLiteral("MA:1")});
    ASSERT_TRUE(target);
    const QStringList write = QStringList{QStringLiteral("write")} + Port(target->Com()) + kFastPace +
                              QStringList{QStringLiteral("--yes"), QStringLiteral("--quiet")};
    const CliResult r = RunCli(runtime.path(), write + QStringList{image});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("Written, not confirmed: channel 00-00 (no answer to its read-back)"))) << r.err.toStdString();

    // --no-verify: no read-back at all.
    const int sent = target->Commands().size();
    const CliResult unchecked = RunCli(runtime.path(), write + QStringList{QStringLiteral("--no-verify"), image});
    EXPECT_FALSE(unchecked.err.contains(QLatin1String("Checked:"))) << unchecked.err.toStdString();
    for (const QString& c : target->Commands().mid(sent))
        EXPECT_FALSE(c.startsWith(QLatin1String("MA"))) << c.toStdString();
}

// Two channels and a search bank changed offline: only they go out, are read back, and the
// receiver holds the new values.
TEST_F(CliE2e, ChangesOnlyWritesTheMarkedRecordsAndChecksThem)
{
    auto sim = Sim(QStringLiteral("sim"), {QStringLiteral("--full")});
    ASSERT_TRUE(sim);
    // Three records are edited: channels 00-03 and 01-07, and search bank 05.
    const QString image = MarkedImage(sim->Com(), [](TStore& s) {
        SetTitleText(s.MemChData[0][3].Title, u"CLI CHANGE A");
        SetTitleText(s.MemChData[1][7].Title, u"CLI CHANGE B");
        SetTitleText(s.SearchBankData[5].Title, u"CLI RANGE");
    });
    ASSERT_FALSE(image.isEmpty());
    // The image's bytes are saved here to prove at the end that the write did not rewrite the
    // file.
    const QByteArray fileBefore = [&] {
        QFile f(image);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const int before = sim->Commands().size();
    const QStringList write = QStringList{QStringLiteral("write")} + Port(sim->Com()) + kFastPace +
                              QStringList{QStringLiteral("--changes-only"), QStringLiteral("--quiet")};
    // "n" on the terminal: nothing goes out.
    const CliResult no = RunCli(runtime.path(), write + QStringList{image}, "n\n");
    EXPECT_EQ(no.exitCode, 1) << no.err.toStdString();
    EXPECT_TRUE(no.err.contains(QLatin1String("Go on?"))) << no.err.toStdString();
    EXPECT_EQ(sim->Commands().size(), before) << sim->Commands().mid(before).join(' ').toStdString();

    const CliResult r = RunCli(runtime.path(), write + QStringList{QStringLiteral("--yes"), image});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The listing, old -> new, came before the write.
    for (const char* part : {"channel 00-03: Title", "CLI CHANGE A", "channel 01-07", "search bank 05: Title"})
        EXPECT_TRUE(r.err.contains(QLatin1String(part))) << part << "\n" << r.err.toStdString();

    // Only the commands of the --yes run; AddressedRecord gives an empty string for a command that
    // addresses no record.
    const QStringList sent = sim->Commands().mid(before);
    QSet<QString> addressed;
    for (const QString& c : sent)
        if (const QString rec = AddressedRecord(c); !rec.isEmpty())
            addressed << rec;
    EXPECT_EQ(addressed, (QSet<QString>{"channel 00-03", "channel 01-07", "search bank 05"})) << sent.join(' ').toStdString();
    // Each write command appears exactly once; the pattern is anchored to the start of the
    // command.
    for (const char* write : {"MX0003", "MX0107", "SE05"})
        EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^") + write)).size(), 1) << write;
    // Written, then read back.
    EXPECT_LT(sent.indexOf(QRegularExpression("^MX0003")), sent.lastIndexOf(QRegularExpression("^MA0003")));

    const QJsonObject dump = sim->Dump();
    EXPECT_EQ(TitleOf(dump.value("MemChData").toArray(), "bank", 0, "channel", 3), QStringLiteral("CLI CHANGE A"));
    EXPECT_EQ(TitleOf(dump.value("MemChData").toArray(), "bank", 1, "channel", 7), QStringLiteral("CLI CHANGE B"));
    EXPECT_EQ(TitleOf(dump.value("SearchBankData").toArray(), "bank", 5), QStringLiteral("CLI RANGE"));

    // The image file is not rewritten behind the user's back.
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fileBefore);
}

// import-csv marks what it changed, as the window's Import Channels does, with the value
// read as the old one, so that a write of the changes afterwards sends that channel and no
// other.
TEST_F(CliE2e, ImportCsvMarksItsChangesForAWriteOfTheChanges)
{
    auto sim = Sim(QStringLiteral("sim"), {QStringLiteral("--full")});
    ASSERT_TRUE(sim);
    const QString read = Path(QStringLiteral("read.json"));
    ASSERT_EQ(Read(sim->Com(), read, {QStringLiteral("--quiet")}).exitCode, 0);
    const QString csv = Path(QStringLiteral("bank01.csv"));
    // Channels of bank 01 are exported from the read image to CSV, to be edited as a user would.
    ASSERT_EQ(RunCli(runtime.path(), {QStringLiteral("export-csv"), QStringLiteral("--bank"), QStringLiteral("01"), read, csv})
                  .exitCode,
              0);

    // Channel 01-07 gets a new title and a new noise reduction (read in full, so both go out).
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<exchange::CsvRecord> rows;
    exchange::CsvSyntaxError syntax;
    ASSERT_TRUE(exchange::ParseCsv(QString::fromUtf8(f.readAll()), rows, syntax));
    f.close();
    const QStringList head = rows[0].fields;
    // A reference into `rows`, so the edits below change what is written out. rows[0] is the
    // header, and the check below confirms that rows[1 + 7] is bank 01, channel 07.
    QStringList& row = rows[1 + 7].fields;
    ASSERT_EQ(row.value(0) + row.value(1), QStringLiteral("0107"));
    const QString oldTitle = row[head.indexOf("Title")];
    QString& nr = row[head.indexOf("NR")];
    ASSERT_FALSE(nr.isEmpty()) << "read in full";
    // The NR value is toggled: from OFF it becomes LOW (expected 1 on the receiver), from anything
    // else it becomes OFF (expected 0).
    const int newNr = nr == QLatin1String("OFF") ? 1 : 0;
    nr = newNr == 1 ? QStringLiteral("LOW") : QStringLiteral("OFF");
    row[head.indexOf("Title")] = QStringLiteral("CSV EDIT");
    QString text;
    for (const exchange::CsvRecord& r : rows)
        text += exchange::CsvLine(r.fields);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();

    const QString changed = Path(QStringLiteral("changed.json"));
    const CliResult in = RunCli(runtime.path(), {QStringLiteral("import-csv"), read, csv, QStringLiteral("--output"), changed});
    ASSERT_EQ(in.exitCode, 0) << in.err.toStdString();
    EXPECT_TRUE(in.err.contains(QLatin1String("1 channel(s) changed"))) << in.err.toStdString();
    // Exactly one channel mark must be saved, at key 107, and its old title must be the one read
    // from the receiver, not the edit.
    const QJsonArray marked = JsonFile(changed).value("changes").toObject().value("channels").toArray();
    ASSERT_EQ(marked.size(), 1) << QJsonDocument(marked).toJson().toStdString();
    const QJsonObject mark = marked[0].toObject();
    EXPECT_EQ(mark.value("bank").toInt() * 100 + mark.value("channel").toInt(), 107);
    EXPECT_EQ(mark.value("old").toObject().value("Title").toString(), oldTitle) << "the old value is the one read";

    const int before = sim->Commands().size();
    const CliResult w = RunCli(runtime.path(), QStringList{QStringLiteral("write")} + Port(sim->Com()) + kFastPace +
                                                   QStringList{QStringLiteral("--changes-only"), QStringLiteral("--yes"),
                                                               QStringLiteral("--quiet"), changed});
    ASSERT_EQ(w.exitCode, 0) << w.err.toStdString();
    const QStringList sent = sim->Commands().mid(before);
    QSet<QString> addressed;
    for (const QString& c : sent)
        if (const QString rec = AddressedRecord(c); !rec.isEmpty())
            addressed << rec;
    // Only channel 01-07 is addressed, and the receiver then holds both the new title and the
    // toggled noise reduction.
    EXPECT_EQ(addressed, QSet<QString>{QStringLiteral("channel 01-07")}) << sent.join(' ').toStdString();
    const auto held = ByKey(sim->Dump().value("MemChData").toArray(), "bank", "channel");
    ASSERT_TRUE(held.count(107));
    EXPECT_EQ(held.at(107).value("Title").toString().trimmed(), QStringLiteral("CSV EDIT"));
    EXPECT_EQ(held.at(107).value("Dem_DENOIS").toInt(), newNr);
}

// A file the command line is to write is checked before the port opens: nothing is sent,
// nothing is written, and the message names the file and what is wrong with it.
TEST_F(CliE2e, PathsThatCannotBeWrittenAreRefusedBeforeThePortOpens)
{
    auto sim = Sim(QStringLiteral("sim"), {});
    ASSERT_TRUE(sim);
    const QString image = Path(QStringLiteral("image.json"));
    {
        auto store = std::make_unique<TStore>();
        // A valid image of an empty store, so the write and diff cases fail on their paths and not
        // on the input.
        store->EmptyData_Init();
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exchange::WriteImage(*store));
    }
    const QString missing = Path(QStringLiteral("no-such-folder/out"));
    // A path under a regular file, whose parent exists but is not a folder.
    const QString underFile = image + QStringLiteral("/x.log");
    const QString good = Path(QStringLiteral("good.json"));
    const QStringList port = Port(sim->Com()) + kFastPace;
    const struct {
        QStringList args;
        QString path;
        const char* why;
    } cases[] = {
        {QStringList{"read"} + port + QStringList{"--output", missing}, missing, "does not exist"},
        {QStringList{"read"} + port + QStringList{"--output", runtime.path()}, runtime.path(), "it is a folder"},
        {QStringList{"read"} + port + QStringList{"--output", good, "--log", missing}, missing, "does not exist"},
        {QStringList{"read"} + port + QStringList{"--output", good, "--log", underFile}, underFile, "is not a folder"},
        {QStringList{"write"} + port + QStringList{"--yes", "--log", missing, image}, missing, "does not exist"},
        {QStringList{"diff", image} + port + QStringList{"--log", missing}, missing, "does not exist"},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(runtime.path(), c.args);
        const std::string what = c.args.join(' ').toStdString();
        // Every case must end with exit code 2, naming the path and the reason. No command may
        // reach the simulator, and good.json must not exist, even in the cases where it is a valid
        // --output.
        EXPECT_EQ(r.exitCode, 2) << what << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.path + QStringLiteral(" cannot be written: ")) && r.err.contains(QLatin1String(c.why)))
            << what << "\n" << r.err.toStdString();
        EXPECT_TRUE(sim->Commands().isEmpty()) << what << ": " << sim->Commands().join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(good)) << what;
    }
}

// A receiver that takes every set command but does not answer the "DS" query: the check
// after the write cannot confirm the DCS code, and says so instead of comparing a blank.
TEST_F(CliE2e, ChangesOnlyCheckWithoutAnAnswerIsNotConfirmed)
{
    auto source = Sim(QStringLiteral("source"), {QStringLiteral("--full")});
    ASSERT_TRUE(source);
    const QString image = MarkedImage(source->Com(), [](TStore& s) { SetTitleText(s.MemChData[0][3].Title, u"CLI CHANGE A"); });
    ASSERT_FALSE(image.isEmpty());
    // The target takes every set command but leaves the "DS" query unanswered.
    auto target = Sim(QStringLiteral("target"),
                      {QStringLiteral("--full"), QStringLiteral("--no-query-answer"), QStringLiteral("DS")});
    ASSERT_TRUE(target);
    const QStringList write = QStringList{QStringLiteral("write")} + Port(target->Com()) + kFastPace +
                              QStringList{QStringLiteral("--changes-only"), QStringLiteral("--yes"), QStringLiteral("--quiet")};
    const CliResult r = RunCli(runtime.path(), write + QStringList{image});
    // The write itself succeeds, yet exit code 1, the "not confirmed" line naming DCS, and no
    // compare or success wording show that a missing answer is not taken as a match. The channel
    // stays marked changed.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("Written, not confirmed: channel 00-03 (DCS: no answer)")))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1String("differs"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1String("read back as written"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("Still marked changed: channel 00-03."))) << r.err.toStdString();
    EXPECT_EQ(TitleOf(target->Dump().value("MemChData").toArray(), "bank", 0, "channel", 3),
              QStringLiteral("CLI CHANGE A"));
}

// Someone changed channel 00-03 at the receiver after the image was read (the edit lands
// right after the first "AZ" of the write). A change of a field the write would carry keeps
// the record from being written unless --overwrite; a parameter the image left alone stays
// as the receiver holds it while the title goes out.
TEST_F(CliE2e, ChangesOnlyWritesNothingOverWhatTheReceiverChangedSinceTheRead)
{
    auto source = Sim(QStringLiteral("source"), {QStringLiteral("--full")});
    ASSERT_TRUE(source);
    const QString image = MarkedImage(source->Com(), [](TStore& s) { SetTitleText(s.MemChData[0][3].Title, u"CLI CHANGE A"); });
    ASSERT_FALSE(image.isEmpty());
    // The hand edit handed to the simulator; per the comment above, it lands after the write's
    // first "AZ".
    const QString moved = QStringLiteral("AZ:1:MX0003 MP0 RF146.0 MD0F0 AU0 PT1 TTHAND EDIT");
    const struct {
        const char* name;
        QString edit;
        QStringList extra;
        int exitCode;
        const char* title;  // on the receiver afterwards
        const char* said;
    } cases[] = {
        {"frequency",
         moved,
         {},
         1,
         "HAND EDIT",
         "Not written, the receiver's record changed since it was read: channel 00-03 (Freq (MHz): "},
        {"overwrite",
         moved,
         {QStringLiteral("--overwrite")},
         0,
         "CLI CHANGE A",
         "Your whole record goes over the receiver's: channel 00-03."},
        {"tone",
         QStringLiteral("AZ:1:MR0003;CN9"),
         {},
         0,
         "CLI CHANGE A",
         "Taken from the receiver, fields you did not change: channel 00-03 (CTCSS: "},
    };
    for (const auto& c : cases) {
        auto target = Sim(QString::fromLatin1(c.name), {QStringLiteral("--full"), QStringLiteral("--hand-edit"), c.edit});
        ASSERT_TRUE(target) << c.name;
        const QStringList write = QStringList{QStringLiteral("write")} + Port(target->Com()) + kFastPace +
                                  QStringList{QStringLiteral("--changes-only"), QStringLiteral("--yes")} + c.extra;
        const CliResult r = RunCli(runtime.path(), write + QStringList{image});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.said))) << c.name << "\n" << r.err.toStdString();
        const QJsonArray channels = target->Dump().value("MemChData").toArray();
        EXPECT_EQ(TitleOf(channels, "bank", 0, "channel", 3), QLatin1String(c.title)) << c.name;
        for (const QJsonValue& v : channels) {
            const QJsonObject o = v.toObject();
            if (o.value("bank").toInt() != 0 || o.value("channel").toInt() != 3)
                continue;
            // Only the refused case is exit code 1, and there the receiver must still hold the
            // frequency of the hand edit.
            if (c.exitCode == 1)
                EXPECT_EQ(o.value("RxFreq").toInt(), 146000000) << c.name;
            // In the tone case the CTCSS code must stay as the receiver holds it (9), while the
            // title is the new one.
            if (QLatin1String(c.name) == QLatin1String("tone"))
                EXPECT_EQ(o.value("CTCSS_CODE").toInt(), 9) << c.name;
        }
    }
}

TEST_F(CliE2e, ChangesOnlyNamesARefusedRecordAndEndsWithProblems)
{
    // Every search bank summary line is refused, without effect.
    auto sim = Sim(QStringLiteral("sim"), {QStringLiteral("--full"), QStringLiteral("--error"), QStringLiteral("SE")});
    ASSERT_TRUE(sim);
    const QString image = MarkedImage(sim->Com(), [](TStore& s) {
        SetTitleText(s.MemChData[0][3].Title, u"CLI CHANGE A");
        SetTitleText(s.SearchBankData[5].Title, u"CLI RANGE");
    });
    ASSERT_FALSE(image.isEmpty());
    // With --update the image file is saved again after the write; without it the file stays
    // unchanged, as the earlier test checks.
    const CliResult r = RunCli(runtime.path(), QStringList{QStringLiteral("write")} + Port(sim->Com()) + kFastPace +
                                                   QStringList{QStringLiteral("--changes-only"), QStringLiteral("--update"),
                                                               QStringLiteral("--yes"), QStringLiteral("--quiet"), image});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("Still marked changed: search bank 05."))) << r.err.toStdString();
    // The channel went through.
    EXPECT_EQ(TitleOf(sim->Dump().value("MemChData").toArray(), "bank", 0, "channel", 3), QStringLiteral("CLI CHANGE A"));

    // --update saved the image again: only the refused record is still marked, with its edit.
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    auto store = std::make_unique<TStore>();
    store->EmptyData_Init();
    QString error;
    ASSERT_TRUE(exchange::ReadImage(f.readAll(), *store, error)) << error.toStdString();
    TChangeTracker marks(*store);
    // Only one record remains marked, in the second count, and it is search bank 05.
    EXPECT_EQ(marks.Counts(), (TChangeCounts{0, 1, 0, 0, 0}));
    EXPECT_TRUE(marks.IsChanged({RecordKind::SearchBank, 5}));
    // Titles are stored padded, so only the first nine characters, "CLI RANGE", are compared.
    EXPECT_EQ(TitleText(store->SearchBankData[5].Title).substr(0, 9), u"CLI RANGE");
}

TEST_F(CliE2e, DiffTellsEqualFromUnequalAndAMissingFile)
{
    auto sim = Sim(QStringLiteral("sim"), {});
    ASSERT_TRUE(sim);
    const QString a = Path(QStringLiteral("a.json"));
    const CliResult read = Read(sim->Com(), a, {QStringLiteral("--quiet")});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();

    // The receiver as it stands against its backup.
    const CliResult same = RunCli(runtime.path(), QStringList{QStringLiteral("diff"), a} + Port(sim->Com()) +
                                                      kFastPace + QStringList{QStringLiteral("--banks"), QStringLiteral("00-01")});
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_TRUE(same.out.isEmpty()) << same.out.toStdString();

    QJsonObject changed = JsonFile(a);
    QJsonArray memory = changed["memory"].toArray();
    QJsonObject bank = memory[0].toObject();
    QJsonArray channels = bank["channels"].toArray();
    QJsonObject ch = channels[0].toObject();
    const qint64 was = ch["RxFreq"].toInteger();
    // 12500 Hz is added to the first channel of bank 00.
    ch["RxFreq"] = was + 12500;
    channels[0] = ch;
    bank["channels"] = channels;
    memory[0] = bank;
    changed["memory"] = memory;
    const QString b = Path(QStringLiteral("b.json"));
    ASSERT_TRUE(WriteJson(b, changed));

    const CliResult equal = RunCli(runtime.path(), {QStringLiteral("diff"), a, a});
    EXPECT_EQ(equal.exitCode, 0);
    EXPECT_TRUE(equal.out.isEmpty());
    const CliResult unequal = RunCli(runtime.path(), {QStringLiteral("diff"), a, b});
    EXPECT_EQ(unequal.exitCode, 1);
    // In MHz as the table shows it (the simulator's frequencies are whole 10 Hz).
    const auto mhz = [](qint64 hz) {
        // Whole MHz, then the remainder in 10 Hz steps padded to five digits: 146012500 Hz gives
        // 146 and 12500/10 = 1250, so "146.01250".
        return QStringLiteral("%1.%2").arg(hz / 1000000).arg(hz % 1000000 / 10, 5, 10, QLatin1Char('0'));
    };
    EXPECT_EQ(unequal.out,
              QStringLiteral("bank 00 channel 00: Freq (MHz): %1 \u2192 %2\n").arg(mhz(was), mhz(was + 12500)));

    const QString missing = Path(QStringLiteral("missing.json"));
    // A missing file is a usage-type failure, exit code 2, with the path named on stderr.
    const CliResult gone = RunCli(runtime.path(), {QStringLiteral("diff"), a, missing});
    EXPECT_EQ(gone.exitCode, 2);
    EXPECT_TRUE(gone.err.contains(missing)) << gone.err.toStdString();
}

TEST_F(CliE2e, CtrlCOrTermStopsAsAbortAndPutsTheSearchLinkListBack)
{
    // Both signals must give the same result: exit code 130, links restored, and no image.
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
        StopMidSearchBankRead(sig);
    }
}

void CliE2e::StopMidSearchBankRead(int sig)
{
    // The signal number is part of the name, so each pass gets its own simulator and port.
    auto sim = Sim(QStringLiteral("sim%1").arg(sig), {QStringLiteral("--full")});
    ASSERT_TRUE(sim);
    const QJsonValue links = sim->Dump().value("SearchLink");
    ASSERT_FALSE(links.toArray().isEmpty());
    const QString image = Path(QStringLiteral("partial.json"));
    // Slower pacing: forty search bank chains take seconds, so the signal lands mid-read.
    auto p = StartCli(runtime.path(), QStringList{QStringLiteral("read")} + Port(sim->Com()) +
                                          QStringList{QStringLiteral("--test-pace"), QStringLiteral("10,1"),
                                                      QStringLiteral("--what"), QStringLiteral("searchbanks"),
                                                      QStringLiteral("--output"), image});
    // Wait until the read has replaced the receiver's link list.
    for (int i = 0; i < 3000 && !sim->Commands().contains(QStringLiteral("BK99")); ++i)
        QThread::msleep(5);
    ASSERT_TRUE(sim->Commands().contains(QStringLiteral("BK99")));
    ASSERT_EQ(p->state(), QProcess::Running);
    ::kill(static_cast<pid_t>(p->processId()), sig);
    const CliResult r = Finish(*p);
    // After the signal the child ends with exit code 130. Its last command is "EX", the receiver's
    // link list equals the one it had at the start, and no image file is left.
    EXPECT_EQ(r.exitCode, 130) << r.err.toStdString();
    EXPECT_EQ(sim->Dump().value("SearchLink"), links);
    EXPECT_EQ(sim->Commands().last(), QStringLiteral("EX"));
    EXPECT_FALSE(QFile::exists(image)) << "an interrupted read is no backup";
}

TEST_F(CliE2e, WriteWithoutTheReceiversRegionConfirmedSendsNoSetCommand)
{
    auto source = Sim(QStringLiteral("source"), {QStringLiteral("--full")});
    ASSERT_TRUE(source);
    const QString image = Path(QStringLiteral("backup.json"));
    ASSERT_EQ(Read(source->Com(), image, {QStringLiteral("--quiet")}).exitCode, 0);

    // A receiver that keeps its region to itself, and one of another region.
    const QStringList targets[] = {{QStringLiteral("--empty"), QStringLiteral("--no-answer"), QStringLiteral("AZ")},
                                   {QStringLiteral("--empty"), QStringLiteral("--region"), QStringLiteral("euro")}};
    // Two refusals in the order of `targets`: no answer to the region query, and a region other
    // than the data's.
    const char* const why[] = {"did not answer the region query", "The receiver's region is EURO., the data's is USA"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(targets[i].join(' ').toStdString());
        auto target = Sim(QStringLiteral("target%1").arg(i), targets[i]);
        ASSERT_TRUE(target);
        const QJsonObject before = target->Dump();
        const CliResult r = RunCli(runtime.path(), QStringList{QStringLiteral("write")} + Port(target->Com()) +
                                                       kFastPace + QStringList{QStringLiteral("--yes"), image});
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(why[i]))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("nothing was written"))) << r.err.toStdString();
        EXPECT_EQ(target->Dump(), before);
        // Only "AZ", "IX0" and "EX" may reach the target, so no set command went out.
        for (const QString& c : target->Commands())
            EXPECT_TRUE(c == QLatin1String("AZ") || c == QLatin1String("IX0") || c == QLatin1String("EX"))
                << c.toStdString();
    }
}

TEST_F(CliE2e, SearchLinkListNotTakenBackEndsWithExitCode1AndStaysInTheImageAndLog)
{
    for (const char* mode : {"refuse", "ignore"}) {
        SCOPED_TRACE(mode);
        // The simulator does not take back its link list, once by refusing and once by ignoring
        // the command.
        auto sim = Sim(QStringLiteral("sim-%1").arg(QLatin1String(mode)),
                       {QStringLiteral("--link-restore"), QLatin1String(mode)});
        ASSERT_TRUE(sim);
        const QJsonObject before = sim->Dump();
        const QJsonArray links = before.value("SearchLink").toArray();
        ASSERT_FALSE(links.isEmpty());
        QStringList banks;
        for (const QJsonValue& b : links)
            banks << QStringLiteral("%1").arg(b.toInt(), 2, 10, QLatin1Char('0'));
        const QString words = QStringLiteral("did not take back its search link list ") + banks.join(' ');
        const QString image = Path(QStringLiteral("links-%1.json").arg(QLatin1String(mode)));
        const QString log = Path(QStringLiteral("links-%1.log").arg(QLatin1String(mode)));
        const CliResult r = RunCli(runtime.path(), QStringList{QStringLiteral("read")} + Port(sim->Com()) + kFastPace +
                                                       QStringList{QStringLiteral("--what"), QStringLiteral("searchbanks"),
                                                                   QStringLiteral("--log"), log,
                                                                   QStringLiteral("--output"), image});
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(words)) << r.err.toStdString();
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromLatin1(f.readAll()).contains(words));
        EXPECT_EQ(JsonFile(image).value("searchLinkKept").toArray(), links);
        int restores = 0;
        // Counts "BK" commands other than the bare "BK" and "BK99"; exactly three must be sent.
        for (const QString& c : sim->Commands())
            restores += c.startsWith(QLatin1String("BK")) && c != QLatin1String("BK") && c != QLatin1String("BK99");
        EXPECT_EQ(restores, 3);
        // The receiver holds no link now; nothing else changed.
        QJsonObject after = sim->Dump();
        QJsonObject expected = before;
        // The only allowed difference is an empty link list; everything else in the dump must be
        // unchanged.
        expected["SearchLink"] = QJsonArray{};
        EXPECT_EQ(after, expected);
    }
}

TEST_F(CliE2e, CtrlCInAWriteFinishesTheRecordAndClosesTheFrame)
{
    const QString memory = SourceMemory();
    ASSERT_FALSE(memory.isEmpty());
    auto source = Sim(QStringLiteral("source"), {QStringLiteral("--load"), memory});
    ASSERT_TRUE(source);
    const QString image = Path(QStringLiteral("backup.json"));
    ASSERT_EQ(Read(source->Com(), image, {QStringLiteral("--quiet"), QStringLiteral("--what"),
                                          QStringLiteral("memory")}).exitCode, 0);

    auto empty = Sim(QStringLiteral("empty"), {QStringLiteral("--empty")});
    ASSERT_TRUE(empty);
    // A full write under --yes, at the slower pace so there is time to interrupt it.
    auto p = StartCli(runtime.path(), QStringList{QStringLiteral("write")} + Port(empty->Com()) +
                                          QStringList{QStringLiteral("--test-pace"), QStringLiteral("10,1"),
                                                      QStringLiteral("--yes"), image});
    const auto channelWrites = [&] {
        int n = 0;
        for (const QString& c : empty->Commands())
            n += c.startsWith(QLatin1String("MX")) ? 1 : 0;
        return n;
    };
    // Polls at most 15 s until three channel writes have reached the receiver.
    for (int i = 0; i < 3000 && channelWrites() < 3; ++i)
        QThread::msleep(5);
    ASSERT_GE(channelWrites(), 3);
    ASSERT_EQ(p->state(), QProcess::Running);
    ::kill(static_cast<pid_t>(p->processId()), SIGINT);
    const CliResult r = Finish(*p);
    EXPECT_EQ(r.exitCode, 130) << r.err.toStdString();
    const QStringList sent = empty->Commands();
    ASSERT_GE(sent.size(), 2);
    // The last two commands are "IX0" then "EX", and fewer than 100 channel writes (2 banks × 50)
    // went out.
    EXPECT_EQ(sent.mid(sent.size() - 2), (QStringList{QStringLiteral("IX0"), QStringLiteral("EX")}));
    EXPECT_LT(channelWrites(), kReadBanks * 50) << "stopped before the last channel";
    // No later part of the image went out after the stop.
    for (const QString& c : sent)
        EXPECT_FALSE(c.startsWith(QLatin1String("SE")) || c.startsWith(QLatin1String("MG"))) << c.toStdString();
}

TEST_F(CliE2e, BusyPortEndsWithExitCode3AndTheReason)
{
    auto sim = Sim(QStringLiteral("sim"), {});
    ASSERT_TRUE(sim);
    // Another program holds the port, as the serial component itself holds it.
    const QString link = Path(QStringLiteral("kestrel-ports/COM%1").arg(sim->Com()));
    // The port link is opened and locked exclusively without blocking, so the command line's own
    // open finds the port taken.
    const int fd = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const QString image = Path(QStringLiteral("none.json"));
    // The lock is held for the whole read and released only after it.
    const CliResult r = Read(sim->Com(), image);
    ::close(fd);
    // Exit code 3 with the port and "busy" named; no image is written and no command reaches the
    // simulator.
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("COM%1").arg(sim->Com()))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("busy"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(image));
    EXPECT_TRUE(sim->Commands().isEmpty());
}

TEST_F(CliE2e, PortLostMidReadEndsWithExitCode3AndNoImage)
{
    // The simulator drops the link partway through the read.
    auto sim = Sim(QStringLiteral("sim"), {QStringLiteral("--disconnect-after"), QStringLiteral("40")});
    ASSERT_TRUE(sim);
    const QString image = Path(QStringLiteral("none.json"));
    const CliResult r = Read(sim->Com(), image);
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    // Exit code 3, the program name and port at the start of the message, "unplugged" as the
    // reason, and no image file.
    EXPECT_TRUE(r.err.contains(QStringLiteral("kestrel-datautility: COM%1").arg(sim->Com()))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("unplugged"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(image)) << "a read cut off from its port is no backup";
}

int main(int argc, char** argv)
{
    // The application object is created before any test runs and lives until RUN_ALL_TESTS
    // returns, so QProcess and the other Qt classes have one for the whole run.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
