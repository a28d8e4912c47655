// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChannelCsv.h"
#include "Csv.h"
#include "StoreSamples.h"

#include "Records.h"

#include <gtest/gtest.h>

#include <functional>

using exchange::ExportChannelsCsv;
using exchange::ImportChannelsCsv;

namespace {

using Rows = std::vector<QStringList>;  // the header first

// Parses the whole file and keeps only the fields of each record; on a syntax error the check
// fails and whatever records were parsed are returned.
Rows Parse(const QByteArray& csv)
{
    std::vector<exchange::CsvRecord> records;
    exchange::CsvSyntaxError error;
    EXPECT_TRUE(exchange::ParseCsv(QString::fromUtf8(csv), records, error));
    Rows rows;
    for (const auto& r : records)
        rows.push_back(r.fields);
    return rows;
}

// Writes each row back through CsvLine, so edited cells get the same writer's quoting as exported
// ones, which the title with a line break below depends on.
QByteArray Join(const Rows& rows)
{
    QString text;
    for (const QStringList& r : rows)
        text += exchange::CsvLine(r);
    return text.toUtf8();
}

// Row of bank 0 channel ch in an export of bank 0 (the header is row 0, so line ch + 2).
QString& Cell(Rows& rows, int ch, const char* column)
{
    const qsizetype col = rows[0].indexOf(QLatin1String(column));
    EXPECT_GE(col, 0) << column;
    return rows[ch + 1][col];
}

// The columns a channel's parameter commands set: empty in the export until they were read.
bool IsParamColumn(const QString& header)
{
    const QStringList head = exchange::ChannelCsvHeader();
    const qsizetype i = head.indexOf(header);
    // IFBW plus the run from AMP/ATT to T-TC Slot in header order, file columns 10 to 30; an
    // unknown name gets index -1, below that run, so it is no parameter column.
    return header == QLatin1String("IFBW") ||
           (i >= head.indexOf(QLatin1String("AMP/ATT")) && i <= head.indexOf(QLatin1String("T-TC Slot")));
}

// A row as exported for a channel whose parameters were never read.
void BlankParams(const Rows& rows, QStringList& row)
{
    for (qsizetype c = 0; c < rows[0].size(); ++c)
        if (IsParamColumn(rows[0][c]))
            row[c].clear();
}

TEST(ChannelCsvExport, WritesTheDocumentedHeaderAndTheTablesTexts)
{
    // Bank 0 of Realistic: 00-00 to 00-02 hold channels, the rest are unregistered.
    const QByteArray csv = ExportChannelsCsv(*samples::Realistic(), 0);
    const QList<QByteArray> lines = csv.split('\n');
    ASSERT_EQ(lines.size(), 52);  // header, 50 channels, nothing after the last CR LF
    EXPECT_EQ(lines[0],
              "Bank,Channel,Freq (MHz),Title,F-AU,MODE,IFBW,Protect,Pass,AMP/ATT,Offset,SQ Type,NR,AGC,SQL,"
              "CTCSS,V.SCR,DCS,Dig.,IF Dir,ENC,WC,RAN Mute,RAN Code,DMR Slot,ColorMute,ColorCode,NAC Mute,"
              "NAC Code,T-TC Slot,Step (Hz),Adj (Hz)\r");
    // The offset column shows the signed index and its table entry: OffsetFreq -3 with Empty's
    // default 500000 at entry 3 gives -03(000.50000).
    EXPECT_EQ(lines[1],
              "00,00,145.50000,\"CALLING     \",OFF,FM,15k,OFF,ON,OFF,-03(000.50000),AUTO,HIGH,AGCF,CTC,"
              "100.0Hz,3000,OFF,OFF,NOR,00000,000,OFF,00,1+2,OFF,00,OFF,000,AUT,12500,0\r");
    // A title holding a comma and quotes is quoted, with its quotes doubled.
    EXPECT_TRUE(lines[3].startsWith("00,02,7.05000,\"40m, \"\"CW\"\"   \",OFF,CW,200,OFF,OFF,ATT,")) << lines[3].data();
    // An unregistered channel exports bank, channel and --- followed by 29 empty cells, 32 fields
    // in all.
    EXPECT_EQ(lines[4], "00,03,---" + QByteArray(29, ',') + "\r");
    EXPECT_TRUE(lines[51].isEmpty());
}

TEST(ChannelCsvExport, KeepsSingleHertzAndCoversEveryBankWhenAskedForAll)
{
    auto store = samples::Realistic();
    // A copy of 00-00 one hertz higher at 07-03: its frequency needs a sixth decimal, where 00-00
    // shows five.
    store->MemChData[7][3] = store->MemChData[0][0];
    store->MemChData[7][3].RxFreq = 145500001;
    // With no bank given the export holds every bank, 40 times 50 rows after the header; 07-03 is
    // row 1 + 7 * 50 + 3 = 354 and row 2000 is the last channel.
    const Rows rows = Parse(ExportChannelsCsv(*store));
    ASSERT_EQ(rows.size(), 1u + 40 * 50);
    EXPECT_EQ(rows[1 + 7 * 50 + 3][2], QStringLiteral("145.500001"));
    EXPECT_EQ(rows[2000][0] + "-" + rows[2000][1], QStringLiteral("39-49"));
}

// A parameter never read is no value of the receiver's: its cell stays empty rather than
// show the record's default as if it were real.
TEST(ChannelCsvExport, LeavesParametersNeverReadEmpty)
{
    auto store = samples::Realistic();
    // 03-15 takes 03-12's full settings, so an empty cell in its row can come only from its
    // ReadState.
    store->MemChData[3][15] = store->MemChData[3][12];
    store->MemChData[3][15].ReadState = readstate::kUserMain;  // set by the user, never read
    const Rows rows = Parse(ExportChannelsCsv(*store, 3));
    for (const int ch : {14, 15}) {  // 03-14: main answer read only
        // From column index 2, the frequency, each cell must be empty exactly when it is a
        // parameter column.
        for (qsizetype c = 2; c < rows[0].size(); ++c)
            EXPECT_EQ(rows[ch + 1][c].isEmpty(), IsParamColumn(rows[0][c]))
                << "03-" << ch << " " << rows[0][c].toStdString() << " \"" << rows[ch + 1][c].toStdString() << "\"";
    }
    for (qsizetype c = 2; c < rows[0].size(); ++c)  // 03-12: read in full
        EXPECT_FALSE(rows[12 + 1][c].isEmpty()) << rows[0][c].toStdString();
}

struct RoundTripCase {
    const char* name;
    std::function<std::unique_ptr<TStore>()> make;
};

class ChannelCsvRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ChannelCsvRoundTrip, ExportThenImportChangesNothing)
{
    // Two stores from the same factory: store goes through the import while before stays as built,
    // so SameBytes proves no byte moved, padding included.
    auto store = GetParam().make();
    const auto before = GetParam().make();
    const auto result = ImportChannelsCsv(ExportChannelsCsv(*store), *store);
    ASSERT_TRUE(result.Ok()) << result.errors.front().Text().toStdString();
    // The export had no bank argument, so all 2000 channels came back as rows.
    EXPECT_EQ(result.rows, 2000);
    EXPECT_EQ(result.changedChannels, 0);
    EXPECT_TRUE(samples::SameBytes(*store, *before));
}

