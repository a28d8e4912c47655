// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChoiceLists.h"
#include "DModeCode.h"
#include "Records.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// ---- list contents: invariants that catch a mistyped or missing item ----

TEST(FixedLists, CtcssTonesAreWellFormedAndRising)
{
    // That is 54 items: OFF, SRCH and then 52 tones.
    ASSERT_EQ(CTCSSItems.size(), 54u);
    EXPECT_EQ(CTCSSItems[0], "OFF");
    EXPECT_EQ(CTCSSItems[1], "SRCH");
    double previous = 0;
    for (std::size_t i = 2; i < CTCSSItems.size(); ++i) {
        const std::string tone(CTCSSItems[i]);
        // Each tone is 7 characters in the form ddd.dHz.
        ASSERT_EQ(tone.size(), 7u) << tone;
        EXPECT_TRUE(std::isdigit(tone[0]) && std::isdigit(tone[1]) && std::isdigit(tone[2]) && tone[3] == '.' &&
                    std::isdigit(tone[4]) && tone.substr(5) == "Hz")
            << tone;
        // stod reads the number and stops at "Hz", so the tones can be compared numerically.
        const double hz = std::stod(tone);
        EXPECT_GT(hz, previous) << tone;
        previous = hz;
    }
    EXPECT_EQ(CTCSSItems[2], "060.0Hz");
    EXPECT_EQ(CTCSSItems[53], "254.1Hz");
}

TEST(FixedLists, DcsCodesAreThreeWideOctalAndRising)
{
    // That is 108 items: OFF, SRCH and then 106 codes.
    ASSERT_EQ(DCSItems.size(), 108u);
    EXPECT_EQ(DCSItems[0], "OFF");
    EXPECT_EQ(DCSItems[1], "SRCH");
    int previous = 0;
    for (std::size_t i = 2; i < DCSItems.size(); ++i) {
        const std::string code(DCSItems[i]);
        ASSERT_EQ(code.size(), 3u) << code;
        // stoi skips the leading space, so " 17" reads as 17.
        const int value = std::stoi(code);
        // Codes below 100 are padded with one leading space, which keeps every item three
        // characters wide.
        EXPECT_EQ(code[0] == ' ', value < 100) << code;
        for (char c : code)
            EXPECT_TRUE(c == ' ' || (c >= '0' && c <= '7')) << code;
        // Codes are compared as decimal numbers, which keeps the same order as octal codes of
        // equal width.
        EXPECT_GT(value, previous) << code;
        previous = value;
    }
}

struct FixedListCase {
    const char* name;
    FixedChoiceList list;
    std::size_t size;
    // The item expected at the list's Initial position.
    std::string_view initialItem;
    // Any position checked against probeItem.
    int probe;
    std::string_view probeItem;
};

void PrintTo(const FixedListCase& c, std::ostream* os)
{
    *os << c.name;
}

class FixedListTable : public ::testing::TestWithParam<FixedListCase> {};

TEST_P(FixedListTable, SizeInitialItemAndPosition)
{
    const FixedListCase& c = GetParam();
    EXPECT_EQ(c.list.Items.size(), c.size);
    EXPECT_EQ(ItemAt(c.list.Items, c.list.Initial), c.initialItem);
    EXPECT_EQ(ItemAt(c.list.Items, c.probe), c.probeItem);
    // ItemAt gives "" just outside both ends, at -1 and at size.
    EXPECT_EQ(ItemAt(c.list.Items, -1), "");
    EXPECT_EQ(ItemAt(c.list.Items, static_cast<int>(c.size)), "");
}

