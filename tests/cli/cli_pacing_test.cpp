// SPDX-License-Identifier: GPL-3.0-or-later
// The answer-paced (fast) pacing end to end, through the command line against the
// simulator: a fast read brings exactly what the standard read brings, a receiver that loses
// commands sent too soon after its last answer is still read in full, and a fast write is
// read back clean.
#include "CliRun.h"
#include "RecordingSim.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns an empty object when the file cannot be opened or does not hold a JSON object, so a
// missing image makes the comparisons fail instead of crashing.
QJsonObject JsonFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Builds the port option pair, e.g. 3 gives "--port COM3".
QStringList Port(int com)
{
    return {QStringLiteral("--port"), QStringLiteral("COM%1").arg(com)};
}

// The standard pacing at a hundredth of its pause, the answer waits whole.
const QStringList kQuickStandard{QStringLiteral("--test-pace"), QStringLiteral("100,1")};
// Selects the answer-paced pacing, which the program announces on standard error.
const QStringList kFast{QStringLiteral("--pace"), QStringLiteral("fast")};

class CliPacing : public testing::Test {
protected:
    // Holds the simulators' files, the sparse memories and the images read, and is removed after
    // each test.
    QTemporaryDir runtime;

    void SetUp() override { ASSERT_TRUE(runtime.isValid()); }
    QString Path(const QString& name) const { return runtime.filePath(name); }

    // Returns null when the simulator fails to start, so a test can ASSERT on the pointer before
    // using it.
    std::unique_ptr<RecordingSim> Sim(const QString& name, const QStringList& args)
    {
        auto sim = std::make_unique<RecordingSim>(runtime.path(), name);
        return sim->Start(args) ? std::move(sim) : nullptr;
    }

    // The full receiver's memory with `perBank` channels in each of the first `banks` banks.
    QString SparseMemory(int banks, int perBank)
    {
        // A separate simulator with the full memory is started only to take its dump.
        auto full = Sim(QStringLiteral("full"), {QStringLiteral("--full")});
        if (!full)
            return {};
        QJsonObject dump = full->Dump();
        QJsonArray kept;
        for (const QJsonValue& v : dump.value("MemChData").toArray()) {
            const QJsonObject ch = v.toObject();
            // Keeps the first `banks` banks and, within each, channels whose number is a multiple
            // of 50 / perBank: perBank 10 gives a step of 5, so channels 0, 5, … 45; perBank 5
            // gives a step of 10.
            if (ch.value("bank").toInt() < banks && ch.value("channel").toInt() % (50 / perBank) == 0)
                kept.append(ch);
        }
        dump["MemChData"] = kept;
        // The name carries the shape, e.g. memory-4x10.json, so memories of different shapes do
        // not overwrite one another.
        const QString path = Path(QStringLiteral("memory-%1x%2.json").arg(banks).arg(perBank));
        QFile f(path);
        // An empty string means the file could not be written, which callers test with isEmpty.
        return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(dump).toJson()) > 0 ? path : QString();
    }

    // `what` defaults to reading memory only; passing an empty list drops the --what option.
    CliResult Read(int com, const QString& banks, const QStringList& pacing, const QString& image,
                   const QStringList& what = {QStringLiteral("--what"), QStringLiteral("memory")})
    {
        return RunCli(runtime.path(), QStringList{QStringLiteral("read")} + Port(com) + pacing + what +
                                          QStringList{QStringLiteral("--banks"), banks,
                                                      QStringLiteral("--output"), image});
    }
};

// Takes the first `count` entries of the image's memory array; QJsonArray::at past the end gives
// undefined values, so a short image fails the comparison.
QJsonArray Banks(const QJsonObject& image, int count)
{
    QJsonArray out;
    const QJsonArray memory = image.value("memory").toArray();
    for (int b = 0; b < count; ++b)
        out.append(memory.at(b));
    return out;
}

