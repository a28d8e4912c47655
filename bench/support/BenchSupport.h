// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark programs share: the JSON lines they print, the process's CPU time and
// memory, and the receiver simulator as a detached process on its own port folder.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <string>
#include <vector>

namespace bench {

// {"bench": ..., "metric": ..., "value": ..., "unit": ...}
void Emit(const std::string& bench, const std::string& metric, double value, const char* unit);
// The same with a peer value and the ratio value / peer.
void Compare(const std::string& bench, const std::string& metric, double value, const char* unit, const char* peer,
             double peerValue);

double CpuSeconds();  // user and system time of the whole process
double RssMiB();      // resident memory now
double PeakRssMiB();  // the most resident memory so far
double Median(std::vector<double> v);

// The simulator as a detached process, its output in a file: no pipe of it sits in the
// measured program's event loop.
class Sim {
public:
    explicit Sim(const QString& runtime);
    ~Sim();
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;
    bool Start(const QString& path, const QStringList& args);
    int Com() const { return com_; }
    const QString& Device() const { return device_; }

private:
    QString runtime_;
    QTemporaryFile out_;
    qint64 pid_ = 0;
    int com_ = 0;
    QString device_;
};

}  // namespace bench
