// SPDX-License-Identifier: GPL-3.0-or-later
#include "GroupRig.h"

#include <gtest/gtest.h>

using groups::GroupKind;
using groups::GroupOp;

namespace {

// Option texts that the expected queues pair with the empty command, with each group read and with
// each group write.
const QString E = QStringLiteral("[-1](200)");
const QString R = QStringLiteral("[1](200)");
const QString W = QStringLiteral("[1](1000)");

// Joins command and option with '|', so a whole queue compares as one string list and a failure
// prints readably.
QStringList Flatten(const TCommandList& cmds)
{
    QStringList out;
    for (const TQueuedCommand& c : cmds)
        out << QString::fromStdString(c.Command) + QLatin1Char('|') + QString::fromStdString(c.Option);
    return out;
}

// The expected read queue is the empty command with E, followed by key plus group number with R,
// in the given order.
QStringList Reads(const QString& key, std::initializer_list<int> groups)
{
    QStringList out{QStringLiteral("|") + E};
    for (int g : groups)
        out << key + QString::number(g) + QLatin1Char('|') + R;
    return out;
}

// Each group g gets delay g*10, free g, auto-store g%2 and the single link bank g*4, so every line
// differs; for example, group 2 gives DL020 FR02 BK08 and group 9 gives BK36.
void Fill(TSearchGrpElement (&data)[kGroupCount])
{
    for (int g = 0; g < kGroupCount; ++g) {
        data[g].Delay = static_cast<std::uint8_t>(g * 10);
        data[g].Free = static_cast<std::uint8_t>(g);
        data[g].GrpFlag_AutoStore = static_cast<std::uint8_t>(g % 2);
        groups::SetLinkBit(data[g], g * 4, true);
    }
}

}  // namespace

struct CommandsCase {
    const char* name;
    GroupKind kind;
    GroupOp op;
    int selected;
    QStringList expected;
};

class GroupCommandsTest : public testing::TestWithParam<CommandsCase> {};

TEST_P(GroupCommandsTest, QueuesTheSelectedGroupLast)
{
    const auto& c = GetParam();
    TSearchGrpElement data[kGroupCount]{};
    Fill(data);
    // Every group is marked known, so no write is skipped.
    bool known[kGroupCount];
    std::fill(std::begin(known), std::end(known), true);
    EXPECT_EQ(Flatten(groups::GroupCommands(c.kind, c.op, c.selected, data, known)), c.expected);
}

// A group never read, loaded or edited is not written: its links on the receiver are not
// known, and an empty list would replace them. Reads ask for every group all the same.
TEST(GroupCommandsKnowledge, WritesOnlyKnownGroupsAndCountsTheRest)
{
    TSearchGrpElement data[kGroupCount]{};
    Fill(data);
    bool known[kGroupCount]{};
    // Only groups 2 and 7 are known, and 7 is the selected group.
    known[2] = known[7] = true;
    protocol::TWriteTally skipped;
    const TCommandList all = groups::GroupCommands(GroupKind::Scan, GroupOp::WriteAll, 7, data, known, &skipped);
    // WriteAll queues no empty command; the known groups come in order with the selected one last,
    // and the eight unknown groups are counted and named.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Command.substr(0, 3), "MG2");
    EXPECT_EQ(all[1].Command.substr(0, 3), "MG7");
    EXPECT_EQ(skipped.Skipped, 8);
    EXPECT_EQ(skipped.SkippedNames,
              (std::vector<std::string>{"scan group 0", "scan group 1", "scan group 3", "scan group 4", "scan group 5",
                                        "scan group 6", "scan group 8", "scan group 9"}));

    skipped = {};
    // A one-group write of an unknown group still queues its leading empty command, but not the
    // group itself.
    EXPECT_TRUE(groups::GroupCommands(GroupKind::Search, GroupOp::WriteOne, 4, data, known, &skipped).size() == 1u)
        << "only the empty command";
    EXPECT_EQ(skipped.SkippedNames, std::vector<std::string>{"search group 4"});
    // Knowledge does not limit reads: the empty command plus all ten groups makes 11.
    EXPECT_EQ(groups::GroupCommands(GroupKind::Search, GroupOp::ReadAll, 4, data, known).size(), 11u);
}

