// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver state machine without a pseudo-terminal: answer formats, writes read back,
// refusals that leave the memory alone, and the fault layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimJson.h"
#include "SimLink.h"
#include "SimOptions.h"
#include "SimReceiver.h"
#include "SimText.h"

using namespace sim;

namespace {

// A small receiver: one DMR channel with every setting away from its default, one AM
// channel, one search bank, a bank header, groups, the link list and two offsets.
Memory Fixture()
{
    // Region 1, which the "AZ" query reports as AZ1. The other records start empty.
    Memory m = EmptyMemory(1);
    // Commands address this record as 0003, a two-digit bank followed by a two-digit channel.
    Channel& c = m.channels[0][3];
    c.used = true;
    c.MemFlag_Pass = 1;
    c.MemFlag_ProtectFlag = 1;
    c.RxFreq = 154443750;
    c.StepFreq = 12500;
    c.AdjFreq = 6250;
    c.mode = {1, 2, 0};  // DMR
    c.Title = ChannelTitle("DMR Test");
    c.p.Dem_AutoBand = 1;
    c.p.OffsetFreq = -5;
    c.p.VoiceSCR = 329;
    c.p.DCR_CODE = 1234;
    c.p.DCR_WHITE = 17;
    c.p.RF_SQ_N_L_Type = 2;
    c.p.RF_AGC = 3;
    c.p.RF_TETRA_Slot = 2;
    c.p.RF_ATT = 0;
    c.p.Dem_DENOIS = 3;
    c.p.Dem_SQL_Type = 2;  // DCS
    c.p.Dem_DigiDecode = 1;
    c.p.Dem_DMR_Slot = 3;
    c.p.P25_NACCode = 419;
    c.p.P25_NACCodeMute = 1;
    c.p.IFBW = 4;
    c.p.CTCSS_CODE = 53;
    c.p.DCS_CODE = 3;
    c.p.DMR_ColorCode = 16;
    c.p.DMR_ColorCodeMute = 1;
    c.p.NXDN_RANCode = 64;
    c.p.NXDN_RANCodeMute = 1;

    // Addressed as 3949. Its frequency, 3000000000 Hz, sits at the top edge: RF3000.00000 is read
    // back, while 3000.00001 is refused.
    Channel& am = m.channels[39][49];
    am.used = true;
    am.RxFreq = 3000000000;
    am.StepFreq = 8330;
    am.mode = {0, 0, 1};
    am.Title = ChannelTitle("Tower");
    am.p.IFBW = 1;
    am.p.OffsetFreq = 5;
    am.p.CTCSS_CODE = 1;
    am.p.DCS_CODE = 1;
    am.p.Dem_SQL_Type = 4;  // reverse tone

    // The first value is the protect flag, answered as PT1 by MW02.
    m.bankHeaders[2] = {1, BankTitle("Bank Two")};

    SearchBank& s = m.searchBanks[7];
    s.used = true;
    s.LowFreq = 100000;
    s.HighFreq = 3000000000;
    s.StepFreq = 8330;
    s.AdjFreq = 0;
    s.mode = {0, 0, 3};  // SAL
    s.Flags_ProtectFlag = 1;
    s.Title = ChannelTitle("Wide open");
    s.p.IFBW = 1;

    // Link lists are bit sets with one bit per search bank. Bits 0, 1 and 2 are answered as
    // BK000102, and an empty set (group 9) as BK99.
    m.scanGroups[0] = {(1ULL << 0) | (1ULL << 1) | (1ULL << 2), 20, 10, 0};
    m.scanGroups[9] = {0, 100, 60, 0};
    m.searchGroups[4] = {(1ULL << 0) | (1ULL << 5), 20, 10, 1};
    m.searchLink = (1ULL << 0) | (1ULL << 1) | (1ULL << 5);
    // Entry 1 is 600000 Hz, answered by OL01 as RF0000.60000.
    m.offsets[1] = 600000;
    return m;
}

std::string Ask(Receiver& r, const std::string& command)
{
    // Every command used here must produce exactly one line. An empty result returns an empty
    // string, so the comparison fails instead of reading past the end.
    const auto lines = r.Handle(command);
    EXPECT_EQ(lines.size(), 1u) << command;
    return lines.empty() ? std::string() : lines.front();
}

struct AnswerCase {
    const char* name;
    // These commands set up the recalled or selected record that the checked command then reads.
    std::vector<std::string> before;  // commands sent first (answers not checked)
    std::string command;
    std::string answer;
};

class AnswerFormat : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerFormat, AnswersInTheReceiversFormat)
{
    // A fresh receiver for each case, so recalls made by one case cannot leak into the next.
    Receiver r(Fixture());
    for (const auto& c : GetParam().before)
        r.Handle(c);
    EXPECT_EQ(Ask(r, GetParam().command), GetParam().answer);
}

const std::vector<std::string> kRecallDmr = {"MR0003"};
const std::vector<std::string> kRecallAm = {"MR3949"};
const std::vector<std::string> kSelectSearch = {"SS07"};

