// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimOptions.h"

#include <QCommandLineParser>
#include <QStringList>

#include "SimText.h"

namespace sim {

namespace {

// The first part of the help text; HelpText appends the option table after it, so it ends with the
// "Options:" heading line.
const char kIntro[] =
    "Usage: kestrel-receiver-sim [options]\n"
    "\n"
    "Plays the receiver on a pseudo-terminal. It registers the device as the virtual port\n"
    "COM<n> (a symbolic link in $XDG_RUNTIME_DIR/kestrel-ports/, or /tmp/kestrel-ports-<uid>/\n"
    "when XDG_RUNTIME_DIR is unset), prints \"port COM<n> <device>\" when ready, answers\n"
    "every command line (ended by CR; LF is ignored) with lines ended by CR, and removes\n"
    "its link on SIGINT or SIGTERM. SIGUSR1 writes the --dump file (then prints\n"
    "\"dumped <file>\"). End of standard input does not stop it.\n"
    "\n"
    "Options:\n";

// One row of the help table. `names` is the option with its value placeholder; `text` may hold
// '\n' to break the description over several lines.
struct OptionHelp {
    const char* names;
    const char* text;
};

// Only the help output reads this table, in this order. ParseOptions registers options from its
// own name lists, so a new option has to be added there as well as here.
const OptionHelp kHelp[] = {
    {"--com N", "Register as COM<N> (default: the first free number from 100)."},
    {"--link PATH", "Also create a symbolic link PATH to the device."},
    {"--crlf", "End answer lines with CR LF instead of CR."},
    {"--region R", "Region: usa, japan, euro or 0..2 (default usa)."},
    {"--empty", "Start with an empty receiver (no channels, search banks or links)."},
    {"--full", "Start with all 40 x 50 channels, all search banks and groups holding data."},
    {"--load FILE", "Start with the memory in the JSON file (format: sim/README.md)."},
    {"--dump FILE", "Write the memory as JSON to FILE on exit and on SIGUSR1."},
    {"--log FILE", "Log every command (\"> MA0005\") and answer (\"< MX0005 ...\"), one per line."},
    {"--no-au", "Leave the optional AU field out of channel and search bank answers."},
    {"--ack TEXT", "Acknowledgement line (default: one blank; the receiver may also send \"20 \")."},
    {"--error-text TEXT", "Error answer line (default \"?\"; also \"30?\", \"50?\", \"60?\")."},
    {"--no-answer KEYS",
     "Never answer these command keys (comma-separated, EMPTY for the empty\n"
     "command); the commands still take effect."},
    {"--no-query-answer KEYS", "Never answer the query of these keys (the key alone); their set\n"
                               "commands are answered as usual."},
    {"--error KEYS", "Refuse these command keys with the error answer, without effect."},
    {"--lose KEY:N,...", "Lose the answer to the N-th command with this key (counted from 1); the\n"
                         "command still takes effect."},
    {"--hand-edit KEY:N:CMD;...", "After the N-th command with this key took effect, change the memory with\n"
                                  "these commands, as someone at the receiver would (no answer goes out)."},
    {"--link-restore MODE",
     "refuse: refuse every BK that sets a list other than 99 (a restore of the\n"
     "search link list); ignore: leave it unanswered. Neither takes effect."},
    {"--other-rx", "Answer RX with the next channel or search bank instead of the selected one."},
    {"--garbage RATE", "Chance 0..1 of a noise line in front of each answer line."},
    {"--delay-ms N", "Wait N ms before each answer."},
    {"--min-gap-ms N", "Lose a command that arrives sooner than N ms after the last answer\n"
                       "went out, or while an answer is still due (a receiver that cannot\n"
                       "keep up)."},
    {"--drop-every N", "Drop every N-th answer line."},
    {"--prefix XX", "Put two characters in front of every answer line that starts with a key."},
    {"--disconnect-after N", "Close the device after answering N commands (and remove the link)."},
    {"--seed N", "Seed of the noise generator (default 1)."},
    {"--version", "Print the version and stop."},
    {"--help", "Show this text."},
};

// Accepts only a decimal integer within [min, max]. On failure `out` is left untouched, so the
// caller's default survives; for example, "0" with min 1 fails and leaves the field as it was.
bool ToInt(const QString& s, int min, int max, int& out)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    out = v;
    return true;
}

// Splits a comma list, drops empty pieces and trims blanks, so "MA,,RX" gives {"MA", "RX"}. An
// option that was not given has the value "", which gives an empty set.
std::set<std::string> Keys(const QString& s)
{
    std::set<std::string> keys;
    for (const QString& k : s.split(',', Qt::SkipEmptyParts))
        keys.insert(k.trimmed().toStdString());
    return keys;
}

}  // namespace