INSTANTIATE_TEST_SUITE_P(Lists, FixedListTable,
                         ::testing::Values(FixedListCase{"SQL", SQLList, 5, "OFF", 4, "RTN"},
                                           FixedListCase{"SQType", SQ_TypeList, 3, "AUTO", 2, "LSQ"},
                                           FixedListCase{"NR", NRList, 4, "HIGH", 0, "OFF"},
                                           FixedListCase{"AGC", AGCList, 4, "AGCF", 3, "RF-G"},
                                           FixedListCase{"ATTAMP", ATT_AMPList, 3, "OFF", 0, "AMP"},
                                           FixedListCase{"DMRSlot", DMR_SlotList, 4, "1+2", 3, "2"},
                                           FixedListCase{"TTCSlot", T_TC_SlotList, 4, "AUT", 3, "3"},
                                           FixedListCase{"IFDir", IFDIRList, 2, "NOR", 1, "INV"},
                                           FixedListCase{"CTCSS", CTCSSList, 54, "OFF", 14, "097.4Hz"},
                                           FixedListCase{"DCS", DCSList, 108, "OFF", 2, " 17"},
                                           FixedListCase{"Step", StepFreqList, 20, "10k", 9, "8.333k"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- receiver answer numbers <-> list positions ----

TEST(CodeLookups, CtcssAnswerNumbers)
{
    // Answer 0 is OFF at position 0, and answers 1 to 52 shift up by one to positions 2 to 53, so
    // 52 maps to 53.
    EXPECT_EQ(CTCSSAnswerToIndex(0), 0);
    EXPECT_EQ(CTCSSAnswerToIndex(1), 2);
    EXPECT_EQ(CTCSSAnswerToIndex(52), 53);
    // Answer 99 is the SRCH item at position 1.
    EXPECT_EQ(CTCSSAnswerToIndex(99), 1);
    for (int bad : {-1, 53, 98, 100})
        EXPECT_EQ(CTCSSAnswerToIndex(bad), -1) << bad;
    // Every position, OFF and SRCH included, must survive the trip to an answer and back.
    for (int i = 0; i < static_cast<int>(CTCSSItems.size()); ++i)
        EXPECT_EQ(CTCSSAnswerToIndex(CTCSSIndexToAnswer(i)), i);
    EXPECT_EQ(CTCSSIndexToAnswer(54), -1);
    EXPECT_EQ(CTCSSIndexToAnswer(-1), -1);
}

TEST(CodeLookups, DcsCodes)
{
    // Code 0 is OFF and 999 is SRCH; 754 is the last code, at position 107.
    EXPECT_EQ(DCSCodeToIndex(0), 0);
    EXPECT_EQ(DCSCodeToIndex(999), 1);
    EXPECT_EQ(DCSItems[DCSCodeToIndex(23)], " 23");
    EXPECT_EQ(DCSCodeToIndex(754), 107);
    // Values that are not in the list give -1, as does anything below zero or above three digits.
    for (int bad : {18, 777, 1, -17, 1000})
        EXPECT_EQ(DCSCodeToIndex(bad), -1) << bad;
    for (int i = 0; i < static_cast<int>(DCSItems.size()); ++i)
        EXPECT_EQ(DCSCodeToIndex(DCSIndexToCode(i)), i);
    EXPECT_EQ(DCSIndexToCode(108), -1);
}

TEST(CodeLookups, DigitalModeCodeDigits)
{
    // digit -> DMode as the receiver numbers its modes
    const int expected[10] = {9, 0, 1, 6, 3, 5, 4, 2, 7, 8};
    for (int digit = 0; digit < 10; ++digit) {
        EXPECT_EQ(DModeFromCodeDigit(digit), expected[digit]);
        EXPECT_EQ(CodeDigitFromDMode(expected[digit]), digit);
    }
    EXPECT_EQ(ItemAt(ModeItems, DModeFromCodeDigit(7)), "DMR");
    // The "any digital" marker 128 has no digit.
    for (int bad : {-1, 10, 128})
        EXPECT_EQ(CodeDigitFromDMode(bad), -1) << bad;
    EXPECT_EQ(DModeFromCodeDigit(10), -1);
    EXPECT_EQ(DModeFromCodeDigit(-1), -1);
}

// ---- step and adjust ----

struct LookupCase {
    std::int32_t hz;
    int position;
};

void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.hz;
}

class StepLookup : public ::testing::TestWithParam<LookupCase> {};

// An unknown step does not give -1 but falls back to position 10, the "9k" item.
TEST_P(StepLookup, Position)
{
    EXPECT_EQ(StepFreqToComboBoxIndex(GetParam().hz), GetParam().position);
}

// 8330 finds the same position as 8333, but 8340 does not and falls back to 10.
INSTANTIATE_TEST_SUITE_P(Cases, StepLookup,
                         ::testing::Values(LookupCase{10, 0}, LookupCase{8333, 9}, LookupCase{8330, 9},
                                           LookupCase{9000, 10}, LookupCase{12500, 12}, LookupCase{500000, 19},
                                           // values without a position show "9k"
                                           LookupCase{0, 10}, LookupCase{8000, 10}, LookupCase{4000, 10},
                                           LookupCase{240000, 10}, LookupCase{-10, 10}, LookupCase{8340, 10}));

class AdjLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(AdjLookup, Position)
{
    EXPECT_EQ(AdjFreqToComboBoxIndex(GetParam().hz), GetParam().position);
}

// Near values still match, so 3120 gives 7 and both 4160 and 4170 give 9, while 4150 does not.
INSTANTIATE_TEST_SUITE_P(Cases, AdjLookup,
                         ::testing::Values(LookupCase{0, 0}, LookupCase{50, 2}, LookupCase{2500, 6},
                                           LookupCase{3125, 7}, LookupCase{3120, 7}, LookupCase{4166, 9},
                                           LookupCase{4160, 9}, LookupCase{4170, 9}, LookupCase{250000, 19},
                                           // values the lookup does not name: no selection
                                           LookupCase{1234, -1}, LookupCase{80000, -1}, LookupCase{4150, -1},
                                           LookupCase{-50, -1}));

TEST(StepAndAdjust, EveryPositionRoundTripsAndAdjustIsHalfTheStep)
{
    for (int i = 0; i < kStepCount; ++i) {
        EXPECT_EQ(StepFreqToComboBoxIndex(StepItemIndexToStepFreq(i)), i) << i;
        // The adjust list for step position i has i + 1 items, and its last item is
        // AdjFreqLabels[i].
        EXPECT_EQ(ItemAt(AdjStepItems(i), i), AdjFreqLabels[i]);
        if (i >= 2) {
            EXPECT_EQ(AdjFreqToComboBoxIndex(AdjItemIndexToAdjFreq(i)), i) << i;
            // The adjust is the step halved by integer division, so position 9 gives 8333 / 2 =
            // 4166.
            EXPECT_EQ(AdjItemIndexToAdjFreq(i), StepItemIndexToStepFreq(i) / 2) << i;
        }
    }
    // Position 1 is left out of the round trip above because its adjust is 0, which maps back to
    // position 0.
    EXPECT_EQ(AdjItemIndexToAdjFreq(1), 0);
}

TEST(StepAndAdjust, IndexesOutsideTheListAreSafe)
{
    // Out-of-range positions give 0 instead of reading past the tables.
    for (int bad : {-1, 20, 1000}) {
        EXPECT_EQ(StepItemIndexToStepFreq(bad), 0) << bad;
        EXPECT_EQ(AdjItemIndexToAdjFreq(bad), 0) << bad;
    }
}

TEST(StepAndAdjust, AdjustListGrowsWithTheStep)
{
    // A negative step position gives no items, and the list stops growing at 20 items, as the 500
    // case shows.
    EXPECT_TRUE(AdjStepItems(-1).empty());
    ASSERT_EQ(AdjStepItems(0).size(), 1u);
    EXPECT_EQ(AdjStepItems(0)[0], "0 ");
    EXPECT_EQ(AdjStepItems(1).size(), 2u);
    EXPECT_EQ(AdjStepItems(10).size(), 11u);
    EXPECT_EQ(AdjStepItems(19).size(), 20u);
    EXPECT_EQ(AdjStepItems(500).size(), 20u);
    // a stored 50000 adjust has no place in the list of the "9k" step
    EXPECT_EQ(ItemAt(AdjStepItems(StepFreqToComboBoxIndex(0)), AdjFreqToComboBoxIndex(50000)), "");
}

// ---- modes and bandwidth ----

TEST(Modes, RecordToPositionAndBack)
{
    // A digital record gives DMode, and an analog record gives 10 + AMode, so (0, 0, 4) gives 14.
    EXPECT_EQ(ModePosition(1, 3, 0), 3);
    EXPECT_EQ(ModePosition(0, 0, 4), 14);
    EXPECT_EQ(ModePosition(0, 7, 0), 10);  // DMode ignored for an analog record
    EXPECT_EQ(ModePosition(2, 3, 4), 14);  // only exactly 1 means digital
    // Marker 128 and AMode 7 both give positions outside the list, so ItemAt returns "".
    EXPECT_EQ(ItemAt(ModeItems, ModePosition(1, 128, 0)), "");
    EXPECT_EQ(ItemAt(ModeItems, ModePosition(0, 0, 7)), "");
    for (int m = 0; m < kModeCount; ++m) {
        const auto f = ModeFieldsOf(m);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(ModePosition(f->Dem_DModeEnable, f->DMode, f->AMode), m);
        // The field unused by the mode's kind must come back 0: AMode for digital and DMode for
        // analog.
        EXPECT_EQ(f->Dem_DModeEnable == 1 ? f->AMode : f->DMode, 0);
    }
    // Positions just outside the list have no fields.
    EXPECT_FALSE(ModeFieldsOf(-1));
    EXPECT_FALSE(ModeFieldsOf(17));
}

struct BWCase {
    int mode;
    // Bandwidth position stored in the record, or -1.
    int wanted;
    std::size_t count;
    int selected;
    bool enabled;
    std::string_view selectedItem;
};

void PrintTo(const BWCase& c, std::ostream* os)
{
    *os << "mode " << c.mode << " wanted " << c.wanted;
}

class BandwidthList : public ::testing::TestWithParam<BWCase> {};

TEST_P(BandwidthList, RebuildSelectsWantedOrDefault)
{
    const BWCase& c = GetParam();
    // Returns the items, the selected position and whether the box is enabled, or nothing when the
    // mode is beyond the list.
    const auto choice = IFBWItemSet(c.mode, c.wanted);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->Items.size(), c.count);
    EXPECT_EQ(choice->Selected, c.selected);
    EXPECT_EQ(choice->Enabled, c.enabled);
    EXPECT_EQ(ItemAt(choice->Items, choice->Selected), c.selectedItem);
}

// A wanted position that fits is kept, as mode 8 keeps 2; otherwise the default applies, so mode 9
// with 7 falls back to 3.
INSTANTIATE_TEST_SUITE_P(Cases, BandwidthList,
                         ::testing::Values(
                             // digital: disabled, default 3 for P-25, ALIN, D-AU, 4 otherwise
                             BWCase{-1, -1, 5, 4, false, "  6k"}, BWCase{0, 9, 5, 4, false, "  6k"},
                             BWCase{5, -1, 5, 3, false, " 15k"}, BWCase{6, 5, 5, 3, false, " 15k"},
                             BWCase{9, 7, 5, 3, false, " 15k"}, BWCase{8, 2, 5, 2, false, " 30k"},
                             BWCase{1, 0, 5, 0, false, "200k"},  // a stored digital 0 stays "200k"
                             // analog
                             BWCase{10, 2, 5, 2, true, " 30k"}, BWCase{10, 5, 5, 3, true, " 15k"},
                             BWCase{11, 2, 4, 2, true, " 5.5k"}, BWCase{11, 4, 4, 1, true, " 8k"},
                             BWCase{12, 1, 2, 1, true, "3.8k"}, BWCase{13, 2, 2, 0, true, "5.5k"},
                             BWCase{14, 2, 2, 0, true, "2.6k"}, BWCase{15, -1, 2, 0, true, "2.6k"},
                             BWCase{16, 1, 2, 1, true, "200Hz"}, BWCase{16, 3, 2, 0, true, "500Hz"}));

TEST(BandwidthList, ModeAboveTheListLeavesItUnchanged)
{
    // The caller keeps its current list when nothing is returned.
    EXPECT_FALSE(IFBWItemSet(17, 0).has_value());
    EXPECT_FALSE(IFBWItemSet(255, 0).has_value());
}

TEST(BandwidthList, TableLabelsByAMode)
{
    // These labels are indexed by AMode and can differ from the dialog items, such as "5.5k"
    // against " 5.5k" and "500" against "500Hz".
    EXPECT_EQ(IFBWTableLabel(0, 4), "  6k");
    EXPECT_EQ(IFBWTableLabel(1, 2), "5.5k");  // the dialog item is " 5.5k"
    EXPECT_EQ(IFBWTableLabel(3, 1), "3.8k");
    EXPECT_EQ(IFBWTableLabel(5, 0), "2.6k");
    EXPECT_EQ(IFBWTableLabel(6, 0), "500");
    EXPECT_EQ(IFBWTableLabel(6, 1), "200");
    // USB has only two labels, so position 2 is empty.
    EXPECT_EQ(IFBWTableLabel(4, 2), "");
    EXPECT_EQ(IFBWTableLabel(7, 0), "");
    EXPECT_EQ(IFBWTableLabel(0, -1), "");
}

// Each pick rewrites the flag, DMode, AMode and IFBW, clears Dem_AutoBand, and changes ReadState 0
// into kUserMain while keeping 2.
TEST(ModePick, BandwidthFollowsTheModeSequence)
{
    TMemChElement ch{};
    ch.Dem_AutoBand = 1;
    ch.IFBW = 4;

    // A digital pick forces its own bandwidth, so T-TC turns 4 into 2.
    ASSERT_TRUE(ApplyModePick(ch, 8));  // "T-TC"
    EXPECT_EQ(ch.Dem_DModeEnable, 1);
    EXPECT_EQ(ch.DMode, 8);
    EXPECT_EQ(ch.AMode, 0);
    EXPECT_EQ(ch.IFBW, 2);
    EXPECT_EQ(ch.Dem_AutoBand, 0);
    EXPECT_EQ(ch.ReadState, readstate::kUserMain);  // set by the user, parameters unknown

    // An analog pick keeps IFBW when it fits the new list and resets it to 0 when it does not.
    ASSERT_TRUE(ApplyModePick(ch, 10));  // "FM" keeps " 30k"
    EXPECT_EQ(ch.Dem_DModeEnable, 0);
    EXPECT_EQ(ch.DMode, 0);
    EXPECT_EQ(ch.IFBW, 2);
    ASSERT_TRUE(ApplyModePick(ch, 11));  // "AM" keeps position 2, " 5.5k"
    EXPECT_EQ(ch.AMode, 1);
    EXPECT_EQ(ch.IFBW, 2);
    ASSERT_TRUE(ApplyModePick(ch, 14));  // "USB" has two items: back to "2.6k"
    EXPECT_EQ(ch.AMode, 4);
    EXPECT_EQ(ch.IFBW, 0);

    ch.ReadState = 2;
    ASSERT_TRUE(ApplyModePick(ch, 0));  // "DSTR" forces " 15k"; ReadState 2 stays
    EXPECT_EQ(ch.IFBW, 3);
    EXPECT_EQ(ch.ReadState, 2);
}

TEST(ModePick, ForcedDigitalBandwidthAndInvalidPosition)
{
    // The bandwidth each digital position 0 to 9 forces, starting from IFBW 0.
    const int forced[10] = {3, 4, 4, 4, 4, 3, 3, 2, 2, 3};
    for (int m = 0; m < 10; ++m) {
        TSearchBankElement sb{};
        sb.IFBW = 0;
        ASSERT_TRUE(ApplyModePick(sb, m));
        EXPECT_EQ(sb.IFBW, forced[m]) << ModeItems[m];
        EXPECT_EQ(sb.DMode, m);
    }
    TSearchBankElement sb{};
    sb.Dem_AutoBand = 1;
    sb.IFBW = 3;
    // An invalid position returns false and leaves every field, auto band included, untouched.
    EXPECT_FALSE(ApplyModePick(sb, 17));
    EXPECT_FALSE(ApplyModePick(sb, -1));
    EXPECT_EQ(sb.Dem_AutoBand, 1);
    EXPECT_EQ(sb.IFBW, 3);
    EXPECT_EQ(sb.ReadState, 0);
}

// ---- offsets and group lists ----

TEST(OffsetList, ItemsAndSelection)
{
    // The item is a two-digit position plus the frequency in MHz with 4 integer and 5 decimal
    // digits, so 100000 Hz shows as 0000.10000.
    EXPECT_EQ(OffsetItemText(20, 100000), "20 (0000.10000MHz)");
    EXPECT_EQ(OffsetItemText(5, 999999999), "05 (0999.99999MHz)");
    const std::int32_t shortTable[3] = {0, 4600000, 130000000};
    // The list always has 40 items; positions past the end of the given table show zero.
    const auto items = OffsetItems(shortTable);
    ASSERT_EQ(items.size(), 40u);
    EXPECT_EQ(items[0], "00 (0000.00000MHz)");
    EXPECT_EQ(items[2], "02 (0130.00000MHz)");
    EXPECT_EQ(items[39], "39 (0000.00000MHz)");

    // A negative OffsetFreq means a minus offset at position |value|.
    EXPECT_EQ(OffsetPosition(-5), 5);
    EXPECT_TRUE(OffsetMinus(-5));
    EXPECT_FALSE(OffsetMinus(0));
    EXPECT_EQ(OffsetFreqFromChoice(5, true), -5);
    EXPECT_EQ(OffsetFreqFromChoice(39, false), 39);
    // Zero has no sign, and positions outside 0 to 39 give 0.
    EXPECT_EQ(OffsetFreqFromChoice(0, true), 0);
    EXPECT_EQ(OffsetFreqFromChoice(40, true), 0);
    EXPECT_EQ(OffsetFreqFromChoice(-1, false), 0);
}

TEST(GroupLists, DelayAndFreeItems)
{
    // The 101 items are OFF, then 0.1 to 9.9 for positions 1 to 99, then HOLD at 100.
    const auto delay = DelayItems();
    ASSERT_EQ(delay.size(), 101u);
    EXPECT_EQ(delay[0], "OFF");
    EXPECT_EQ(delay[1], "0.1");
    EXPECT_EQ(delay[10], "1.0");
    EXPECT_EQ(delay[99], "9.9");
    EXPECT_EQ(delay[100], "HOLD");
    EXPECT_EQ(DelayItemText(101), "");
    EXPECT_EQ(DelayItemText(-1), "");

    // The 61 items are OFF, then 01 to 60 as two digits.
    const auto free = FreeItems();
    ASSERT_EQ(free.size(), 61u);
    EXPECT_EQ(free[0], "OFF");
    EXPECT_EQ(free[5], "05");
    EXPECT_EQ(free[60], "60");
    EXPECT_EQ(FreeItemText(61), "");
}

}  // namespace