// Notable pairs: offset -5 reads OF-05 and 5 reads OF+05. Squelch type 2 answers CI0 SI0 DI1, and
// type 4 answers CI2. A stored tone code of 53 reads CN52, while the AM channel's stored 1 reads
// CN99 and its DCS code 1 reads DS999. NAC 419 reads PC1A3 in hex. The search bank's low edge,
// 100000 Hz, reads SL0000.10000. A blank bank header pads its title to eleven blanks.
INSTANTIATE_TEST_SUITE_P(
    Sim, AnswerFormat,
    testing::Values(
        AnswerCase{"Region", {}, "AZ", "AZ1"}, AnswerCase{"EmptyChannel", {}, "MA0512", "MX0512 ---"},
        AnswerCase{"Channel", {}, "MA0003", "MX0003 MP1 RF0154.44375 ST012.50 SH006.25 MD070 AU1 PT1 TTDMR Test    "},
        AnswerCase{
            "ChannelTopEdge", {}, "MA3949", "MX3949 MP0 RF3000.00000 ST008.33 SH000.00 MD0F1 AU0 PT0 TTTower       "},
        AnswerCase{"BankHeader", {}, "MW02", "MW02 PT1 TTBank Two   "},
        AnswerCase{"BlankBankHeader", {}, "MW39", "MW39 PT0 TT           "},
        AnswerCase{"RecallAcknowledged", {}, "MR0003", " "},
        AnswerCase{"ReceiveStateChannel", kRecallDmr, "RX", "RX MR0003"},
        AnswerCase{"ReceiveStateSearch", kSelectSearch, "RX", "RX SR07"},
        AnswerCase{"ReceiveStateNothing", {}, "RX", "RX VFO"}, AnswerCase{"AutoBand", kRecallDmr, "AU", "AU1"},
        AnswerCase{"Ifbw", kRecallDmr, "IF", "IF4"}, AnswerCase{"Att", kRecallDmr, "AT", "AT0"},
        AnswerCase{"OffsetMinus", kRecallDmr, "OF", "OF-05"}, AnswerCase{"OffsetPlus", kRecallAm, "OF", "OF+05"},
        AnswerCase{"Squelch", kRecallDmr, "SQ", "SQ2"}, AnswerCase{"NoiseReduction", kRecallDmr, "NR", "NR3"},
        AnswerCase{"Agc", kRecallDmr, "AC", "AC3"}, AnswerCase{"CtcssOffForDcs", kRecallDmr, "CI", "CI0"},
        AnswerCase{"ScramblerOffForDcs", kRecallDmr, "SI", "SI0"}, AnswerCase{"DcsOn", kRecallDmr, "DI", "DI1"},
        AnswerCase{"ReverseTone", kRecallAm, "CI", "CI2"}, AnswerCase{"LastTone", kRecallDmr, "CN", "CN52"},
        AnswerCase{"ToneSearch", kRecallAm, "CN", "CN99"}, AnswerCase{"VoiceScrambler", kRecallDmr, "SC", "SC329"},
        AnswerCase{"DcsCode", kRecallDmr, "DS", "DS023"}, AnswerCase{"DcsSearch", kRecallAm, "DS", "DS999"},
        AnswerCase{"DigitalDecode", kRecallDmr, "DJ", "DJ1"}, AnswerCase{"DcrCode", kRecallDmr, "DC", "DC01234"},
        AnswerCase{"DcrWhite", kRecallDmr, "DW", "DW017"}, AnswerCase{"RanMute", kRecallDmr, "NM", "NM1"},
        AnswerCase{"Ran", kRecallDmr, "NC", "NC64"}, AnswerCase{"DmrSlot", kRecallDmr, "OT", "OT3"},
        AnswerCase{"ColorMute", kRecallDmr, "CM", "CM1"}, AnswerCase{"ColorCode", kRecallDmr, "CC", "CC16"},
        AnswerCase{"NacMute", kRecallDmr, "PM", "PM1"}, AnswerCase{"NacHex", kRecallDmr, "PC", "PC1A3"},
        AnswerCase{"TetraSlot", kRecallDmr, "TS", "TS2"}, AnswerCase{"SearchBankParameter", kSelectSearch, "IF", "IF1"},
        AnswerCase{"OffsetEntry", {}, "OL01", "OL01 RF0000.60000"},
        AnswerCase{"FixedOffsetEntry", {}, "OL39", "OL39 RF0130.00000"},
        AnswerCase{"SearchSummary",
                   {},
                   "SR07",
                   "SE07 SL0000.10000 SU3000.00000 ST008.33 SH000.00 MD0F3 AU0 PT1 TTWide open   "},
        AnswerCase{"EmptySearchBank", {}, "SR05", "SE05 ---"}, AnswerCase{"LinkList", {}, "BK", "BK000105"},
        AnswerCase{"ScanGroup", {}, "MG0", "MG00 DL020 FR10 BK000102"},
        AnswerCase{"ScanGroupNoLink", {}, "MG9", "MG09 DL100 FR60 BK99"},
        AnswerCase{"SearchGroup", {}, "SG4", "SG04 DL020 FR10 AS1 BK0005"}, AnswerCase{"EmptyCommand", {}, "", "?"},
        AnswerCase{"Unknown", {}, "ZZ", "?"}, AnswerCase{"Exit", {}, "EX", " "},
        AnswerCase{"WriteModeOn", {}, "IX1", " "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimReceiver, OmitsTheAuFieldWhenAsked)
{
    ReceiverOptions o;
    // Only the summaries lose the AU field; the "AU" query itself still answers.
    o.auField = false;
    Receiver r(Fixture(), o);
    EXPECT_EQ(Ask(r, "MA0003"), "MX0003 MP1 RF0154.44375 ST012.50 SH006.25 MD070 PT1 TTDMR Test    ");
    EXPECT_EQ(Ask(r, "SR07"), "SE07 SL0000.10000 SU3000.00000 ST008.33 SH000.00 MD0F3 PT1 TTWide open   ");
    r.Handle("MR0003");
    EXPECT_EQ(Ask(r, "AU"), "AU1");  // still answered on its own
}

struct WriteCase {
    const char* name;
    // Each write must be acknowledged with a single blank, which is checked before the query runs.
    std::vector<std::string> writes;  // each must be acknowledged
    std::string query;
    std::string answer;
};

class WriteThenRead : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteThenRead, ReadingBackGivesWhatWasWritten)
{
    Receiver r(Fixture());
    for (const auto& w : GetParam().writes)
        EXPECT_EQ(Ask(r, w), " ") << w;
    EXPECT_EQ(Ask(r, GetParam().query), GetParam().answer);
}

// RF145.123456 is cut, not rounded, to 145.12345, and titles are cut to twelve characters.
// Overwriting channel 0003 keeps its earlier step and shift, and a title may contain "AU", "TT" or
// "MP". CN2 reads CN01, DS107 reads DS754, and decimal PC659 reads hex PC293. OF0 reads OF+00.
// ST8.333 reads ST008.33 and SH4.166 reads SH004.16.
INSTANTIATE_TEST_SUITE_P(
    Sim, WriteThenRead,
    testing::Values(WriteCase{"NewChannel",
                              {"IX1", "MX0512 MP1 RF145.0 MD0F0 AU0 PT1 TTHello", "IX0"},
                              "MA0512",
                              "MX0512 MP1 RF0145.00000 ST010.00 SH000.00 MD0F0 AU0 PT1 TTHello       "},
                    WriteCase{"HertzCutTo10Hz",
                              {"MX0512 MP0 RF145.123456 MD070 AU1 PT0 TTabcdefghijklmn"},
                              "MA0512",
                              "MX0512 MP0 RF0145.12345 ST010.00 SH000.00 MD070 AU1 PT0 TTabcdefghijkl"},
                    WriteCase{"OverwriteKeepsStep",
                              {"MX0003 MP0 RF0.1 MD0F6 AU0 PT0 TT  AU TT MP  "},
                              "MA0003",
                              "MX0003 MP0 RF0000.10000 ST012.50 SH006.25 MD0F6 AU0 PT0 TT  AU TT MP  "},
                    WriteCase{"Delete", {"MQ0003"}, "MA0003", "MX0003 ---"},
                    WriteCase{"ToneIndexToNumber", {"MR3949", "CN2"}, "CN", "CN01"},
                    WriteCase{"ToneOff", {"MR3949", "CN0"}, "CN", "CN00"},
                    WriteCase{"DcsIndexToCode", {"MR3949", "DS107"}, "DS", "DS754"},
                    WriteCase{"NacDecimalToHex", {"MR3949", "PC659"}, "PC", "PC293"},
                    WriteCase{"OffsetPlusSign", {"MR3949", "OF+12"}, "OF", "OF+12"},
                    WriteCase{"OffsetZeroWithoutSign", {"MR0003", "OF0"}, "OF", "OF+00"},
                    WriteCase{"OffsetMinus", {"MR3949", "OF-39"}, "OF", "OF-39"},
                    WriteCase{"IfWithinAmList", {"MR3949", "IF3"}, "IF", "IF3"},
                    WriteCase{"ScramblerTop", {"MR0003", "SC700"}, "SC", "SC700"},
                    WriteCase{"DcrTop", {"MR0003", "DC32767"}, "DC", "DC32767"},
                    WriteCase{"NewSearchBank",
                              {"SE05 SL118.0 SU136.99166 ST8.333 SH4.166 MD0F1 AU1 PT0 TTAir"},
                              "SR05",
                              "SE05 SL0118.00000 SU0136.99166 ST008.33 SH004.16 MD0F1 AU1 PT0 TTAir         "},
                    WriteCase{"SearchBankParameter", {"SS07", "NR2"}, "NR", "NR2"},
                    WriteCase{"SearchBankDeleted", {"SX07"}, "SR07", "SE07 ---"},
                    WriteCase{"LinkListSet", {"BK0039"}, "BK", "BK0039"},
                    WriteCase{"LinkListCleared", {"BK99"}, "BK", "BK99"},
                    WriteCase{"ScanGroupWrite", {"MG3 DL007 FR05 BK0039"}, "MG3", "MG03 DL007 FR05 BK0039"},
                    WriteCase{"ScanGroupUnlinked", {"MG0 DL100 FR00 BK99"}, "MG0", "MG00 DL100 FR00 BK99"},
                    WriteCase{"SearchGroupWrite", {"SG1 DL000 FR60 AS1 BK99"}, "SG1", "SG01 DL000 FR60 AS1 BK99"},
                    WriteCase{"OffsetEntryWrite", {"OL01 RF0.1"}, "OL01", "OL01 RF0000.10000"},
                    WriteCase{"OffsetEntryTop", {"OL19 RF999.999999"}, "OL19", "OL19 RF0999.99999"}),
    [](const auto& info) { return std::string(info.param.name); });

// Set commands give back each tone squelch type through "CI", "SI" and "DI", whatever the
// type was before.
TEST(SimReceiver, ToneSquelchTypeFollowsItsThreeSetCommands)
{
    struct Case {
        int ci, si, di;
        std::uint8_t type;
    };
    // Each row pairs the CI, SI and DI values with the stored type they select: 000→0, 100→1,
    // 001→2, 010→3, 200→4.
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 0, 3}, {2, 0, 0, 4}};
    for (const auto& from : cases) {
        // All 25 from/to pairs are run. The last case on the list, type 4 (reverse tone), is
        // reached only through CI2.
        for (const auto& to : cases) {
            Receiver r(Fixture());
            r.memory().channels[0][3].p.Dem_SQL_Type = from.type;
            r.Handle("MR0003");
            // All three commands are sent in this order every time. For a target of 1, the later
            // SI0 and DI0 must not clear what CI1 set. For a target of 0 starting from 2, DI0 must
            // turn the type off.
            for (auto cmd : {"CI" + std::to_string(to.ci), "SI" + std::to_string(to.si), "DI" + std::to_string(to.di)})
                ASSERT_EQ(Ask(r, cmd), " ");
            EXPECT_EQ(r.memory().channels[0][3].p.Dem_SQL_Type, to.type) << int(from.type) << "->" << int(to.type);
            EXPECT_EQ(Ask(r, "CI"), "CI" + std::to_string(to.ci));
            EXPECT_EQ(Ask(r, "SI"), "SI" + std::to_string(to.si));
            EXPECT_EQ(Ask(r, "DI"), "DI" + std::to_string(to.di));
        }
    }
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> before;
    std::string command;
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, RefusesAndChangesNothing)
{
    Receiver r(Fixture());
    for (const auto& c : GetParam().before)
        r.Handle(c);
    // A copy is taken before the command, so the refusal can be checked against every record
    // through Memory's ==.
    const Memory before = r.memory();
    EXPECT_EQ(Ask(r, GetParam().command), "?");
    EXPECT_TRUE(r.memory() == before);
}

