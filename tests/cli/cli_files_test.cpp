// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's file subcommands run as a script runs them (child process, no display):
// CSV export and import through the windows' exchange code, and usage errors.
#include "CliRun.h"
#include "ImageFile.h"
#include "StoreSamples.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each test gets its own temporary folder holding a JSON image of the realistic sample, so no test
// sees files left by another.
class CliFiles : public testing::Test {
protected:
    // QTemporaryDir deletes the folder and everything written into it when the fixture is
    // destroyed at the end of each test.
    QTemporaryDir dir;
    QString image;

    // The image is written before any test body runs; if the folder or the file cannot be made,
    // the ASSERT ends the test before any command runs against a missing image.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        image = dir.filePath(QStringLiteral("image.json"));
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exchange::WriteImage(*samples::Realistic()));
    }
    // Every run of the command line goes through RunCli with the fixture's folder as its first
    // argument.
    CliResult Run(const QStringList& args) { return RunCli(dir.path(), args); }
    // Builds a name inside the fixture folder; the file need not exist yet.
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

TEST_F(CliFiles, CsvExportThenImportChangesNothingAndAnEditShowsInDiff)
{
    const QString csv = Path("channels.csv");
    // export-csv takes the image and then the CSV file to write as positional arguments.
    const CliResult out = Run({QStringLiteral("export-csv"), image, csv});
    ASSERT_EQ(out.exitCode, 0) << out.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    ASSERT_TRUE(text.startsWith("Bank,Channel,Freq (MHz),Title"));

    const QString same = Path("same.json");
    // import-csv merges the CSV into the image and writes the result to --output, leaving the
    // input image as it was so diff can compare the two.
    const CliResult in = Run({QStringLiteral("import-csv"), image, csv, QStringLiteral("--output"), same});
    ASSERT_EQ(in.exitCode, 0) << in.err.toStdString();
    // The summary is printed on standard error, so the check reads err, not out.
    EXPECT_TRUE(in.err.contains(QLatin1String("0 channel(s) changed"))) << in.err.toStdString();
    // Exit code 0 from diff means the two images are equal; the edited import below expects 1.
    EXPECT_EQ(Run({QStringLiteral("diff"), image, same}).exitCode, 0);

    // Channel 00-00 of the sample is 145.5 MHz; the spreadsheet moves it.
    ASSERT_TRUE(text.contains("\n00,00,145.50000,"));
    // Only the frequency cell changes, 145.50000 to 145.52500, keeping the five decimals the
    // export wrote.
    text.replace("\n00,00,145.50000,", "\n00,00,145.52500,");
    // Opening WriteOnly truncates the file, so the edited text replaces the old contents whole.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    const QString moved = Path("moved.json");
    ASSERT_EQ(Run({QStringLiteral("import-csv"), image, csv, QStringLiteral("--output"), moved}).exitCode, 0);
    const CliResult diff = Run({QStringLiteral("diff"), image, moved});
    EXPECT_EQ(diff.exitCode, 1);
    // diff prints one line per changed field in the form "bank BB channel CC: column: old → new".
    EXPECT_EQ(diff.out, QStringLiteral("bank 00 channel 00: Freq (MHz): 145.50000 \u2192 145.52500\n"));
}

TEST_F(CliFiles, FileAndUsageErrorsNameThePlaceAndExitWith2)
{
    const QString csv = Path("bad.csv");
    ASSERT_EQ(Run({QStringLiteral("export-csv"), QStringLiteral("--bank"), QStringLiteral("00"), image, csv}).exitCode, 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    ASSERT_TRUE(text.contains("\n00,00,145.50000,"));
    EXPECT_FALSE(text.contains("\n01,00,")) << "--bank 00 exports bank 00 only";
    text.replace("\n00,00,145.50000,", "\n00,00,not a frequency,");
    // ReadWrite does not truncate, and after readAll the position is at the end; without resize(0)
    // the new text would be appended after the old.
    f.resize(0);
    f.write(text);
    f.close();
    const QString never = Path("never.json");
    const CliResult bad = Run({QStringLiteral("import-csv"), image, csv, QStringLiteral("--output"), never});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(csv + QStringLiteral(": line 2, column 3"))) << bad.err.toStdString();
    // A failed import must leave no output image behind, not even a partial one.
    EXPECT_FALSE(QFile::exists(never));

    QFile broken(Path("broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Changing the Region value from 2 to 7 gives an image that export-csv refuses; the error must
    // start with the file name and name the Region field.
    broken.write(exchange::WriteImage(*samples::Realistic()).replace("\"Region\": 2", "\"Region\": 7"));
    broken.close();
    const CliResult image2 = Run({QStringLiteral("export-csv"), broken.fileName(), Path("x.csv")});
    EXPECT_EQ(image2.exitCode, 2);
    EXPECT_TRUE(image2.err.contains(broken.fileName() + QStringLiteral(": Region"))) << image2.err.toStdString();

    // Each usage case pairs a command line with a fragment its error must contain; all of them
    // must exit with 2.
    const struct {
        QStringList args;
        const char* says;
    } usage[] = {
        {{QStringLiteral("read"), QStringLiteral("--output"), never}, "--port"},
        {{QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("COM1"), QStringLiteral("--banks"),
          QStringLiteral("00-40"), QStringLiteral("--output"), never},
         "--banks"},
        {{QStringLiteral("write"), QStringLiteral("--port"), QStringLiteral("COM1")}, "missing"},
        {{QStringLiteral("diff"), image}, "two images"},
        {{QStringLiteral("ports"), QStringLiteral("--frobnicate")}, "frobnicate"},
    };
    // The joined arguments are printed with a failure so the failing case can be told apart.
    for (const auto& u : usage) {
        const CliResult r = Run(u.args);
        EXPECT_EQ(r.exitCode, 2) << u.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(u.says))) << r.err.toStdString();
    }
}

