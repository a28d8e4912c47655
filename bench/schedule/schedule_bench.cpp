// SPDX-License-Identifier: GPL-3.0-or-later
// How much time and CPU the program adds to what the protocol itself takes.
//
// Against the receiver simulator, at the real intervals: 1 Bank Read of a bank with 10
// channels holding data (bank 3 of the simulator's demo image), then 1 Bank Write of it.
// Every send is time-stamped (by the engine's send listener, right after the write),
// every completing answer too. The ideal time of an operation is what its own timing
// implies: the fixed waits of "COM Open" and "COM Close" (the serial component's own
// settling waits inside them included), the 100 ms pause before each send (none before
// the closing "EX"), the simulator's answer latency (measured in the same run on the bare
// device, before and after) for each answered command, and three ticks of the interval
// for each command that got no counted answer ("MR" with "[1](2)" by design).
// The CPU time of the whole process (all threads) over the same wall time is the idle cost.
// Then All Banks Read at the real intervals (all of it, about 5.5 min on the demo image, or
// its first S seconds): the CPU per wall second of its main phase and of its detail phase.
// The main and data windows are shown throughout, so every update is painted; the terminal
// window, a service window reached through a hidden label, stays hidden as at start-up.
// With --terminal-shown it is open too, and the figures are named "schedule_terminal_shown/".
//
// Then All Banks Read and All Banks Write of a full 40 x 50 receiver at scaled intervals:
// their measured time, and the time they take at the real intervals projected from the
// per-command costs measured above and the command counts of the scaled run; and the peak
// resident memory after the All Banks Read and after the All Banks Write, with all three
// windows shown (the traffic log's view holds the most then). The records of
// the sends go to a file and the simulator runs detached: the measuring itself stays out of
// the memory and the event loop measured.
//
//   kestrel-bench-schedule [--divisor N] [--skip-full] [--skip-real] [--all-banks-read-s S]
//                          [--terminal-shown]
//
// One JSON object per line on stdout; progress on stderr.
#include "BenchForms.h"
#include "BenchSupport.h"
#include "CommX.h"
#include "CommandEngine.h"
#include "FormMain.h"
#include "FormMemory.h"
#include "FormTerminal.h"
#include "MemoryTab.h"
#include "UiPrompts.h"
#include "WindowWait.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Compare;
using bench::CpuSeconds;
using bench::Emit;
using bench::Median;
using bench::PeakRssMiB;
using bench::RssMiB;
using bench::Sim;

// Median round trip of "AZ" on the bare device: the simulator's own answer latency.
double SimLatencyMs(const QString& device, int samples)
{
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return -1;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
    tcflush(fd, TCIOFLUSH);
    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (::write(fd, "AZ\r\n", 4) != 4)
            break;
        char c = 0;
        while (::read(fd, &c, 1) == 1 && c != '\r') {
        }
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    ::close(fd);
    return Median(ms);
}

// Time-stamps a send for the operation being recorded, if any.
void RecordSend();

// The figures of the real-interval runs: "schedule", or "schedule_terminal_shown".
std::string g_scheduleName = "schedule";

std::string Named(const std::string& op)
{
    return g_scheduleName + "/" + op;
}

// The windows, every send time-stamped for the operation being recorded.
struct Forms : bench::Forms {
    explicit Forms(bool terminalShown) : bench::Forms(terminalShown)
    {
        memory.Engine().AddSentListener([](std::string_view) { RecordSend(); });
    }
};

// One command as the engine sent it, and how it ended. Kept small and plain: a full
// receiver's run records over 50,000 of them, spooled to a file so that the recording does
// not count in the program's resident memory.
struct Sent {
    char head[2] = {0, 0};  // the command's first two letters
    bool bare = false;      // the command is those two letters alone
    bool timedOut = false;
    std::int32_t intervalMs = 0;
    double sentMs = 0;        // since the click
    double cpuS = 0;          // the process's CPU time at the send
    double completedMs = -1;  // its completing answer, if any

    bool Is(const char* two) const { return bare && StartsWith(two); }
    bool StartsWith(const char* two) const { return head[0] == two[0] && head[1] == two[1]; }
};

// The records of one operation in an unnamed temporary file, read back after the measuring.
class SentSpool {
public:
    SentSpool() : file_(std::tmpfile()) {}
    ~SentSpool()
    {
        if (file_)
            std::fclose(file_);
    }
    SentSpool(const SentSpool&) = delete;
    SentSpool& operator=(const SentSpool&) = delete;

