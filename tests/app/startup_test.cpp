// SPDX-License-Identifier: GPL-3.0-or-later
// The assembled program: every window exists once, only the main window shows, and the
// data window's tables reach the edit dialogs and the offset list as a user would.
#include "AppWindows.h"
#include "Mnemonics.h"
#include "UiPrompts.h"
#include "WindowWait.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

// QtTest runs every private slot as a test, calling init before and cleanup after each one, so
// every test starts from freshly built windows. A slot ending in _data supplies rows, and its
// namesake runs once per row.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void onlyMainWindowShownAndOffsetTableFilled();
    void tableDoubleClickEditsThatRecordAndOkRedraws_data();
    void tableDoubleClickEditsThatRecordAndOkRedraws();
    void offsetListOkRebuildsBothDialogsAndMarksListUnsent();
    void everyWindowMenuBringsEachWindowToTheFront_data();
    void everyWindowMenuBringsEachWindowToTheFront();
    void controlsThatDoNothingSaySo_data();
    void controlsThatDoNothingSaySo();
    void captionsGetAltKeysWithTheirWordsKept_data();
    void captionsGetAltKeysWithTheirWordsKept();
    void altKeysAreUniqueWhereTheyWork();
    void altKeyReachesItsControl();

private:
    static void DoubleClickRow(QTableView* grid, int row);
    static bool Activate(QWidget* window);
    static void TypeInto(QLineEdit* box, const char* text);
    // Owns every window of the program through AppWindows. init builds it and cleanup destroys it,
    // so no window state carries over from one test to the next.
    std::unique_ptr<AppWindows> w_;
};

void StartupTest::init()
{
    // All three settings are made before AppWindows is built at the end of init, so the windows
    // already see them while they are constructed.
    WindowWait::scale = 0.0;
    // The hook ignores every message, so a message the windows raise during a test shows nothing.
    UiPrompts::setMessageHook([](QWidget*, const UiMessage&) {});
    // The port list is fixed to one entry, number 7 on /dev/null, instead of the machine's own
    // ports.
    TFormMain::PortLister = [] { return std::vector<PortEntry>{{7, "/dev/null", {}}}; };
    w_ = std::make_unique<AppWindows>();
}

void StartupTest::cleanup()
{
    w_.reset();
    TFormMain::PortLister = nullptr;
}

