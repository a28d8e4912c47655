// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine tells of an operation: which commands were answered, refused or left
// unanswered, which records were done, and how Abort, a failed line and conditional steps
// change what is sent. The test is the receiver and the clock.
#include "FakeEngine.h"

#include <gtest/gtest.h>

namespace {

const char* const kWait = "[1](200)";
const char* const kQuick = "[-1](200)";

// A write of two channels in a frame, as the write operations queue them.
TCommandList TwoChannelWrite()
{
    return {
        {"IX1", kQuick},
        {"MX0001", "[1](1000)", "channel 00-01", true},
        {"MR0001", "[1](1000)", "channel 00-01", true},
        {"SQ1", kQuick, "channel 00-01"},
        {"NR2", kQuick, "channel 00-01"},
        {"MX0002", "[1](1000)", "channel 00-02", true},
        {"MR0002", "[1](1000)", "channel 00-02", true},
        {"SQ0", kQuick, "channel 00-02"},
        {"IX0", kQuick, {}, false, true},
    };
}

struct WriteRig : EngineRig {
    WriteRig()
    {
        // A receiver line is claimed unless it is empty (no answer at all).
        engine->SetAnswerParser(OpFamily::MemoryWrite, [](std::string_view line) { return !line.empty(); });
    }
    // Starts the memory-bank write and queues the given commands through the builder callback,
    // giving back whether StartOperation accepted it.
    bool Start(const TCommandList& commands)
    {
        return engine->StartOperation(OpId::MemBankWrite, 0, {},
                                      [&](CommandEngine& e) { e.AppendCommands(commands); });
    }
    // Reads the newest reported outcome, so call it only after at least one outcome was reported:
    // back() on an empty list is undefined.
    const TOperationOutcome& Outcome() const { return host.outcomes.back(); }
};

// One row of the table below: how the receiver answers each command, and what the engine must then
// have sent and told.
struct WriteCase {
    const char* name;
    // An empty string stands for silence. The rig's parser claims only non-empty lines, so that
    // command times out.
    std::function<QString(const QString&)> answer;  // "" for no answer
    // Every command written, in order, including the trailing EX that the engine adds after the
    // queue.
    QStringList written;
    std::vector<std::string> refused;
    std::vector<std::string> timedOut;
    std::vector<std::string> failed;
    // Count of records written in full. Compare firstAnswered, which only needs the record's main
    // command to have landed.
    int complete;
    // Records whose main command landed: written, though perhaps not in full.
    std::vector<std::string> firstAnswered = {"channel 00-01", "channel 00-02"};
};

class WriteOutcome : public ::testing::TestWithParam<WriteCase> {};

// Each row runs the whole operation to its end. It then checks that exactly one outcome was
// reported and that the tab is free again.
TEST_P(WriteOutcome, TellsWhatBecameOfEachRecord)
{
    const WriteCase& c = GetParam();
    WriteRig rig;
    ASSERT_TRUE(rig.Start(TwoChannelWrite()));
    rig.RunAnswering(c.answer);
    ASSERT_FALSE(rig.engine->TabRunning(OpTab::MemCh));
    ASSERT_EQ(rig.host.outcomes.size(), 1u);
    const TOperationOutcome& o = rig.Outcome();
    EXPECT_EQ(rig.host.Written(), c.written);
    EXPECT_EQ(o.Refused, c.refused);
    EXPECT_EQ(o.TimedOut, c.timedOut);
    EXPECT_EQ(o.RecordsFailed, c.failed);
    EXPECT_EQ(o.RecordsComplete, c.complete);
    EXPECT_EQ(o.RecordsFirstAnswered, c.firstAnswered);
    // WentWrong follows refusals and timeouts alone. In SettingRefused every record's main command
    // landed, yet the one refusal still makes it true.
    EXPECT_EQ(o.WentWrong(), !c.refused.empty() || !c.timedOut.empty());
    EXPECT_EQ(o.Operation, "MemCh: 1 Bank Write");
}

// The nine queued commands plus the EX the engine appends.
const QStringList kAll{"IX1", "MX0001", "MR0001", "SQ1", "NR2", "MX0002", "MR0002", "SQ0", "IX0", "EX"};

// Worked rows: in MainRefused, "?" on MX0001 drops MR0001, SQ1 and NR2, while IX0 and EX still go.
// That leaves 7 writes, 1 complete record and only channel 00-02 first-answered. In
// RecallUnanswered, silence on MR0002 fails channel 00-02 and SQ0 is never sent. Channel 00-02
// still counts as first-answered because MX0002 landed.
INSTANTIATE_TEST_SUITE_P(
    Engine, WriteOutcome,
    ::testing::Values(
        WriteCase{"AllAnswered", [](const QString&) { return QStringLiteral(" "); }, kAll, {}, {}, {}, 2},
        // A refused main command gives the record up: its recall and settings would act on
        // whatever the receiver holds at that place.
        WriteCase{"MainRefused",
                  [](const QString& c) { return c == "MX0001" ? QStringLiteral("?") : QStringLiteral(" "); },
                  {"IX1", "MX0001", "MX0002", "MR0002", "SQ0", "IX0", "EX"},
                  {"MX0001"},
                  {},
                  {"channel 00-01"},
                  1,
                  {"channel 00-02"}},
        WriteCase{"RecallUnanswered",
                  [](const QString& c) { return c == "MR0002" ? QString() : QStringLiteral(" "); },
                  {"IX1", "MX0001", "MR0001", "SQ1", "NR2", "MX0002", "MR0002", "IX0", "EX"},
                  {},
                  {"MR0002"},
                  {"channel 00-02"},
                  1},
        // A refused setting is told, and the record's other settings still go out.
        WriteCase{"SettingRefused",
                  [](const QString& c) { return c == "SQ1" ? QStringLiteral("?") : QStringLiteral(" "); },
                  kAll,
                  {"SQ1"},
                  {},
                  {"channel 00-01"},
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

// The When predicate is read when the step comes up for sending, not when it is queued. So the
// answer to an earlier command can still switch it on.
TEST(EngineConditionalStep, SendsOnlyWhenItsConditionHoldsAtSendTime)
{
    WriteRig rig;
    bool saved = false;
    TCommandList commands{{"BK", kWait}, {"BK99", kWait}, {"SS01", kWait}};
    commands[1].When = [&saved] { return saved; };
    ASSERT_TRUE(rig.Start(commands));
    // BK gets no answer, so saved stays false when BK99 comes due, and the step is left out while
    // SS01 still goes.
    rig.RunAnswering([&saved](const QString& c) {
        saved = c == "BK" ? false : saved;  // the list's answer never came
        return c == "BK" ? QString() : QStringLiteral(" ");
    });
    EXPECT_EQ(rig.host.Written(), (QStringList{"BK", "SS01", "EX"}));

    WriteRig again;
    saved = false;
    ASSERT_TRUE(again.Start(commands));
    // Here BK is answered, which sets saved before BK99 is due, so all three commands go out.
    again.RunAnswering([&saved](const QString& c) {
        saved = saved || c == "BK";  // the list arrived before "BK99" was due
        return QStringLiteral(" ");
    });
    EXPECT_EQ(again.host.Written(), (QStringList{"BK", "BK99", "SS01", "EX"}));
}

// Abort with MX0001 in flight does not stop at once. The tab stays running while channel 00-01 is
// finished (MR0001, SQ1, NR2), channel 00-02 is skipped, and IX0 and EX still close the frame.
TEST(EngineWriteAbort, FinishesTheRecordInHandThenClosesTheFrame)
{
    WriteRig rig;
    ASSERT_TRUE(rig.Start(TwoChannelWrite()));
    ASSERT_TRUE(rig.SendNext());  // IX1
    rig.Answer(" ");
    ASSERT_TRUE(rig.SendNext());  // MX0001
    rig.engine->Abort(OpTab::MemCh);
    EXPECT_TRUE(rig.engine->TabRunning(OpTab::MemCh));
    rig.RunAnswering();
    EXPECT_EQ(rig.host.Written(), (QStringList{"IX1", "MX0001", "MR0001", "SQ1", "NR2", "IX0", "EX"}));
    const TOperationOutcome& o = rig.Outcome();
    EXPECT_TRUE(o.Aborted);
    EXPECT_EQ(o.LastComplete, "channel 00-01");
    EXPECT_EQ(o.RecordsNotReached, std::vector<std::string>{"channel 00-02"});
    EXPECT_TRUE(o.CutShort.empty());
}

// A second Abort while MR0001 is in flight drops the rest of channel 00-01 (SQ1, NR2). The frame
// still ends with IX0 and EX, the record is named as cut short, and WentWrong is true even though
// nothing was refused.
TEST(EngineWriteAbort, SecondPressCutsTheRecordShortAndStillClosesTheFrame)
{
    WriteRig rig;
    ASSERT_TRUE(rig.Start(TwoChannelWrite()));
    ASSERT_TRUE(rig.SendNext());
    rig.Answer(" ");
    ASSERT_TRUE(rig.SendNext());  // MX0001
    rig.Answer(" ");
    ASSERT_TRUE(rig.SendNext());  // MR0001
    rig.engine->Abort(OpTab::MemCh);
    rig.engine->Abort(OpTab::MemCh);
    rig.RunAnswering();
    EXPECT_EQ(rig.host.Written(), (QStringList{"IX1", "MX0001", "MR0001", "IX0", "EX"}));
    EXPECT_EQ(rig.Outcome().CutShort, "channel 00-01");
    EXPECT_TRUE(rig.Outcome().WentWrong());
}

// A lost line ends the operation at once. The queue is emptied, the busy mark goes idle and the
// port is closed once. No timer sends anything afterwards, so the count stays at the 5 commands
// written before the loss.
TEST(EngineLineLost, StopsAtOnceClosesThePortAndNamesWhereItStopped)
{
    WriteRig rig;
    ASSERT_TRUE(rig.Start(TwoChannelWrite()));
    for (int i = 0; i < 4; ++i) {  // IX1, MX0001, MR0001, SQ1
        ASSERT_TRUE(rig.SendNext());
        rig.Answer(" ");
    }
    ASSERT_TRUE(rig.SendNext());  // NR2, no answer: the device is gone
    rig.engine->LineLost("unplugged");
    EXPECT_FALSE(rig.engine->TabRunning(OpTab::MemCh));
    EXPECT_TRUE(rig.engine->CommandList().empty());
    EXPECT_EQ(rig.engine->BusyMark(), kBusyIdle);
    EXPECT_EQ(rig.host.Closes(), 1);
    rig.Advance(10000);
    EXPECT_EQ(rig.host.Written().size(), 5) << "nothing is sent after the line failed";
    const TOperationOutcome& o = rig.Outcome();
    EXPECT_EQ(o.LineError, "unplugged");
    // Channel 00-01 counts as failed because its last setting, NR2, was never answered. Channel
    // 00-02 was never started.
    EXPECT_EQ(o.RecordsFailed, std::vector<std::string>{"channel 00-01"});
    EXPECT_EQ(o.RecordsNotReached, std::vector<std::string>{"channel 00-02"});
    EXPECT_NE(o.Summary().find("the line failed (unplugged)"), std::string::npos);

    // With no operation running, a further LineLost reports no second outcome.
    rig.engine->LineLost("again");  // nothing runs: nothing to tell
    EXPECT_EQ(rig.host.outcomes.size(), 1u);
}

// A null builder queues nothing. The operation still runs to its end, frees the ScanGroup tab and
// reports one outcome under its operation name.
TEST(EngineNothingToSend, AnOperationWithAnEmptyQueueEndsAndIsTold)
{
    WriteRig rig;
    ASSERT_TRUE(rig.engine->StartOperation(OpId::ScanGrpAllWrite, 1, {}, {}));
    rig.RunToIdle();
    EXPECT_FALSE(rig.engine->TabRunning(OpTab::ScanGroup));
    ASSERT_EQ(rig.host.outcomes.size(), 1u);
    EXPECT_EQ(rig.Outcome().Operation, "ScanGroup: All Grp Write");
}

// When Write is set, the headline counts records; without it, it counts answered commands. A
// summary with no details is the headline plus a newline.
TEST(OutcomeSummary, HeadlineAndDetailsNameWhatHappened)
{
    TOperationOutcome o;
    o.Operation = "SearchBank: All Banks Write";
    o.Write = true;
    o.RecordsComplete = 3;
    o.Answered = 90;
    EXPECT_EQ(o.Headline(), "SearchBank: All Banks Write: done, 3 records written.");
    EXPECT_EQ(o.Summary(), o.Headline() + "\n");

    o.Aborted = true;
    o.LastComplete = "search bank 02";
    o.CutShort = "search bank 03";
    // 36 banks not reached. The summary lists the first 10 and closes with "and 26 more".
    for (int b = 4; b < 40; ++b)
        o.RecordsNotReached.push_back("search bank " + std::to_string(b));
    o.Refused = {"SC0"};
    // Abort changes only the word "done" to "aborted"; the 3 complete records are still counted.
    EXPECT_EQ(o.Headline(), "SearchBank: All Banks Write: aborted, 3 records written.");
    const std::string s = o.Summary();
    EXPECT_NE(s.find("Last record written in full: search bank 02."), std::string::npos) << s;
    EXPECT_NE(s.find("Cut short: search bank 03"), std::string::npos) << s;
    EXPECT_NE(s.find("36 records not reached: search bank 4, "), std::string::npos) << s;
    EXPECT_NE(s.find("and 26 more."), std::string::npos) << s;
    EXPECT_NE(s.find("Refused by the receiver (1): SC0."), std::string::npos) << s;

    TOperationOutcome read;
    read.Operation = "MemCh: 1Ch Read";
    read.Answered = 1;
    EXPECT_EQ(read.Headline(), "MemCh: 1Ch Read: done, 1 command answered.");
}

}  // namespace
