// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the program's command line as a child process, as a script would: no display, no
// platform plugin chosen, the test's private port directory.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

struct CliResult {
    int exitCode = -1;  // -1 when it did not end normally
    QString out;
    QString err;
};

// The child's environment: the test's own, without a display or a chosen platform.
QProcessEnvironment CliEnvironment(const QString& runtimeDir);

// Starts the program with args; the caller waits for it.
std::unique_ptr<QProcess> StartCli(const QString& runtimeDir, const QStringList& args);
// Collects the result of a started program (waits at most timeoutMs).
CliResult Finish(QProcess& p, int timeoutMs = 120000);
// Runs to the end, with `input` on its standard input (then closed).
CliResult RunCli(const QString& runtimeDir, const QStringList& args, const QByteArray& input = {});

// Pacing of the engine in the child: the command line's test seam.
inline const QStringList kFastPace{QStringLiteral("--test-pace"), QStringLiteral("100,1")};
