// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingSim.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <csignal>
#include <cstdlib>

RecordingSim::RecordingSim(const QString& runtimeDir, const QString& name)
    : runtimeDir_(runtimeDir), logPath_(runtimeDir + "/" + name + ".log"), dumpPath_(runtimeDir + "/" + name + ".json")
{
}

bool RecordingSim::Start(const QStringList& extra)
{
    // --log and --dump come before extra, so both file paths are always passed whatever the caller
    // adds.
    std::vector<std::string> args{"--log", logPath_.toStdString(), "--dump", dumpPath_.toStdString()};
    for (const QString& a : extra)
        args.push_back(a.toStdString());
    process_ = std::make_unique<SimProcess>(runtimeDir_.toStdString(), args);
    // The result comes from the simulator's first stdout line; a different first line, or silence
    // past the guard time, gives false.
    return process_->ReadPortLine();
}

QStringList RecordingSim::LogLines() const
{
    QFile f(logPath_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    // A log ending in a newline leaves a trailing empty string after split, which is dropped; an
    // empty file therefore yields an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList RecordingSim::Commands() const
{
    QStringList out;
    for (const QString& l : LogLines())
        if (l.startsWith(QLatin1String("> ")) || l == QLatin1String(">"))
            out << l.mid(2);
    return out;
}

QJsonObject RecordingSim::Dump()
{
    if (!process_)
        return {};
    // The old file is removed first so a dump left from an earlier call cannot pass for the
    // current one.
    QFile::remove(dumpPath_);
    process_->Signal(SIGUSR1);
    // Other lines ("disconnected") may stand before the one that tells the dump is complete.
    auto line = process_->StdoutLine();
    // rfind with position 0 is a prefix test; closed stdout or a guard time-out ends the loop with
    // no line, and Dump returns an empty object.
    while (line && line->rfind("dumped", 0) != 0)
        line = process_->StdoutLine();
    QFile f(dumpPath_);
    if (!line || !f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QString AddressedRecord(const QString& cmd)
{
    // Channel commands are tried first; "MX0107..." gives "channel 01-07", the first pair being
    // the bank and the second the channel number.
    static const QRegularExpression channel(QStringLiteral("^(MX|MQ|MR|MA)(\\d\\d)(\\d\\d)"));
    static const QRegularExpression bank(QStringLiteral("^(SE|SX|SS|SR)(\\d\\d)"));
    static const QRegularExpression group(QStringLiteral("^(MG|SG)(\\d)"));
    if (const auto m = channel.match(cmd); m.hasMatch())
        return QStringLiteral("channel %1-%2").arg(m.captured(2), m.captured(3));
    if (const auto m = bank.match(cmd); m.hasMatch())
        return QStringLiteral("search bank %1").arg(m.captured(2));
    if (const auto m = group.match(cmd); m.hasMatch())
        return (m.captured(1) == "MG" ? QStringLiteral("scan group %1") : QStringLiteral("search group %1"))
            .arg(m.captured(2));
    return {};
}
