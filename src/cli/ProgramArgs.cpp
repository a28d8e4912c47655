// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramArgs.h"

#include "Cli.h"

#include <algorithm>
#include <vector>

namespace cli {

namespace {

// The name that begins every refusal message.
const QString kProgram = QStringLiteral("kestrel-datautility");

// The toolkit's window options (QApplication, QGuiApplication and the X11 platform), taken
// out of the arguments by the application object. Written here with one dash; the toolkit
// takes two as well.
const char* const kWindowOptionsWithValue[] = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon",
    "-qwindowtitle", "-session", "-display", "-geometry", "-title", "-icon", "-name", "-style", "-stylesheet",
    "-qmljsdebugger",
};
// Window options that take no value.
const char* const kWindowFlags[] = {"-reverse", "-widgetcount", "-testability", "-sync", "-nograb", "-dograb"};
// Those the toolkit also takes as "-option=value".
const char* const kWindowOptionsWithEquals[] = {"-style", "-stylesheet", "-qmljsdebugger", "-dialogs", "-fontengine"};

// Matching is exact and case-sensitive; list can be any of the three arrays, since auto makes this
// a template.
bool OneOf(const QString& name, const auto& list)
{
    return std::any_of(std::begin(list), std::end(list), [&](const char* o) { return name == QLatin1String(o); });
}

// These are the candidates for an option suggestion. "-h" and the names found only in
// kWindowOptionsWithEquals, such as "-dialogs", are not among them.
QStringList KnownOptions()
{
    QStringList names{QStringLiteral("--help"), QStringLiteral("--version")};
    for (const char* o : kWindowOptionsWithValue)
        names << QLatin1String(o);
    for (const char* o : kWindowFlags)
        names << QLatin1String(o);
    return names;
}

QString WithSuggestion(const QString& text, const QString& nearest)
{
    return nearest.isEmpty() ? text : QStringLiteral("%1 (did you mean '%2'?)").arg(text, nearest);
}

TProgramStart Refuse(const QString& text)
{
    TProgramStart s;
    s.kind = TProgramStart::Kind::Refused;
    // Example: "kestrel-datautility: unknown command 'raed' (did you mean 'read'?)".
    s.error = kProgram + QStringLiteral(": ") + text;
    return s;
}

TProgramStart UnknownCommand(const QString& word)
{
    return Refuse(
        WithSuggestion(QStringLiteral("unknown command '%1'").arg(word), NearestName(word, SubcommandNames())));
}

TProgramStart RunSubcommand(QStringList args)
{
    TProgramStart s;
    s.kind = TProgramStart::Kind::Subcommand;
    // The whole list is kept, with the program name in args[0] and the subcommand in args[1], as
    // Run expects.
    s.subcommandArgs = std::move(args);
    return s;
}

TProgramStart Simple(TProgramStart::Kind kind)
{
    TProgramStart s;
    s.kind = kind;
    return s;
}

}  // namespace