// Limits shown here: banks 00-39 and channels 00-49, each exactly two digits. A single blank
// separates fields. TS stops at 3 and the AM bandwidth list at IF3. PC takes decimal only. OL
// accepts entries 01-19. Link lists come as pairs of digits up to 39. Delay stops at 100 and free
// time at 60. Groups run 0-9, and AS belongs to search groups only. Recalling an empty channel, or
// deleting the recalled one, leaves nothing for parameter commands to act on.
INSTANTIATE_TEST_SUITE_P(
    Sim, Refusal,
    testing::Values(
        RefusalCase{"BankOutOfRange", {}, "MA4000"}, RefusalCase{"ChannelOutOfRange", {}, "MA0050"},
        RefusalCase{"ChannelNotTwoDigits", {}, "MA005"}, RefusalCase{"TrailingText", {}, "AZ0"},
        RefusalCase{"FrequencyTooHigh", {}, "MX0000 MP0 RF3000.00001 MD0F0 AU0 PT0 TTx"},
        RefusalCase{"OneHertzTooHigh", {}, "MX0000 MP0 RF3000.000001 MD0F0 AU0 PT0 TTx"},
        RefusalCase{"FrequencyTooLow", {}, "MX0000 MP0 RF0.09999 MD0F0 AU0 PT0 TTx"},
        RefusalCase{"UnknownAnalogMode", {}, "MX0000 MP0 RF145.0 MD0F7 AU0 PT0 TTx"},
        RefusalCase{"BadModeDigit", {}, "MX0000 MP0 RF145.0 MDx70 AU0 PT0 TTx"},
        RefusalCase{"MissingTitle", {}, "MX0000 MP0 RF145.0 MD0F0 AU0 PT0"},
        RefusalCase{"MissingProtect", {}, "MX0000 MP0 RF145.0 MD0F0 AU0 TTx"},
        RefusalCase{"PassNotAFlag", {}, "MX0000 MP2 RF145.0 MD0F0 AU0 PT0 TTx"},
        RefusalCase{"DoubledBlank", {}, "MX0000 MP0  RF145.0 MD0F0 AU0 PT0 TTx"},
        RefusalCase{"TetraSlotFour", kRecallDmr, "TS4"}, RefusalCase{"IfBeyondAmList", kRecallAm, "IF4"},
        RefusalCase{"ToneIndexPastList", kRecallDmr, "CN54"}, RefusalCase{"DcsIndexPastList", kRecallDmr, "DS108"},
        RefusalCase{"NacTooBig", kRecallDmr, "PC4096"}, RefusalCase{"NacInHex", kRecallDmr, "PC1A3"},
        RefusalCase{"OffsetIndexTooBig", kRecallDmr, "OF+40"}, RefusalCase{"ScramblerTooLow", kRecallDmr, "SC199"},
        RefusalCase{"ColorCodeTooBig", kRecallDmr, "CC17"}, RefusalCase{"SignedFlag", kRecallDmr, "DJ+1"},
        RefusalCase{"ParameterWithoutRecall", {}, "NR1"}, RefusalCase{"QueryWithoutRecall", {}, "NR"},
        RefusalCase{"RecallOfEmptyChannel", {"MR0003", "MR0004"}, "NR1"},
        RefusalCase{"AfterDeletingRecalled", {"MR0003", "MQ0003"}, "NR"},
        RefusalCase{"SelectEmptySearchBank", {"SS07", "SS06"}, "NR1"},
        RefusalCase{"FixedOffsetEntry", {}, "OL20 RF1.0"}, RefusalCase{"OffsetEntryZero", {}, "OL00 RF1.0"},
        RefusalCase{"OffsetTooBig", {}, "OL01 RF1000.0"},
        RefusalCase{"SearchEdgeTooLow", {}, "SE05 SL0.0 SU1.0 ST1.0 SH0.0 MD0F0 AU0 PT0 TTx"},
        RefusalCase{"SearchWithoutStep", {}, "SE05 SL1.0 SU2.0 SH0.0 MD0F0 AU0 PT0 TTx"},
        RefusalCase{"StepTooBig", {}, "SE05 SL1.0 SU2.0 ST1000.0 SH0.0 MD0F0 AU0 PT0 TTx"},
        RefusalCase{"SearchBankOutOfRange", {}, "SR40"}, RefusalCase{"LinkPastLastBank", {}, "BK0040"},
        RefusalCase{"LinkOddLength", {}, "BK001"}, RefusalCase{"DelayTooLong", {}, "MG3 DL101 FR00 BK99"},
        RefusalCase{"FreeTooLong", {}, "MG3 DL000 FR61 BK99"},
        RefusalCase{"ScanGroupWithoutList", {}, "MG3 DL000 FR00"},
        RefusalCase{"ScanGroupWithStoreFlag", {}, "MG3 DL000 FR00 AS1 BK99"},
        RefusalCase{"SearchGroupStoreNotFlag", {}, "SG3 DL000 FR00 AS2 BK99"},
        RefusalCase{"SearchGroupWithoutStore", {}, "SG3 DL000 FR00 BK99"}, RefusalCase{"GroupOutOfRange", {}, "MG10"}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's write forms, built here from a memory image the way its write operations
// build them; replaying them into an empty receiver must reproduce the full image.
std::vector<std::string> WriteCommands(const Memory& m)
{
    // Emits the per-record parameter commands after a record has been recalled or selected.
    auto detail = [](const Params& p, const Mode& mode, std::vector<std::string>& out) {
        if (!p.Dem_AutoBand)
            out.push_back("IF" + std::to_string(p.IFBW));
        out.push_back("AT" + std::to_string(p.RF_ATT));
        // Only positive offsets get a "+". to_string already supplies "-", and zero goes out bare:
        // 5 → "OF+5", -5 → "OF-5", 0 → "OF0". The receiver accepts all three forms.
        out.push_back("OF" + std::string(p.OffsetFreq > 0 ? "+" : "") + std::to_string(p.OffsetFreq));
        out.push_back("SQ" + std::to_string(p.RF_SQ_N_L_Type));
        out.push_back("NR" + std::to_string(p.Dem_DENOIS));
        if (mode.AMode != 0)
            out.push_back("AC" + std::to_string(p.RF_AGC));
        const int t = p.Dem_SQL_Type;
        // The reverse of the mapping in ToneSquelchTypeFollowsItsThreeSetCommands: type 4 becomes
        // CI2, type 3 SI1 and type 2 DI1.
        out.push_back(std::string("CI") + (t == 1 ? "1" : t == 4 ? "2" : "0"));
        out.push_back(std::string("SI") + (t == 3 ? "1" : "0"));
        out.push_back(std::string("DI") + (t == 2 ? "1" : "0"));
        out.push_back("CN" + std::to_string(p.CTCSS_CODE));
        out.push_back("SC" + std::to_string(p.VoiceSCR));
        out.push_back("DS" + std::to_string(p.DCS_CODE));
        out.push_back("DJ" + std::to_string(p.Dem_DigiDecode));
        out.push_back("DC" + std::to_string(p.DCR_CODE));
        out.push_back("DW" + std::to_string(p.DCR_WHITE));
        out.push_back("NM" + std::to_string(p.NXDN_RANCodeMute));
        out.push_back("NC" + std::to_string(p.NXDN_RANCode));
        out.push_back("OT" + std::to_string(p.Dem_DMR_Slot));
        out.push_back("CM" + std::to_string(p.DMR_ColorCodeMute));
        out.push_back("CC" + std::to_string(p.DMR_ColorCode));
        out.push_back("PM" + std::to_string(p.P25_NACCodeMute));
        out.push_back("PC" + std::to_string(p.P25_NACCode));
        out.push_back("TS" + std::to_string(p.RF_TETRA_Slot));
    };
    // A digital mode is written as "0", its code digit and "0". An analog one is written as "0F"
    // followed by AMode, so AMode 1 gives "0F1".
    auto md = [](const Mode& mode) {
        return mode.Dem_DModeEnable ? "0" + std::to_string(CodeDigitFromDMode(mode.DMode)) + "0"
                                    : "0F" + std::to_string(mode.AMode);
    };
    std::vector<std::string> out = {"IX1"};
    // Entries 0 and 20 upward are refused by OL, so only 1 to 19 are written.
    for (int i = 1; i < 20; ++i)
        out.push_back("OL" + ZeroPad(i, 2) + " RF" + FormatCompactMHz(m.offsets[i]));
    for (int b = 0; b < kBanks; ++b) {
        for (int c = 0; c < kChannels; ++c) {
            const Channel& ch = m.channels[b][c];
            const std::string bc = ZeroPad(b, 2) + ZeroPad(c, 2);
            if (!ch.used) {
                // Unused channels are deleted explicitly, so the replay states every channel, used
                // or not.
                out.push_back("MQ" + bc);
                continue;
            }
            out.push_back("MX" + bc + " MP" + std::to_string(ch.MemFlag_Pass) + " RF" + FormatCompactMHz(ch.RxFreq) +
                          " MD" + md(ch.mode) + " AU" + std::to_string(ch.p.Dem_AutoBand) + " PT" +
                          std::to_string(ch.MemFlag_ProtectFlag) + " TT" + ch.Title);
            // Recalling the channel right after writing it points the following parameter commands
            // at it.
            out.push_back("MR" + bc);
            detail(ch.p, ch.mode, out);
        }
    }
    for (int b = 0; b < kSearchBanks; ++b) {
        const SearchBank& s = m.searchBanks[b];
        if (!s.used) {
            out.push_back("SX" + ZeroPad(b, 2));
            continue;
        }
        out.push_back("SE" + ZeroPad(b, 2) + " SL" + FormatCompactMHz(s.LowFreq) + " SU" +
                      FormatCompactMHz(s.HighFreq) + " ST" + FormatCompactkHz(s.StepFreq) + " SH" +
                      FormatCompactkHz(s.AdjFreq) + " MD" + md(s.mode) + " AU" + std::to_string(s.p.Dem_AutoBand) +
                      " PT" + std::to_string(s.Flags_ProtectFlag) + " TT" + s.Title);
        // Selecting the search bank does the same for the bank's parameters.
        out.push_back("SS" + ZeroPad(b, 2));
        detail(s.p, s.mode, out);
    }
    // Write mode is closed before the groups and the link list are sent.
    out.push_back("IX0");
    for (int g = 0; g < kGroups; ++g) {
        const Group& sc = m.scanGroups[g];
        const Group& se = m.searchGroups[g];
        // The group number goes out as a single digit, the delay as three digits and the free time
        // as two. For example, {Delay 20, Free 10} gives "DL020 FR10".
        out.push_back("MG" + std::to_string(g) + " DL" + ZeroPad(sc.Delay, 3) + " FR" + ZeroPad(sc.Free, 2) + " BK" +
                      LinkText(sc.Link));
        out.push_back("SG" + std::to_string(g) + " DL" + ZeroPad(se.Delay, 3) + " FR" + ZeroPad(se.Free, 2) + " AS" +
                      std::to_string(se.GrpFlag_AutoStore) + " BK" + LinkText(se.Link));
    }
    out.push_back("BK" + LinkText(m.searchLink));
    return out;
}

TEST(SimReceiver, WritingTheFullImageIntoAnEmptyReceiverReproducesIt)
{
    // Checks every region from 0 to 2. ASSERT stops at the first command that is not acknowledged,
    // naming it.
    for (int region = 0; region < 3; ++region) {
        const Memory full = FullMemory(region);
        Receiver r(EmptyMemory(region));
        for (const auto& cmd : WriteCommands(full))
            ASSERT_EQ(Ask(r, cmd), " ") << cmd;
        // Bank headers are not written by any command; everything else must match.
        Memory got = r.memory();
        // Copying the headers across limits the comparison to what the commands can set.
        got.bankHeaders = full.bankHeaders;
        EXPECT_TRUE(got == full) << "region " << region;
    }
}

TEST(SimReceiver, FullImageFillsEveryRecordAndReachesTheEdges)
{
    const Memory m = FullMemory(0);
    std::int64_t low = kMaxFreq, high = 0;
    for (const auto& bank : m.channels)
        for (const auto& c : bank) {
            EXPECT_TRUE(c.used);
            // Every channel frequency is a whole multiple of 10 Hz, so it survives the receiver's
            // 10 Hz cut unchanged.
            EXPECT_EQ(c.RxFreq % 10, 0);
            low = std::min(low, c.RxFreq);
            high = std::max(high, c.RxFreq);
            EXPECT_EQ(c.Title.find("AU"), std::string::npos) << c.Title;
        }
    // The image must reach both the lowest and the highest allowed frequency.
    EXPECT_EQ(low, kMinFreq);
    EXPECT_EQ(high, kMaxFreq);
    for (const auto& s : m.searchBanks)
        EXPECT_TRUE(s.used);
    for (const auto& g : m.scanGroups)
        EXPECT_NE(g.Link, 0u);
}

// --- JSON ---------------------------------------------------------------------------

TEST(SimJson, DumpThenLoadGivesTheSameMemory)
{
    for (const Memory& m : {Fixture(), DemoMemory(2), FullMemory(1)}) {
        // The target starts as an empty region-0 image, so the region and every record must come
        // from the document.
        Memory back = EmptyMemory(0);
        std::string error;
        ASSERT_TRUE(MemoryFromJson(MemoryToJson(m), back, error)) << error;
        EXPECT_TRUE(back == m);
    }
}

TEST(SimJson, RefusesBadDocumentsAndKeepsTheMemory)
{
    // In order: not JSON, not an object, region 3, a short offset table, bank 40, a missing
    // frequency, a frequency below 100000 Hz, an unknown mode, an AM bandwidth of 4, a fractional
    // tone code, a non-ASCII title, a search bank without its upper edge, a link to bank 40, and a
    // delay of 101.
    const std::vector<std::string> bad = {
        "not json",
        "[1, 2]",
        R"({"Region": 3})",
        R"({"OffsetFreqTable": [1, 2]})",
        R"({"MemChData": [{"bank": 40, "channel": 0, "RxFreq": 145000000}]})",
        R"({"MemChData": [{"bank": 0, "channel": 0}]})",
        R"({"MemChData": [{"bank": 0, "channel": 0, "RxFreq": 99990}]})",
        R"({"MemChData": [{"bank": 0, "channel": 0, "RxFreq": 145000000, "Mode": "XM"}]})",
        R"({"MemChData": [{"bank": 0, "channel": 0, "RxFreq": 145000000, "Mode": "AM", "IFBW": 4}]})",
        R"({"MemChData": [{"bank": 0, "channel": 0, "RxFreq": 145000000, "CTCSS_CODE": 1.5}]})",
        R"({"MemChData": [{"bank": 0, "channel": 0, "RxFreq": 145000000, "Title": "\u0416"}]})",
        R"({"SearchBankData": [{"bank": 1, "LowFreq": 145000000}]})",
        R"({"ScanGrpData": [{"group": 1, "Link": [40]}]})",
        R"({"SearchGrpData": [{"group": 1, "Delay": 101}]})",
    };
    for (const auto& text : bad) {
        Memory m = Fixture();
        std::string error;
        EXPECT_FALSE(MemoryFromJson(text, m, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // Loading is all or nothing: a refused document leaves the target equal to a fresh
        // fixture.
        EXPECT_TRUE(m == Fixture()) << text;
    }
}

TEST(SimJson, SmallDocumentFillsOnlyWhatItNames)
{
    Memory m = EmptyMemory(0);
    std::string error;
    ASSERT_TRUE(MemoryFromJson(R"({"Region": 2, "MemChData": [{"bank": 3, "channel": 4,
        "RxFreq": 145000005, "Mode": "DMR", "Title": "Short"}]})",
                               m, error))
        << error;
    Receiver r(m);
    EXPECT_EQ(Ask(r, "AZ"), "AZ2");
    // 145000005 Hz is cut to RF0145.00000, and the step the document leaves out reads ST010.00.
    EXPECT_EQ(Ask(r, "MA0304"), "MX0304 MP0 RF0145.00000 ST010.00 SH000.00 MD070 AU0 PT0 TTShort       ");
    // The channel next to the named one stays empty.
    EXPECT_EQ(Ask(r, "MA0305"), "MX0305 ---");
}

