// SPDX-License-Identifier: GPL-3.0-or-later
// Progress of the command line's operations on standard error: a bar with the counts, the
// record and the time left on a terminal, a plain line at every tenth otherwise, nothing
// with --quiet.
#pragma once

#include "ProgressText.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <cstdio>

namespace cli {

class TConsoleProgress {
public:
    enum class Mode { Quiet, Lines, Bar };
    // Bar when `stream` is a terminal, else Lines; Quiet when asked.
    static Mode ModeFor(std::FILE* stream, bool quiet);

    explicit TConsoleProgress(Mode mode, std::FILE* stream = stderr);

    Mode mode() const { return mode_; }
    void Begin(const QString& title);
    // `split` (when given) tells the commands the operation is expected to send in all, by
    // kind, which the time left is told from.
    void Update(std::int32_t position, std::int32_t maximum, const QString& record,
                const TProgressSplit* split = nullptr);
    void End();
    // The operation was stopped (Ctrl+C, a lost line): says how many commands were answered
    // of those it had queued, not the queued count alone.
    void EndStopped(int answered);
    // A line of its own (a note, an outcome, a question), the bar taken away first. Shown
    // in every mode.
    void Say(const QString& text);
    // Like Say, but not in Quiet mode.
    void Info(const QString& text);

private:
    void ClearBar();
    void Write(const QString& text);

    Mode mode_;
    std::FILE* stream_;
    QString title_;
    QElapsedTimer clock_;
    TimeLeftEstimate timeLeft_;
    QElapsedTimer lastDraw_;
    bool barShown_ = false;
    int lastTenth_ = -1;
    std::int32_t position_ = 0;
    std::int32_t maximum_ = 0;
};

}  // namespace cli