void StartupTest::DoubleClickRow(QTableView* grid, int row)
{
    // Column 1 of the row is clicked. Scrolling first matters because the last row may lie below
    // the visible part, where visualRect would give a point outside the viewport.
    const QModelIndex cell = grid->model()->index(row, 1);
    grid->scrollTo(cell);
    const QPoint at = grid->visualRect(cell).center();
    // A plain click comes first, as a user's first press of a double click would, before the
    // double click itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

bool StartupTest::Activate(QWidget* window)
{
    window->activateWindow();
    // Returns whether the window became active within QTest's default wait; every caller wraps it
    // in QVERIFY.
    return QTest::qWaitForWindowActive(window);
}

// Clicks into the box, replaces its text by typing, as a user does.
void StartupTest::TypeInto(QLineEdit* box, const char* text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    // Ctrl+A selects the text already in the box, so the typed characters replace it rather than
    // add to it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::fromLatin1(text));
}

void StartupTest::onlyMainWindowShownAndOffsetTableFilled()
{
    w_->formMain.show();
    QVERIFY(w_->formMain.isVisible());
    // The five other windows must stay hidden; a failure prints the object name of the one that
    // showed.
    for (QWidget* hidden : std::initializer_list<QWidget*>{&w_->formTerminal, &w_->formMemory, &w_->formMemChEdit,
                                                           &w_->formSearchBankEdit, &w_->formOffsetFreq})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    // The table holds a million per unit typed in the dialogs: 0.6 typed at OF05Edit is stored as
    // 600000 further down. So entry 20 is 0.1 and entry 39 is 130 in those units.
    QCOMPARE(w_->formMain.OffsetFreqTable[20], 100000);
    QCOMPARE(w_->formMain.OffsetFreqTable[39], 130000000);
    QVERIFY(w_->formMemory.OffsetFreqChangedMark());  // the first write sends the list
}

void StartupTest::tableDoubleClickEditsThatRecordAndOkRedraws_data()
{
    QTest::addColumn<bool>("memoryTable");
    // The bool picks the memory channel grid or the search bank grid, together with its edit
    // dialog.
    QTest::newRow("memory channel 49 of bank 0") << true;
    QTest::newRow("search bank 39") << false;
}

void StartupTest::tableDoubleClickEditsThatRecordAndOkRedraws()
{
    QFETCH(bool, memoryTable);
    w_->formMemory.show();
    auto* grid = w_->formMemory.findChild<QTableView*>(memoryTable ? "MemChStringGrid" : "SearchBankStringGrid");
    QVERIFY(grid);
    QDialog* dialog =
        memoryTable ? static_cast<QDialog*>(&w_->formMemChEdit) : static_cast<QDialog*>(&w_->formSearchBankEdit);
    // The last row is the one edited: the checks after OK expect channel 49 of bank 0 in the
    // memory grid and search bank 39 in the other.
    const int lastRow = grid->model()->rowCount() - 1;
    DoubleClickRow(grid, lastRow);
    // QTRY_VERIFY polls while events are processed, since the dialog opens from the view's
    // double-click handling rather than at once.
    QTRY_VERIFY(dialog->isVisible());
    QVERIFY(Activate(dialog));

    // A frequency typed in the dialog reaches the table once OK stores it.
    auto* freq = dialog->findChild<QLineEdit*>(memoryTable ? "RxFreqEdit" : "L_FreqEdit");
    QVERIFY(freq);
    TypeInto(freq, "145.5");
    // The search bank dialog has an upper frequency box as well; it gets 146, above the 145.5
    // typed as the lower one.
    if (!memoryTable) {
        auto* high = dialog->findChild<QLineEdit*>("U_FreqEdit");
        QVERIFY(high);
        TypeInto(high, "146");
    }
    // BitBtn1 is the button captioned OK in the edit dialogs; clicking it must store the values
    // and hide the dialog.
    QTest::mouseClick(dialog->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    // The typed 145.5 is stored as 145500000, and the grid's row shows it with five decimals, as
    // 145.50000.
    if (memoryTable)
        QCOMPARE(w_->formMain.MemChData[0][49].RxFreq, 145500000);
    else
        QCOMPARE(w_->formMain.SearchBankData[39].LowFreq, 145500000);
    QCOMPARE(grid->model()->index(lastRow, 1).data().toString().contains("145.50000"), true);
}

void StartupTest::offsetListOkRebuildsBothDialogsAndMarksListUnsent()
{
    // Cleared first, so the check after OK proves that OK set the mark again.
    w_->formMemory.OffsetFreqChangedMark() = false;  // as after a write
    w_->formMemChEdit.show();
    // The list is opened from the memory channel dialog, yet the check at the end covers the
    // search bank dialog as well.
    QTest::mouseClick(w_->formMemChEdit.findChild<QPushButton*>("OffsetFreqListButton"), Qt::LeftButton);
    QTRY_VERIFY(w_->formOffsetFreq.isVisible());
    QVERIFY(Activate(&w_->formOffsetFreq));

    // OF05Edit is entry 5 of the list; typing 0.6 there must store 600000 at OffsetFreqTable[5].
    auto* entry = w_->formOffsetFreq.findChild<QLineEdit*>("OF05Edit");
    QVERIFY(entry);
    TypeInto(entry, "0.6");
    QTest::mouseClick(w_->formOffsetFreq.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    QTRY_VERIFY(!w_->formOffsetFreq.isVisible());

    QCOMPARE(w_->formMain.OffsetFreqTable[5], 600000);
    QVERIFY(w_->formMemory.OffsetFreqChangedMark());
    // Both dialogs' offset combo boxes must be rebuilt from the table. Item 5 shows 600000 as
    // 0000.60000: four integer digits and five decimals.
    for (TEditFormBase* d : std::initializer_list<TEditFormBase*>{&w_->formMemChEdit, &w_->formSearchBankEdit}) {
        const QComboBox* list = d->OffsetIndexComboBox;
        QVERIFY(list->count() > 5);
        QVERIFY2(list->itemText(5).contains("0000.60000"), qPrintable(list->itemText(5)));
    }
}

// Each of the three windows has the same Window menu; every item brings its window in
// front of the others (the main window used to stay behind the data window).
void StartupTest::everyWindowMenuBringsEachWindowToTheFront_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("front");
    // Three source windows times three items give nine rows. Each row names the item's object name
    // and the window expected in front.
    for (const char* from : {"FormMain", "FormTerminal", "FormMemory"}) {
        QTest::addRow("%s: Main Window", from) << from << "MainWindowMenu" << "FormMain";
        QTest::addRow("%s: Data", from) << from << "DataMenu" << "FormMemory";
        QTest::addRow("%s: Terminal", from) << from << "TerminalMenu" << "FormTerminal";
    }
}

void StartupTest::everyWindowMenuBringsEachWindowToTheFront()
{
    QFETCH(QString, from);
    QFETCH(QString, item);
    QFETCH(QString, front);
    // All three windows are shown, and the source and target are found among them by object name.
    QWidget* windows[] = {&w_->formMain, &w_->formTerminal, &w_->formMemory};
    QWidget* source = nullptr;
    QWidget* target = nullptr;
    for (QWidget* w : windows) {
        w->show();
        source = w->objectName() == from ? w : source;
        target = w->objectName() == front ? w : target;
    }
    QVERIFY(source && target);
    // The other window of the three is the one in front when the item is chosen.
    QWidget* other = target == &w_->formMemory ? static_cast<QWidget*>(&w_->formMain) : &w_->formMemory;
    QVERIFY(Activate(other));

    QMenu* menu = nullptr;
    // Every menu bar of the source is searched for a top action captioned &Window; if several
    // match, the last one wins.
    for (QMenuBar* bar : source->findChildren<QMenuBar*>())
        for (QAction* a : bar->actions())
            if (a->text() == QStringLiteral("&Window"))
                menu = a->menu();
    QVERIFY2(menu, "no Window menu");
    QStringList items;
    for (QAction* a : menu->actions())
        items << a->text();
    QCOMPARE(items, (QStringList{"&Main Window", "&Data", "&Terminal"}));
    // The item is found by object name among the menu's children, and it must also be one of the
    // menu's actions.
    QAction* action = menu->findChild<QAction*>(item);
    QVERIFY(action && menu->actions().contains(action));
    if (item == QStringLiteral("TerminalMenu"))
        QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    action->trigger();
    // QTRY_COMPARE waits for the window system to change the active window.
    QTRY_COMPARE(QApplication::activeWindow(), target);
    QVERIFY(target->isVisible());
}

// Controls kept as the receiver's program has them, though they do nothing or are not the
// user's to change, say so in their tooltips.
void StartupTest::controlsThatDoNothingSaySo_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("said");
    // The terminal's six file and timer controls must say "does nothing". The four abort buttons
    // and the bank protect box of the data window have their own wordings.
    for (const char* name : {"FileSendStartButton", "SendFileSelectButton", "SendFileEdit", "AddMZCheckBox",
                             "TimerSendButton", "TimerSendTimeEdit"})
        QTest::newRow(name) << "FormTerminal" << name << "does nothing";
    for (const char* name : {"MemBankAbortButton", "SearchBankAbortButton", "ScanGrpAbortButton", "SearchGrpAbortButton"})
        QTest::newRow(name) << "FormMemory" << name << "While nothing runs, it does nothing.";
    QTest::newRow("MemBankProtectCheckBox") << "FormMemory" << "MemBankProtectCheckBox" << "read only";
}

void StartupTest::controlsThatDoNothingSaySo()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, said);
    QWidget* w = window == QStringLiteral("FormTerminal") ? static_cast<QWidget*>(&w_->formTerminal)
                                                          : static_cast<QWidget*>(&w_->formMemory);
    auto* c = w->findChild<QWidget*>(control);
    QVERIFY(c);
    // A substring match, so the tooltip may say more; a failure prints the whole tooltip.
    QVERIFY2(c->toolTip().contains(said), qPrintable(c->toolTip()));
}

