// SPDX-License-Identifier: GPL-3.0-or-later
// The real program run as a shell runs it, with no display and no platform chosen: a typo
// or an unknown option is refused with a clear line and exit code 2, and the usage is
// printed, instead of the toolkit aborting for want of a display.
#include "CliRun.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CliUsage, TyposAndHelpNeedNoDisplay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        QStringList args;
        int exitCode;
        const char* out;  // start of standard output
        const char* err;  // all of standard error
    } cases[] = {
        {{"reed", "--port", "COM1"}, 2, "", "kestrel-datautility: unknown command 'reed' (did you mean 'read'?)\n"},
        {{"frobnicate"}, 2, "", "kestrel-datautility: unknown command 'frobnicate'\n"},
        {{"--verbose"}, 2, "", "kestrel-datautility: unknown option '--verbose'\n"},
        {{"-platform", "offscreen", "--verbose"}, 2, "", "kestrel-datautility: unknown option '--verbose'\n"},
        {{"help"}, 0, "Usage: kestrel-datautility", ""},
        {{"-h"}, 0, "Usage: kestrel-datautility", ""},
        {{"--help"}, 0, "Usage: kestrel-datautility", ""},
        {{"help", "read"}, 0, "Usage: kestrel-datautility read --port", ""},
        // A subcommand keeps its own option checks.
        {{"ports", "--verbose"}, 2, "", "kestrel-datautility: ports: Unknown option 'verbose'."},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(dir.path(), c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << what << "\n" << r.err.toStdString();
        // An empty expectation means nothing at all on that stream.
        const auto matches = [](const QString& got, const char* want) {
            return *want ? got.startsWith(QLatin1String(want)) : got.isEmpty();
        };
        EXPECT_TRUE(matches(r.out, c.out)) << what << "\n" << r.out.toStdString();
        EXPECT_TRUE(matches(r.err, c.err)) << what << "\n" << r.err.toStdString();
    }
    // The usage names every subcommand.
    const CliResult usage = RunCli(dir.path(), {QStringLiteral("help")});
    for (const char* sub : {"ports", "read", "write", "diff", "export-csv", "import-csv"})
        EXPECT_TRUE(usage.out.contains(QStringLiteral("\n  %1").arg(QLatin1String(sub)))) << sub;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
