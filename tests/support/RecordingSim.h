// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator for tests of the program: started through SimProcess with a traffic log
// and a memory dump file beside its port directory. The component finds the port only when
// the test's own XDG_RUNTIME_DIR is the same runtimeDir.
#pragma once

#include "SimProcess.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

// The record a command addresses ("channel 01-07", "search bank 05", "scan group 3"), or
// nothing for commands that address none (the frame, parameter commands).
QString AddressedRecord(const QString& cmd);

class RecordingSim {
public:
    // Files are <runtimeDir>/<name>.log and <name>.json.
    RecordingSim(const QString& runtimeDir, const QString& name = QStringLiteral("sim"));

    // Starts with --log, --dump and `extra`; true once the port is registered.
    bool Start(const QStringList& extra = {});
    int Com() const { return process_ ? process_->comNumber() : 0; }

    // Every line of the traffic log, in order.
    QStringList LogLines() const;
    // Commands the simulator received, in order (the empty command as "").
    QStringList Commands() const;
    // The simulator's memory as it stands now; empty when it did not dump.
    QJsonObject Dump();

private:
    QString runtimeDir_;
    QString logPath_;
    QString dumpPath_;
    std::unique_ptr<SimProcess> process_;
};
