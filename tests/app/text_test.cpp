// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortChoice.h"
#include "PortEntries.h"
#include "ProgressText.h"
#include "RxLineBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---- received-line assembly ----

struct RxCase {
    const char* name;
    std::string bytes;
    std::vector<RxLineBuffer::Line> lines;
    std::size_t pending;  // bytes left in the buffer afterwards
};

std::vector<RxLineBuffer::Line> feed(RxLineBuffer& rx, const std::string& bytes)
{
    std::vector<RxLineBuffer::Line> out;
    for (char c : bytes)
        if (auto line = rx.push(static_cast<std::uint8_t>(c)))
            out.push_back(*line);
    return out;
}

class RxLineAssembly : public ::testing::TestWithParam<RxCase> {};

TEST_P(RxLineAssembly, GivesLinesInOrder)
{
    const RxCase& c = GetParam();
    RxLineBuffer rx;
    const auto lines = feed(rx, c.bytes);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].bytes, c.lines[i].bytes) << "line " << i;
        EXPECT_EQ(lines[i].answer, c.lines[i].answer) << "line " << i;
    }
    EXPECT_EQ(rx.count(), c.pending);
}

const std::string k301(301, 'x');
const std::string k302 = std::string(301, 'y') + "z";

INSTANTIATE_TEST_SUITE_P(
    Cases, RxLineAssembly,
    ::testing::Values(
        RxCase{"CrLf", "MX\r\n", {{"MX", true}}, 0}, RxCase{"CrAlone", "\r", {{"", true}}, 0},
        RxCase{"LfAlone", "\n", {}, 0}, RxCase{"TwoEmptyLines", "\r\n\r\n", {{"", true}, {"", true}}, 0},
        RxCase{"LfInsideLineIgnored", "A\nB\r", {{"AB", true}}, 0}, RxCase{"LfCr", "AZ1\n\rRX", {{"AZ1", true}}, 2},
        RxCase{"BinaryBytesKept",
               std::string("a\0\xff"
                           "b\r",
                           5),
               {{std::string("a\0\xff"
                             "b",
                             4),
                 true}},
               0},
        RxCase{"ExactlyFullLine", k301 + "\r", {{k301, true}}, 0},
        RxCase{"OverlongShownInPiecesNotOffered", k302 + "\r", {{std::string(301, 'y'), false}, {"z", false}}, 0},
        RxCase{"TwiceOverlong", k301 + k301 + "ab\r", {{k301, false}, {k301, false}, {"ab", false}}, 0},
        RxCase{"LineAfterOverlongIsAnswerAgain",
               k302 + "\rOK\r",
               {{std::string(301, 'y'), false}, {"z", false}, {"OK", true}},
               0},
        RxCase{"OverlongStillReceiving", k302, {{std::string(301, 'y'), false}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RxLineBuffer, ClearEmptiesCountAndBytesAndEndsAnOverlongLine)
{
    RxLineBuffer rx;
    feed(rx, k302);  // overlong, one byte pending
    rx.clear();
    EXPECT_EQ(rx.count(), 0u);
    for (std::uint8_t b : rx.bytes())
        ASSERT_EQ(b, 0);
    const auto lines = feed(rx, "MR\r");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].bytes, "MR");
    EXPECT_TRUE(lines[0].answer);
}

TEST(RxLineBuffer, NeverHoldsMoreThanItsSize)
{
    RxLineBuffer rx;
    for (int i = 0; i < 5000; ++i) {
        rx.push('q');
        ASSERT_LE(rx.count(), RxLineBuffer::kSize);
    }
}

// ---- port number from a port list entry or typed text ----

struct PortCase {
    const char* text;
    std::int32_t number;
};

class PortNumber : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortNumber, ReadsDigitsAfterFirstComUpToParenthesis)
{
    EXPECT_EQ(PortNumberFromEntry(QString::fromUtf8(GetParam().text)), GetParam().number) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, PortNumber,
                         ::testing::Values(PortCase{"COM1(/dev/ttyS0)", 1}, PortCase{"COM7(\\Device\\VCP0)", 7},
                                           PortCase{"COM10(/dev/pts/3)", 10}, PortCase{"COM12", 12},
                                           PortCase{"COMX", 0}, PortCase{"com5", 0}, PortCase{"", 0},
                                           PortCase{"ComPortComboBox", 0}, PortCase{"my COM4(x)", 4},
                                           PortCase{"COM 3(x)", 3}, PortCase{"COM3 (x)", 0}, PortCase{"COM(COM5)", 0},
                                           PortCase{"COM3(COM4)", 3}, PortCase{"COM2x", 0}, PortCase{"COM-2", -2},
                                           PortCase{"COM2147483647", 2147483647}, PortCase{"COM2147483648", 0},
                                           PortCase{"COM99999999999999999999", 0}, PortCase{"COM٣", 0}));

