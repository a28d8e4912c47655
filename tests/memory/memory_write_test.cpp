// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryWrite.h"
#include "OffsetList.h"
#include "ParamAnswers.h"
#include "WriteFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the memory-write path: channel records are built in a TStore, turned into queued receiver
// commands by the MemoryWrite functions, and compared by command text and option. Channel gives a
// registered, fully read channel at a chosen frequency, and ReadEmptyStore marks every channel as
// read with no data, so a bank write deletes every channel a case does not fill. Other cases check
// the tally of skipped, deleted, main-only and full writes and the notice built from it. They also
// cover the AZ/IX frame WrapWriteCommands puts around a list, the offset table it sends once after
// a change, the region-answer check and which response lines are accepted.
TMemChElement Channel(std::int64_t freq)
{
    // Value-initialised, so every field not set here is zero; the bank case relies on that to
    // expect "MP0 … MD0F0 AU0".
    TMemChElement ch{};
    // Twelve characters with padding; it appears verbatim after TT in the MX command.
    SetTitleText(ch.Title, u"TITLE       ");
    ch.MemFlag_RegistedFlag = 1;
    ch.RxFreq = freq;
    // With a nonzero frequency this state gives WriteAction::Full, so a write sends MX, then MR
    // and the detail commands.
    ch.ReadState = readstate::kFullyRead;
    return ch;
}

// A store whose every channel was read from the receiver as empty.
std::unique_ptr<TStore> ReadEmptyStore()
{
    // Main-read with frequency 0 gives WriteAction::Delete (an MQ command), whereas a default
    // TStore channel is left alone.
    auto store = std::make_unique<TStore>();
    for (auto& bank : store->MemChData)
        for (TMemChElement& ch : bank)
            ch.ReadState = readstate::kMainRead;
    return store;
}

// Drops the options so a case can compare command text alone.
std::vector<std::string> Commands(const TCommandList& list)
{
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back(c.Command);
    return out;
}

bool Has(const TCommandList& list, const std::string& prefix)
{
    // rfind with position 0 only matches at the start, so this is a prefix test.
    return std::any_of(list.begin(), list.end(), [&](const auto& c) { return c.Command.rfind(prefix, 0) == 0; });
}

// The code is three characters: a digital channel gives "0", a digit chosen by DMode, then "0"; an
// analog one gives "0F" plus AMode. For example, digital 1 with DMode 2 gives "070", and analog
// AMode 6 gives "0F6".
TEST(MakeMdParam, DigitalAndAnalogCodes)
{
    struct {
        std::uint8_t digital, dmode, amode;
        const char* code;
    } cases[] = {
        {1, 2, 0, "070"},    // DMR
        {1, 0, 0, "010"},    // DSTR
        {1, 9, 0, "000"},    // D-AU
        {1, 128, 0, "000"},  // no code digit of its own: sent as D-AU
        {0, 0, 1, "0F1"},    // AM
        {0, 0, 6, "0F6"},    // CW
        {0, 5, 0, "0F0"},    // analog: DMode is not sent
    };
    for (const auto& c : cases) {
        TMemChElement ch = Channel(145000000);
        ch.Dem_DModeEnable = c.digital;
        ch.DMode = c.dmode;
        ch.AMode = c.amode;
        EXPECT_EQ(Make_MD_Param(ch), c.code) << int(c.digital) << "/" << int(c.dmode) << "/" << int(c.amode);
    }
}

TEST(MainWriteCommand, HoldsDataOrDeletes)
{
    // 3000000001 Hz is sent as RF3000.000001, in MHz with up to six decimals. The expected text
    // shows é sent as the single byte 0xE9 and 中 as '?'.
    TMemChElement ch = Channel(3000000001);
    ch.MemFlag_Pass = 1;
    ch.Dem_AutoBand = 1;
    ch.AMode = 4;
    SetTitleText(ch.Title, u"Caf\u00e9 \u4e2d");
    EXPECT_EQ(MainWriteCommand(7, 3, ch),
              (TQueuedCommand{"MX0703 MP1 RF3000.000001 MD0F4 AU1 PT0 TTCaf\xe9 ?", "[1](1000)"}));

    // The delete carries a different option from the write above and has no detail commands.
    TMemChElement noFreq = Channel(0);  // registered without a frequency counts as empty
    EXPECT_EQ(MainWriteCommand(0, 49, noFreq), (TQueuedCommand{"MQ0049", "[-1](1000)"}));
    EXPECT_TRUE(DetailWriteCommands(0, 49, noFreq).empty());
    // Bank 2, channel 2 of a read-empty store yields the delete alone.
    EXPECT_EQ(Commands(ChannelWriteCommands_1Ch(*ReadEmptyStore(), 2, 2)), (std::vector<std::string>{"MQ0202"}));
    EXPECT_TRUE(ChannelWriteCommands_1Ch(TStore{}, 2, 2).empty()) << "a channel never read is left alone";
}