// The selected group always moves to the end of the queue, for example ReadAll with 3 selected
// gives 0, 1, 2, 4 to 9, then 3. One-group operations start with the empty command and WriteAll
// does not. Search group 9 gets AS1 because 9 % 2 is 1, and BK36 because 9 * 4 is 36.
INSTANTIATE_TEST_SUITE_P(
    Operations, GroupCommandsTest,
    testing::Values(
        CommandsCase{"ScanReadOne", GroupKind::Scan, GroupOp::ReadOne, 3, Reads("MG", {3})},
        CommandsCase{"ScanReadAll", GroupKind::Scan, GroupOp::ReadAll, 3, Reads("MG", {0, 1, 2, 4, 5, 6, 7, 8, 9, 3})},
        CommandsCase{"SearchReadAllFirstSelected", GroupKind::Search, GroupOp::ReadAll, 0,
                     Reads("SG", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0})},
        CommandsCase{"ScanWriteOne", GroupKind::Scan, GroupOp::WriteOne, 2, {"|" + E, "MG2 DL020 FR02 BK08|" + W}},
        CommandsCase{
            "SearchWriteOne", GroupKind::Search, GroupOp::WriteOne, 9, {"|" + E, "SG9 DL090 FR09 AS1 BK36|" + W}},
        CommandsCase{"ScanWriteAllNoEmptyCommand",
                     GroupKind::Scan,
                     GroupOp::WriteAll,
                     8,
                     {"MG0 DL000 FR00 BK00|" + W, "MG1 DL010 FR01 BK04|" + W, "MG2 DL020 FR02 BK08|" + W,
                      "MG3 DL030 FR03 BK12|" + W, "MG4 DL040 FR04 BK16|" + W, "MG5 DL050 FR05 BK20|" + W,
                      "MG6 DL060 FR06 BK24|" + W, "MG7 DL070 FR07 BK28|" + W, "MG9 DL090 FR09 BK36|" + W,
                      "MG8 DL080 FR08 BK32|" + W}}),
    [](const auto& info) { return std::string(info.param.name); });

// A one-group read runs through the engine: the empty command, the group, "EX"; the answer
// is stored, the tab is given back and the port stays open.
class GroupReadRunTest : public testing::TestWithParam<GroupKind> {};

TEST_P(GroupReadRunTest, ReadOneStoresTheAnswerAndEnds)
{
    const GroupKind kind = GetParam();
    const bool scan = kind == GroupKind::Scan;
    GroupRig rig(kind);
    rig.selected = 3;
    ASSERT_TRUE(rig.ops->Start(GroupOp::ReadOne));
    // The busy mark set by the start depends on the page: 1 for scan groups and 3 for search
    // groups.
    EXPECT_EQ(rig.engine->BusyMark(), scan ? 1 : 3);
    // The read-one button's operation tag is 1 while its operation runs.
    EXPECT_EQ(rig.engine->OperationTag(rig.ops->ButtonOf(GroupOp::ReadOne)), 1);
    // Only the scan group page logs the progress line before the first send.
    EXPECT_EQ(rig.host.Log(), scan ? QStringList{QStringLiteral("progress:0 / 2")} : QStringList{});

    // The first command sent is the empty command, which the host records as an empty string.
    ASSERT_TRUE(rig.SendNext());
    EXPECT_EQ(rig.host.Written().last(), QString());
    rig.Answer(QStringLiteral("?"));  // the receiver refuses the empty command
    ASSERT_TRUE(rig.SendNext());
    EXPECT_EQ(rig.host.Written().last(), scan ? QStringLiteral("MG3") : QStringLiteral("SG3"));
    // The group number comes back in two digits. No SendNext follows, yet EX is already written,
    // so this answer moves the engine on by itself.
    rig.Answer(scan ? QStringLiteral("MG03 DL007 FR05 BK0139") : QStringLiteral("SG03 DL007 FR05 AS1 BK0139"));
    EXPECT_EQ(rig.host.Written().last(), QStringLiteral("EX"));
    // Acknowledging EX ends the operation; the checks below see the stored group and the released
    // page.
    rig.Answer(QStringLiteral("20 "));

    const auto& g = rig.ops->Group(3);
    EXPECT_EQ(g.Delay, 7);
    EXPECT_EQ(g.Free, 5);
    EXPECT_EQ(g.GrpFlag_AutoStore, scan ? 0 : 1);
    // Banks 01 and 39 come back as the pair string "0139".
    EXPECT_EQ(rig.ops->Make_BK_Param(3), "0139");
    // Group 3 is drawn once because it is the selected group.
    EXPECT_EQ(rig.displayed, std::vector<int>{3});
    EXPECT_EQ(rig.engine->BusyMark(), kBusyIdle);
    EXPECT_FALSE(rig.engine->TabRunning(rig.ops->Tab()));
    EXPECT_FALSE(rig.engine->AbortEnabled(rig.ops->Tab()));
    EXPECT_EQ(rig.host.Closes(), 0);
    EXPECT_EQ(rig.host.Written(), (QStringList{QString(), scan ? "MG3" : "SG3", "EX"}));
}