namespace {

// Looks through the six windows by object name and returns nullptr when none matches, which the
// caller turns into a failure.
QWidget* WindowNamed(AppWindows& w, const QString& name)
{
    for (QWidget* window : std::initializer_list<QWidget*>{&w.formMain, &w.formTerminal, &w.formMemory,
                                                           &w.formMemChEdit, &w.formSearchBankEdit, &w.formOffsetFreq})
        if (window->objectName() == name)
            return window;
    return nullptr;
}

QString CaptionOf(const QWidget* w)
{
    // Buttons give their text. A label counts only with a buddy, the box its Alt key moves the
    // focus to; any other widget gives an empty string.
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w); l && l->buddy())
        return l->text();
    return {};
}

// The letters of the captions in `scope` (radio items of displays aside), each once.
QStringList Letters(const QWidget* scope)
{
    QStringList out;
    // findChildren searches the whole tree below scope, so controls inside pages and group boxes
    // count too. Radio buttons are left out even when their caption has a letter.
    for (const QWidget* w : scope->findChildren<QWidget*>())
        if (const QChar c = MnemonicOf(CaptionOf(w)); !c.isNull() && !qobject_cast<const QRadioButton*>(w))
            out << QString(c);
    return out;
}

}  // namespace

// Buttons, check boxes and the labels that name a box have Alt+letter keys; the words the
// user sees stay exactly as they were.
void StartupTest::captionsGetAltKeysWithTheirWordsKept_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    // The third column is the caption as ShownCaption gives it from the control's text, so the
    // words must match exactly while the text still carries an Alt letter.
    const char* const rows[][3] = {
        {"FormMemory", "MemChDetailReadButton", "1Ch Read"},
        {"FormMemory", "AllBankWriteButton", "All Banks Write"},
        {"FormMemory", "MemChWriteChangesButton", "Write Changes"},
        {"FormMemory", "MemChCopyButton", "1Ch Copy"},
        {"FormMemory", "SearchBankAbortButton", "Abort"},
        {"FormMemory", "ScanGrpReadButton", "1 Grp Read"},
        {"FormMemory", "SearchGrpDelayLabel", "Delay :"},
        {"FormMemory", "SearchGrpStoreCheckBox", "Store"},
        {"FormMemory", "ClosePortButton", "Close Port"},
        {"FormMemChEdit", "BitBtn1", "OK"},
        {"FormMemChEdit", "BitBtn2", "CANCEL"},
        {"FormMemChEdit", "DeleteButton", "Delete"},
        {"FormSearchBankEdit", "OffsetFreqListButton", "OffsetFreqList"},
        {"FormOffsetFreq", "ClearButton", "List Initialize"},
        {"FormMain", "ComSearchButton", "COM Search"},
        {"FormTerminal", "OpenButton", "COM Open"},
    };
    for (const auto& r : rows)
        QTest::addRow("%s %s", r[0], r[1]) << r[0] << r[1] << r[2];
}

