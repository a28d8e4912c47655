// SPDX-License-Identifier: GPL-3.0-or-later
// Write Changes reads a changed record again before it writes it: what counts as the
// receiver still holding the record as it was read, and what a write then sends of it.
#include "ChangeWriter.h"
#include "MemoryWrite.h"
#include "ParamAnswers.h"
#include "RecordDiff.h"

#include <gtest/gtest.h>

namespace {

TMemChElement Read()
{
    TMemChElement c{};
    c.RxFreq = 145500000;
    c.MemFlag_RegistedFlag = 1;
    c.AMode = 1;
    c.CTCSS_CODE = 3;
    c.DCS_CODE = 7;
    c.ReadState = readstate::kFullyRead;
    SetTitleText(c.Title, u"CALLING     ");
    return c;
}

protocol::TAnswered Everything()
{
    protocol::TAnswered seen;
    seen.Main = true;
    for (std::string_view key : protocol::kSharedKeys)
        seen.Take(key);
    return seen;
}

std::vector<std::string> Names(const std::vector<exchange::TFieldChange>& changes)
{
    std::vector<std::string> out;
    for (const auto& c : changes)
        out.push_back(c.Field);
    return out;
}

struct CompareCase {
    const char* name;
    void (*mine)(TMemChElement&);      // the user's edit of the record as read
    void (*receiver)(TMemChElement&);  // what someone did at the receiver since
    std::vector<std::string> lostKeys;  // answers that did not come to the read before the write
    std::vector<std::string> changed;   // fields reported changed on the receiver
    std::vector<std::string> notAnswered;
    const char* said = nullptr;  // how the outcome names the conflict, in the tables' words
};

void Retitle(TMemChElement& c)
{
    SetTitleText(c.Title, u"NEW TITLE   ");
}

const CompareCase kCompareCases[] = {
    {"UnchangedReceiver", Retitle, [](TMemChElement&) {}, {}, {}, {}},
    {"PaddingIsNoChange", Retitle, [](TMemChElement& c) { SetTitleText(c.Title, u"CALLING"); }, {}, {}, {}},
    // A parameter the user left alone is not written: the receiver keeps its own.
    {"ReceiverChangedAParameterTheUserLeftAlone", Retitle, [](TMemChElement& c) { c.CTCSS_CODE = 9; }, {}, {}, {}},
    // The main command carries the frequency: writing the title would put the old one back.
    {"ReceiverChangedAMainFieldTheUserLeftAlone", Retitle, [](TMemChElement& c) { c.RxFreq = 146000000; }, {},
     {"RxFreq"}, {}, "channel 00-01 (Freq (MHz): 145.50000 -> 146.00000)"},
    {"BothChangedTheSameParameter", [](TMemChElement& c) { c.CTCSS_CODE = 5; },
     [](TMemChElement& c) { c.CTCSS_CODE = 9; }, {}, {"CTCSS_CODE"}, {}, "channel 00-01 (CTCSS: 067.0Hz -> 082.5Hz)"},
    {"EditedParameterNotAnswered", [](TMemChElement& c) { c.DCS_CODE = 20; }, [](TMemChElement&) {}, {"DS"}, {},
     {"DCS_CODE"}, "channel 00-01 (DCS: no answer)"},
    {"OtherParameterNotAnswered", Retitle, [](TMemChElement&) {}, {"DS"}, {}, {}},
    {"ReceiverDeletedIt", Retitle, [](TMemChElement& c) { c = TMemChElement{}; c.ReadState = readstate::kFullyRead; },
     {}, {"RxFreq", "AMode", "MemFlag_RegistedFlag", "Title"}, {},
     "channel 00-01 (Freq (MHz): 145.50000 -> 0.00000, MODE: AM -> FM, in use: yes -> no, Title: \"CALLING\" -> "
     "\"\")"},
};

class CompareBeforeWrite : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareBeforeWrite, FindsWhatTheReceiverChanged)
{
    const CompareCase& t = GetParam();
    TRecordState st;
    st.HasBase = true;
    st.Changed = true;
    TMemChElement base = Read();
    TMemChElement mine = base;
    t.mine(mine);
    TMemChElement now = base;
    t.receiver(now);
    st.Base = base;
    st.Value = mine;
    protocol::TAnswered seen = Everything();
    TMemChElement read = now;
    for (const std::string& key : t.lostKeys) {
        seen.Keys[std::find(protocol::kSharedKeys.begin(), protocol::kSharedKeys.end(), key) -
                  protocol::kSharedKeys.begin()] = false;
        if (key == "DS")
            read.DCS_CODE = 0;  // what a blank holds
    }
    const TWriteConflict c = CompareWithReceiver(ChannelId(0, 1), st, read, &seen);
    EXPECT_EQ(Names(c.ReceiverChanged), t.changed);
    EXPECT_EQ(c.NotAnswered, t.notAnswered);
    if (t.said)
        EXPECT_EQ(ConflictText(c), t.said);
    // An unanswered field stands as it was read, never as a blank's value.
    if (!t.lostKeys.empty())
        EXPECT_EQ(std::get<TMemChElement>(c.Receiver).DCS_CODE, base.DCS_CODE);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareBeforeWrite, testing::ValuesIn(kCompareCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompareBeforeWrite, NoMainAnswerLeavesNothingKnown)
{
    TRecordState st{Read(), true, true, Read()};
    protocol::TAnswered seen = Everything();
    seen.Main = false;
    const TWriteConflict c = CompareWithReceiver(ChannelId(0, 1), st, TMemChElement{}, &seen);
    EXPECT_EQ(c.NotAnswered, std::vector<std::string>{"record"});
    EXPECT_FALSE(c.CanMergeMine());
    EXPECT_TRUE(c.CanKeepReceiver());
}

TEST(CompareBeforeWrite, ANewRecordOnAnEmptySlotStaysNew)
{
    TMemChElement empty{};
    empty.ReadState = readstate::kFullyRead;
    TMemChElement mine = Read();
    mine.ReadState = readstate::kUserNew;
    const protocol::TAnswered seen = Everything();
    const TRecordState st{mine, true, true, empty};
    EXPECT_TRUE(CompareWithReceiver(ChannelId(0, 1), st, empty, &seen).ReceiverChanged.empty());
    // Someone stored a channel there meanwhile.
    const TWriteConflict taken = CompareWithReceiver(ChannelId(0, 1), st, Read(), &seen);
    EXPECT_FALSE(taken.ReceiverChanged.empty());
    // Made where the receiver held nothing: it goes out whole.
    EXPECT_TRUE(PickOf(empty, mine).Whole);
}

std::vector<std::string> Commands(const TCommandList& list)
{
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back(c.Command);
    return out;
}

TEST(PickedWrite, SendsOnlyTheChangedFields)
{
    const TMemChElement base = Read();
    auto store = std::make_unique<TStore>();
    struct {
        const char* name;
        void (*edit)(TMemChElement&);
        std::vector<std::string> commands;
    } cases[] = {
        {"title: the main command only", Retitle, {"MX0001 MP0 RF145.5 MD0F1 AU1 PT0 TTNEW TITLE   "}},
        {"a code: recall, receive state, its command",
         [](TMemChElement& c) { c.CTCSS_CODE = 5; },
         {"MR0001", "RX", "CN5"}},
        {"the squelch type: its three commands",
         [](TMemChElement& c) { c.Dem_SQL_Type = 2; },
         {"MR0001", "RX", "CI0", "SI0", "DI1"}},
        {"the auto-band flag: main command and bandwidth",
         [](TMemChElement& c) { c.Dem_AutoBand = 0; c.IFBW = 2; },
         {"MX0001 MP0 RF145.5 MD0F1 AU0 PT0 TTCALLING     ", "MR0001", "RX", "IF2"}},
    };
    for (const auto& c : cases) {
        TMemChElement before = base;
        before.Dem_AutoBand = 1;
        TMemChElement mine = before;
        c.edit(mine);
        store->MemChData[0][1] = mine;
        const protocol::TWritePick pick = PickOf(before, mine);
        EXPECT_FALSE(pick.Whole) << c.name;
        EXPECT_EQ(Commands(ChannelWriteCommands_Picked(*store, 0, 1, pick)), c.commands) << c.name;
    }
    // Whole: exactly what the channel's own write sends.
    EXPECT_EQ(Commands(ChannelWriteCommands_Picked(*store, 0, 1, {})),
              Commands(ChannelWriteCommands_1Ch(*store, 0, 1)));
}

TEST(MergeEdits, PutsOnlyTheUsersFieldsOverTheReceivers)
{
    const TMemChElement base = Read();
    TMemChElement mine = base;
    Retitle(mine);
    mine.CTCSS_CODE = 5;
    TMemChElement receiver = base;
    receiver.RxFreq = 146000000;
    receiver.CTCSS_CODE = 9;
    receiver.DCS_CODE = 11;
    receiver.ReadState = readstate::kMainRead;
    mine.ReadState = readstate::kUserNew;
    const auto merged = std::get<TMemChElement>(exchange::MergeEdits(base, mine, receiver));
    EXPECT_EQ(merged.RxFreq, 146000000);
    EXPECT_EQ(merged.DCS_CODE, 11);
    EXPECT_EQ(merged.CTCSS_CODE, 5);
    EXPECT_EQ(TitleText(merged.Title), u"NEW TITLE   ");
    EXPECT_EQ(merged.ReadState, readstate::kUserNew);
}

// Keeping a changed record over a read: the user's edits go over what the receiver holds now,
// and what the read knew decides what a write may send.
struct KeepCase {
    const char* name;
    bool hasBase;
    void (*mine)(TMemChElement&);
    void (*receiver)(TMemChElement&);
    std::int64_t freq;       // the kept record's frequency
    std::u16string title;    // and title
    std::uint8_t readState;  // and read state
};

const KeepCase kKeepCases[] = {
    {"ReceiverAsRead", true, Retitle, [](TMemChElement&) {}, 145500000, u"NEW TITLE   ", readstate::kFullyRead},
    {"ReceiverChangedAnotherField", true, Retitle, [](TMemChElement& c) { c.RxFreq = 146000000; }, 146000000,
     u"NEW TITLE   ", readstate::kFullyRead},
    {"BothChangedTheTitle", true, Retitle, [](TMemChElement& c) { SetTitleText(c.Title, u"HAND EDIT   "); },
     145500000, u"NEW TITLE   ", readstate::kFullyRead},
    // Only the main answer came this time: a write may send the main command only.
    {"ReadInPart", true, Retitle, [](TMemChElement& c) { c.ReadState = readstate::kMainRead; }, 145500000,
     u"NEW TITLE   ", readstate::kMainRead},
    // The receiver no longer holds it: the user's record is new there, parameters and all.
    {"ReceiverDeletedIt", true, Retitle,
     [](TMemChElement& c) {
         c = TMemChElement{};
         c.ReadState = readstate::kMainRead;
     },
     145500000, u"NEW TITLE   ", readstate::kUserNew},
    // Never read before: no base to tell the user's edits by, so the record stands as it is.
    {"NoBase", false,
     [](TMemChElement& c) {
         Retitle(c);
         c.ReadState = readstate::kUserMain;
     },
     [](TMemChElement& c) { c.RxFreq = 146000000; }, 145500000, u"NEW TITLE   ", readstate::kUserMain},
};

class KeepOverRead : public testing::TestWithParam<KeepCase> {};

TEST_P(KeepOverRead, PutsTheUsersEditsOverWhatTheReceiverHolds)
{
    const KeepCase& t = GetParam();
    TMemChElement mine = Read(), receiver = Read();
    t.mine(mine);
    t.receiver(receiver);
    TRecordState st;
    st.Value = mine;
    st.Changed = true;
    st.HasBase = t.hasBase;
    st.Base = Read();
    const auto kept = std::get<TMemChElement>(KeptOverRead(st, receiver));
    EXPECT_EQ(kept.RxFreq, t.freq);
    EXPECT_EQ(TitleText(kept.Title), t.title);
    EXPECT_EQ(kept.ReadState, t.readState);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeepOverRead, testing::ValuesIn(kKeepCases),
                         [](const testing::TestParamInfo<KeepCase>& i) { return std::string(i.param.name); });

}  // namespace