TEST_F(CliPacing, AFastReadBringsWhatTheStandardReadBrings)
{
    auto sim = Sim(QStringLiteral("sim"), {QStringLiteral("--full")});
    ASSERT_TRUE(sim);
    const QString standard = Path(QStringLiteral("standard.json"));
    const QString fast = Path(QStringLiteral("fast.json"));
    const CliResult s = Read(sim->Com(), QStringLiteral("00-01"), kQuickStandard, standard);
    ASSERT_EQ(s.exitCode, 0) << s.err.toStdString();
    // The standard pacing must not announce itself as fast.
    EXPECT_FALSE(s.err.contains(QLatin1String("Pacing: fast"))) << s.err.toStdString();
    const CliResult f = Read(sim->Com(), QStringLiteral("00-01"), kFast, fast);
    ASSERT_EQ(f.exitCode, 0) << f.err.toStdString();
    EXPECT_TRUE(f.err.contains(QLatin1String("Pacing: fast (answer-paced)."))) << f.err.toStdString();

    const QJsonArray a = Banks(JsonFile(standard), 2);
    const QJsonArray b = Banks(JsonFile(fast), 2);
    ASSERT_EQ(a.size(), 2);
    for (int bank = 0; bank < 2; ++bank) {
        const QJsonArray ca = a.at(bank).toObject().value("channels").toArray();
        const QJsonArray cb = b.at(bank).toObject().value("channels").toArray();
        // Banks 00 and 01 of the full memory hold 50 channels each in both images.
        ASSERT_EQ(ca.size(), 50);
        ASSERT_EQ(cb.size(), 50);
        for (int ch = 0; ch < 50; ++ch) {
            const QJsonObject x = ca.at(ch).toObject();
            const QJsonObject y = cb.at(ch).toObject();
            EXPECT_EQ(x.value("ReadState").toInt(), 2) << bank << "-" << ch;
            // Comparing over x's keys and then the key lists catches both differing values and
            // keys present in only one image.
            for (const QString& key : x.keys())
                EXPECT_EQ(x.value(key), y.value(key)) << bank << "-" << ch << " " << key.toStdString();
            EXPECT_EQ(x.keys(), y.keys());
        }
    }
}

TEST_F(CliPacing, AReceiverThatLosesHurriedCommandsIsStillReadInFull)
{
    const QString memory = SparseMemory(4, 10);
    ASSERT_FALSE(memory.isEmpty());
    auto plain = Sim(QStringLiteral("plain"), {QStringLiteral("--load"), memory});
    // This simulator drops commands that come less than 8 ms after its last answer; the plain one
    // takes the same memory without that gap.
    auto slow = Sim(QStringLiteral("slow"), {QStringLiteral("--load"), memory, QStringLiteral("--min-gap-ms"),
                                             QStringLiteral("8")});
    ASSERT_TRUE(plain && slow);
    const QString standard = Path(QStringLiteral("standard.json"));
    const QString fast = Path(QStringLiteral("fast.json"));
    const CliResult s = Read(plain->Com(), QStringLiteral("00-03"), kQuickStandard, standard);
    ASSERT_EQ(s.exitCode, 0) << s.err.toStdString();
    const CliResult f = Read(slow->Com(), QStringLiteral("00-03"), kFast, fast);
    ASSERT_EQ(f.exitCode, 0) << f.err.toStdString();

    // The receiver did lose commands, and every one was asked again.
    EXPECT_GT(slow->Commands().size(), plain->Commands().size());
    EXPECT_TRUE(f.err.contains(QLatin1String("sent again"))) << f.err.toStdString();
    EXPECT_FALSE(f.err.contains(QLatin1String("No answer"))) << f.err.toStdString();
    EXPECT_FALSE(f.err.contains(QLatin1String("Fell back"))) << f.err.toStdString();
    // Despite the lost commands, the fast read of banks 00–03 equals the standard read.
    EXPECT_EQ(Banks(JsonFile(fast), 4), Banks(JsonFile(standard), 4));
}

TEST_F(CliPacing, AFastWriteIsReadBackClean)
{
    const QString memory = SparseMemory(2, 5);
    ASSERT_FALSE(memory.isEmpty());
    auto source = Sim(QStringLiteral("source"), {QStringLiteral("--load"), memory});
    ASSERT_TRUE(source);
    const QString image = Path(QStringLiteral("backup.json"));
    // An empty `what` list drops --what, and the read takes banks 00–39 from the sparse source.
    const CliResult r = Read(source->Com(), QStringLiteral("00-39"), kFast, image, {});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // The write target starts empty, so everything in it afterwards came from the write.
    auto empty = Sim(QStringLiteral("empty"), {QStringLiteral("--empty")});
    ASSERT_TRUE(empty);
    // --yes is passed so the write does not stop to ask.
    const CliResult w = RunCli(runtime.path(), QStringList{QStringLiteral("write")} + Port(empty->Com()) + kFast +
                                                   QStringList{QStringLiteral("--yes"), image});
    EXPECT_EQ(w.exitCode, 0) << w.err.toStdString();
    EXPECT_TRUE(w.err.contains(QLatin1String("Pacing: fast (answer-paced)."))) << w.err.toStdString();
    EXPECT_TRUE(w.err.contains(QLatin1String("Checked: "))) << w.err.toStdString();
    EXPECT_FALSE(w.err.contains(QLatin1String("differ"))) << w.err.toStdString();
    // The target's dump must equal the source's for each listed data set after the fast write.
    const QJsonObject want = source->Dump();
    const QJsonObject got = empty->Dump();
    for (const char* key : {"MemChData", "SearchBankData", "ScanGrpData", "SearchGrpData", "OffsetFreqTable"})
        EXPECT_EQ(got.value(key), want.value(key)) << key;
}

}  // namespace
