// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeEngine.h"

#include "AnswerLine.h"
#include "LinkList.h"
#include "SearchBankLink.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One counted answer and 200 ms between ticks, the option most commands here use.
const QString k200 = QStringLiteral("[1](200)");

// Builds the QStringList form that FakeHost::Texts returns, so event texts compare directly.
QStringList Strings(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromLatin1(s);
    return out;
}

// ---------------------------------------------------------------------------
// Option strings

struct OptionCase {
    // Expected result of parsing opt; countGiven tells whether the bracketed count was taken, and
    // when it was not the count reads 1.
    const char* opt;
    std::int32_t count;
    std::int32_t interval;
    bool countGiven;
};

class OptionParse : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionParse, ReadsCountAndInterval)
{
    const OptionCase c = GetParam();
    const CommandOption o = ParseCommandOption(c.opt);
    EXPECT_EQ(o.count, c.count) << c.opt;
    EXPECT_EQ(o.intervalMs, c.interval) << c.opt;
    EXPECT_EQ(o.countGiven, c.countGiven) << c.opt;
}

// By these cases, the count needs both brackets in order and the interval both parentheses; a part
// that is missing, not a whole number, has trailing text or overflows 32 bits falls back to count
// 1 or interval 1000; a count of 999 reads as 1 with countGiven false.
INSTANTIATE_TEST_SUITE_P(
    Engine, OptionParse,
    ::testing::Values(OptionCase{"[1](200)", 1, 200, true}, OptionCase{"[-1](1000)", -1, 1000, true},
                      OptionCase{"[3](2)", 3, 2, true},
                      OptionCase{"[999](500)", 1, 500, false},  // 999 leaves the count alone
                      OptionCase{"1](200)", 1, 200, false},     // no "["
                      OptionCase{"[1(200)", 1, 200, false},     // no "]"
                      OptionCase{"[2]200)", 2, 1000, true},     // no "("
                      OptionCase{"[2](200", 2, 1000, true},     // no ")"
                      OptionCase{"", 1, 1000, false}, OptionCase{"[x](abc)", 1, 1000, false},  // not numbers
                      OptionCase{"[2 ](200 )", 1, 1000, false},  // nothing may follow the digits
                      OptionCase{"[ +2](  50)", 2, 50, true},    // leading blanks and a sign are fine
                      OptionCase{"[--2](5)", 1, 5, false},
                      OptionCase{"](5)[2", 1, 5, false},           // brackets the wrong way round
                      OptionCase{"[2147483648](1)", 1, 1, false},  // does not fit 32 bits
                      OptionCase{"[1](-1)", 1, -1, true}));

// ---------------------------------------------------------------------------
// Small text rules

struct ErrorCase {
    const char* line;
    bool isError;
};
class ErrorAnswer : public ::testing::TestWithParam<ErrorCase> {};
TEST_P(ErrorAnswer, FirstQuestionMarkAtOneOrThree)
{
    EXPECT_EQ(protocol::IsErrorAnswer(GetParam().line), GetParam().isError) << GetParam().line;
}
INSTANTIATE_TEST_SUITE_P(Engine, ErrorAnswer,
                         ::testing::Values(ErrorCase{"?", true}, ErrorCase{"30?", true}, ErrorCase{"MX?", true},
                                           ErrorCase{"??", true}, ErrorCase{"A?", false}, ErrorCase{"ABC?", false},
                                           ErrorCase{"MX 1?", false}, ErrorCase{"", false}, ErrorCase{"MX", false}));

TEST(EngineText, LinkListTextListsLinkedBanksOr99)
{
    std::uint8_t none[5] = {0, 0, 0, 0, 0};
    EXPECT_EQ(protocol::LinkListText(none), "99");
    // Byte k, bit b stands for bank 8k + b: byte 1 bit 1 is bank 9 and byte 4 bit 7 is bank 39;
    // each bank is written as two digits.
    std::uint8_t some[5] = {0x01, 0x02, 0, 0, 0x80};  // banks 0, 9, 39
    EXPECT_EQ(protocol::LinkListText(some), "000939");
    std::uint8_t all[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // All 40 bits set gives 40 banks of two digits each, 80 characters.
    EXPECT_EQ(protocol::LinkListText(all).size(), 80u);
}

TEST(EngineText, CommandBytesGoToTheWireAsQueued)
{
    EngineRig rig;
    std::vector<std::string> written;
    ASSERT_TRUE(rig.Start(OpId::ScanGrpRead, {}, 1));
    // The literal is split so the hex escape ends after e9; "\xe9A" would read A as another hex
    // digit.
    rig.engine->AppendCommand(
        "TT\xe9"
        "A",
        "[1](200)");
    rig.RunAnswering();
    // FakeHost reads the written bytes as Latin-1, so byte 0xE9 coming back as U+00E9 shows it
    // reached WriteCommand unchanged; "EX" is the closing command written after the last one
    // completes.
    EXPECT_EQ(rig.host.Texts("write"), QStringList({QStringLiteral("TT\u00e9A"), QStringLiteral("EX")}));
}

// ---------------------------------------------------------------------------
// The frame's starting state

TEST(EngineState, StartsIdleWithTimerRunningInModeZero)
{
    EngineRig rig;
    CommandEngine& e = *rig.engine;
    EXPECT_TRUE(e.TimerEnabled());
    EXPECT_EQ(e.TimerTag(), kTimerIdle);
    EXPECT_EQ(rig.timer->Interval(), 1000);
    // A fresh engine has no operation, so no button is tagged and all are enabled; of the abort
    // buttons only the memory and search-bank tabs start enabled.
    EXPECT_EQ(e.BusyMark(), kBusyIdle);
    for (int i = 0; i < kOpCount; ++i) {
        EXPECT_EQ(e.OperationTag(static_cast<OpId>(i)), 0);
        EXPECT_TRUE(e.OperationEnabled(static_cast<OpId>(i)));
    }
    EXPECT_TRUE(e.AbortEnabled(OpTab::MemCh));
    EXPECT_TRUE(e.AbortEnabled(OpTab::SearchBank));
    EXPECT_FALSE(e.AbortEnabled(OpTab::ScanGroup));
    EXPECT_FALSE(e.AbortEnabled(OpTab::SearchGroup));

    rig.Advance(1000);  // the first tick only stops the timer
    EXPECT_FALSE(e.TimerEnabled());
    // Nothing was opened, written or logged.
    EXPECT_TRUE(rig.host.events.empty());
}

// ---------------------------------------------------------------------------
// Completing a command: which answers count

struct CountCase {
    const char* opt;
    std::vector<const char*> lines;
    bool completes;
};
// gtest calls this to print a case in failure messages and test names.
void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.opt;
    for (const char* s : c.lines)
        *os << " '" << s << "'";
}
class AnswerCounting : public ::testing::TestWithParam<CountCase> {};

