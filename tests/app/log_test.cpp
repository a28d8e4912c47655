// SPDX-License-Identifier: GPL-3.0-or-later
// The traffic log's entries and the rich-text file written from them.
#include "LogReading.h"
#include "RtfWriter.h"
#include "TrafficLog.h"
#include "TrafficLogView.h"

#include <QFontMetrics>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class LogTest : public QObject {
    Q_OBJECT
private slots:
    void rtfNamesColourAndFontOfEachRun();
    void rtfEscapesText_data();
    void rtfEscapesText();
    void rtfReadBackByUnrtf();
    void historyKeepsEveryEntry_data();
    void historyKeepsEveryEntry();
    void historyColoursBeyondItsTable();
    void historyPlainTextAsTheViewCopiesIt();
    void viewWidthRangeCoversItsWidestLine();

private:
    static void fillConversation(TrafficLog::History& log);
};

void LogTest::fillConversation(TrafficLog::History& log)
{
    log.append(u"Start", TrafficLog::kProgressColour, false);
    log.append(u"AZ", TrafficLog::kSentColour, false);
    log.append(u"AZ1", TrafficLog::kReceivedColour, true);
    log.append(u"MR", TrafficLog::kSentColour, true);
}

void LogTest::rtfNamesColourAndFontOfEachRun()
{
    TrafficLog::History log;
    fillConversation(log);
    // The font is 9 points and RTF gives sizes in half-points, so the writer must emit \fs18 (9 ×
    // 2 = 18); the check for it is at the end of this test.
    const QByteArray rtf = RtfWriter::write(log, QFont(QStringLiteral("Tahoma"), 9));

    QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
    QVERIFY(rtf.trimmed().endsWith('}'));
    // The numbers after \fN and \cfN in the body are used below as indexes into these two lists,
    // so their order must match the tables in the file.
    const QList<RtfFont> fonts = rtfFonts(rtf);
    const QList<QColor> colours = rtfColours(rtf);
    // Exactly two fonts: the log's own font at index 0 with character set 0, and the font of the
    // end mark.
    QCOMPARE(fonts.size(), 2);
    QCOMPARE(fonts[0].name, QStringLiteral("Tahoma"));
    QCOMPARE(fonts[0].charset, 0);

    // Each text, its colour, and the end mark in the symbol font with character set 2.
    struct Want {
        const char* text;
        QColor colour;
        bool mark;
    };
    const Want wants[] = {
        {"Start", Qt::black, false}, {"AZ", Qt::blue, false}, {"AZ1", Qt::red, true}, {"MR", Qt::blue, true}};
    const QString s = QString::fromLatin1(rtf);
    for (const Want& w : wants) {
        // Capture 1 is an optional \fN before the colour, 2 is the colour index, 3 is the optional
        // end mark "\fN ~" and 4 is its font index. The text goes into the pattern unescaped,
        // which works because these four texts hold no pattern characters. Because \f or \par must
        // follow the text, "AZ" cannot match the "AZ1" run.
        const QRegularExpression re(QStringLiteral(R"((?:\\f(\d+))?\\cf(\d+) %1(\\f(\d+) ~)?\\par)").arg(w.text));
        const auto m = re.match(s);
        QVERIFY2(m.hasMatch(), w.text);
        QCOMPARE(colours.value(m.captured(2).toInt()), w.colour);
        QCOMPARE(m.hasCaptured(3), w.mark);
        if (w.mark) {
            // An index outside the table yields the given default (-1, empty name), so the name
            // check fails instead of reading past the list.
            const RtfFont f = fonts.value(m.captured(4).toInt(), {-1, {}});
            QCOMPARE(f.name, QStringLiteral("Webdings"));
            QCOMPARE(f.charset, 2);
        }
        if (!m.captured(1).isEmpty())
            QCOMPARE(m.captured(1).toInt(), 0);  // back to the log's font after a mark
    }
    QVERIFY(rtf.contains("\\fs18"));
}

void LogTest::rtfEscapesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("braces") << "{x}" << QByteArray("\\{x\\}");
    QTest::newRow("backslash") << "a\\b" << QByteArray("a\\\\b");
    // Latin-1 characters above 0x7F are written as \' with two hex digits, so é (0xE9) becomes
    // \'e9.
    QTest::newRow("latin-1") << QStringLiteral("\u00e9\u00ff") << QByteArray("\\'e9\\'ff");
    QTest::newRow("C1 control byte") << QStringLiteral("\u0085") << QByteArray("\\u133?");
    QTest::newRow("control byte") << QStringLiteral("\u0001") << QByteArray("\\u1?");
    // A tab becomes the \tab control word, and the space after it ends the control word.
    QTest::newRow("tab") << "a\tb" << QByteArray("a\\tab b");
    QTest::newRow("beyond latin-1") << QStringLiteral("\u03a9") << QByteArray("\\u937?");
    QTest::newRow("high code") << QStringLiteral("\ufffd") << QByteArray("\\u-3?");
}