// What a write sends for each state of a channel: the receiver's record is overwritten or
// deleted only as far as the program knows it.
TEST(ChannelWriteAction, FollowsWhatIsKnown)
{
    using protocol::WriteAction;
    // Each case sets the read state and whether the channel holds a frequency. kUnknown and the
    // unset state 9 skip, kUserMain without data skips rather than deletes, and kUserDeleted
    // deletes.
    struct {
        std::uint8_t state;
        bool holds;
        WriteAction action;
        std::vector<std::string> commands;
    } cases[] = {
        {readstate::kUnknown, true, WriteAction::Skip, {}},
        {readstate::kUnknown, false, WriteAction::Skip, {}},
        {readstate::kMainRead, false, WriteAction::Delete, {"MQ0102"}},
        {readstate::kMainRead, true, WriteAction::MainOnly, {"MX0102"}},
        {readstate::kFullyRead, true, WriteAction::Full, {"MX0102", "MR0102", "RX", "TS0"}},
        {readstate::kFullyRead, false, WriteAction::Delete, {"MQ0102"}},
        {readstate::kUserDeleted, false, WriteAction::Delete, {"MQ0102"}},
        {readstate::kUserMain, true, WriteAction::MainOnly, {"MX0102"}},
        {readstate::kUserMain, false, WriteAction::Skip, {}},
        {readstate::kUserNew, true, WriteAction::Full, {"MX0102", "MR0102", "RX", "TS0"}},
        {9, true, WriteAction::Skip, {}},  // a state no version sets
    };
    for (const auto& c : cases) {
        auto store = std::make_unique<TStore>();
        TMemChElement& ch = store->MemChData[1][2];
        // The frequency alone decides whether the channel holds data: 0 counts as empty even
        // though Channel registers it.
        ch = Channel(c.holds ? 145500000 : 0);
        ch.ReadState = c.state;
        EXPECT_EQ(ChannelWriteAction(ch), c.action) << int(c.state) << "/" << c.holds;
        protocol::TWriteTally tally;
        const TCommandList cmds = ChannelWriteCommands_1Ch(*store, 1, 2, &tally);
        std::vector<std::string> keys;
        // Only the record commands are kept, so the comparison does not depend on the other detail
        // commands. They are cut to a key: "RX" keeps 2 characters, "TS0" 3, and MX/MQ/MR keep 6,
        // e.g. "MX0102".
        for (const auto& cmd : cmds)
            if (cmd.Command.rfind("MX", 0) == 0 || cmd.Command.rfind("MQ", 0) == 0 || cmd.Command.rfind("MR", 0) == 0 ||
                cmd.Command == "RX" || cmd.Command.rfind("TS", 0) == 0)
                keys.push_back(cmd.Command.substr(0, cmd.Command[0] == 'R' ? 2 : cmd.Command[0] == 'T' ? 3 : 6));
        EXPECT_EQ(keys, c.commands) << int(c.state) << "/" << c.holds;
        // Each channel lands in exactly one tally count.
        EXPECT_EQ(tally.Skipped + tally.Deleted + tally.MainOnly + tally.Full, 1);
        // Every command of the channel carries the same record name, with bank and channel as two
        // digits each.
        for (const auto& cmd : cmds)
            EXPECT_EQ(cmd.Record, "channel 01-02") << cmd.Command;
    }
}