void StartupTest::captionsGetAltKeysWithTheirWordsKept()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QWidget* w = WindowNamed(*w_, window);
    QVERIFY(w);
    QWidget* c = w->findChild<QWidget*>(control);
    QVERIFY(c);
    const QString text = CaptionOf(c);
    QCOMPARE(ShownCaption(text), caption);
    QVERIFY2(!MnemonicOf(text).isNull(), qPrintable(text));
    // The labels that name boxes have them too, where their names have letters.
    if (window == QStringLiteral("FormTerminal") || window == QStringLiteral("FormOffsetFreq"))
        return;
    int labelled = 0;
    // Counts the labels that have both a buddy and an Alt letter; each window that gets here needs
    // at least one.
    for (const QLabel* l : w->findChildren<QLabel*>())
        labelled += l->buddy() && !MnemonicOf(l->text()).isNull() ? 1 : 0;
    QVERIFY(labelled > 0);
}

// A key given twice where both work would only move the focus between the two: in each
// window (and each page of the data window, with its menus and status line) a letter is
// given once.
void StartupTest::altKeysAreUniqueWhereTheyWork()
{
    const auto unique = [](const QStringList& letters) {
        // A repeated letter makes the set smaller than the list, so any duplicate fails.
        return QSet<QString>(letters.begin(), letters.end()).size() == letters.size();
    };
    // The data window is left out here and is checked page by page below.
    for (QWidget* w : std::initializer_list<QWidget*>{&w_->formMain, &w_->formTerminal, &w_->formMemChEdit,
                                                      &w_->formSearchBankEdit, &w_->formOffsetFreq}) {
        QStringList letters = Letters(w);
        for (QChar c : MenuLetters(w->findChild<QMenuBar*>()))
            letters << QString(c);
        QVERIFY2(unique(letters), qPrintable(w->objectName() + ": " + letters.join(' ')));
    }
    // The status line and the file menu bar belong to every page of the data window, so their
    // letters are joined to each page's own. A letter may repeat between pages, but not within one
    // page together with this frame.
    QStringList frame = Letters(w_->formMemory.StatusLine);
    for (QChar c : MenuLetters(w_->formMemory.FileMenuBar))
        frame << QString(c);
    QTabWidget* pages = w_->formMemory.PageControl1;
    for (int i = 0; i < pages->count(); ++i) {
        const QStringList letters = frame + Letters(pages->widget(i));
        QVERIFY2(unique(letters), qPrintable(pages->tabText(i) + ": " + letters.join(' ')));
    }
}