void LogTest::rtfEscapesText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    TrafficLog::History log;
    log.append(text, TrafficLog::kReceivedColour, false);
    const QByteArray rtf = RtfWriter::write(log, QFont());
    // With one received entry and no other colours in use, the run is expected to use colour index
    // 1.
    QVERIFY2(rtf.contains("\\cf1 " + written + "\\par"), rtf.constData());
}

void LogTest::rtfReadBackByUnrtf()
{
    // The lookup searches PATH, and the test is skipped rather than failed on machines without the
    // tool.
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty())
        QSKIP("unrtf is not installed");
    TrafficLog::History log;
    fillConversation(log);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("log.rtf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(RtfWriter::write(log, QFont(QStringLiteral("Tahoma"), 9)));
    f.close();

    QProcess p;
    p.start(unrtf, {QStringLiteral("--html"), f.fileName()});
    QVERIFY(p.waitForFinished());
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The "<" after AZ keeps this check from also matching the "AZ1" run.
    QVERIFY2(html.contains(QStringLiteral("<font color=\"#ff0000\">AZ1")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("<font color=\"#0000ff\">AZ<")), qPrintable(html));
    // unrtf maps "~" of a character set 2 font to its symbol reading.
    QVERIFY2(html.contains(QStringLiteral("<font face=\"Webdings\">&sim;")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("Start")), qPrintable(html));
}

// Collects the entries through the history's visitor in the order it visits them; the tests
// compare by position, so that order must be the order of appending.
QList<TrafficLog::Entry> entriesOf(const TrafficLog::History& log)
{
    QList<TrafficLog::Entry> out;
    log.forEach([&out](const TrafficLog::Entry& e) { out.append(e); });
    return out;
}

void LogTest::historyKeepsEveryEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("endMark");
    QTest::newRow("empty") << "" << QColor(Qt::black) << false;
    QTest::newRow("marked") << "AZ1" << QColor(Qt::red) << true;
    // A string holding every code point from U+0000 to U+00FF, NUL and control characters
    // included.
    QTest::newRow("every byte") << [] {
        QString s;
        for (int c = 0; c < 256; ++c)
            s += QChar(c);
        return s;
    }() << QColor(Qt::blue) << true;
    // The euro sign lies beyond Latin-1, and U+1F600 lies outside the Basic Multilingual Plane, so
    // it is a surrogate pair of two QChars.
    QTest::newRow("beyond latin-1") << QStringLiteral("N\u20ac\u00e9\U0001F600") << QColor(Qt::blue) << true;
    // 70000 characters is more than either 255 or 65535, so no small length field can hold the
    // size.
    QTest::newRow("longer than a length byte") << QString(70000, u'x') << QColor(Qt::red) << false;
}

// Each entry comes back exactly, in order, among entries of other sizes and kinds.
void LogTest::historyKeepsEveryEntry()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(bool, endMark);
    TrafficLog::History log;
    // The entry under test sits between entries of other colours and marks, so a wrong size would
    // show up in the entry that follows it.
    log.append(u"before", TrafficLog::kProgressColour, false);
    log.append(text, colour, endMark);
    log.append(u"after", TrafficLog::kSentColour, true);
    const QList<TrafficLog::Entry> got = entriesOf(log);
    // size() returns std::size_t, so the expected value is cast to make QCOMPARE's two types
    // match.
    QCOMPARE(log.size(), std::size_t(3));
    QCOMPARE(got.size(), 3);
    QCOMPARE(got[0].text, QStringLiteral("before"));
    QCOMPARE(got[1].text, text);
    QCOMPARE(QColor(got[1].colour), colour);
    QCOMPARE(got[1].endMark, endMark);
    QCOMPARE(got[2].text, QStringLiteral("after"));
    QCOMPARE(QColor(got[2].colour), QColor(TrafficLog::kSentColour));
    QVERIFY(got[2].endMark);

    log.clear();
    QCOMPARE(log.size(), std::size_t(0));
    QVERIFY(entriesOf(log).isEmpty());
}

