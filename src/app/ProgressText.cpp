// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressText.h"

#include "Store.h"

#include <cctype>

namespace {

// The number in the count characters from pos, or -1 when they are not all digits.
int DigitsAt(std::string_view s, std::size_t pos, std::size_t count)
{
    if (s.size() < pos + count)
        return -1;
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

QString Two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

}  // namespace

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
        QString text = QStringLiteral("bank %1 of %2").arg(Two(bank)).arg(kMemBankCount);
        if (ch >= 0 && ch < kMemChPerBank)
            text += QStringLiteral(", channel %1").arg(Two(ch));
        return text;
    }
    if (key == "MW") {
        const int bank = DigitsAt(command, 2, 2);
        return bank >= 0 && bank < kMemBankCount
                   ? QStringLiteral("bank %1 of %2, bank header").arg(Two(bank)).arg(kMemBankCount)
                   : QString();
    }
    if (key == "SR" || key == "SS" || key == "SE" || key == "SX") {
        const int bank = DigitsAt(command, 2, 2);
        return bank >= 0 && bank < kSearchBankCount
                   ? QStringLiteral("search bank %1 of %2").arg(Two(bank)).arg(kSearchBankCount)
                   : QString();
    }
    if (key == "MG" || key == "SG") {
        const int group = DigitsAt(command, 2, 1);
        if (group < 0)
            return {};
        return (key == "MG" ? QStringLiteral("scan group %1") : QStringLiteral("search group %1")).arg(group);
    }
    if (key == "OL") {
        const int entry = DigitsAt(command, 2, 2);
        return entry >= 0 ? QStringLiteral("offset entry %1").arg(Two(entry)) : QString();
    }
    return {};
}

QString TimeLeftText(std::int32_t done, std::int32_t total, std::int64_t elapsedMs)
{
    if (done <= 0 || done >= total || elapsedMs < 0)
        return {};
    const std::int64_t leftMs = elapsedMs * (total - done) / done;
    const std::int64_t s = (leftMs + 500) / 1000;
    if (s < 60)
        return QStringLiteral("about %1 s left").arg(s);
    if (s < 3600)
        return QStringLiteral("about %1 min %2 s left").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("about %1 h %2 min left").arg(s / 3600).arg((s % 3600) / 60, 2, 10, QLatin1Char('0'));
}

QString ProgressBarText(std::int32_t done, std::int32_t total, const QString& record, const QString& timeLeft)
{
    QString text = QStringLiteral("%1 / %2").arg(done).arg(total);
    if (!record.isEmpty())
        text += QStringLiteral(" \u2013 ") + record;
    if (!timeLeft.isEmpty())
        text += QStringLiteral(" \u2013 ") + timeLeft;
    return text;
}
