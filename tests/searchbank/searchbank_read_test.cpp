// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkList.h"
#include "SearchBankFixture.h"

#include "CommandEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using sbank::kLinkNoBankYet;
using sbank::kLinkSaveQueued;

// A summary line: stored as given (fields checked) or dropped whole.
struct SummaryCase {
    // Case label; PrintTo prints only this, since a SummaryCase also holds a std::function that
    // gtest has no printer for.
    const char* name;
    std::string line;
    // When set, the test runs these field checks on bank 5 after EndRead. When empty, it takes the
    // early-return branch that expects bank 5 unchanged and nothing queued.
    std::optional<std::function<void(const TSearchBankElement&)>> stored;  // nothing: dropped
    // Set for the cases whose summary has no "AU" field. The queued chain must then hold exactly
    // one "AU" query and AU_in_SE_Flag must be 0. Otherwise the chain has no "AU" and the flag is
    // 1.
    bool chainAsksAU = false;
};

// gtest finds this overload by argument-dependent lookup in this namespace and uses it to name
// each instance in failure output.
void PrintTo(const SummaryCase& c, std::ostream* os)
{
    *os << c.name;
}

class SummaryLineTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryLineTest, StoresTheBankOrDropsTheLine)
{
    const SummaryCase& c = GetParam();
    SearchBankRig rig;
    // Bank 5 is seeded with a registered record at ReadState 2 and a LowFreq of 5000000. A dropped
    // line can then be told apart from one that overwrote the bank, by comparing with this copy
    // through SameRecord.
    TSearchBankElement before = rig.store->SearchBankEmptyData;
    before.LowFreq = 5000000;  // an earlier read, to see that a dropped line keeps it
    before.Flags_RegistedFlag = 1;
    before.ReadState = 2;
    rig.Bank(5) = before;

    EXPECT_TRUE(rig.Feed(c.line, "SR05"));  // claimed either way
    // The checks come after EndRead because the bank is not changed until the read ends. The
    // cut-short test at the end of this file shows this.
    rig.family.EndRead();
    if (!c.stored) {
        EXPECT_TRUE(SameRecord(rig.Bank(5), before));
        EXPECT_TRUE(rig.appended.empty());
        // A dropped line also leaves the link stage at kLinkNoBankYet, so no link list save was
        // started.
        EXPECT_EQ(rig.state, kLinkNoBankYet);
        return;
    }
    const TSearchBankElement& b = rig.Bank(5);
    EXPECT_EQ(b.Flags_RegistedFlag, 1);
    // A stored summary gives ReadState 1, not 2. Only a complete detail chain raises a bank to 2,
    // as ChainOfABankUnderLostAnswers checks.
    EXPECT_EQ(b.ReadState, 1);
    (*c.stored)(b);
    const std::vector<std::string> chain = Commands(rig.appended);
    // "AU" is queried only when the summary did not carry it. With the field present, the queued
    // chain has no "AU" at all.
    EXPECT_EQ(std::count(chain.begin(), chain.end(), "AU"), c.chainAsksAU ? 1 : 0);
    EXPECT_EQ(rig.family.AU_in_SE_Flag, c.chainAsksAU ? 0 : 1);
}

// Shared opening for bank 05: edges 145 and 146 MHz, step 12.50 and shift 6.25. WithAU shows how
// they are scaled, for example SL0145.00000 to 145000000 Hz and ST012.50 to 12500 Hz.
const std::string kHead = "SE05 SL0145.00000 SU0146.00000 ST012.50 SH006.25 ";