// Progress entries may come in any colour: more than the packed index can name.
void LogTest::historyColoursBeyondItsTable()
{
    TrafficLog::History log;
    for (int i = 0; i < 300; ++i)
        log.append(QString::number(i), QColor(i % 256, i / 256 * 50, 7), false);
    const QList<TrafficLog::Entry> got = entriesOf(log);
    QCOMPARE(got.size(), 300);
    for (int i = 0; i < 300; ++i) {
        QCOMPARE(got[i].text, QString::number(i));
        QCOMPARE(QColor(got[i].colour), QColor(i % 256, i / 256 * 50, 7));
    }
}

// The same entries in the terminal's view, copied whole, and in the history give the same
// plain text: lines split where a text box splits them, no-break spaces as spaces.
void LogTest::historyPlainTextAsTheViewCopiesIt()
{
    // These texts hold CRLF, U+2029, a no-break space, U+2028, LF and a lone CR, plus an empty
    // text, non-Latin-1 characters, a trailing CR and a bare CRLF.
    const QString texts[] = {QStringLiteral("a\r\nb\u2029c\u00a0d\u2028e\nf\rg"), QString(),
                             QStringLiteral("\u00e9\u20ac"), QStringLiteral("x\r"), QStringLiteral("\r\n")};
    TrafficLogView view;
    TrafficLog::History log;
    bool mark = false;
    for (const QString& t : texts) {
        view.appendEntry(t, Qt::black, mark);
        log.append(t, Qt::black, mark);
        // The marks alternate, so the empty text and "x\r" carry the end mark.
        mark = !mark;
    }
    view.selectAll();
    QCOMPARE(log.plainText(), view.selectedText().toUtf8());
    // The empty marked entry gives "~\n". In "x\r", the CR ends "x", and the mark then stands on
    // the empty line after it, giving "x\n~\n". The bare "\r\n" gives one split plus the line's
    // own end, which is "\n\n".
    QCOMPARE(log.plainText(), QByteArray("a\nb\nc d\ne\nf\ng\n~\n\xc3\xa9\xe2\x82\xac\nx\n~\n\n\n"));
}

// The horizontal range reaches the end of the widest line painted, end mark included, also
// when the view is narrowed after short lines were painted in a wide one.
void LogTest::viewWidthRangeCoversItsWidestLine()
{
    QWidget window;
    TrafficLogView view(&window);
    // With the scroll bar always shown, the viewport width does not change when a range appears,
    // so the page step stays fixed.
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setGeometry(0, 0, 800, 300);
    window.resize(800, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString shortLine = QStringLiteral("1234 / 52081");
    const QString longLine = QString(60, QLatin1Char('M'));
    for (int i = 0; i < 5; ++i)
        view.appendEntry(shortLine, Qt::black, false);
    view.updateScrollRange();
    // grab() paints the view, because the range follows the lines that have been painted.
    view.grab();
    const QFontMetrics fm(view.font());
    // This is the width of the view that is not page step; adding it back when resizing lets the
    // page step be set exactly.
    const int margins = view.viewport()->width() - view.horizontalScrollBar()->pageStep();
    // Five short lines fit within 800 pixels, so there is nothing to scroll.
    QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
    // Narrower than the short lines: the range reaches their end.
    view.resize(fm.horizontalAdvance(shortLine) / 2 + margins, 300);
    QCOMPARE(view.horizontalScrollBar()->maximum(),
             fm.horizontalAdvance(shortLine) - view.horizontalScrollBar()->pageStep());
    // A long line with its end mark, then one without: the range reaches the widest end.
    view.resize(800, 300);
    view.appendEntry(longLine.left(50), Qt::black, true);
    view.appendEntry(longLine, Qt::black, false);
    view.updateScrollRange();
    view.grab();
    // The end mark is measured in its own font and added to the width of the 50 characters before
    // it.
    const int markEnd = fm.horizontalAdvance(longLine.left(50)) + QFontMetrics(view.endMarkFont()).horizontalAdvance(TrafficLog::kEndMark);
    const int widest = std::max(markEnd, fm.horizontalAdvance(longLine));
    // The range is clamped at zero for when the widest line fits within the page step.
    QCOMPARE(view.horizontalScrollBar()->maximum(), std::max(0, widest - view.horizontalScrollBar()->pageStep()));
}

// QTEST_MAIN creates the application object and runs every slot. The .moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LogTest)
#include "log_test.moc"
