// SPDX-License-Identifier: GPL-3.0-or-later
#include "RtfWriter.h"

#include "TrafficLog.h"

#include <QList>

#include <cmath>
#include <cstdint>

namespace {

// A font table entry; equality compares family and character set, so the same family under another
// character set gets an entry of its own.
struct FontKey {
    QString family;
    int charset = 0;
    bool operator==(const FontKey&) const = default;
};

// Collects fonts and colours in order of first use while the body is written, so the indices used
// in the body match the tables that header() writes in front of it afterwards.
class Tables {
public:
    // The default font takes index 0, which the document's \deff0 and the opening \f0 refer to.
    explicit Tables(const QFont& def) { fonts_.append(FontKey{def.family(), 0}); }

    // Linear search, then append: with the default font at 0, the end mark's font gets 1 the first
    // time an end mark is written, and 1 again every time after.
    int fontIndex(const FontKey& k)
    {
        const qsizetype i = fonts_.indexOf(k);
        if (i >= 0)
            return int(i);
        fonts_.append(k);
        return int(fonts_.size() - 1);
    }

    // Colour 0 is the reader's automatic colour; ours start at 1.
    int colourIndex(const QColor& c)
    {
        // Only the RGB value is compared, so alpha is dropped. Position i in the list is written
        // as \cf(i+1): blue seen first is 1, red seen next is 2.
        const QRgb rgb = c.rgb();
        const qsizetype i = colours_.indexOf(rgb);
        if (i >= 0)
            return int(i) + 1;
        colours_.append(rgb);
        return int(colours_.size());
    }

    // The ";" right after \colortbl is the empty entry 0, which keeps the list's positions one
    // below their \cf numbers.
    QByteArray header() const
    {
        QByteArray out = "{\\fonttbl";
        for (int i = 0; i < fonts_.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + QByteArray::number(fonts_[i].charset) + ' ' +
                   escapeName(fonts_[i].family) + ";}";
        out += "}\r\n{\\colortbl ;";
        for (QRgb rgb : colours_)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue" +
                   QByteArray::number(qBlue(rgb)) + ';';
        out += "}\r\n";
        return out;
    }

private:
    // Keeps only printable ASCII other than the table's own syntax characters (; { } \); any other
    // character of a family name is dropped, not escaped.
    static QByteArray escapeName(const QString& s)
    {
        QByteArray out;
        for (QChar c : s)
            if (c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u';' && c != u'{' && c != u'}' && c != u'\\')
                out += char(c.unicode());
        return out;
    }

    QList<FontKey> fonts_;
    QList<QRgb> colours_;
};

void appendText(QByteArray& out, const QString& text)
{
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else if (c >= 0xa0 && c <= 0xff) {
            out += "\\'" + QByteArray::number(int(c), 16).rightJustified(2, '0');
        } else {
            // Signed 16-bit code, then one replacement character for older readers.
            out += "\\u" + QByteArray::number(int(std::int16_t(c))) + '?';
        }
    }
}

// \fs counts half points: 10.5 pt gives 21. A font sized in pixels reports a negative point size,
// and then 9 pt (18) is used.
int halfPoints(const QFont& f)
{
    const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : 9.0;
    return int(std::lround(pt * 2));
}

}  // namespace

// The body is built first so that the font and colour tables hold every index it used; the header
// is put in front of it only at the end.
QByteArray RtfWriter::write(const TrafficLog::History& log, const QFont& defaultFont)
{
    Tables tables(defaultFont);
    const int textFont = tables.fontIndex(FontKey{defaultFont.family(), 0});
    QByteArray body;
    // The last \f and \cf written, so a run in the same font and colour as the one before writes
    // no control words. They start as 0, matching \f0 and the reader's automatic colour, so the
    // first coloured run always writes its \cf.
    int font = 0;
    int colour = 0;
    // One stretch of text in one font and colour; nothing is written for an empty one.
    auto run = [&](QStringView text, int fi, const QColor& c) {
        if (text.isEmpty())
            return;
        const int ci = tables.colourIndex(c);
        QByteArray words;
        if (fi != font)
            words += "\\f" + QByteArray::number(fi);
        if (ci != colour)
            words += "\\cf" + QByteArray::number(ci);
        // The space ends the control word, so the text that follows cannot be read as part of it.
        if (!words.isEmpty())
            body += words + ' ';
        font = fi;
        colour = ci;
        appendText(body, text.toString());
    };
    log.forEach([&](const TrafficLog::Entry& e) {
        const QColor c = QColor::fromRgb(e.colour);
        bool first = true;
        // Lines of one entry are separated by \par; the entry's final \par is added after the
        // loop.
        TrafficLog::forEachLine(e.text, [&](QStringView line) {
            if (!first)
                body += "\\par\r\n";
            first = false;
            run(line, textFont, c);
        });
        if (e.endMark)
            run(TrafficLog::kEndMark, tables.fontIndex(FontKey{TrafficLog::kEndMarkFont, TrafficLog::kSymbolCharset}), c);
        // Every entry ends its line; the last, empty line gets no paragraph mark.
        body += "\\par\r\n";
    });
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n";
    out += tables.header();
    out += "\\pard\\f0\\fs" + QByteArray::number(halfPoints(defaultFont)) + ' ';
    out += body;
    out += "}\r\n";
    return out;
}