    bool Put(const Sent& s) { return file_ && std::fwrite(&s, sizeof s, 1, file_) == 1; }
    std::vector<Sent> Load() const
    {
        std::vector<Sent> out;
        if (!file_ || std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_END) != 0)
            return out;
        const long bytes = std::ftell(file_);
        if (bytes <= 0 || std::fseek(file_, 0, SEEK_SET) != 0)
            return out;
        out.resize(std::size_t(bytes) / sizeof(Sent));
        out.resize(std::fread(out.data(), sizeof(Sent), out.size(), file_));
        return out;
    }

private:
    std::FILE* file_;
};

// The recorder of the operation that runs; the engine's send listener reports to it.
class Recorder;
Recorder* g_recorder = nullptr;

// Time-stamps every send and every completing answer of one operation. Only the latest
// two sends are held: an answer can complete no other.
class Recorder {
public:
    Recorder(Forms& f) : forms_(f), engine_(f.memory.Engine()), spool_(std::make_shared<SentSpool>())
    {
        g_recorder = this;
        dispatch_ = f.terminal.OnRxLine;
        f.terminal.OnRxLine = [this](std::string_view line) {
            const std::size_t n = Count();
            const std::int32_t before = engine_.TimerTag();
            FlushAllBut(1);
            // Arrival time: the dispatch of the last answer runs the end of the operation
            // ("COM Close" and its wait) before it returns.
            const double arrived = Now();
            dispatch_(line);
            // The line completed the command when the engine left its wait for answers or
            // sent the next one at once (the closing "EX").
            if (n == 0 || before != kTimerAwaitAnswer || n - 1 < flushed_)
                return;
            Sent& s = open_[n - 1 - flushed_];
            if (s.completedMs < 0 && (Count() > n || engine_.TimerTag() != kTimerAwaitAnswer))
                s.completedMs = arrived;
        };
    }
    ~Recorder()
    {
        g_recorder = nullptr;
        forms_.terminal.OnRxLine = dispatch_;
    }

    void Start() { clock_.start(); }
    double Now() const { return double(clock_.nsecsElapsed()) / 1e6; }
    // Writes out the sends still held; one without a completing answer was given up after
    // its time-out.
    std::shared_ptr<SentSpool> Finish()
    {
        FlushAllBut(0);
        return spool_;
    }

    // Called by the engine right after it wrote the head command.
    void OnSend()
    {
        if (engine_.CommandList().empty())
            return;
        FlushAllBut(1);
        const TQueuedCommand& head = engine_.CommandList().front();
        Sent s;
        for (std::size_t i = 0; i < 2 && i < head.Command.size(); ++i)
            s.head[i] = head.Command[i];
        s.bare = head.Command.size() == 2;
        s.intervalMs = ParseCommandOption(head.Option).intervalMs;
        s.sentMs = Now();
        s.cpuS = CpuSeconds();
        open_.push_back(s);
    }

private:
    // Sends so far.
    std::size_t Count() const { return flushed_ + open_.size(); }

    void FlushAllBut(std::size_t keep)
    {
        while (open_.size() > keep) {
            Sent& s = open_.front();
            s.timedOut = s.completedMs < 0;
            if (!spool_->Put(s))
                std::fprintf(stderr, "cannot spool a send record\n");
            open_.erase(open_.begin());
            ++flushed_;
        }
    }

    Forms& forms_;
    CommandEngine& engine_;
    std::function<void(std::string_view)> dispatch_;
    std::shared_ptr<SentSpool> spool_;
    std::vector<Sent> open_;   // sends not yet written out, oldest first
    std::size_t flushed_ = 0;  // sends written out
    QElapsedTimer clock_;
};

void RecordSend()
{
    if (g_recorder)
        g_recorder->OnSend();
}

// Calls back when a button is enabled or disabled.
class EnabledWatch : public QObject {
public:
    EnabledWatch(QObject* watched, std::function<void()> changed) : changed_(std::move(changed))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange)
            changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

struct RunResult {
    double wallMs = 0;
    double cpuS = 0;
    double cpuAtClickS = 0;  // the process's CPU time at the click
    std::shared_ptr<SentSpool> spool;
    std::vector<Sent> commands;  // read back from the spool by Load()

    void Load() { commands = spool ? spool->Load() : std::vector<Sent>{}; }
    // The CPU taken from the click to the first send (once loaded).
    double CpuBeforeFirstSend() const { return commands.empty() ? 0 : commands.front().cpuS - cpuAtClickS; }
};

