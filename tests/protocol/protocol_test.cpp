// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnswerLine.h"
#include "LinkList.h"
#include "ParamAnswers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Which of the shared line classes a line belongs to.
struct LineCase {
    // One line is checked against the four shared classes; a line can fall into several classes or
    // into none.
    const char* line;
    bool ack;
    bool refusal;
    bool setAnswer;
    bool error;
};

class LineClasses : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineClasses, EachLineFallsIntoItsClasses)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(protocol::IsAcknowledgement(c.line), c.ack) << '"' << c.line << '"';
    EXPECT_EQ(protocol::IsRefusal(c.line), c.refusal) << '"' << c.line << '"';
    EXPECT_EQ(protocol::IsSetAnswer(c.line), c.setAnswer) << '"' << c.line << '"';
    EXPECT_EQ(protocol::IsErrorAnswer(c.line), c.error) << '"' << c.line << '"';
}

// From the cases: " " and "20 " are acknowledgements, "?" and "30?" are refusals, "50?" and "60?"
// are set answers and errors but not refusals, and "40?" and "MX?" are errors only.
INSTANTIATE_TEST_SUITE_P(
    Protocol, LineClasses,
    ::testing::Values(LineCase{" ", true, false, true, false}, LineCase{"20 ", true, false, true, false},
                      LineCase{"?", false, true, true, true}, LineCase{"30?", false, true, true, true},
                      LineCase{"50?", false, false, true, true}, LineCase{"60?", false, false, true, true},
                      LineCase{"40?", false, false, false, true}, LineCase{"  ", false, false, false, false},
                      LineCase{"20", false, false, false, false}, LineCase{"", false, false, false, false},
                      LineCase{"MX?", false, false, false, true}, LineCase{"ABC?", false, false, false, false}));

// NumberAt reads two digits at a position and returns its third argument when the position is past
// the end or the text there is not a number.
TEST(ProtocolText, TwoDigitsAndNumbersAtPositions)
{
    EXPECT_EQ(protocol::TwoDigits(0), "00");
    EXPECT_EQ(protocol::TwoDigits(7), "07");
    EXPECT_EQ(protocol::TwoDigits(39), "39");
    EXPECT_EQ(protocol::NumberAt("MX0312", 2, 100), 3);
    EXPECT_EQ(protocol::NumberAt("MX0312", 4, 100), 12);
    EXPECT_EQ(protocol::NumberAt("MX0", 6, 100), 100);   // past the end
    EXPECT_EQ(protocol::NumberAt("MXab", 2, 100), 100);  // not a number
}

TEST(ProtocolText, FieldBetweenRejectsDamagedOrder)
{
    const std::string_view line = "MX0001 MP0 RF0145.000000 ST";
    // The field starts after the two-letter key and its blank, and it stops before the next key's
    // blank.
    EXPECT_EQ(protocol::FieldBetween(line, line.find("MP"), line.find("RF")), "0");
    EXPECT_EQ(protocol::FieldBetween(line, line.find("RF"), line.find("MP")), "");  // next key first
    // An end before the start, or past the line's end, gives empty text.
    EXPECT_EQ(protocol::FieldBetween(line, 0, line.size() + 1), "");                // past the end
}

TEST(ProtocolText, LatinOneRoundTripAndUnsendableCharacters)
{
    const std::string bytes = "A\xe9\xff";
    EXPECT_EQ(protocol::Utf16ToLatin1(protocol::Latin1ToUtf16(bytes)), bytes);
    // A character outside Latin-1, such as the euro sign, is written as '?'.
    EXPECT_EQ(protocol::Utf16ToLatin1(u"a\u20acb"), "a?b");
}

struct LinkCase {
    const char* pairs;
    std::string text;  // the list written back
    bool any;
};

