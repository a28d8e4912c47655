// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleProgress.h"

#include "ProgressText.h"

#include <algorithm>
#include <unistd.h>

namespace cli {

namespace {
// The width of the bar in characters; the filled count is scaled to it.
constexpr int kBarWidth = 24;
constexpr int kRedrawMs = 100;  // a terminal need not be redrawn for every command
}  // namespace

TConsoleProgress::Mode TConsoleProgress::ModeFor(std::FILE* stream, bool quiet)
{
    if (quiet)
        return Mode::Quiet;
    // A redirected stream, such as a file or a pipe, is not a terminal. It gets plain lines, so
    // that carriage returns and escape codes do not end up in a log.
    return ::isatty(::fileno(stream)) ? Mode::Bar : Mode::Lines;
}

TConsoleProgress::TConsoleProgress(Mode mode, std::FILE* stream) : mode_(mode), stream_(stream) {}

void TConsoleProgress::Write(const QString& text)
{
    // The stream is flushed after every write, so a bar redraw shows at once even when the stream
    // is buffered.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream_);
    std::fflush(stream_);
}

void TConsoleProgress::ClearBar()
{
    // "\r\033[K" goes back to the start of the line and erases it, so the next text replaces the
    // bar. It is sent only when a bar is on screen, so Lines output never carries stray escape
    // codes.
    if (barShown_)
        Write(QStringLiteral("\r\033[K"));
    barShown_ = false;
}

void TConsoleProgress::Say(const QString& text)
{
    ClearBar();
    Write(text + QLatin1Char('\n'));
}

void TConsoleProgress::Info(const QString& text)
{
    if (mode_ != Mode::Quiet)
        Say(text);
}

void TConsoleProgress::Begin(const QString& title)
{
    title_ = title;
    position_ = maximum_ = 0;
    // Because tenth 0 is never printed, the first Lines report comes at 10%.
    lastTenth_ = 0;  // the title line stands for the start
    clock_.start();
    timeLeft_.Restart();
    lastDraw_.invalidate();
    if (mode_ == Mode::Lines)
        Say(title + QStringLiteral("..."));
}

void TConsoleProgress::Update(std::int32_t position, std::int32_t maximum, const QString& record,
                              const TProgressSplit* split)
{
    position_ = position;
    maximum_ = maximum;
    // The estimate is fed on every update, before the Quiet and empty-maximum returns, so it keeps
    // its timing in every mode.
    const TProgressSplit timed = split ? *split : SplitOf(position, maximum, 0, 0, 0);
    timeLeft_.Note(timed, clock_.elapsed());
    // A maximum of 0 or less would divide by zero in both the tenth and the bar-fill computations
    // below.
    if (mode_ == Mode::Quiet || maximum <= 0)
        return;
    if (mode_ == Mode::Lines) {
        // Follow-up commands raise the maximum as answers come in, so the tenth can fall back.
        const int tenth = int(qint64(position) * 10 / maximum);
        // A tenth is printed only when it rises, and the tenth at 100% is left to End's summary.
        // After the maximum is raised, nothing prints until the tenth passes lastTenth_ again.
        if (tenth > lastTenth_ && tenth < 10) {
            lastTenth_ = tenth;
            Say(QStringLiteral("%1: %2 / %3 %4").arg(title_).arg(position).arg(maximum).arg(record).trimmed());
        }
        return;
    }
    // The bar is redrawn at most every kRedrawMs, but a position at or past the maximum is always
    // drawn, so the bar ends full.
    if (lastDraw_.isValid() && lastDraw_.elapsed() < kRedrawMs && position < maximum)
        return;
    lastDraw_.start();
    // The clamp to the maximum keeps filled within kBarWidth. Example: 50 of 200 fills 6 of the 24
    // cells.
    const int filled = int(qint64(std::min(position, maximum)) * kBarWidth / maximum);
    const QString bar = QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char('.'));
    const QString text = ProgressBarText(position, maximum, record, timeLeft_.Text(timed, clock_.elapsed()));
    Write(QStringLiteral("\r\033[K%1 [%2] %3").arg(title_, bar, text));
    barShown_ = true;
}

void TConsoleProgress::End()
{
    ClearBar();
    // The seconds are rounded to the nearest whole: 1499 ms shows as 1 s and 1500 ms as 2 s.
    // maximum_ is the last maximum passed to Update.
    if (mode_ != Mode::Quiet)
        Say(QStringLiteral("%1: %2 commands in %3 s").arg(title_).arg(maximum_).arg((clock_.elapsed() + 500) / 1000));
}

void TConsoleProgress::EndStopped(int answered)
{
    ClearBar();
    if (mode_ != Mode::Quiet)
        Say(QStringLiteral("%1: stopped; %2 of %3 commands answered in %4 s")
                .arg(title_)
                .arg(answered)
                .arg(maximum_)
                .arg((clock_.elapsed() + 500) / 1000));
}

}  // namespace cli