INSTANTIATE_TEST_SUITE_P(Stores, ChannelCsvRoundTrip,
                         testing::Values(RoundTripCase{"Empty", samples::Empty},
                                         RoundTripCase{"Realistic", samples::Realistic},
                                         RoundTripCase{"Edges", samples::Edges}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChannelCsvImport, CarriesEveryChannelSettingIntoAnotherStore)
{
    // An empty store whose every channel is marked as read and found empty, so the import may set
    // each setting from its row.
    const auto source = samples::Realistic();
    auto target = samples::Empty();
    // Realistic changed entry 20, which 03-13 uses; the import leaves the table alone, so the
    // target is given the same entry by hand.
    target->OffsetFreqTable[20] = source->OffsetFreqTable[20];  // the offset table is no channel data
    for (auto& bank : target->MemChData)
        for (TMemChElement& ch : bank)
            ch.ReadState = readstate::kMainRead;  // read from the receiver as empty

    const auto result = ImportChannelsCsv(ExportChannelsCsv(*source), *target);
    ASSERT_TRUE(result.Ok()) << result.errors.front().Text().toStdString();
    // Realistic registers seven channels: 00-00 to 00-02, 03-12 to 03-14 and 39-49; 05-00 is only
    // the template.
    EXPECT_EQ(result.changedChannels, 7);
    EXPECT_EQ(result.changedNames.size(), 7u);
    for (int bank = 0; bank < kMemBankCount; ++bank) {
        for (int ch = 0; ch < kMemChPerBank; ++ch) {
            const TMemChElement& from = source->MemChData[bank][ch];
            const TMemChElement& got = target->MemChData[bank][ch];
            if (from.MemFlag_RegistedFlag == 0) {
                EXPECT_EQ(got.MemFlag_RegistedFlag, 0);
                continue;
            }
            if (!readstate::ParamsKnown(from.ReadState)) {
                // Only what was read travels: the main settings, not the defaults in place
                // of parameters never read.
                EXPECT_EQ(got.RxFreq, from.RxFreq);
                // Five characters are the length of 03-14's title TETRA; any padding the import
                // adds after them stays out of the check.
                EXPECT_EQ(TitleText(got.Title).substr(0, 5), TitleText(from.Title).substr(0, 5));
                EXPECT_EQ(got.DMode, from.DMode);
                EXPECT_EQ(got.RF_TETRA_Slot, target->MemChEmptyData.RF_TETRA_Slot);
                EXPECT_EQ(got.Dem_DENOIS, target->MemChEmptyData.Dem_DENOIS);
                EXPECT_EQ(got.VoiceSCR, target->MemChEmptyData.VoiceSCR);
                continue;
            }
            TMemChElement want = from;
            want.ReadState = readstate::kUserNew;  // the receiver holds nothing there: every setting is the row's
            // Titles take the dialogs' form: 12 characters, padded with spaces.
            const std::u16string title = TitleText(from.Title);
            // A shorter title gets spaces up to 12 units, e.g. 8 units get 4 spaces; the min keeps
            // a longer one from making the unsigned count wrap.
            SetTitleText(want.Title, title + std::u16string(12 - std::min<std::size_t>(12, title.size()), u' '));
            EXPECT_EQ(samples::ChannelValues(got), samples::ChannelValues(want)) << bank << "-" << ch;
        }
    }
}

TEST(ChannelCsvImport, AppliesEditedCellsWithTheDialogsRules)
{
    auto store = samples::Realistic();
    Rows rows = Parse(ExportChannelsCsv(*store, 0));
    // Each edit tries one leniency of the import: lowercase mode and hex, leading spaces in
    // bandwidth and frequency, a comma in the title and a plus sign on the offset.
    Cell(rows, 0, "MODE") = "am";
    Cell(rows, 0, "IFBW") = " 8k";
    Cell(rows, 0, "Title") = "A,B";
    Cell(rows, 0, "Freq (MHz)") = "  145.125";
    Cell(rows, 0, "NAC Code") = "fff";
    Cell(rows, 0, "Offset") = "+7";
    Cell(rows, 0, "NR") = "";  // says nothing: the field stays as stored
    // Row 2 is 00-01: a frequency of --- with every later cell emptied deletes the channel, so its
    // registered flag ends at 0.
    for (qsizetype c = 2; c < rows[2].size(); ++c)
        rows[2][c] = c == 2 ? QStringLiteral("---") : QString();
    rows[4] = rows[1];  // 00-03 was never read; it takes 00-00's main settings
    rows[4][1] = "03";
    BlankParams(rows, rows[4]);
    // Cell counts channels, so channel 3 is rows[4], the row just built; 7 MHz becomes 7000000 Hz.
    Cell(rows, 3, "Freq (MHz)") = "7";

    const auto result = ImportChannelsCsv(Join(rows), *store);
    ASSERT_TRUE(result.Ok()) << result.errors.front().Text().toStdString();
    // Three channels changed: 00-00 edited, 00-01 deleted and 00-03 created; the summary names
    // them in channel order.
    EXPECT_EQ(result.changedChannels, 3);
    EXPECT_EQ(result.Summary().toStdString(), std::to_string(result.rows) +
                                                  " rows read, 3 channel(s) changed: channel 00-00, channel 00-01, "
                                                  "channel 00-03.");

    const TMemChElement& a = store->MemChData[0][0];
    EXPECT_EQ(a.AMode, 1);
    EXPECT_EQ(a.IFBW, 1);
    EXPECT_EQ(a.RxFreq, 145125000);
    EXPECT_EQ(TitleText(a.Title), u"A,B         ");
    EXPECT_EQ(a.P25_NACCode, 0xFFF);
    EXPECT_EQ(a.OffsetFreq, 7);
    // The empty NR cell left the 3 that Channel put there.
    EXPECT_EQ(a.Dem_DENOIS, 3);
    EXPECT_EQ(a.ReadState, 2);
    EXPECT_EQ(store->MemChData[0][1].MemFlag_RegistedFlag, 0);
    const TMemChElement& d = store->MemChData[0][3];
    EXPECT_EQ(d.MemFlag_RegistedFlag, 1);
    EXPECT_EQ(d.RxFreq, 7000000);
    EXPECT_EQ(d.AMode, 1);
    EXPECT_EQ(d.ReadState, readstate::kUserMain) << "never read: a write sends its main settings only";
}

TEST(ChannelCsvImport, ReadStateFollowsWhatTheRowChanged)
{
    struct Case {
        int bank, ch;
        const char* column;
        const char* value;
        int readState;
    };
    const Case cases[] = {
        {3, 14, "Title", "Renamed", 1},  // a main field keeps a partly read channel partly read
        {0, 0, "Title", "Renamed", 2},
        {0, 3, "Freq (MHz)", "430.5", 4},  // a channel never read: set by the user, parameters unknown
        {5, 0, "Freq (MHz)", "430.5", 5},  // read as empty: every setting is the row's
    };
    for (const Case& c : cases) {
        auto store = samples::Realistic();
        Rows rows = Parse(ExportChannelsCsv(*store, c.bank));
        // Keeps the header and the one row, so the file says nothing about other channels and
        // exactly one channel may change.
        rows = {rows[0], rows[c.ch + 1]};
        Cell(rows, 0, c.column) = c.value;
        const auto result = ImportChannelsCsv(Join(rows), *store);
        ASSERT_TRUE(result.Ok()) << result.errors.front().Text().toStdString();
        EXPECT_EQ(result.changedChannels, 1) << c.column;
        EXPECT_EQ(store->MemChData[c.bank][c.ch].ReadState, c.readState) << c.bank << "-" << c.ch << " " << c.column;
        EXPECT_EQ(store->MemChData[c.bank][c.ch].MemFlag_RegistedFlag, 1);
    }
}

// A channel whose parameters were never read in full is written with its main command
// only, so a parameter the file changes there would never reach the receiver: the row is
// refused with the reason and nothing of the file lands.
TEST(ChannelCsvImport, RefusesAParameterAWriteWouldNotSend)
{
    // fileColumn is the 1-based column in the file: NR is the 13th header, IFBW the 7th, T-TC Slot
    // the 30th.
    struct Case {
        const char* column;
        const char* value;
        int fileColumn;
    };
    const Case cases[] = {
        {"NR", "LOW", 13},
        {"IFBW", "6k", 7},  // set by its own command, like the other parameters
        {"T-TC Slot", "2", 30},
    };
    for (const Case& c : cases) {
        auto store = samples::Realistic();
        const auto before = samples::Realistic();
        Rows rows = Parse(ExportChannelsCsv(*store, 3));
        Cell(rows, 14, "Title") = "Renamed";  // 03-14: main answer read only
        Cell(rows, 14, c.column) = c.value;
        Cell(rows, 12, "Title") = "Fine";  // a good change elsewhere does not land either
        const auto result = ImportChannelsCsv(Join(rows), *store);
        ASSERT_EQ(result.errors.size(), 1u) << c.column;
        EXPECT_EQ(result.errors[0].Text().toStdString(),
                  QStringLiteral("line 16, column %1 (%2): the parameters of channel 03-14 were never read in full, "
                                 "so a write sends its main command only and this value would never reach the "
                                 "receiver (read the channel first)")
                      .arg(c.fileColumn)
                      .arg(QLatin1String(c.column))
                      .toStdString());
        // The one refused row keeps the whole file out, 03-12's good rename included.
        EXPECT_TRUE(samples::SameBytes(*store, *before)) << c.column;
    }
}

// A new mode with an empty bandwidth cell on a channel whose parameters were never read:
// the bandwidth is not sent, but the record must stay one the program accepts.
TEST(ChannelCsvImport, NewModeOfAChannelNeverReadInFullKeepsABandwidthOfThatMode)
{
    auto store = samples::Realistic();
    // 03-14's parameters are never exported, so its IFBW cell is empty though the record holds 4;
    // after the switch to USB the checks below require 0 or 1, not the old 4.
    store->MemChData[3][14].IFBW = 4;
    Rows rows = Parse(ExportChannelsCsv(*store, 3));
    rows = {rows[0], rows[14 + 1]};
    Cell(rows, 0, "MODE") = "USB";
    const auto result = ImportChannelsCsv(Join(rows), *store);
    ASSERT_TRUE(result.Ok()) << result.errors.front().Text().toStdString();
    const TMemChElement& r = store->MemChData[3][14];
    EXPECT_EQ(r.AMode, 4);
    EXPECT_LE(r.IFBW, 1);
    // Unlike the NewModeWithoutItsBandwidth case on the fully read 00-00, an empty bandwidth cell
    // here is no error and the ReadState stays as it was.
    EXPECT_EQ(r.ReadState, readstate::kMainRead);
}

// breakIt edits the parsed rows; breakBytes edits the joined file for faults rows cannot show,
// such as bytes that are not UTF-8 or an open quote; errors lists the expected texts in order.
struct ErrorCase {
    const char* name;
    std::function<void(Rows&)> breakIt;
    std::vector<std::string> errors;
    std::function<void(QByteArray&)> breakBytes = [](QByteArray&) {};
};

class ChannelCsvErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ChannelCsvErrors, AreListedByLineAndColumnAndChangeNothing)
{
    auto store = samples::Realistic();
    const auto before = samples::Realistic();
    Rows rows = Parse(ExportChannelsCsv(*store, 0));
    // Row 11 is channel 00-10, unregistered in Realistic; here it becomes a new channel built from
    // 00-00 without parameters.
    rows[11] = rows[1];  // a good new channel 00-10 in the same file must not land either
    rows[11][1] = "10";
    BlankParams(rows, rows[11]);  // never read: its main settings only
    GetParam().breakIt(rows);
    QByteArray csv = Join(rows);
    GetParam().breakBytes(csv);