// Alt and the letter press the button, or put the keyboard in the box the label names.
void StartupTest::altKeyReachesItsControl()
{
    TFormMemory& data = w_->formMemory;
    // The memory channel page is made current, so the copy button on it is the one the Alt key
    // reaches.
    data.PageControl1->setCurrentWidget(data.MemChPage());
    data.show();
    QVERIFY(Activate(&data));
    auto* copy = data.findChild<QPushButton*>("MemChCopyButton");
    auto* source = data.findChild<QLabel*>("MemChCopyLabel");
    QVERIFY(copy && source);
    const QString before = source->text();
    // The button's letter is lowered and passed as a Latin-1 character, which QTest sends as that
    // key with Alt held.
    QTest::keyClick(&data, MnemonicOf(copy->text()).toLower().toLatin1(), Qt::AltModifier);
    QTRY_VERIFY2(source->text() != before, qPrintable(copy->text()));  // the button's press shows first

    TFormMemChEdit& dialog = w_->formMemChEdit;
    dialog.show();
    QVERIFY(Activate(&dialog));
    QLabel* title = nullptr;
    // The label is found by its shown caption; if several match, the last one is taken.
    for (QLabel* l : dialog.findChildren<QLabel*>())
        if (ShownCaption(l->text()) == QStringLiteral("Title:"))
            title = l;
    QVERIFY(title && title->buddy());
    QTest::keyClick(&dialog, MnemonicOf(title->text()).toLower().toLatin1(), Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), title->buddy());
}

// QTEST_MAIN builds the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
