// SPDX-License-Identifier: GPL-3.0-or-later
// The answer-paced (fast) pacing against the line it runs on.
//
// All Banks Read, then All Banks Write, of a full 40 x 50 receiver at the fast pacing,
// against the simulator answering each command after 1 ms (--delay-ms 1), with all three
// windows shown (the terminal's traffic log painted as it grows). For each: the wall time
// against what the same conversation needs on a real 115,200 bit/s line plus 1 ms per
// answer (bytes x 10 / 115,200 + commands x 1 ms), the CPU per command, and how the time
// left shown during the operation compared with the time it really took (its growth over
// its lowest earlier value, and its error from the first 5 % of the time on). Then the peak
// resident memory after both. Before that, 1 Bank Read of a full bank the same way, for its
// time left.
//
//   kestrel-bench-pacing [--skip-write]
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
#include "ProgressText.h"
#include "UiPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using bench::Compare;
using bench::CpuSeconds;
using bench::Emit;

constexpr double kLineBitsPerSecond = 115200;
constexpr double kAnswerMs = 1;  // the simulator's delay before each answer
constexpr double kCpuPerCommandGoalUs = 100;
constexpr double kPeakRssGoalMiB = 56;
// The time left shown: it never grows by more than this over its lowest earlier value, and
// from the first 5 % of the time on it is never further than this from the truth.
constexpr double kTimeLeftGrowthGoal = 0.20;
constexpr double kTimeLeftErrorGoal = 0.10;
// A receiver that loses a command sent sooner than this after its last answer.
constexpr int kMinGapMs = 8;
constexpr int kMinGapBanks = 4;
// The standard pacing's pause before each command.
constexpr double kStandardPauseMs = 100;
constexpr double kMinGapGoal = 0.25;

// Every window shown, the terminal's traffic log painted as it grows.
struct Forms : bench::Forms {
    Forms() : bench::Forms(true) {}
};

// The time left as the window shows it, sampled at a send.
struct Sample {
    double atMs = 0;
    double leftMs = 0;
};

struct RunResult {
    double wallMs = 0;
    double cpuS = 0;
    std::int64_t commands = 0;
    std::int64_t bytes = 0;  // both ways, line ends included
    std::vector<Sample> samples;
    std::string headline;
};

// Counts the bytes both ways and samples the time left as the window tells it, for the
// operation that runs.
class Recorder {
public:
    explicit Recorder(Forms& f) : forms_(f), dispatch_(f.terminal.OnRxLine)
    {
        CommandEngine& engine = f.memory.Engine();
        engine.AddSentListener([this, &engine](std::string_view cmd) {
            if (!run_)
                return;
            ++run_->commands;
            run_->bytes += std::int64_t(cmd.size()) + 2;  // CR LF
            const std::int64_t now = clock_.elapsed();
            const std::int64_t left = timeLeft_.LeftMs(
                SplitOf(engine.ProgressPosition(), std::max(engine.ProgressMax(), engine.ExpectedTotal()),
                        engine.MainSent(), engine.MainTotal(),
                        kComCloseWaitMs + TCustomCommX::CloseWaitsMs()),
                now);
            if (run_->commands % 25 == 0 && left >= 0)
                run_->samples.push_back({double(now), double(left)});
        });
        f.terminal.OnRxLine = [this](std::string_view line) {
            if (run_)
                run_->bytes += std::int64_t(line.size()) + 1;  // CR
            dispatch_(line);
        };
    }
    ~Recorder() { forms_.terminal.OnRxLine = dispatch_; }
    void Begin(RunResult& r)
    {
        run_ = &r;
        clock_.start();
        timeLeft_.Restart();
    }
    void End() { run_ = nullptr; }

private:
    Forms& forms_;
    std::function<void(std::string_view)> dispatch_;
    RunResult* run_ = nullptr;
    QElapsedTimer clock_;
    TimeLeftEstimate timeLeft_;
};

RunResult Run(Forms& f, Recorder& rec, QPushButton* button)
{
    CommandEngine& engine = f.memory.Engine();
    RunResult r;
    rec.Begin(r);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!engine.TabRunning(OpTab::MemCh))
            loop.quit();
    });
    poll.start(100);
    const double cpu0 = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    button->click();
    if (engine.TabRunning(OpTab::MemCh))
        loop.exec();
    r.wallMs = double(clock.nsecsElapsed()) / 1e6;
    r.cpuS = CpuSeconds() - cpu0;
    rec.End();
    r.headline = engine.LastOutcome().Headline();
    return r;
}

void ReportTimeLeft(const std::string& name, const RunResult& r)
{
    double worstGrowth = 0, worstError = 0, lowest = 0;
    if (qEnvironmentVariableIsSet("KESTREL_BENCH_SAMPLES"))
        for (const Sample& s : r.samples)
            std::fprintf(stderr, "sample %s %.0f %.0f %.0f\n", name.c_str(), s.atMs, s.leftMs, r.wallMs - s.atMs);
    for (const Sample& s : r.samples) {
        if (lowest > 0)
            worstGrowth = std::max(worstGrowth, s.leftMs / lowest - 1);
        lowest = lowest > 0 ? std::min(lowest, s.leftMs) : s.leftMs;
        const double trueLeft = r.wallMs - s.atMs;
        if (s.atMs >= 0.05 * r.wallMs && trueLeft > 0)
            worstError = std::max(worstError, std::abs(s.leftMs - trueLeft) / trueLeft);
    }
    Compare(name, "time_left_worst_growth", worstGrowth, "fraction", "goal", kTimeLeftGrowthGoal);
    Compare(name, "time_left_worst_error_after_5_percent", worstError, "fraction", "goal", kTimeLeftErrorGoal);
    // Both at once, as the goal has them: 1 when met.
    const bool met = !r.samples.empty() && worstGrowth <= kTimeLeftGrowthGoal && worstError <= kTimeLeftErrorGoal;
    Emit(name, "time_left_goal_met", met ? 1 : 0, "bool");
}

