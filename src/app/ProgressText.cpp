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

// Built with number() and concatenation: these texts go with every command, and arg() scans
// for its markers each time.
QString Two(std::int64_t v)
{
    const QString digits = QString::number(v);
    return digits.size() < 2 ? QLatin1Char('0') + digits : digits;
}

QString Num(std::int64_t v)
{
    return QString::number(v);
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
        QString text = QLatin1String("bank ") + Two(bank) + QLatin1String(" of ") + Num(kMemBankCount);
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

QString TimeLeftText(std::int32_t done, std::int32_t total, std::int64_t elapsedMs)
{
    if (done <= 0 || done >= total || elapsedMs < 0)
        return {};
    const std::int64_t leftMs = elapsedMs * (total - done) / done;
    const std::int64_t s = (leftMs + 500) / 1000;
    if (s < 60)
        return QLatin1String("about ") + Num(s) + QLatin1String(" s left");
    if (s < 3600)
        return QLatin1String("about ") + Num(s / 60) + QLatin1String(" min ") + Two(s % 60) + QLatin1String(" s left");
    return QLatin1String("about ") + Num(s / 3600) + QLatin1String(" h ") + Two((s % 3600) / 60) +
           QLatin1String(" min left");
}

QString ProgressBarText(std::int32_t done, std::int32_t total, const QString& record, const QString& timeLeft)
{
    QString text = Num(done) + QLatin1String(" / ") + Num(total);
    if (!record.isEmpty())
        text += QStringLiteral(" \u2013 ") + record;
    if (!timeLeft.isEmpty())
        text += QStringLiteral(" \u2013 ") + timeLeft;
    return text;
}