TEST_P(AnswerCounting, CompletesOnlyOnCountedAnswers)
{
    const CountCase c = GetParam();
    EngineRig rig;
    rig.ClaimAll(OpFamily::MemoryRead);
    // ClaimAll makes every line claimed, so only the count rules of opt decide whether X
    // completes; X goes out on the first tick, 100 ms after the start.
    ASSERT_TRUE(rig.Start(OpId::MemChDetailRead, {{"X", QString::fromLatin1(c.opt)}, {"Y", k200}}));
    rig.Advance(100);
    ASSERT_EQ(rig.host.Texts("write"), Strings({"X"}));
    for (const char* line : c.lines)
        rig.Answer(QString::fromLatin1(line));

    // Y is at the front only once X has completed and been removed.
    const bool advanced = rig.engine->CommandList().front().Command == "Y";
    EXPECT_EQ(advanced, c.completes);
    // A completed command arms the pause before the next send; otherwise the engine still waits
    // for X's answer.
    EXPECT_EQ(rig.engine->TimerTag(), c.completes ? kTimerSendPending : kTimerAwaitAnswer);
}

// Count 1 needs one answer that is not an error; errors are skipped but a later good answer still
// counts. Count -1 takes any answer, errors included. Count 2 needs two good answers, so "MX1",
// "?", "MX2" completes. 999 reads as 1.
INSTANTIATE_TEST_SUITE_P(
    Engine, AnswerCounting,
    ::testing::Values(CountCase{"[1](200)", {"MX1"}, true}, CountCase{"[1](200)", {"?"}, false},
                      CountCase{"[1](200)", {"30?"}, false},
                      CountCase{"[1](200)", {"?", "MX1"}, true},  // an error answer does not block a later one
                      CountCase{"[1](200)", {"A?"}, true},        // "?" at position 2
                      CountCase{"[1](200)", {"ABC?"}, true},      // "?" at position 4
                      CountCase{"[-1](200)", {"?"}, true}, CountCase{"[-1](200)", {"30?"}, true},
                      CountCase{"[-1](200)", {"SE00 ---"}, true}, CountCase{"[2](200)", {"MX1"}, false},
                      CountCase{"[2](200)", {"MX1", "?", "MX2"}, true}, CountCase{"[999](200)", {"MX1"}, true}));

TEST(EngineCounting, UnclaimedLinesChangeNothing)
{
    EngineRig rig;
    // Only lines starting with "MX" are claimed, so "ZZ1" and even the error "?" are unclaimed and
    // count for nothing.
    rig.engine->SetAnswerParser(OpFamily::MemoryRead, [](std::string_view s) { return s.starts_with("MX"); });
    ASSERT_TRUE(rig.Start(OpId::MemChDetailRead, {{"X", k200}, {"Y", k200}}));
    rig.Advance(100);
    rig.Answer(QStringLiteral("ZZ1"));
    rig.Answer(QStringLiteral("?"));
    EXPECT_EQ(rig.engine->CommandRxCount(), 0);
    EXPECT_EQ(rig.engine->CommandList().front().Command, "X");
    rig.Answer(QStringLiteral("MX1"));
    EXPECT_EQ(rig.engine->CommandList().front().Command, "Y");
}

TEST(EngineCounting, ErrorAnswerOnlyTimesOutAfterThreeTicks)
{
    EngineRig rig;
    rig.ClaimAll(OpFamily::MemoryRead);
    ASSERT_TRUE(rig.Start(OpId::MemChDetailRead, {{"A", k200}, {"B", k200}}));
    rig.Advance(100);
    // A goes out at 100; with no good answer, ticks come at 300, 500 and 700.
    ASSERT_EQ(rig.host.WrittenAt("A"), 100);
    rig.Answer(QStringLiteral("?"));
    rig.Advance(599);  // two ticks of 200 ms have passed, the third has not
    EXPECT_EQ(rig.engine->CommandList().front().Command, "A");
    EXPECT_EQ(rig.engine->CommandRetry(), 1);
    rig.Advance(1);  // third tick: given up 600 ms after the send
    EXPECT_EQ(rig.engine->CommandList().front().Command, "B");
    rig.Advance(100);
    // After giving up at 700, B follows the 100 ms pause: 700 + 100 = 800.
    EXPECT_EQ(rig.host.WrittenAt("B"), 800);
}

