// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRun.h"

#include <csignal>

// Removing the display variables and the platform choice keeps the child from reaching any
// display. XDG_RUNTIME_DIR points it at the test's directory, where the simulator's port links are
// found.
QProcessEnvironment CliEnvironment(const QString& runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    return env;
}

// The result of waitForStarted is not checked; a child that never started shows up later, in
// Finish, as exit code -1.
std::unique_ptr<QProcess> StartCli(const QString& runtimeDir, const QStringList& args)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(CliEnvironment(runtimeDir));
    p->start(QStringLiteral(KESTREL_CLI_PATH), args);
    p->waitForStarted();
    return p;
}

// On timeout the child is killed and its error text starts with a note. exitCode is set only for a
// normal exit, so a killed or crashed child keeps -1.
CliResult Finish(QProcess& p, int timeoutMs)
{
    CliResult r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("(did not end in time) ");
    }
    if (p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
    return r;
}

CliResult RunCli(const QString& runtimeDir, const QStringList& args, const QByteArray& input)
{
    auto p = StartCli(runtimeDir, args);
    if (!input.isEmpty())
        p->write(input);
    // The write channel is closed even when there is no input, so a child that reads standard
    // input sees end of input instead of waiting.
    p->closeWriteChannel();
    return Finish(*p);
}