TEST(PortEntry, NamesNumberAndDevice)
{
    EXPECT_EQ(PortEntryText(7, QStringLiteral("/dev/pts/4")), QStringLiteral("COM7(/dev/pts/4)"));
    EXPECT_EQ(PortNumberFromEntry(PortEntryText(42, QStringLiteral("/dev/ttyUSB0"))), 42);
}

// ---- the chosen port while ports come and go ----

// One step: a search that finds `present` (or, with `choose` set, the user's choice), then
// what the list shows.
struct PortStep {
    QStringList present;
    const char* choose = nullptr;
    bool userSearch = false;
    // expected after the step
    QString current;  // the chosen entry as shown; empty: none
    bool gone = false;
    QStringList added{};
};

struct PortChoiceCase {
    const char* name;
    std::vector<PortStep> steps;
};

class PortChoiceRule : public ::testing::TestWithParam<PortChoiceCase> {};

TEST_P(PortChoiceRule, ChoiceStaysUntilTheUserChooses)
{
    TPortChoice choice;
    int n = 0;
    for (const PortStep& s : GetParam().steps) {
        SCOPED_TRACE(n++);
        TPortListView view;
        if (s.choose) {
            choice.Choose(QString::fromUtf8(s.choose));
        } else {
            view = choice.Searched(s.present, s.userSearch);
            EXPECT_EQ(view.added, s.added);
            EXPECT_EQ(view.chosenGone, s.gone);
            const QString shown = view.current >= 0 ? view.entries.at(view.current) : QString();
            EXPECT_EQ(shown, s.current);
            // Every present port is listed, in the system's order, before a gone choice.
            EXPECT_EQ(view.entries.mid(0, s.present.size()), s.present);
        }
        EXPECT_EQ(choice.ChosenGone(), s.gone);
    }
}

const QString kA = QStringLiteral("COM191(/dev/pts/5)");
const QString kB = QStringLiteral("COM192(/dev/pts/6)");
const QString kC = QStringLiteral("COM193(/dev/pts/7)");
const QString kAOther = QStringLiteral("COM191(/dev/ttyUSB0)");  // the same number, another device