int EditDistance(const QString& a, const QString& b)
{
    // Optimal string alignment: Levenshtein plus the swap of two neighbours ("raed").
    const qsizetype n = a.size(), m = b.size();
    // d[i][j] is the distance between the first i characters of a and the first j characters of b.
    // Row 0 and column 0 hold the cost of inserting or deleting everything.
    std::vector<std::vector<int>> d(std::size_t(n + 1), std::vector<int>(std::size_t(m + 1)));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        d[0][j] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two neighbouring characters swapped count as one edit. "raed" against "read" is 1
            // here, where plain Levenshtein gives 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

QString NearestName(const QString& word, const QStringList& candidates)
{
    // Dashes are left out of the comparison: "-platfrom" is one swap from "-platform" however
    // many dashes either has.
    const auto bare = [](const QString& s) {
        // Only leading dashes are stripped, and the rest is lowercased, so the comparison ignores
        // letter case.
        qsizetype i = 0;
        while (i < s.size() && s[i] == QLatin1Char('-'))
            ++i;
        return s.mid(i).toLower();
    };
    const QString w = bare(word);
    // A word made only of dashes, such as "--", gets no suggestion.
    if (w.isEmpty())
        return {};
    QString best;
    int bestDistance = 0;
    for (const QString& c : candidates) {
        const QString name = bare(c);
        const int d = EditDistance(w, name);
        // Close: at most two edits, and fewer than half the longer name, so that a short
        // word is not "corrected" into an unrelated one.
        const bool close = d <= 2 && 2 * d < std::max(w.size(), name.size());
        // The start of a longer name ("export" for "export-csv").
        const bool start = w.size() >= 3 && name.startsWith(w);
        // Example: "ab" against "cd" is 2 edits, but 2 * 2 is not below 2, so it is rejected.
        // "exp" is a start of "export-csv", so it is kept.
        if (!close && !start)
            continue;
        // A match on the start of a name ranks 0 and beats any edit match. Only a strictly smaller
        // rank replaces the best, so on a tie the earlier candidate wins.
        const int rank = start ? 0 : d;
        if (best.isEmpty() || rank < bestDistance) {
            best = c;
            bestDistance = rank;
        }
    }
    // The candidate is returned as written, dashes included, such as "-platform".
    return best;
}

TProgramStart ClassifyArguments(const QStringList& args)
{
    // A subcommand counts only as the first argument. "-reverse read" reaches the loop below and
    // is refused.
    if (args.size() > 1 && SubcommandNames().contains(args[1]))
        return RunSubcommand(args);
    if (args.size() > 1 && args[1] == QLatin1String("help")) {
        // "help read" is "read --help".
        if (args.size() == 2)
            return Simple(TProgramStart::Kind::Usage);
        // "help nosuch" is refused with a suggestion; any words after args[2] are ignored.
        if (!SubcommandNames().contains(args[2]))
            return UnknownCommand(args[2]);
        return RunSubcommand({args[0], args[2], QStringLiteral("--help")});
    }
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return Simple(TProgramStart::Kind::Usage);
        if (arg == QLatin1String("--version"))
            return Simple(TProgramStart::Kind::Version);
        // A lone "-" is treated as a word. The windows take no plain-word arguments, so every such
        // word is refused.
        if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            if (SubcommandNames().contains(arg) || arg == QLatin1String("help"))
                return Refuse(QStringLiteral("'%1' must come first, before any window option").arg(arg));
            return UnknownCommand(arg);
        }
        // The toolkit reads "--platform" as "-platform".
        const QString name = arg.startsWith(QLatin1String("--")) ? arg.mid(1) : arg;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        // equals > 0 keeps "-=x" from counting as an option with a value. "-style=fusion" is
        // accepted. "-platform=x" is not in the equals list, so it is refused, with "-platform" as
        // the suggestion.
        if (equals > 0 && OneOf(name.left(equals), kWindowOptionsWithEquals))
            continue;
        if (equals < 0 && OneOf(name, kWindowFlags))
            continue;
        // The next argument is taken as the value whatever it is, even if it starts with a dash. A
        // value option in the last position is refused.
        if (equals < 0 && OneOf(name, kWindowOptionsWithValue)) {
            if (i + 1 >= args.size())
                return Refuse(QStringLiteral("option '%1' needs a value").arg(arg));
            ++i;
            continue;
        }
        const QString nearest = NearestName(equals > 0 ? name.left(equals) : name, KnownOptions());
        return Refuse(WithSuggestion(QStringLiteral("unknown option '%1'").arg(arg), nearest));
    }
    // Only window options, or none at all, were given, so the windows open.
    return Simple(TProgramStart::Kind::Windows);
}

QString ProgramUsage()
{
    // %1 is filled with each subcommand's text from Subcommands, one per line.
    return QStringLiteral(
               "Usage: kestrel-datautility [--version | --help]\n"
               "       kestrel-datautility [WINDOW OPTIONS]\n"
               "       kestrel-datautility SUBCOMMAND [OPTIONS]\n"
               "       kestrel-datautility help [SUBCOMMAND]\n"
               "Reads, edits and writes back the memory of a communications receiver over a\n"
               "serial line. Without a subcommand it opens its windows.\n"
               "  --version    Print the version and stop.\n"
               "  -h, --help   Show this text.\n"
               "Window options are the toolkit's own, for example -platform NAME, -style NAME,\n"
               "-stylesheet FILE, -reverse.\n"
               "\n"
               "Subcommands (no window; \"SUBCOMMAND --help\" tells more):\n"
               "%1\n"
               "Exit codes: 0 done, 1 done with refusals, records not done or differences,\n"
               "2 usage or file error, 3 port error, 130 interrupted.")
        .arg(Subcommands().join(QLatin1Char('\n')));
}

}  // namespace cli