// --- line assembly and faults --------------------------------------------------------

TEST(SimLink, CarriageReturnEndsALineAndLineFeedIsIgnored)
{
    LineAssembler a;
    // The unfinished "MA00" is held back and completed by the next Feed call.
    EXPECT_EQ(a.Feed("AZ\r\nMA00"), std::vector<std::string>{"AZ"});
    EXPECT_EQ(a.Feed("05\r"), std::vector<std::string>{"MA0005"});
    // A CR with nothing before it yields an empty line. The LF between "M" and "W01" is dropped.
    EXPECT_EQ(a.Feed("\r\n\nM\nW01\r"), (std::vector<std::string>{"", "MW01"}));
}

TEST(SimLink, FaultsShapeTheAnswers)
{
    struct Case {
        const char* name;
        FaultOptions faults;
        std::vector<std::string> commands;
        std::vector<std::string> sent;
    };
    FaultOptions prefix;
    prefix.prefix = "20";
    FaultOptions silent;
    silent.noAnswer = {"MX", "EMPTY"};
    FaultOptions refuse;
    refuse.error = {"AZ", "MQ"};
    FaultOptions drop;
    drop.dropEvery = 2;
    FaultOptions loseSecond;
    // The numbers count occurrences of each key: the second AZ is lost and the first MQ is lost.
    loseSecond.lose["AZ"] = {2};
    loseSecond.lose["MQ"] = {1};
    FaultOptions otherRx;
    otherRx.otherRx = true;
    FaultOptions refuseRestore;
    refuseRestore.linkRestore = FaultOptions::LinkRestore::Refuse;
    FaultOptions ignoreRestore;
    ignoreRestore.linkRestore = FaultOptions::LinkRestore::Ignore;
    // Traces: the lost MQ0003 still deletes the channel, so MA0003 reads empty. DropEverySecond
    // silences MW02 and BK. With otherRx, RX names the record after the recalled one, and channel
    // 49 wraps to channel 00 of the same bank (3949 → 3900). A refused or ignored restore leaves
    // BK at 000105.
    const Case cases[] = {
        // Only a list other than "99" counts as a restore; the query and "BK99" are answered.
        {"RestoreRefusedWithoutEffect", refuseRestore, {"BK0102", "BK", "BK99", "BK"}, {"?", "BK000105", " ", "BK99"}},
        {"RestoreIgnoredWithoutEffect", ignoreRestore, {"BK0102", "BK"}, {"BK000105"}},
        {"PrefixOnKeyedLinesOnly", prefix, {"AZ", "EX", "ZZ"}, {"20AZ1", " ", "?"}},
        {"NoAnswerStillActs",
         silent,
         {"MX0000 MP0 RF145.0 MD0F0 AU0 PT0 TTx", "", "MA0000"},
         {"MX0000 MP0 RF0145.00000 ST010.00 SH000.00 MD0F0 AU0 PT0 TTx           "}},
        {"ErrorWithoutEffect",
         refuse,
         {"AZ", "MQ0003", "MA0003"},
         {"?", "?", "MX0003 MP1 RF0154.44375 ST012.50 SH006.25 MD070 AU1 PT1 TTDMR Test    "}},
        {"DropEverySecond", drop, {"AZ", "MW02", "SR05", "BK"}, {"AZ1", "SE05 ---"}},
        {"LoseTheNthOfAKeyStillActs", loseSecond, {"AZ", "AZ", "AZ", "MQ0003", "MA0003"}, {"AZ1", "AZ1", "MX0003 ---"}},
        {"ReceiveStateNamesTheNextRecord",
         otherRx,
         {"MR0003", "RX", "MR3949", "RX"},
         {" ", "RX MR0004", " ", "RX MR3900"}},
    };
    for (const auto& c : cases) {
        Receiver r(Fixture());
        FaultyReceiver f(r, c.faults);
        std::vector<std::string> sent;
        for (const auto& cmd : c.commands)
            for (auto& line : f.Answer(cmd))
                sent.push_back(line);
        EXPECT_EQ(sent, c.sent) << c.name;
    }
}

