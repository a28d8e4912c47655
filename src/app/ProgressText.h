// SPDX-License-Identifier: GPL-3.0-or-later
// What the data window tells the user about a running operation: which record the command
// just sent is about, the bar's text and the time left.
#pragma once

#include <QString>

#include <cstdint>
#include <string_view>

// The record a command line is about, for example "bank 12 of 40, channel 07" for a channel
// read; empty for a command that names no record (region, end of operation).
QString RecordOfCommand(std::string_view command);

// The time left when `done` of `total` commands took `elapsedMs`, rounded to whole seconds:
// "about 1 min 05 s left"; empty before the first command is done or after the last.
QString TimeLeftText(std::int32_t done, std::int32_t total, std::int64_t elapsedMs);

// The time left of a running operation, told from the pace of its commands since the first
// one went out: the opening of the port before it is no part of that pace.
// Main queries (whose long answers may bring more commands) and the other commands take
// different times on the line, so each kind is timed on its own.
struct TProgressSplit {
    std::int32_t mainSent = 0;
    std::int32_t mainTotal = 0;
    std::int32_t otherSent = 0;
    std::int32_t otherTotal = 0;
    std::int32_t endMs = 0;  // what the operation takes after its last command (closing the port)
};

class TimeLeftEstimate {
public:
    // Commands timed before a time is told: the first few carry the start's one-off costs.
    static constexpr std::int64_t kFirstTold = 50;
    // Each kind's mean is drawn toward the mean of all commands as if this many commands of
    // the kind had gone at that pace. A kind timed from a handful of commands (the bank
    // headers among the main queries, before any detail chain ran) would otherwise carry one
    // stall of a few milliseconds over tens of thousands of commands still to come.
    static constexpr double kPoolWeight = 100;

    void Restart() { *this = {}; }
    // Times the commands sent since the last call. Called at every command: a look only
    // when the time is shown would split a whole second between the kinds by their counts.
    void Note(const TProgressSplit& p, std::int64_t nowMs);
    // `nowMs` since the operation began: the milliseconds left, or -1 while not known.
    std::int64_t LeftMs(const TProgressSplit& p, std::int64_t nowMs);
    // The same in words: "about 1 min 05 s left"; empty while not known.
    QString Text(const TProgressSplit& p, std::int64_t nowMs);

private:
    // The time the commands of one kind took since the first command went out.
    struct Pace {
        double totalMs = 0;
        std::int64_t timed = 0;  // commands timed so far
    };
    // The mean time per command of kind k, drawn toward `pooledMs`.
    static double MsPerCommand(const Pace& k, double pooledMs);

    bool started_ = false;
    std::int64_t lastMs_ = 0;
    std::int32_t lastMain_ = 0;
    std::int32_t lastOther_ = 0;
    Pace main_;
    Pace other_;
};

// The split of a running operation: `position` commands sent of `expected` in all, of which
// `mainSent` of `mainTotal` main queries.
inline TProgressSplit SplitOf(std::int32_t position, std::int32_t expected, std::int32_t mainSent,
                              std::int32_t mainTotal, std::int32_t endMs)
{
    return {mainSent, mainTotal, position - mainSent, expected - mainTotal, endMs};
}

// The time left in words; empty for a negative time.
QString TimeLeftWords(std::int64_t leftMs);

// The bar's text: "n / total", then the record and the time left where known.
QString ProgressBarText(std::int32_t done, std::int32_t total, const QString& record, const QString& timeLeft);