// Pads the names column to 26 characters, with at least two blanks after a longer name.
// Continuation lines of a description are indented by 26 blanks so they line up under its first
// line.
std::string HelpText()
{
    std::string s = kIntro;
    for (const auto& h : kHelp) {
        std::string names = std::string("  ") + h.names;
        // "  --com N" is 9 characters, so it is padded to 26. "  --hand-edit KEY:N:CMD;..." is 27
        // characters and grows to 29, so that description starts further right on its first line
        // only.
        names.resize(std::max<std::size_t>(names.size() + 2, 26), ' ');
        std::string text = h.text;
        // After 26 blanks are inserted behind the newline at p, the search resumes at p + 27. That
        // is just past those blanks, so they are never rescanned.
        for (std::size_t p = 0; (p = text.find('\n', p)) != std::string::npos; p += 27)
            text.insert(p + 1, std::string(26, ' '));
        s += names + text + "\n";
    }
    return s;
}

// Checks values one at a time and returns at the first bad one. Fields set before that point keep
// their new values, and fields never reached keep the SimOptions defaults.
bool ParseOptions(const std::vector<std::string>& args, SimOptions& o, bool& help, std::string& error)
{
    QCommandLineParser p;
    // Lets "-com 5" be read the same as "--com 5".
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QStringList valued = {"com",        "link",       "region",           "load",  "dump",    "log",
                                "ack",        "error-text", "no-answer",        "error", "garbage", "delay-ms",
                                "drop-every", "prefix",     "disconnect-after", "seed",  "lose",
                                "min-gap-ms", "link-restore", "no-query-answer", "hand-edit"};
    const QStringList flags = {"crlf", "empty", "full", "no-au", "help", "version", "other-rx"};
    for (const QString& n : valued)
        p.addOption(QCommandLineOption(n, n, "value"));
    for (const QString& n : flags)
        p.addOption(QCommandLineOption(n));
    // parse() treats the first list entry as the program name, so one is put in front of the real
    // arguments.
    QStringList list = {"kestrel-receiver-sim"};
    for (const auto& a : args)
        list << QString::fromStdString(a);
    if (!p.parse(list)) {
        error = p.errorText().toStdString();
        return false;
    }
    if (!p.positionalArguments().isEmpty()) {
        error = "unexpected argument " + p.positionalArguments().first().toStdString();
        return false;
    }
    // Help and version are recorded before any value is checked, so `help` is already set even
    // when a later value makes the call fail.
    help = p.isSet("help");
    o.version = p.isSet("version");
    // Builds the message from the raw value and returns false, so each `return bad(...)` ends
    // parsing.
    auto bad = [&](const char* what) {
        error = std::string("bad value for --") + what + ": " + p.value(what).toStdString();
        return false;
    };
    if (p.isSet("com") && !ToInt(p.value("com"), 1, 9999, o.com))
        return bad("com");
    o.link = p.value("link").toStdString();
    o.crlf = p.isSet("crlf");
    if (p.isSet("region")) {
        // Names are matched case-insensitively, so "EURO" gives 2. Plain numbers 0..2 are accepted
        // too.
        const QString r = p.value("region").toLower();
        if (r == "usa")
            o.region = 0;
        else if (r == "japan")
            o.region = 1;
        else if (r == "euro")
            o.region = 2;
        else if (!ToInt(r, 0, 2, o.region))
            return bad("region");
    }
    // Sums the flags as 0/1 values. --load leaves `image` at Demo; the JSON path is stored
    // separately in `load`.
    const int images = p.isSet("empty") + p.isSet("full") + p.isSet("load");
    if (images > 1) {
        error = "choose at most one of --empty, --full and --load";
        return false;
    }
    if (p.isSet("empty"))
        o.image = SimOptions::Image::Empty;
    if (p.isSet("full"))
        o.image = SimOptions::Image::Full;
    // An option that was not given reads as an empty string, so an empty load, dump or log path
    // means it was not asked for.
    o.load = p.value("load").toStdString();
    o.dump = p.value("dump").toStdString();
    o.log = p.value("log").toStdString();
    o.receiver.auField = !p.isSet("no-au");
    if (p.isSet("ack"))
        o.receiver.ack = p.value("ack").toStdString();
    if (p.isSet("error-text"))
        o.receiver.error = p.value("error-text").toStdString();
    o.faults.noAnswer = Keys(p.value("no-answer"));
    o.faults.noQueryAnswer = Keys(p.value("no-query-answer"));
    o.faults.error = Keys(p.value("error"));
    o.faults.otherRx = p.isSet("other-rx");
    if (p.isSet("link-restore")) {
        const QString mode = p.value("link-restore").toLower();
        if (mode == "refuse")
            o.faults.linkRestore = FaultOptions::LinkRestore::Refuse;
        else if (mode == "ignore")
            o.faults.linkRestore = FaultOptions::LinkRestore::Ignore;
        else
            return bad("link-restore");
    }
    // "MA:3,MX:1" gives lose["MA"] = {3} and lose["MX"] = {1}, and a key named twice collects both
    // numbers. value() reads only the last --lose given.
    if (p.isSet("lose")) {
        for (const QString& item : p.value("lose").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList parts = item.split(QLatin1Char(':'));
            int n = 0;
            if (parts.size() != 2 || parts[0].isEmpty() || !ToInt(parts[1], 1, 1000000000, n))
                return bad("lose");
            o.faults.lose[parts[0].toStdString()].insert(n);
        }
    }
    // values() takes every --hand-edit given. The key must be exactly two characters. Everything
    // after the second colon is joined back with ':', so commands may contain colons, and is then
    // split on ';'. A repeated key and N append to the same list.
    for (const QString& item : p.values("hand-edit")) {
        const QStringList parts = item.split(QLatin1Char(':'));
        int n = 0;
        if (parts.size() < 3 || parts[0].size() != 2 || !ToInt(parts[1], 1, 1000000000, n))
            return bad("hand-edit");
        std::vector<std::string>& commands = o.faults.handEdit[parts[0].toStdString()][n];
        for (const QString& c : parts.mid(2).join(QLatin1Char(':')).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            commands.push_back(c.toStdString());
    }
    if (p.isSet("garbage")) {
        bool ok = false;
        // Any real number from 0 to 1 inclusive is accepted; 0 means no noise lines.
        o.faults.garbageRate = p.value("garbage").toDouble(&ok);
        if (!ok || o.faults.garbageRate < 0 || o.faults.garbageRate > 1)
            return bad("garbage");
    }
    if (p.isSet("delay-ms") && !ToInt(p.value("delay-ms"), 0, 60000, o.delayMs))
        return bad("delay-ms");
    if (p.isSet("min-gap-ms") && !ToInt(p.value("min-gap-ms"), 0, 60000, o.minGapMs))
        return bad("min-gap-ms");
    // At least 1. The field keeps its default when the option is absent.
    if (p.isSet("drop-every") && !ToInt(p.value("drop-every"), 1, 1000000000, o.faults.dropEvery))
        return bad("drop-every");
    if (p.isSet("prefix")) {
        o.faults.prefix = p.value("prefix").toStdString();
        // The size is counted in UTF-8 bytes after conversion, so a non-ASCII character makes the
        // value fail.
        if (o.faults.prefix.size() != 2)
            return bad("prefix");
    }
    if (p.isSet("disconnect-after") && !ToInt(p.value("disconnect-after"), 1, 1000000000, o.disconnectAfter))
        return bad("disconnect-after");
    if (p.isSet("seed")) {
        bool ok = false;
        // toUInt accepts only an unsigned 32-bit decimal; a negative value fails.
        o.faults.seed = p.value("seed").toUInt(&ok);
        if (!ok)
            return bad("seed");
    }
    return true;
}

}  // namespace sim
