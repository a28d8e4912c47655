// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's traffic log. The view shows the latest lines, catches up at most four
// times a second and drops old lines in batches without moving what the user looks at.
// "Text Log Save" and "Rtf Log Save" write every entry of the session, byte for byte as
// the files in data/ (written by the program before the log kept its history compactly),
// however many lines the view still shows.
#include "CommX.h"
#include "FormTerminal.h"
#include "LogReading.h"
#include "TrafficLogView.h"
#include "UiPrompts.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

void receive(TFormTerminal& t, const QByteArray& bytes)
{
    for (char c : bytes)
        t.TerminalRx_1byte(std::uint8_t(c));
}

void typeAndSend(TFormTerminal& t, const QString& text)
{
    t.CommandComboBox->setEditText(text);
    t.SendButtonClick();
}

// Every kind of entry, the texts that need escaping or that the log splits into lines,
// a colour of its own, empty entries, an overlong line and a Clear with a line half
// received.
void edgeConversation(TFormTerminal& t)
{
    t.TerminalLog_Add(QStringLiteral("before the clear"), Qt::black);
    receive(t, "gone\rMR");
    t.ClearButton->click();
    receive(t, "1\r\n");
    t.TerminalLog_Add(QStringLiteral("1 / 3"), Qt::black);
    t.TerminalLog_AddSent(QStringLiteral("MA0000"));
    receive(t, "MX 00 00 145.00000\r\n");
    t.TerminalLog_AddSent(QString());
    receive(t, "?\r\r");
    // The thirteenth byte, the literal's NUL, starts the next line.
    receive(t, QByteArray("T\xe9\xa0\xff\x01\x85\t{}\\;\r", 13));
    receive(t, QByteArray(310, 'x') + "\r");
    t.TerminalLog_Add(QStringLiteral("green"), QColor(0, 128, 0));
    t.TerminalLog_Add(QString(), Qt::black);
    t.TerminalLog_Add(QStringLiteral("a\r\nb\u2029c\u00a0d\u2028e\nf\rg"), Qt::black);
    typeAndSend(t, QStringLiteral("AZ"));
    typeAndSend(t, QString());
    typeAndSend(t, QStringLiteral("N\u20ac\u00e9\U0001F600"));
    receive(t, QByteArray("NUL\0in\r", 7));
    t.TerminalLog_AddSent(QStringLiteral("EX"));
    receive(t, "EX\r\n");
}

// A read of many channels: progress, command and answer, over and over.
void longConversation(TFormTerminal& t, int commands)
{
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 1; i <= commands; ++i) {
        t.TerminalLog_Add(QStringLiteral("%1 / %2").arg(i).arg(commands), Qt::black);
        const QString cmd = QStringLiteral("MA%1%2").arg(i / 50 % 40, 2, 10, QLatin1Char('0')).arg(i % 50, 2, 10, QLatin1Char('0'));
        t.TerminalLog_AddSent(cmd);
        QByteArray answer = "MX " + QByteArray::number(next() % 100000000) + ' ';
        for (int k = int(next() % 20); k > 0; --k)
            answer += char(0x20 + next() % 0xdf);
        receive(t, answer + "\r\n");
    }
}

// The line at the top of the view.
QString topLine(TFormTerminal& t)
{
    return t.RichEdit1->line(t.RichEdit1->lineAt(QPoint(2, 2))).text;
}