// The file subcommands check the file they will write before they read anything.
TEST_F(CliFiles, AnOutputThatCannotBeWrittenIsRefusedFirst)
{
    const QString csv = Path("channels.csv");
    ASSERT_EQ(Run({QStringLiteral("export-csv"), image, csv}).exitCode, 0);
    // A path whose folder does not exist.
    const QString missing = Path("no-such-folder/out");
    // A path that treats the image, a regular file, as a folder.
    const QString underFile = image + QStringLiteral("/out");
    const struct {
        QStringList args;
        QString path;
        const char* why;
    } cases[] = {
        {{QStringLiteral("export-csv"), image, missing}, missing, "does not exist"},
        {{QStringLiteral("export-csv"), image, underFile}, underFile, "is not a folder"},
        {{QStringLiteral("import-csv"), image, csv, QStringLiteral("--output"), missing}, missing, "does not exist"},
        {{QStringLiteral("import-csv"), image, csv, QStringLiteral("--output"), dir.path()}, dir.path(), "it is a folder"},
    };
    // Each case must fail with exit code 2 and name the path and the reason; the CSV made above is
    // valid, so only the output check can cause the refusal.
    for (const auto& c : cases) {
        const CliResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        // The message form is "<path> cannot be written: <reason>", with the reason varying by
        // case.
        EXPECT_TRUE(r.err.contains(c.path + QStringLiteral(" cannot be written: ")) && r.err.contains(QLatin1String(c.why)))
            << r.err.toStdString();
    }
}

// import-csv takes only what a write will send: a parameter of a channel never read in full
// is refused at its row, and no image is written.
TEST_F(CliFiles, ImportCsvRefusesAParameterAWriteWouldNotSend)
{
    const QString csv = Path("bank03.csv");
    ASSERT_EQ(Run({QStringLiteral("export-csv"), QStringLiteral("--bank"), QStringLiteral("03"), image, csv}).exitCode, 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    // 03-14 of the sample was read with its main answer only: its parameter cells are empty.
    const QByteArray row = "\n03,14,380.01250,TETRA,OFF,T-TC,,OFF,OFF,,,,,,,,";
    ASSERT_TRUE(text.contains(row)) << text.toStdString();
    // Removing one comma and adding SRCH puts a value in column 16, the CTCSS column, which was
    // empty for this channel.
    text.replace(row, "\n03,14,380.01250,TETRA,OFF,T-TC,,OFF,OFF,,,,,,,SRCH,");
    // Empties the file before writing, since ReadWrite kept the old contents and readAll left the
    // position at the end.
    f.resize(0);
    f.write(text);
    f.close();
    const QString never = Path("never.json");
    const CliResult r = Run({QStringLiteral("import-csv"), image, csv, QStringLiteral("--output"), never});
    EXPECT_EQ(r.exitCode, 2);
    // The error names file, line, column and column title, then the channel whose parameters were
    // never read in full.
    EXPECT_TRUE(r.err.contains(csv + QStringLiteral(": line 16, column 16 (CTCSS): the parameters of channel 03-14 "
                                                    "were never read in full")))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(never));
}