TEST(SimLink, NoiseIsSeededAndNeverLooksLikeAnAnswer)
{
    FaultOptions noisy;
    // A rate of 1 puts exactly one noise line before each answer. 50 commands therefore give 100
    // lines, with the noise at the even positions.
    noisy.garbageRate = 1.0;
    noisy.seed = 7;
    auto run = [&] {
        Receiver r(Fixture());
        FaultyReceiver f(r, noisy);
        std::vector<std::string> sent;
        for (int i = 0; i < 50; ++i)
            for (auto& line : f.Answer("AZ"))
                sent.push_back(line);
        return sent;
    };
    const auto first = run();
    ASSERT_EQ(first.size(), 100u);
    for (std::size_t i = 0; i < first.size(); i += 2) {
        const std::string& noise = first[i];
        EXPECT_EQ(first[i + 1], "AZ1");
        EXPECT_GE(noise.size(), 3u);
        for (char c : noise) {
            // No capital letters and no "?", so noise can never be read as a keyed answer or as a
            // refusal.
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << noise;
            EXPECT_NE(c, '?') << noise;
        }
    }
    EXPECT_EQ(run(), first);
}

// --- options ------------------------------------------------------------------------

TEST(SimOptions, ReadsEveryOptionIntoItsSetting)
{
    SimOptions o;
    // Starts as true, so the check below proves the parser clears it when --help is absent.
    bool help = true;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--com",    "105",          "--region", "Japan",
                              "--full",   "--no-au",      "--crlf",   "--no-answer",
                              "MA,EMPTY", "--error",      "AZ",       "--garbage",
                              "0.25",     "--drop-every", "4",        "--prefix",
                              "20",       "--delay-ms",   "15",       "--disconnect-after",
                              "9",        "--seed",       "77",       "--ack",
                              "20 ",      "--error-text", "30?",      "--link-restore",
                              "ignore"},
                             o, help, error))
        << error;
    EXPECT_FALSE(help);
    EXPECT_EQ(o.com, 105);
    // "Japan" is read as region 1, the same number "--region japan" gives below.
    EXPECT_EQ(o.region, 1);
    EXPECT_EQ(o.image, SimOptions::Image::Full);
    EXPECT_FALSE(o.receiver.auField);
    EXPECT_TRUE(o.crlf);
    EXPECT_EQ(o.faults.noAnswer, (std::set<std::string>{"MA", "EMPTY"}));
    EXPECT_EQ(o.faults.error, std::set<std::string>{"AZ"});
    EXPECT_DOUBLE_EQ(o.faults.garbageRate, 0.25);
    EXPECT_EQ(o.faults.dropEvery, 4);
    EXPECT_EQ(o.faults.prefix, "20");
    EXPECT_EQ(o.delayMs, 15);
    EXPECT_EQ(o.disconnectAfter, 9);
    EXPECT_EQ(o.faults.seed, 77u);
    EXPECT_EQ(o.receiver.ack, "20 ");
    EXPECT_EQ(o.receiver.error, "30?");
    EXPECT_EQ(o.faults.linkRestore, FaultOptions::LinkRestore::Ignore);
}

