// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the serial component against Qt Serial Port and a plain write/read loop on a
// pseudo-terminal pair: throughput of 8 MiB sent, latency from bytes written at the far end
// to their arrival in the window thread's receive handler, and CPU seconds per MiB.
// Prints one JSON object per line; with KESTREL_BENCH_ROUNDS set, each round's figures go
// to standard error as well.
#include "CommX.h"

#include <QCoreApplication>
#include <QSerialPort>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kBulkBytes = 8u << 20;
constexpr int kRoundTrips = 2000;
constexpr std::size_t kMessage = 16;  // bytes per latency round trip, one command line's worth
constexpr int kPortNo = 9;
constexpr int kRounds = 5;
constexpr int kThroughputRounds = 15;  // each takes well under a second

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class Pty {
public:
    Pty()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) || unlockpt(master_))
            throw std::runtime_error("pty");
        char name[128];
        ptsname_r(master_, name, sizeof name);
        slave_ = name;
        termios t{};
        tcgetattr(master_, &t);
        cfmakeraw(&t);
        tcsetattr(master_, TCSANOW, &t);
    }
    ~Pty() { close(master_); }
    int master() const { return master_; }
    const std::string& slave() const { return slave_; }

private:
    int master_;
    std::string slave_;
};

// Reads n bytes at the far end on its own thread; remembers when the last one came.
class FarEndReader {
public:
    FarEndReader(int fd, std::size_t n)
        : thread_([this, fd, n] {
              std::vector<char> buf(1 << 16);
              std::size_t got = 0;
              while (got < n) {
                  pollfd p{fd, POLLIN, 0};
                  if (poll(&p, 1, 1000) <= 0)
                      continue;
                  const ssize_t r = read(fd, buf.data(), buf.size());
                  if (r > 0)
                      got += static_cast<std::size_t>(r);
              }
              end_ = Clock::now();
          })
    {
    }
    Clock::time_point join()
    {
        thread_.join();
        return end_;
    }

private:
    Clock::time_point end_;
    std::thread thread_;
};

void WriteAll(int fd, const char* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, data, n);
        if (w > 0) {
            data += w;
            n -= static_cast<std::size_t>(w);
        } else {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
        }
    }
}

struct Result {
    double mibPerSecond = 0;
    double cpuPerMiB = 0;
    double medianUs = 0;
    double p99Us = 0;
};

