// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cli.h"

#include "ChangeTracker.h"
#include "ChannelCsv.h"
#include "CliArgs.h"
#include "ConsoleProgress.h"
#include "ExchangeFiles.h"
#include "GenericCsv.h"
#include "ImageDiff.h"
#include "ImageFile.h"
#include "PortEntries.h"
#include "PortMap.h"
#include "ReceiverSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace cli {

namespace {

// The name that starts every error line, the name the usage text shows, and the first word the
// parser is given in place of the program's path.
const char* const kProgram = "kestrel-datautility";

// One row of the subcommand table: the name matched against the first argument, the synopsis shown
// after "Usage:" and in the subcommand list, and one sentence of description.
struct TSubcommand {
    const char* name;
    const char* synopsis;
    const char* description;
};

// Find, SubcommandNames and Subcommands walk this table in this order. Run picks the handler by
// name and sends any name it does not test to ImportCsv, so a new row also needs its own branch in
// Run.
const TSubcommand kSubcommands[] = {
    {"ports", "ports", "Lists the serial ports as the main window's port list shows them, one per line."},
    {"read", "read --port COM<n> [--what PARTS] [--banks FIRST-LAST] [--summary-only] [--pace standard|fast] --output FILE",
     "Reads the receiver's memory into an image file (the data window's Save Image format)."},
    {"write", "write --port COM<n> [--changes-only [--update] [--overwrite]] [--no-verify] [--yes] [--pace standard|fast] FILE",
     "Writes an image file (or only its changed records) to the receiver and reads them back to check them."},
    {"diff", "diff IMAGE-A IMAGE-B | diff IMAGE --port COM<n> [--pace standard|fast]",
     "Compares two images, or an image and the receiver: one line per differing record and field."},
    {"export-csv", "export-csv [--layout own|generic] [--bank NN] IMAGE CSV",
     "Writes the memory channels of an image as CSV (the generic layout: one bank)."},
    {"import-csv", "import-csv [--layout own|generic --bank NN] IMAGE CSV --output IMAGE2",
     "Reads channels from CSV into an image and saves the result as a new image."},
};

// Exact, case-sensitive match against each name in turn. An unknown or missing subcommand
// (args.value(1) gives an empty string when there is none) yields null.
const TSubcommand* Find(const QString& name)
{
    for (const TSubcommand& s : kSubcommands)
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

// Writes UTF-8 text plus a newline to standard output with fwrite, so results reach stdout and the
// progress and errors on stderr stay apart.
void Out(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

// Error lines carry the program's name first, e.g. "kestrel-datautility: read: --output is
// missing".
void Err(const QString& text)
{
    const QByteArray bytes = QByteArray(kProgram) + ": " + text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

// --- Ctrl+C: the signal handler only writes a byte; the event loop does the rest ---

int g_signalPipe[2] = {-1, -1};

// Runs inside the signal handler, so it does only the async-signal-safe write of one byte into the
// pipe. The pipe is non-blocking, so a full pipe makes the write fail instead of hanging; a byte
// already waiting wakes the event loop anyway.
extern "C" void OnStopSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

// Turns SIGINT and SIGTERM into one call of `stop` on the event loop (self-pipe). The pipe is a
// global, so only one instance may live at a time.
class TStopSignals {
public:
    explicit TStopSignals(std::function<void()> stop) : stop_(std::move(stop))
    {
        // When the pipe cannot be made, no handler is installed and Ctrl+C keeps its default
        // action of ending the process at once. O_NONBLOCK keeps both the handler's write and the
        // drain loop below from blocking.
        if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        notifier_ = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            // Reads until the pipe is empty, so several signals that arrive together give a single
            // stop call and leave no stale byte to fire the notifier again.
            char buf[16];
            while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
            }
            // In TPortRun this is the session's Interrupt, so the engine stops on the event loop's
            // thread and never inside the handler.
            stop_();
        });
        // The mask is left empty: no other signal is blocked while the handler runs.
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;  // no restart: a question waiting for its answer ends at once
        ::sigaction(SIGINT, &sa, nullptr);
        ::sigaction(SIGTERM, &sa, nullptr);
    }
    // Default handlers go back before the pipe closes, so a late signal cannot write into a closed
    // descriptor. The notifier is destroyed before the descriptor it watches.
    ~TStopSignals()
    {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        notifier_.reset();
        // Each end is reset to -1, so the global is back where it started and a later instance can
        // make a new pipe.
        for (int& fd : g_signalPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }

private:
    std::function<void()> stop_;
    // Watches the pipe's read end; it exists only when pipe2 succeeded.
    std::unique_ptr<QSocketNotifier> notifier_;
};

// --- options ---

struct TCommon {
    // One parser per subcommand; each handler adds its own options before Parse runs.
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this text.")};
    // Only subcommands that call AddPortOptions know --port, so `ports` or `export-csv` given
    // --port fails with an unknown-option error.
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("The receiver's port, e.g. COM5."),
                            QStringLiteral("COM<n>")};
    QCommandLineOption log{QStringLiteral("log"),
                           QStringLiteral("Write the traffic log to FILE (the terminal window's Text Log Save format)."),
                           QStringLiteral("FILE")};
    QCommandLineOption quiet{QStringLiteral("quiet"), QStringLiteral("No progress on standard error.")};
    // When not given, the value is empty and TPortRun::Open takes standard pacing.
    QCommandLineOption pace{QStringLiteral("pace"),
                            QStringLiteral("standard (a fixed pause after each command, the default) or fast "
                                           "(the next command as soon as the last is answered)."),
                            QStringLiteral("standard|fast")};
    // Test seam, hidden from --help: divides the engine's pacing (and, after the comma, its
    // waits for answers) as CommandEngine::SetIntervalDivisor does inside the program's
    // tests, so that end-to-end tests of this process run in seconds.
    QCommandLineOption testPace{QStringLiteral("test-pace"), QStringLiteral("test seam"), QStringLiteral("D[,A]")};

    // Only --help is common to every subcommand. The test seam is hidden here, before
    // AddPortOptions registers it.
    TCommon()
    {
        testPace.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(help);
    }
    // The options every subcommand that talks to the receiver shares: read, write and diff.
    void AddPortOptions()
    {
        parser.addOption(port);
        parser.addOption(log);
        parser.addOption(quiet);
        parser.addOption(pace);
        parser.addOption(testPace);
    }
};

// Usage text of one subcommand.
QString Usage(const TSubcommand& sub, QCommandLineParser& parser)
{
    // The first line of Qt's help text names the program with "[options]"; it is replaced by this
    // subcommand's synopsis and description. When there is no newline, indexOf gives -1 and mid(0)
    // keeps the whole text.
    QString text = parser.helpText();
    // The parser's first line names the program only.
    const qsizetype eol = text.indexOf(QLatin1Char('\n'));
    text = text.mid(eol + 1);
    return QStringLiteral("Usage: %1 %2\n%3\n%4").arg(QLatin1String(kProgram), QLatin1String(sub.synopsis),
                                                      QLatin1String(sub.description), text);
}

// Parses; prints --help or the error. Returns -1 to go on, else the exit code.
int Parse(const TSubcommand& sub, TCommon& c, const QStringList& args, int minPositional, int maxPositional)
{
    // Makes "-port COM5" act like "--port COM5" instead of a run of one-letter options.
    c.parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Fails on an unknown option or an option missing its value. The message names the subcommand
    // and points to its --help.
    if (!c.parser.parse(args)) {
        Err(QStringLiteral("%1: %2 (see %3 %1 --help)").arg(QLatin1String(sub.name), c.parser.errorText(),
                                                            QLatin1String(kProgram)));
        return kExitUsage;
    }
    // --help is answered before the positional count is checked, so "write --help" works without a
    // file name.
    if (c.parser.isSet(c.help)) {
        Out(Usage(sub, c.parser).trimmed());
        return kExitDone;
    }
    // E.g. write takes exactly one file: "write a b" gives n = 2 > 1, and the message quotes
    // value(1) = "b", the first argument too many.
    const qsizetype n = c.parser.positionalArguments().size();
    if (n < minPositional || n > maxPositional) {
        Err(QStringLiteral("%1: %2 (see %3 %1 --help)")
                .arg(QLatin1String(sub.name),
                     n < minPositional ? QStringLiteral("a file name is missing")
                                       : QStringLiteral("unexpected argument \"%1\"")
                                             .arg(c.parser.positionalArguments().value(maxPositional)),
                     QLatin1String(kProgram)));
        return kExitUsage;
    }
    // Callers stop on any value of zero or more, so every exit code must be non-negative for -1 to
    // mean "go on".
    return -1;
}

// "D[,A]" sets both divisors, e.g. "10,4" → interval divisor 10, answer-wait divisor 4. "10" alone
// gives an answer divisor of 0. "0", "x" and "10," (empty second part, so toInt fails) are
// refused. Whenever the option is given, the open/close waits are divided by 20 and waitScale
// becomes 0.05. Without it, nothing is touched.
bool ApplyTestPace(TCommon& c, double& waitScale)
{
    if (!c.parser.isSet(c.testPace))
        return true;
    const QStringList parts = c.parser.value(c.testPace).split(QLatin1Char(','));
    bool ok1 = false, ok2 = true;
    const int pace = parts.value(0).toInt(&ok1);
    const int answers = parts.size() > 1 ? parts[1].toInt(&ok2) : 0;
    if (!ok1 || !ok2 || pace < 1 || answers < 0)
        return false;
    CommandEngine::SetIntervalDivisor(pace);
    CommandEngine::SetAnswerWaitDivisor(answers);
    TCustomCommX::SetOpenCloseWaitDivisor(20);
    waitScale = 0.05;
    return true;
}

// A file that cannot be read gives its own error. Content that is not a valid image gives an error
// prefixed with the path.
bool LoadImage(const QString& path, TStore& store)
{
    QByteArray bytes;
    QString error;
    if (!exchange::ReadWholeFile(path, bytes, error)) {
        Err(error);
        return false;
    }
    if (!exchange::ReadImage(bytes, store, error)) {
        Err(QStringLiteral("%1: %2").arg(path, error));
        return false;
    }
    return true;
}

// Saved atomically, so a failed save does not leave half a file at the path.
bool Save(const QString& path, const QByteArray& data)
{
    QString error;
    if (exchange::SaveFileAtomically(path, data, error))
        return true;
    Err(error);
    return false;
}

// A file the subcommand will write must be writable before anything is read or sent: a
// backup whose file cannot be saved, or a write whose log cannot be kept, is better refused
// at once than found out after the whole operation.
bool CanWrite(const QString& sub, const QString& what, const QString& path)
{
    // The folder is the absolute parent, so a bare "out.img" checks the working directory.
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    const QFileInfo dir(folder);
    QString why;
    // Checks run in order and the first that fails is reported. An empty path is tested first,
    // before any folder is derived from it.
    if (path.isEmpty())
        why = QStringLiteral("no file name given");
    else if (!dir.exists())
        why = QStringLiteral("the folder %1 does not exist").arg(folder);
    else if (!dir.isDir())
        why = QStringLiteral("%1 is not a folder").arg(folder);
    else if (file.isDir())
        why = QStringLiteral("it is a folder");
    else if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        why = QStringLiteral("the folder %1 is not writable: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    else if (file.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        why = QStringLiteral("the file is not writable: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (why.isEmpty())
        return true;
    // E.g. "read: --output /x/a.img cannot be written: the folder /x does not exist", after the
    // program's name.
    Err(QStringLiteral("%1: %2 %3 cannot be written: %4").arg(sub, what, path, why));
    return false;
}

// Every subcommand fills a store set up like this, whether by loading an image or by reading the
// receiver.
std::unique_ptr<TStore> EmptyStore()
{
    auto store = std::make_unique<TStore>();
    store->EmptyData_Init();
    return store;
}

// A port subcommand's session: the port, the log, Ctrl+C and the exit code.
struct TPortRun {
    // The options parsed by the subcommand; Open reads --port, --pace, --test-pace, --log and
    // --quiet from it.
    TCommon& common;
    // Members are built in this order by Open and destroyed in reverse. The signal hook, which
    // calls into the session, goes first, and the progress the session was given outlives it.
    std::unique_ptr<TConsoleProgress> progress;
    std::unique_ptr<TReceiverSession> session;
    std::unique_ptr<TStopSignals> stopSignals;

    // Returns -1 when the session is ready, else the exit code.
    int Open(const QString& sub, TStore& store, bool assumeYes)
    {
        // Checked before anything else, so a missing port is a usage error that names the `ports`
        // subcommand.
        if (!common.parser.isSet(common.port)) {
            Err(QStringLiteral("%1: --port is missing (see %2 ports)").arg(sub, QLatin1String(kProgram)));
            return kExitUsage;
        }
        QString error;
        TReceiverSession::TOptions options;
        options.assumeYes = assumeYes;
        // The port name is parsed before anything is opened; a bad name is a usage error.
        if (!ParsePortName(common.parser.value(common.port), options.port, error)) {
            Err(sub + QStringLiteral(": ") + error);
            return kExitUsage;
        }
        const QString pace = common.parser.value(common.pace);
        // Only an explicit value is checked. An unset --pace gives an empty value and falls to
        // Standard below.
        if (common.parser.isSet(common.pace) && pace != QLatin1String("standard") && pace != QLatin1String("fast")) {
            Err(sub + QStringLiteral(": --pace: \"%1\" is neither standard nor fast").arg(pace));
            return kExitUsage;
        }
        options.pacing = pace == QLatin1String("fast") ? Pacing::Fast : Pacing::Standard;
        // The divisors are process-wide statics, so they hold for every command the session sends.
        if (!ApplyTestPace(common, options.waitScale)) {
            Err(sub + QStringLiteral(": --test-pace: not a divisor"));
            return kExitUsage;
        }
        // The log's file is checked now, before the port opens, instead of after the whole
        // operation.
        if (common.parser.isSet(common.log) && !CanWrite(sub, QStringLiteral("--log"), common.parser.value(common.log)))
            return kExitUsage;
        // Progress goes to stderr in a mode chosen by the stream and --quiet, keeping stdout for
        // results.
        progress = std::make_unique<TConsoleProgress>(TConsoleProgress::ModeFor(stderr, common.parser.isSet(common.quiet)));
        session = std::make_unique<TReceiverSession>(store, options, *progress);
        // Captures `this`, so the TPortRun must stay where it is while the session runs; each
        // handler keeps it as a local.
        stopSignals = std::make_unique<TStopSignals>([this] { session->Interrupt(); });
        return -1;
    }

    // Closes the port, writes the log; the exit code of what happened on the line, or -1
    // when nothing stopped the subcommand.
    int Finish()
    {
        // A Ctrl+C that ended a question is still waiting in the event queue.
        QCoreApplication::processEvents();
        // The port is closed before the log is saved and before the session's state is judged.
        session->Close();
        // A log that cannot be saved outranks everything else: after Ctrl+C with an unwritable
        // log, the code is kExitUsage.
        if (common.parser.isSet(common.log) && !Save(common.parser.value(common.log), session->Log()))
            return kExitUsage;
        // Ctrl+C outranks a port failure; only when neither happened does the subcommand go on to
        // its own work.
        if (session->Interrupted())
            return kExitInterrupted;
        if (session->PortFailed()) {
            Err(session->PortError());
            return kExitPort;
        }
        return -1;
    }
};

// --- reading ---

struct TReadChoice {
    // Defaults: every part and banks 00 to the last, as a read without --what or --banks does.
    TReadParts parts = TReadParts::All();
    int first = 0;
    int last = kMemBankCount - 1;
    bool summaryOnly = false;
};

struct TReadOptions {
    QCommandLineOption what{QStringLiteral("what"),
                            QStringLiteral("What to read, comma-separated: memory, banks (the bank headers), "
                                           "searchbanks, groups, offsets (default: all)."),
                            QStringLiteral("PARTS")};
    QCommandLineOption banks{QStringLiteral("banks"),
                             QStringLiteral("The memory banks to read, e.g. 00-01 (default 00-39)."),
                             QStringLiteral("FIRST-LAST")};
    QCommandLineOption summaryOnly{
        QStringLiteral("summary-only"),
        QStringLiteral("Main answers only (frequency, mode, flags, title): much quicker; parameters, "
                       "the offset list and groups are not read.")};

    void Add(QCommandLineParser& p)
    {
        p.addOption(what);
        p.addOption(banks);
        p.addOption(summaryOnly);
    }
    // Fills `choice` from the parsed options. It returns false after printing the first error, and
    // then the caller exits with a usage error.
    bool Take(const QCommandLineParser& p, const QString& sub, TReadChoice& choice)
    {
        QString error;
        if (p.isSet(what) && !ParseReadParts(p.value(what), choice.parts, error)) {
            Err(sub + QStringLiteral(": ") + error);
            return false;
        }
        if (p.isSet(banks) && !ParseBankRange(p.value(banks), choice.first, choice.last, error)) {
            Err(sub + QStringLiteral(": ") + error);
            return false;
        }
        choice.summaryOnly = p.isSet(summaryOnly);
        // E.g. "--summary-only" alone quietly drops offsets and groups from the default "all".
        // "--what memory,offsets --summary-only" is refused, because the user asked for offsets
        // explicitly.
        if (choice.summaryOnly) {
            // The offset list and the groups come only with a detail read.
            if (p.isSet(what) && (choice.parts.offsets || choice.parts.groups)) {
                Err(sub + QStringLiteral(": --summary-only reads no offsets and no groups"));
                return false;
            }
            choice.parts.offsets = choice.parts.groups = false;
        }
        return true;
    }
};

// Two digits with a leading zero: 3 → "03", 12 → "12".
QString Two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The data window's reads, one after another. The bank headers come with the channel read
// of their bank, the offset list with the first record that holds data.
void ReadReceiver(TReceiverSession& s, const TReadChoice& c)
{
    const TReadParts& p = c.parts;
    // Set on both families before any read, so every read of this run, channels and search banks
    // alike, brings main answers only.
    s.Memory().ReadFamily().MainAnswersOnly = c.summaryOnly;
    s.SearchBanks().ReadFamily().MainAnswersOnly = c.summaryOnly;
    // --what banks alone still reads channels, because the bank headers come only with their
    // bank's channel read.
    if (p.memory || p.banks) {
        // The full range is one ReadAllBanks operation. A narrower range is one Run per bank, e.g.
        // "--banks 00-01" reads bank 00 and then bank 01.
        if (c.first == 0 && c.last == kMemBankCount - 1)
            s.Run(QStringLiteral("Memory banks 00-%1").arg(c.last), [&] { return s.Memory().ReadAllBanks(); });
        else
            for (int b = c.first; b <= c.last; ++b)
                s.Run(QStringLiteral("Memory bank %1").arg(Two(b)), [&] { return s.Memory().ReadBank(b); });
    }
    // The offset list alone has no read of its own: the search bank read brings it.
    if (p.searchBanks || (p.offsets && !p.memory && !p.banks))
        s.Run(QStringLiteral("Search banks"), [&] { return s.SearchBanks().ReadAllBanks(); });
    // Scan groups are read before search groups, each in its own operation.
    if (p.groups) {
        s.Run(QStringLiteral("Scan groups"), [&] { return s.ScanGroups().Start(groups::GroupOp::ReadAll); });
        s.Run(QStringLiteral("Search groups"), [&] { return s.SearchGroups().Start(groups::GroupOp::ReadAll); });
    }
}

// The offset list was asked for but came with no record; told once, counted as not done.
bool OffsetsMissing(const TReadChoice& c, const TReceiverSession& s, const TStore& store, TConsoleProgress& progress)
{
    // Only counted when offsets were asked for and the run was neither interrupted nor cut off by
    // the port. Then not a single offset slot known means no read brought the list.
    const bool missing =
        c.parts.offsets && !s.Interrupted() && !s.PortFailed() &&
        std::none_of(std::begin(store.Known.Offset), std::end(store.Known.Offset), [](bool k) { return k; });
    if (missing)
        progress.Say(QStringLiteral("The offset list was not read: no channel or search bank read holds data."));
    return missing;
}

// --- subcommands ---

int Ports(const TSubcommand& sub, const QStringList& args)
{
    // No positional arguments and no port options: "ports COM5" is refused as an unexpected
    // argument.
    TCommon c;
    if (const int r = Parse(sub, c, args, 0, 0); r >= 0)
        return r;
    std::vector<PortEntry> ports;
    // A device database that cannot be read is reported as a port error, not as an empty list.
    try {
        ports = ListPorts();
    } catch (const std::runtime_error& e) {
        Err(QStringLiteral("ports: the device database could not be read: %1").arg(QString::fromUtf8(e.what())));
        return kExitPort;
    }
    // An empty list is said on stderr but still ends with kExitDone.
    if (ports.empty())
        Err(QStringLiteral("ports: no serial port found"));
    for (const PortEntry& p : ports)
        Out(PortEntryText(p));
    return kExitDone;
}

// Reads the receiver into an empty store and saves it only when the line was not interrupted and
// the port did not fail.
int Read(const TSubcommand& sub, const QStringList& args)
{
    TCommon c;
    c.AddPortOptions();
    TReadOptions r;
    r.Add(c.parser);
    const QCommandLineOption output{QStringLiteral("output"), QStringLiteral("The image file to write."),
                                    QStringLiteral("FILE")};
    c.parser.addOption(output);
    if (const int code = Parse(sub, c, args, 0, 0); code >= 0)
        return code;
    TReadChoice choice;
    // The read options are checked after Parse and before anything else, so a bad --what or
    // --banks never opens the port.
    if (!r.Take(c.parser, QStringLiteral("read"), choice))
        return kExitUsage;
    if (!c.parser.isSet(output)) {
        Err(QStringLiteral("read: --output is missing"));
        return kExitUsage;
    }
    // The output is checked before the port opens, so a backup that could not be saved is refused
    // before the read starts.
    if (!CanWrite(QStringLiteral("read"), QStringLiteral("--output"), c.parser.value(output)))
        return kExitUsage;
    auto store = EmptyStore();
    // The pointers start empty; Open fills them once every option is valid.
    TPortRun run{c, {}, {}, {}};
    if (const int code = run.Open(QStringLiteral("read"), *store, false); code >= 0)
        return code;
    ReadReceiver(*run.session, choice);
    if (const int code = run.Finish(); code >= 0)
        return code;  // an interrupted or failed read is no backup: no image is written
    // The image is saved even when some reads went wrong. The exit code below still reports them.
    if (!Save(c.parser.value(output), exchange::WriteImage(*store)))
        return kExitUsage;
    run.progress->Info(QStringLiteral("Image saved to %1.").arg(c.parser.value(output)));
    // Checked after the save, so a read without the offset list still leaves its image but ends
    // with kExitProblems.
    const bool offsetsMissing = OffsetsMissing(choice, *run.session, *store, *run.progress);
    return run.session->WentWrong() || offsetsMissing ? kExitProblems : kExitDone;
}

// Names joined with ", " for the "Still marked changed" line.
QString RecordNames(const std::vector<TRecordId>& ids)
{
    QStringList names;
    for (TRecordId id : ids)
        names << QString::fromStdString(RecordName(id));
    return names.join(QStringLiteral(", "));
}

// Every record the tracker still marks, in kAllRecordKinds order, kind by kind.
std::vector<TRecordId> StillMarked(TChangeTracker& changes)
{
    std::vector<TRecordId> out;
    for (RecordKind k : kAllRecordKinds) {
        const std::vector<TRecordId> ids = changes.ChangedOf(k);
        out.insert(out.end(), ids.begin(), ids.end());
    }
    return out;
}

// Two paths: with --changes-only the writer sends only marked records; otherwise the whole image
// goes out family by family, with an optional check afterwards.
int Write(const TSubcommand& sub, const QStringList& args)
{
    TCommon c;
    c.AddPortOptions();
    const QCommandLineOption changesOnly{
        QStringLiteral("changes-only"),
        QStringLiteral("Write only the records the image marks changed (as the data window's Write All Changes "
                       "does), after listing them old -> new.")};
    const QCommandLineOption noVerify{QStringLiteral("no-verify"),
                                      QStringLiteral("Do not read the written records back to check them.")};
    const QCommandLineOption yes{QStringLiteral("yes"),
                                 QStringLiteral("Answer the questions before a write with yes.")};
    const QCommandLineOption update{
        QStringLiteral("update"),
        QStringLiteral("With --changes-only: save FILE again afterwards, marking changed only the records "
                       "not written or not read back as written.")};
    const QCommandLineOption overwrite{
        QStringLiteral("overwrite"),
        QStringLiteral("With --changes-only: also write a record the receiver no longer holds as the image read "
                       "it (the image's whole record goes over the receiver's). Without it such a record is not "
                       "written and is named.")};
    c.parser.addOptions({changesOnly, update, overwrite, noVerify, yes});
    // Exactly one positional argument: the image.
    if (const int code = Parse(sub, c, args, 1, 1); code >= 0)
        return code;
    // --update and --overwrite mean nothing for a whole-image write and are refused without
    // --changes-only; names().first() gives the word used in the message.
    for (const QCommandLineOption* o : {&update, &overwrite}) {
        if (c.parser.isSet(*o) && !c.parser.isSet(changesOnly)) {
            Err(QStringLiteral("write: --%1 goes with --changes-only").arg(o->names().first()));
            return kExitUsage;
        }
    }
    const QString path = c.parser.positionalArguments().at(0);
    auto store = EmptyStore();
    if (!LoadImage(path, *store))
        return kExitUsage;
    // With --update the image itself is written again at the end, so its writability is checked
    // before the port opens.
    if (c.parser.isSet(update) && !CanWrite(QStringLiteral("write"), QStringLiteral("the image"), path))
        return kExitUsage;
    TPortRun run{c, {}, {}, {}};
    // --yes makes the session answer the questions before a write itself.
    if (const int code = run.Open(QStringLiteral("write"), *store, c.parser.isSet(yes)); code >= 0)
        return code;
    TReceiverSession& s = *run.session;
    const bool verify = !c.parser.isSet(noVerify);
    // Set before any write starts, for both the changes-only path and the check after a
    // whole-image write.
    s.Writer().Verify = verify;
    // With --overwrite every conflict is answered Overwrite, in order. Without it Resolve stays
    // empty and the writer leaves each conflicting record unwritten and marked changed.
    if (c.parser.isSet(overwrite))
        s.Writer().Resolve = [](const std::vector<TWriteConflict>& conflicts) {
            return std::vector<ConflictChoice>(conflicts.size(), ConflictChoice::Overwrite);
        };

    if (c.parser.isSet(changesOnly)) {
        // Even when nothing is marked, Finish still runs so that the port closes and the log is
        // saved.
        if (s.Changes().Total() == 0) {
            run.progress->Say(QStringLiteral("Nothing to write: %1 marks no record changed.").arg(path));
            const int code = run.Finish();
            return code >= 0 ? code : kExitDone;
        }
        // Start lists the records and asks. It returns false when nothing is to be written, the
        // user said no, or the first operation did not start.
        const bool started = s.Run(QStringLiteral("Changed records"), [&] {
            return s.Writer().Start(kAllRecordKinds);
        });
        if (const int code = run.Finish(); code >= 0)
            return code;
        // A "no" is told apart from a failed start by the session's Declined flag; both end in
        // kExitProblems.
        if (!started && s.Declined()) {
            run.progress->Say(QStringLiteral("Stopped at your answer: nothing was written."));
            return kExitProblems;
        }
        if (const std::string summary = s.Writer().Summary(); !summary.empty())
            run.progress->Say(QString::fromStdString(summary));
        // Read after the run: these records were not written or not confirmed, and the tracker
        // keeps them marked.
        const std::vector<TRecordId> left = StillMarked(s.Changes());
        if (!left.empty())
            run.progress->Say(QStringLiteral("Still marked changed: %1.").arg(RecordNames(left)));
        // Without --update the file is left as it was: it still marks every record it marked.
        if (c.parser.isSet(update)) {
            // Saved to the same path, so the file now marks only what is still changed and a rerun
            // sends just those.
            if (!Save(path, exchange::WriteImage(*store)))
                return kExitUsage;
            run.progress->Info(QStringLiteral("%1 updated: %2 record(s) still marked changed.").arg(path).arg(left.size()));
        } else {
            run.progress->Info(QStringLiteral("%1 was not changed; it still marks its records changed.").arg(path));
        }
        // E.g. 5 records asked, 4 confirmed and 1 left marked: the summary is said, and the exit
        // is kExitProblems because `left` is not empty.
        return !started || s.WentWrong() || !left.empty() ? kExitProblems : kExitDone;
    }

    // Once set, either flag makes every later step return at once.
    bool declined = false;
    bool stopped = false;
    // A step counts as declined only when Run reports no start and the session says the user
    // refused; any other failed start lets the next step run.
    const auto step = [&](const QString& title, const std::function<bool()>& start) {
        if (declined || stopped)
            return;
        if (!s.Run(title, start) && s.Declined())
            declined = true;
        // A write that stopped itself (the receiver's region not confirmed) stops the rest.
        else if (s.Engine().LastOutcome().Stopped)
            stopped = true;
    };
    // Channels, search banks, scan groups and search groups, in that order, each its own
    // operation.
    step(QStringLiteral("Memory channels"), [&] { return s.Memory().WriteAllBanks(); });
    step(QStringLiteral("Search banks"), [&] { return s.SearchBanks().WriteAllBanks(); });
    step(QStringLiteral("Scan groups"), [&] { return s.ScanGroups().Start(groups::GroupOp::WriteAll); });
    step(QStringLiteral("Search groups"), [&] { return s.SearchGroups().Start(groups::GroupOp::WriteAll); });
    // Every record answered in full is read back and compared with what was sent; the
    // check's outcome names each record that differs or did not come back.
    if (verify && !declined && !s.Written().empty())
        s.Run(QStringLiteral("Check of the written records"), [&] {
            // CheckWritten starts the read-back; Running tells Run whether an operation is now
            // under way.
            s.Writer().CheckWritten(s.Written());
            return s.Writer().Running();
        });
    // Finish's own codes (log, Ctrl+C, port) come before the declined and stopped messages.
    if (const int code = run.Finish(); code >= 0)
        return code;
    if (declined) {
        run.progress->Say(QStringLiteral("Stopped at your answer: the rest of the image was not written."));
        return kExitProblems;
    }
    if (stopped) {
        run.progress->Say(QStringLiteral("The rest of the image was not written."));
        return kExitProblems;
    }
    // An unchecked write still exits kExitDone when nothing went wrong.
    if (!verify)
        run.progress->Info(QStringLiteral("Not verified (--no-verify)."));
    return s.WentWrong() ? kExitProblems : kExitDone;
}

// Compares two images, or one image with what the receiver holds; the first image is always the
// "before" side.
int Diff(const TSubcommand& sub, const QStringList& args)
{
    TCommon c;
    c.AddPortOptions();
    TReadOptions r;
    r.Add(c.parser);
    if (const int code = Parse(sub, c, args, 1, 2); code >= 0)
        return code;
    const QStringList files = c.parser.positionalArguments();
    // Exactly one source for the "after" side: "diff a b" and "diff a --port COM5" pass, while
    // "diff a", and "diff a b --port COM5", are refused.
    const bool receiver = c.parser.isSet(c.port);
    if (receiver == (files.size() == 2)) {
        Err(QStringLiteral("diff: give two images, or one image and --port"));
        return kExitUsage;
    }
    // The read options are checked even with two images, where they are not used.
    TReadChoice choice;
    if (!r.Take(c.parser, QStringLiteral("diff"), choice))
        return kExitUsage;
    auto before = EmptyStore();
    auto after = EmptyStore();
    if (!LoadImage(files[0], *before))
        return kExitUsage;
    // The receiver is read into the "after" store, which starts empty, so records not read compare
    // against an empty store.
    if (receiver) {
        TPortRun run{c, {}, {}, {}};
        if (const int code = run.Open(QStringLiteral("diff"), *after, false); code >= 0)
            return code;
        ReadReceiver(*run.session, choice);
        if (const int code = run.Finish(); code >= 0)
            return code;
    } else if (!LoadImage(files[1], *after)) {
        return kExitUsage;
    }
    // One line per difference on stdout. Differences give kExitProblems, so a script can test the
    // code much like diff's.
    const QStringList lines = DiffStores(*before, *after);
    for (const QString& line : lines)
        Out(line);
    return lines.isEmpty() ? kExitDone : kExitProblems;
}

// The CSV layouts: the program's own (every column of the memory table), or the one general
// radio memory programmers read and write (one bank).
enum class TCsvLayout { Own, Generic };

// Defaults to "own", so value() returns "own" when --layout is not given.
QCommandLineOption LayoutOption()
{
    return {QStringLiteral("layout"),
            QStringLiteral("own: the program's own columns (default); generic: the layout general radio memory "
                           "programmers use (Location, Name, Frequency, ...), one bank."),
            QStringLiteral("LAYOUT"), QStringLiteral("own")};
}

// Anything but "own" or "generic" is a usage error that quotes the text given.
bool TakeLayout(const QString& sub, const QString& text, TCsvLayout& layout)
{
    if (text == QLatin1String("own"))
        layout = TCsvLayout::Own;
    else if (text == QLatin1String("generic"))
        layout = TCsvLayout::Generic;
    else {
        Err(QStringLiteral("%1: --layout: \"%2\" is neither own nor generic").arg(sub, text));
        return false;
    }
    return true;
}

// One bank 00-39, or -1 when the option is not given.
bool TakeBank(const QString& sub, const QCommandLineParser& parser, const QCommandLineOption& option, int& bank)
{
    // The bank must be a range of one bank: "05" gives first = last = 5, while "05-06" is refused
    // because first differs from last.
    bank = -1;
    if (!parser.isSet(option))
        return true;
    int first = -1, last = -1;
    QString error;
    if (!ParseBankRange(parser.value(option), first, last, error) || first != last) {
        Err(QStringLiteral("%1: --bank: \"%2\" is not one bank 00-39").arg(sub, parser.value(option)));
        return false;
    }
    bank = first;
    return true;
}

// Loads an image and writes its channels as CSV in the chosen layout.
int ExportCsv(const TSubcommand& sub, const QStringList& args)
{
    TCommon c;
    const QCommandLineOption layoutOption = LayoutOption();
    const QCommandLineOption bank{QStringLiteral("bank"),
                                  QStringLiteral("Only this memory bank (00-39); the generic layout takes bank 00 "
                                                 "when it is not given."),
                                  QStringLiteral("NN")};
    c.parser.addOption(layoutOption);
    c.parser.addOption(bank);
    if (const int code = Parse(sub, c, args, 2, 2); code >= 0)
        return code;
    const QString name = QStringLiteral("export-csv");
    TCsvLayout layout = TCsvLayout::Own;
    int first = -1;
    if (!TakeLayout(name, c.parser.value(layoutOption), layout) || !TakeBank(name, c.parser, bank, first))
        return kExitUsage;
    auto store = EmptyStore();
    const QStringList files = c.parser.positionalArguments();
    // The CSV target is checked before the image is loaded.
    if (!CanWrite(name, QStringLiteral("the CSV file"), files[1]))
        return kExitUsage;
    if (!LoadImage(files[0], *store))
        return kExitUsage;
    // The generic layout takes bank 00 when --bank is absent: max(-1, 0) = 0. The own layout gets
    // -1 in that case.
    const QByteArray csv = layout == TCsvLayout::Generic ? exchange::ExportGenericCsv(*store, std::max(first, 0))
                                                         : exchange::ExportChannelsCsv(*store, first);
    return Save(files[1], csv) ? kExitDone : kExitUsage;
}

// An image keeps the old values of its marked records only. A channel it does not mark
// holds what was last read or written, so that is the base an import's change is made
// against; a channel never read has none.
void SettleUnmarkedChannels(const TStore& store, TChangeTracker& changes)
{
    // Settling makes a record's present state its base, so later changes are measured against it.
    std::vector<TRecordId> ids;
    for (int b = 0; b < kMemBankCount; ++b)
        for (int ch = 0; ch < kMemChPerBank; ++ch)
            if (!changes.IsChanged(ChannelId(b, ch)) && readstate::MainKnown(store.MemChData[b][ch].ReadState))
                ids.push_back(ChannelId(b, ch));
    changes.Settle(ids);
}

// Loads an image, applies a CSV over its channels, marks what changed and saves the result under a
// new name.
int ImportCsv(const TSubcommand& sub, const QStringList& args)
{
    TCommon c;
    const QCommandLineOption output{QStringLiteral("output"), QStringLiteral("The image file to write."),
                                    QStringLiteral("FILE")};
    const QCommandLineOption layoutOption = LayoutOption();
    const QCommandLineOption bankOption{
        QStringLiteral("bank"), QStringLiteral("The memory bank (00-39) the generic layout's channels go into."),
        QStringLiteral("NN")};
    c.parser.addOption(output);
    c.parser.addOption(layoutOption);
    c.parser.addOption(bankOption);
    if (const int code = Parse(sub, c, args, 2, 2); code >= 0)
        return code;
    const QString name = QStringLiteral("import-csv");
    TCsvLayout layout = TCsvLayout::Own;
    int bank = -1;
    if (!TakeLayout(name, c.parser.value(layoutOption), layout) || !TakeBank(name, c.parser, bankOption, bank))
        return kExitUsage;
    // The generic layout names channels within a bank only; the own layout names the bank
    // in every row.
    if (layout == TCsvLayout::Generic && bank < 0) {
        Err(QStringLiteral("import-csv: --layout generic needs --bank NN, the bank its channels go into"));
        return kExitUsage;
    }
    if (layout == TCsvLayout::Own && bank >= 0) {
        Err(QStringLiteral("import-csv: --bank is for --layout generic (the own layout names the bank in each row)"));
        return kExitUsage;
    }
    if (!c.parser.isSet(output)) {
        Err(QStringLiteral("import-csv: --output is missing"));
        return kExitUsage;
    }
    if (!CanWrite(QStringLiteral("import-csv"), QStringLiteral("--output"), c.parser.value(output)))
        return kExitUsage;
    const QStringList files = c.parser.positionalArguments();
    auto store = EmptyStore();
    // The input image is loaded before the CSV file is read.
    if (!LoadImage(files[0], *store))
        return kExitUsage;
    QByteArray bytes;
    QString error;
    if (!exchange::ReadWholeFile(files[1], bytes, error)) {
        Err(error);
        return kExitUsage;
    }
    // Built over the store before the import, so it can tell later what the import changed.
    TChangeTracker changes(*store);
    // Must come before the import: the bases are then the image's values, and CommitEdit below
    // measures the import against them.
    SettleUnmarkedChannels(*store, changes);
    const exchange::CsvImportResult result = layout == TCsvLayout::Generic
                                                 ? exchange::ImportGenericCsv(bytes, bank, *store)
                                                 : exchange::ImportChannelsCsv(bytes, *store);
    // Every CSV error is printed with the CSV file's name. Nothing is saved when any row fails.
    if (!result.Ok()) {
        for (const exchange::CsvImportError& e : result.errors)
            Err(QStringLiteral("%1: %2").arg(files[1], e.Text()));
        Err(QStringLiteral("import-csv: %1 error(s); nothing was written").arg(result.errors.size()));
        return kExitUsage;
    }
    // Marked as the window's Import Channels marks them, so that a write of the changed
    // records afterwards sends them.
    changes.CommitEdit();
    // The result goes only to --output; the input image is never touched.
    if (!Save(c.parser.value(output), exchange::WriteImage(*store)))
        return kExitUsage;
    // The summary goes to stderr without the program prefix, as information, not as an error.
    std::fprintf(stderr, "%s\n", qPrintable(result.Summary()));
    return kExitDone;
}

}  // namespace

// The bare names, in table order.
QStringList SubcommandNames()
{
    QStringList out;
    for (const TSubcommand& s : kSubcommands)
        out << QLatin1String(s.name);
    return out;
}

// Two lines per subcommand: the synopsis indented two spaces, the description six.
QStringList Subcommands()
{
    QStringList out;
    for (const TSubcommand& s : kSubcommands)
        out << QStringLiteral("  %1\n      %2").arg(QLatin1String(s.synopsis), QLatin1String(s.description));
    return out;
}

// args[0] is the program and args[1] the subcommand. An unknown subcommand returns kExitUsage
// without printing anything here.
int Run(const QStringList& args)
{
    const TSubcommand* sub = Find(args.value(1));
    if (!sub)
        return kExitUsage;
    // The parser wants the program first: "kestrel-datautility read" stands for it.
    QStringList rest = args.mid(2);
    // E.g. "kestrel-datautility read" takes the place of the program's path, so Qt's usage line
    // and errors name the subcommand.
    rest.prepend(QStringLiteral("%1 %2").arg(QLatin1String(kProgram), QLatin1String(sub->name)));
    const QString name = QLatin1String(sub->name);
    if (name == QLatin1String("ports"))
        return Ports(*sub, rest);
    if (name == QLatin1String("read"))
        return Read(*sub, rest);
    if (name == QLatin1String("write"))
        return Write(*sub, rest);
    if (name == QLatin1String("diff"))
        return Diff(*sub, rest);
    if (name == QLatin1String("export-csv"))
        return ExportCsv(*sub, rest);
    // Reached for import-csv, the only table name not tested above.
    return ImportCsv(*sub, rest);
}

}  // namespace cli
