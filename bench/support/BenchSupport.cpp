// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace bench {

void Emit(const std::string& bench, const std::string& metric, double value, const char* unit)
{
    std::printf("{\"bench\": \"%s\", \"metric\": \"%s\", \"value\": %.6g, \"unit\": \"%s\"}\n", bench.c_str(),
                metric.c_str(), value, unit);
    // Flushing after each line means a reader of a pipe or file sees it at once.
    std::fflush(stdout);
}

void Compare(const std::string& bench, const std::string& metric, double value, const char* unit, const char* peer,
             double peerValue)
{
    // The ratio is 0 when the peer value is not positive, e.g. a peer of 0, instead of dividing by
    // it.
    std::printf(
        "{\"bench\": \"%s\", \"metric\": \"%s\", \"value\": %.6g, \"unit\": \"%s\", \"peer\": \"%s\", "
        "\"peer_value\": %.6g, \"ratio\": %.4f}\n",
        bench.c_str(), metric.c_str(), value, unit, peer, peerValue, peerValue > 0 ? value / peerValue : 0.0);
    std::fflush(stdout);
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Seconds and microseconds are summed separately, e.g. 1 s 600000 us user and 0 s 500000 us
    // system give 2.1.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double RssMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double PeakRssMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // With an even count the upper middle value is taken, e.g. index 2 of 4.
    return v[v.size() / 2];
}

Sim::Sim(const QString& runtime) : runtime_(runtime), out_(runtime + "/sim-XXXXXX.out") {}

Sim::~Sim()
{
    // A pid of 0 means Start never launched a process, so there is nothing to stop.
    if (pid_ <= 0)
        return;
    ::kill(pid_t(pid_), SIGTERM);
    // Signal 0 only tests that the process still exists; after 5 s of 10 ms polls a survivor gets
    // SIGKILL.
    QDeadlineTimer deadline(5000);
    while (::kill(pid_t(pid_), 0) == 0 && !deadline.hasExpired())
        QThread::msleep(10);
    if (::kill(pid_t(pid_), 0) == 0)
        ::kill(pid_t(pid_), SIGKILL);
}

bool Sim::Start(const QString& path, const QStringList& args)
{
    // Opening creates the temporary file, whose name the child's output then goes to.
    if (!out_.open())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_);
    QProcess proc;
    proc.setProcessEnvironment(env);
    proc.setProgram(path);
    proc.setArguments(args);
    proc.setStandardOutputFile(out_.fileName());
    if (!proc.startDetached(&pid_))
        return false;
    const QRegularExpression port("^port COM(\\d+) (\\S+)");
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // The first line is reread from the start until it matches, e.g. "port COM9 /dev/pts/4"
        // gives 9 and that device.
        out_.seek(0);
        const auto m = port.match(QString::fromLocal8Bit(out_.readLine()));
        if (m.hasMatch()) {
            com_ = m.captured(1).toInt();
            device_ = m.captured(2);
            return true;
        }
        QThread::msleep(10);
    }
    return false;
}

}  // namespace bench