INSTANTIATE_TEST_SUITE_P(
    Lines, SummaryLineTest,
    ::testing::Values(SummaryCase{"WithAU", kHead + "MD0F0 AU1 PT1 TTTWO METRE   ",
                                  [](const TSearchBankElement& b) {
                                      EXPECT_EQ(b.LowFreq, 145000000);
                                      EXPECT_EQ(b.HighFreq, 146000000);
                                      EXPECT_EQ(b.StepFreq, 12500);
                                      EXPECT_EQ(b.AdjFreq, 6250);
                                      // "AU1" sets Dem_AutoBand, and "PT1" sets Flags_ProtectFlag.
                                      EXPECT_EQ(b.Dem_AutoBand, 1);
                                      EXPECT_EQ(b.Flags_ProtectFlag, 1);
                                      // The twelve-character title keeps its three trailing
                                      // spaces. The text after "TT" is stored as sent, up to
                                      // twelve characters.
                                      EXPECT_EQ(TitleText(b.Title), u"TWO METRE   ");
                                  }},
                      SummaryCase{"WithoutAUModeEndsBeforePT", kHead + "MD0F3 PT0 TTSSB",
                                  [](const TSearchBankElement& b) {
                                      // With no AU field, the mode field is followed directly by "
                                      // PT". Its last digit 3 still lands in AMode, and
                                      // Dem_AutoBand falls back to 0.
                                      EXPECT_EQ(b.Dem_DModeEnable, 0);
                                      EXPECT_EQ(b.AMode, 3);
                                      EXPECT_EQ(b.Dem_AutoBand, 0);
                                      EXPECT_EQ(TitleText(b.Title), u"SSB");
                                  },
                                  true},
                      SummaryCase{"DigitalDmr", kHead + "MD070 AU0 PT0 TTDMR",
                                  [](const TSearchBankElement& b) {
                                      // "MD070" reads as digital with DMode 2 and AMode 0.
                                      // ModeTextTest in the write test turns DMode 2 back into the
                                      // same "070".
                                      EXPECT_EQ(b.Dem_DModeEnable, 1);
                                      EXPECT_EQ(b.DMode, 2);
                                      EXPECT_EQ(b.AMode, 0);
                                  }},
                      SummaryCase{"TitleHoldsAUWithoutAUField", kHead + "MD0F1 PT0 TTAUTO AIR",
                                  [](const TSearchBankElement& b) {
                                      // The title "AUTO AIR" contains "AU" while the line has no
                                      // AU field. The title is kept whole, and the chain still
                                      // asks "AU", so the title's letters are not taken as the
                                      // field.
                                      EXPECT_EQ(b.AMode, 1);
                                      EXPECT_EQ(TitleText(b.Title), u"AUTO AIR");
                                  },
                                  true},
                      SummaryCase{"FifteenCharacterTitleKeepsTwelve", kHead + "MD0F0 AU0 PT0 TTABCDEFGHIJKLMNO",
                                  [](const TSearchBankElement& b) { EXPECT_EQ(TitleText(b.Title), u"ABCDEFGHIJKL"); }},
                      SummaryCase{"LowestEdge", "SE05 SL0000.10000 SU3000.00000 ST001.00 SH000.00 MD0F0 AU0 PT0 TTX",
                                  [](const TSearchBankElement& b) {
                                      // Both edges of the accepted range: 0.1 MHz becomes 100000
                                      // Hz. 3000 MHz becomes 3000000000 Hz, which is above the
                                      // 2147483647 limit of a 32-bit signed int, hence the LL
                                      // literal.
                                      EXPECT_EQ(b.LowFreq, 100000);
                                      EXPECT_EQ(b.HighFreq, 3000000000LL);
                                  }},
                      SummaryCase{"LowEdgeTenHertzTooLow",
                                  "SE05 SL0000.09999 SU0001.00000 ST001.00 SH000.00 MD0F0 AU0 PT0 TTX", std::nullopt},
                      SummaryCase{"HighEdgeAbove3000MHz",
                                  "SE05 SL0001.00000 SU3000.00001 ST001.00 SH000.00 MD0F0 AU0 PT0 TTX", std::nullopt},
                      SummaryCase{"MissingPT", kHead + "MD0F0 AU0 TTX", std::nullopt},
                      SummaryCase{"ModeDigitNotADigit", kHead + "MD0X0 AU0 PT0 TTX", std::nullopt},
                      SummaryCase{"AUOutOfRange", kHead + "MD0F0 AU2 PT0 TTX", std::nullopt},
                      SummaryCase{"StepTooLarge", "SE05 SL0145.00000 SU0146.00000 ST1000.00 SH000.00 MD0F0 AU0 PT0 TTX",
                                  std::nullopt},
                      SummaryCase{"ProtectNotANumber", kHead + "MD0F0 AU0 PTx TTX", std::nullopt}));

