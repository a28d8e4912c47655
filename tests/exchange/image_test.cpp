// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExchangeFiles.h"
#include "ImageFile.h"
#include "JsonEdit.h"
#include "StoreSamples.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using exchange::ReadImage;
using exchange::WriteImage;

namespace {

struct RoundTripCase {
    const char* name;
    std::function<std::unique_ptr<TStore>()> make;
};

class ImageRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ImageRoundTrip, SaveThenOpenGivesTheSameStoreAndOpenThenSaveTheSameFile)
{
    const auto original = GetParam().make();
    // The image is built in memory as bytes; writing a file is tested separately below.
    const QByteArray file = WriteImage(*original);

    // A fresh store that has the program's templates, which no image carries.
    auto loaded = samples::Zeroed();
    loaded->MemChEmptyData = original->MemChEmptyData;
    loaded->MemBankEmptyData = original->MemBankEmptyData;
    loaded->SearchBankEmptyData = original->SearchBankEmptyData;
    QString error;
    // On failure ReadImage returns false and puts its reason into error, which is printed.
    ASSERT_TRUE(ReadImage(file, *loaded, error)) << error.toStdString();
    // Opening must rebuild every byte of the store, including its read states and marks.
    EXPECT_TRUE(samples::SameBytes(*original, *loaded));
    // Saving the opened store must give the same bytes, so the writer's output depends only on the
    // store's content.
    EXPECT_EQ(WriteImage(*loaded), file);
}