QString lastLine(TFormTerminal& t)
{
    const int n = t.RichEdit1->lineCount();
    return n > 0 ? t.RichEdit1->line(n - 1).text : QString();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TerminalLogTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Saves through both buttons; the text file and the rich-text file.
    QPair<QByteArray, QByteArray> save(TFormTerminal& t)
    {
        const QString text = dir_.filePath(QStringLiteral("log.log"));
        const QString rtf = dir_.filePath(QStringLiteral("log.rtf"));
        UiPrompts::setFileDialogHook([&text](QFileDialog&) { return text; });
        t.TextLogSaveButton->click();
        UiPrompts::setFileDialogHook([&rtf](QFileDialog&) { return rtf; });
        t.RtfLogSaveButton->click();
        UiPrompts::setFileDialogHook({});
        return {readFile(text), readFile(rtf)};
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void edgeCasesSavedAsBefore()
    {
        TCommX comm;
        TFormTerminal t(comm);
        edgeConversation(t);
        const auto [text, rtf] = save(t);
        QCOMPARE(text, readFile(QStringLiteral(KESTREL_LOG_DATA "/conversation.log")));
        QCOMPARE(rtf, readFile(QStringLiteral(KESTREL_LOG_DATA "/conversation.rtf")));
    }

    // Far more lines than the window keeps.
    void longReadSavedWhole()
    {
        TCommX comm;
        TFormTerminal t(comm);
        longConversation(t, 8000);
        const auto [text, rtf] = save(t);
        QCOMPARE(text.count('\n'), 3 * 8000);
        QCOMPARE(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex(), QByteArray("c9d231e49a16984dac894f54b970648a4cd3f290213606d8662de7a47e1bc45a"));
        QCOMPARE(QCryptographicHash::hash(rtf, QCryptographicHash::Sha256).toHex(), QByteArray("5cf5991617f9ea6c91a88cb6181a36b4775994b020695b8618cba5160aa9af58"));
        t.FlushLogView();
        QVERIFY(t.RichEdit1->lineCount() <= TFormTerminal::kViewLines + TFormTerminal::kViewTrimLines);
    }

    // The view grows to its limit plus a batch, then drops a batch; the newest entry is
    // always the last line.
    void viewKeepsTheLatestLines()
    {
        TCommX comm;
        TFormTerminal t(comm);
        const int limit = TFormTerminal::kViewLines + TFormTerminal::kViewTrimLines;
        int most = 0;
        int fewest = limit;
        for (int i = 0; i < 3 * limit; ++i) {
            t.TerminalLog_Add(QStringLiteral("line %1").arg(i), Qt::black);
            if (i % 97 == 0 || i == 3 * limit - 1) {
                t.FlushLogView();
                const TrafficLogView& view = *t.RichEdit1;
                const int lines = view.lineCount();
                most = std::max(most, lines);
                if (i > limit)
                    fewest = std::min(fewest, lines);
                QCOMPARE(view.line(lines - 1).text, QStringLiteral("line %1").arg(i));
                // Entries follow one another without a gap.
                const int first = view.line(0).text.mid(5).toInt();
                QCOMPARE(first, i - lines + 1);
            }
        }
        QVERIFY(most <= limit);
        QVERIFY(fewest >= TFormTerminal::kViewLines);
        QCOMPARE(t.LogHistory().size(), std::size_t(3 * limit));
    }

    // Someone reading older lines keeps them in view while new ones are logged and old
    // ones are dropped; received lines still scroll a page each.
    void viewStaysWhereTheUserScrolled()
    {
        TCommX comm;
        TFormTerminal t(comm);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        int n = 0;
        for (; n < TFormTerminal::kViewLines + TFormTerminal::kViewTrimLines - 100; ++n)
            t.TerminalLog_Add(QStringLiteral("line %1").arg(n), Qt::black);
        t.FlushLogView();
        QScrollBar* bar = t.RichEdit1->verticalScrollBar();
        bar->setValue(TFormTerminal::kViewTrimLines + 300);
        const QString reading = topLine(t);
        for (int i = 0; i < 300; ++i, ++n)
            t.TerminalLog_Add(QStringLiteral("line %1").arg(n), Qt::black);
        t.FlushLogView();
        QVERIFY(t.RichEdit1->lineCount() <= TFormTerminal::kViewLines);  // a batch was dropped
        QCOMPARE(topLine(t), reading);

        const int before = bar->value();
        receive(t, "A\rB\r");
        t.FlushLogView();
        QCOMPARE(bar->value(), std::min(bar->maximum(), before + 2 * bar->pageStep()));
        receive(t, QByteArray(2000, '\r'));
        t.FlushLogView();
        QCOMPARE(bar->value(), bar->maximum());
    }

    // A burst of entries reaches a visible view in a few batches, not entry by entry; a
    // hidden view takes them when it is shown.
    void viewUpdatesAtMostFourTimesASecond()
    {
        TCommX comm;
        TFormTerminal t(comm);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        int updates = 0;
        int shown = t.RichEdit1->lineCount();
        QElapsedTimer clock;
        clock.start();
        int n = 0;
        while (clock.elapsed() < 350) {
            t.TerminalLog_Add(QStringLiteral("line %1").arg(n++), Qt::black);
            QCoreApplication::processEvents();
            if (t.RichEdit1->lineCount() != shown) {
                shown = t.RichEdit1->lineCount();
                ++updates;
            }
        }
        const qint64 spent = clock.elapsed();
        QVERIFY(n > 50);
        QTRY_COMPARE(lastLine(t), QStringLiteral("line %1").arg(n - 1));
        QVERIFY2(updates <= 2 + spent / TFormTerminal::kViewUpdateMs, qPrintable(QString::number(updates)));

        t.hide();
        t.TerminalLog_Add(QStringLiteral("while hidden"), Qt::black);
        QTest::qWait(3 * TFormTerminal::kViewUpdateMs);
        QVERIFY(lastLine(t) != QStringLiteral("while hidden"));
        t.show();
        QCOMPARE(lastLine(t), QStringLiteral("while hidden"));
    }

    // Copying every line the view holds gives the text file of the same entries: lines split
    // where a text box splits them, end marks as "~".
    void copyAllGivesTheTextLog()
    {
        TCommX comm;
        TFormTerminal t(comm);
        edgeConversation(t);
        t.FlushLogView();
        QTest::keyClick(t.RichEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(t.RichEdit1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), readFile(QStringLiteral(KESTREL_LOG_DATA "/conversation.log")));
    }

    // Lines picked with the mouse and the keyboard are copied as plain text; dropping old
    // lines keeps the selected ones selected.
    void selectedLinesCopied()
    {
        TCommX comm;
        TFormTerminal t(comm);
        t.resize(600, 400);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        for (int i = 0; i < TFormTerminal::kViewLines + TFormTerminal::kViewTrimLines - 50; ++i)
            t.TerminalLog_Add(QStringLiteral("line %1").arg(i), Qt::black);
        receive(t, "MX 1\r");
        t.FlushLogView();
        TrafficLogView& view = *t.RichEdit1;
        QVERIFY(view.linesInView() > 5);
        // Screen readers find it by name.
        QVERIFY(!QAccessible::queryAccessibleInterface(&view)->text(QAccessible::Name).isEmpty());
        const int top = view.verticalScrollBar()->value();
        const int lh = view.fontMetrics().lineSpacing();
        auto rowAt = [lh](int row) { return QPoint(10, row * lh + lh / 2); };
        const int rows = view.linesInView();
        // The last line in view is the received one, with its end mark.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowAt(rows - 4));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, rowAt(rows - 2));
        QCOMPARE(view.line(top + rows - 2).text, QStringLiteral("MX 1"));
        const QString three = view.line(top + rows - 4).text + "\n" + view.line(top + rows - 3).text + "\nMX 1~\n";
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), three);
        QTest::keyClick(&view, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), three.left(three.size() - 6));

        for (int i = 0; i < 100; ++i)
            t.TerminalLog_Add(QStringLiteral("more %1").arg(i), Qt::black);
        t.FlushLogView();
        QVERIFY(view.lineCount() <= TFormTerminal::kViewLines);  // a batch was dropped
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), three);

        // A click alone selects one line; Clear leaves nothing to copy.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowAt(0));
        QCOMPARE(view.selection().first, view.selection().last);
        t.ClearButton->click();
        QCOMPARE(view.selection().first, -1);
        QCOMPARE(view.selectedText(), QString());
    }

    // What is on screen after many small catch-ups, where the rows in view are moved rather
    // than painted again, is what painting the whole view gives: each line in its colour.
    void movedRowsMatchAFullPaint()
    {
        TCommX comm;
        TFormTerminal t(comm);
        t.resize(600, 400);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        TrafficLogView& view = *t.RichEdit1;
        QScrollBar* bar = view.verticalScrollBar();
        for (int round = 0; round < 60; ++round) {
            t.TerminalLog_Add(QStringLiteral("%1 / 60").arg(round), Qt::black);
            t.TerminalLog_AddSent(QStringLiteral("MA00%1").arg(round));
            if (round % 3 != 0)
                receive(t, "MX " + QByteArray::number(round) + "\r");
            t.FlushLogView();
            if (round == 40)
                bar->setValue(bar->value() - 3);  // the user scrolls back a little
            QCoreApplication::processEvents();
        }
        QVERIFY(bar->value() > 0);
        const QPoint at = view.viewport()->mapTo(&t, QPoint(0, 0));
        const QImage onScreen = t.screen()
                                    ->grabWindow(t.winId(), at.x(), at.y(), view.viewport()->width(), view.viewport()->height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage painted = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen, painted);

        enum Ink { None, Black, Blue, Red };
        auto inkOf = [](QRgb p) {
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (std::max({r, g, b}) < 90)
                return Black;
            if (b - std::max(r, g) > 80)
                return Blue;
            if (r - std::max(g, b) > 80)
                return Red;
            return None;
        };
        auto inkWanted = [](QRgb c) { return c == TrafficLog::kSentColour.rgb() ? Blue : c == TrafficLog::kReceivedColour.rgb() ? Red : Black; };
        const int lh = view.fontMetrics().lineSpacing();
        const int top = bar->value();
        for (int row = 0; (row + 1) * lh <= painted.height() && top + row < view.lineCount(); ++row) {
            int counts[4] = {};
            for (int y = row * lh; y < (row + 1) * lh; ++y)
                for (int x = 0; x < painted.width(); ++x)
                    ++counts[inkOf(painted.pixel(x, y))];
            const Ink want = inkWanted(view.line(top + row).colour);
            QVERIFY2(counts[want] > 0, qPrintable(view.line(top + row).text));
            for (Ink other : {Black, Blue, Red})
                if (other != want)
                    QVERIFY2(counts[other] == 0, qPrintable(view.line(top + row).text));
        }
    }
};

QTEST_MAIN(TerminalLogTest)
#include "terminal_log_test.moc"
