// SPDX-License-Identifier: GPL-3.0-or-later
// The memory table's whole-channel edits and its clipboard, on a small store: what lands in
// which slot, what is refused and that a refusal leaves the store as it was.
#include "ChannelClipboard.h"
#include "ChannelTableEdits.h"
#include "MemoryWrite.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace memtab;

namespace {

constexpr int kBank = 3;

class TableEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Zeroes every byte of the store, so fields and banks the fixture never sets start at
        // zero; the cast to void* keeps compilers from warning about raw writes into a class type.
        std::memset(static_cast<void*>(store_.get()), 0, sizeof(TStore));
        // Runs before the loop below, which copies MemChEmptyData into every slot of the bank.
        store_->EmptyData_Init();
        // Each slot of the bank starts known to be empty (kMainRead), so a move into an empty slot
        // is allowed unless a test marks that slot kUnknown.
        for (int ch = 0; ch < kMemChPerBank; ++ch)
            Empty(ch);
        // Slots 0..5 hold "A".."F" at 101..106 MHz, all read in full.
        for (int ch = 0; ch < 6; ++ch)
            Fill(ch, 101'000'000 + ch * 1'000'000, std::u16string(1, char16_t(u'A' + ch)));
    }

    // Returns a reference to the slot, so the tests change the store in place through it.
    TMemChElement& At(int ch) { return store_->MemChData[kBank][ch]; }
    // Starts from the empty template, so nothing of a previous occupant survives, then sets the
    // frequency, the registered flag, the title and the read state; the default kFullyRead is the
    // state the moves and fills accept.
    void Fill(int ch, std::int64_t hz, const std::u16string& title, std::uint8_t state = readstate::kFullyRead)
    {
        TMemChElement& r = At(ch);
        r = store_->MemChEmptyData;
        r.RxFreq = hz;
        r.MemFlag_RegistedFlag = 1;
        SetTitleText(r.Title, title);
        r.ReadState = state;
    }
    // Known to be empty on the receiver.
    void Empty(int ch)
    {
        // Gives the slot the empty template and marks it as read, so it counts as known empty
        // rather than never read.
        At(ch) = store_->MemChEmptyData;
        At(ch).ReadState = readstate::kMainRead;
    }
    // The titles of slots 0..n-1, "." for an empty slot.
    std::string Titles(int n = 8)
    {
        // Builds one string for slots 0..n-1 with blanks dropped; right after SetUp, Titles() is
        // "ABCDEF..".
        std::string out;
        for (int ch = 0; ch < n; ++ch) {
            if (!ChannelHoldsData(At(ch))) {
                out += '.';
                continue;
            }
            // Blanks are skipped because pasted titles come back padded with blanks, so a padded
            // "A" still reads as "A".
            for (char16_t c : TitleText(At(ch).Title))
                if (c != u' ')
                    out += char(c);
        }
        return out;
    }
    // Turns each touched record's flat index back into a slot number: Index / kMemChPerBank must
    // be the bank and Index % kMemChPerBank is the slot. The EXPECTs record a failure but keep
    // collecting.
    std::vector<int> TouchedSlots(const TTableEdit& e)
    {
        std::vector<int> out;
        for (const TRecordId& id : e.Touched) {
            EXPECT_EQ(id.Kind, RecordKind::Channel);
            EXPECT_EQ(id.Index / kMemChPerBank, kBank);
            out.push_back(id.Index % kMemChPerBank);
        }
        return out;
    }

    // The fixture owns this one store, and each SetUp call, the explicit ones in the case loops
    // included, rewrites it in place.
    std::unique_ptr<TStore> store_ = std::make_unique<TStore>();
};

struct MoveCase {
    const char* name;
    std::vector<int> picked;
    int delta;
    const char* titles;
    std::vector<int> moved;
};