TEST(SummaryLine, BankOutsideRangeIsIgnored)
{
    SearchBankRig rig;
    // Bank 40 is one past SR39, the last bank that ReadCommands_AllBanks queries. The line is
    // still claimed, but nothing is queued and no bank is touched.
    EXPECT_TRUE(rig.Feed("SE40 SL0145.00000 SU0146.00000 ST012.50 SH000.00 MD0F0 AU0 PT0 TTX", "SR40"));
    EXPECT_TRUE(rig.appended.empty());
    // Every bank is checked, so an out-of-range number cannot have been folded onto some other
    // bank.
    for (int b = 0; b < kSearchBankCount; ++b)
        EXPECT_EQ(rig.Bank(b).ReadState, 0) << b;
}

// "SE bb ---" stores the blank record as read, and queues nothing.
class EmptyBankTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EmptyBankTest, StoresBlankRecordAsRead)
{
    SearchBankRig rig;
    // Bank 7 starts registered with a frequency, so the test can see that the "---" answer
    // replaces the whole record rather than merging into it.
    rig.Bank(7).Flags_RegistedFlag = 1;
    rig.Bank(7).LowFreq = 145000000;
    EXPECT_TRUE(rig.Feed(GetParam(), "SR07"));
    TSearchBankElement want = rig.store->SearchBankEmptyData;
    // ReadState 1 marks the blank bank as known to be empty. The write test deletes such a bank,
    // but leaves a never-read bank at ReadState 0 alone.
    want.ReadState = 1;
    EXPECT_TRUE(SameRecord(rig.Bank(7), want));
    EXPECT_TRUE(rig.appended.empty());
}

// The second answer has two characters in front of "SE", the same prefix form that "20TS3" uses in
// the detail answers.
INSTANTIATE_TEST_SUITE_P(Answers, EmptyBankTest, ::testing::Values("SE07 ---", "20SE07 ---"));

// A refusal tells nothing of the bank: it is claimed, and the bank keeps what was known.
TEST(SummaryLine, RefusedQueryKeepsTheBankAsItWas)
{
    // A bare "?" and one with a two-character prefix are both treated as refusals of the "SR07"
    // query.
    for (const char* refusal : {"?", "30?"}) {
        SearchBankRig rig;
        rig.Bank(7).Flags_RegistedFlag = 1;
        rig.Bank(7).LowFreq = 145000000;
        rig.Bank(7).ReadState = 2;
        const TSearchBankElement before = rig.Bank(7);
        EXPECT_TRUE(rig.Feed(refusal, "SR07"));
        EXPECT_TRUE(SameRecord(rig.Bank(7), before)) << refusal;
        EXPECT_TRUE(rig.appended.empty());
        // A fresh rig shows the other side: a refusal on a bank never read leaves
        // readstate::kUnknown, not the 1 that an empty-bank answer gives.
        SearchBankRig fresh;
        EXPECT_TRUE(fresh.Feed(refusal, "SR07"));
        EXPECT_EQ(fresh.Bank(7).ReadState, readstate::kUnknown) << "never read, not read as empty";
    }
}

TEST(SummaryLine, RefusalOfAnotherCommandIsNotAnEmptyBank)
{
    SearchBankRig rig;
    // The same "?" is not claimed when the last command was "IF" rather than an "SR" query, and
    // bank 0 keeps ReadState 0.
    EXPECT_FALSE(rig.Feed("?", "IF"));
    EXPECT_EQ(rig.Bank(0).ReadState, 0);
}

