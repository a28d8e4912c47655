// SPDX-License-Identifier: GPL-3.0-or-later
// The data window frame on the real terminal and serial component (no port opened).
#include "OperationButtons.h"
#include "CommX.h"
#include "VirtualPorts.h"
#include "FormMemory.h"
#include "FormTerminal.h"
#include "Store.h"
#include "UiPrompts.h"
#include "WindowWait.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// Each test gets a fresh Rig, built in init() and destroyed in cleanup(). Message boxes are
// recorded in `messages` rather than shown, and every question is answered yes, so no test blocks
// on a dialog.
class FrameTest : public QObject {
    Q_OBJECT

private:
    // The member order is load-bearing. The default member initializers of `terminal` and `form`
    // take `comm` and `store` by name, so those two must be declared first. The reverse
    // destruction order then tears down the form before the terminal, and the terminal before the
    // serial component.
    struct Rig {
        TStore store;
        TCommX comm;
        TFormTerminal terminal{comm};
        TFormMemory form{store, comm, terminal};
    };
    // Held by pointer so that init() can build a new window frame for every test function and
    // cleanup() can drop it before the hooks are reset.
    std::unique_ptr<Rig> rig;
    // Every UiMessage the hook received during the current test, in order; init() clears it, so
    // counts such as messages.size() == 1 refer to one test only.
    QList<UiMessage> messages;

    // Registers four buttons and an Abort button for one tab, as an operation tab would.
    QList<QPushButton*> AddTabButtons(OpTab tab)
    {
        // One button per OpId that OperationsOf(tab) yields, each parented to the tab's page so Qt
        // deletes it with the form. Only the operation buttons are returned; the Abort button is
        // reached later through AbortButton(tab).
        QList<QPushButton*> out;
        for (OpId b : OperationsOf(tab)) {
            auto* button = new QPushButton(QString::fromLatin1(ButtonName(b)), rig->form.PageOf(tab));
            rig->form.RegisterOperationButton(b, button);
            out << button;
        }
        auto* abort = new QPushButton(QStringLiteral("Abort"), rig->form.PageOf(tab));
        rig->form.RegisterAbortButton(tab, abort);
        return out;
    }

private slots:
    void init()
    {
        // The scale is a process-wide static that every test here runs with set to zero.
        WindowWait::scale = 0.0;
        messages.clear();
        UiPrompts::setMessageHook([this](QWidget*, const UiMessage& m) { messages << m; });
        UiPrompts::setQuestionHook([](QWidget*, const QString&) { return true; });  // writes go on
        rig = std::make_unique<Rig>();
        // Tests that need an operation to run relink the component to port 77 on a
        // pseudo-terminal; the rest rely on this number failing to open.
        rig->comm.setPortNo(255);  // no such port: "COM Open" fails
    }
    void cleanup()
    {
        rig.reset();
        UiPrompts::setMessageHook({});
        UiPrompts::setQuestionHook({});
    }