// Latency figures from per-round-trip durations.
void Summarise(std::vector<double>& us, Result& r)
{
    std::sort(us.begin(), us.end());
    r.medianUs = us[us.size() / 2];
    r.p99Us = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// Sends 8 MiB with send() and times it until the far end has every byte; the CPU time is
// the whole process's, the far end's reader included.
Result TimedBulk(const Pty& pty, const std::function<void(const std::string&)>& send)
{
    const std::string bulk(kBulkBytes, 'x');
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    FarEndReader reader(pty.master(), bulk.size());
    send(bulk);
    const auto t1 = reader.join();
    Result r;
    r.cpuPerMiB = (CpuSeconds() - cpu0) / 8.0;
    r.mibPerSecond = 8.0 / Seconds(t1 - t0);
    return r;
}

// One latency round trip: bytes written at the far end, time until the receive handler
// has them all. Each implementation keeps its port open for the whole measurement so that
// the trips of the three can be interleaved one by one and share the machine's conditions.
class LatencyProbe {
public:
    virtual ~LatencyProbe() = default;
    double Trip()
    {
        got_ = 0;
        const auto start = Clock::now();
        WriteAll(pty_.master(), msg_.data(), msg_.size());
        Wait();
        return std::chrono::duration<double, std::micro>(arrived_ - start).count();
    }

protected:
    virtual void Wait() = 0;
    void Got(std::size_t n)
    {
        got_ += n;
        if (got_ >= kMessage)
            arrived_ = Clock::now();
    }
    bool Done() const { return got_ >= kMessage; }
    void WaitForHandler()
    {
        while (!Done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    Pty pty_;

private:
    const std::string msg_ = std::string(kMessage, 'r');
    std::size_t got_ = 0;
    Clock::time_point arrived_;
};

// ---- our component ----------------------------------------------------------------------

void LinkPort(const std::string& runtimeDir, const Pty& pty)
{
    const std::string link = runtimeDir + "/kestrel-ports/COM" + std::to_string(kPortNo);
    std::filesystem::remove(link);
    std::filesystem::create_symlink(pty.slave(), link);
}

void OpenOurs(TCommX& comm)
{
    comm.setPortNo(kPortNo);
    comm.setBitRate(115200);
    comm.setFlowCtrl(cfcNone);
    comm.PortOpen();
}

Result ThroughputOurs(const std::string& runtimeDir)
{
    Pty pty;
    LinkPort(runtimeDir, pty);
    TCommX comm;
    OpenOurs(comm);
    const Result r =
        TimedBulk(pty, [&](const std::string& bulk) { comm.TransBlock(bulk.data(), static_cast<std::int32_t>(bulk.size())); });
    comm.PortClose();
    return r;
}

class OursProbe : public LatencyProbe {
public:
    explicit OursProbe(const std::string& runtimeDir)
    {
        LinkPort(runtimeDir, pty_);
        OpenOurs(comm_);
        comm_.OnReceive = [this](TCustomCommX* s, std::int32_t size) {
            buf_.resize(static_cast<std::size_t>(size));
            const auto n = s->ReceiveBlock(buf_.data(), size);
            if (n > 0)
                Got(static_cast<std::size_t>(n));
        };
    }
    ~OursProbe() override { comm_.PortClose(); }

private:
    void Wait() override { WaitForHandler(); }
    TCommX comm_;
    std::string buf_;
};

// ---- Qt Serial Port ---------------------------------------------------------------------

void OpenQt(QSerialPort& port)
{
    port.setBaudRate(115200);
    if (!port.open(QIODevice::ReadWrite))
        throw std::runtime_error("QSerialPort open: " + port.errorString().toStdString());
}

Result ThroughputQt()
{
    Pty pty;
    QSerialPort port(QString::fromStdString(pty.slave()));
    OpenQt(port);
    const Result r = TimedBulk(pty, [&](const std::string& bulk) {
        port.write(bulk.data(), static_cast<qint64>(bulk.size()));
        while (port.bytesToWrite() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    port.close();
    return r;
}

class QtProbe : public LatencyProbe {
public:
    QtProbe() : port_(QString::fromStdString(pty_.slave()))
    {
        OpenQt(port_);
        QObject::connect(&port_, &QSerialPort::readyRead,
                         [this] { Got(static_cast<std::size_t>(port_.readAll().size())); });
    }
    ~QtProbe() override { port_.close(); }

private:
    void Wait() override { WaitForHandler(); }
    QSerialPort port_;
};

// ---- plain write/read loop: the limit ---------------------------------------------------

int OpenPlain(const Pty& pty)
{
    const int fd = open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

Result ThroughputPlain()
{
    Pty pty;
    const int fd = OpenPlain(pty);
    const Result r = TimedBulk(pty, [&](const std::string& bulk) {
        for (std::size_t at = 0; at < bulk.size(); at += 1 << 16)
            WriteAll(fd, bulk.data() + at, std::min<std::size_t>(1 << 16, bulk.size() - at));
    });
    close(fd);
    return r;
}

class PlainProbe : public LatencyProbe {
public:
    PlainProbe() : fd_(OpenPlain(pty_)) {}
    ~PlainProbe() override { close(fd_); }

private:
    void Wait() override
    {
        char buf[256];
        while (!Done()) {
            pollfd p{fd_, POLLIN, 0};
            poll(&p, 1, -1);
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n > 0)
                Got(static_cast<std::size_t>(n));
        }
    }
    int fd_;
};

// The median throughput and CPU figures of the rounds.
Result Median(const std::vector<Result>& runs)
{
    const auto pick = [&](double Result::*field) {
        std::vector<double> v;
        for (const auto& r : runs)
            v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Result m;
    m.mibPerSecond = pick(&Result::mibPerSecond);
    m.cpuPerMiB = pick(&Result::cpuPerMiB);
    return m;
}

void Emit(const char* impl, const char* metric, double value, const char* unit)
{
    std::printf("{\"bench\": \"serial/%s\", \"metric\": \"%s\", \"value\": %.6g, \"unit\": \"%s\"}\n", impl, metric,
                value, unit);
}

void Compare(const char* metric, double ours, double peerValue, const char* peer, const char* unit)
{
    std::printf(
        "{\"bench\": \"serial/ours\", \"metric\": \"%s\", \"value\": %.6g, \"unit\": \"%s\", "
        "\"peer\": \"%s\", \"ratio\": %.4g}\n",
        metric, ours, unit, peer, peerValue != 0 ? ours / peerValue : 0.0);
}

void EmitAll(const char* impl, const Result& r)
{
    Emit(impl, "throughput_8MiB", r.mibPerSecond, "MiB/s");
    Emit(impl, "latency_median", r.medianUs, "us");
    Emit(impl, "latency_p99", r.p99Us, "us");
    Emit(impl, "cpu_per_MiB", r.cpuPerMiB, "s/MiB");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    char tmpl[] = "/tmp/kestrel-bench-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    const std::string runtimeDir = tmpl;
    std::filesystem::create_directory(runtimeDir + "/kestrel-ports");
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);

    // Rounds interleave the three so that they share the machine's conditions; each
    // throughput figure is the median over the rounds.
    std::vector<Result> oursRuns(kThroughputRounds), qtRuns(kThroughputRounds), plainRuns(kThroughputRounds);
    for (int round = 0; round < kThroughputRounds; ++round) {
        // The order turns with each round, as in the latency trips below.
        for (int k = 0; k < 3; ++k) {
            switch ((round + k) % 3) {
            case 0: oursRuns[round] = ThroughputOurs(runtimeDir); break;
            case 1: qtRuns[round] = ThroughputQt(); break;
            default: plainRuns[round] = ThroughputPlain(); break;
            }
        }
        if (std::getenv("KESTREL_BENCH_ROUNDS"))
            std::fprintf(stderr, "throughput round %d: ours %.1f qt %.1f plain %.1f MiB/s\n", round,
                         oursRuns[round].mibPerSecond, qtRuns[round].mibPerSecond, plainRuns[round].mibPerSecond);
    }
    Result ours = Median(oursRuns);
    Result qt = Median(qtRuns);
    Result plain = Median(plainRuns);
    {
        // Latency: one trip of each in turn, so that a busy moment of the machine falls on
        // all three alike; the order turns with each trip, so that none always follows the
        // same one. Each round opens fresh ports, made in a turning order: a pseudo-terminal
        // the kernel happens to serve faster is not always the same implementation's.
        std::vector<double> oursUs, qtUs, plainUs;
        for (int round = 0; round < kRounds; ++round) {
            std::unique_ptr<LatencyProbe> made[3];
            for (int k = 0; k < 3; ++k) {
                switch ((round + k) % 3) {
                case 0: made[0] = std::make_unique<OursProbe>(runtimeDir); break;
                case 1: made[1] = std::make_unique<QtProbe>(); break;
                default: made[2] = std::make_unique<PlainProbe>(); break;
                }
            }
            const std::pair<LatencyProbe*, std::vector<double>*> probes[] = {
                {made[0].get(), &oursUs}, {made[1].get(), &qtUs}, {made[2].get(), &plainUs}};
            std::vector<double> roundUs[3];
            for (int i = 0; i < kRoundTrips; ++i) {
                for (int k = 0; k < 3; ++k) {
                    const int at = (i + k) % 3;
                    const double us = probes[at].first->Trip();
                    probes[at].second->push_back(us);
                    roundUs[at].push_back(us);
                }
            }
            if (std::getenv("KESTREL_BENCH_ROUNDS")) {
                for (auto& r : roundUs)
                    std::sort(r.begin(), r.end());
                std::fprintf(stderr, "round %d: ours %.2f qt %.2f plain %.2f\n", round, roundUs[0][kRoundTrips / 2],
                             roundUs[1][kRoundTrips / 2], roundUs[2][kRoundTrips / 2]);
            }
        }
        Summarise(oursUs, ours);
        Summarise(qtUs, qt);
        Summarise(plainUs, plain);
    }
    std::filesystem::remove_all(runtimeDir);

    EmitAll("ours", ours);
    EmitAll("qtserialport", qt);
    EmitAll("plain_loop", plain);
    const std::pair<const char*, const Result*> peers[] = {{"qtserialport", &qt}, {"plain_loop", &plain}};
    for (const auto& [name, p] : peers) {
        Compare("throughput_8MiB", ours.mibPerSecond, p->mibPerSecond, name, "MiB/s");
        Compare("latency_median", ours.medianUs, p->medianUs, name, "us");
        Compare("latency_p99", ours.p99Us, p->p99Us, name, "us");
        Compare("cpu_per_MiB", ours.cpuPerMiB, p->cpuPerMiB, name, "s/MiB");
    }
    return 0;
}