TEST(DetailChain, FirstBankWithRangeSavesTheLinkListOnce)
{
    SearchBankRig rig;
    ASSERT_TRUE(rig.Feed("SE03 SL0145.00000 SU0146.00000 ST012.50 SH000.00 MD0F0 PT0 TTA", "SR03"));
    // The chain starts with the recall, a "BK" save and a "BK99" replace, then the recall again
    // and "RX". "AU" comes next because the summary lacked it, followed by "IF" and "AT". Then
    // come 39 offset list queries and 21 parameter queries ending in "TS": 68 commands in all.
    std::vector<std::string> want{"SS03", "BK", "BK99", "SS03", "RX", "AU", "IF", "AT"};
    // Two-digit bank numbers: n = 7 gives "OL07", and n = 39 gives "OL39".
    for (int n = 1; n <= 39; ++n)
        want.push_back("OL" + std::string(n < 10 ? "0" : "") + std::to_string(n));
    for (const char* k : {"OF", "SQ", "NR", "AC", "CI", "SI", "DI", "CN", "SC", "DS", "DJ",
                          "DC", "DW", "NM", "NC", "OT", "CM", "CC", "PM", "PC", "TS"})
        want.push_back(k);
    EXPECT_EQ(Commands(rig.appended), want);
    // Both "SS03" entries carry the same option, and the "BK" query carries a different one.
    EXPECT_EQ(rig.appended[0].Option, "[1](2)");
    EXPECT_EQ(rig.appended[3].Option, "[1](2)");
    EXPECT_EQ(rig.appended[1].Option, "[1](200)");
    // After the first bank with a range, the link stage is kLinkSaveQueued. Later banks test this
    // stage to skip the save.
    EXPECT_EQ(rig.state, kLinkSaveQueued);

    // The next bank with a range: its own "SS" and chain, no save, no offset list.
    rig.appended.clear();
    // Bank 9's summary carries "AU0", so besides dropping the save and the offset list, its chain
    // asks no "AU".
    ASSERT_TRUE(rig.Feed("SE09 SL0400.00000 SU0470.00000 ST012.50 SH000.00 MD070 AU0 PT0 TTB", "SR09"));
    const std::vector<std::string> second = Commands(rig.appended);
    EXPECT_EQ(second.front(), "SS09");
    // "RX" follows "SS09" directly, because the "BK", "BK99" and second "SS09" belong only to the
    // first saving chain.
    EXPECT_EQ(second[1], "RX");
    EXPECT_EQ(std::count(second.begin(), second.end(), "BK"), 0);
    EXPECT_EQ(std::count(second.begin(), second.end(), "OL01"), 0);
    EXPECT_EQ(std::count(second.begin(), second.end(), "AU"), 0);
    EXPECT_EQ(second.back(), "TS");
}

// Valid answers to every parameter query of a chain whose summary carried "AU", "TS" last.
const char* const kChainAnswers[] = {"IF1",  "AT1",  "OF+05", "SQ1",   "NR2", "AC1",     "CI1",   "SI0",
                                     "DI0",  "CN01", "SC350", "DS023", "DJ1", "DC00042", "DW007", "NM1",
                                     "NC12", "OT1",  "CM1",   "CC05",  "PM1", "PC1A3",   "TS2"};

TEST(DetailAnswers, GoToTheBankTheReceiveStateNames)
{
    SearchBankRig rig;
    ASSERT_TRUE(rig.Feed("SE07 SL0145.00000 SU0146.00000 ST012.50 SH006.25 MD0F0 AU0 PT0 TTSEVEN", "SR07"));
    // Recording the sent "SS07" lets the following "RX SR07" count as the receive state of this
    // recall. That answer points the focus, and with it all detail answers, at bank 7.
    rig.family.CommandSent("SS07");
    EXPECT_TRUE(rig.Feed("RX SR07", "RX"));
    EXPECT_EQ(rig.family.CmdFocusSearchBank, 7);
    EXPECT_TRUE(rig.Feed("IF4", "IF"));
    // "OF-05" is stored as a signed count, giving OffsetFreq -5.
    EXPECT_TRUE(rig.Feed("OF-05", "OF"));
    EXPECT_TRUE(rig.Feed("20TS3", "TS"));  // two characters in front of the key
    EXPECT_EQ(rig.Bank(7).IFBW, 4);
    EXPECT_EQ(rig.Bank(7).OffsetFreq, -5);
    EXPECT_EQ(rig.Bank(7).RF_TETRA_Slot, 3);
    // Only three of the chain's answers came, so the bank stays at the summary-only ReadState 1.
    EXPECT_EQ(rig.Bank(7).ReadState, 1) << "most parameters never arrived";

    // A receive state that names no search bank leaves the focus.
    for (const char* line : {"RX SR40", "RX MR0102", "RX VFO"}) {
        // Each of these receive states is claimed, but none of them moves the focus away from bank
        // 7.
        EXPECT_TRUE(rig.Feed(line, "RX")) << line;
        EXPECT_EQ(rig.family.CmdFocusSearchBank, 7) << line;
    }
    // "1TS2" is not claimed, and RF_TETRA_Slot keeps the 3 stored from "20TS3".
    EXPECT_FALSE(rig.Feed("1TS2", "TS"));  // one character in front: no key
    EXPECT_EQ(rig.Bank(7).RF_TETRA_Slot, 3);
}