// Clicks the button and returns once the memory tab is idle again; with abortAfterMs,
// presses Abort that long after the click and closes the port.
RunResult Run(Forms& f, QPushButton* button, int abortAfterMs = 0)
{
    CommandEngine& engine = f.memory.Engine();
    Recorder rec(f);
    QEventLoop loop;
    // The end of an operation enables its button again; check then, and now and then in
    // case the end comes another way.
    auto check = [&] {
        if (!engine.TabRunning(OpTab::MemCh))
            loop.quit();
    };
    EnabledWatch ended(button, check);
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, &loop, check);
    watchdog.start(1000);
    QTimer abort;
    abort.setSingleShot(true);
    QObject::connect(&abort, &QTimer::timeout, &loop, [&] {
        f.Tab()->MemBankAbortButton->click();
        check();
    });
    if (abortAfterMs > 0)
        abort.start(abortAfterMs);

    RunResult r;
    const double cpu0 = CpuSeconds();
    r.cpuAtClickS = cpu0;
    rec.Start();
    button->click();
    if (engine.TabRunning(OpTab::MemCh))
        loop.exec();
    r.wallMs = rec.Now();
    r.cpuS = CpuSeconds() - cpu0;
    if (abortAfterMs > 0)
        f.terminal.CloseButtonClick();
    r.spool = rec.Finish();
    return r;
}

// Per-command cost by how the command ended: answered, or timed out at a given interval.
struct CostTable {
    std::vector<double> answered;  // ms from send to the next send
    std::map<std::int32_t, std::vector<double>> timedOut;
};

// Wait before the send; "EX" goes out at once.
double PauseOf(const Sent& s)
{
    return s.Is("EX") ? 0.0 : double(kSendPauseMs);
}

struct Analysis {
    double idealMs = 0;
    int answered = 0;
    int timedOut = 0;
    double pauseExcessMs = 0;           // mean (next send - completing answer - 100 ms)
    double latencyExcessMs = 0;         // mean (completing answer - send - simulator latency)
    double timeoutExcessMs = 0;         // mean (next send - send - 100 ms - 3 ticks), timed-out ones
    std::vector<double> latencyExcess;  // each answered command's
};

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

constexpr double kComOpenMs = 500;   // "COM Open" on a closed port
constexpr double kComCloseMs = 500;  // "COM Close"
// The serial component's own settling waits inside them: after starting its workers, and
// after the purges and after closing the device.
constexpr double kPortOpenMs = 100;
constexpr double kPortCloseMs = 100 + 200;

// The fixed waits of "COM Open" and "COM Close" as this run has them.
double OpenWaitsMs()
{
    return kComOpenMs * WindowWait::scale + kPortOpenMs / TCustomCommX::OpenCloseWaitDivisor();
}
double CloseWaitsMs()
{
    return kComCloseMs * WindowWait::scale + kPortCloseMs / TCustomCommX::OpenCloseWaitDivisor();
}

// The timer's intervals as the engine runs them at a divisor (never below 1 ms).
double Scaled(double ms, double divisor)
{
    return std::max(1.0, std::floor(ms / divisor));
}
double ScaledPause(const Sent& s, double divisor)
{
    return PauseOf(s) > 0 ? Scaled(PauseOf(s), divisor) : 0.0;
}

Analysis Analyse(const RunResult& r, double simLatencyMs, double divisor, CostTable* costs)
{
    Analysis a;
    a.idealMs = OpenWaitsMs() + CloseWaitsMs();
    std::vector<double> pause, latency, timeout;
    for (std::size_t i = 0; i < r.commands.size(); ++i) {
        const Sent& s = r.commands[i];
        const double tick = Scaled(s.intervalMs, divisor);
        const double ownPause = ScaledPause(s, divisor);
        a.idealMs += ownPause + (s.timedOut ? 3 * tick : simLatencyMs);
        // Until the next send, less its pause; the last command runs until the end of the
        // operation, less the waits of "COM Close".
        const bool last = i + 1 == r.commands.size();
        const double nextMs = last ? r.wallMs - CloseWaitsMs() : r.commands[i + 1].sentMs;
        const double nextPause = last ? 0.0 : ScaledPause(r.commands[i + 1], divisor);
        const double cost = ownPause + (nextMs - nextPause - s.sentMs);
        if (s.timedOut) {
            ++a.timedOut;
            timeout.push_back(nextMs - nextPause - s.sentMs - 3 * tick);
            if (costs)
                costs->timedOut[s.intervalMs].push_back(cost);
        } else {
            ++a.answered;
            latency.push_back(s.completedMs - s.sentMs - simLatencyMs);
            if (!last)
                pause.push_back(nextMs - s.completedMs - nextPause);
            if (costs)
                costs->answered.push_back(cost);
        }
    }
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        return v.empty() ? 0.0 : sum / double(v.size());
    };
    a.pauseExcessMs = mean(pause);
    a.latencyExcessMs = mean(latency);
    a.latencyExcess = latency;
    a.timeoutExcessMs = mean(timeout);
    return a;
}

