// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrafficLogText.h"

namespace TrafficLog {

void forEachLine(QStringView text, const std::function<void(QStringView)>& line)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // CR followed by LF is one break: the LF is skipped, so no empty piece appears between
        // them.
        const bool crlf = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == 0xfdd0 || c == 0xfdd1) {
            // Each break ends a piece, including a break at the very end, which leaves a final
            // empty piece.
            line(text.mid(start, i - start));
            if (crlf)
                ++i;
            start = i + 1;
        }
    }
    // The remainder is always passed on, so an empty text still produces one empty line.
    line(text.mid(start));
}

QByteArray plainEntry(QStringView text, bool endMark)
{
    QString line;
    forEachLine(text, [&line](QStringView piece) {
        line += piece;
        line += u'\n';
    });
    // This removes the newline added after the last piece; the single closing newline is added
    // below.
    line.chop(1);
    // What the text box's plain text makes of the separators it keeps in a line.
    for (QChar& c : line) {
        if (c == QChar::Nbsp)
            c = u' ';
        else if (c == QChar::LineSeparator)
            c = u'\n';
    }
    if (endMark)
        line += kEndMark;
    line += u'\n';
    return line.toUtf8();
}

}  // namespace TrafficLog