INSTANTIATE_TEST_SUITE_P(Stores, ImageRoundTrip,
                         testing::Values(RoundTripCase{"Empty", samples::Empty},
                                         RoundTripCase{"Zeroed",
                                                       [] {
                                                           // never filled: templates and offsets all zero
                                                           return samples::Zeroed();
                                                       }},
                                         RoundTripCase{"Realistic", samples::Realistic},
                                         RoundTripCase{"Edges", samples::Edges},
                                         RoundTripCase{"SearchLinkKept",
                                                       [] {
                                                           // the receiver did not take back banks 02 and 07
                                                           auto s = samples::Realistic();
                                                           // Sets the flag and one nonzero byte of the kept
                                                           // list, so the round trip covers both.
                                                           s->SearchLinkKept = true;
                                                           s->SearchLinkKeptList[0] = 0x84;
                                                           return s;
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFile, OpeningKeepsTheTargetsTemplates)
{
    // The templates are the program's own; an image never carries them.
    const QByteArray file = WriteImage(*samples::Zeroed());
    // Realistic has its own templates; opening the zeroed image must not overwrite them.
    auto target = samples::Realistic();
    QString error;
    ASSERT_TRUE(ReadImage(file, *target, error)) << error.toStdString();
    // The template title is still twelve spaces, not the zeroed image's content.
    EXPECT_EQ(TitleText(target->MemChEmptyData.Title), u"            ");
    // The channel data did come from the image: 00-00 is now unregistered.
    EXPECT_EQ(target->MemChData[0][0].MemFlag_RegistedFlag, 0);
}

// A file saved before the program kept its knowledge marks opens as it was saved: its
// region, offsets and groups count as known, its records keep their ReadState.
TEST(ImageFile, VersionOneFilesOpenWithTheirDataCountedAsSaved)
{
    const auto original = samples::Realistic();
    // EditJson with Undefined removes the key, so the file looks as a version 1 writer left it.
    QByteArray file = EditJson(WriteImage(*original), {"known"}, QJsonValue::Undefined);
    file = EditJson(file, {"changes"}, QJsonValue::Undefined);
    file = EditJson(file, {"version"}, 1);
    auto loaded = samples::Zeroed();
    QString error;
    ASSERT_TRUE(ReadImage(file, *loaded, error)) << error.toStdString();
    EXPECT_TRUE(loaded->Known.Region);
    // Every offset entry counts as known, not only those marked in the original.
    EXPECT_TRUE(std::all_of(std::begin(loaded->Known.Offset), std::end(loaded->Known.Offset), [](bool b) { return b; }));
    EXPECT_TRUE(loaded->Known.ScanGrp[9] && loaded->Known.SearchGrp[0]);
    // ReadState is taken as saved from the file.
    EXPECT_EQ(loaded->MemChData[0][0].ReadState, original->MemChData[0][0].ReadState);
    // Channel 07-07 comes out kUnknown, so opening does not lift every record to read.
    EXPECT_EQ(loaded->MemChData[7][7].ReadState, readstate::kUnknown);
}

// Changes made offline survive a save: which records are changed and what they held before.
TEST(ImageFile, ChangeMarksAndOldValuesSurviveASave)
{
    auto original = samples::Realistic();
    TChangeMarks& c = original->Changes;
    c.MemCh[0][0].Changed = true;
    c.MemCh[0][0].HasBase = true;
    // The old value is taken from 00-01 so that it differs from the record's current content.
    c.MemCh[0][0].Base = original->MemChData[0][1];
    c.SearchBank[3].Changed = true;  // never read: no old value
    c.ScanGrp[2].Changed = c.ScanGrp[2].HasBase = true;
    c.ScanGrp[2].Base = original->ScanGrpData[0];
    // Offset entries keep a number as their old value rather than a record.
    c.Offset[4].Changed = c.Offset[4].HasBase = true;
    c.Offset[4].Base = 12500;
    const QByteArray file = WriteImage(*original);

    auto loaded = samples::Zeroed();
    loaded->MemChEmptyData = original->MemChEmptyData;
    loaded->MemBankEmptyData = original->MemBankEmptyData;
    loaded->SearchBankEmptyData = original->SearchBankEmptyData;
    QString error;
    // Starts false so the test sees ReadImage set the optional flag that reports whether the file
    // brought change marks.
    bool marks = false;
    ASSERT_TRUE(ReadImage(file, *loaded, error, &marks)) << error.toStdString();
    EXPECT_TRUE(marks);
    EXPECT_TRUE(samples::SameBytes(*original, *loaded));
    // A record that was never read is written with "old": null.
    EXPECT_TRUE(QJsonDocument::fromJson(file).object()["changes"].toObject()["searchBanks"].toArray()[0]
                    .toObject()["old"]
                    .isNull());
}

// A file saved before the program kept change marks leaves the window's marks alone.
TEST(ImageFile, VersionTwoFilesLeaveTheMarksAlone)
{
    // Removing the changes section and setting version 2 gives a file from before marks were kept.
    QByteArray file = EditJson(WriteImage(*samples::Realistic()), {"changes"}, QJsonValue::Undefined);
    file = EditJson(file, {"version"}, 2);
    auto target = samples::Zeroed();
    target->Changes.MemCh[1][1].Changed = true;
    QString error;
    // Starts true, so the check below shows that ReadImage cleared it.
    bool marks = true;
    ASSERT_TRUE(ReadImage(file, *target, error, &marks)) << error.toStdString();
    EXPECT_FALSE(marks);
    // The target's own mark survives because a version 2 file brings no marks to replace it.
    EXPECT_TRUE(target->Changes.MemCh[1][1].Changed);
    // A version 3 file must carry its marks, even when none are set.
    const QByteArray noChanges = EditJson(WriteImage(*samples::Realistic()), {"changes"}, QJsonValue::Undefined);
    // The same removal without lowering the version is refused, since version 3 requires the
    // section.
    EXPECT_FALSE(ReadImage(noChanges, *target, error));
    EXPECT_EQ(error, "changes: missing");
}

TEST(ImageFile, NamesFieldsAndCarriesTitlesAndLinksReadably)
{
    const QByteArray file = WriteImage(*samples::Realistic());
    // Fields are named; titles are written as padded text with JSON escapes; OffsetFreq is written
    // signed.
    for (const char* expected :
         {"\"format\": \"Kestrel DataUtility image\"", "\"version\": 3",
          "\"writer\": \"Kestrel DataUtility " KESTREL_PROJECT_VERSION "\"", "\"RxFreq\": 145500000",
          "\"Title\": \"CALLING     \"", "\"Title\": \"40m, \\\"CW\\\"   \"", "\"OffsetFreq\": -3"})
        EXPECT_TRUE(file.contains(expected)) << expected;
    const QJsonObject top = QJsonDocument::fromJson(file).object();
    // Links are written as ascending lists of bank numbers: scan group 0 links banks 00, 03 and
    // 39.
    EXPECT_EQ(top["scanGroups"].toArray()[0].toObject()["Link"].toArray(), (QJsonArray{0, 3, 39}));
    EXPECT_EQ(top["searchGroups"].toArray()[4].toObject()["Link"].toArray(), (QJsonArray{1}));
}

// Files that must open whatever program wrote them: the writer field is only a note.
struct WriterCase {
    const char* name;
    QJsonValue writer;  // Undefined: no writer field, as in files of 0.1.0
};

class ImageWriter : public testing::TestWithParam<WriterCase> {};

TEST_P(ImageWriter, OpensWithAnyOrNoWriter)
{
    const auto original = samples::Realistic();
    const QByteArray file = EditJson(WriteImage(*original), {"writer"}, GetParam().writer);
    // Confirms the edit took place (or that the key is gone), so the load below really sees that
    // writer value.
    ASSERT_EQ(QJsonDocument::fromJson(file).object().value("writer"), GetParam().writer);
    auto loaded = samples::Zeroed();
    loaded->MemChEmptyData = original->MemChEmptyData;
    loaded->MemBankEmptyData = original->MemBankEmptyData;
    loaded->SearchBankEmptyData = original->SearchBankEmptyData;
    QString error;
    ASSERT_TRUE(ReadImage(file, *loaded, error)) << error.toStdString();
    // The writer text has no effect on what is loaded.
    EXPECT_TRUE(samples::SameBytes(*original, *loaded));
}

INSTANTIATE_TEST_SUITE_P(Files, ImageWriter,
                         testing::Values(WriterCase{"Absent", QJsonValue::Undefined},
                                         WriterCase{"ThisVersion",
                                                    QStringLiteral("Kestrel DataUtility " KESTREL_PROJECT_VERSION)},
                                         WriterCase{"LaterVersion", QStringLiteral("Kestrel DataUtility 9.3.1")},
                                         WriterCase{"OtherProgram", QStringLiteral("some other editor")},
                                         WriterCase{"EmptyText", QStringLiteral("")}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    // Turns a good image into a broken one.
    std::function<QByteArray(const QByteArray&)> breakIt;
    const char* message;  // the whole message, or its start when it ends with "*"
};

class ImageRefusal : public testing::TestWithParam<BrokenCase> {};

TEST_P(ImageRefusal, NamesThePlaceAndLeavesTheStoreAsItWas)
{
    // The image is built from Edges and opened into a Realistic store, so any partial write would
    // show as a difference from the baseline.
    const QByteArray good = WriteImage(*samples::Edges());
    auto store = samples::Realistic();
    const auto before = samples::Realistic();

    QString error;
    EXPECT_FALSE(ReadImage(GetParam().breakIt(good), *store, error));
    const std::string want = GetParam().message;
    // A trailing "*" means only the text before it is compared. For example, "line *" checks "line
    // " alone, since a parse error's position depends on where the cut falls.
    if (!want.empty() && want.back() == '*')
        EXPECT_EQ(error.toStdString().substr(0, want.size() - 1), want.substr(0, want.size() - 1));
    else
        EXPECT_EQ(error.toStdString(), want);
    // The store must be untouched, so the reader has to check the whole file before storing any of
    // it.
    EXPECT_TRUE(samples::SameBytes(*store, *before));
}

// A short name so that each entry of the table below fits on one line.
QByteArray Set(const QByteArray& f, const QStringList& path, const QJsonValue& v)
{
    return EditJson(f, path, v);
}

const BrokenCase kBroken[] = {
    {"Truncated", [](const QByteArray& f) { return f.left(f.size() / 2); }, "line *"},
    {"Empty", [](const QByteArray&) { return QByteArray(); }, "line 1, column 1: syntax error*"},
    {"NotAnImage", [](const QByteArray&) { return QByteArray("[1, 2]"); }, "the file holds no image"},
    {"WrongVersion", [](const QByteArray& f) { return Set(f, {"version"}, 4); },
     "version: 4 is not supported (this program reads versions 1 to 3)"},
    {"NoKnownMarks", [](const QByteArray& f) { return Set(f, {"known"}, QJsonValue::Undefined); }, "known: missing"},
    {"KnownMarkNotTrueOrFalse", [](const QByteArray& f) { return Set(f, {"known", "Region"}, 1); },
     "known.Region: a number where true or false belongs"},
    {"NoVersion", [](const QByteArray& f) { return Set(f, {"version"}, QJsonValue::Undefined); }, "version: missing"},
    {"WriterNotText", [](const QByteArray& f) { return Set(f, {"writer"}, 2); },
     "writer: a number where a text belongs"},
    {"FrequencyOutOfRange",
     [](const QByteArray& f) {
         // 5000000000 does not fit in 32 bits and lies above 3000000000, the upper edge accepted
         // in the test below.
         return Set(f, {"memory", "3", "channels", "12", "RxFreq"}, 5000000000.0);
     },
     "memory.bank 3.channel 12.RxFreq: 5000000000 out of range"},
    {"FrequencyBelowRange",
     [](const QByteArray& f) {
         // 99999 is refused, while both 100000 and 0 pass in the test below, so the accepted range
         // has a gap below 100000 apart from zero.
         return Set(f, {"memory", "0", "channels", "1", "RxFreq"}, 99999);
     },
     "memory.bank 0.channel 1.RxFreq: 99999 out of range"},
    // The receiver keeps 12 characters of 8-bit text: a title it cannot hold as given would
    // go out changed and never read back as written.
    {"ChannelTitleOfThirteen",
     [](const QByteArray& f) {
         // Thirteen characters, one more than a title may hold.
         return Set(f, {"memory", "3", "channels", "12", "Title"}, QStringLiteral("1234567890123"));
     },
     "memory.bank 3.channel 12.Title: 13 characters, at most 12"},
    {"HeaderTitleOfFourteen",
     [](const QByteArray& f) {
         // Bank headers have the same twelve-character limit as channels.
         return Set(f, {"memory", "7", "header", "Title"}, QStringLiteral("12345678901234"));
     },
     "memory.bank 7.header.Title: 14 characters, at most 12"},
    {"TitleBeyondLatin1",
     [](const QByteArray& f) {
         // The first character is Latin-1 and passes. The error names the first one that is not,
         // U+0416, and stops there.
         return Set(f, {"searchBanks", "2", "Title"}, QStringLiteral("\u00ff\u0416\u65e5\u672c\u20ac"));
     },
     "searchBanks.searchBank 2.Title: \"\u0416\" (U+0416) is not a Latin-1 character (titles are sent as 8-bit "
     "text)"},
    {"TitleOutsideTheBasicPlane",
     [](const QByteArray& f) {
         // The error shows the whole code point U+1F4FB, not its UTF-16 halves.
         return Set(f, {"memory", "0", "channels", "1", "Title"}, QStringLiteral("AB\U0001F4FB"));
     },
     "memory.bank 0.channel 1.Title: \"\U0001F4FB\" (U+1F4FB) is not a Latin-1 character (titles are sent as "
     "8-bit text)"},
    {"TitleOfAChangesOldValue",
     [](const QByteArray& f) {
         // Copies channel 01-04 as written in the file, to serve as the old value of a change
         // entry.
         QJsonObject old = QJsonDocument::fromJson(f).object()["memory"].toArray()[1].toObject()["channels"]
                               .toArray()[4].toObject();
         // Old values in change entries are checked as strictly as current ones.
         old["Title"] = QStringLiteral("\u0416");
         // Replaces the channel change list with this one entry, so the error path is entry 0.
         return Set(f, {"changes", "channels"},
                    QJsonArray{QJsonObject{{"bank", 1}, {"channel", 4}, {"old", old}}});
     },
     "changes.channels.entry 0.old.Title: \"\u0416\" (U+0416) is not a Latin-1 character (titles are sent as "
     "8-bit text)"},
    {"LineBreakInTitle",
     [](const QByteArray& f) {
         // A line break in a title is refused with its own message rather than as a character
         // outside Latin-1.
         return Set(f, {"searchBanks", "2", "Title"}, QStringLiteral("AB\r\nCD"));
     },
     "searchBanks.searchBank 2.Title: line break in a title"},
    {"Fraction",
     [](const QByteArray& f) {
         // Whole-number fields refuse fractions rather than rounding them.
         return Set(f, {"memory", "0", "channels", "0", "VoiceSCR"}, 250.5);
     },
     "memory.bank 0.channel 0.VoiceSCR: 250.5 is not a whole number"},
    {"TextForNumber", [](const QByteArray& f) { return Set(f, {"Region"}, QStringLiteral("1")); },
     "Region: a text where a whole number belongs"},
    {"RegionThree", [](const QByteArray& f) { return Set(f, {"Region"}, 3); }, "Region: 3 out of range"},
    {"BandwidthBeyondMode",
     [](const QByteArray& f) {
         const QByteArray am = Set(f, {"memory", "1", "channels", "0", "AMode"}, 1);
         // The IFBW range depends on the mode: 4 would pass for other modes but not with AMode 1,
         // and the message names the mode.
         return Set(am, {"memory", "1", "channels", "0", "IFBW"}, 4);
     },
     "memory.bank 1.channel 0.IFBW: 4 out of range for AMode 1"},
    {"ReservedFieldSet",
     [](const QByteArray& f) {
         // RevTone of a search bank must be 0, so 1 is reported as out of range.
         return Set(f, {"searchBanks", "5", "RevTone"}, 1);
     },
     "searchBanks.searchBank 5.RevTone: 1 out of range"},
    {"MissingField",
     [](const QByteArray& f) {
         // Every field is required, checked here on the very last channel of the last bank.
         return Set(f, {"memory", "39", "channels", "49", "DCS_CODE"}, QJsonValue::Undefined);
     },
     "memory.bank 39.channel 49.DCS_CODE: missing"},
    {"UnknownField",
     [](const QByteArray& f) {
         // Unknown keys are refused rather than ignored.
         return Set(f, {"scanGroups", "9", "Colour"}, 1);
     },
     "scanGroups.group 9: unknown field \"Colour\""},
    {"ChannelOutOfPlace",
     [](const QByteArray& f) {
         // Each channel object carries its own index, which must equal its position in the array.
         return Set(f, {"memory", "2", "channels", "5", "channel"}, 6);
     },
     "memory.bank 2.channel 5.channel: 6 stands in the place of 5"},
    {"ShortBankList",
     [](const QByteArray& f) {
         QJsonArray banks = QJsonDocument::fromJson(f).object()["memory"].toArray();
         banks.removeLast();
         // A memory list one bank short is refused with the count found and the count wanted.
         return Set(f, {"memory"}, banks);
     },
     "memory: 39 banks, expected 40"},
    {"LinkBeyondBank39",
     [](const QByteArray& f) {
         // Link entries are bank numbers from 0 to 39.
         return Set(f, {"searchGroups", "1", "Link"}, QJsonArray{2, 40});
     },
     "searchGroups.group 1.Link: 40 out of range"},
    {"KeptSearchLinkBeyondBank39", [](const QByteArray& f) { return Set(f, {"searchLinkKept"}, QJsonArray{2, 40}); },
     "searchLinkKept: 40 out of range"},
    {"ScanGroupWithStoreFlag",
     [](const QByteArray& f) {
         // Scan groups carry GrpFlag_AutoStore, but it must be 0.
         return Set(f, {"scanGroups", "0", "GrpFlag_AutoStore"}, 1);
     },
     "scanGroups.group 0.GrpFlag_AutoStore: 1 out of range"},
    {"OffsetEntryZeroSet",
     [](const QByteArray& f) {
         QJsonArray t = QJsonDocument::fromJson(f).object()["OffsetFreqTable"].toArray();
         // Entry 0 of the offset table must hold 0.
         t[0] = 5;
         return Set(f, {"OffsetFreqTable"}, t);
     },
     "OffsetFreqTable.entry 0: 5 out of range"},
    // The JSON reader would keep the last of two equal keys and drop the other unseen.
    {"KeyTwiceAtTheTop",
     [](const QByteArray& f) {
         QByteArray out = f;
         // Depends on the writer's layout of the key, with a four-space indent. The duplicate is
         // reported with its position, which is matched only as a prefix.
         return out.replace("\"Region\": 2,", "\"Region\": 1,\n    \"Region\": 2,");
     },
     "Region: given twice in one object (line *"},
    {"KeyTwiceInAChannel",
     [](const QByteArray& f) {
         // The first channel of the file is 00-00.
         QByteArray out = f;
         const qsizetype at = out.indexOf("\"RxFreq\"");
         // Inserts a second RxFreq into the first channel object, ahead of the real one.
         return out.insert(at, "\"RxFreq\": 145000000, ");
     },
     "memory.bank 0.channel 0.RxFreq: given twice in one object (line *"},
    {"KeyTwiceSpelledWithAnEscape",
     [](const QByteArray& f) {
         QByteArray out = f;
         // Searches from the searchBanks key so the insertion lands in search bank 0, not in a
         // memory channel.
         const qsizetype at = out.indexOf("\"Title\"", out.lastIndexOf("\"searchBanks\""));
         // Duplicate keys are found after escapes are decoded, so an escaped spelling of Title
         // still counts as the same key.
         return out.insert(at, "\"T\\u0069tle\": \"x\", ");
     },
     "searchBanks.searchBank 0.Title: given twice in one object (line *"},
    {"KeyTwiceInAChangeEntry",
     [](const QByteArray& f) {
         QByteArray out = Set(f, {"changes", "offsets"}, QJsonArray{QJsonObject{{"entry", 4}, {"old", 100}}});
         const qsizetype at = out.indexOf("\"entry\": 4");
         // The duplicate "old" goes into an offset change entry, before its "entry" key.
         return out.insert(at, "\"old\": 5, ");
     },
     "changes.offsets.entry 0.old: given twice in one object (line *"},
    // Two entries for one record: which old value stands would be a matter of order.
    {"ChangeListedTwice",
     [](const QByteArray& f) {
         const QJsonObject entry{{"bank", 1}, {"channel", 2}, {"old", QJsonValue::Null}};
         const QJsonObject other{{"bank", 2}, {"channel", 1}, {"old", QJsonValue::Null}};
         // The error names entry 2, the second listing. The other entry, with bank and channel
         // swapped, is not taken as a duplicate.
         return Set(f, {"changes", "channels"}, QJsonArray{entry, other, entry});
     },
     "changes.channels.entry 2: channel 01-02 is listed twice"},
    {"OffsetChangeListedTwice",
     [](const QByteArray& f) {
         const QJsonObject entry{{"entry", 7}, {"old", 100}};
         // Offset changes are checked for duplicates just like record changes.
         return Set(f, {"changes", "offsets"}, QJsonArray{entry, entry});
     },
     "changes.offsets.entry 1: offset entry 07 is listed twice"},
};

INSTANTIATE_TEST_SUITE_P(Files, ImageRefusal, testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFile, TheLastGoodValueOfEveryRangePasses)
{
    // Guards against refusing what the program itself accepts: one value per edge.
    const QByteArray good = WriteImage(*samples::Realistic());
    // One value on each accepted edge, including RxFreq 0 and OffsetFreq -39.
    const std::pair<QStringList, qint64> edges[] = {
        {{"memory", "0", "channels", "0", "RxFreq"}, 3000000000},
        {{"memory", "0", "channels", "0", "RxFreq"}, 100000},
        {{"memory", "0", "channels", "0", "RxFreq"}, 0},
        {{"memory", "0", "channels", "0", "VoiceSCR"}, 0},
        {{"memory", "0", "channels", "0", "OffsetFreq"}, -39},
        {{"searchBanks", "0", "StepFreq"}, 999999},
        {{"searchGroups", "0", "Delay"}, 100},
    };
    for (const auto& [path, value] : edges) {
        // Each edit is opened into a fresh Empty store, so one case cannot affect another.
        auto store = samples::Empty();
        QString error;
        EXPECT_TRUE(ReadImage(EditJson(good, path, value), *store, error))
            << path.join('.').toStdString() << " = " << value << ": " << error.toStdString();
    }
}

TEST(ImageFiles, SavedFileOpensAndAFailedSaveNamesTheFile)
{
    // The temporary directory and everything in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("backup.json"));
    const auto store = samples::Realistic();
    QString error;
    // Saves through SaveFileAtomically, then checks that only the target file remains in the
    // directory.
    ASSERT_TRUE(exchange::SaveFileAtomically(path, WriteImage(*store), error)) << error.toStdString();
    // Nothing but the file itself is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("backup.json")});

    QByteArray bytes;
    // Reads the file back from disk, so the round trip goes through the real file.
    ASSERT_TRUE(exchange::ReadWholeFile(path, bytes, error));
    auto loaded = samples::Empty();
    ASSERT_TRUE(ReadImage(bytes, *loaded, error));
    EXPECT_TRUE(samples::SameBytes(*store, *loaded));

    // The subdirectory does not exist, so both saving and reading must fail.
    const QString nowhere = dir.filePath(QStringLiteral("missing/backup.json"));
    EXPECT_FALSE(exchange::SaveFileAtomically(nowhere, bytes, error));
    // The error text must name the path that failed.
    EXPECT_TRUE(error.contains(nowhere)) << error.toStdString();
    EXPECT_FALSE(exchange::ReadWholeFile(nowhere, bytes, error));
    EXPECT_TRUE(error.contains(nowhere)) << error.toStdString();
}

}  // namespace
