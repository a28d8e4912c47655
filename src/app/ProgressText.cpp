// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressText.h"

#include "Store.h"

#include <algorithm>
#include <cctype>

namespace {

// The number in the count characters from pos, or -1 when they are not all digits.
int DigitsAt(std::string_view s, std::size_t pos, std::size_t count)
{
    // The size check comes first so that s[i] never reads past the end; for example "MA0" with pos
    // 2 and count 2 needs 4 characters and gives -1.
    if (s.size() < pos + count)
        return -1;
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return -1;
        // Example: "07" gives 0*10+0 = 0, then 0*10+7 = 7.
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Built with number() and concatenation: these texts go with every command, and arg() scans
// for its markers each time.
QString Two(std::int64_t v)
{
    const QString digits = QString::number(v);
    // Pads to two digits: 7 gives "07", while 12 stays "12".
    return digits.size() < 2 ? QLatin1Char('0') + digits : digits;
}

QString Num(std::int64_t v)
{
    return QString::number(v);
}

}  // namespace

// Example: "MA0312" gives bank 3 and channel 12, so it reads "bank 03 of " plus kMemBankCount plus
// ", channel 12" when 3 and 12 are in range; an unknown key or an unreadable bank gives an empty
// text.
QString RecordOfCommand(std::string_view command)
{
    if (command.size() < 3)
        return {};
    const std::string_view key = command.substr(0, 2);
    if (key == "MA" || key == "MR" || key == "MX" || key == "MQ") {
        const int bank = DigitsAt(command, 2, 2);
        const int ch = DigitsAt(command, 4, 2);
        if (bank < 0 || bank >= kMemBankCount)
            return {};
        QString text = QLatin1String("bank ") + Two(bank) + QLatin1String(" of ") + Num(kMemBankCount);
        // A missing or out-of-range channel still leaves the bank text rather than an empty one.
        if (ch >= 0 && ch < kMemChPerBank)
            text += QLatin1String(", channel ") + Two(ch);
        return text;
    }
    if (key == "MW") {
        const int bank = DigitsAt(command, 2, 2);
        return bank >= 0 && bank < kMemBankCount
                   ? QLatin1String("bank ") + Two(bank) + QLatin1String(" of ") + Num(kMemBankCount) +
                         QLatin1String(", bank header")
                   : QString();
    }
    if (key == "SR" || key == "SS" || key == "SE" || key == "SX") {
        const int bank = DigitsAt(command, 2, 2);
        return bank >= 0 && bank < kSearchBankCount
                   ? QLatin1String("search bank ") + Two(bank) + QLatin1String(" of ") + Num(kSearchBankCount)
                   : QString();
    }
    if (key == "MG" || key == "SG") {
        // The group is a single digit, so "MG5" gives "scan group 5".
        const int group = DigitsAt(command, 2, 1);
        if (group < 0)
            return {};
        return (key == "MG" ? QLatin1String("scan group ") : QLatin1String("search group ")) + Num(group);
    }
    if (key == "OL") {
        const int entry = DigitsAt(command, 2, 2);
        return entry >= 0 ? QLatin1String("offset entry ") + Two(entry) : QString();
    }
    return {};
}

namespace {

std::int64_t LeftMsOf(std::int32_t done, std::int32_t total, std::int64_t elapsedMs)
{
    // Example: 25 of 100 done after 10000 ms gives 10000*75/25 = 30000 ms; nothing done, all done
    // or a negative time gives -1, meaning no estimate.
    if (done <= 0 || done >= total || elapsedMs < 0)
        return -1;
    return elapsedMs * (total - done) / done;
}

}  // namespace

QString TimeLeftText(std::int32_t done, std::int32_t total, std::int64_t elapsedMs)
{
    return TimeLeftWords(LeftMsOf(done, total, elapsedMs));
}

QString TimeLeftWords(std::int64_t leftMs)
{
    if (leftMs < 0)
        return {};
    // Rounds to the nearest second: 1499 ms gives 1 s and 1500 ms gives 2 s; 3725 s reads "about 1
    // h 02 min left".
    const std::int64_t s = (leftMs + 500) / 1000;
    if (s < 60)
        return QLatin1String("about ") + Num(s) + QLatin1String(" s left");
    if (s < 3600)
        return QLatin1String("about ") + Num(s / 60) + QLatin1String(" min ") + Two(s % 60) + QLatin1String(" s left");
    return QLatin1String("about ") + Num(s / 3600) + QLatin1String(" h ") + Two((s % 3600) / 60) +
           QLatin1String(" min left");
}

void TimeLeftEstimate::Note(const TProgressSplit& p, std::int64_t nowMs)
{
    if (!started_) {
        // The pace is timed from the first command on: opening the port is no part of it.
        if (p.mainSent + p.otherSent < 1)
            return;
        started_ = true;
        lastMs_ = nowMs;
        lastMain_ = p.mainSent;
        lastOther_ = p.otherSent;
        return;
    }
    // The time since the last look went to the commands sent meanwhile, by kind.
    const std::int32_t dMain = std::max(0, p.mainSent - lastMain_);
    const std::int32_t dOther = std::max(0, p.otherSent - lastOther_);
    if (dMain + dOther == 0)
        return;
    // A clock that went back counts as no time rather than negative time.
    const double dt = double(std::max<std::int64_t>(0, nowMs - lastMs_));
    // Example: 600 ms while 2 main and 1 other command were sent gives 400 ms to main and 200 ms
    // to other.
    main_.totalMs += dt * dMain / (dMain + dOther);
    main_.timed += dMain;
    other_.totalMs += dt * dOther / (dMain + dOther);
    other_.timed += dOther;
    lastMs_ = nowMs;
    lastMain_ = p.mainSent;
    lastOther_ = p.otherSent;
}

std::int64_t TimeLeftEstimate::LeftMs(const TProgressSplit& p, std::int64_t nowMs)
{
    Note(p, nowMs);
    const std::int64_t timed = main_.timed + other_.timed;
    // No estimate until kFirstTold commands have been timed, so early noisy paces stay hidden.
    if (timed < kFirstTold)
        return -1;
    const double pooled = (main_.totalMs + other_.totalMs) / double(timed);
    const std::int32_t mainLeft = std::max(0, p.mainTotal - p.mainSent);
    const std::int32_t otherLeft = std::max(0, p.otherTotal - p.otherSent);
    if (mainLeft + otherLeft == 0)
        return -1;
    // p.endMs is added on top, as time still to come after the last command.
    return std::int64_t(mainLeft * MsPerCommand(main_, pooled) + otherLeft * MsPerCommand(other_, pooled)) + p.endMs;
}

double TimeLeftEstimate::MsPerCommand(const Pace& k, double pooledMs)
{
    // A kind's own average is pulled toward the pooled one by kPoolWeight commands' worth of
    // weight; a kind timed only a few times therefore leans on the pooled pace, and with none
    // timed it takes the pooled pace as long as kPoolWeight is above zero.
    return (k.totalMs + kPoolWeight * pooledMs) / (double(k.timed) + kPoolWeight);
}

QString TimeLeftEstimate::Text(const TProgressSplit& p, std::int64_t nowMs)
{
    return TimeLeftWords(LeftMs(p, nowMs));
}

QString ProgressBarText(std::int32_t done, std::int32_t total, const QString& record, const QString& timeLeft)
{
    // Example: "12 / 40 – bank 03 of N – about 5 s left"; an empty record or time is left out
    // together with its dash.
    QString text = Num(done) + QLatin1String(" / ") + Num(total);
    if (!record.isEmpty())
        text += QStringLiteral(" \u2013 ") + record;
    if (!timeLeft.isEmpty())
        text += QStringLiteral(" \u2013 ") + timeLeft;
    return text;
}