TEST_F(TableEdits, MovesPickedRowsPastTheirNeighbour)
{
    // In "two apart up", B goes from 1 to 0 and E from 4 to 3, each swapping with its neighbour,
    // which gives "BACEDF.." and moved {0, 3}. In the last case F moves from 5 into the empty slot
    // 6 and leaves 5 empty.
    const MoveCase cases[] = {
        {"one up", {2}, -1, "ACBDEF..", {1}},
        {"one down", {2}, +1, "ABDCEF..", {3}},
        {"a run up", {2, 3, 4}, -1, "ACDEBF..", {1, 2, 3}},
        {"a run down", {1, 2}, +1, "ADBCEF..", {2, 3}},
        {"two apart up", {1, 4}, -1, "BACEDF..", {0, 3}},
        {"into the empty slots", {5}, +1, "ABCDE.F.", {6}},
    };
    for (const MoveCase& c : cases) {
        // Restores the six filled slots, since each case must start from the same bank.
        SetUp();
        std::vector<int> moved;
        const TTableEdit e = MoveChannels(*store_, kBank, c.picked, c.delta, &moved);
        ASSERT_TRUE(e.Done()) << c.name << ": " << e.Refusal;
        EXPECT_EQ(Titles(), c.titles) << c.name;
        EXPECT_EQ(moved, c.moved) << c.name;
    }
}

TEST_F(TableEdits, DraggedRowsLandTogetherBeforeTheRowDroppedOn)
{
    struct Case {
        std::vector<int> picked;
        int onto;
        const char* titles;
        std::vector<int> moved;
    };
    // In the second case A and C leave, the rest close up, and the two land together in slots 3
    // and 4, just before F. Dropping A on slot 7 moves B..F up by one, leaves slot 5 empty and
    // puts A in slot 6.
    const Case cases[] = {
        {{4}, 1, "AEBCDF..", {1}},
        {{0, 2}, 5, "BDEACF..", {3, 4}},
        {{1, 2}, 2, "ABCDEF..", {1, 2}},  // onto itself: nothing moves
        {{0}, 7, "BCDEF.A.", {6}},
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<int> moved;
        const TTableEdit e = MoveChannelsTo(*store_, kBank, c.picked, c.onto, &moved);
        ASSERT_TRUE(e.Done()) << e.Refusal;
        EXPECT_EQ(Titles(), c.titles) << c.onto;
        EXPECT_EQ(moved, c.moved) << c.onto;
    }
}

TEST_F(TableEdits, RefusesAMoveOverTheEdgeOrOfARecordNotKnownInFull)
{
    // A snapshot of the titles, so the end of the test can show that no refusal moved anything.
    const std::string before = Titles();
    // Slot 0 cannot go up, so the whole move is refused even though slot 3 alone could.
    EXPECT_FALSE(MoveChannels(*store_, kBank, {0, 3}, -1).Done());
    EXPECT_FALSE(MoveChannels(*store_, kBank, {kMemChPerBank - 1}, +1).Done());
    // Read without its parameters: its values at the new slot would not be the receiver's.
    At(2).ReadState = readstate::kMainRead;
    const TTableEdit up = MoveChannels(*store_, kBank, {3}, -1);
    EXPECT_FALSE(up.Done());
    EXPECT_NE(up.Refusal.find("channel 03-02"), std::string::npos) << up.Refusal;
    // Never read at all, though it looks empty.
    At(6).ReadState = readstate::kUnknown;
    EXPECT_FALSE(MoveChannels(*store_, kBank, {5}, +1).Done());
    EXPECT_EQ(Titles(), before);
}

TEST_F(TableEdits, DeleteEmptiesForAWriteToDeleteAndLeavesKnownEmptySlotsAlone)
{
    // Slot 7 is already known to be empty, so only slots 1 and 4 count as touched.
    const TTableEdit e = DeleteChannels(*store_, kBank, {1, 4, 7});
    ASSERT_TRUE(e.Done());
    EXPECT_EQ(TouchedSlots(e), (std::vector<int>{1, 4}));
    EXPECT_EQ(Titles(), "A.CD.F..");
    // A deleted slot is marked kUserDeleted, and ChannelWriteAction turns that into a Delete for
    // the receiver.
    EXPECT_EQ(At(1).ReadState, readstate::kUserDeleted);
    EXPECT_EQ(ChannelWriteAction(At(1)), protocol::WriteAction::Delete);
    // A slot never read is deleted too: the user asked for it.
    At(9).ReadState = readstate::kUnknown;
    EXPECT_EQ(TouchedSlots(DeleteChannels(*store_, kBank, {9})), std::vector<int>{9});
    EXPECT_EQ(ChannelWriteAction(At(9)), protocol::WriteAction::Delete);
}

