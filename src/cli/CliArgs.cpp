// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliArgs.h"

#include "Store.h"

#include <QStringList>

namespace cli {

namespace {

// Decimal digits only, no sign or blank: an option is typed, not parsed leniently.
bool Digits(const QString& text, int& value)
{
    // The six-digit cap keeps the value at most 999999, so value * 10 cannot overflow an int. An
    // empty text is refused rather than read as 0.
    if (text.isEmpty() || text.size() > 6)
        return false;
    value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        // Each digit shifts the value one place: "039" gives 0, then 3, then 39. Leading zeros are
        // accepted, so bank "00" reads as 0.
        value = value * 10 + (c.unicode() - u'0');
    }
    return true;
}

}  // namespace

// out starts with every part false, and parts is assigned only once every word has passed, so a
// refused text leaves the caller's parts as they were. A word given twice just sets its flag
// again.
bool ParseReadParts(const QString& text, TReadParts& parts, QString& error)
{
    TReadParts out;
    for (const QString& raw : text.split(QLatin1Char(','))) {
        // Letter case and blanks around a word are ignored: " Memory " counts as memory.
        const QString word = raw.trimmed().toLower();
        if (word == QLatin1String("memory"))
            out.memory = true;
        else if (word == QLatin1String("banks"))
            out.banks = true;
        else if (word == QLatin1String("searchbanks"))
            out.searchBanks = true;
        else if (word == QLatin1String("groups"))
            out.groups = true;
        else if (word == QLatin1String("offsets"))
            out.offsets = true;
        else {
            // An empty word comes from "memory,,banks", from a trailing comma, or from an empty
            // text, since splitting "" yields one empty part.
            error = word.isEmpty() ? QStringLiteral("--what: an empty part in \"%1\"").arg(text)
                                   : QStringLiteral("--what: unknown part \"%1\" (known: memory, banks, "
                                                    "searchbanks, groups, offsets)")
                                         .arg(raw.trimmed());
            return false;
        }
    }
    parts = out;
    return true;
}

bool ParseBankRange(const QString& text, int& first, int& last, QString& error)
{
    const QStringList ends = text.split(QLatin1Char('-'));
    int a = 0, b = 0;
    // A single bank "12" is read into both ends, giving the range 12-12. "3-" fails because its
    // second end is empty, and "1-2-3" fails because it has three ends.
    const bool read = (ends.size() == 1 && Digits(ends[0], a) && Digits(ends[0], b)) ||
                      (ends.size() == 2 && Digits(ends[0], a) && Digits(ends[1], b));
    if (!read) {
        error = QStringLiteral("--banks: \"%1\" is not a bank or a range such as 00-39").arg(text);
        return false;
    }
    if (a >= kMemBankCount || b >= kMemBankCount) {
        error = QStringLiteral("--banks: \"%1\": banks are 00 to %2").arg(text).arg(kMemBankCount - 1);
        return false;
    }
    // "7-3" is refused rather than swapped.
    if (a > b) {
        error = QStringLiteral("--banks: \"%1\": the first bank is above the last").arg(text);
        return false;
    }
    // first and last are written only when the whole text is valid.
    first = a;
    last = b;
    return true;
}

bool ParsePortName(const QString& text, int& number, QString& error)
{
    QString digits = text.trimmed();
    // "com5" and " COM5 " are both accepted, and "COM05" gives 5. "COM" alone leaves no digits and
    // is refused, and "0" is refused by the n < 1 test.
    if (digits.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        digits = digits.mid(3);
    int n = 0;
    if (!Digits(digits, n) || n < 1) {
        error = QStringLiteral("--port: \"%1\" is not a port such as COM5 (see the ports command)").arg(text);
        return false;
    }
    number = n;
    return true;
}

}  // namespace cli