TEST(EngineCounting, MissingIntervalGivesUpAfterThreeSeconds)
{
    EngineRig rig;
    // "[1]" has no interval, so it reads as 1000 ms; three ticks give A up at 100 + 3000 = 3100,
    // and B goes out at 3200 after the pause.
    ASSERT_TRUE(rig.Start(OpId::MemChDetailRead, {{"A", "[1]"}, {"B", k200}}));
    rig.Advance(100);
    rig.Advance(2999);
    EXPECT_EQ(rig.host.Count("write"), 1);
    rig.Advance(101);
    EXPECT_EQ(rig.host.WrittenAt("B"), 3200);
}

// A silent port: the outcome says what to check, not only which commands went unanswered.
// One answer anywhere means the receiver is there, and the hint would mislead.
TEST(EngineOutcome, NotOneAnswerSaysTheReceiverDoesNotAnswer)
{
    const char* const hint = "The receiver does not answer on this port: check the cable, the port and that the "
                             "receiver is on.";
    // Runs once with no answer at all and once with a single answer to A.
    for (const bool oneAnswered : {false, true}) {
        EngineRig rig;
        rig.ClaimAll(OpFamily::MemoryRead);
        ASSERT_TRUE(rig.Start(OpId::MemChDetailRead, {{"A", k200}, {"B", k200}}));
        if (oneAnswered) {
            rig.Advance(100);
            rig.Answer(QStringLiteral("OK"));
        }
        // Unanswered commands are given up tick by tick until the timer stops.
        rig.RunToIdle();
        ASSERT_EQ(rig.host.outcomes.size(), 1u);
        const TOperationOutcome& o = rig.host.outcomes[0];
        EXPECT_EQ(o.Answered, oneAnswered ? 1 : 0);
        // B goes unanswered in both runs, so some command always timed out.
        EXPECT_FALSE(o.TimedOut.empty());
        const bool hinted = std::find(o.Notes.begin(), o.Notes.end(), hint) != o.Notes.end();
        EXPECT_EQ(hinted, !oneAnswered) << o.Summary();
    }
}

TEST(EngineCounting, SurplusAnswerInPauseIsOfferedButDropsNothing)
{
    EngineRig rig;
    QStringList* seen = rig.ClaimAll(OpFamily::MemoryRead);
    ASSERT_TRUE(rig.Start(OpId::MemChDetailRead, {{"A", k200}, {"B", k200}, {"C", k200}}));
    rig.Advance(100);
    rig.Answer(QStringLiteral("MX1"));
    // A has just completed, so the engine is in its pause before B; the line reaches the parser
    // but is not counted toward B.
    rig.Answer(QStringLiteral("MX1 again"));  // arrives in the 100 ms pause
    EXPECT_TRUE(seen->contains(QStringLiteral("MX1 again")));
    EXPECT_EQ(rig.engine->CommandList().front().Command, "B");
    rig.RunAnswering();
    EXPECT_EQ(rig.host.Texts("write"), Strings({"A", "B", "C", "EX"}));
}

// ---------------------------------------------------------------------------
// Sending