    // One row per tab caption with the visibility and enablement it must have on a fresh frame;
    // only the clock tab is expected disabled, and five tabs are expected hidden.
    void tabs_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("memory") << "MemCh / MemBank" << true << true;
        QTest::newRow("scan group") << "ScanGroup" << true << true;
        QTest::newRow("search bank") << "SearchBank" << true << true;
        QTest::newRow("search group") << "SearchGroup" << true << true;
        QTest::newRow("pass") << "PassFreq" << false << true;
        QTest::newRow("config") << "CONFIG/MISC" << false << true;
        QTest::newRow("user") << "UserAuto" << false << true;
        QTest::newRow("eq") << "EQ" << false << true;
        QTest::newRow("clock") << "Clock / Alarm / Timer" << false << false;
    }
    void tabs()
    {
        QFETCH(QString, caption);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        QTabWidget* pages = rig->form.PageControl1;
        // The loop keeps the last tab whose text matches, and -1 stays when none does, so an
        // unknown caption fails with the caption as the message.
        int index = -1;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == caption)
                index = i;
        QVERIFY2(index >= 0, qPrintable(caption));
        QCOMPARE(pages->isTabVisible(index), visible);
        QCOMPARE(pages->isTabEnabled(index), enabled);
    }

    void frameStartsOnSearchBankPage()
    {
        TFormMemory& f = rig->form;
        // The title separator is an em dash (U+2014), not a hyphen.
        QCOMPARE(f.windowTitle(), QStringLiteral("Kestrel DataUtility \u2014 Data"));
        QCOMPARE(f.size(), QSize(900, 600));
        QCOMPARE(f.PageControl1->currentWidget(), f.SearchBankPage());
        QCOMPARE(f.PageControl1->tabText(f.PageControl1->currentIndex()), QStringLiteral("SearchBank"));
        QCOMPARE(f.findChild<QProgressBar*>(QStringLiteral("ProgressBar1")), f.ProgressBar1);
        // -1 is the value the later tests expect the page control's Tag to return to once no
        // operation holds a tab.
        QCOMPARE(f.PageControl1->property("Tag").toInt(), -1);
        auto* timer = f.findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        // Timer1 is already running at 1000 ms with Tag 0 right after construction; a failed start
        // must leave that Tag at 0 as well.
        QCOMPARE(timer->interval(), 1000);
        QCOMPARE(timer->property("Tag").toInt(), 0);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Geometry is only settled once the window has been exposed, hence the order: show, wait,
        // then compare the bar's top with the page control's bottom.
        QVERIFY(f.ProgressBar1->geometry().top() >= f.PageControl1->geometry().bottom());
    }

    void progressBarPressHidesGroupTabs()
    {
        TFormMemory& f = rig->form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // A press on the progress bar hides the two group tabs and leaves MemCh and SearchBank
        // visible.
        QTest::mousePress(f.ProgressBar1, Qt::LeftButton);
        QVERIFY(!f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.ScanGroupPage())));
        QVERIFY(!f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.SearchGroupPage())));
        QVERIFY(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.MemChPage())));
        QVERIFY(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.SearchBankPage())));
    }

    // A parser that queues commands answer after answer moves the bar once at once, then
    // at most once per pause; the bar ends up showing the engine's figures.
    void progressBarRedrawnAtMostEveryPause()
    {
        TFormMemory& f = rig->form;
        // The first change after a quiet period reaches the bar at once. The maximum read back
        // right after this one append is the engine's own figure, called `first` below.
        f.Engine().AppendCommands({{"MA0000", "[1](200)"}});
        const int first = f.Engine().ProgressMax();
        QCOMPARE(f.ProgressBar1->maximum(), first);
        // Each of these 1000 appends lands inside the pause that the first update opened, so the
        // bar must keep showing `first` even though the engine's figure grows with every append.
        for (int i = 1; i <= 1000; ++i) {
            f.Engine().AppendCommands({{"MR", "[1](2)"}});
            QCOMPARE(f.ProgressBar1->maximum(), first);  // still in the pause
        }
        QCOMPARE(f.Engine().ProgressMax(), first + 1000);
        // QTRY_COMPARE polls the event loop until the deferred update shows: with first = N, the
        // engine says N + 1000 at once and the bar catches up within the retry period.
        QTRY_COMPARE(f.ProgressBar1->maximum(), first + 1000);
        QCOMPARE(f.ProgressBar1->value(), f.Engine().ProgressPosition());
        // Later changes start a new pause: the first shows at once again.
        QTest::qWait(2 * TFormMemory::kProgressUpdateMs);
        f.Engine().AppendCommands({{"MR", "[1](2)"}});
        QCOMPARE(f.ProgressBar1->maximum(), first + 1001);
    }

    void showRedrawsBothTables()
    {
        int memory = 0, searchBank = 0;
        // Both hooks only count calls, so a single show() must call each of them exactly once.
        rig->form.SetMemoryTableRedraw([&] { ++memory; });
        rig->form.SetSearchBankTableRedraw([&] { ++searchBank; });
        rig->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig->form));
        QCOMPARE(memory, 1);
        QCOMPARE(searchBank, 1);
    }

    void registeredButtonsFollowStartAndAbort()
    {
        TFormMemory& f = rig->form;
        const QList<QPushButton*> buttons = AddTabButtons(OpTab::SearchBank);
        // The Abort button's object name is the tab name followed by "AbortButton".
        QPushButton* abort = f.AbortButton(OpTab::SearchBank);
        QCOMPARE(abort->objectName(), QStringLiteral("SearchBankAbortButton"));
        // Before any start the Abort button and every operation button are enabled; after the
        // failed start below only the Abort button turns disabled.
        QVERIFY(abort->isEnabled());
        for (QPushButton* b : buttons)
            QVERIFY(b->isEnabled());

        // The port cannot open: the error box, and the tab is given back at once.
        const bool started = f.Engine().StartOperation(OpId::SearchBankAllRead, 3, {},
                                                       [](CommandEngine& e) { e.AppendCommand("AZ", "[1](200)"); });
        // Port 255 cannot open, so StartOperation returns false after queueing "AZ". The checks
        // that follow prove it cleaned up: one message box, an empty command list, the Timer1 and
        // button Tags back at 0, Abort disabled and the page control's Tag back at -1.
        QVERIFY(!started);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("Can not open the COM port"));
        QVERIFY(f.Engine().CommandList().empty());
        QCOMPARE(f.findChild<QTimer*>(QStringLiteral("Timer1"))->property("Tag").toInt(), 0);
        for (QPushButton* b : buttons) {
            QVERIFY(b->isEnabled());
            QCOMPARE(b->property("Tag").toInt(), 0);
        }
        QVERIFY(!abort->isEnabled());
        QCOMPARE(f.PageControl1->property("Tag").toInt(), -1);
    }

    // A start whose port does not open gives the tab back at once (no Abort needed) and
    // says so in the status line; an operation's own outcome replaces that line.
    void failedStartReturnsToIdleAndSaysSo()
    {
        TFormMemory& f = rig->form;
        const QList<QPushButton*> buttons = AddTabButtons(OpTab::MemCh);
        QVERIFY(!f.Engine().StartOperation(OpId::AllBankDetailRead, 1, {},
                                           [](CommandEngine& e) { e.AppendCommand("AZ", "[1](200)"); }));
        // Retried rather than compared once, so that a return to -1 that comes through the event
        // loop still passes.
        QTRY_COMPARE(f.PageControl1->property("Tag").toInt(), -1);
        for (QPushButton* b : buttons)
            QVERIFY(b->isEnabled());
        QVERIFY(!f.AbortButton(OpTab::MemCh)->isEnabled());
        // A failed start leaves a status line naming the reason and an empty progress bar text.
        QCOMPARE(f.StatusLine->currentMessage(), QStringLiteral("Not started: the port could not be opened."));
        QVERIFY(f.ProgressBar1->text().isEmpty());

        // ShowOutcome replaces the "Not started" line outright.
        f.ShowOutcome(QStringLiteral("3 channels written, 1 refused"));
        QCOMPARE(f.StatusLine->currentMessage(), QStringLiteral("3 channels written, 1 refused"));
    }

    void groupStartWhileBusyShowsNowBusy()
    {
        TFormMemory& f = rig->form;
        AddTabButtons(OpTab::ScanGroup);
        // With the busy mark set to 0, the start is refused with a single "Now Busy!" box, and the
        // ScanGroup read button stays enabled. The empty build function is never needed for this
        // outcome.
        f.Engine().SetBusyMark(0);
        QVERIFY(!f.Engine().StartOperation(OpId::ScanGrpRead, 1, {}, {}));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("Now Busy!"));
        QVERIFY(f.OperationButton(OpId::ScanGrpRead)->isEnabled());
    }

    // The user's own Abort is said in the status line alone; an operation that also lost an
    // answer keeps its box. Either way the port stays open after Abort: the status line says
    // so and "Close Port" (disabled while anything runs) closes it as "COM Close" does.
    void abortIsSaidInTheStatusLineAndThePortHeldShown_data()
    {
        // Run once without and once with a command that went unanswered before the Abort.
        QTest::addColumn<bool>("unanswered");
        QTest::newRow("aborted") << false;
        QTest::newRow("aborted after an unanswered command") << true;
    }
    void abortIsSaidInTheStatusLineAndThePortHeldShown()
    {
        QFETCH(bool, unanswered);
        TFormMemory& f = rig->form;
        AddTabButtons(OpTab::MemCh);
        TestPortDir ports;
        TestPty pty;
        // A pseudo-terminal linked as COM77 lets the port open; `ports` and `pty` are locals, so
        // both last only until this test function returns.
        QVERIFY(pty.ok() && ports.link(77, pty.slavePath()));
        rig->comm.setPortNo(77);
        // At rest nothing is held, so the close controls are disabled or hidden.
        QVERIFY(!f.ClosePortMenu->isEnabled());
        QVERIFY(f.PortHeldLabel->isHidden() && f.ClosePortButton->isHidden());

        // Two queued commands. The pseudo-terminal never answers, so the operation stays running
        // until the Abort below.
        QVERIFY(f.Engine().StartOperation(OpId::MemBankDetailRead, 1, {}, [](CommandEngine& e) {
            e.AppendCommand("AA", "[1](50)");
            e.AppendCommand("BB", "[1](1000)");
        }));
        // While the operation runs, the port is open but counts as in use, so the held label stays
        // hidden and Close Port stays disabled.
        QVERIFY(rig->terminal.portOpenedHere());
        QVERIFY(f.PortHeldLabel->isHidden());  // in use, not held
        QVERIFY(!f.ClosePortMenu->isEnabled());
        if (unanswered)
            QTRY_COMPARE(f.Engine().CommandList().size(), std::size_t{1});  // "AA" given up unanswered
        QTest::mouseClick(f.AbortButton(OpTab::MemCh), Qt::LeftButton);
        // The click is handled synchronously: the busy mark is back at kBusyIdle as soon as
        // mouseClick returns.
        QCOMPARE(f.Engine().BusyMark(), kBusyIdle);

        // Only Outcome-kind messages count as boxes; the plain Abort must produce none, the Abort
        // after an unanswered command exactly one.
        int boxes = 0;
        for (const UiMessage& m : messages)
            boxes += m.kind == UiMessage::Kind::Outcome ? 1 : 0;
        QVERIFY2(boxes == (unanswered ? 1 : 0), qPrintable(f.StatusLine->currentMessage()));
        QVERIFY2(f.StatusLine->currentMessage().contains(QStringLiteral(": aborted")),
                 qPrintable(f.StatusLine->currentMessage()));

        // After the Abort the port stays open here, and the held label names it with the reason
        // "held after Abort".
        QVERIFY(rig->terminal.portOpenedHere());
        QVERIFY(!f.PortHeldLabel->isHidden() && !f.ClosePortButton->isHidden());
        QCOMPARE(f.PortHeldLabel->text(), QStringLiteral("COM77 is open (held after Abort)"));
        QVERIFY(f.ClosePortMenu->isEnabled());
        // The Close Port button closes the port the way the terminal's close does: the terminal's
        // Close button turns disabled, its Open button enabled, the held controls hide and the
        // status line reports the closed port.
        QTest::mouseClick(f.ClosePortButton, Qt::LeftButton);
        QVERIFY(!rig->terminal.portOpenedHere());
        QVERIFY(!rig->terminal.CloseButton->isEnabled() && rig->terminal.OpenButton->isEnabled());
        QVERIFY(f.PortHeldLabel->isHidden() && f.ClosePortButton->isHidden());
        QVERIFY(!f.ClosePortMenu->isEnabled());
        QCOMPARE(f.StatusLine->currentMessage(), QStringLiteral("COM77 closed."));

        // Opened by hand in the terminal, it is held too, and said so.
        rig->terminal.OpenButton->click();
        QCOMPARE(f.PortHeldLabel->text(), QStringLiteral("COM77 is open (opened in the terminal)"));
        f.ClosePortMenu->trigger();
        QVERIFY(!rig->terminal.portOpenedHere());
    }

    // At the window's smallest a long status text ends in "…" (the stock bar cuts it
    // mid-letter) and its tooltip holds the whole text.
    void aLongStatusTextIsElided()
    {
        TFormMemory& f = rig->form;
        // minimumSizeHint() is the smallest size the layout accepts, so the status line is at its
        // narrowest.
        f.resize(f.minimumSizeHint());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The path is repeated eight times so the text is far longer than the status line at this
        // width.
        const QString text = QStringLiteral("Channels imported from %1: 2000 rows read, 1999 channel(s) changed.")
                                 .arg(QStringLiteral("/home/someone/receivers/").repeated(8));
        f.ShowStatus(text);
        QCOMPARE(f.StatusLine->toolTip(), text);
        const QString shown = f.StatusLine->ShownMessage();
        // U+2026 is the single-character ellipsis, and the shown text must be shorter than the
        // full one.
        QVERIFY2(shown.endsWith(QChar(0x2026)) && shown.size() < text.size(), qPrintable(shown));
        // The elided text is shown a second time as if it were the whole text; it must then pass
        // through unchanged and paint the same pixels, which proves it already fitted without a
        // further cut.
        const QImage drawn = f.StatusLine->grab().toImage();
        // The elided text fits: drawn as it is, it must give the same picture.
        f.ShowStatus(shown);
        QCOMPARE(f.StatusLine->ShownMessage(), shown);
        QCOMPARE(f.StatusLine->grab().toImage(), drawn);
    }

    void receivedLinesReachTheRunningFamily()
    {
        TFormMemory& f = rig->form;
        QStringList seen;
        // The parser is registered for the MemoryWrite family, and MemBankWrite below is expected
        // to feed it.
        f.Engine().SetAnswerParser(OpFamily::MemoryWrite, [&](std::string_view s) {
            seen << QString::fromLatin1(s.data(), qsizetype(s.size()));
            return true;
        });
        // A pseudo-terminal as the port, so that the operation runs.
        TestPortDir ports;
        TestPty pty;
        QVERIFY(pty.ok() && ports.link(77, pty.slavePath()));
        rig->comm.setPortNo(77);
        QVERIFY(f.Engine().StartOperation(OpId::MemBankWrite, 1, {},
                                          [](CommandEngine& e) { e.AppendCommand("IX1", "[-1](200)"); }));
        // Bytes go straight into the terminal's line assembly, bypassing the pty. Iterating the
        // QByteArray covers its characters and not the terminating null. "MX 01\r\n" ends the
        // first line, and the LF after the CR adds no empty line; "IX\r" ends the second, giving
        // exactly two lines.
        for (char c : QByteArray("MX 01\r\nIX\r"))
            rig->terminal.TerminalRx_1byte(static_cast<std::uint8_t>(c));
        QCOMPARE(seen, QStringList({"MX 01", "IX"}));
        // Once the Abort has run, a further complete line ("A" then CR) must no longer reach the
        // parser, so `seen` stays at two entries.
        f.MemBankAbortButtonClick();
        rig->terminal.TerminalRx_1byte('A');
        rig->terminal.TerminalRx_1byte('\r');
        QCOMPARE(seen.size(), 2);
    }
};

// QTEST_MAIN with QtWidgets included creates a QApplication, which the widgets and window exposure
// above need.
QTEST_MAIN(FrameTest)
#include "frame_test.moc"