TEST(SimOptions, RegionByNameOrNumberAndBadValuesRefused)
{
    // Region names are matched without regard to case ("euro" and "EURO"), and a plain number is
    // also accepted.
    const std::pair<const char*, int> regions[] = {{"usa", 0}, {"japan", 1}, {"euro", 2}, {"EURO", 2}, {"1", 1}};
    for (const auto& [text, value] : regions) {
        SimOptions o;
        bool help = false;
        std::string error;
        ASSERT_TRUE(ParseOptions({"--region", text}, o, help, error)) << text;
        EXPECT_EQ(o.region, value) << text;
    }
    // Refused: region 3, COM number 0, a three-character prefix, a negative garbage rate, a drop
    // interval of 0, a seed that is not a number, an unknown link-restore word, --full together
    // with --load, and an unknown option.
    const std::vector<std::vector<std::string>> bad = {{"--region", "3"},
                                                       {"--com", "0"},
                                                       {"--prefix", "ABC"},
                                                       {"--garbage", "-0.1"},
                                                       {"--drop-every", "0"},
                                                       {"--seed", "x"},
                                                       {"--link-restore", "later"},
                                                       {"--full", "--load", "f.json"},
                                                       {"--frobnicate"}};
    for (const auto& args : bad) {
        SimOptions o;
        bool help = false;
        std::string error;
        EXPECT_FALSE(ParseOptions(args, o, help, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

// --- text forms ----------------------------------------------------------------------

TEST(SimText, CommandFrequenciesAreReadToTheHertz)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> mhz;
        std::optional<std::int64_t> khz;
    };
    // MHz accepts up to six decimals and kHz up to three, both read exactly to the hertz.
    // "154.44375" is therefore too fine as kHz, and "1.0000001" is too fine for either. Digits
    // must stand on both sides of the point, with no sign or blank. "3000.000001" still parses;
    // the range check that refuses it comes later.
    const Case cases[] = {
        {"154.44375", 154443750, std::nullopt},
        {"0.1", 100000, 100},
        {"145", 145000000, 145000},
        {"3000.000001", 3000000001, std::nullopt},
        {"12.5", 12500000, 12500},
        {"8.333", 8333000, 8333},
        {"", std::nullopt, std::nullopt},
        {"1.", std::nullopt, std::nullopt},
        {".5", std::nullopt, std::nullopt},
        {"-1.0", std::nullopt, std::nullopt},
        {"1.0000001", std::nullopt, std::nullopt},
        {"1 .0", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseCommandMHz(c.text), c.mhz) << c.text;
        EXPECT_EQ(ParseCommandkHz(c.text), c.khz) << c.text;
    }
}

}  // namespace
