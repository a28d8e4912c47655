// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortEntries.h"

#include "IntText.h"

#include <limits>

QString PortEntryText(int number, const QString& device)
{
    // For example, number 3 with device "/dev/ttyUSB0" gives "COM3(/dev/ttyUSB0)".
    return QStringLiteral("COM%1(%2)").arg(number).arg(device);
}

QString PortEntryText(const PortEntry& port)
{
    const QString device = QString::fromStdString(port.device);
    // simplified() collapses runs of whitespace. A description made only of spaces therefore
    // counts as empty, and the device node is shown alone.
    const QString description = QString::fromStdString(port.description).simplified();
    return PortEntryText(port.number, description.isEmpty() ? device : device + QLatin1Char(' ') + description);
}

std::int32_t PortNumberFromEntry(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1String("COM"));
    if (at < 0)
        return 0;
    // For example, "COM12(/dev/ttyS1)" leaves "12(/dev/ttyS1)", which is truncated to "12" and
    // read as 12.
    QString rest = text.mid(at + 3);
    const qsizetype paren = rest.indexOf(QLatin1Char('('));
    if (paren >= 0)
        rest.truncate(paren);
    const std::int64_t n = ReadInt(rest.toStdString(), 0);
    // ReadInt returns 64 bits; any value outside the 32-bit range gives 0, just as unreadable text
    // does.
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(n);
}

QStringList PushCommandHistory(QStringList history, const QString& text)
{
    qsizetype repeat = -1;
    for (qsizetype i = 0; i < history.size(); ++i) {
        // Only the first case-insensitive match counts. It is removed and the new text, in its new
        // case, goes on top.
        if (history[i].compare(text, Qt::CaseInsensitive) == 0) {
            repeat = i;
            break;
        }
    }
    if (repeat >= 0)
        history.removeAt(repeat);
    else
        while (history.size() >= kCommandHistoryMax)
            history.removeAt(kCommandHistoryMax - 1);
    history.prepend(text);
    return history;
}