TEST(SkipNotice, CountsWhatAWriteLeavesOut)
{
    auto store = ReadEmptyStore();
    // Bank 4 then holds channel 00 written in full, 01 main-only, 02–09 read as empty (8 deletes)
    // and 10–49 never read (40 skips), 50 channels in all.
    store->MemChData[4][0] = Channel(145500000);
    store->MemChData[4][1] = Channel(145600000);
    store->MemChData[4][1].ReadState = readstate::kMainRead;
    for (int ch = 10; ch < 50; ++ch)
        store->MemChData[4][ch].ReadState = readstate::kUnknown;  // a read aborted after channel 09
    protocol::TWriteTally tally;
    ChannelWriteCommands_1Bank(*store, 4, &tally);
    EXPECT_EQ(tally.Full, 1);
    EXPECT_EQ(tally.MainOnly, 1);
    EXPECT_EQ(tally.Deleted, 8);
    EXPECT_EQ(tally.Skipped, 40);
    EXPECT_EQ(tally.MainOnlyNames, std::vector<std::string>{"channel 04-01"});
    // Every line names its channels, the first ten of a long list.
    EXPECT_EQ(protocol::SkipNotice(tally, "channel", "channels"),
              "40 channels not written: never read (the receiver keeps what it holds there): channel 04-10, channel "
              "04-11, channel 04-12, channel 04-13, channel 04-14, channel 04-15, channel 04-16, channel 04-17, "
              "channel 04-18, channel 04-19 and 30 more.\n"
              "1 channel written without parameters: never read in full (the receiver keeps its own): channel "
              "04-01.\n"
              "8 channels deleted on the receiver: read as empty or deleted by you: channel 04-02, channel 04-03, "
              "channel 04-04, channel 04-05, channel 04-06, channel 04-07, channel 04-08, channel 04-09.\n");
    EXPECT_EQ(protocol::SkipNotice(protocol::TWriteTally{3, 0, 2, 0}, "channel", "channels"), "");
}

