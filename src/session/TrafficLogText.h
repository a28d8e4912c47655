// SPDX-License-Identifier: GPL-3.0-or-later
// The plain-text form of the traffic log ("Text Log Save"), without the toolkit's text
// classes: the terminal's history and the command line's log write the same lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

namespace TrafficLog {

inline const QString kEndMark = QStringLiteral("~");

// The lines a text becomes in the log: a text box starts a new line at CR LF, CR, LF and
// the paragraph and frame separators. Calls line(piece) for each, in order.
void forEachLine(QStringView text, const std::function<void(QStringView)>& line);

// One entry as the text box's plain text gives it: its lines, the end mark as "~",
// no-break spaces as spaces, the last line ended; UTF-8.
QByteArray plainEntry(QStringView text, bool endMark);

}  // namespace TrafficLog
