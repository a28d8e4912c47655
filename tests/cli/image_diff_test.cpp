// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison of two images: one line per record and field that differ, old value first.
#include "ImageDiff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace cli;

namespace {

std::unique_ptr<TStore> Sample()
{
    auto s = std::make_unique<TStore>();
    s->EmptyData_Init();
    TMemChElement& ch = s->MemChData[3][12];
    ch.RxFreq = 145000000;
    ch.AMode = 0;
    ch.ReadState = 2;
    s->SearchBankData[5].LowFreq = 118000000;
    s->SearchBankData[5].HighFreq = 137000000;
    s->OffsetFreqTable[1] = 600000;
    s->Known.Offset[1] = true;
    return s;
}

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
    EXPECT_TRUE(DiffStores(*a, *b).isEmpty());
}

TEST(ImageDiff, OneLinePerRecordAndFieldOldToNew)
{
    auto a = Sample();
    auto b = Sample();
    b->MemChData[3][12].RxFreq = 145500000;
    SetTitle(b->MemChData[3][12].Title, u"Repeater");
    b->SearchBankData[5].HighFreq = 136975000;
    b->ScanGrpData[2].Link[0] = 0x5;  // banks 0 and 2
    b->Known.ScanGrp[2] = true;
    b->Region = 2;
    b->OffsetFreqTable[1] = 0;
    const QStringList lines = DiffStores(*a, *b);
    const QStringList expected{
        QStringLiteral("region: 0 \u2192 2"),
        QStringLiteral("offset 01: 600000 \u2192 0"),
        QStringLiteral("bank 03 channel 12: RxFreq: 145000000 \u2192 145500000"),
        QStringLiteral("bank 03 channel 12: Title: \"\" \u2192 \"Repeater\""),
        QStringLiteral("search bank 05: HighFreq: 137000000 \u2192 136975000"),
        QStringLiteral("scan group 2: Link: [] \u2192 [0,2]"),
        QStringLiteral("known: scan group 2: false \u2192 true"),
    };
    EXPECT_EQ(lines, expected) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST(ImageDiff, DirectionFollowsTheArguments)
{
    auto a = Sample();
    auto b = Sample();
    b->MemChData[0][0].RxFreq = 430000000;
    EXPECT_EQ(DiffStores(*a, *b), QStringList{QStringLiteral("bank 00 channel 00: RxFreq: 0 \u2192 430000000")});
    EXPECT_EQ(DiffStores(*b, *a), QStringList{QStringLiteral("bank 00 channel 00: RxFreq: 430000000 \u2192 0")});
}

TEST(ImageDiff, TemplatesAreNoPartOfTheImage)
{
    auto a = Sample();
    auto b = Sample();
    b->MemChEmptyData.RxFreq = 1;  // the program's own blank template, never saved
    EXPECT_TRUE(DiffStores(*a, *b).isEmpty());
}