// A long list of channels written without parameters names the first ten and counts the rest.
TEST(SkipNotice, NamesTheFirstTenWrittenWithoutParameters)
{
    auto store = ReadEmptyStore();
    // Twelve main-only channels, 05-00 to 05-11, 12.5 kHz apart.
    for (int ch = 0; ch < 12; ++ch) {
        store->MemChData[5][ch] = Channel(145500000 + ch * 12500);
        store->MemChData[5][ch].ReadState = readstate::kMainRead;
    }
    protocol::TWriteTally tally;
    ChannelWriteCommands_1Bank(*store, 5, &tally);
    const std::string notice = protocol::SkipNotice(tally, "channel", "channels");
    EXPECT_NE(notice.find("12 channels written without parameters: never read in full (the receiver keeps its own): "
                          "channel 05-00, channel 05-01,"),
              std::string::npos)
        << notice;
    // The tenth name, 05-09, ends the list, and 05-10 and 05-11 are counted as "2 more".
    EXPECT_NE(notice.find("channel 05-09 and 2 more.\n"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("channel 05-10"), std::string::npos) << notice;
}

// An AM channel with every optional parameter set to a value that makes its command go out, so the
// whole list can be checked in order.
TEST(DetailWriteCommands, FullListOfAnAmChannel)
{
    TMemChElement ch = Channel(145500000);
    ch.AMode = 1;
    ch.IFBW = 2;
    ch.RF_ATT = 2;
    ch.OffsetFreq = 12;
    ch.RF_SQ_N_L_Type = 1;
    ch.Dem_DENOIS = 3;
    ch.RF_AGC = 3;
    ch.Dem_SQL_Type = 4;  // RTN
    ch.CTCSS_CODE = 2;
    ch.VoiceSCR = 350;
    ch.DCS_CODE = 107;
    ch.Dem_DigiDecode = 1;
    ch.DCR_CODE = 32767;
    ch.DCR_WHITE = 511;
    ch.NXDN_RANCodeMute = 1;
    ch.NXDN_RANCode = 64;
    ch.Dem_DMR_Slot = 3;
    ch.DMR_ColorCodeMute = 1;
    ch.DMR_ColorCode = 16;
    ch.P25_NACCodeMute = 1;
    ch.P25_NACCode = 659;
    ch.RF_TETRA_Slot = 2;
    const TCommandList got = DetailWriteCommands(1, 2, ch);
    // OffsetFreq 12 is sent with an explicit sign as "OF+12". SQL type 4 sends CI0, SI0 and DI0.
    // The offset command carries its own option.
    const TCommandList expected{
        {"MR0102", "[1](1000)"}, {"RX", "[1](200)"},     {"IF2", "[1](200)"},   {"AT2", "[-1](200)"},
        {"OF+12", "[1](500)"},   {"SQ1", "[-1](200)"},   {"NR3", "[-1](200)"},  {"AC3", "[-1](200)"},
        {"CI2", "[-1](200)"},    {"SI0", "[-1](200)"},   {"DI0", "[-1](200)"},  {"CN2", "[-1](200)"},
        {"SC350", "[-1](200)"},  {"DS107", "[-1](200)"}, {"DJ1", "[-1](200)"},  {"DC32767", "[-1](200)"},
        {"DW511", "[-1](200)"},  {"NM1", "[-1](200)"},   {"NC64", "[-1](200)"}, {"OT3", "[-1](200)"},
        {"CM1", "[-1](200)"},    {"CC16", "[-1](200)"},  {"PM1", "[-1](200)"},  {"PC659", "[-1](200)"},
        {"TS2", "[-1](200)"}};
    EXPECT_EQ(got, expected);
    // Every optional parameter command is in: the most a record takes.
    EXPECT_EQ(got.size() - 1, protocol::kParamSetCommandsMax);
}

// Each case changes one field of Channel's base record. Listed commands must appear exactly once,
// and no command may start with an absent prefix.
TEST(DetailWriteCommands, ConditionsAndValueForms)
{
    struct Case {
        const char* name;
        void (*prepare)(TMemChElement&);
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"OffsetZero", [](TMemChElement& c) { c.OffsetFreq = 0; }, {"OF0"}, {"OF+0"}},
        {"OffsetMinus", [](TMemChElement& c) { c.OffsetFreq = -5; }, {"OF-5"}, {}},
        {"AutoBandSendsNoIf", [](TMemChElement& c) { c.Dem_AutoBand = 1; }, {}, {"IF"}},
        {"FmSendsNoAgc", [](TMemChElement& c) { c.AMode = 0; }, {"IF0"}, {"AC"}},
        {"CtcssSearch", [](TMemChElement& c) { c.CTCSS_CODE = 1; }, {"CN1"}, {}},
        {"SqlCtc", [](TMemChElement& c) { c.Dem_SQL_Type = 1; }, {"CI1", "SI0", "DI0"}, {}},
        {"SqlDcs", [](TMemChElement& c) { c.Dem_SQL_Type = 2; }, {"CI0", "SI0", "DI1"}, {}},
        {"SqlScr", [](TMemChElement& c) { c.Dem_SQL_Type = 3; }, {"CI0", "SI1", "DI0"}, {}},
    };
    for (const Case& c : cases) {
        TMemChElement ch = Channel(145500000);
        c.prepare(ch);
        const std::vector<std::string> cmds = Commands(DetailWriteCommands(0, 0, ch));
        for (const auto& p : c.present)
            EXPECT_TRUE(std::count(cmds.begin(), cmds.end(), p) == 1) << c.name << " lacks " << p;
        for (const auto& a : c.absent)
            EXPECT_FALSE(Has(DetailWriteCommands(0, 0, ch), a)) << c.name << " has " << a;
    }
}