// A chain is stored only behind the receive state of its own recall, and marks the bank
// fully read only when all its parameters arrived.
TEST(DetailAnswers, ChainOfABankUnderLostAnswers)
{
    const std::string summary = "SE09 SL0400.00000 SU0470.00000 ST012.50 SH000.00 MD0F0 AU0 PT0 TTB";
    struct {
        const char* rx;    // receive state after the recall; empty: lost
        const char* skip;  // a parameter answer lost; empty: none
        bool stored;
        int readState;
    } cases[] = {{"RX SR09", "", true, 2}, {"RX SR09", "DC", true, 1}, {"", "", false, 1}, {"RX SR03", "", false, 1}};
    for (const auto& c : cases) {
        SearchBankRig rig;
        // An earlier chain on bank 3 leaves the focus there. A chain that wrongly followed the old
        // focus would then show up as a change to bank 3.
        rig.family.CommandSent("SS03");
        ASSERT_TRUE(rig.Feed("RX SR03", "RX"));  // the chain before this one
        const TSearchBankElement three = rig.Bank(3);
        ASSERT_TRUE(rig.Feed(summary, "SR09"));
        rig.family.CommandSent("SS09");
        if (*c.rx)
            rig.Feed(c.rx, "RX");
        // An answer is skipped when its two-letter key equals c.skip. With an empty skip, no key
        // matches and every answer is fed.
        for (const char* line : kChainAnswers)
            if (std::string(line).substr(0, 2) != c.skip)
                EXPECT_TRUE(rig.Feed(line, std::string(line).substr(0, 2))) << line;
        // Sending "EX" closes the chain, and only after it are the banks compared.
        rig.family.CommandSent("EX");
        EXPECT_TRUE(SameRecord(rig.Bank(3), three)) << c.rx;
        // NXDN_RANCode comes from the "NC12" answer. It only reaches 12 if the chain was stored,
        // so it serves as the stored marker.
        EXPECT_EQ(rig.Bank(9).NXDN_RANCode == 12, c.stored) << c.rx << c.skip;
        EXPECT_EQ(rig.Bank(9).ReadState, c.readState) << c.rx << c.skip;
    }
}

TEST(DetailAnswers, RegionAndOffsetListReachTheirHooks)
{
    SearchBankRig rig;
    // "AZ2" both sets the store's Region and calls the region hook once with 2.
    EXPECT_TRUE(rig.Feed("AZ2", "AZ"));
    EXPECT_EQ(rig.store->Region, 2);
    EXPECT_EQ(rig.regions, std::vector<int>{2});
    // "OL39 RF0130.00000" stores 130 MHz as 130000000 Hz in OffsetFreqTable[39] and triggers one
    // offset list rebuild.
    EXPECT_TRUE(rig.Feed("OL39 RF0130.00000", "OL39"));
    EXPECT_EQ(rig.store->OffsetFreqTable[39], 130000000);
    EXPECT_EQ(rig.offsetListRebuilds, 1);
}

TEST(DetailAnswers, AnyLineAfterClosingEXIsClaimed)
{
    SearchBankRig rig;
    // Once the closing "EX" is the last command, even an unparseable line is claimed. The same
    // line after "RX" is not.
    EXPECT_TRUE(rig.Feed("garbage", "EX"));
    EXPECT_FALSE(rig.Feed("garbage", "RX"));
}

// Link list answers walked into the saved list, and its text form back.
struct LinkCase {
    const char* answer;
    // Expected banks in ascending order, as LinkedBanks returns them: "003916" yields {0, 16, 39}.
    std::vector<int> banks;
    // The text lists the same banks in ascending order, "001639", and uses "99" for an empty list.
    const char* text;  // the restore command's list
};

class LinkListTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkListTest, ParsesAndMakesTheRestoreText)
{
    const LinkCase& c = GetParam();
    // Five bytes hold one bit per bank, 40 in all. Starting from all bits set shows that
    // ParseLinkList clears the bits of banks not in the answer; "BK99" leaves none.
    std::uint8_t link[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::string_view answer = c.answer;
    // Drops the two-letter key. std::min keeps substr within the string, and an answer of just
    // "BK" leaves an empty list.
    protocol::ParseLinkList(answer.substr(std::min<std::size_t>(2, answer.size())), link);
    EXPECT_EQ(LinkedBanks(link), c.banks);
    EXPECT_EQ(protocol::LinkListText(link), c.text);
}

INSTANTIATE_TEST_SUITE_P(Answers, LinkListTest,
                         ::testing::Values(LinkCase{"BK0105", {1, 5}, "0105"}, LinkCase{"BK99", {}, "99"},
                                           LinkCase{"BK", {}, "99"}, LinkCase{"BK003916", {0, 16, 39}, "001639"},
                                           LinkCase{"BK0199x5", {1}, "01"},  // "99" skipped, "x5" ends the walk
                                           LinkCase{"BK024003", {2}, "02"},  // 40 ends the walk
                                           LinkCase{"BK02xx03", {2}, "02"},
                                           LinkCase{"BK0203 ", {2, 3}, "0203"}));  // odd tail

// The link save and restore steps: state, line and last command in; claim and state out.
struct StageCase {
    const char* name;
    // The link stage before the line is fed. "next" is the stage expected afterwards.
    std::int32_t state;
    // The last command sent. A stage moves only when the line answers the command that stage is
    // waiting for.
    const char* sended;
    const char* line;
    bool claimed;
    std::int32_t next;
    std::vector<int> saved;  // the saved list afterwards (starts as {30})
};

void PrintTo(const StageCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkStageTest : public ::testing::TestWithParam<StageCase> {};

TEST_P(LinkStageTest, ReadHandlerDrivesTheState)
{
    const StageCase& c = GetParam();
    SearchBankRig rig;
    rig.state = c.state;
    // Byte 3, bit 6: 3 * 8 + 6 = bank 30, the saved list each case starts with.
    rig.backup.Link[3] = 1 << 6;  // bank 30
    // Cases whose saved list stays {30} show that the line was not taken as a link list answer.
    EXPECT_EQ(rig.Feed(c.line, c.sended), c.claimed);
    EXPECT_EQ(rig.state, c.next);
    EXPECT_EQ(LinkedBanks(rig.backup.Link), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LinkStageTest,
    ::testing::Values(StageCase{"SelectAcknowledged", 2, "SS05", " ", true, 3, {30}},
                      StageCase{"SelectAcknowledgedLater", 1, "SS05", "20 ", true, 1, {30}},
                      StageCase{"ListSaved", 3, "BK", "BK0105", true, 4, {1, 5}},
                      // The receiver never acknowledged the first "SS": the list is still saved, because
                      // "BK99" follows whatever happened to the "SS".
                      StageCase{"ListSavedWithoutSelectAcknowledgement", 2, "BK", "BK0105", true, 4, {1, 5}},
                      StageCase{"LateListAnswerWhileReplacing", 3, "BK99", "20BK07", true, 4, {7}},
                      StageCase{"EmptyListSaved", 3, "BK", "BK99", true, 4, {}},
                      StageCase{"ReplaceAcknowledged", 4, "BK99", " ", true, 5, {30}},
                      StageCase{"RestoreAcknowledged", 6, "BK0105", "20 ", true, 0, {30}},
                      StageCase{"RefusedListQuery", 3, "BK", "?", false, 3, {30}},
                      StageCase{"ListAfterSaveIgnored", 5, "BK", "BK0105", false, 5, {30}},
                      StageCase{"AckOfOtherCommand", 4, "RX", " ", false, 4, {30}}));

TEST(LinkStage, KeptBackupIsNotOverwrittenByTheReceiversList)
{
    SearchBankRig rig;
    rig.state = 3;
    rig.keepBackup = true;
    // Byte 0, bit 1 is bank 1. With keepBackup set, the "BK99" answer below moves the stage from 3
    // to 4 but does not replace this saved list.
    rig.backup.Link[0] = 0b10;  // bank 1, saved before an unacknowledged restore
    EXPECT_TRUE(rig.Feed("BK99", "BK"));
    EXPECT_EQ(rig.state, 4);
    EXPECT_EQ(LinkedBanks(rig.backup.Link), std::vector<int>{1});
    rig.state = 6;
    // The acknowledgement of the restore command at stage 6 clears keepBackup.
    EXPECT_TRUE(rig.Feed(" ", "BK01"));
    EXPECT_FALSE(rig.keepBackup);  // restored: the next save takes the receiver's list again
}

TEST(ReadCommands, OneAndAllBanks)
{
    // One bank is read with two commands, "AZ" and its "SR" query.
    const TCommandList one = sbank::ReadCommands_1Bank(39);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0], (TQueuedCommand{"AZ", "[1](200)"}));
    EXPECT_EQ(one[1], (TQueuedCommand{"SR39", "[1](200)"}));
    const TCommandList all = sbank::ReadCommands_AllBanks();
    // 41 entries: "AZ", then "SR00" to "SR39". The per-bank option in the all-banks list differs
    // from the one-bank form.
    ASSERT_EQ(all.size(), 41u);
    EXPECT_EQ(all[0], (TQueuedCommand{"AZ", "[1](200)"}));
    EXPECT_EQ(all[1], (TQueuedCommand{"SR00", "[-1](200)"}));
    EXPECT_EQ(all[40], (TQueuedCommand{"SR39", "[-1](200)"}));
}

}  // namespace