class LinkLists : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkLists, ParseThenWriteBack)
{
    const LinkCase& c = GetParam();
    // Every bit starts set, so any bank the list does not name must end up cleared.
    std::uint8_t link[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // the walk replaces everything
    EXPECT_EQ(protocol::ParseLinkList(c.pairs, link), c.any);
    EXPECT_EQ(protocol::LinkListText(link), c.text);
}

// Bank numbers come in two-digit pairs, and "99" alone marks an empty list, so "" and "99" both
// write back "99" and return false.
INSTANTIATE_TEST_SUITE_P(Protocol, LinkLists,
                         ::testing::Values(LinkCase{"99", "99", false}, LinkCase{"", "99", false},
                                           LinkCase{"000539", "000539", true},
                                           LinkCase{"390500", "000539", true},  // written back in ascending order
                                           LinkCase{"019903", "0103", true},    // "99" inside the list is skipped
                                           LinkCase{"0140x203", "01", true},    // a bad pair ends the walk
                                           LinkCase{"011", "01", true}));       // an odd tail is ignored

// Bank bits 0 to 39 lie in five bytes; indices 40 and -1 change nothing and read as unset.
TEST(ProtocolLinks, BitsOutsideTheFortyBanksAreNeitherSetNorRead)
{
    std::uint8_t link[5] = {};
    protocol::SetLinkBit(link, 40, true);
    protocol::SetLinkBit(link, -1, true);
    EXPECT_EQ(protocol::LinkListText(link), "99");
    protocol::SetLinkBit(link, 39, true);
    EXPECT_TRUE(protocol::LinkBit(link, 39));
    EXPECT_FALSE(protocol::LinkBit(link, 40));
    protocol::SetLinkBit(link, 39, false);
    EXPECT_EQ(protocol::LinkListText(link), "99");
}

// The fields after the frequencies of "MX" and "SE".
struct TailCase {
    const char* name;
    const char* line;
    bool accepted;
    std::int32_t step = 0;
    // Empty when the line has no AU field; the applied block then keeps its own auto band.
    std::optional<std::uint8_t> autoBand;
    std::uint8_t protect = 0;
};

class MainAnswerTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(MainAnswerTail, ReadsOrRejectsTheWholeTail)
{
    const TailCase& c = GetParam();
    const auto tail = protocol::ParseMainAnswerTail(c.line);
    // Acceptance is all or nothing: one bad field, such as "MDxx", "AU2", "PT2" or a missing PT,
    // rejects the whole tail.
    ASSERT_EQ(tail.has_value(), c.accepted);
    if (!tail)
        return;
    EXPECT_EQ(tail->StepFreq, c.step);
    EXPECT_EQ(tail->AutoBand, c.autoBand);
    EXPECT_EQ(tail->Protect, c.protect);
    // Every accepted case expects a twelve-character title.
    EXPECT_EQ(tail->Title.size(), 12u);
}

// The step is read in 10 Hz units from a kHz text, so "012.50" gives 12500 Hz, and a four-digit
// "1000.00" is refused.
INSTANTIATE_TEST_SUITE_P(
    Protocol, MainAnswerTail,
    ::testing::Values(TailCase{"WithoutAU", "ST012.50 SH000.00 MD0F1 PT1 TTTitle       ", true, 12500, std::nullopt, 1},
                      TailCase{"WithAU", "ST005.00 SH000.00 MD0F1 AU1 PT0 TTTitle       ", true, 5000, 1, 0},
                      TailCase{"AUInTitleIsText", "ST005.00 SH000.00 MD0F1 PT0 TTAU          ", true, 5000,
                               std::nullopt, 0},
                      TailCase{"MissingPT", "ST005.00 SH000.00 MD0F1 TTTitle", false},
                      TailCase{"BadMode", "ST005.00 SH000.00 MDxx PT0 TTTitle", false},
                      TailCase{"AU2", "ST005.00 SH000.00 MD0F1 AU2 PT0 TTTitle", false},
                      TailCase{"Protect2", "ST005.00 SH000.00 MD0F1 PT2 TTTitle", false},
                      TailCase{"StepTooLarge", "ST1000.00 SH000.00 MD0F1 PT0 TTTitle", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainAnswerTail, AppliesAutoBandOnlyWhenGiven)
{
    TParamBlock block{};
    block.Dem_AutoBand = 1;
    auto tail = protocol::ParseMainAnswerTail("ST005.00 SH000.00 MD0F3 PT0 TTTitle       ");
    ASSERT_TRUE(tail);
    protocol::ApplyMainAnswerTail(*tail, block);
    // The first tail has no AU field, so the value set before is kept; the mode digit after "MD0F"
    // sets AMode.
    EXPECT_EQ(block.Dem_AutoBand, 1);
    EXPECT_EQ(block.AMode, 3);
    EXPECT_EQ(block.StepFreq, 5000);
    tail = protocol::ParseMainAnswerTail("ST005.00 SH000.00 MD0F3 AU0 PT0 TTTitle       ");
    ASSERT_TRUE(tail);
    protocol::ApplyMainAnswerTail(*tail, block);
    // Once AU0 is given, it overwrites the earlier 1.
    EXPECT_EQ(block.Dem_AutoBand, 0);
}

}  // namespace