// Bank 3 is written between AZ/IX1 and IX0. Channel 05's details follow MQ0307 because channels go
// in groups of four (04–07), with a group's main commands first.
TEST(WriteQueues, OneBankWithOnlyChannel05HoldingData)
{
    auto store = ReadEmptyStore();
    store->MemChData[3][5] = Channel(145500000);
    store->MemChData[3][9].MemFlag_RegistedFlag = 1;  // no frequency: deleted like the others
    bool changed = false;
    const TCommandList q = WrapWriteCommands(ChannelWriteCommands_1Bank(*store, 3), changed, *store);

    // Channels 00–04 and 06–07 are deleted; 09 is deleted too, as it was registered without a
    // frequency.
    std::vector<std::string> expected{"AZ",     "IX1",    "MQ0300", "MQ0301",
                                      "MQ0302", "MQ0303", "MQ0304", "MX0305 MP0 RF145.5 MD0F0 AU0 PT0 TTTITLE       ",
                                      "MQ0306", "MQ0307"};
    for (const auto& d : DetailWriteCommands(3, 5, store->MemChData[3][5]))
        expected.push_back(d.Command);
    for (int ch = 8; ch < 50; ++ch)
        expected.push_back("MQ03" + std::string(ch < 10 ? "0" : "") + std::to_string(ch));
    expected.push_back("IX0");
    EXPECT_EQ(Commands(q), expected);
    // AZ, IX1 and IX0 carry the options checked below.
    EXPECT_EQ(q[0].Option, "[1](200)");
    EXPECT_EQ(q[1].Option, "[-1](200)");
    EXPECT_EQ(q.back().Option, "[-1](200)");
}

// Channels 48 and 49 form the last, short group, so their MR lists come after both MX commands.
TEST(WriteQueues, GroupsOfFourPutDetailsAfterTheGroupsMainCommands)
{
    auto store = ReadEmptyStore();
    store->MemChData[0][48] = Channel(100000);
    store->MemChData[0][49] = Channel(200000);
    const std::vector<std::string> cmds = Commands(ChannelWriteCommands_1Bank(*store, 0));
    const auto pos = [&](const std::string& s) { return std::find(cmds.begin(), cmds.end(), s) - cmds.begin(); };
    // Channels 44–47 form one group of four deletes with nothing in between.
    EXPECT_LT(pos("MQ0047"), pos("MQ0044") + 4);
    EXPECT_LT(pos("MR0048"), pos("MR0049"));
    EXPECT_GT(pos("MR0048"),
              std::find_if(cmds.begin(), cmds.end(), [](auto& c) { return c.rfind("MX0049", 0) == 0; }) - cmds.begin());
    // 22 details each: no "AC" in FM, no AMP under 18 MHz, no scrambler value 0.
    EXPECT_EQ(ChannelWriteCommands_AllBanks(*store).size(), 50u * 40 + 2 * 22);
}

// A full receiver's write list has room for the frame (the list does not move when the frame
// goes around it) and little room to spare.
TEST(WriteQueues, AllBanksListTakesTheFrameInPlaceWithLittleToSpare)
{
    // Every channel holds data in full and every offset entry is known, so the framed list has the
    // largest size.
    auto store = std::make_unique<TStore>();
    for (auto& bank : store->MemChData)
        for (TMemChElement& ch : bank)
            ch = Channel(145500000);
    for (bool& known : store->Known.Offset)
        known = true;
    TCommandList list = ChannelWriteCommands_AllBanks(*store);
    const TQueuedCommand* block = list.data();
    bool changed = true;
    const TCommandList framed = WrapWriteCommands(std::move(list), changed, *store);
    // Each channel sends 24 commands (MX, MR and 22 details); the frame adds 22: AZ, IX1, 19 OL
    // entries and IX0.
    EXPECT_EQ(framed.size(), 2000u * 24 + 22);
    // The same buffer means the frame was inserted without a reallocation.
    EXPECT_EQ(framed.data(), block);
    // Spare capacity is at most a tenth: with 48022 commands, capacity may not exceed 52824.
    EXPECT_LE(framed.capacity(), framed.size() + framed.size() / 10);
}

