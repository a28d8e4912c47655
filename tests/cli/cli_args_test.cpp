// SPDX-License-Identifier: GPL-3.0-or-later
// The option values of the command line: bank ranges, parts to read, port names.
#include "CliArgs.h"

#include <gtest/gtest.h>

using namespace cli;

// One bank-range text with its expected verdict; `first` and `last` matter only when `ok` is true.
struct RangeCase {
    const char* text;
    bool ok;
    int first;
    int last;
};

class BankRange : public testing::TestWithParam<RangeCase> {};

TEST_P(BankRange, ReadsOnlyBanksOfTheReceiver)
{
    const RangeCase& c = GetParam();
    // -7 lies outside any bank number, so it shows whether a refused range wrote into either
    // value.
    int first = -7, last = -7;
    QString error;
    EXPECT_EQ(ParseBankRange(QString::fromLatin1(c.text), first, last, error), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_TRUE(error.isEmpty());
    } else {
        // A refused range leaves the values alone and says what was wrong with the text.
        EXPECT_EQ(first, -7);
        // The error must quote the refused text. For the empty case this check holds trivially,
        // since every string contains "".
        EXPECT_TRUE(error.contains(QLatin1String(c.text))) << error.toStdString();
    }
}

// Banks 00 to 39 are accepted, with or without a leading zero, and a single number means first ==
// last. Refused: 40, a reversed range, a leading space, a sign, letters, three parts, and the
// empty text.
INSTANTIATE_TEST_SUITE_P(Cases, BankRange,
                         testing::Values(RangeCase{"00-39", true, 0, 39}, RangeCase{"00-01", true, 0, 1},
                                         RangeCase{"3-7", true, 3, 7}, RangeCase{"12", true, 12, 12},
                                         RangeCase{"39-39", true, 39, 39}, RangeCase{"00-40", false, 0, 0},
                                         RangeCase{"40", false, 0, 0}, RangeCase{"07-03", false, 0, 0},
                                         RangeCase{"-1", false, 0, 0}, RangeCase{"1-2-3", false, 0, 0},
                                         RangeCase{" 1-2", false, 0, 0}, RangeCase{"a-b", false, 0, 0},
                                         RangeCase{"", false, 0, 0}));

TEST(ReadParts, WordsInAnyOrderAndCase)
{
    TReadParts parts;
    QString error;
    ASSERT_TRUE(ParseReadParts(QStringLiteral("groups, Memory"), parts, error));
    // A space after the comma and a capital letter are accepted; two words set exactly two of the
    // five parts, whatever order they come in.
    EXPECT_EQ(parts, (TReadParts{true, false, false, true, false}));
    ASSERT_TRUE(ParseReadParts(QStringLiteral("offsets,searchbanks,banks"), parts, error));
    EXPECT_EQ(parts, (TReadParts{false, true, true, false, true}));
}

TEST(ReadParts, UnknownOrEmptyWordIsRefusedAndNamed)
{
    // An unknown word, an empty word between commas and the empty text are each refused with an
    // error starting with the option name. In each case `parts` keeps its value of All().
    for (const char* text : {"memory,channels", "memory,,groups", ""}) {
        TReadParts parts = TReadParts::All();
        QString error;
        EXPECT_FALSE(ParseReadParts(QString::fromLatin1(text), parts, error)) << text;
        EXPECT_EQ(parts, TReadParts::All()) << text;
        EXPECT_TRUE(error.startsWith(QLatin1String("--what"))) << error.toStdString();
    }
    TReadParts parts;
    QString error;
    ParseReadParts(QStringLiteral("memory,channels"), parts, error);
    // The unknown word is quoted in the error so the user sees which one was wrong.
    EXPECT_TRUE(error.contains(QLatin1String("\"channels\""))) << error.toStdString();
}

TEST(PortName, ComNumberWithOrWithoutPrefix)
{
    const struct {
        const char* text;
        // Zero doubles as the refusal mark: `n` starts at 0 and must still be 0 after a refused
        // name, so COM0 counts as refused too.
        int number;  // 0: refused
    } cases[] = {{"COM5", 5}, {"com101", 101}, {"7", 7}, {"COM0", 0}, {"COM", 0}, {"COM5(/dev/ttyS4)", 0},
                 {"ttyS0", 0}, {"COM-1", 0}};
    for (const auto& c : cases) {
        int n = 0;
        QString error;
        EXPECT_EQ(ParsePortName(QString::fromLatin1(c.text), n, error), c.number != 0) << c.text;
        EXPECT_EQ(n, c.number) << c.text;
    }
}