// Bank 09 was read in full; a new read of it stops after `answers`: the bank is as before
// or as newly read (summary only, its parameters not shown as read), never half of each.
TEST(DetailAnswers, AReadCutShortKeepsTheBankOrShowsOnlyItsSummary)
{
    // Bank 09 is read in full first. Each case then starts a second read that gets the summary,
    // the recall and its receive state, plus the listed answers, and never sends "EX".
    const std::string summary = "SE09 SL0400.00000 SU0470.00000 ST012.50 SH000.00 MD0F0 AU0 PT0 TTB";
    struct {
        std::vector<std::string> answers;
        bool kept;
    } cases[] = {{{}, true}, {{"IF1", "AT1"}, true}, {{"IF0"}, false}};
    for (const auto& c : cases) {
        SearchBankRig rig;
        auto read = [&](const std::vector<std::string>& answers) {
            // BeginRead opens each read. The second read's changes must then wait for EndRead, as
            // the check after it shows.
            rig.family.BeginRead();
            ASSERT_TRUE(rig.Feed(summary, "SR09"));
            rig.family.CommandSent("SS09");
            ASSERT_TRUE(rig.Feed("RX SR09", "RX"));
            for (const std::string& line : answers)
                rig.Feed(line, line.substr(0, 2));
        };
        read({std::begin(kChainAnswers), std::end(kChainAnswers)});
        rig.family.CommandSent("EX");
        const TSearchBankElement before = rig.Bank(9);
        // ReadState 2 proves the full chain reached the bank, so the later comparison starts from
        // a complete record.
        ASSERT_EQ(before.ReadState, 2);

        read(c.answers);
        EXPECT_TRUE(SameRecord(rig.Bank(9), before)) << "changed before its read ended";
        rig.family.EndRead();  // the Abort
        if (c.kept) {
            EXPECT_TRUE(SameRecord(rig.Bank(9), before)) << c.answers.size();
        } else {
            // The replaced bank is summary-only. IFBW is 0 from "IF0", and NXDN_RANCode is 0
            // rather than the 12 left from the full read.
            EXPECT_EQ(rig.Bank(9).ReadState, 1);
            EXPECT_EQ(rig.Bank(9).IFBW, 0);
            EXPECT_EQ(rig.Bank(9).NXDN_RANCode, 0) << "an old parameter would pass for one read";
        }
    }
}