TEST(OffsetFreqSetCommand, SendsTheKnownEntries1To19OnceAfterAChange)
{
    auto store = std::make_unique<TStore>();
    // Entry 20 lies outside 1–19 and is never sent.
    store->OffsetFreqTable[1] = 100000;
    store->OffsetFreqTable[19] = 999999999;
    store->OffsetFreqTable[20] = 100000;
    std::fill(std::begin(store->Known.Offset), std::end(store->Known.Offset), true);
    store->Known.Offset[5] = false;  // its answer was lost: the receiver's entry stays
    bool changed = true;
    // With changed set, the known entries 1–19 are sent between IX1 and IX0. Entry 5 is unknown,
    // which leaves 18 OL commands. Indices 2–5 hold OL01–OL04, so index 6 holds OL06.
    TCommandList first = WrapWriteCommands({}, changed, *store);
    // The flag is cleared, so the next write sends no offsets.
    EXPECT_FALSE(changed);
    ASSERT_EQ(first.size(), 2u + 18 + 1);
    // 100000 Hz is sent as RF0.1, and an unset entry as RF0.0.
    EXPECT_EQ(first[2], (TQueuedCommand{"OL01 RF0.1", "[1](200)"}));
    EXPECT_EQ(first[3].Command, "OL02 RF0.0");
    EXPECT_EQ(first[6].Command, "OL06 RF0.0");
    EXPECT_EQ(first[19].Command, "OL19 RF999.999999");
    EXPECT_TRUE(first.back().Closing) << "IX0 goes out even after an Abort";

    TCommandList second = WrapWriteCommands({}, changed, *store);
    EXPECT_EQ(Commands(second), (std::vector<std::string>{"AZ", "IX1", "IX0"}));

    // At start-up nothing is known: the defaults must never replace the receiver's list.
    auto fresh = std::make_unique<TStore>();
    changed = true;
    // No entry of a fresh store is known, so nothing is sent even though changed is set.
    EXPECT_EQ(Commands(WrapWriteCommands({}, changed, *fresh)), (std::vector<std::string>{"AZ", "IX1", "IX0"}));
}

// The region answer of a write: taken when the data had none, else it must match; an
// answer that cannot be read confirms nothing.
TEST(WriteRegionAnswer, TakesConfirmsOrStops)
{
    // AZ1 with no known region is taken; AZ1 matching region 1 goes on. AZ0 against the data's
    // region 2 stops with both regions named. "AZ" without a digit and "AZ7" stop as unreadable.
    const struct {
        const char* answer;
        bool known;
        std::int32_t dataRegion;
        const char* stop;  // the start of the message; null: the write goes on
        bool taken;
    } cases[] = {
        {"AZ1", false, 0, nullptr, true},
        {"AZ1", true, 1, nullptr, false},
        {"AZ0", true, 2, "The receiver's region is USA, the data's is EURO.: nothing was written.", false},
        {"AZ", true, 0, "The receiver's region answer (\"AZ\") could not be read", false},
        {"AZ7", false, 0, "The receiver's region answer (\"AZ7\") could not be read", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto store = std::make_unique<TStore>();
        store->Region = c.dataRegion;
        store->Known.Region = c.known;
        bool taken = false;
        // An empty result means the write goes on; taken reports whether the receiver's region was
        // adopted.
        const std::optional<std::string> stop = WriteRegionAnswer(c.answer, *store, taken);
        EXPECT_EQ(taken, c.taken);
        if (!c.stop) {
            // The message is streamed only when the expectation fails, i.e. when stop holds a
            // value.
            EXPECT_FALSE(stop.has_value()) << *stop;
            continue;
        }
        ASSERT_TRUE(stop.has_value());
        // Only the start of the message is compared; the full text must also say nothing was
        // written.
        EXPECT_EQ(stop->substr(0, std::string(c.stop).size()), c.stop);
        EXPECT_NE(stop->find("nothing was written"), std::string::npos);
        // A refused answer must not mark the region known when it was unknown before.
        EXPECT_FALSE(store->Known.Region && !c.known);  // nothing taken from a refused answer
    }
}

// Per the table, the accepted lines are a single space, "20 ", "?", "30?", "50?", "60?", and "RX
// MR…" after zero or two leading characters. Rejected are "40?", an empty line, two spaces, one
// leading character, "RXMR" without a space, and an echoed MX command.
TEST(MemoryWriteRes, AcceptsAcknowledgementsErrorsAndReceiveState)
{
    struct {
        const char* line;
        bool accepted;
    } cases[] = {{" ", true},           {"20 ", true},         {"?", true},         {"30?", true},
                 {"50?", true},         {"60?", true},         {"RX MR0512", true}, {"xxRX MR0512", true},
                 {"xRX MR0512", false}, {"MX0512 MP0", false}, {"", false},         {"  ", false},
                 {"40?", false},        {"RXMR0512", false}};
    for (const auto& c : cases)
        EXPECT_EQ(MemoryWriteRes_1Line(c.line), c.accepted) << '"' << c.line << '"';
}

}  // namespace
