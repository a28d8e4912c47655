// SPDX-License-Identifier: GPL-3.0-or-later
// Test helpers that read a traffic log or a rich-text file back into plain facts.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include "TrafficLog.h"
#include "TrafficLogView.h"

struct LogRun {
    int block;
    QString text;
    QColor colour;
    QString family;
    int charset;
};

// The runs the terminal's view paints: each line's text in the view's font,
// then its end mark in the mark font. The view has no character sets: charset is -1.
inline QList<LogRun> viewRuns(const TrafficLogView& view)
{
    QList<LogRun> out;
    for (int i = 0; i < view.lineCount(); ++i) {
        const TrafficLogView::Line& l = view.line(i);
        if (!l.text.isEmpty())
            out.append({i, l.text, QColor(l.colour), view.font().family(), -1});
        if (l.endMark)
            out.append({i, TrafficLog::kEndMark, QColor(l.colour), view.endMarkFont().family(), -1});
    }
    return out;
}

// The view's lines as a text box's plain text gives them: "~" for an end mark, each ended.
inline QString viewText(const TrafficLogView& view)
{
    QString out;
    for (int i = 0; i < view.lineCount(); ++i)
        out += view.line(i).text + (view.line(i).endMark ? TrafficLog::kEndMark : QString()) + u'\n';
    return out;
}

struct RtfFont {
    int charset;
    QString name;
};

inline QList<RtfFont> rtfFonts(const QByteArray& rtf)
{
    QList<RtfFont> out;
    static const QRegularExpression re(QStringLiteral(R"(\{\\f(\d+)\\fnil\\fcharset(\d+) ([^;]*);\})"));
    for (auto m = re.globalMatch(QString::fromLatin1(rtf)); m.hasNext();) {
        const auto x = m.next();
        if (x.captured(1).toInt() != out.size())
            return {};  // indexes must run 0, 1, 2, ...
        out.append({x.captured(2).toInt(), x.captured(3)});
    }
    return out;
}

// Colour table; entry 0 is the reader's automatic colour (invalid here).
inline QList<QColor> rtfColours(const QByteArray& rtf)
{
    QList<QColor> out{QColor()};
    const QString s = QString::fromLatin1(rtf);
    const qsizetype start = s.indexOf(QStringLiteral("{\\colortbl ;"));
    if (start < 0)
        return {};
    const QString table = s.mid(start, s.indexOf(u'}', start) - start);
    static const QRegularExpression re(QStringLiteral(R"(\\red(\d+)\\green(\d+)\\blue(\d+);)"));
    for (auto m = re.globalMatch(table); m.hasNext();) {
        const auto x = m.next();
        out.append(QColor(x.captured(1).toInt(), x.captured(2).toInt(), x.captured(3).toInt()));
    }
    return out;
}
