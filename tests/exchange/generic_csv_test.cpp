// SPDX-License-Identifier: GPL-3.0-or-later
#include "GenericCsv.h"
#include "StoreSamples.h"

#include "ChoiceLists.h"
#include "Records.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using exchange::ExportGenericCsv;
using exchange::ImportGenericCsv;

namespace {

// The layout's header row: fourteen column names ending in CR LF. Tests append a single row to it
// to make a whole file, and the export test compares the export's first line against it, so an
// export must end its header with CR LF as well.
const QByteArray kHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,Comment\r\n";

// The bank that most imports go into. ReadEmptyBank marks each of its channels as read, so a row
// landing there may set every field the layout carries.
constexpr int kBank = 7;

// Bank 07 was read from the receiver as empty, so what lands there is the user's in every
// field and a write sends all of it. Offset 0.6 MHz is user entry 04, read; 5 MHz is user
// entry 06, never read; 9 MHz is fixed entry 25.
std::unique_ptr<TStore> ReadEmptyBank()
{
    // Every channel of bank 07 becomes a copy of the blank template, marked as read with its main
    // answer. That is what lets an import set parameters such as tone squelch or a shift there.
    auto s = samples::Empty();
    for (TMemChElement& r : s->MemChData[kBank]) {
        r = s->MemChEmptyData;
        r.ReadState = readstate::kMainRead;
    }
    // Without this mark, the rows with a 0.6 MHz shift would be refused as going through an offset
    // entry that was never read. Entry 06 stays unknown, so a 5 MHz offset is still refused.
    s->Known.Offset[4] = true;
    // This lets a "+" row with 9.000000 MHz resolve to OffsetFreq 25 (PlusFixedOffsetDcs), and the
    // fixture's sixth channel do the same.
    s->OffsetFreqTable[25] = 9000000;
    return s;
}

// Turns the import's errors into std::string in their reported order, so a whole list can be
// compared with EXPECT_EQ and printed readably on failure.
std::vector<std::string> Texts(const exchange::CsvImportResult& r)
{
    std::vector<std::string> out;
    for (const auto& e : r.errors)
        out.push_back(e.Text().toStdString());
    return out;
}

QByteArray Fixture()
{
    // The directory comes from a macro set at build time. If the open fails, the EXPECT records a
    // failure that names the file, and the test goes on with whatever readAll gives.
    QFile f(QStringLiteral(KESTREL_EXCHANGE_DATA "/generic-mixed.csv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return f.readAll();
}

// What one good row must leave in its channel.
struct Want {
    std::int64_t freq;
    // Twelve characters padded with spaces, as TitleText returns a stored title; for example,
    // "Simplex" comes back as "Simplex" plus five spaces.
    const char16_t* title;
    int mode;  // mode list position
    // The rows show the pattern: 3 for FM, DV and Tone rows, 4 for NFM, DMR and DPMR, and 0 for
    // WFM, AM, USB and CW.
    int ifbw;
    // Signed: -4 is entry 04 shifted down (Duplex "-"), and 25 is fixed entry 25 shifted up. A "+"
    // or "-" with no matching entry is refused rather than stored.
    int offset;  // OffsetFreq
    // Per the rows, Dem_SQL_Type is 1 for TSQL, 2 for DTCS, 4 for TSQL-R and 0 for no squelch
    // tone. ctcss and dcs are list positions, not tone values.
    int sql, ctcss, dcs;
    // In Hz: a TStep of 8.33 kHz becomes 8333 and 12.50 becomes 12500.
    std::int32_t step;
    // Skip "S" gives 1. Skip "P" (AmAirbandPriority) gives 0, so only S sets this flag.
    int pass;
    // 1 in both rows under 18 MHz (CW at 7.03, USB at 14.2), because the template's AMP is
    // replaced there by OFF.
    int att;
};

// name becomes the gtest case name through the INSTANTIATE lambda, so it must be a unique
// identifier.
struct GoodRow {
    const char* name;
    const char* row;  // Location 0
    Want want;
};

class GenericCsvGoodRows : public testing::TestWithParam<GoodRow> {};

TEST_P(GenericCsvGoodRows, MapOntoTheChannel)
{
    // A fresh store for each row, so no row sees another row's channel or offset marks.
    auto store = ReadEmptyBank();
    // Location 0 puts the row into channel 0 of bank 07.
    const auto result = ImportGenericCsv(kHeader + GetParam().row + "\r\n", kBank, *store);
    // The streamed text is evaluated only when the assertion fails.
    ASSERT_TRUE(result.Ok()) << result.errors.front().Text().toStdString();
    // Exactly one channel changes, which also shows that the import touches nothing else in the
    // bank.
    EXPECT_EQ(result.changedChannels, 1);
    const TMemChElement& r = store->MemChData[kBank][0];
    const Want& w = GetParam().want;
    EXPECT_EQ(r.RxFreq, w.freq);
    EXPECT_EQ(TitleText(r.Title), std::u16string(w.title));
    EXPECT_EQ(ModePositionOf(r), w.mode);
    EXPECT_EQ(r.IFBW, w.ifbw);
    EXPECT_EQ(r.OffsetFreq, w.offset);
    EXPECT_EQ(r.Dem_SQL_Type, w.sql);
    EXPECT_EQ(r.CTCSS_CODE, w.ctcss);
    EXPECT_EQ(r.DCS_CODE, w.dcs);
    EXPECT_EQ(r.StepFreq, w.step);
    EXPECT_EQ(r.MemFlag_Pass, w.pass);
    EXPECT_EQ(r.RF_ATT, w.att);
    // Any row that lands marks its channel as registered, even one with an empty Name (the Usb
    // row).
    EXPECT_EQ(r.MemFlag_RegistedFlag, 1);
    EXPECT_EQ(r.ReadState, readstate::kUserNew) << "read as empty: every field is the user's";
}

// CTCSS positions: 11 is 88.5 Hz, 15 is 100.0 Hz; DCS position 3 is 023, 107 is 754.
// The template holds AMP (0), which a channel under 18 MHz cannot have: it takes OFF (1).
const GoodRow kGoodRows[] = {
    {"SimplexFm",
     "0,Simplex,146.520000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,calling",
     {146520000, u"Simplex     ", 10, 3, 0, 0, 0, 0, 5000, 0, 0}},
    {"MinusOffsetToneSquelch",
     "0,Rpt,146.94,-,0.6,TSQL,67.0,100.0,023,NN,FM,5,,",
     {146940000, u"Rpt         ", 10, 3, -4, 1, 15, 0, 5000, 0, 0}},
    {"PlusFixedOffsetDcs",
     "0,DCS Rpt,445.5,+,9.000000,DTCS,88.5,88.5,754,NN,FM,12.50,,",
     {445500000, u"DCS Rpt     ", 10, 3, 25, 2, 0, 107, 12500, 0, 0}},
    {"ReverseToneSquelch",
     "0,Rev,446.1,,0,TSQL-R,88.5,088.5Hz,023,NN,FM,12.5,,",
     {446100000, u"Rev         ", 10, 3, 0, 4, 11, 0, 12500, 0, 0}},
    {"TransmitToneOnlyAndDuplexOff",
     "0,Tx tone,145.0,off,0.6,Tone,123.0,88.5,023,NN,FM,25,,",
     {145000000, u"Tx tone     ", 10, 3, 0, 0, 0, 0, 25000, 0, 0}},
    {"NarrowFmSkipped",
     "0,Marine 16,156.8,,0,,88.5,88.5,023,NN,NFM,25.00,S,",
     {156800000, u"Marine 16   ", 10, 4, 0, 0, 0, 0, 25000, 1, 0}},
    {"WideFm",
     "0,Radio,98.5,,0,,88.5,88.5,023,NN,wfm,100.00,,",
     {98500000, u"Radio       ", 10, 0, 0, 0, 0, 0, 100000, 0, 0}},
    {"AmAirbandPriority",
     "0,\"Tower, main\",118.100000,,0,,88.5,88.5,023,NN,AM,8.33,P,",
     {118100000, u"Tower, main ", 11, 0, 0, 0, 0, 0, 8333, 0, 0}},
    {"CwUnder18MHz",
     "0,40m CW,7.03,,0,,88.5,88.5,023,NN,CW,0.50,,",
     {7030000, u"40m CW      ", 16, 0, 0, 0, 0, 0, 500, 0, 1}},
    {"Usb", "0,,14.2,,0,,88.5,88.5,023,NN,USB,1,,", {14200000, u"            ", 14, 0, 0, 0, 0, 0, 1000, 0, 1}},
    {"Dmr",
     "0,DMR,439.5625,,0,,88.5,88.5,023,NN,DMR,12.5,,",
     {439562500, u"DMR         ", 2, 4, 0, 0, 0, 0, 12500, 0, 0}},
    {"DstarAsDv",
     "0,Dstar,145.375,,0,,88.5,88.5,023,NN,DV,12.5,,",
     {145375000, u"Dstar       ", 0, 3, 0, 0, 0, 0, 12500, 0, 0}},
    {"OwnModeName",
     "0,Pmr,446.1,,0,,88.5,88.5,023,NN,DPMR,6.25,,",
     {446100000, u"Pmr         ", 4, 4, 0, 0, 0, 0, 6250, 0, 0}},
};

// Names each case after GoodRow::name, so a failure reads as
// Rows/GenericCsvGoodRows.MapOntoTheChannel/SimplexFm.
INSTANTIATE_TEST_SUITE_P(Rows, GenericCsvGoodRows, testing::ValuesIn(kGoodRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The hand-made file holds good rows and bad ones: nothing lands, and every bad row is
// named with its line, column and reason.
TEST(GenericCsvImport, AFileWithBadRowsChangesNothingAndNamesEachOne)
{
    auto store = ReadEmptyBank();
    // A second store built the same way, used as the untouched baseline for the byte comparison.
    const auto before = ReadEmptyBank();
    const auto result = ImportGenericCsv(Fixture(), kBank, *store);
    // Counts data rows only; the header is not counted.
    EXPECT_EQ(result.rows, 19);
    // The import is all or nothing: a single bad row keeps every good row of the file from
    // landing.
    EXPECT_EQ(result.changedChannels, 0);
    EXPECT_TRUE(samples::SameBytes(*store, *before));

    // Listed in the order the file's rows come. The mode and step messages are cut off at their
    // start, because only that prefix is compared.
    const std::vector<std::string> wanted = {
        "line 8, column 3 (Frequency): frequency \"3100.000000\" is not 0.1 to 3000 MHz",
        "line 9, column 4 (Duplex): Duplex \"split\" (a transmit frequency of its own) has no place on the receiver",
        "line 10, column 5 (Offset): no entry of the offset list holds 0.750000 MHz",
        "line 11, column 5 (Offset): offset 5.000000 MHz is entry 06 of the offset list here, but the receiver's "
        "entry 06 was never read",
        "line 12, column 8 (cToneFreq): cToneFreq \"88.6\" is not one of the receiver's CTCSS tones",
        "line 13, column 9 (DtcsCode): DtcsCode \"024\" is not one of the receiver's DCS codes",
        "line 14, column 11 (Mode): unknown mode \"RTTY\" (one of WFM, FM, NFM, AM, USB, LSB, CW, DV,",
        "line 15, column 6 (Tone): Tone \"Cross\" cannot be set on the receiver",
        "line 16, column 10 (DtcsPolarity): DtcsPolarity \"RN\": the receiver decodes normal polarity (NN) only",
        "line 17, column 12 (TStep): step \"7.00\" kHz is not one of the receiver's steps (0.01, 0.05, 0.1, 0.5,",
        "line 18, column 1 (Location): location \"50\" is not a channel 0..49 of a bank",
        "line 19, column 1 (Location): channel 3 was already given on line 5",
        "line 20, column 2 (Name): title longer than 12 characters",
    };
    const std::vector<std::string> got = Texts(result);
    // The sizes are checked first so the index loop below cannot run past either list; on a
    // mismatch the whole list is printed.
    ASSERT_EQ(got.size(), wanted.size()) << testing::PrintToString(got);
    // Compares only as many characters as the wanted text has, so a message may go on past it
    // (e.g. the full list of modes).
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].substr(0, wanted[i].size()), wanted[i]);

    // Without its refused rows the same file lands whole.
    QByteArray good;
    // Drops each line containing "refused", which the fixture's bad rows must carry. The '\n' lost
    // in the split is put back; each line keeps its CR.
    for (const QByteArray& line : Fixture().split('\n'))
        if (!line.contains("refused"))
            good += line + '\n';
    // Goes into the same store. The failed import left it byte-equal to a fresh one, so this
    // starts from the same point.
    const auto ok = ImportGenericCsv(good, kBank, *store);
    ASSERT_TRUE(ok.Ok()) << ok.errors.front().Text().toStdString();
    EXPECT_EQ(ok.changedChannels, 6);
    // The fixture's channel 5 uses the 9 MHz shift, which resolves to fixed entry 25 as set up in
    // ReadEmptyBank.
    EXPECT_EQ(store->MemChData[kBank][5].OffsetFreq, 25);
    // An 8.33 kHz step is stored as 8333 Hz.
    EXPECT_EQ(store->MemChData[kBank][3].StepFreq, 8333);
}

// A channel never read is written with its main command only: the row's main settings are
// taken, a value of its parameters is refused, and its bandwidth is left to the receiver.
TEST(GenericCsvImport, ParametersOfAChannelNeverReadAreRefused)
{
    // Each row either must be taken, or must be refused with one error whose text starts with the
    // named cell.
    const struct {
        const char* row;
        std::string error;  // empty: taken
    } cases[] = {
        {"0,Plain,146.52,,0,,88.5,88.5,023,NN,FM,5,,", ""},
        {"0,Plain,7.05,,0,,88.5,88.5,023,NN,USB,1,,", ""},
        {"0,Tone,146.52,,0,TSQL,88.5,88.5,023,NN,FM,5,,", "line 2, column 6 (Tone)"},
        {"0,Narrow,146.52,,0,,88.5,88.5,023,NN,NFM,5,,", "line 2, column 11 (Mode)"},
        {"0,Shifted,146.94,-,0.6,,88.5,88.5,023,NN,FM,5,,", "line 2, column 4 (Duplex)"},
    };
    for (const auto& c : cases) {
        auto store = ReadEmptyBank();
        const auto before = ReadEmptyBank();
        // ReadEmptyBank marks only bank 07, so the channels of bank 09 keep the read state
        // samples::Empty gives them.
        const auto result = ImportGenericCsv(kHeader + c.row + "\r\n", 9, *store);  // bank 09: never read
        if (c.error.empty()) {
            ASSERT_TRUE(result.Ok()) << c.row << ": " << result.errors.front().Text().toStdString();
            const TMemChElement& r = store->MemChData[9][0];
            // kUserMain rather than kUserNew: only the main settings belong to the user here.
            EXPECT_EQ(r.ReadState, readstate::kUserMain) << c.row;
            EXPECT_EQ(r.IFBW, 0) << "the template's bandwidth stays: it is never sent";
            // The USB row at 7.05 MHz still holds AMP (0); in bank 07 the same case becomes OFF
            // (1), because there the value would be sent.
            EXPECT_EQ(r.RF_ATT, 0) << "the template's AMP stays: it is never sent";
            continue;
        }
        // Exactly one error, on the first cell that names a parameter; the rest of the row does
        // not add more.
        ASSERT_EQ(result.errors.size(), 1u) << c.row;
        // The channel is given as bank-channel with two digits each (09-00), followed by a fixed
        // explanation.
        EXPECT_EQ(result.errors[0].Text().toStdString(),
                  c.error +
                      ": the parameters of channel 09-00 were never read in full, so a write sends its main "
                      "command only and this value would never reach the receiver (read the channel first)");
        // A refused row leaves the whole store as it was, not only bank 09.
        EXPECT_TRUE(samples::SameBytes(*store, *before)) << c.row;
    }
}

TEST(GenericCsvExport, WritesTheBanksChannelsInTheLayout)
{
    const QByteArray csv = ExportGenericCsv(*samples::Realistic(), 0);
    // Splitting on '\n' leaves each line's CR in place, plus an empty element after the final CR
    // LF.
    const QList<QByteArray> lines = csv.split('\n');
    ASSERT_EQ(lines.size(), 5);  // header, the three channels of bank 00, nothing after the last CR LF
    // The split took off the header's '\n', so it is added back before comparing with kHeader.
    EXPECT_EQ(lines[0] + '\n', kHeader);
    // Frequency and offset have six decimals, the step two, and tones one. A stored minus shift is
    // written as Duplex "-" with the positive offset.
    EXPECT_EQ(lines[1], "0,CALLING,145.500000,-,0.500000,TSQL,100.0,100.0,023,NN,FM,12.50,S,\r");
    EXPECT_EQ(lines[2], "1,MARINE 16,154.443750,,0.000000,,88.5,88.5,023,NN,DMR,12.50,,\r");
    // A name holding a comma is quoted, and its own quotes are doubled.
    EXPECT_EQ(lines[3], "2,\"40m, \"\"CW\"\"\",7.050000,,0.000000,,88.5,88.5,023,NN,CW,12.50,,\r");

    // 03-14 was read with its main answer only: its offset and tones are not known.
    const QList<QByteArray> bank3 = ExportGenericCsv(*samples::Realistic(), 3).split('\n');
    ASSERT_EQ(bank3.size(), 5);
    // When a channel's parameters are unknown, the cells from Duplex to DtcsPolarity stay empty
    // rather than showing template values.
    EXPECT_EQ(bank3[3], "14,TETRA,380.012500,,,,,,,,T-TC,12.50,,\r");
    // Location holds the channel number, so the first data row of bank 39 starts with 49 and not
    // 0.
    EXPECT_EQ(ExportGenericCsv(*samples::Realistic(), 39).split('\n')[1],
              "49,23cm AM,1296.000000,,0.000000,DTCS,88.5,88.5,754,NN,AM,12.50,,\r");
}

struct RoundTripCase {
    const char* name;
    // Called twice per test, once for the store under test and once for the baseline, so each call
    // must build an equal, fresh store.
    std::function<std::unique_ptr<TStore>()> make;
};

class GenericCsvRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(GenericCsvRoundTrip, ExportThenImportIntoTheSameBankChangesNothing)
{
    auto store = GetParam().make();
    const auto before = GetParam().make();
    // Bank by bank, each bank's export goes back into the bank it came from.
    for (int bank = 0; bank < kMemBankCount; ++bank) {
        const auto result = ImportGenericCsv(ExportGenericCsv(*store, bank), bank, *store);
        ASSERT_TRUE(result.Ok()) << bank << ": " << result.errors.front().Text().toStdString();
        // No change is counted even for channels whose parameters are not known and are exported
        // as empty cells.
        EXPECT_EQ(result.changedChannels, 0) << bank;
    }
    // Over all the banks, the stored bytes stay the same as a fresh store's.
    EXPECT_TRUE(samples::SameBytes(*store, *before));
}

INSTANTIATE_TEST_SUITE_P(Stores, GenericCsvRoundTrip,
                         testing::Values(RoundTripCase{"Realistic", samples::Realistic},
                                         RoundTripCase{"Edges", samples::Edges}),
                         [](const auto& info) { return std::string(info.param.name); });

// Into another bank every field the layout carries arrives; the others take the blank
// template's values.
TEST(GenericCsvImport, CarriesTheLayoutsFieldsIntoAnotherBank)
{
    auto store = samples::Realistic();
    // Marks every channel of bank 07 as read, so rows landing there may set their parameters,
    // unlike the never-read bank of the test above.
    for (TMemChElement& r : store->MemChData[kBank])
        r.ReadState = readstate::kMainRead;
    // Exports bank 00 of the same store and imports it into bank 07.
    const auto result = ImportGenericCsv(ExportGenericCsv(*store, 0), kBank, *store);
    ASSERT_TRUE(result.Ok()) << result.errors.front().Text().toStdString();
    EXPECT_EQ(result.changedChannels, 3);
    for (int ch = 0; ch < 3; ++ch) {
        const TMemChElement& from = store->MemChData[0][ch];
        const TMemChElement& got = store->MemChData[kBank][ch];
        EXPECT_EQ(got.RxFreq, from.RxFreq) << ch;
        EXPECT_EQ(TitleText(got.Title), TitleText(from.Title)) << ch;
        EXPECT_EQ(ModePositionOf(got), ModePositionOf(from)) << ch;
        EXPECT_EQ(got.OffsetFreq, from.OffsetFreq) << ch;
        EXPECT_EQ(got.Dem_SQL_Type, from.Dem_SQL_Type) << ch;
        EXPECT_EQ(got.CTCSS_CODE, from.CTCSS_CODE) << ch;
        EXPECT_EQ(got.StepFreq, from.StepFreq) << ch;
        EXPECT_EQ(got.MemFlag_Pass, from.MemFlag_Pass) << ch;
        EXPECT_EQ(got.Dem_DENOIS, store->MemChEmptyData.Dem_DENOIS) << "not in the layout: the template's";
    }
    // IFBW 3 comes from the mode of channel 0 (FM), not from bank 00's stored value.
    EXPECT_EQ(store->MemChData[kBank][0].IFBW, 3);
    EXPECT_EQ(store->MemChData[kBank][1].DMR_ColorCode, 0) << "digital codes are not in the layout";
    EXPECT_EQ(store->MemChData[kBank][2].RF_ATT, 1) << "the template's AMP under 18 MHz becomes OFF";
}

// A group of cells equal to the export of the stored channel keeps its fields even where
// the layout cannot tell them apart; a changed mode stands against the band plan.
TEST(GenericCsvImport, UnchangedCellsKeepTheStoredFieldsAndANewModeSwitchesFAuOff)
{
    auto store = samples::Realistic();
    store->OffsetFreqTable[5] = 9000000;  // entry 05 (read) now holds what fixed entry 20 holds
    // These preconditions pin the sample's channel 03-13, so a change to the sample stops this
    // test here rather than giving a misleading result.
    ASSERT_EQ(store->MemChData[3][13].OffsetFreq, 20);
    ASSERT_EQ(store->MemChData[3][13].Dem_AutoBand, 1);
    QByteArray csv = ExportGenericCsv(*store, 3);
    // The cells equal the export of each stored channel, so nothing is rewritten, even though the
    // offset cell now matches entry 05 as well.
    auto result = ImportGenericCsv(csv, 3, *store);
    ASSERT_TRUE(result.Ok()) << result.errors.front().Text().toStdString();
    EXPECT_EQ(result.changedChannels, 0);
    EXPECT_EQ(store->MemChData[3][13].OffsetFreq, 20) << "the same offset through another entry is no change";

    // Guards the replace below, which would otherwise leave the file unchanged and make the test
    // prove nothing.
    ASSERT_TRUE(csv.contains(",D-CR,"));
    // QByteArray::replace edits csv in place and returns it. Only channel 03-13 holds D-CR, so one
    // channel changes.
    result = ImportGenericCsv(csv.replace(",D-CR,", ",DMR,"), 3, *store);
    ASSERT_TRUE(result.Ok()) << result.errors.front().Text().toStdString();
    EXPECT_EQ(result.changedChannels, 1);
    const TMemChElement& r = store->MemChData[3][13];
    // Position 2 is DMR, as in the Dmr good row.
    EXPECT_EQ(ModePositionOf(r), 2);
    // The new mode clears Dem_AutoBand.
    EXPECT_EQ(r.Dem_AutoBand, 0);
    // The offset cell was unchanged, so entry 20 is kept rather than taking entry 05.
    EXPECT_EQ(r.OffsetFreq, 20);
    // The channel stays fully read: the mode is taken without marking the record as new.
    EXPECT_EQ(r.ReadState, readstate::kFullyRead);
}

TEST(GenericCsvImport, RefusesAFileItCannotPlace)
{
    auto store = ReadEmptyBank();
    const struct {
        QByteArray csv;
        int bank;
        std::vector<std::string> errors;
    } cases[] = {
        {kHeader, 40, {"file: bank 40 is not a memory bank 00..39"}},
        {"Location,Name,Frequency\r\n0,A,146.52\r\n",
         kBank,
         {"line 1: column \"Duplex\" is missing", "line 1: column \"Offset\" is missing",
          "line 1: column \"Tone\" is missing", "line 1: column \"rToneFreq\" is missing",
          "line 1: column \"cToneFreq\" is missing", "line 1: column \"DtcsCode\" is missing",
          "line 1: column \"DtcsPolarity\" is missing", "line 1: column \"Mode\" is missing",
          "line 1: column \"TStep\" is missing", "line 1: column \"Skip\" is missing"}},
        {kHeader + "0,A,146.52,,0\r\n", kBank, {"line 2: 5 fields, the header has 14"}},
        {"", kBank, {"file: the file has no header row"}},
    };
    // Each case runs against the same store, so this also checks that no refusal leaves anything
    // behind for the next one.
    for (const auto& c : cases) {
        const auto result = ImportGenericCsv(c.csv, c.bank, *store);
        // An exact, ordered match. The missing columns are reported in layout order, and Comment
        // is not among them, so the import does not require it.
        EXPECT_EQ(Texts(result), c.errors);
    }
    // After every case the store still matches a fresh ReadEmptyBank store byte for byte.
    EXPECT_TRUE(samples::SameBytes(*store, *ReadEmptyBank()));
}

}  // namespace
