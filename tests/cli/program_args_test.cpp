// SPDX-License-Identifier: GPL-3.0-or-later
// The program's first decision: subcommand, windows, usage, version or a refused typo, with
// the toolkit's own window options let through for the windows.
#include "ProgramArgs.h"

#include <gtest/gtest.h>

using namespace cli;
using Kind = TProgramStart::Kind;

namespace {

// ClassifyArguments takes the full argument list with argv[0]. Classify prepends the program name,
// which is also the prefix of every expected error line.
TProgramStart Classify(const QStringList& rest)
{
    return ClassifyArguments(QStringList{QStringLiteral("kestrel-datautility")} + rest);
}

}  // namespace

TEST(ProgramArgs, EachArgumentListGoesWhereItBelongs)
{
    // The error is the whole line the user would see, and it is empty for every kind except
    // Refused. The cases show these rules. A window option consumes its value, so "offscreen" is
    // never taken as a command. A missing value or the "=value" form is refused. A subcommand
    // placed after a window option is refused. "help" checks the command it is given.
    const struct {
        QStringList args;
        Kind kind;
        const char* error;  // Refused: the whole line
    } cases[] = {
        {{}, Kind::Windows, ""},
        {{"-platform", "offscreen"}, Kind::Windows, ""},
        {{"--platform", "offscreen", "-reverse", "-style=Fusion", "-stylesheet", "x.qss"}, Kind::Windows, ""},
        {{"-session", "1234_5", "-qwindowgeometry", "800x600+0+0"}, Kind::Windows, ""},
        {{"read", "--port", "COM1"}, Kind::Subcommand, ""},
        {{"help"}, Kind::Usage, ""},
        {{"-h"}, Kind::Usage, ""},
        {{"-platform", "offscreen", "--help"}, Kind::Usage, ""},
        {{"--version"}, Kind::Version, ""},
        {{"reed"}, Kind::Refused, "kestrel-datautility: unknown command 'reed' (did you mean 'read'?)"},
        {{"raed"}, Kind::Refused, "kestrel-datautility: unknown command 'raed' (did you mean 'read'?)"},
        {{"export"}, Kind::Refused, "kestrel-datautility: unknown command 'export' (did you mean 'export-csv'?)"},
        {{"backup"}, Kind::Refused, "kestrel-datautility: unknown command 'backup'"},
        {{"rd"}, Kind::Refused, "kestrel-datautility: unknown command 'rd'"},
        {{"--verbose"}, Kind::Refused, "kestrel-datautility: unknown option '--verbose'"},
        {{"--versoin"}, Kind::Refused, "kestrel-datautility: unknown option '--versoin' (did you mean '--version'?)"},
        {{"-platfrom", "xcb"}, Kind::Refused,
         "kestrel-datautility: unknown option '-platfrom' (did you mean '-platform'?)"},
        // A window option's value is not a command; what follows it is.
        {{"-platform", "offscreen", "reed"}, Kind::Refused,
         "kestrel-datautility: unknown command 'reed' (did you mean 'read'?)"},
        {{"-platform"}, Kind::Refused, "kestrel-datautility: option '-platform' needs a value"},
        {{"-platform=offscreen"}, Kind::Refused,
         "kestrel-datautility: unknown option '-platform=offscreen' (did you mean '-platform'?)"},
        {{"-reverse", "read"}, Kind::Refused,
         "kestrel-datautility: 'read' must come first, before any window option"},
        {{"help", "wirte"}, Kind::Refused, "kestrel-datautility: unknown command 'wirte' (did you mean 'write'?)"},
    };
    // "rd" is two edits from "read" yet gets no suggestion, while "raed" gets one. A suggestion
    // therefore depends on more than the distance alone.
    for (const auto& c : cases) {
        const TProgramStart s = Classify(c.args);
        EXPECT_EQ(s.kind, c.kind) << c.args.join(' ').toStdString();
        // Both kind and text are checked per row, and the joined arguments name the failing row.
        EXPECT_EQ(s.error, QLatin1String(c.error)) << c.args.join(' ').toStdString();
    }
}

TEST(ProgramArgs, HelpWithASubcommandAsksThatSubcommandsHelp)
{
    // "help diff" is rewritten into the subcommand's own call with "--help" appended, not shown as
    // the top-level usage.
    const TProgramStart s = Classify({"help", "diff"});
    ASSERT_EQ(s.kind, Kind::Subcommand);
    EXPECT_EQ(s.subcommandArgs, (QStringList{"kestrel-datautility", "diff", "--help"}));
    // A subcommand gets its arguments untouched, its own checks included.
    const QStringList read{"kestrel-datautility", "read", "--verbose"};
    // "--verbose" is refused at top level, yet it must reach "read" unchanged, because a
    // subcommand validates its own options.
    EXPECT_EQ(ClassifyArguments(read).subcommandArgs, read);
}

TEST(ProgramArgs, NearestNameOnlyWhenClose)
{
    // The candidate names a suggestion may come from; NearestName returns an empty string when
    // none is close enough.
    const QStringList names{"ports", "read", "write", "diff", "export-csv", "import-csv"};
    const struct {
        const char* word;
        const char* nearest;
    } cases[] = {
        {"reed", "read"}, {"Read", "read"}, {"pots", "ports"},  {"wrtie", "write"}, {"dif", "diff"},
        {"difff", "diff"}, {"imp", "import-csv"}, {"export-cvs", "export-csv"},
        // Too far, or too short to tell.
        {"red", "read"}, {"x", ""}, {"im", ""}, {"frobnicate", ""}, {"", ""}, {"readings", ""},
    };
    // "imp" reaches "import-csv" although many edits apart, while "im" and "x" get nothing, so a
    // three-letter start is enough and two letters are not. "readings" shares "read" as a prefix
    // but is refused as too far.
    for (const auto& c : cases)
        EXPECT_EQ(NearestName(QLatin1String(c.word), names), QLatin1String(c.nearest)) << c.word;
}

TEST(ProgramArgs, EditDistanceCountsSwapsAsOneEdit)
{
    EXPECT_EQ(EditDistance("read", "read"), 0);
    // "raed" to "read" is one adjacent swap and counts as one edit; plain insert/delete/substitute
    // counting would give 2.
    EXPECT_EQ(EditDistance("raed", "read"), 1);
    EXPECT_EQ(EditDistance("rd", "read"), 2);
    // Against an empty word, the distance is the other word's length: 4 for "diff".
    EXPECT_EQ(EditDistance("", "diff"), 4);
    // kitten → sitting takes two substitutions and one insertion, 3 in all.
    EXPECT_EQ(EditDistance("kitten", "sitting"), 3);
}
