// SPDX-License-Identifier: GPL-3.0-or-later
#include "Store.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Store, StartsEmptyAndTemplatesHoldBlankTitles)
{
    auto s = std::make_unique<TStore>();
    // A fresh store is expected to hold only zero records, with blank titles, before
    // EmptyData_Init runs.
    EXPECT_EQ(TitleText(s->MemChData[39][49].Title), u"");
    EXPECT_EQ(s->MemChData[0][0].MemFlag_RegistedFlag, 0);
    EXPECT_EQ(s->Region, 0);

    s->EmptyData_Init();
    // Template titles hold twelve blanks followed by NULs at indices 12 and 13, so a title has
    // fourteen characters in all.
    EXPECT_EQ(TitleText(s->MemChEmptyData.Title), u"            ");
    EXPECT_EQ(s->MemChEmptyData.Title[12], u'\0');
    EXPECT_EQ(s->MemChEmptyData.Title[13], u'\0');
    EXPECT_EQ(TitleText(s->MemBankEmptyData.Title), u"            ");
    EXPECT_EQ(TitleText(s->SearchBankEmptyData.Title), u"            ");
    EXPECT_EQ(s->SearchBankEmptyData.LowFreq, 0);
}

TEST(Store, TitleTextStopsAtFirstNulOrTakesAllFourteen)
{
    TMemChElement ch{};
    SetTitleText(ch.Title, u"ABC");
    EXPECT_EQ(TitleText(ch.Title), u"ABC");
    // Sixteen characters are cut to fourteen, leaving no NUL, so TitleText takes all of them.
    SetTitleText(ch.Title, u"0123456789ABCDEF");  // cut at 14
    EXPECT_EQ(TitleText(ch.Title), u"0123456789ABCD");
}
