// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the traffic log as rich text: a font table (with character sets), a colour
// table, and per stretch of text the font (\f) and colour (\cf) it is shown in, one
// paragraph per line, as the text box lays the entries out.
#pragma once

#include <QByteArray>
#include <QFont>

namespace TrafficLog {
class History;
}

class RtfWriter {
public:
    // defaultFont is the log's font: it names font 0, the font of every entry's text, and
    // gives the text size.
    static QByteArray write(const TrafficLog::History& log, const QFont& defaultFont);
};
