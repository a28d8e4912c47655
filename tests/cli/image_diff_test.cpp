// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison of two images: one line per record and field that differ, old value first.
#include "ImageDiff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace cli;

namespace {

// Each call builds an independent heap store from EmptyData_Init and sets a few fields: bank 3
// channel 12, search bank 5's limits, and offset 1 with its Known flag. The tests can then change
// one copy and diff it against an untouched one.
std::unique_ptr<TStore> Sample()
{
    auto s = std::make_unique<TStore>();
    s->EmptyData_Init();
    TMemChElement& ch = s->MemChData[3][12];
    ch.RxFreq = 145000000;
    ch.AMode = 0;
    // The by-key test changes this 2 to 1 and expects the line "ReadState: 2 → 1", so the starting
    // value matters.
    ch.ReadState = 2;
    s->SearchBankData[5].LowFreq = 118000000;
    s->SearchBankData[5].HighFreq = 137000000;
    s->OffsetFreqTable[1] = 600000;
    s->Known.Offset[1] = true;
    return s;
}

// Zeroes the whole array first, so a short text leaves zeros after it. It then copies until text's
// terminator or until kTitleLen characters.
void SetTitle(char16_t (&title)[kTitleLen], const char16_t* text)
{
    std::fill(std::begin(title), std::end(title), u'\0');
    for (int i = 0; text[i] && i < kTitleLen; ++i)
        title[i] = text[i];
}

}  // namespace

TEST(ImageDiff, EqualStoresHaveNoDifference)
{
    auto a = Sample();
    auto b = Sample();
    // Two stores built the same way must yield no lines at all, not lines with equal old and new
    // values.
    EXPECT_TRUE(DiffStores(*a, *b).isEmpty());
}

TEST(ImageDiff, OneLinePerRecordAndFieldOldToNew)
{
    auto a = Sample();
    auto b = Sample();
    // RxFreq is held in hertz and reported in MHz with five decimals: 145500000 becomes 145.50000.
    b->MemChData[3][12].RxFreq = 145500000;
    SetTitle(b->MemChData[3][12].Title, u"Repeater");
    b->SearchBankData[5].HighFreq = 136975000;
    // Bits 0 and 2 of the link mask print as "00,02"; an all-zero mask prints as "none".
    b->ScanGrpData[2].Link[0] = 0x5;  // banks 0 and 2
    // Known flags are diffed like fields, giving the "known: scan group 2" line.
    b->Known.ScanGrp[2] = true;
    b->Region = 2;
    b->OffsetFreqTable[1] = 0;
    const QStringList lines = DiffStores(*a, *b);
    // The expected order is not the order of the assignments above, so the test also fixes the
    // order DiffStores reports in. The offset line shows 600000 Hz as 0.60000 MHz.
    const QStringList expected{
        QStringLiteral("region: 0 \u2192 2"),
        QStringLiteral("offset 01: Offset Freq (MHz): 0.60000 \u2192 0.00000"),
        QStringLiteral("bank 03 channel 12: Freq (MHz): 145.00000 \u2192 145.50000"),
        QStringLiteral("bank 03 channel 12: Title: \"\" \u2192 \"Repeater\""),
        QStringLiteral("search bank 05: U Freq (MHz): 137.00000 \u2192 136.97500"),
        QStringLiteral("scan group 2: Bank Link: none \u2192 00,02"),
        QStringLiteral("known: scan group 2: false \u2192 true"),
    };
    // On failure the whole actual list is printed, one entry per line, so a mismatch can be read
    // directly.
    EXPECT_EQ(lines, expected) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST(ImageDiff, DirectionFollowsTheArguments)
{
    auto a = Sample();
    auto b = Sample();
    // Channel 0 of bank 0 is left at its blank frequency by Sample, which the expected line shows
    // as 0.00000.
    b->MemChData[0][0].RxFreq = 430000000;
    EXPECT_EQ(DiffStores(*a, *b),
              QStringList{QStringLiteral("bank 00 channel 00: Freq (MHz): 0.00000 \u2192 430.00000")});
    // Swapping the arguments swaps which value is shown as old and which as new.
    EXPECT_EQ(DiffStores(*b, *a),
              QStringList{QStringLiteral("bank 00 channel 00: Freq (MHz): 430.00000 \u2192 0.00000")});
}

TEST(ImageDiff, TemplatesAreNoPartOfTheImage)
{
    auto a = Sample();
    auto b = Sample();
    // MemChEmptyData differs here, yet the diff must stay empty, so DiffStores leaves it out.
    b->MemChEmptyData.RxFreq = 1;  // the program's own blank template, never saved
    EXPECT_TRUE(DiffStores(*a, *b).isEmpty());
}

// A field the tables name is told once, in their words, never again by its image key; what
// no table shows (how much of the record was read) keeps its key.
TEST(ImageDiff, TableFieldsInTheirWordsTheRestByKey)
{
    auto a = Sample();
    auto b = Sample();
    TMemChElement& ch = b->MemChData[3][12];
    // Dem_DModeEnable and DMode change together and must show up only as one MODE line, FM → DMR,
    // with no separate lines under either key.
    ch.Dem_DModeEnable = 1;
    ch.DMode = 2;
    // ReadState has no table column, so it is reported by its key.
    ch.ReadState = 1;
    const QStringList expected{
        QStringLiteral("bank 03 channel 12: MODE: FM \u2192 DMR"),
        QStringLiteral("bank 03 channel 12: ReadState: 2 \u2192 1"),
    };
    EXPECT_EQ(DiffStores(*a, *b), expected) << DiffStores(*a, *b).join(QLatin1Char('\n')).toStdString();
}