TEST_P(GroupReadRunTest, AnswerForAnotherGroupKeepsThePageOnTheSelectedGroup)
{
    const GroupKind kind = GetParam();
    const std::string key = groups::CommandKey(kind);
    const std::string as = kind == GroupKind::Search ? " AS0" : "";
    GroupRig rig(kind);
    rig.selected = 2;
    // ReadAll with group 2 selected; one send puts the operation in flight before the handler is
    // called directly.
    ASSERT_TRUE(rig.ops->Start(GroupOp::ReadAll));
    ASSERT_TRUE(rig.SendNext());

    const TSearchGrpElement before2 = rig.ops->Group(2);
    // The answer for group 7 is stored, but the page is redrawn with the selected group 2, not
    // with 7.
    EXPECT_TRUE(rig.ops->ReadRes_1Line(key + "07 DL100 FR60" + as + " BK0539"));
    EXPECT_EQ(rig.ops->Group(7).Delay, 100);
    EXPECT_EQ(rig.ops->Make_BK_Param(7), "0539");
    EXPECT_EQ(rig.ops->Group(7).GrpFlag_LinkEnable, 1);
    EXPECT_EQ(rig.displayed, std::vector<int>{2});
    // Group 2's record must stay byte for byte as it was.
    EXPECT_EQ(std::memcmp(&rig.ops->Group(2), &before2, sizeof before2), 0);

    // A rejected answer is claimed but keeps the group's previous record and redraws nothing.
    const TSearchGrpElement before7 = rig.ops->Group(7);
    EXPECT_TRUE(rig.ops->ReadRes_1Line(key + "07 DL101 FR00" + as + " BK99"));
    EXPECT_EQ(std::memcmp(&rig.ops->Group(7), &before7, sizeof before7), 0);
    // The count is still one, from the earlier answer.
    EXPECT_EQ(rig.displayed.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GroupReadRunTest, testing::Values(GroupKind::Scan, GroupKind::Search),
                         [](const auto& info) { return info.param == GroupKind::Scan ? "Scan" : "Search"; });

// Which lines the read handler claims depends on the command last sent.
enum class Stage { EmptySent, GroupSent, ExSent };

// The stage reached before the line is offered, the line, and whether the read handler should
// claim it.
struct ClaimCase {
    const char* name;
    Stage stage;
    const char* line;
    bool claimed;
};

class ReadClaimTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(ReadClaimTest, ClaimsByTheLastCommandSent)
{
    const auto& c = GetParam();
    GroupRig rig(GroupKind::Scan);
    rig.selected = 1;
    ASSERT_TRUE(rig.ops->Start(GroupOp::ReadOne));
    ASSERT_TRUE(rig.SendNext());
    // Answering the empty command with a refusal sends the group command; answering that with a
    // group line sends EX.
    if (c.stage != Stage::EmptySent) {
        rig.Answer(QStringLiteral("?"));
        ASSERT_TRUE(rig.SendNext());
    }
    if (c.stage == Stage::ExSent)
        rig.Answer(QStringLiteral("MG01 DL000 FR00 BK99"));
    // Confirms that the setup reached the intended stage before the line is judged.
    ASSERT_EQ(rig.engine->SendedCommand(), c.stage == Stage::EmptySent   ? ""
                                           : c.stage == Stage::GroupSent ? "MG1"
                                                                         : "EX");
    EXPECT_EQ(rig.ops->ReadRes_1Line(c.line), c.claimed);
}

// After the empty command, "?" and "60?" are claimed but "30?" and a plain acknowledgement are
// not. After the group command a refusal is not claimed, and a group line counts only when its key
// sits at offset 2 and matches this page's kind. After EX, " " and "20 " are claimed and "21 " is
// not.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadClaimTest,
    testing::Values(ClaimCase{"RefusalOfEmpty", Stage::EmptySent, "?", true},
                    ClaimCase{"Refusal60OfEmpty", Stage::EmptySent, "60?", true},
                    ClaimCase{"Refusal30OfEmpty", Stage::EmptySent, "30?", false},
                    ClaimCase{"AckOfEmpty", Stage::EmptySent, " ", false},
                    ClaimCase{"RefusalOfGroup", Stage::GroupSent, "?", false},
                    ClaimCase{"GroupAfterTwoCharacters", Stage::GroupSent, "xxMG01 DL000 FR00 BK99", true},
                    ClaimCase{"GroupAfterOneCharacter", Stage::GroupSent, "xMG01 DL000 FR00 BK99", false},
                    ClaimCase{"OtherKey", Stage::GroupSent, "SG01 DL000 FR00 AS0 BK99", false},
                    ClaimCase{"AckOfEx", Stage::ExSent, " ", true}, ClaimCase{"Ack20OfEx", Stage::ExSent, "20 ", true},
                    ClaimCase{"NotAnAckOfEx", Stage::ExSent, "21 ", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GroupWriteClaims, ClaimsAcknowledgementsAndRefusalsOnly)
{
    GroupRig rig(GroupKind::Search);
    // The write handler claims acknowledgements and refusals whatever was last sent.
    for (const char* line : {" ", "20 ", "?", "30?", "50?", "60?"})
        EXPECT_TRUE(rig.ops->WriteRes_1Line(line)) << line;
    // Refused here are the empty line, two blanks, a "40?" refusal, "20" without its trailing
    // blank, and a group line.
    for (const char* line : {"", "  ", "40?", "20", "SG01 DL000 FR00 AS0 BK99"})
        EXPECT_FALSE(rig.ops->WriteRes_1Line(line)) << line;
}

TEST(GroupBusy, EveryGroupOperationRefusesWhileAnotherRuns)
{
    for (GroupKind kind : {GroupKind::Scan, GroupKind::Search}) {
        GroupRig rig(kind);
        // Another operation holds the engine with busy mark 3 and one queued command.
        ASSERT_TRUE(rig.engine->StartOperation(OpId::SearchBankRead, 3, {},
                                               [](CommandEngine& e) { e.AppendCommand("AZ", "[1](200)"); }));
        for (GroupOp op : {GroupOp::ReadOne, GroupOp::ReadAll, GroupOp::WriteOne, GroupOp::WriteAll}) {
            // Each refused start leaves its button's tag at 0 and adds one message, four in all.
            EXPECT_FALSE(rig.ops->Start(op));
            EXPECT_EQ(rig.engine->OperationTag(rig.ops->ButtonOf(op)), 0);
        }
        EXPECT_EQ(rig.host.Messages().size(), 4);
        // The foreign queue and its busy mark stay exactly as they were.
        EXPECT_TRUE(rig.engine->CommandList() == (TCommandList{{"AZ", "[1](200)"}}));
        EXPECT_EQ(rig.engine->BusyMark(), 3);
    }
}

TEST(GroupEdits, ChangeOnlyTheirFieldOfTheNamedGroup)
{
    GroupRig rig(GroupKind::Search);
    Fill(rig.store->SearchGrpData);
    rig.store->SearchGrpData[4].GrpFlag_LinkEnable = 1;
    std::array<bool, groups::kLinkBankCount> linked{};
    linked[25] = linked[39] = true;

    // StoreLinks replaces the whole link set, so only 25 and 39 remain.
    rig.ops->StoreLinks(4, linked);
    EXPECT_EQ(rig.ops->Make_BK_Param(4), "2539");
    // Clearing leaves no bank, which is written as "99".
    rig.ops->ClearAllLinks(4);
    EXPECT_EQ(rig.ops->Make_BK_Param(4), "99");
    rig.ops->StoreDelay(4, 100);
    rig.ops->StoreFree(4, 60);
    rig.ops->StoreAutoStore(4, true);
    rig.ops->StoreDelay(4, 101);  // outside the list: ignored
    // A negative free value is outside the list too, so it is ignored like the delay of 101.
    rig.ops->StoreFree(4, -1);

    const auto& g = rig.ops->Group(4);
    EXPECT_EQ(g.Delay, 100);
    EXPECT_EQ(g.Free, 60);
    EXPECT_EQ(g.GrpFlag_AutoStore, 1);
    EXPECT_EQ(g.GrpFlag_LinkEnable, 1);  // left at its last read value
    // Group 5 keeps the delay 50 that Fill gave it.
    EXPECT_EQ(rig.ops->Group(5).Delay, 50);

    rig.ops->StoreLinks(10, linked);  // no such group: nothing outside the store is touched
    rig.ops->StoreDelay(-1, 3);
    // Group 10 reads as having no links.
    EXPECT_EQ(rig.ops->Make_BK_Param(10), "99");
}