void Report(const std::string& name, const RunResult& r)
{
    std::fprintf(stderr, "%s\n", r.headline.c_str());
    Emit(name, "time", r.wallMs / 1000, "s");
    Emit(name, "commands", double(r.commands), "count");
    Emit(name, "bytes_both_ways", double(r.bytes), "bytes");
    const double lineMs = double(r.bytes) * 10 * 1000 / kLineBitsPerSecond + double(r.commands) * kAnswerMs;
    Compare(name, "time_vs_line", r.wallMs / 1000, "s", "line_115200_plus_1ms_per_answer", lineMs / 1000);
    Compare(name, "cpu_per_command", r.commands > 0 ? r.cpuS * 1e6 / double(r.commands) : 0, "us", "goal",
            kCpuPerCommandGoalUs);
    ReportTimeLeft(name, r);
}

// 1 Bank Read of the first kMinGapBanks banks, one after another; the commands and wall time
// of all of them.
RunResult ReadBanks(Forms& f, Recorder& rec)
{
    RunResult all;
    for (int bank = 0; bank < kMinGapBanks; ++bank) {
        f.Tab()->MemBankComboBox->setCurrentIndex(bank);
        const RunResult r = Run(f, rec, f.Tab()->MemBankDetailReadButton);
        all.wallMs += r.wallMs;
        all.commands += r.commands;
        all.headline = r.headline;
        std::fprintf(stderr, "%s\n", r.headline.c_str());
    }
    return all;
}

// The same banks read fast from the receiver that answers at once and from one that loses a
// command sent less than kMinGapMs after its last answer: the fast read backs off and sends
// again, and must still take at most a quarter of what the standard pacing's pauses alone
// take for the same conversation (its command count from the receiver that loses nothing).
bool ReadBanksFromSlowReceiver(const QString& runtime, Forms& f, Recorder& rec, int plainCom)
{
    std::fprintf(stderr, "%d banks read fast, then from a receiver losing commands within %d ms...\n",
                 kMinGapBanks, kMinGapMs);
    if (!f.SelectPort(plainCom))
        return false;
    const RunResult plain = ReadBanks(f, rec);
    bench::Sim slow(runtime);
    if (!slow.Start(QStringLiteral(KESTREL_SIM_PATH),
                    {"--full", "--delay-ms", "1", "--min-gap-ms", QString::number(kMinGapMs)}) ||
        !f.SelectPort(slow.Com())) {
        std::fprintf(stderr, "second simulator did not start\n");
        return false;
    }
    const RunResult lossy = ReadBanks(f, rec);
    const std::string name = "pacing/fast_read_min_gap_" + std::to_string(kMinGapMs);
    Emit(name, "time", lossy.wallMs / 1000, "s");
    Emit(name, "commands", double(lossy.commands), "count");
    Emit(name, "commands_without_losses", double(plain.commands), "count");
    const double standardMs = double(plain.commands) * kStandardPauseMs;
    Compare(name, "time_vs_standard_pauses", lossy.wallMs / standardMs, "fraction", "goal", kMinGapGoal);
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool skipWrite = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--skip-write") {
            skipWrite = true;
        } else {
            std::fprintf(stderr, "usage: %s [--skip-write]\n", argv[0]);
            return 2;
        }
    }
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QStringList shown;
    UiPrompts::setMessageHook([&shown](QWidget*, const UiMessage& m) { shown << m.text; });

    bench::Sim sim(runtime.path());
    if (!sim.Start(QStringLiteral(KESTREL_SIM_PATH), {"--full", "--delay-ms", "1"})) {
        std::fprintf(stderr, "simulator did not start\n");
        return 1;
    }
    Forms f;
    if (!f.Tab() || !f.SelectPort(sim.Com()))
        return 1;
    f.memory.SetFastPacing(true);
    Recorder rec(f);

    std::fprintf(stderr, "1 Bank Read of a full bank, fast...\n");
    f.Tab()->MemBankComboBox->setCurrentIndex(7);
    Report("pacing/fast_bank_read", Run(f, rec, f.Tab()->MemBankDetailReadButton));
    std::fprintf(stderr, "All Banks Read of a full receiver, fast...\n");
    Report("pacing/fast_all_banks_read", Run(f, rec, f.Tab()->AllBankDetailReadButton));
    if (!skipWrite) {
        std::fprintf(stderr, "All Banks Write of it, fast...\n");
        Report("pacing/fast_all_banks_write", Run(f, rec, f.Tab()->AllBankWriteButton));
        Compare("memory", "peak_rss_after_fast_read_and_write", bench::PeakRssMiB(), "MiB", "goal", kPeakRssGoalMiB);
    }
    if (!ReadBanksFromSlowReceiver(runtime.path(), f, rec, sim.Com()))
        return 1;
    if (!shown.isEmpty())
        std::fprintf(stderr, "messages shown: %s\n", qPrintable(shown.join(" | ")));
    return shown.isEmpty() ? 0 : 1;
}