void Report(const std::string& op, const RunResult& r, const Analysis& a)
{
    const std::string bench = Named(op);
    Compare(bench, "time", r.wallMs / 1000, "s", "protocol_ideal", a.idealMs / 1000);
    Emit(bench, "time_over_ideal", (r.wallMs - a.idealMs) / 1000, "s");
    Emit(bench, "ideal_time", a.idealMs / 1000, "s");
    Emit(bench, "commands_answered", a.answered, "count");
    Emit(bench, "commands_timed_out", a.timedOut, "count");
    Emit(bench, "pause_excess_mean", a.pauseExcessMs, "ms");
    Emit(bench, "answer_path_excess_mean", a.latencyExcessMs, "ms");
    Emit(bench, "timeout_excess_mean", a.timeoutExcessMs, "ms");
    // A few late answers make the mean; the spread shows whether they wait on something.
    Emit(bench, "answer_path_excess_p50", Percentile(a.latencyExcess, 0.5), "ms");
    Emit(bench, "answer_path_excess_p90", Percentile(a.latencyExcess, 0.9), "ms");
    Emit(bench, "answer_path_excess_max", Percentile(a.latencyExcess, 1.0), "ms");
    int over15 = 0;
    for (double x : a.latencyExcess)
        over15 += x > 15;
    Emit(bench, "answers_later_than_15ms", over15, "count");
    Emit(bench, "cpu_per_wall_second", r.wallMs > 0 ? r.cpuS / (r.wallMs / 1000) : 0, "s/s");
    // The one-off costs: from the click to the first send, from the last send to the end.
    if (!r.commands.empty()) {
        Emit(bench, "cpu_click_to_first_send", r.CpuBeforeFirstSend(), "s");
        Emit(bench, "cpu_last_send_to_end", r.cpuAtClickS + r.cpuS - r.commands.back().cpuS, "s");
    }
}

// CPU seconds per wall second from send `from` to send `to` of a run.
double CpuPerWall(const RunResult& r, std::size_t from, std::size_t to)
{
    const Sent& a = r.commands[from];
    const Sent& b = r.commands[to];
    return b.sentMs > a.sentMs ? (b.cpuS - a.cpuS) / ((b.sentMs - a.sentMs) / 1000) : 0;
}

// The goal for the CPU the program takes while an operation runs.
constexpr double kCpuGoal = 0.005;
// The goal for the peak resident memory after All Banks Read and All Banks Write.
constexpr double kPeakRssGoalMiB = 56;

// The worst CPU per wall second over any span of at least spanMs between two sends.
double WorstCpuPerWall(const RunResult& r, double spanMs)
{
    double worst = 0;
    std::size_t to = 0;
    for (std::size_t from = 0; from < r.commands.size(); ++from) {
        to = std::max(to, from);
        while (to < r.commands.size() && r.commands[to].sentMs - r.commands[from].sentMs < spanMs)
            ++to;
        if (to == r.commands.size())
            break;
        worst = std::max(worst, CpuPerWall(r, from, to));
    }
    return worst;
}

// All Banks Read's phases: "AZ" and the main queries of every bank ("MA", "MW"), then the
// detail chains; and its worst 20 s, wherever they fall.
void ReportAllBanksRead(const RunResult& r)
{
    const std::string bench = Named("all_banks_read");
    const std::size_t n = r.commands.size();
    if (n < 3)
        return;
    const auto detail = std::find_if(r.commands.begin() + 1, r.commands.end(),
                                     [](const Sent& s) { return !s.StartsWith("MA") && !s.StartsWith("MW"); });
    const std::size_t split = std::size_t(detail - r.commands.begin());
    Emit(bench, "time", r.wallMs / 1000, "s");
    Emit(bench, "commands", double(n), "count");
    Compare(bench, "cpu_per_wall_second_main_phase", CpuPerWall(r, 0, std::min(split, n - 1)), "s/s", "goal", kCpuGoal);
    // The last send is the "EX" tail, sent at once: the span ends there.
    if (split + 2 < n)
        Compare(bench, "cpu_per_wall_second_detail_phase", CpuPerWall(r, split, n - 1), "s/s", "goal", kCpuGoal);
    // Informational: where the phases' means hide a busy stretch.
    if (r.commands.back().sentMs - r.commands.front().sentMs >= 20000)
        Emit(bench, "cpu_per_wall_second_worst_20s", WorstCpuPerWall(r, 20000), "s/s");
    Emit(bench, "cpu_click_to_first_send", r.CpuBeforeFirstSend(), "s");
}

