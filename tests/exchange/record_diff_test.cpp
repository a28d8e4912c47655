// SPDX-License-Identifier: GPL-3.0-or-later
// What the check after a write compares and how a change is named: a record written with
// its main command only is compared on what that command carries, a group on what its line
// carries, and no record on its ReadState.
#include "RecordDiff.h"

#include <gtest/gtest.h>

namespace {

using exchange::FieldChanges;
using exchange::FieldSet;

std::vector<std::string> Fields(const std::vector<exchange::TFieldChange>& changes)
{
    std::vector<std::string> out;
    for (const auto& c : changes)
        out.push_back(c.Field);
    return out;
}

TMemChElement Channel()
{
    TMemChElement c{};
    c.RxFreq = 145500000;
    c.MemFlag_RegistedFlag = 1;
    c.ReadState = readstate::kFullyRead;
    SetTitleText(c.Title, u"CALLING     ");
    return c;
}

TEST(RecordDiff, ComparesWhatTheWriteCarried)
{
    TMemChElement sent = Channel();
    TMemChElement back = sent;
    back.ReadState = readstate::kMainRead;  // how it was read is no field of the record
    back.CTCSS_CODE = 12;                   // a parameter
    back.AMode = 2;                         // carried by the main command
    SetTitleText(back.Title, u"OTHER       ");
    EXPECT_EQ(Fields(FieldChanges(sent, back)), (std::vector<std::string>{"AMode", "CTCSS_CODE", "Title"}));
    EXPECT_EQ(Fields(FieldChanges(sent, back, FieldSet::MainOnly)), (std::vector<std::string>{"AMode", "Title"}));
    // A title typed without its padding reads back padded: the same text.
    SetTitleText(sent.Title, u"CALLING");
    SetTitleText(back.Title, u"CALLING     ");
    back.AMode = sent.AMode;
    back.CTCSS_CODE = sent.CTCSS_CODE;
    EXPECT_TRUE(FieldChanges(sent, back).empty());

    // A search bank's summary line carries its steps, a channel's main command does not.
    TSearchBankElement bank{};
    TSearchBankElement bankBack = bank;
    bankBack.StepFreq = 12500;
    bankBack.RF_ATT = 1;
    EXPECT_EQ(Fields(FieldChanges(bank, bankBack, FieldSet::MainOnly)), (std::vector<std::string>{"StepFreq"}));
    back = sent;
    back.StepFreq = 12500;
    EXPECT_TRUE(FieldChanges(sent, back, FieldSet::MainOnly).empty());

    // The receiver sets a group's flags itself; its line carries delay, free time and links.
    TSearchGrpElement group{};
    TSearchGrpElement groupBack = group;
    groupBack.GrpFlag_RegistedFlag = 1;
    groupBack.Link[2] = 0x20;
    EXPECT_EQ(Fields(FieldChanges(group, groupBack, FieldSet::MainOnly)), (std::vector<std::string>{"Link"}));
}

TEST(RecordDiff, NamesOldAndNewValuesReadably)
{
    TMemChElement before = Channel();
    TMemChElement after = before;
    after.RxFreq = 146000000;
    SetTitleText(after.Title, u"NEW         ");
    EXPECT_EQ(exchange::ChangesText(FieldChanges(before, after)),
              "Freq (MHz): 145.50000 -> 146.00000, Title: \"CALLING\" -> \"NEW\"");
    EXPECT_EQ(exchange::ChangesText({}, "same"), "same");
    EXPECT_EQ(exchange::NewValuesText(after), "Freq (MHz): 146.00000, in use: yes, Title: \"NEW\"");

    // The three mode fields name one column: a change to a digital mode is told once.
    TMemChElement digital = before;
    digital.Dem_DModeEnable = 1;
    digital.DMode = 2;
    EXPECT_EQ(Fields(FieldChanges(before, digital)), (std::vector<std::string>{"Dem_DModeEnable", "DMode"}));
    EXPECT_EQ(exchange::ChangesText(FieldChanges(before, digital)), "MODE: FM -> DMR");

    // A field whose answer did not come is named as its column is, each column once.
    EXPECT_EQ(exchange::FieldWords({"DCS_CODE", "DMode", "AMode", "RF_TETRA_Slot"}), "DCS, MODE, T-TC Slot");

    TRecordState changed{after, true, true, before};
    EXPECT_EQ(exchange::ChangedDescription(changed), "changed, was Freq (MHz): 145.50000, Title: \"CALLING\"");
}

}  // namespace

namespace {

// A read back whose "DS" answer did not come: its DCS code holds the blank's 0, which may
// or may not match what was written; neither may count as read back.
struct ReadBackCase {
    const char* name;
    std::uint8_t writtenDcs;
    std::uint8_t readCtcss;  // written 0
    FieldSet set;
    std::vector<std::string> differs;
    std::vector<std::string> notConfirmed;
};

class ReadBackTest : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(ReadBackTest, AFieldWithoutItsAnswerIsNotConfirmedNeverCompared)
{
    const ReadBackCase& c = GetParam();
    TMemChElement sent = Channel();
    sent.DCS_CODE = c.writtenDcs;
    TMemChElement back = Channel();
    back.CTCSS_CODE = c.readCtcss;
    const auto check = exchange::CheckReadBack(sent, back, c.set, [](std::string_view f) { return f != "DCS_CODE"; });
    EXPECT_EQ(Fields(check.Differs), c.differs);
    EXPECT_EQ(check.NotConfirmed, c.notConfirmed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBackTest,
    ::testing::Values(ReadBackCase{"BlankHappensToMatch", 0, 0, FieldSet::All, {}, {"DCS_CODE"}},
                      ReadBackCase{"BlankDiffers", 3, 0, FieldSet::All, {}, {"DCS_CODE"}},
                      ReadBackCase{"AnotherFieldDiffers", 3, 5, FieldSet::All, {"CTCSS_CODE"}, {"DCS_CODE"}},
                      // Written with its main command only: parameters are not part of the check.
                      ReadBackCase{"MainOnly", 3, 5, FieldSet::MainOnly, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
