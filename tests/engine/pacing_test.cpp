// SPDX-License-Identifier: GPL-3.0-or-later
// The answer-paced (fast) pacing: the next command as soon as the last is complete, resends
// of missed queries once the line is quiet, the widening gap and the fall-back to the
// standard pause.
#include "FakeEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kRead = QStringLiteral("[1](200)");
const QString kAck = QStringLiteral("[-1](200)");

bool HasPacingNote(const TOperationOutcome& o, const std::string& part)
{
    return std::any_of(o.Pacing.begin(), o.Pacing.end(),
                       [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

struct PacingRig : EngineRig {
    explicit PacingRig(Pacing pacing)
    {
        // Every line is an answer but "~", which stands for silence.
        for (OpFamily f : {OpFamily::MemoryRead, OpFamily::MemoryWrite})
            engine->SetAnswerParser(f, [](std::string_view s) { return s != "~"; });
        engine->SetPacing(pacing);
    }
    // Gaps between the writes of consecutive commands, in virtual ms.
    std::vector<std::int64_t> Gaps() const
    {
        std::vector<std::int64_t> at;
        for (const auto& e : host.events)
            if (e.kind == "write")
                at.push_back(e.at);
        std::vector<std::int64_t> gaps;
        for (std::size_t i = 1; i < at.size(); ++i)
            gaps.push_back(at[i] - at[i - 1]);
        return gaps;
    }
    // A receiver that answers everything except the first `lose` copies of `lost`.
    void RunLosing(const QString& lost, int lose)
    {
        RunAnswering([&, lose](const QString& cmd) {
            if (cmd == lost && losses_ < lose) {
                ++losses_;
                return QStringLiteral("~");  // a line nobody claims stands for silence here
            }
            return QStringLiteral("OK");
        });
    }
    int losses_ = 0;
};

struct PaceCase {
    Pacing pacing;
    std::int64_t gap;  // between an answer and the next command
};

class PacingGap : public ::testing::TestWithParam<PaceCase> {};

TEST_P(PacingGap, NextCommandFollowsTheAnswerAfterThePacingsGap)
{
    PacingRig rig(GetParam().pacing);
    ASSERT_TRUE(rig.Start(OpId::MemBankDetailRead,
                          {{QStringLiteral("AZ"), kRead}, {QStringLiteral("MA0000"), kRead}, {QStringLiteral("MA0001"), kRead}}));
    rig.RunAnswering();
    EXPECT_EQ(rig.host.Written(), QStringList({QStringLiteral("AZ"), QStringLiteral("MA0000"),
                                               QStringLiteral("MA0001"), QStringLiteral("EX")}));
    const auto gaps = rig.Gaps();
    // The receiver answers at once, so each gap is the pause alone ("EX" follows at once).
    ASSERT_EQ(gaps.size(), 3u);
    EXPECT_EQ(gaps[0], GetParam().gap);
    EXPECT_EQ(gaps[1], GetParam().gap);
    ASSERT_EQ(rig.host.outcomes.size(), 1u);
    EXPECT_EQ(HasPacingNote(rig.host.outcomes[0], "Pacing: fast (answer-paced)."), GetParam().pacing == Pacing::Fast);
    EXPECT_FALSE(rig.host.outcomes[0].WentWrong());
}

INSTANTIATE_TEST_SUITE_P(Engine, PacingGap,
                         ::testing::Values(PaceCase{Pacing::Standard, kSendPauseMs}, PaceCase{Pacing::Fast, kFastGapMs}));

TEST(FastPacing, AMissedQueryIsSentAgainOnceTheLineIsQuietAndTheGapWidens)
{
    PacingRig rig(Pacing::Fast);
    ASSERT_TRUE(rig.Start(OpId::MemBankDetailRead,
                          {{QStringLiteral("MA0000"), kRead}, {QStringLiteral("MA0001"), kRead}, {QStringLiteral("MA0002"), kRead}}));
    rig.SendNext();
    rig.Answer(QStringLiteral("OK"));
    ASSERT_TRUE(rig.SendNext());  // MA0001, unanswered
    const std::int64_t sent = rig.clock.now;
    rig.Advance(3 * 200);  // its time-out
    EXPECT_EQ(rig.host.Count("write"), 2);
    // A late line during the quiet wait puts the resend off again.
    rig.Advance(kFastQuietMs - 10);
    rig.Answer(QStringLiteral("late"));
    rig.Advance(kFastQuietMs - 10);
    EXPECT_EQ(rig.host.Count("write"), 2);
    rig.Advance(20);
    ASSERT_EQ(rig.host.Count("write"), 3);
    EXPECT_EQ(rig.host.Written().last(), QStringLiteral("MA0001"));
    EXPECT_EQ(rig.host.WrittenAt(QStringLiteral("MA0001"), 1), sent + 3 * 200 + kFastQuietMs - 10 + kFastQuietMs);
    // The resend is the same step: the progress does not count it twice.
    EXPECT_EQ(rig.engine->ProgressPosition(), 2);

    rig.Answer(QStringLiteral("OK"));
    rig.Advance(kFastWidenedGapMs[0] - 1);
    EXPECT_EQ(rig.host.Count("write"), 3);
    rig.Advance(1);
    EXPECT_EQ(rig.host.Written().last(), QStringLiteral("MA0002"));
    rig.RunAnswering();
    ASSERT_EQ(rig.host.outcomes.size(), 1u);
    const TOperationOutcome& o = rig.host.outcomes[0];
    EXPECT_FALSE(o.WentWrong()) << o.Summary();
    EXPECT_TRUE(o.TimedOut.empty());
    EXPECT_TRUE(HasPacingNote(o, "1 command(s) sent again")) << o.Summary();
}

TEST(FastPacing, RepeatedTroubleFallsBackToTheStandardPauseAndSaysWhere)
{
    PacingRig rig(Pacing::Fast);
    EngineRig::Cmds cmds;
    for (int ch = 0; ch < 6; ++ch)
        cmds.push_back({QStringLiteral("MA000%1").arg(ch), kRead});
    ASSERT_TRUE(rig.Start(OpId::MemBankDetailRead, cmds));
    // MA0001 is missed three times in a row: two resends, then the standard pause.
    rig.RunLosing(QStringLiteral("MA0001"), 3);
    const QStringList written = rig.host.Written();
    EXPECT_EQ(written.count(QStringLiteral("MA0001")), 3) << written.join(' ').toStdString();
    ASSERT_EQ(rig.host.outcomes.size(), 1u);
    const TOperationOutcome& o = rig.host.outcomes[0];
    EXPECT_TRUE(HasPacingNote(o, "Fell back to the standard pacing after 3 unanswered commands at MA0001.")) << o.Summary();
    // The third miss ends the command as today: it is reported unanswered.
    EXPECT_EQ(o.TimedOut, std::vector<std::string>{"MA0001"});
    // From then on every command waits the standard pause after its answer.
    const std::int64_t a3 = rig.host.WrittenAt(QStringLiteral("MA0003"));
    const std::int64_t a4 = rig.host.WrittenAt(QStringLiteral("MA0004"));
    EXPECT_EQ(a4 - a3, kSendPauseMs);
    EXPECT_FALSE(rig.engine->RunningFast());
}

TEST(FastPacing, TroubleForgottenAfterARunOfAnswersDoesNotFallBack)
{
    PacingRig rig(Pacing::Fast);
    EngineRig::Cmds cmds;
    for (int i = 0; i < 3 * (kFastForgiveAfter + 1); ++i)
        cmds.push_back({QStringLiteral("MA%1").arg(i, 4, 10, QLatin1Char('0')), kRead});
    ASSERT_TRUE(rig.Start(OpId::MemBankDetailRead, cmds));
    // One miss in every run of kFastForgiveAfter + 1 commands.
    int n = 0;
    rig.RunAnswering([&n](const QString&) {
        return n++ % (kFastForgiveAfter + 2) == 1 ? QStringLiteral("~") : QStringLiteral("OK");
    });
    ASSERT_EQ(rig.host.outcomes.size(), 1u);
    const TOperationOutcome& o = rig.host.outcomes[0];
    EXPECT_FALSE(HasPacingNote(o, "Fell back")) << o.Summary();
    EXPECT_TRUE(o.TimedOut.empty()) << o.Summary();
}

TEST(FastPacing, ARefusedQueryEndsAtOnceAndIsAskedAgain)
{
    PacingRig rig(Pacing::Fast);
    ASSERT_TRUE(rig.Start(OpId::MemBankDetailRead, {{QStringLiteral("MA0000"), kRead}}));
    ASSERT_TRUE(rig.SendNext());
    const std::int64_t sent = rig.clock.now;
    rig.Answer(QStringLiteral("?"));
    rig.Advance(kFastQuietMs);
    EXPECT_EQ(rig.host.WrittenAt(QStringLiteral("MA0000"), 1), sent + kFastQuietMs);
    rig.RunAnswering();
    EXPECT_TRUE(rig.host.outcomes.at(0).Refused.empty());
}

TEST(FastPacing, AWriteIsNeverSentTwiceAndItsRecordIsGivenUpAsAtTheStandardPacing)
{
    PacingRig rig(Pacing::Fast);
    ASSERT_TRUE(rig.engine->StartOperation(OpId::MemBankWrite, 0, {}, [](CommandEngine& e) {
        TCommandList cmds;
        cmds.push_back({"MX0000 MP0", "[1](1000)", "channel 00-00", true});
        cmds.push_back({"MR0000", "[1](1000)", "channel 00-00"});
        cmds.push_back({"MX0001 MP0", "[1](1000)", "channel 00-01", true});
        e.AppendCommands(cmds);
    }));
    int n = 0;
    rig.RunAnswering([&n](const QString&) { return n++ == 0 ? QStringLiteral("~") : QStringLiteral("OK"); });
    EXPECT_EQ(rig.host.Written(), QStringList({QStringLiteral("MX0000 MP0"), QStringLiteral("MX0001 MP0"),
                                               QStringLiteral("EX")}));
    const TOperationOutcome& o = rig.host.outcomes.at(0);
    EXPECT_EQ(o.RecordsFailed, std::vector<std::string>{"channel 00-00"});
    EXPECT_FALSE(HasPacingNote(o, "sent again"));
}

TEST(FastPacing, TheChoiceTakesEffectAtTheNextOperation)
{
    PacingRig rig(Pacing::Standard);
    ASSERT_TRUE(rig.Start(OpId::MemBankDetailRead,
                          {{QStringLiteral("MA0000"), kRead}, {QStringLiteral("MA0001"), kRead}}));
    rig.SendNext();
    rig.engine->SetPacing(Pacing::Fast);
    rig.RunAnswering();
    EXPECT_EQ(rig.Gaps().at(0), kSendPauseMs);
    EXPECT_FALSE(HasPacingNote(rig.host.outcomes.at(0), "Pacing: fast"));
}

// Before the first main answer the expected total counts the most each may bring; from
// then on what the answered ones brought on average, so that it stays close to the truth
// with records of equal chains, never counts more than the most, and meets the commands
// really sent at the end.
TEST(ExpectedTotal, FollowsTheChainsAnsweredSoFar)
{
    constexpr int kChain = 5;
    const struct {
        const char* name;
        std::vector<const char*> answers;  // "D" brings a chain of kChain - 1 commands, "E" none
    } cases[] = {
        {"records of equal chains", {"D", "D", "D", "D"}},
        {"full and empty records", {"D", "E", "D", "E"}},
        {"empty records first", {"E", "E", "D", "D"}},
    };
    for (const auto& c : cases) {
        PacingRig rig(Pacing::Fast);
        rig.engine->SetAnswerParser(OpFamily::MemoryRead, [&](std::string_view line) {
            if (line == "~")
                return false;
            rig.engine->ParseAndQueue([&](std::string_view, TCommandList& out) {
                const int n = line == "D" ? kChain - 1 : 0;
                for (int i = 0; i < n; ++i)
                    out.push_back({"Q" + std::to_string(i), "[1](200)"});
                return true;
            });
            return true;
        });
        ASSERT_TRUE(rig.engine->StartOperation(OpId::MemBankDetailRead, 0, {}, [](CommandEngine& e) {
            TCommandList cmds;
            for (int ch = 0; ch < 4; ++ch) {
                TQueuedCommand q{"MA000" + std::to_string(ch), "[1](200)"};
                q.FollowUps = kChain;
                cmds.push_back(q);
            }
            e.AppendCommands(cmds);
        }));
        const std::int32_t most = 4 + 4 * kChain;
        EXPECT_EQ(rig.engine->ExpectedTotal(), most) << c.name;
        int main = 0;
        std::vector<std::int32_t> seen;  // at each send after the first main query's
        rig.RunAnswering([&](const QString& cmd) {
            if (main > 0)
                seen.push_back(rig.engine->ExpectedTotal());
            return cmd.startsWith(QLatin1String("MA")) ? QString::fromLatin1(c.answers[main++])
                                                       : QStringLiteral("OK");
        });
        int chains = 0;
        for (const char* a : c.answers)
            chains += std::string(a) == "D" ? kChain - 1 : 0;
        const std::int32_t sent = 4 + chains;
        EXPECT_EQ(rig.host.Count("write"), sent + 1) << c.name;  // and "EX"
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), sent) << c.name;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_LE(seen[i], most) << c.name << " at " << i;
            if (chains == 4 * (kChain - 1))
                EXPECT_EQ(seen[i], sent) << c.name << " at " << i;
        }
    }
}

}  // namespace