double Mean(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return v.empty() ? 0 : s / double(v.size());
}

// Real-interval time of a run, from its command counts and the real per-command costs.
double ProjectMs(const RunResult& scaled, const CostTable& real)
{
    double ms = kComOpenMs + kComCloseMs + kPortOpenMs + kPortCloseMs;
    const double answered = Mean(real.answered);
    for (const Sent& s : scaled.commands) {
        if (!s.timedOut) {
            ms += answered;
            continue;
        }
        const auto it = real.timedOut.find(s.intervalMs);
        // A time-out never seen at the real intervals: its protocol time.
        ms += it != real.timedOut.end() ? Mean(it->second) : PauseOf(s) + 3.0 * s.intervalMs;
    }
    return ms;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int divisor = 50;
    bool skipFull = false, skipReal = false, terminalShown = false;
    int allBanksSeconds = 0;  // 0: the whole All Banks Read
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--divisor" && i + 1 < args.size())
            divisor = std::max(1, args[++i].toInt());
        else if (args[i] == "--skip-full")
            skipFull = true;
        else if (args[i] == "--skip-real")
            skipReal = true;
        else if (args[i] == "--terminal-shown")
            terminalShown = true;
        else if (args[i] == "--all-banks-read-s" && i + 1 < args.size())
            allBanksSeconds = std::max(0, args[++i].toInt());
        else {
            std::fprintf(
                stderr,
                "usage: %s [--divisor N] [--skip-full] [--skip-real] [--all-banks-read-s S] [--terminal-shown]\n",
                argv[0]);
            return 2;
        }
    }
    if (terminalShown)
        g_scheduleName = "schedule_terminal_shown";
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QStringList shown;
    UiPrompts::setMessageHook([&shown](QWidget*, const UiMessage& m) { shown << m.text; });
    const QString simPath = QStringLiteral(KESTREL_SIM_PATH);

    // The program's resident memory once its windows exist and are shown (all three, as in
    // the full run below), before any operation.
    double idleRss = 0;
    {
        Forms idle(true);
        QCoreApplication::processEvents();
        idleRss = RssMiB();
    }
    Emit("memory", "idle_rss_after_start", idleRss, "MiB");

    CostTable realCosts;
    if (!skipReal) {
        Sim sim(runtime.path());
        if (!sim.Start(simPath, {})) {
            std::fprintf(stderr, "simulator did not start\n");
            return 1;
        }
        Forms f(terminalShown);
        if (!f.Tab() || !f.SelectPort(sim.Com()))
            return 1;
        const double latency0 = SimLatencyMs(sim.Device(), 25);
        f.Tab()->MemBankComboBox->setCurrentIndex(3);
        std::fprintf(stderr, "1 Bank Read at the real intervals...\n");
        RunResult read = Run(f, f.Tab()->MemBankDetailReadButton);
        std::fprintf(stderr, "1 Bank Write at the real intervals...\n");
        RunResult write = Run(f, f.Tab()->MemBankWriteButton);
        read.Load();
        write.Load();
        const double latency1 = SimLatencyMs(sim.Device(), 25);
        const double latency = (latency0 + latency1) / 2;
        Emit(g_scheduleName, "simulator_latency_median", latency, "ms");
        Report("bank_read", read, Analyse(read, latency, 1, &realCosts));
        Report("bank_write", write, Analyse(write, latency, 1, &realCosts));
        // The read's phases: the main answers of every channel, then the detail chains.
        const auto detail =
            std::find_if(read.commands.begin(), read.commands.end(), [](const Sent& s) { return s.StartsWith("MR"); });
        const std::size_t split = std::size_t(detail - read.commands.begin());
        if (split > 1 && split + 1 < read.commands.size()) {
            Compare(Named("bank_read"), "cpu_per_wall_second_main_phase", CpuPerWall(read, 0, split), "s/s", "goal",
                    kCpuGoal);
            Compare(Named("bank_read"), "cpu_per_wall_second_detail_phase",
                    CpuPerWall(read, split, read.commands.size() - 1), "s/s", "goal", kCpuGoal);
        }
        Compare(Named("bank_write"), "cpu_per_wall_second_vs_goal", write.cpuS / (write.wallMs / 1000), "s/s", "goal",
                kCpuGoal);
        if (allBanksSeconds > 0)
            std::fprintf(stderr, "All Banks Read at the real intervals, first %d s...\n", allBanksSeconds);
        else
            std::fprintf(stderr, "All Banks Read at the real intervals (about 5 min)...\n");
        RunResult allRead = Run(f, f.Tab()->AllBankDetailReadButton, allBanksSeconds * 1000);
        allRead.Load();
        // Stopped on purpose: the box that says so is expected.
        if (allBanksSeconds > 0)
            shown.removeIf(
                [](const QString& m) { return m.startsWith(QLatin1String("MemCh: All Banks Read: aborted,")); });
        ReportAllBanksRead(allRead);
        Emit(g_scheduleName, "cost_answered_command_mean", Mean(realCosts.answered), "ms");
        for (const auto& [interval, v] : realCosts.timedOut)
            Emit(g_scheduleName, "cost_timed_out_command_mean_" + std::to_string(interval) + "ms", Mean(v), "ms");
    }

    if (!skipFull) {
        CommandEngine::SetIntervalDivisor(divisor);
        // The waits for answers stay whole: a recall's three 2 ms ticks divided would end
        // before the simulator's answer could come, and the read would end with problems.
        CommandEngine::SetAnswerWaitDivisor(1);
        WindowWait::scale = 1.0 / divisor;
        Sim sim(runtime.path());
        if (!sim.Start(simPath, {"--full"}))
            return 1;
        Forms f(true);
        if (!f.Tab() || !f.SelectPort(sim.Com()))
            return 1;
        const std::string tag = "schedule/full_receiver_d" + std::to_string(divisor);
        std::fprintf(stderr, "All Banks Read of a full receiver at 1/%d of the intervals...\n", divisor);
        RunResult read = Run(f, f.Tab()->AllBankDetailReadButton);
        const double rss = PeakRssMiB();
        std::fprintf(stderr, "All Banks Write of it...\n");
        RunResult write = Run(f, f.Tab()->AllBankWriteButton);
        const double rssBoth = PeakRssMiB();
        read.Load();
        write.Load();
        Emit("memory", "traffic_log_entries", double(f.terminal.LogHistory().size()), "count");
        Emit("memory", "traffic_log_history", double(f.terminal.LogHistory().memoryBytes()) / (1 << 20), "MiB");
        for (const auto& [op, r] : {std::pair{"all_banks_read", &read}, std::pair{"all_banks_write", &write}}) {
            Emit(tag + "/" + op, "measured_time_scaled", r->wallMs / 1000, "s");
            Emit(tag + "/" + op, "commands", double(r->commands.size()), "count");
            if (!realCosts.answered.empty())
                Emit(tag + "/" + op, "projected_time_real_intervals", ProjectMs(*r, realCosts) / 1000, "s");
            Emit(tag + "/" + op, "cpu_per_wall_second", r->wallMs > 0 ? r->cpuS / (r->wallMs / 1000) : 0, "s/s");
            // Send to send in the first and the last tenth: a cost that grows with the run
            // (the traffic log, the queue) shows as a difference.
            const std::size_t n = r->commands.size(), tenth = n / 10;
            if (tenth > 1) {
                auto span = [&](std::size_t from) {
                    return (r->commands[from + tenth - 1].sentMs - r->commands[from].sentMs) / double(tenth - 1);
                };
                Emit(tag + "/" + op, "send_interval_first_tenth", span(0), "ms");
                Emit(tag + "/" + op, "send_interval_last_tenth", span(n - tenth), "ms");
            }
        }
        Emit("memory", "peak_rss_after_all_banks_read", rss, "MiB");
        Compare("memory", "peak_rss_after_all_banks_read_and_write", rssBoth, "MiB", "idle_plus_15MiB", idleRss + 15);
        Compare("memory", "peak_rss_after_all_banks_read_and_write_vs_goal", rssBoth, "MiB", "goal", kPeakRssGoalMiB);
    }
    if (!shown.isEmpty())
        std::fprintf(stderr, "messages shown: %s\n", qPrintable(shown.join(" | ")));
    return shown.isEmpty() ? 0 : 1;
}
