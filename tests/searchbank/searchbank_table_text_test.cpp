// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankTableText.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace sbank;

// Builds a store whose bank 3 is registered, fully read, and has a value behind every table
// column. OffsetFreqTable[20] holds 100000 Hz, which the offset column shows as "-20(000.10000)"
// for OffsetFreq -20.
std::unique_ptr<TStore> StoreWithBank3()
{
    auto store = std::make_unique<TStore>();
    store->EmptyData_Init();
    store->OffsetFreqTable[20] = 100000;
    TSearchBankElement& b = store->SearchBankData[3];
    b.Flags_RegistedFlag = 1;
    b.ReadState = 2;
    // The frequency columns are right-aligned to ten characters: 145500000 Hz becomes " 145.50000"
    // and 1300000000 Hz becomes "1300.00000".
    b.LowFreq = 145500000;
    b.HighFreq = 1300000000;
    // Steps are shown in kHz with two decimals: 8333 Hz gives "  8.33", and AdjFreq 12500 gives "
    // 12.50".
    b.StepFreq = 8333;
    b.AdjFreq = 12500;
    SetTitleText(b.Title, u"REPEATERS");
    b.Dem_AutoBand = 1;
    b.AMode = 1;  // AM
    b.IFBW = 2;
    b.Flags_ProtectFlag = 1;
    b.RF_ATT = 2;
    b.OffsetFreq = -20;
    b.RF_SQ_N_L_Type = 1;
    b.Dem_DENOIS = 3;
    b.RF_AGC = 3;
    b.Dem_SQL_Type = 4;
    b.CTCSS_CODE = 2;
    b.VoiceSCR = 250;
    b.DCS_CODE = 2;
    b.Dem_DigiDecode = 1;
    b.RF_IF_Inv = 1;
    // Fixed-width decimal fields: DCR_CODE 42 gives "00042", and DCR_WHITE 7 gives "007".
    b.DCR_CODE = 42;
    b.DCR_WHITE = 7;
    b.NXDN_RANCodeMute = 1;
    b.NXDN_RANCode = 5;
    b.Dem_DMR_Slot = 3;
    b.DMR_ColorCodeMute = 0;
    b.DMR_ColorCode = 9;
    b.P25_NACCodeMute = 1;
    // The table shows 0x1A3 as hexadecimal "1A3". The write test sends the same value as decimal
    // "PC419", since 0x1A3 = 256 + 160 + 3.
    b.P25_NACCode = 0x1A3;
    b.RF_TETRA_Slot = 3;
    return store;
}

TEST(SearchTableText, EveryColumnOfABankWithRange)
{
    const auto store = StoreWithBank3();
    // Column 9 is empty here; its heading is also empty, as HeadingsAndSamples checks.
    const char* const want[kSearchTableColumns] = {
        "03",     " 145.50000", "1300.00000",     "REPEATERS", "ON",   "  8.33", "AM",  "5.5k",    "ON",   "",
        " 12.50", "ATT",        "-20(000.10000)", "NSQ",       "HIGH", "RF-G",   "RTN", "060.0Hz", "2500", " 17",
        "ON",     "INV",        "00042",          "007",       "ON",   "05",     "2",   "OFF",     "09",   "ON",
        "1A3",    "3"};
    for (int col = 0; col < kSearchTableColumns; ++col)
        EXPECT_EQ(SearchTableCellText(*store, 3, col).toStdString(), want[col]) << "column " << col;
}

TEST(SearchTableText, UnregisteredBankShowsOnlyNumberAndDashes)
{
    const auto store = StoreWithBank3();
    // An unregistered bank shows only its number and "---". Bank 40 and column 32, one past each
    // range, give empty text.
    EXPECT_EQ(SearchTableCellText(*store, 39, 0), QStringLiteral("39"));
    EXPECT_EQ(SearchTableCellText(*store, 39, 1), QStringLiteral("---"));
    for (int col = 2; col < kSearchTableColumns; ++col)
        EXPECT_TRUE(SearchTableCellText(*store, 39, col).isEmpty()) << col;
    EXPECT_TRUE(SearchTableCellText(*store, 40, 0).isEmpty());
    EXPECT_TRUE(SearchTableCellText(*store, 3, 32).isEmpty());
}