// The generic layout: one bank out and back in; a row the receiver cannot hold is named with
// its reason and no image is written; the layout's options are refused with exit code 2.
TEST_F(CliFiles, GenericLayoutExportImportAndItsOptions)
{
    const QString csv = Path("generic.csv");
    // The generic layout needs --bank on every command that uses it, so each run below adds --bank
    // 00.
    const QStringList generic{QStringLiteral("--layout"), QStringLiteral("generic")};
    ASSERT_EQ(Run(QStringList{QStringLiteral("export-csv")} + generic + QStringList{QStringLiteral("--bank"),
                                                                                   QStringLiteral("00"), image, csv})
                  .exitCode,
              0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    // The generic layout has its own header, uses CRLF line ends and numbers rows by Location, so
    // channel 00 is Location 0.
    EXPECT_TRUE(text.startsWith("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                                "DtcsPolarity,Mode,TStep,Skip,Comment\r\n0,CALLING,145.500000,-,0.500000,TSQL,"))
        << text.toStdString();

    // Each import reads the same CSV into the same image and differs only in the output file.
    const auto import = [&](const QString& out) {
        return Run(QStringList{QStringLiteral("import-csv")} + generic +
                   QStringList{QStringLiteral("--bank"), QStringLiteral("00"), image, csv, QStringLiteral("--output"), out});
    };
    const QString same = Path("same.json");
    const CliResult in = import(same);
    ASSERT_EQ(in.exitCode, 0) << in.err.toStdString();
    // Bank 00 of the sample gives three rows, and importing them unchanged changes no channel.
    EXPECT_TRUE(in.err.contains(QLatin1String("3 rows read, 0 channel(s) changed"))) << in.err.toStdString();
    EXPECT_EQ(Run({QStringLiteral("diff"), image, same}).exitCode, 0);

    // Renames channel 00 in the Name cell; the diff below reports it as a Title change.
    text.replace("\n0,CALLING,", "\n0,CQ CALL,");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text + "5,Split,146.52,split,147,,88.5,88.5,023,NN,FM,5,,\r\n");
    f.close();
    const QString never = Path("never.json");
    const CliResult bad = import(never);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(csv + QStringLiteral(": line 5, column 4 (Duplex): Duplex \"split\"")))
        << bad.err.toStdString();
    EXPECT_FALSE(QFile::exists(never));

    // Rewrites the file without the bad row, so only the rename remains.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    const QString renamed = Path("renamed.json");
    ASSERT_EQ(import(renamed).exitCode, 0);
    const CliResult diff = Run({QStringLiteral("diff"), image, renamed});
    EXPECT_EQ(diff.exitCode, 1);
    EXPECT_TRUE(diff.out.startsWith(QStringLiteral("bank 00 channel 00: Title: "))) << diff.out.toStdString();

    // Option errors of the generic layout: --layout generic without --bank, an unknown layout
    // name, --bank without the generic layout, and a bank range where one bank is required.
    const struct {
        QStringList args;
        const char* says;
    } usage[] = {
        {{QStringLiteral("import-csv"), QStringLiteral("--layout"), QStringLiteral("generic"), image, csv,
          QStringLiteral("--output"), never},
         "--layout generic needs --bank NN"},
        {{QStringLiteral("import-csv"), QStringLiteral("--layout"), QStringLiteral("yaml"), image, csv,
          QStringLiteral("--output"), never},
         "--layout: \"yaml\" is neither own nor generic"},
        {{QStringLiteral("import-csv"), QStringLiteral("--bank"), QStringLiteral("03"), image, csv,
          QStringLiteral("--output"), never},
         "--bank is for --layout generic"},
        {{QStringLiteral("export-csv"), QStringLiteral("--layout"), QStringLiteral("generic"), QStringLiteral("--bank"),
          QStringLiteral("01-02"), image, Path("x.csv")},
         "--bank: \"01-02\" is not one bank"},
    };
    for (const auto& u : usage) {
        const CliResult r = Run(u.args);
        EXPECT_EQ(r.exitCode, 2) << u.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(u.says))) << r.err.toStdString();
    }
    // None of the refused commands may have written its output file.
    EXPECT_FALSE(QFile::exists(never));
    EXPECT_FALSE(QFile::exists(Path("x.csv")));
}

TEST_F(CliFiles, EverySubcommandHasHelpWithoutADisplay)
{
    // Every subcommand must answer --help with exit code 0 and a usage line starting with its own
    // name.
    for (const char* sub : {"ports", "read", "write", "diff", "export-csv", "import-csv"}) {
        const CliResult r = Run({QLatin1String(sub), QStringLiteral("--help")});
        EXPECT_EQ(r.exitCode, 0) << sub;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: kestrel-datautility %1").arg(QLatin1String(sub))))
            << r.out.toStdString();
    }
}

int main(int argc, char** argv)
{
    // The core application object lives for the whole test run and is created before any test, so
    // Qt code in the tests has one; no display is involved.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