TEST(EngineSend, EmptyCommandWritesLineEndAlone)
{
    EngineRig rig;
    ASSERT_TRUE(rig.Start(OpId::SearchBankRead, {{"", k200}}, 3));
    rig.Advance(100);
    std::vector<std::pair<std::string, QString>> got;
    // The port is opened at Start, before the tick, so that event is left out of the comparison.
    for (const auto& ev : rig.host.events)
        if (ev.kind != "open")
            got.emplace_back(ev.kind, ev.text);
    // For the empty command the engine logs progress, writes zero bytes, adds the line end and
    // logs the sent text, in that order.
    const std::vector<std::pair<std::string, QString>> want = {
        {"progress", "1 / 1"}, {"write", ""}, {"crlf", ""}, {"sent", ""}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(rig.engine->SendedCommand(), "");
    EXPECT_EQ(rig.engine->TimerTag(), kTimerAwaitAnswer);
}

TEST(EngineSend, WaitEntryPausesWithoutWriting)
{
    EngineRig rig;
    rig.ClaimAll(OpFamily::MemoryWrite);
    ASSERT_TRUE(rig.Start(OpId::MemBankWrite, {{"A", k200}, {"IX1 wait here", "[1](500)"}, {"B", k200}}));
    rig.Advance(100);
    // A written at 100 and answered at once; the next tick at 200 meets the wait entry.
    rig.Answer(QStringLiteral("OK"));
    rig.Advance(100);  // the tick that meets the wait entry
    // The wait entry is not written; the host sleeps its interval of 500 ms, which moves the
    // virtual clock to 700.
    EXPECT_EQ(rig.host.Texts("sleep"), Strings({"500"}));
    EXPECT_EQ(rig.host.Texts("write"), Strings({"A"}));
    EXPECT_EQ(rig.host.Texts("sent"), Strings({"A"}));
    // The last written command stays A, since the wait entry was never sent.
    EXPECT_EQ(rig.engine->SendedCommand(), "A");
    EXPECT_EQ(rig.host.Texts("progress"), Strings({"1 / 3", "2 / 3"}));
    EXPECT_EQ(rig.engine->CommandList().front().Command, "B");
    rig.Advance(100);
    EXPECT_EQ(rig.host.WrittenAt("B"), 800);  // 200 + 500 asleep + 100 pause
}

TEST(EngineSend, SentListenersSeeEveryWrittenCommandInOrder)
{
    EngineRig rig;
    QStringList first, second;
    rig.engine->AddSentListener([&](std::string_view cmd) { first << Latin1(cmd); });
    rig.engine->AddSentListener([&](std::string_view cmd) { second << Latin1(cmd); });
    ASSERT_TRUE(rig.Start(OpId::ScanGrpRead, {{"A", k200}, {"wait", "[1](50)"}, {"B", k200}}, 1));
    rig.RunAnswering();
    // Both listeners are called for each written command, in the order added, and each sees the
    // same sequence.
    EXPECT_EQ(first, rig.host.Texts("write"));  // "wait" is not written, so not reported
    EXPECT_EQ(first, Strings({"A", "B", "EX"}));
    EXPECT_EQ(second, first);
}

TEST(EngineSend, WaitAsLastEntryStillClosesWithEx)
{
    EngineRig rig;
    ASSERT_TRUE(rig.Start(OpId::ScanGrpRead, {{"A", k200}, {"wait", "[1](50)"}}, 1));
    rig.RunAnswering();
    // A wait entry at the end still gives way to the closing "EX".
    EXPECT_EQ(rig.host.Texts("write"), Strings({"A", "EX"}));
}

struct TailCase {
    std::vector<const char*> cmds;
    std::vector<const char*> wire;
    std::vector<const char*> progress;
};
void PrintTo(const TailCase& c, std::ostream* os)
{
    for (const char* s : c.cmds)
        *os << s << ' ';
}
class ExTail : public ::testing::TestWithParam<TailCase> {};

// The three cases: a list with no "EX" gets one added; a list already ending with "EX" gets none;
// a list with "EX" only first still gets one at the end. The closing "EX" logs progress at the
// maximum again without raising it.
TEST_P(ExTail, ExactlyOneClosingExSentAtOnce)
{
    const TailCase c = GetParam();
    EngineRig rig;
    rig.ClaimAll(OpFamily::ScanGrpRead);
    EngineRig::Cmds cmds;
    for (const char* s : c.cmds)
        cmds.emplace_back(QString::fromLatin1(s), k200);
    ASSERT_TRUE(rig.Start(OpId::ScanGrpAllRead, cmds, 1));
    rig.RunAnswering();

    QStringList wire, progress;
    for (const char* s : c.wire)
        wire << s;
    for (const char* s : c.progress)
        progress << s;
    EXPECT_EQ(rig.host.Texts("write"), wire);
    EXPECT_EQ(rig.host.Texts("progress"), progress);
    // "EX" follows the last completion without the pause; the others keep 100 ms apart.
    const QString last = wire.at(wire.size() - 2);
    // When the list itself ends with "EX" nothing is added, so there is no closing write to time.
    if (c.cmds.back() != std::string("EX")) {
        // The count less one picks the last "EX" written, as WrittenAt counts from 0.
        EXPECT_EQ(rig.host.WrittenAt("EX", static_cast<int>(wire.count("EX")) - 1), rig.host.WrittenAt(last));
    }
    EXPECT_EQ(rig.host.WrittenAt(wire.at(1)), rig.host.WrittenAt(wire.at(0)) + 100);
    EXPECT_FALSE(rig.engine->TimerEnabled());
    EXPECT_EQ(rig.engine->TimerTag(), kTimerIdle);
    // The operation's end resets progress to 0 and leaves the timer idle.
    EXPECT_EQ(rig.engine->ProgressPosition(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ExTail,
    ::testing::Values(TailCase{{"A", "B", "C"}, {"A", "B", "C", "EX"}, {"1 / 3", "2 / 3", "3 / 3", "3 / 3"}},
                      TailCase{{"A", "EX"}, {"A", "EX"}, {"1 / 2", "2 / 2"}},
                      TailCase{{"EX", "A"}, {"EX", "A", "EX"}, {"1 / 2", "2 / 2", "2 / 2"}}));

TEST(EngineSend, ParserAppendedCommandsRaiseTheMaximum)
{
    EngineRig rig;
    CommandEngine& e = *rig.engine;
    e.SetAnswerParser(OpFamily::SearchBankRead, [&e](std::string_view s) {
        if (s == "SE00")
            e.AppendCommands({{"SS00", "[1](2)"}, {"RX", "[1](2)"}});
        return true;
    });
    ASSERT_TRUE(rig.Start(OpId::SearchBankRead, {{"SR00", k200}}, 3));
    // Every command but SR00 gets " ", which the parser claims without adding more.
    rig.RunAnswering([](const QString& cmd) { return cmd == "SR00" ? QStringLiteral("SE00") : QStringLiteral(" "); });
    EXPECT_EQ(rig.host.Texts("write"), Strings({"SR00", "SS00", "RX", "EX"}));
    EXPECT_EQ(rig.host.Texts("progress"), Strings({"1 / 1", "2 / 3", "3 / 3", "3 / 3"}));
}

// ---------------------------------------------------------------------------
// Starting, ending and aborting operations

struct FamilyCase {
    OpId button;
    std::int32_t busy;
    bool closesPort;
};
void PrintTo(const FamilyCase& c, std::ostream* os)
{
    *os << OperationName(c.button);
}
class OperationEnd : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(OperationEnd, ResetsTabAndClosesPortOnlyAfterMemoryTab)
{
    const FamilyCase c = GetParam();
    EngineRig rig;
    CommandEngine& e = *rig.engine;
    const OpTab tab = TabOf(c.button);
    rig.ClaimAll(FamilyOf(c.button));
    ASSERT_TRUE(rig.Start(c.button, {{"A", k200}}, c.busy));

    // Start stores busy as the busy mark, tags the started button 1, disables every button of its
    // tab, enables its abort and arms a 100 ms pause before the first send.
    EXPECT_EQ(e.BusyMark(), c.busy);
    EXPECT_EQ(e.OperationTag(c.button), 1);
    for (OpId b : OperationsOf(tab))
        EXPECT_FALSE(e.OperationEnabled(b)) << OperationName(b);
    EXPECT_TRUE(e.AbortEnabled(tab));
    EXPECT_EQ(e.TimerTag(), kTimerSendPending);
    EXPECT_EQ(rig.timer->Interval(), 100);
    EXPECT_EQ(rig.host.Count("open"), 1);

    rig.RunAnswering();
    EXPECT_EQ(rig.host.Texts("write"), Strings({"A", "EX"}));
    // Only the memory-tab operations in the table below close the port at their end; every case
    // redraws the tables once.
    EXPECT_EQ(rig.host.Count("close"), c.closesPort ? 1 : 0);
    EXPECT_EQ(rig.host.Count("redraw"), 1);
    EXPECT_EQ(e.BusyMark(), kBusyIdle);
    EXPECT_FALSE(e.TabRunning(tab));
    for (OpId b : OperationsOf(tab))
        EXPECT_TRUE(e.OperationEnabled(b)) << OperationName(b);
    EXPECT_FALSE(e.AbortEnabled(tab));
}

// Busy is 0 or 1 for the memory tab, 1 for the scan group and 3 for the search tabs, as each case
// passes it.
INSTANTIATE_TEST_SUITE_P(Engine, OperationEnd,
                         ::testing::Values(FamilyCase{OpId::MemChDetailRead, 0, true},
                                           FamilyCase{OpId::AllBankWrite, 1, true},
                                           FamilyCase{OpId::ScanGrpRead, 1, false},
                                           FamilyCase{OpId::ScanGrpAllWrite, 1, false},
                                           FamilyCase{OpId::SearchBankAllRead, 3, false},
                                           FamilyCase{OpId::SearchBankWrite, 3, false},
                                           FamilyCase{OpId::SearchGrpAllRead, 3, false},
                                           FamilyCase{OpId::SearchGrpWrite, 3, false}));

struct BusyCase {
    OpId button;
    bool refused;
};
void PrintTo(const BusyCase& c, std::ostream* os)
{
    *os << OperationName(c.button);
}
class StartWhileBusy : public ::testing::TestWithParam<BusyCase> {};

// A memory-bank read is running with A sent. A scan or search group operation is refused: the busy
// message shows, its button is not tagged, the port is not opened again and the queue keeps only
// A. The others join, adding B to the shared queue and opening the port again.
TEST_P(StartWhileBusy, OnlyGroupTabsRefuse)
{
    const BusyCase c = GetParam();
    EngineRig rig;
    ASSERT_TRUE(rig.Start(OpId::MemBankDetailRead, {{"A", k200}}, 1));
    rig.Advance(100);
    const bool started = rig.Start(c.button, {{"B", k200}}, 3);
    EXPECT_EQ(started, !c.refused);
    EXPECT_EQ(rig.host.Count("busy"), c.refused ? 1 : 0);
    EXPECT_EQ(rig.engine->OperationTag(c.button), c.refused ? 0 : 1);
    EXPECT_EQ(rig.engine->CommandList().size(), c.refused ? 1 : 2);
    EXPECT_EQ(rig.host.Count("open"), c.refused ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Engine, StartWhileBusy,
                         ::testing::Values(BusyCase{OpId::ScanGrpAllRead, true},
                                           BusyCase{OpId::SearchGrpWrite, true},
                                           BusyCase{OpId::SearchBankAllRead, false},
                                           BusyCase{OpId::MemChWrite, false}));

TEST(EngineStart, FailedPortOpenGivesTheTabBackAndQueuesNothing)
{
    EngineRig rig;
    CommandEngine& e = *rig.engine;
    rig.host.openSucceeds = false;
    bool prepared = false;
    // The prepare callback runs even though the port then fails to open.
    EXPECT_FALSE(rig.Start(OpId::SearchBankAllRead, {{"AZ", k200}}, 3, [&] { prepared = true; }));
    EXPECT_TRUE(prepared);
    EXPECT_EQ(e.BusyMark(), kBusyIdle);
    EXPECT_EQ(e.OperationTag(OpId::SearchBankAllRead), 0);
    EXPECT_TRUE(e.OperationEnabled(OpId::SearchBankRead));
    EXPECT_FALSE(e.AbortEnabled(OpTab::SearchBank));
    EXPECT_EQ(e.LastOutcome().LineError, "the port did not open");
    EXPECT_TRUE(e.CommandList().empty());
    // A failed start leaves the tab as it was before: no mark, no tag, no queued command and no
    // timer, so advancing writes nothing.
    EXPECT_EQ(e.TimerTag(), kTimerIdle);
    rig.Advance(5000);
    EXPECT_EQ(rig.host.Count("write"), 0);

    // Abort of a tab that is not running changes nothing.
    e.Abort(OpTab::SearchBank);
    EXPECT_EQ(e.BusyMark(), kBusyIdle);
    EXPECT_TRUE(e.OperationEnabled(OpId::SearchBankRead));
    EXPECT_EQ(e.OperationTag(OpId::SearchBankAllRead), 0);
}

TEST(EngineAbort, AbortEmptiesQueueAndResetsAllButtonsOfTheTab)
{
    EngineRig rig;
    CommandEngine& e = *rig.engine;
    QStringList* seen = rig.ClaimAll(OpFamily::MemoryRead);
    int stopped = 0;
    e.AddStopListener([&] {
        ++stopped;
        // The stop listener runs before the redraw, so it sees none yet.
        EXPECT_EQ(rig.host.Count("redraw"), 0);
    });
    ASSERT_TRUE(rig.Start(OpId::AllBankDetailRead, {{"MA00", k200}, {"MA01", k200}, {"MA02", k200}}, 1));
    rig.Advance(100);
    rig.Answer(QStringLiteral("MX"));
    rig.Advance(100);
    // MA00 answered at 100 and MA01 sent at 200, so progress stands at 2.
    ASSERT_EQ(e.ProgressPosition(), 2);

    // Aborting clears the queue, stops the timer, resets progress and every button of the tab, and
    // runs the stop listener once, without closing the port.
    e.Abort(OpTab::MemCh);
    EXPECT_TRUE(e.CommandList().empty());
    EXPECT_FALSE(e.TimerEnabled());
    EXPECT_EQ(e.TimerTag(), kTimerAwaitAnswer);  // the mode is left as it was
    EXPECT_EQ(e.ProgressPosition(), 0);
    EXPECT_EQ(e.BusyMark(), kBusyIdle);
    for (OpId b : OperationsOf(OpTab::MemCh)) {
        EXPECT_EQ(e.OperationTag(b), 0) << OperationName(b);
        EXPECT_TRUE(e.OperationEnabled(b)) << OperationName(b);
    }
    EXPECT_FALSE(e.AbortEnabled(OpTab::MemCh));
    EXPECT_EQ(rig.host.Count("close"), 0);
    // The read settles what it gathered when it stops, before the tables are drawn anew.
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(rig.host.Count("redraw"), 1);

    const auto offered = seen->size();
    rig.Answer(QStringLiteral("MX late"));
    EXPECT_EQ(seen->size(), offered);  // no parser of the aborted tab gets it
    rig.Advance(5000);
    // Nothing after MA01 goes out, and the late answer reaches no parser.
    EXPECT_EQ(rig.host.Texts("write"), Strings({"MA00", "MA01"}));
}

TEST(EngineAbort, AbortInsideAWriteLeavesNothingTicking)
{
    EngineRig rig;
    CommandEngine& e = *rig.engine;
    ASSERT_TRUE(rig.Start(OpId::SearchBankAllRead, {{"SR00", k200}, {"SR01", k200}}, 3));
    // The abort runs from inside WriteCommand of SR00, as a write that lets window messages
    // through might run it.
    rig.host.duringWrite = [&e] { e.Abort(OpTab::SearchBank); };
    rig.Advance(100);
    EXPECT_TRUE(e.CommandList().empty());
    EXPECT_FALSE(e.TimerEnabled());
    // Cleared so that no later write aborts again.
    rig.host.duringWrite = nullptr;
    rig.Advance(5000);
    EXPECT_EQ(rig.host.Texts("write"), Strings({"SR00"}));
}

// A command whose answer the rest relies on (the region query of a write): refused or
// unanswered, nothing after it goes out but the closing frame.
TEST(EngineStop, UnconfirmedCommandStopsTheOperationAnsweredOneDoesNot)
{
    const struct {
        const char* name;
        QString answer;  // empty: none
        bool stops;
    } cases[] = {{"Refused", QStringLiteral("?"), true},
                 {"Unanswered", QString(), true},
                 {"Answered", QStringLiteral("AZ0"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        CommandEngine& e = *rig.engine;
        // Claims every nonempty line, so an empty answer stands for no answer.
        e.SetAnswerParser(OpFamily::MemoryWrite, [](std::string_view s) { return !s.empty(); });
        ASSERT_TRUE(e.StartOperation(OpId::MemBankWrite, 1, {}, [](CommandEngine& eng) {
            // StopUnanswered holds the note that is reported when AZ is refused or goes
            // unanswered.
            TQueuedCommand region{"AZ", "[1](200)"};
            region.StopUnanswered = "region not confirmed";
            // The Closing entry IX0 is still sent when the operation stops early.
            TQueuedCommand close{"IX0", "[-1](200)"};
            close.Closing = true;
            eng.AppendCommands({region, {"IX1", "[-1](200)"}, {"MX0000", "[1](200)", "channel 00-00", true}, close});
        }));
        // AZ gets the case's answer and every other command gets " ", which the parser claims.
        rig.RunAnswering([&c](const QString& cmd) { return cmd == "AZ" ? c.answer : QStringLiteral(" "); });
        const TOperationOutcome& o = e.LastOutcome();
        if (c.stops) {
            EXPECT_EQ(rig.host.Texts("write"), Strings({"AZ", "IX0", "EX"}));
            EXPECT_TRUE(o.Stopped);
            // The stopped outcome carries the note of AZ and the records of the entries skipped,
            // here the one MX0000 entry.
            EXPECT_EQ(o.Notes, std::vector<std::string>{"region not confirmed"});
            EXPECT_EQ(o.RecordsNotReached, std::vector<std::string>{"channel 00-00"});
        } else {
            EXPECT_EQ(rig.host.Texts("write"), Strings({"AZ", "IX1", "MX0000", "IX0", "EX"}));
            EXPECT_FALSE(o.Stopped);
            EXPECT_FALSE(o.WentWrong());
        }
    }
}

TEST(EngineShared, TwoOperationsShareTheQueueAndEndTogether)
{
    EngineRig rig;
    CommandEngine& e = *rig.engine;
    QStringList* mem = rig.ClaimAll(OpFamily::MemoryRead);
    QStringList* sb = rig.ClaimAll(OpFamily::SearchBankRead);
    ASSERT_TRUE(rig.Start(OpId::MemChDetailRead, {{"A", k200}, {"B", k200}}, 0));
    rig.Advance(100);
    ASSERT_TRUE(rig.Start(OpId::SearchBankRead, {{"C", k200}}, 3));
    // The maximum is the two memory commands plus C; starting the second operation resets the
    // position to 0.
    EXPECT_EQ(e.ProgressMax(), 3);
    EXPECT_EQ(e.ProgressPosition(), 0);

    rig.RunAnswering();
    // The head command, already sent, goes out again when the second operation starts.
    EXPECT_EQ(rig.host.Texts("write"), Strings({"A", "A", "B", "C", "EX"}));
    // Both families are running, so each line is offered to both parsers and both claim it.
    EXPECT_EQ(*mem, *sb);  // both running families got every line
    EXPECT_FALSE(e.TabRunning(OpTab::MemCh));
    EXPECT_FALSE(e.TabRunning(OpTab::SearchBank));
    // The port closes once, at the shared end.
    EXPECT_EQ(rig.host.Count("close"), 1);
    EXPECT_EQ(e.BusyMark(), kBusyIdle);
}

TEST(EngineShared, DispatchFollowsFamilyOrderAndSkipsIdleFamilies)
{
    EngineRig rig;
    CommandEngine& e = *rig.engine;
    QStringList order;
    for (int f = 0; f < kOpFamilyCount; ++f)
        e.SetAnswerParser(static_cast<OpFamily>(f), [&order, f](std::string_view) {
            // Records each family that is offered the line; only SearchGrpRead claims it.
            order << QString::number(f);
            return f == static_cast<int>(OpFamily::SearchGrpRead);  // only the last one claims
        });
    ASSERT_TRUE(rig.Start(OpId::SearchGrpRead, {{"A", k200}, {"B", k200}}, 3));
    // MemChWrite starts with no commands, so only its family becomes running.
    ASSERT_TRUE(rig.Start(OpId::MemChWrite, {}, 0));
    rig.Advance(100);
    rig.Answer(QStringLiteral("SG1"));
    // Lines go to running families by family number, not by the order the operations started.
    EXPECT_EQ(order, Strings({"1", "6"}));  // memory write, then search group read
    EXPECT_EQ(e.CommandList().front().Command, "B");
}

// ---------------------------------------------------------------------------
// The search link restore at the end of a search-bank operation

TEST(EngineLinkRestore, RestoresSavedListThenEndsOnAcknowledgement)
{
    EngineRig rig;
    CommandEngine& e = *rig.engine;
    sbank::TSearchLinkKeeper keeper;
    // The end hook is asked at the end of a search-bank operation for commands to send before it
    // ends.
    e.SetEndHook(OpTab::SearchBank, [&keeper] { return keeper.RestoreAtEnd(); });
    e.SetAnswerParser(OpFamily::SearchBankRead, [&e, &keeper](std::string_view s) {
        // A blank answer to a BK command when the keeper is at state 6 sets it to 0; the test
        // expects 0 at the end, once that answer comes.
        if (e.SendedCommand().starts_with("BK") && keeper.SearchBankState == 6 && s == " ")
            keeper.SearchBankState = 0;
        return true;
    });
    ASSERT_TRUE(rig.Start(OpId::SearchBankAllRead, {{"SR00", k200}}, 3, [&keeper] {
        keeper.SearchBankState = 4;
        keeper.SearchLinkBackup = {};
        // Bits for banks 1 and 39 give the restore text "0139", so the command "BK0139".
        keeper.SearchLinkBackup.Link[0] = 0x02;  // bank 1
        keeper.SearchLinkBackup.Link[4] = 0x80;  // bank 39
    }));
    rig.RunAnswering(QStringLiteral(" "));
    EXPECT_EQ(rig.host.Texts("write"), Strings({"SR00", "EX", "BK0139", "EX"}));
    // The first "EX" repeats "1 / 1"; the restore raises the maximum to 2, and its own closing
    // "EX" repeats "2 / 2".
    EXPECT_EQ(rig.host.Texts("progress"), Strings({"1 / 1", "1 / 1", "2 / 2", "2 / 2"}));
    EXPECT_EQ(keeper.SearchBankState, 0);
    EXPECT_FALSE(e.TabRunning(OpTab::SearchBank));
    EXPECT_EQ(e.BusyMark(), kBusyIdle);
    // Two closing rounds, but the tables are redrawn once, at the true end.
    EXPECT_EQ(rig.host.Count("redraw"), 1);
}

TEST(EngineLinkRestore, RestoreNotTakenIsTriedThreeTimesThenTheOperationEnds)
{
    // A receiver that refuses the restore and one that never answers it.
    for (const QString answer : {QStringLiteral("?x"), QString()}) {
        SCOPED_TRACE(answer.toStdString());
        EngineRig rig;
        CommandEngine& e = *rig.engine;
        sbank::TSearchLinkKeeper keeper;
        e.SetEndHook(OpTab::SearchBank, [&keeper] { return keeper.RestoreAtEnd(); });
        // An empty answer stands for none.
        e.SetAnswerParser(OpFamily::SearchBankWrite, [](std::string_view s) { return !s.empty(); });
        ASSERT_TRUE(rig.Start(OpId::SearchBankAllWrite, {{"SX00", k200}}, 3, [&keeper] {
            keeper.SearchBankState = 5;
            // Byte 0 = 0x84 has bits 2 and 7 set, banks 02 and 07, so the command is "BK0207".
            keeper.SearchLinkBackup.Link[0] = 0x84;  // banks 02 and 07
        }));
        rig.RunAnswering([&answer](const QString& cmd) { return cmd.startsWith("BK") ? answer : QStringLiteral(" "); },
                         60);
        EXPECT_EQ(rig.host.Texts("write"),
                  Strings({"SX00", "EX", "BK0207", "EX", "BK0207", "EX", "BK0207", "EX"}));
        EXPECT_EQ(keeper.SearchBankState, sbank::kLinkRestoreGivenUp);
        EXPECT_FALSE(e.TabRunning(OpTab::SearchBank));
        EXPECT_EQ(e.BusyMark(), kBusyIdle);
        EXPECT_EQ(keeper.ListText(), "02 07");

        // The next operation keeps the list and tries again from the start.
        keeper.OperationStarts();
        EXPECT_TRUE(keeper.KeepBackup);
        keeper.SearchBankState = sbank::kLinkReplaced;
        ASSERT_TRUE(keeper.RestoreAtEnd().has_value());
        EXPECT_EQ(keeper.RestoreTries, 1);
    }
}

TEST(EngineLinkRestore, NoRestoreBelowStateFour)
{
    EngineRig rig;
    CommandEngine& e = *rig.engine;
    sbank::TSearchLinkKeeper keeper;
    e.SetEndHook(OpTab::SearchBank, [&keeper] { return keeper.RestoreAtEnd(); });
    rig.ClaimAll(OpFamily::SearchBankRead);
    ASSERT_TRUE(
        rig.Start(OpId::SearchBankRead, {{"SR00", k200}}, 3, [&keeper] { keeper.SearchBankState = 3; }));
    rig.RunAnswering();
    EXPECT_EQ(rig.host.Texts("write"), Strings({"SR00", "EX"}));
    EXPECT_EQ(keeper.SearchBankState, 3);
}

// ---------------------------------------------------------------------------
// The test seam that scales intervals

TEST(EngineScale, DivisorScalesTicksAndWaitSleeps)
{
    struct Restore {
        // The divisor is static, so it is reset on scope exit, even when a failed ASSERT returns
        // early, so that later tests run unscaled.
        ~Restore() { CommandEngine::SetIntervalDivisor(1); }
    } restore;
    CommandEngine::SetIntervalDivisor(10);
    EngineRig rig;
    ASSERT_TRUE(rig.Start(OpId::ScanGrpWrite, {{"A", k200}, {"wait", "[1](500)"}}, 1));
    EXPECT_EQ(rig.timer->Interval(), 10);
    // The timer runs at 100 / 10 = 10 ms, while TimerInterval keeps reporting the unscaled 100.
    EXPECT_EQ(rig.engine->TimerInterval(), 100);
    rig.Advance(10);
    // The 200 ms answer wait scales to 20.
    EXPECT_EQ(rig.timer->Interval(), 20);
    rig.Advance(60);  // three scaled ticks give the command up
    rig.Advance(10);
    // The wait entry's 500 ms sleep scales to 50.
    EXPECT_EQ(rig.host.Texts("sleep"), Strings({"50"}));
}

TEST(EngineScale, AnswerWaitsCanBeScaledLessThanThePacing)
{
    struct Restore {
        ~Restore()
        {
            CommandEngine::SetIntervalDivisor(1);
            // Puts both divisors back to 1 and 0 on scope exit, so later tests keep their timing.
            CommandEngine::SetAnswerWaitDivisor(0);
        }
    } restore;
    CommandEngine::SetIntervalDivisor(100);
    CommandEngine::SetAnswerWaitDivisor(10);
    EngineRig rig;
    ASSERT_TRUE(rig.Start(OpId::ScanGrpWrite, {{"A", k200}, {"B", k200}}, 1));
    // The 100 ms pause divided by 100 gives 1.
    EXPECT_EQ(rig.timer->Interval(), 1);  // the pause before a send
    rig.Advance(1);
    EXPECT_EQ(rig.host.Texts("write"), Strings({"A"}));
    // The answer wait uses its own divisor: 200 / 10 = 20.
    EXPECT_EQ(rig.timer->Interval(), 20);  // the wait for its answer
    rig.Advance(59);
    EXPECT_EQ(rig.host.Texts("write"), Strings({"A"}));  // not given up before three ticks
    rig.Advance(1);
    // Ticks at 21, 41 and 61 give A up at 61, three ticks of 20 ms after the send; the next pause
    // is again 1 ms.
    EXPECT_EQ(rig.timer->Interval(), 1);
    rig.Advance(1);
    // B goes out after that 1 ms pause, at 62.
    EXPECT_EQ(rig.host.Texts("write"), Strings({"A", "B"}));
}

}  // namespace