TEST(SearchTableText, IndexesOutsideTheirListsShowEmptyCells)
{
    auto store = StoreWithBank3();
    TSearchBankElement& b = store->SearchBankData[3];
    // Each value lies past the end of its list. Every affected column gives empty text rather than
    // reading beyond the list: mode and bandwidth for AMode, plus attenuator, CTCSS, DCS and TETRA
    // slot.
    b.AMode = 9;  // no mode and no bandwidth list
    b.RF_ATT = 3;
    b.CTCSS_CODE = 54;
    b.DCS_CODE = 108;
    b.RF_TETRA_Slot = 5;
    for (int col : {6, 7, 11, 17, 19, 31})
        EXPECT_TRUE(SearchTableCellText(*store, 3, col).isEmpty()) << col;
    b.P25_NACCode = 0x1FFF;  // the last three digits only
    // Only the low three hexadecimal digits are shown, so 0x1FFF gives "FFF".
    EXPECT_EQ(SearchTableCellText(*store, 3, 30), QStringLiteral("FFF"));
}

TEST(SearchTableText, DigitalModeShowsItsName)
{
    auto store = StoreWithBank3();
    TSearchBankElement& b = store->SearchBankData[3];
    b.Dem_DModeEnable = 1;
    // When Dem_DModeEnable is 1, the mode column shows the digital name for DMode and ignores
    // AMode 1, which alone would show "AM".
    b.DMode = 5;
    EXPECT_EQ(SearchTableCellText(*store, 3, 6), QStringLiteral("P-25"));
}

TEST(SearchTableText, HeadingsAndSamples)
{
    EXPECT_EQ(SearchTableHeading(1), QStringLiteral("L Freq (MHz)"));
    EXPECT_EQ(SearchTableHeading(31), QStringLiteral("T-TC Slot"));
    EXPECT_TRUE(SearchTableHeading(0).isEmpty());
    EXPECT_TRUE(SearchTableHeading(9).isEmpty());
    // Empty headings still have a non-blank width sample, here three spaces, so every column gets
    // a size.
    EXPECT_EQ(SearchTableWidthSample(9), QStringLiteral("   "));
    EXPECT_EQ(SearchTableWidthSample(12), QStringLiteral(" +99(999.9999999) "));
    for (int col = 0; col < kSearchTableColumns; ++col)
        EXPECT_FALSE(SearchTableWidthSample(col).isEmpty()) << col;
}

struct GreyCase {
    std::uint8_t readState;
    int col;
    bool greyed;
};

class GreyCellTest : public ::testing::TestWithParam<GreyCase> {};

TEST_P(GreyCellTest, UnreadBanksAndUnreadParameters)
{
    EXPECT_EQ(SearchTableCellGreyed(GetParam().readState, GetParam().col), GetParam().greyed);
}

// ReadState 0 greys every column except the bank number. ReadState 1 leaves columns 0 to 9 plain
// and greys from column 10 on. ReadState 2 greys nothing.
INSTANTIATE_TEST_SUITE_P(Cells, GreyCellTest,
                         ::testing::Values(GreyCase{0, 0, false}, GreyCase{0, 1, true}, GreyCase{0, 31, true},
                                           GreyCase{1, 8, false}, GreyCase{1, 9, false}, GreyCase{1, 10, true},
                                           GreyCase{1, 31, true}, GreyCase{2, 1, false}, GreyCase{2, 31, false}));

TEST(CopyLabels, CompactEdgesAndTitle)
{
    const auto store = StoreWithBank3();
    // The compact label trims trailing zeros: 145500000 Hz becomes "145.5" and 1300000000 Hz
    // becomes "1300.0".
    EXPECT_EQ(CopyFreqLabelText(store->SearchBankData[3]), QStringLiteral("145.5 - 1300.0MHz"));
    // The title is bracketed and led by a space.
    EXPECT_EQ(CopyTitleLabelText(store->SearchBankData[3]), QStringLiteral(" [REPEATERS]"));
}

}  // namespace