INSTANTIATE_TEST_SUITE_P(
    Cases, PortChoiceRule,
    ::testing::Values(
        PortChoiceCase{"StartUpChoosesTheLast", {{{kA, kB}, nullptr, false, kB}}},
        PortChoiceCase{"ChosenStaysWhenAnotherAppears",
                       {{{kA}, nullptr, false, kA}, {{kA, kB}, nullptr, false, kA, false, {kB}}}},
        PortChoiceCase{"ChosenStaysWhenAnotherGoes",
                       {{{kA, kB, kC}, nullptr, false, kC},
                        {{}, "COM191(/dev/pts/5)"},
                        {{kA, kC}, nullptr, false, kA}}},
        PortChoiceCase{"FirstPortWithNothingChosenIsChosen",
                       {{{}, nullptr, false, {}}, {{kA}, nullptr, false, kA, false, {kA}}}},
        PortChoiceCase{"ChosenGoneNothingElseChosenThenBack",
                       {{{kA, kB}, nullptr, false, kB},
                        {{}, "COM191(/dev/pts/5)"},
                        {{kB}, nullptr, false, TPortChoice::GoneEntry(kA), true},
                        // another device appears, even under the same number: still gone
                        {{kB, kAOther, kC}, nullptr, false, TPortChoice::GoneEntry(kA), true, {kAOther, kC}},
                        {{kB, kAOther, kC}, nullptr, true, TPortChoice::GoneEntry(kA), true},
                        // the same device is back: chosen again
                        {{kA, kB, kAOther, kC}, nullptr, false, kA, false, {kA}}}},
        PortChoiceCase{"LastPortGoneThenTheUserChoosesAnother",
                       {{{kA}, nullptr, false, kA},
                        {{}, nullptr, false, TPortChoice::GoneEntry(kA), true},
                        {{kB}, nullptr, false, TPortChoice::GoneEntry(kA), true, {kB}},
                        {{}, "COM192(/dev/pts/6)"},
                        {{kB}, nullptr, false, kB}}},
        PortChoiceCase{"ChoosingTheGoneEntryKeepsItGone",
                       {{{kA, kB}, nullptr, false, kB},
                        {{kA}, nullptr, false, TPortChoice::GoneEntry(kB), true},
                        {{}, "COM192(/dev/pts/6) (gone)", false, {}, true}}},
        PortChoiceCase{"TypedPortIsNeverMarkedGone",
                       {{{kA}, nullptr, false, kA}, {{}, "COM12"}, {{kB}, nullptr, false, {}, false, {kB}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- command history ----

struct HistoryCase {
    const char* name;
    QStringList sends;
    QStringList history;
};

QStringList numbered(int from, int to)  // "c<to>" down to "c<from>"
{
    QStringList out;
    for (int i = to; i >= from; --i)
        out << QStringLiteral("c%1").arg(i);
    return out;
}

QStringList sendsOf(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("c%1").arg(i);
    return out;
}

class CommandHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(CommandHistory, MostRecentFirstWithoutRepeats)
{
    QStringList h;
    for (const QString& s : GetParam().sends)
        h = PushCommandHistory(h, s);
    EXPECT_EQ(h, GetParam().history) << h.join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandHistory,
    ::testing::Values(HistoryCase{"RepeatIgnoringCaseMovesToTop", {"MA", "RX", "ma"}, {"ma", "RX"}},
                      HistoryCase{"SameTwiceKeepsOne", {"AZ", "AZ"}, {"AZ"}},
                      HistoryCase{"EmptyTextHeadsTheList", {"AZ", ""}, {"", "AZ"}},
                      HistoryCase{"TenKeptAll", sendsOf(10), numbered(0, 9)},
                      HistoryCase{"ElevenKeepLastTen", sendsOf(11), numbered(1, 10)},
                      HistoryCase{"RepeatOfOldestWhenFullDropsNothingElse", sendsOf(10) << "C0",
                                  QStringList{"C0"} + numbered(1, 9)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The record the progress bar names, from the command just sent.
TEST(ProgressText, RecordOfCommand)
{
    const struct {
        const char* command;
        const char* record;
    } cases[] = {
        {"MA1207", "bank 12 of 40, channel 07"},
        {"MR3949", "bank 39 of 40, channel 49"},
        {"MX0001 MP0 RF0145.500000 MD0", "bank 00 of 40, channel 01"},
        {"MQ0550", "bank 05 of 40"},  // channel 50 does not exist
        {"MW07", "bank 07 of 40, bank header"},
        {"SR21", "search bank 21 of 40"},
        {"SE05 L0430.000000", "search bank 05 of 40"},
        {"MG3", "scan group 3"},
        {"SG9 DL000", "search group 9"},
        {"OL01 RF0.1", "offset entry 01"},
        {"MA4000", ""},  // bank 40 does not exist
        {"MAxx07", ""},
        {"AZ", ""},
        {"EX", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordOfCommand(c.command).toStdString(), c.record) << c.command;
}

TEST(ProgressText, TimeLeftFromTheRateSoFar)
{
    const struct {
        int done, total;
        std::int64_t elapsedMs;
        const char* text;
    } cases[] = {
        {0, 100, 0, ""},                            // nothing to go by yet
        {100, 100, 60000, ""},                      // finished
        {10, 20, 10000, "about 10 s left"},         // 1 s a command, 10 to go
        {1, 61, 1000, "about 1 min 00 s left"},
        {40, 2040, 4000, "about 3 min 20 s left"},  // 0.1 s a command, 2000 to go
        {1, 4000, 1000, "about 1 h 06 min left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeLeftText(c.done, c.total, c.elapsedMs).toStdString(), c.text) << c.done << "/" << c.total;
}

// An operation on a virtual clock: commands sent one after another, each taking its kind's
// time, the estimate asked at every send as the window may ask it.
class TimedRun {
public:
    TimedRun(std::int32_t mainTotal, std::int32_t otherTotal, std::int32_t endMs)
        : mainTotal_(mainTotal), otherTotal_(otherTotal), endMs_(endMs)
    {
    }
    // Sends n commands of a kind, each taking ms; the estimate after the last.
    std::int64_t Send(bool main, int n, std::int64_t ms)
    {
        std::int64_t left = -1;
        for (int i = 0; i < n; ++i) {
            // The time since the last send belongs to the command sent now.
            now_ += sent_ > 0 ? ms : 0;
            ++sent_;
            (main ? main_ : other_) += 1;
            left = estimate.LeftMs(Split(), now_);
        }
        return left;
    }
    std::int64_t Wait(std::int64_t ms)
    {
        now_ += ms;
        return estimate.LeftMs(Split(), now_);
    }
    std::int64_t Now() const { return now_; }
    TProgressSplit Split() const { return SplitOf(main_ + other_, mainTotal_ + otherTotal_, main_, mainTotal_, endMs_); }
    TimeLeftEstimate estimate;

private:
    std::int32_t mainTotal_, otherTotal_, endMs_;
    std::int32_t main_ = 0, other_ = 0;
    std::int64_t sent_ = 0, now_ = 0;
};

// The pace is timed from the first command on, each kind on its own, and the closing wait
// is added; nothing is told before a few commands were timed, nor once all are sent.
TEST(ProgressText, TimeLeftTimesEachKindFromTheFirstCommand)
{
    constexpr int kMain = 1000, kOther = 4000, kEnd = 800;
    TimedRun run(kMain, kOther, kEnd);
    EXPECT_EQ(run.Wait(0), -1);
    // The port took 600 ms to open: no part of the pace.
    run.Wait(600);
    EXPECT_EQ(run.Send(true, 1, 0), -1);
    EXPECT_EQ(run.Send(true, TimeLeftEstimate::kFirstTold - 1, 30), -1);
    // Main queries take 30 ms each; no other command is timed yet, so they go at that pace.
    EXPECT_EQ(run.Send(true, 1, 30), kEnd + (kMain - 51) * 30 + kOther * 30);
    run.Send(true, kMain - 51, 30);
    // The others take 5 ms each: once many are timed, each kind goes at close to its own
    // pace (at the mean of all commands, 11 ms, the time left would be twice what it is).
    const std::int64_t left = run.Send(false, 3000, 5);
    EXPECT_NEAR(double(left), kEnd + 1000 * 5, 1000 * 5 * 0.05);
    EXPECT_EQ(run.estimate.Text(run.Split(), run.Now()).toStdString().rfind("about ", 0), 0u);
    // Nothing more to send: nothing to tell.
    EXPECT_EQ(run.Send(false, 1000, 5), -1);
    EXPECT_EQ(run.estimate.Text(run.Split(), run.Now()).toStdString(), "");
    run.estimate.Restart();
    EXPECT_EQ(run.Wait(5000), -1);
}

// The window shows the time left once a second but notes every command: a second holds
// main queries and detail commands alike, and splitting it by their counts would give both
// kinds the same pace, although only detail commands are left.
TEST(ProgressText, TimeLeftShownRarelyStillTimesEachCommand)
{
    constexpr int kChains = 1000, kDetails = 4, kDetailsLeft = 4000;
    constexpr std::int64_t kMainMs = 30, kDetailMs = 5;
    TimeLeftEstimate estimate;
    std::int32_t main = 0, other = 0;
    std::int64_t now = 0, shownAt = 0;
    const auto split = [&] {
        return SplitOf(main + other, kChains * (1 + kDetails) + kDetailsLeft, main, kChains, 0);
    };
    const auto send = [&](bool isMain, std::int64_t ms) {
        now += ms;
        ++(isMain ? main : other);
        estimate.Note(split(), now);
        if (now - shownAt >= 1000) {
            shownAt = now;
            estimate.LeftMs(split(), now);
        }
    };
    for (int c = 0; c < kChains; ++c) {
        send(true, kMainMs);
        for (int d = 0; d < kDetails; ++d)
            send(false, kDetailMs);
    }
    const double truth = kDetailsLeft * kDetailMs;
    EXPECT_NEAR(double(estimate.LeftMs(split(), now)), truth, truth * 0.05);
}

// A kind timed from a few commands only is not trusted alone: one slow bank header among
// the main queries must not be taken for the pace of the tens of thousands of detail
// commands still to come, nor make the time left leap and fall again.
TEST(ProgressText, TimeLeftTrustsAFewCommandsOfAKindLittle)
{
    const struct {
        const char* name;
        std::int64_t otherMs;  // the one other command's time
    } cases[] = {{"a stall of ten commands' time", 20}, {"a quick one", 0}};
    for (const auto& c : cases) {
        constexpr int kMain = 2000, kOther = 50000;
        TimedRun run(kMain, kOther, 0);
        run.Send(true, 200, 2);
        run.Send(false, 1, c.otherMs);
        // The main query after it ends the other's time.
        const std::int64_t left = run.Send(true, 1, 2);
        // Taken alone, the stall would make it ten times what it is.
        const double truth = (kMain - 201) * 2.0 + (kOther - 1) * 2.0;
        EXPECT_NEAR(double(left), truth, truth * 0.15) << c.name;
    }
}

TEST(ProgressText, BarTextLeavesOutWhatIsUnknown)
{
    EXPECT_EQ(ProgressBarText(3, 10, {}, {}).toStdString(), "3 / 10");
    EXPECT_EQ(ProgressBarText(12, 40, QStringLiteral("search bank 11 of 40"), QStringLiteral("about 5 s left")),
              QStringLiteral("12 / 40 \u2013 search bank 11 of 40 \u2013 about 5 s left"));
}
