// SPDX-License-Identifier: GPL-3.0-or-later
// kestrel-soak: many short random sessions against the receiver simulator, each from a
// seed, each in a child process of its own so that a crash or a hang is one session's
// finding and the run goes on.
//
//   kestrel-soak --seed 1 --sessions 500 [--jobs 2] [--timeout 180]
//   kestrel-soak --seeds-file tests/soak/regression-seeds.txt
//   kestrel-soak --seed 1234 --sessions 1 --verbose      (replays one seed, with its account)
#include "SoakSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <deque>
#include <map>
#include <memory>

namespace {

// Runs one session in this process and reports it line by line on standard output: setup, op and
// fault counts, fail and note lines, then done. Collect parses these keys and counts a report
// without done as a crash. So done must stay last, and the flush must come before returning. The
// exit code stays 0 even with failures, which travel as fail lines.
int RunChild(std::uint64_t seed, bool verbose)
{
    soak::TSessionOptions o;
    o.seed = seed;
    o.verbose = verbose;
    const soak::TSessionResult r = soak::RunSession(o);
    std::printf("setup %s\n", r.setup.c_str());
    for (const auto& [kind, n] : r.ops)
        std::printf("op %s %d\n", kind.c_str(), n);
    for (const auto& [kind, n] : r.faults)
        std::printf("fault %s %d\n", kind.c_str(), n);
    for (const std::string& f : r.failures)
        std::printf("fail %s\n", f.c_str());
    for (const std::string& a : r.account)
        std::printf("note %s\n", a.c_str());
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}

// Sums over every collected session. ops and faults add up each child's per-kind counts.
struct TTotals {
    int sessions = 0;
    int failedSessions = 0;
    int failures = 0;
    int hangs = 0;
    int crashes = 0;
    std::map<std::string, long> ops;
    std::map<std::string, long> faults;
};

// One child in flight. The QProcess sits behind a pointer because a QProcess cannot be moved,
// while the vector of these moves its elements on push_back and erase. clock starts with the child
// and measures its timeout.
struct TRunning {
    std::uint64_t seed;
    std::unique_ptr<QProcess> process;
    QElapsedTimer clock;
};

// Builds the command line that reruns one seed alone with its account: this program's argument 0,
// the seed, one session, and verbose.
QString Replay(std::uint64_t seed)
{
    return QStringLiteral("%1 --seed %2 --sessions 1 --verbose").arg(QCoreApplication::arguments().at(0)).arg(seed);
}

void Print(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Reads a finished (or killed) child's report into the totals; prints what went wrong.
void Collect(TRunning& r, bool hung, TTotals& t)
{
    // Every collected child counts as a session, clean or not.
    ++t.sessions;
    const QString out = QString::fromUtf8(r.process->readAllStandardOutput());
    const QString err = QString::fromUtf8(r.process->readAllStandardError());
    QStringList fails, notes;
    QString setup;
    bool done = false;
    // Each line splits at its first blank into a key and the rest. For op and fault the rest is a
    // kind and a count: "op write 7" adds 7 to ops["write"]. Unknown keys are ignored.
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (key == QLatin1String("op"))
            t.ops[rest.section(' ', 0, 0).toStdString()] += rest.section(' ', 1).toLong();
        else if (key == QLatin1String("fault"))
            t.faults[rest.section(' ', 0, 0).toStdString()] += rest.section(' ', 1).toLong();
        else if (key == QLatin1String("fail"))
            fails << rest;
        else if (key == QLatin1String("note"))
            notes << rest;
        else if (key == QLatin1String("setup"))
            setup = rest;
        else if (key == QLatin1String("done"))
            done = true;
    }
    // A killed child also exits abnormally, so hung excludes crashed and no session counts as
    // both.
    const bool crashed = !hung && (r.process->exitStatus() != QProcess::NormalExit || r.process->exitCode() != 0 || !done);
    if (hung)
        ++t.hangs;
    if (crashed)
        ++t.crashes;
    t.failures += static_cast<int>(fails.size());
    // Clean sessions print nothing.
    if (fails.isEmpty() && !hung && !crashed)
        return;
    ++t.failedSessions;
    const QString what = hung ? QStringLiteral("HANG") : crashed ? QStringLiteral("CRASH") : QStringLiteral("FAIL");
    Print(QStringLiteral("%1 seed %2 (%3)").arg(what).arg(r.seed).arg(setup.isEmpty() ? QStringLiteral("no setup told") : setup));
    // At most 12 failures are printed. With 20 failures, the first 12 appear, then "... and 8
    // more".
    for (const QString& f : fails.mid(0, 12))
        Print(QStringLiteral("  %1").arg(f));
    if (fails.size() > 12)
        Print(QStringLiteral("  ... and %1 more").arg(fails.size() - 12));
    for (const QString& n : notes)
        Print(QStringLiteral("  : %1").arg(n));
    // Only the last 25 stderr lines are shown. Under verbose, the child's stderr goes straight to
    // the terminal, so none is captured here.
    if (crashed || hung) {
        const QStringList lines = err.split(QLatin1Char('\n'));
        for (const QString& l : lines.mid(std::max<qsizetype>(0, lines.size() - 25)))
            Print(QStringLiteral("  | %1").arg(l));
    }
    Print(QStringLiteral("  replay: %1").arg(Replay(r.seed)));
}

// Gives the total, then per-kind counts in key order. {read 3, write 2} gives "5 (read 3, write
// 2)", and an empty map gives "0 (none)".
QString Counts(const std::map<std::string, long>& m)
{
    QStringList parts;
    long total = 0;
    for (const auto& [k, n] : m) {
        parts << QStringLiteral("%1 %2").arg(QString::fromStdString(k)).arg(n);
        total += n;
    }
    return QStringLiteral("%1 (%2)").arg(total).arg(parts.isEmpty() ? QStringLiteral("none") : parts.join(", "));
}

// Keeps at most jobs children running and polls each in turn. Kills any child past the timeout and
// collects each stopped child once. Returns 0 only when no session failed, hung or crashed.
int RunParent(const std::vector<std::uint64_t>& seeds, int jobs, int timeoutS, bool verbose)
{
    QElapsedTimer clock;
    clock.start();
    TTotals t;
    std::deque<std::uint64_t> waiting(seeds.begin(), seeds.end());
    std::vector<TRunning> running;
    while (!waiting.empty() || !running.empty()) {
        while (!waiting.empty() && static_cast<int>(running.size()) < jobs) {
            TRunning r{waiting.front(), std::make_unique<QProcess>(), {}};
            waiting.pop_front();
            QStringList args{QStringLiteral("--child"), QStringLiteral("--seed"), QString::number(r.seed)};
            if (verbose)
                args << QStringLiteral("--verbose");
            if (verbose)
                r.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // The child is this same executable started with --child, so main sends it into
            // RunChild with its seed.
            r.process->start(QCoreApplication::applicationFilePath(), args);
            r.clock.start();
            running.push_back(std::move(r));
        }
        for (auto it = running.begin(); it != running.end();) {
            QProcess& p = *it->process;
            // Each child is waited on for up to 20 ms per pass, which paces the polling loop.
            p.waitForFinished(20);
            // Drain the pipes as the child writes, so that a talkative child never blocks.
            p.waitForReadyRead(0);
            // The product is computed in long long so that a large timeout does not overflow int.
            const bool hung = p.state() != QProcess::NotRunning && it->clock.elapsed() > timeoutS * 1000LL;
            if (hung) {
                p.kill();
                // A child still running after the kill and the 5 s wait stays in the list and is
                // killed again on the next pass.
                p.waitForFinished(5000);
            }
            // A child is collected only once it has stopped, so its report is complete.
            if (p.state() == QProcess::NotRunning) {
                Collect(*it, hung, t);
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    Print(QStringLiteral("soak: %1 sessions, %2 at a time, in %3 s").arg(t.sessions).arg(jobs).arg(seconds, 0, 'f', 1));
    Print(QStringLiteral("operations: %1").arg(Counts(t.ops)));
    Print(QStringLiteral("faults injected: %1").arg(Counts(t.faults)));
    Print(QStringLiteral("invariant failures: %1 (in %2 session(s))").arg(t.failures).arg(t.failedSessions));
    Print(QStringLiteral("hangs: %1").arg(t.hangs));
    Print(QStringLiteral("crashes: %1").arg(t.crashes));
    return t.failures == 0 && t.hangs == 0 && t.crashes == 0 ? 0 : 1;
}

// "1234" or "1234  # what it found", one a line; blank lines and comments skipped.
bool ReadSeeds(const QString& path, std::vector<std::uint64_t>& seeds)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // One line that does not parse as a number rejects the whole file. Seeds keep the file's
    // order, and duplicates are kept.
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.left(raw.indexOf('#')).trimmed();
        if (line.isEmpty())
            continue;
        bool ok = false;
        const std::uint64_t s = line.toULongLong(&ok);
        if (!ok)
            return false;
        seeds.push_back(s);
    }
    return true;
}

}  // namespace

// All four numbers are validated even with --child or --seeds-file, and bad usage exits with 2.
// Without a file, seeds run consecutively from --seed: --seed 1 --sessions 500 runs 1 to 500.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Random fault sessions against the receiver simulator, with checks."));
    p.addHelpOption();
    const QCommandLineOption seed{QStringLiteral("seed"), QStringLiteral("The first session's seed (default 1)."),
                                  QStringLiteral("N"), QStringLiteral("1")};
    const QCommandLineOption sessions{QStringLiteral("sessions"), QStringLiteral("How many sessions (default 1)."),
                                      QStringLiteral("N"), QStringLiteral("1")};
    const QCommandLineOption seedsFile{QStringLiteral("seeds-file"),
                                       QStringLiteral("Run the seeds listed in FILE instead."), QStringLiteral("FILE")};
    const QCommandLineOption jobs{QStringLiteral("jobs"), QStringLiteral("Sessions at a time (default 2)."),
                                  QStringLiteral("N"), QStringLiteral("2")};
    const QCommandLineOption timeout{QStringLiteral("timeout"),
                                     QStringLiteral("Seconds a session may take before it counts as hung (default 180)."),
                                     QStringLiteral("S"), QStringLiteral("180")};
    const QCommandLineOption verbose{QStringLiteral("verbose"),
                                     QStringLiteral("Tell each action and the program's messages on standard error.")};
    QCommandLineOption child{QStringLiteral("child"), QStringLiteral("Run one session in this process.")};
    child.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOptions({seed, sessions, seedsFile, jobs, timeout, verbose, child});
    p.process(app);

    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    const std::uint64_t first = p.value(seed).toULongLong(&ok1);
    const int count = p.value(sessions).toInt(&ok2);
    const int j = p.value(jobs).toInt(&ok3);
    const int t = p.value(timeout).toInt(&ok4);
    // The seed is unsigned and only has to parse, so 0 passes. The other three must be at least 1.
    if (!ok1 || !ok2 || !ok3 || !ok4 || count < 1 || j < 1 || t < 1) {
        std::fprintf(stderr, "kestrel-soak: --seed, --sessions, --jobs and --timeout take positive numbers\n");
        return 2;
    }
    // A child ignores --sessions and --seeds-file and runs only the --seed value.
    if (p.isSet(child))
        return RunChild(first, p.isSet(verbose));
    std::vector<std::uint64_t> seeds;
    if (p.isSet(seedsFile)) {
        if (!ReadSeeds(p.value(seedsFile), seeds)) {
            std::fprintf(stderr, "kestrel-soak: %s: not a list of seeds\n", qPrintable(p.value(seedsFile)));
            return 2;
        }
    } else {
        for (int i = 0; i < count; ++i)
            seeds.push_back(first + static_cast<std::uint64_t>(i));
    }
    return RunParent(seeds, j, t, p.isSet(verbose));
}