TEST_F(TableEdits, InsertShiftsDownAndLeavesAnEmptySlotThatAWriteDeletes)
{
    // After SetUp the last slot is empty, so an insert has a slot to push the last record into.
    EXPECT_FALSE(LastChannelHoldsData(*store_, kBank));
    // Inserting at slot 2 shifts C..F from 2..5 down to 3..6 and leaves slot 2 empty, so slots 2
    // through 6 are touched.
    const TTableEdit e = InsertChannel(*store_, kBank, 2);
    ASSERT_TRUE(e.Done()) << e.Refusal;
    EXPECT_EQ(Titles(), "AB.CDEF.");
    EXPECT_EQ(TouchedSlots(e), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(ChannelWriteAction(At(2)), protocol::WriteAction::Delete);

    // Fills the last slot so that LastChannelHoldsData turns true.
    Fill(kMemChPerBank - 1, 150'000'000, u"LAST");
    EXPECT_TRUE(LastChannelHoldsData(*store_, kBank));
}

TEST_F(TableEdits, SortsByEachKeyWithEmptySlotsLast)
{
    struct Case {
        SortKey key;
        const char* titles;
    };
    // Frequencies against the titles' order, a title in lower case, two channels in AM.
    const auto arrange = [this] {
        SetUp();
        Empty(0);
        Fill(1, 140'000'000, u"delta");
        Fill(2, 120'000'000, u"Bravo");
        Fill(3, 130'000'000, u"Alpha");
        Fill(4, 125'000'000, u"Charlie");
        At(4).AMode = 1;
        At(2).AMode = 1;
        Empty(5);
    };
    const Case cases[] = {
        {SortKey::Frequency, "BravoCharlieAlphadelta"},
        {SortKey::Title, "AlphaBravoCharliedelta"},
        {SortKey::Mode, "AlphadeltaBravoCharlie"},  // FM before AM, by frequency within
    };
    for (const Case& c : cases) {
        arrange();
        // arrange() rebuilds the same bank before each key, so every sort starts from the same
        // unsorted order.
        const TTableEdit e = SortBank(*store_, kBank, c.key);
        ASSERT_TRUE(e.Done()) << e.Refusal;
        EXPECT_EQ(Titles(4), c.titles);
        // Slots 4..7 must all be empty: the two empty slots have gone after the four records, and
        // 6 and 7 were empty already.
        EXPECT_EQ(Titles(8).substr(Titles(8).size() - 4), "....");
    }
    // Sorted already: nothing touched.
    EXPECT_TRUE(SortBank(*store_, kBank, SortKey::Mode).Touched.empty());
}

TEST_F(TableEdits, PlacesCopiedRecordsOnlyWhereTheyFit)
{
    // Copies of slots 0 and 1, which are placed elsewhere below.
    const std::vector<TMemChElement> copied = ChannelsAt(*store_, kBank, {0, 1});
    const TTableEdit e = PlaceChannels(*store_, kBank, 7, copied);
    ASSERT_TRUE(e.Done());
    EXPECT_EQ(TouchedSlots(e), (std::vector<int>{7, 8}));
    EXPECT_EQ(At(7), At(0));

    // From the last slot only one of the two records fits, and the refusal states the room left.
    const TTableEdit late = PlaceChannels(*store_, kBank, kMemChPerBank - 1, copied);
    EXPECT_FALSE(late.Done());
    EXPECT_NE(late.Refusal.find("room for 1"), std::string::npos) << late.Refusal;

    std::vector<TMemChElement> partly = copied;
    // One copied record is no longer fully read, so the whole placement is refused and slot 20
    // stays empty.
    partly[1].ReadState = readstate::kUserMain;
    EXPECT_FALSE(PlaceChannels(*store_, kBank, 20, partly).Done());
    EXPECT_FALSE(ChannelHoldsData(At(20)));
}

TEST_F(TableEdits, FillDownCopiesOneColumnWithinWhatEachChannelKnows)
{
    At(0).CTCSS_CODE = 7;
    At(0).Dem_SQL_Type = 1;
    At(0).MemFlag_Pass = 1;
    // Row 0 is the source and 15 is the CTCSS column; the value goes to rows 1 and 2.
    ASSERT_TRUE(FillDown(*store_, kBank, {0, 1, 2}, 15).Done());  // CTCSS
    EXPECT_EQ(At(1).CTCSS_CODE, 7);
    EXPECT_EQ(At(2).CTCSS_CODE, 7);
    EXPECT_EQ(At(1).Dem_SQL_Type, 0);  // only the column's field
    // Column 7 is Pass; only rows 3 and 4 are touched, because the source row 0 is not rewritten.
    EXPECT_EQ(TouchedSlots(FillDown(*store_, kBank, {0, 3, 4}, 7)), (std::vector<int>{3, 4}));  // Pass

    struct Refused {
        const char* name;
        std::vector<int> chs;
        int column;
    };
    // From here slot 4's parameters count as never read, and slot 5 is in mode 1. Slot 3 is moved
    // to 7.1 MHz for the 18 MHz case below.
    At(4).ReadState = readstate::kMainRead;  // its parameters were never read
    At(5).AMode = 1;
    At(3).RxFreq = 7'100'000;
    const Refused cases[] = {
        {"the frequency", {0, 1}, 1},
        {"F-AU", {0, 1}, 3},
        {"a parameter never read", {0, 1, 4}, 15},
        {"into an empty channel", {0, 9}, 15},
        {"a bandwidth into another mode", {0, 5}, 5},
        {"one row alone", {0}, 15},
    };
    for (const Refused& c : cases) {
        // Slot 1 is in most of the refused cases, so it must still equal its value from before
        // each call.
        const TMemChElement was = At(1);
        EXPECT_FALSE(FillDown(*store_, kBank, c.chs, c.column).Done()) << c.name;
        EXPECT_EQ(At(1), was) << c.name;
    }
    // AMP under 18 MHz.
    At(0).RF_ATT = 0;
    At(3).RF_ATT = 1;
    EXPECT_FALSE(FillDown(*store_, kBank, {0, 3}, 9).Done());
    EXPECT_EQ(At(3).RF_ATT, 1);
    // A mode filled down keeps each bandwidth one the new mode has.
    At(0).AMode = 5;  // LSB: two bandwidths
    At(0).IFBW = 1;
    At(2).IFBW = 4;
    ASSERT_TRUE(FillDown(*store_, kBank, {0, 2}, 4).Done());
    EXPECT_EQ(At(2).AMode, 5);
    EXPECT_EQ(At(2).IFBW, 1);
}

TEST_F(TableEdits, FillFrequenciesStepsThroughTheSelectedChannels)
{
    // The first selected slot takes the start and each next selected slot adds one step:
    // 446.006250, then 446.018750 for slot 3 and 446.031250 for slot 4. Slot 2 is skipped because
    // it is not selected.
    ASSERT_TRUE(FillFrequencies(*store_, kBank, {1, 3, 4}, 446'006'250, 12'500).Done());
    EXPECT_EQ(At(1).RxFreq, 446'006'250);
    EXPECT_EQ(At(3).RxFreq, 446'018'750);
    EXPECT_EQ(At(4).RxFreq, 446'031'250);
    EXPECT_EQ(At(2).RxFreq, 103'000'000);

    const std::int64_t was = At(1).RxFreq;
    // The second channel would get 2'999'999'000 + 12'500 = 3'000'011'500 Hz, which is above the
    // limit, so nothing is written.
    EXPECT_FALSE(FillFrequencies(*store_, kBank, {1, 2}, 2'999'999'000, 12'500).Done());  // past 3000 MHz
    EXPECT_FALSE(FillFrequencies(*store_, kBank, {1, 9}, 145'000'000, 12'500).Done());    // an empty slot
    At(2).Dem_AutoBand = 1;
    EXPECT_FALSE(FillFrequencies(*store_, kBank, {1, 2}, 145'000'000, 12'500).Done());  // F-AU decides its mode
    // None of the three refused fills changed slot 1.
    EXPECT_EQ(At(1).RxFreq, was);
}

// The channel dialog edits several channels at once: each case arranges the slots, sets the
// fields of the edited record the user set, and checks every slot or the refusal.
struct ManyCase {
    const char* name;
    std::vector<int> chs;
    std::function<void(TMemChElement* slot)> arrange;  // slots 0..9 of the bank
    std::function<void(TMemChElement& edited)> edit;   // edited starts as the first channel
    // Only these fields go to the channels; every other field of the edited record is ignored.
    std::vector<editfields::Field> fields;
    std::string refusal;                                // part of it; empty: done
    // Null for the refusal cases, where the loop compares the slots with the snapshot instead.
    std::function<void(const TMemChElement* slot)> check;
    // Only slots whose record actually changed; a slot that already held the value set is left
    // out.
    std::vector<int> touched;
};

TEST_F(TableEdits, FieldsTheUserSetGoToEveryChannelEditedAtOnce)
{
    using F = editfields::Field;
    // The arrangement for cases that keep the bank as SetUp leaves it.
    const auto none = [](TMemChElement*) {};
    const ManyCase cases[] = {
        {"a list set to the value the first already has goes to all",
         {0, 1, 2},
         [](TMemChElement* s) {
             // The edited record is a copy of slot 0, so it already holds 3. Setting the field
             // still sends 3 to slots 1 and 2, and slot 0 is not touched.
             s[0].CTCSS_CODE = 3;
             s[1].CTCSS_CODE = 5;
             s[2].CTCSS_CODE = 9;
         },
         [](TMemChElement&) {},
         {F::Ctcss},
         "",
         [](const TMemChElement* s) {
             for (int ch : {0, 1, 2})
                 EXPECT_EQ(s[ch].CTCSS_CODE, 3) << ch;
         },
         {1, 2}},
        {"a field the user did not set stays each channel's own, though the edited record differs",
         {0, 1, 2},
         none,
         [](TMemChElement& e) {
             // The title and RF_AGC change in the edited record too, but only SqlType is in the
             // field set.
             e.Dem_SQL_Type = 1;
             SetTitleText(e.Title, u"Changed");
             e.RF_AGC = 2;
         },
         {F::SqlType},
         "",
         [](const TMemChElement* s) {
             for (int ch : {0, 1, 2}) {
                 EXPECT_EQ(s[ch].Dem_SQL_Type, 1) << ch;
                 EXPECT_EQ(s[ch].RF_AGC, 0) << ch;
                 EXPECT_EQ(TitleText(s[ch].Title).front(), char16_t(u'A' + ch));
                 EXPECT_EQ(s[ch].RxFreq, 101'000'000 + ch * 1'000'000);
             }
         },
         {0, 1, 2}},
        {"a mode keeps each channel's bandwidth where the mode has it and turns F-AU off",
         {0, 1},
         [](TMemChElement* s) {
             // USB has bandwidths 0 and 1, so slot 0 keeps its 1 while slot 1's 3 falls to 0; slot
             // 1's F-AU flag must also be cleared.
             s[0].IFBW = 1;
             s[1].IFBW = 3;
             s[1].Dem_AutoBand = 1;
         },
         [](TMemChElement& e) { e.AMode = 4; },  // USB: positions 0 and 1
         {F::Mode},
         "",
         [](const TMemChElement* s) {
             EXPECT_EQ(s[0].AMode, 4);
             EXPECT_EQ(s[1].AMode, 4);
             EXPECT_EQ(s[0].IFBW, 1);
             EXPECT_EQ(s[1].IFBW, 0);  // USB's own default
             EXPECT_EQ(s[1].Dem_AutoBand, 0);
             EXPECT_EQ(s[1].ReadState, readstate::kFullyRead);
         },
         {0, 1}},
        {"a bandwidth does not go to a channel of another mode",
         {0, 1},
         [](TMemChElement* s) { s[1].AMode = 1; },
         [](TMemChElement& e) { e.IFBW = 2; },
         {F::IFBW},
         "channel 03-01 is of another mode",
         nullptr,
         {}},
        {"a parameter does not go where parameters were never read",
         {0, 1, 2},
         [](TMemChElement* s) { s[2].ReadState = readstate::kMainRead; },
         [](TMemChElement& e) { e.CTCSS_CODE = 7; },
         {F::Pass, F::Ctcss},
         "the parameters of channel 03-02 were never read",
         nullptr,
         {}},
        {"a main field goes to a channel read without its parameters, which stays so",
         {0, 2},
         [](TMemChElement* s) { s[2].ReadState = readstate::kMainRead; },
         [](TMemChElement& e) { e.MemFlag_Pass = 1; },
         {F::Pass},
         "",
         [](const TMemChElement* s) {
             EXPECT_EQ(s[2].MemFlag_Pass, 1);
             EXPECT_EQ(s[2].ReadState, readstate::kMainRead);
         },
         {0, 2}},
        {"AMP is refused for a channel under 18 MHz",
         {0, 1},
         [](TMemChElement* s) {
             // Slot 1 is at 10 MHz and both slots start at RF_ATT 1, so setting 0 would change
             // slot 1 under 18 MHz.
             s[1].RxFreq = 10'000'000;
             s[0].RF_ATT = s[1].RF_ATT = 1;
         },
         [](TMemChElement& e) { e.RF_ATT = 0; },
         {F::AttAmp},
         "AMP cannot set under 18MHz (channel 03-01)",
         nullptr,
         {}},
        {"the offset's size alone keeps each channel's direction, the direction alone each size",
         {0, 1, 2},
         [](TMemChElement* s) {
             // With only the size set, each slot keeps its own sign and takes 7: -3 becomes -7, 5
             // becomes 7, and 0 becomes 7.
             s[0].OffsetFreq = -3;
             s[1].OffsetFreq = 5;
             s[2].OffsetFreq = 0;
         },
         [](TMemChElement& e) { e.OffsetFreq = 7; },
         {F::OffsetIndex},
         "",
         [](const TMemChElement* s) {
             EXPECT_EQ(s[0].OffsetFreq, -7);
             EXPECT_EQ(s[1].OffsetFreq, 7);
             EXPECT_EQ(s[2].OffsetFreq, 7);
         },
         {0, 1, 2}},
        {"the offset's direction alone",
         {0, 1},
         [](TMemChElement* s) {
             // With only the direction set, each slot keeps its own size and takes the minus sign:
             // 3 becomes -3 and 5 becomes -5.
             s[0].OffsetFreq = 3;
             s[1].OffsetFreq = 5;
         },
         [](TMemChElement& e) { e.OffsetFreq = -3; },
         {F::OffsetMinus},
         "",
         [](const TMemChElement* s) {
             EXPECT_EQ(s[0].OffsetFreq, -3);
             EXPECT_EQ(s[1].OffsetFreq, -5);
         },
         {0, 1}},
        {"nothing set changes nothing", {0, 1}, none, [](TMemChElement& e) { e.CTCSS_CODE = 7; }, {}, "",
         [](const TMemChElement* s) { EXPECT_EQ(s[1].CTCSS_CODE, 0); }, {}},
        {"a channel holding no data refuses the whole edit", {0, 1, 9}, none, [](TMemChElement& e) { e.MemFlag_Pass = 1; },
         {F::Pass}, "channel 03-09 holds no data", nullptr, {}},
    };
    for (const ManyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // arrange and check work on the raw bank array, indexed by slot.
        c.arrange(store_->MemChData[kBank]);
        const auto before = std::make_unique<TStore>();
        // A byte copy of the whole store after arranging, the state every refused case must keep.
        std::memcpy(static_cast<void*>(before.get()), store_.get(), sizeof(TStore));
        // The edited record starts as the first listed channel, as the dialog's does.
        TMemChElement edited = At(c.chs.front());
        c.edit(edited);
        editfields::FieldSet fields;
        for (F f : c.fields)
            editfields::Add(fields, f);
        const TTableEdit e = ApplyFieldsToMany(*store_, kBank, c.chs, edited, fields);
        if (!c.refusal.empty()) {
            EXPECT_NE(e.Refusal.find(c.refusal), std::string::npos) << e.Refusal;
            // Only slots 0..9 are compared, the range every case arranges in.
            for (int ch = 0; ch < 10; ++ch)
                EXPECT_EQ(At(ch), before->MemChData[kBank][ch]) << ch;
            continue;
        }
        ASSERT_TRUE(e.Done()) << e.Refusal;
        EXPECT_EQ(TouchedSlots(e), c.touched);
        c.check(store_->MemChData[kBank]);
        // Besides the check, every slot not listed must be exactly as it was before.
        for (int ch = 0; ch < 10; ++ch) {  // the slots not edited stay
            if (std::find(c.chs.begin(), c.chs.end(), ch) == c.chs.end()) {
                EXPECT_EQ(At(ch), before->MemChData[kBank][ch]) << ch;
            }
        }
    }
}

TEST_F(TableEdits, FindsByTitleOrFrequencyAcrossBanksAndSearchBanks)
{
    // Slot 10 is Tower at 145.5 MHz, and search bank 7 spans 144..146 MHz, so both match "145.5".
    Fill(10, 145'500'000, u"Tower");
    TSearchBankElement& sb = store_->SearchBankData[7];
    sb.LowFreq = 144'000'000;
    sb.HighFreq = 146'000'000;
    sb.Flags_RegistedFlag = 1;
    sb.ReadState = readstate::kFullyRead;
    SetTitleText(sb.Title, u"2m band");

    // Returns the found record's name, or "none", which keeps the expectations plain strings.
    const auto found = [this](const std::string& text, std::optional<TRecordId> from = std::nullopt) {
        const auto id = FindRecord(*store_, text, from);
        return id ? RecordName(*id) : std::string("none");
    };
    // A part of the title in lower case still finds "Tower".
    EXPECT_EQ(found("tow"), "channel 03-10");
    EXPECT_EQ(found("145.5"), "channel 03-10");
    // Searching on from channel 03-10 goes to the next record that matches, the search bank whose
    // range holds 145.5 MHz.
    EXPECT_EQ(found("145.5", ChannelId(kBank, 10)), "search bank 07");           // its range holds it
    // Searching on from the search bank goes back round to the channel.
    EXPECT_EQ(found("145.5", TRecordId{RecordKind::SearchBank, 7}), "channel 03-10");  // round again
    EXPECT_EQ(found("2M BAND"), "search bank 07");
    EXPECT_EQ(found("nowhere"), "none");
    // Blanks alone find nothing.
    EXPECT_EQ(found("  "), "none");
    // A record never read is not searched.
    At(10).ReadState = readstate::kUnknown;
    // Once slot 10 is marked never read, its title no longer matches.
    EXPECT_EQ(found("tow"), "none");
}

TEST_F(TableEdits, TextOnTheClipboardPastesAsTheSameChannelsElsewhere)
{
    At(1).CTCSS_CODE = 5;
    At(1).Dem_SQL_Type = 1;
    const QString text = ChannelsText(*store_, kBank, {0, 1});
    // Two rows, each ending in a newline.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("03\t00\t101.00000\tA")));

    const TTextPaste p = PasteChannelsText(*store_, kBank, 20, text);
    ASSERT_TRUE(p.Ok()) << p.Errors.join(QLatin1Char('\n')).toStdString();
    // Wraps the paste's touched list in a TTableEdit, so TouchedSlots can check it.
    EXPECT_EQ(TouchedSlots({p.Touched, {}}), (std::vector<int>{20, 21}));
    EXPECT_EQ(At(21).RxFreq, At(1).RxFreq);
    EXPECT_EQ(At(21).CTCSS_CODE, 5);
    EXPECT_EQ(At(21).Dem_SQL_Type, 1);
    // Titles() drops the padding blanks, so the pasted slots read as "AB".
    EXPECT_EQ(Titles(22).substr(20), "AB");  // the import pads titles with blanks, as the receiver keeps them

    // The same rows with the header a spreadsheet keeps and without bank and channel.
    QString bare = QStringLiteral("Bank\tChannel\tignored\n");
    // Each row is kept from its third column on, and the header row adds a first line that is not
    // a channel.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        bare += line.section(QLatin1Char('\t'), 2) + QLatin1Char('\n');
    // Pasted at slot 30 with no bank or channel in the rows; the second row lands in 31 with its
    // CTCSS.
    const TTextPaste q = PasteChannelsText(*store_, kBank, 30, bare);
    ASSERT_TRUE(q.Ok()) << q.Errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(At(31).CTCSS_CODE, 5);
}

TEST_F(TableEdits, APastedTextWithOneBadRowChangesNothingAndNamesTheRow)
{
    QStringList lines = ChannelsText(*store_, kBank, {0, 1, 2}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList cells = lines[1].split(QLatin1Char('\t'));
    // The sixth column, the mode, gets a value that cannot be read, in the second row.
    cells[5] = QStringLiteral("XYZ");  // MODE
    lines[1] = cells.join(QLatin1Char('\t'));
    auto before = std::make_unique<TStore>();
    std::memcpy(static_cast<void*>(before.get()), store_.get(), sizeof(TStore));

    // The error names the row within the text and the slot it was meant for: row 2 pasted from
    // slot 20 is channel 03-21.
    const TTextPaste p = PasteChannelsText(*store_, kBank, 20, lines.join(QLatin1Char('\n')));
    ASSERT_FALSE(p.Ok());
    ASSERT_EQ(p.Errors.size(), 1);
    EXPECT_TRUE(p.Errors[0].startsWith(QStringLiteral("row 2 (channel 03-21), column MODE"))) << p.Errors[0].toStdString();
    // A byte compare of the whole store: the two good rows were not written either.
    EXPECT_EQ(std::memcmp(before.get(), store_.get(), sizeof(TStore)), 0);

    // Three rows from slot 48 do not fit, and the paste is refused.
    EXPECT_FALSE(PasteChannelsText(*store_, kBank, 48, lines.join(QLatin1Char('\n'))).Ok());  // 3 rows, room for 2
    EXPECT_FALSE(PasteChannelsText(*store_, kBank, 0, QStringLiteral("1\t2\t3")).Ok());        // not channel columns
}

TEST_F(TableEdits, WholeRecordsOnTheClipboardComeBackOrAreRefusedWhenDamaged)
{
    // The caller owns the returned QMimeData, held here by unique_ptr.
    std::unique_ptr<QMimeData> mime(ChannelsToMime(*store_, kBank, {4, 5}));
    std::vector<TMemChElement> records;
    ASSERT_TRUE(RecordsFromMime(*mime, records));
    ASSERT_EQ(records.size(), 2u);
    // Both records come back equal to the slots they were copied from, and the data carries text
    // as well.
    EXPECT_EQ(records[0], At(4));
    EXPECT_EQ(records[1], At(5));
    EXPECT_TRUE(mime->hasText());

    const QString format = QString::fromLatin1(kChannelsMime);
    QByteArray cut = mime->data(format);
    // One byte short of the full payload, which must be refused.
    cut.chop(1);
    QMimeData damaged;
    damaged.setData(format, cut);
    EXPECT_FALSE(RecordsFromMime(damaged, records));

    QByteArray badState = mime->data(format);
    TMemChElement odd = At(4);
    odd.ReadState = 99;
    // Writes a copy of slot 4 with ReadState 99 into the payload at byte 12, keeping its length,
    // so only the read state is out of place.
    std::memcpy(badState.data() + 12, &odd, sizeof odd);
    damaged.setData(format, badState);
    EXPECT_FALSE(RecordsFromMime(damaged, records));
}

}  // namespace