    const auto result = ImportChannelsCsv(csv, *store);
    std::vector<std::string> got;
    for (const auto& e : result.errors)
        got.push_back(e.Text().toStdString());
    EXPECT_EQ(got, GetParam().errors);
    EXPECT_EQ(result.changedChannels, 0);
    EXPECT_TRUE(samples::SameBytes(*store, *before));
}

const ErrorCase kErrors[] = {
    {"BadFrequency",
     [](Rows& r) { Cell(r, 0, "Freq (MHz)") = "145.5.5"; },
     {"line 2, column 3 (Freq (MHz)): frequency \"145.5.5\" is not 0.1 to 3000 MHz"}},
    {"FrequencyAboveRange",
     [](Rows& r) { Cell(r, 2, "Freq (MHz)") = "3000.00001"; },
     {"line 4, column 3 (Freq (MHz)): frequency \"3000.00001\" is not 0.1 to 3000 MHz"}},
    {"UnknownMode", [](Rows& r) { Cell(r, 1, "MODE") = "XYZ"; }, {"line 3, column 6 (MODE): unknown mode \"XYZ\""}},
    {"TooFewColumns",
     [](Rows& r) {
         // Two fields off row 2, 00-01, leave 30 of the header's 32.
         r[2].removeLast();
         r[2].removeLast();
     },
     {"line 3: 30 fields, the header has 32"}},
    {"QuotedCommaAndLineBreakInTitle",
     [](Rows& r) {
         Cell(r, 1, "Title") = "A,\r\nB";
         Cell(r, 2, "Freq (MHz)") = "abc";  // one line further down because of the break
     },
     {"line 3, column 4 (Title): line break or NUL in the title",
      "line 5, column 3 (Freq (MHz)): frequency \"abc\" is not 0.1 to 3000 MHz"}},
    {"TitleOfThirteen",
     [](Rows& r) { Cell(r, 0, "Title") = "1234567890123"; },
     {"line 2, column 4 (Title): title longer than 12 characters"}},
    {"TitleBeyondLatin1",
     [](Rows& r) { Cell(r, 0, "Title") = "\u0416\u65e5\u672c\u20ac"; },
     {"line 2, column 4 (Title): \"\u0416\" (U+0416) is not a Latin-1 character (titles are sent as 8-bit text)"}},
    {"ParameterOfAChannelNeverRead",
     [](Rows& r) { Cell(r, 10, "NR") = "LOW"; },
     {"line 12, column 13 (NR): the parameters of channel 00-10 were never read in full, so a write sends its main "
      "command only and this value would never reach the receiver (read the channel first)"}},
    {"NewModeWithoutItsBandwidth",
     [](Rows& r) {
         Cell(r, 0, "MODE") = "USB";
         Cell(r, 0, "IFBW") = "";
     },
     {"line 2, column 7 (IFBW): mode USB needs an IF bandwidth of its own"}},
    {"AmpUnder18MHz",
     [](Rows& r) { Cell(r, 2, "AMP/ATT") = "AMP"; },
     {"line 4, column 10 (AMP/ATT): AMP cannot set under 18MHz."}},
    {"BandwidthOfAnotherMode",
     [](Rows& r) { Cell(r, 0, "IFBW") = "2.6k"; },
     {"line 2, column 7 (IFBW): IF bandwidth \"2.6k\" does not belong to mode FM"}},
    {"ModeChangeLeavesOldBandwidth",
     [](Rows& r) { Cell(r, 0, "MODE") = "USB"; },
     {"line 2, column 7 (IFBW): IF bandwidth \"15k\" does not belong to mode USB"}},
    {"UnknownListText",
     [](Rows& r) { Cell(r, 0, "CTCSS") = "100Hz"; },
     {"line 2, column 16 (CTCSS): unknown CTCSS tone \"100Hz\""}},
    {"NumberOutOfRange",
     [](Rows& r) { Cell(r, 0, "ColorCode") = "17"; },
     {"line 2, column 27 (ColorCode): 17 out of range"}},
    {"VoiceScrNotInTens",
     [](Rows& r) { Cell(r, 0, "V.SCR") = "2005"; },
     {"line 2, column 17 (V.SCR): V.SCR 2005 is not 2000 to 7000 Hz in steps of 10"}},
    {"OffsetBeyond39",
     [](Rows& r) { Cell(r, 0, "Offset") = "-40"; },
     {"line 2, column 11 (Offset): offset index 40 out of range 0..39"}},
    {"ChannelGivenTwice",
     [](Rows& r) { r[10][1] = "02"; },
     {"line 11, column 2 (Channel): channel 00-02 was already given on line 4"}},
    {"BankBeyond39", [](Rows& r) { r[3][0] = "40"; }, {"line 4, column 1 (Bank): 40 out of range"}},
    {"EmptyChannelWithValues",
     [](Rows& r) { Cell(r, 3, "Title") = "orphan"; },
     {"line 5, column 4 (Title): a channel without frequency takes no other values"}},
    {"UnknownAndMissingColumns",
     [](Rows& r) { r[0][4] = "Colour"; },
     {"line 1, column 5 (Colour): unknown column", "line 1: column \"F-AU\" is missing"}},
    {"NotUtf8",
     [](Rows&) {},
     {"file: the file is not UTF-8 text"},
     [](QByteArray& csv) { csv.replace("CALLING", "CALL\xff\xfeNG"); }},
    {"QuoteLeftOpen",
     [](Rows&) {},
     {"line 52: a quoted field is not closed"},
     [](QByteArray& csv) { csv.append("00,11,\"open,\r\n"); }},
};

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Files, ChannelCsvErrors, testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
