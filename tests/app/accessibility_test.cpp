// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader meets in every window and dialog, on a 1920x1080 screen at 2x scale
// (set by this test's environment): each shown control has a role and a name, a hidden tab
// is not reported as showing, changed and never-read cells say so, a title set through the
// accessibility interface is taken by OK, and every window fits the screen.
#include "AppWindows.h"
#include "CaptionProgressBar.h"
#include "ScreenFit.h"
#include "ConflictDialog.h"
#include "UiPrompts.h"
#include "WindowWait.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Roles a user acts on or reads: each needs a name.
bool NeedsName(QAccessible::Role role)
{
    // Only the roles listed here return true; labels, groupings and other roles need no name,
    // though Walk still flags them if they have no role.
    switch (role) {
    case QAccessible::Window:
    case QAccessible::Dialog:
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::ProgressBar:
    case QAccessible::PageTab:
    case QAccessible::SpinBox:
    case QAccessible::Slider: return true;
    default: return false;
    }
}

// Each shown control under `iface` without a role or a name, as "path: fault". Cells of
// tables and lists are checked apart.
void Walk(QAccessibleInterface* iface, const QString& path, QStringList& faults)
{
    // A null or invalid interface, or one marked invisible, is dropped together with its whole
    // subtree, so controls of a page not shown are not checked.
    if (!iface || !iface->isValid() || iface->state().invisible)
        return;
    const QAccessible::Role role = iface->role();
    // Trimmed, so a name of spaces alone counts as missing.
    const QString name = iface->text(QAccessible::Name).trimmed();
    const QObject* object = iface->object();
    // Each step of the path is the object name, or the accessible name when the object has none,
    // e.g. "/FormMemory/MemBankComboBox"; a control without either adds an empty step.
    const QString here =
        path + QLatin1Char('/') + (object && !object->objectName().isEmpty() ? object->objectName() : name);
    // A control with no role gets only that fault, because the name check is in the else branch.
    if (role == QAccessible::NoRole)
        faults << here + QStringLiteral(": no role");
    else if (NeedsName(role) && name.isEmpty())
        faults << here + QStringLiteral(": no name (role %1)").arg(int(role));
    // The container itself has been checked above; only its children are skipped, which keeps a
    // combo box's item list and every grid cell out of the walk.
    if (role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree ||
        role == QAccessible::ComboBox)
        return;
    // Depth-first, with this control's path as the prefix of its children's.
    for (int i = 0; i < iface->childCount(); ++i)
        Walk(iface->child(i), here, faults);
}

QAccessibleInterface* Interface(QObject* object)
{
    // Null when Qt finds no accessible interface for the object.
    return QAccessible::queryAccessibleInterface(object);
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void screenIsTheOneAsked();
    // Qt Test runs each slot that has a _data partner once per row the partner adds.
    void everyWindowNamedAndFitting_data();
    void everyWindowNamedAndFitting();
    void dataWindowEachTabNamed();
    void controlsNamedAsTheirLabels_data();
    void controlsNamedAsTheirLabels();
    void progressCaptionIsItsDescription();
    void hiddenTabsNotReportedShowing();
    void changedAndNeverReadCellsSaySo();
    void titleSetThroughAccessibilityTakenByOk();
    void longWriteQuestionKeepsButtonsOnScreen();
    void conflictDialogNamedAndFitting();
    void editDialogFieldsScrollOnASmallScreen();
    void fitRule_data();
    void fitRule();

private:
    // Shared by the window tests and the conflict dialog test: on screen, fitting, a window role,
    // the title as name, then the full walk.
    void CheckWindow(QWidget* window);
    // Built anew by init before every test function and destroyed by cleanup after it, so no
    // window state passes between tests.
    std::unique_ptr<AppWindows> w_;
};

void AccessibilityTest::initTestCase()
{
    // Turned on once for the whole run, before the first init builds the windows.
    QAccessible::setActive(true);
}

void AccessibilityTest::init()
{
    WindowWait::scale = 0.0;
    UiPrompts::setMessageHook([](QWidget*, const UiMessage&) {});
    // Unlike the About tests, the lister returns one entry, numbered 7 with the device /dev/null.
    TFormMain::PortLister = [] { return std::vector<PortEntry>{{7, "/dev/null", {}}}; };
    w_ = std::make_unique<AppWindows>();
}

void AccessibilityTest::cleanup()
{
    // The question hook is cleared too, though init never sets it, so each test starts from the
    // same globals.
    w_.reset();
    TFormMain::PortLister = nullptr;
    UiPrompts::setMessageHook(nullptr);
    UiPrompts::setQuestionHook(nullptr);
}

// The environment of this test makes a 1920x1080 screen at 2x: 960x540 to lay out in.
void AccessibilityTest::screenIsTheOneAsked()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(screen->devicePixelRatio(), 2.0);
    // Geometry is in device-independent pixels: 960x540 doubled is 1920x1080.
    QCOMPARE(screen->geometry().size() * 2, QSize(1920, 1080));
}

void AccessibilityTest::CheckWindow(QWidget* window)
{
    // Waits until the window is on screen so its frame geometry is the one the platform placed.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect available = window->screen()->availableGeometry();
    // The whole frame, title bar and borders included, must lie inside the available area; on
    // failure the message gives name, position, size and the area's size.
    QVERIFY2(available.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 is not inside %6x%7")
                            .arg(window->objectName())
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(available.width())
                            .arg(available.height())));
    QAccessibleInterface* iface = Interface(window);
    QVERIFY(iface);
    // A top-level window must present itself as a Window or a Dialog.
    QVERIFY2(iface->role() == QAccessible::Window || iface->role() == QAccessible::Dialog,
             qPrintable(QStringLiteral("%1 has role %2").arg(window->objectName()).arg(int(iface->role()))));
    // Compared untrimmed: the accessible name must equal the title exactly.
    QCOMPARE(iface->text(QAccessible::Name), window->windowTitle());
    QStringList faults;
    // The walk starts at the window with an empty path, so every fault path begins with "/".
    Walk(iface, QString(), faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void AccessibilityTest::everyWindowNamedAndFitting_data()
{
    QTest::addColumn<QString>("window");
    // One row per window, named as the key it looks up in the map below.
    for (const char* name : {"FormMain", "FormTerminal", "FormMemory", "FormMemChEdit", "FormSearchBankEdit",
                             "FormOffsetFreq"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void AccessibilityTest::everyWindowNamedAndFitting()
{
    QFETCH(QString, window);
    // at() throws for a name missing from this map, so the row list and the map must agree.
    const std::map<QString, QWidget*> windows{
        {QStringLiteral("FormMain"), &w_->formMain},
        {QStringLiteral("FormTerminal"), &w_->formTerminal},
        {QStringLiteral("FormMemory"), &w_->formMemory},
        {QStringLiteral("FormMemChEdit"), &w_->formMemChEdit},
        {QStringLiteral("FormSearchBankEdit"), &w_->formSearchBankEdit},
        {QStringLiteral("FormOffsetFreq"), &w_->formOffsetFreq},
    };
    // Each edit dialog is started on a record, with all arguments 0, before it is shown.
    if (window == QStringLiteral("FormMemChEdit"))
        w_->formMemChEdit.EditStart_MemCh(0, 0, 0);
    if (window == QStringLiteral("FormSearchBankEdit"))
        w_->formSearchBankEdit.EditStart_SearchBank(0, 0);
    QWidget* shown = windows.at(window);
    shown->show();
    CheckWindow(shown);
    // At this scale the edit dialogs show every field without scrolling.
    for (const QScrollArea* area : shown->findChildren<QScrollArea*>(QStringLiteral("FieldsScrollArea")))
        QVERIFY(!area->verticalScrollBar()->isVisible() && !area->horizontalScrollBar()->isVisible());
}

void AccessibilityTest::dataWindowEachTabNamed()
{
    QTabWidget* tabs = w_->formMemory.PageControl1;
    w_->formMemory.show();
    int walked = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        // Hidden or disabled tabs are never made current, so their pages are not walked.
        if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
            continue;
        // Making a tab current shows its page; Walk skips invisible controls, so each page is
        // checked only while it is the one shown.
        tabs->setCurrentIndex(i);
        CheckWindow(&w_->formMemory);
        ++walked;
    }
    QVERIFY(walked >= 4);  // channels, search banks, scan and search groups
}

// A list is named by its label, not by the item it shows; a check box of a row of numbers
// by what it links.
void AccessibilityTest::controlsNamedAsTheirLabels_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    // Each row pairs an object name with the exact accessible name expected.
    QTest::newRow("MemBank selector") << "MemBankComboBox" << "Memory bank";
    QTest::newRow("scan group") << "ScanGrpNoComboBox" << "Scan Group";
    QTest::newRow("delay") << "ScanGrpDelayComboBox" << "Delay";
    QTest::newRow("free") << "SearchGrpFreeComboBox" << "Free";
    QTest::newRow("link check box") << "ScanGrpLink07CheckBox" << "Link bank 07";
    QTest::newRow("table") << "MemChStringGrid" << "Memory channels";
    QTest::newRow("search bank table") << "SearchBankStringGrid" << "Search banks";
    QTest::newRow("progress bar") << "ProgressBar1" << "Progress";
    QTest::newRow("channel dialog: mode") << "ModeComboBox" << "Mode";
    QTest::newRow("channel dialog: DMR slot") << "DMR_SlotComboBox" << "SLOT";
    QTest::newRow("terminal command box") << "CommandComboBox" << "Command";
}

void AccessibilityTest::controlsNamedAsTheirLabels()
{
    QFETCH(QString, object);
    QFETCH(QString, name);
    QWidget* found = nullptr;
    // The three windows are searched in this order and the first match is taken, so a name found
    // in more than one window is checked only in the first.
    for (QWidget* window : std::initializer_list<QWidget*>{&w_->formMemory, &w_->formMemChEdit, &w_->formTerminal})
        if (!found)
            found = window->findChild<QWidget*>(object);
    QVERIFY(found);
    QAccessibleInterface* iface = Interface(found);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

// The bar draws its caption itself (its own text is off): a screen reader gets it here.
void AccessibilityTest::progressCaptionIsItsDescription()
{
    // Looked up by object name and class; a widget of another class with this name is not found.
    auto* bar = w_->formMemory.findChild<CaptionProgressBar*>(QStringLiteral("ProgressBar1"));
    QVERIFY(bar);
    const QString caption = QStringLiteral("Bank 03 Ch 12 (62 of 2000)");
    bar->setCaption(caption);
    QCOMPARE(Interface(bar)->text(QAccessible::Description), caption);
    // Set and then cleared, the description must follow each caption, down to empty.
    bar->setCaption(QString());
    QCOMPARE(Interface(bar)->text(QAccessible::Description), QString());
}

void AccessibilityTest::hiddenTabsNotReportedShowing()
{
    QTabWidget* tabs = w_->formMemory.PageControl1;
    w_->formMemory.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w_->formMemory));
    // The tab bar's own interface: its children are the tabs, in index order.
    QAccessibleInterface* bar = Interface(tabs->tabBar());
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::PageTabList);
    int hidden = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        QAccessibleInterface* tab = bar->child(i);
        QVERIFY(tab);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        // The accessible name drops the & mnemonic marks, so a tab text like "&Scan" is named
        // "Scan".
        QCOMPARE(tab->text(QAccessible::Name), tabs->tabText(i).remove(QLatin1Char('&')));
        // Looking the child back up must give the same index.
        QCOMPARE(bar->indexOfChild(tab), i);
        const QAccessible::State state = tab->state();
        const QString what = tabs->tabText(i);
        if (!tabs->isTabVisible(i)) {
            ++hidden;
            QVERIFY2(state.invisible, qPrintable(what));
            QVERIFY2(!state.focusable && !state.focused && !state.selected, qPrintable(what));
            // Pressing it through the interface does not open it.
            const int before = tabs->currentIndex();
            tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(tabs->currentIndex(), before);
        } else {
            QVERIFY2(!state.invisible, qPrintable(what));
            // Only the current tab is reported selected.
            QCOMPARE(bool(state.selected), tabs->currentIndex() == i);
        }
    }
    // At least one tab must be hidden, or the hidden branch above would never be tested.
    QVERIFY(hidden > 0);
}

void AccessibilityTest::changedAndNeverReadCellsSaySo()
{
    auto* grid = w_->formMemory.findChild<QTableView*>(QStringLiteral("MemChStringGrid"));
    QVERIFY(grid);
    // The grid's parent widget is taken as its tab page; making it current shows the grid before
    // the window appears.
    w_->formMemory.PageControl1->setCurrentWidget(grid->parentWidget());
    w_->formMemory.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w_->formMemory));
    // Nothing is read yet: every cell says so.
    QAccessibleInterface* table = Interface(grid);
    QVERIFY(table && table->tableInterface());
    // Row 0, column 1: the same cell is read again after the edit below.
    QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 1);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("not read from the receiver"));

    // Channel 0 0 gets a title through its dialog: its row is changed and says what it was.
    w_->formMemChEdit.EditStart_MemCh(0, 0, 0);
    w_->formMemChEdit.show();
    w_->formMemChEdit.activateWindow();
    // The dialog must be active before keys are sent to its title box.
    QVERIFY(QTest::qWaitForWindowActive(&w_->formMemChEdit));
    auto* title = w_->formMemChEdit.findChild<QLineEdit*>(QStringLiteral("TitleEdit"));
    QVERIFY(title);
    title->setFocus();
    // Ctrl+A selects the old title so the typed text replaces it.
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(title, QStringLiteral("HOME"));
    // BitBtn1 is the dialog's OK; the cell's description is read right after the click.
    QTest::mouseClick(w_->formMemChEdit.BitBtn1, Qt::LeftButton);
    const QString changed = table->tableInterface()->cellAt(0, 1)->text(QAccessible::Description);
    QVERIFY2(changed.startsWith(QStringLiteral("changed, was ")), qPrintable(changed));
    // Row 1 was not edited and must not mention a change.
    const QString unchanged = table->tableInterface()->cellAt(1, 1)->text(QAccessible::Description);
    QVERIFY2(!unchanged.contains(QStringLiteral("changed")), qPrintable(unchanged));
}

void AccessibilityTest::titleSetThroughAccessibilityTakenByOk()
{
    TFormMemChEdit& dialog = w_->formMemChEdit;
    // The same first two indexes, 0 and 3, address the record read back below.
    dialog.EditStart_MemCh(0, 3, 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* title = dialog.findChild<QLineEdit*>(QStringLiteral("TitleEdit"));
    QVERIFY(title);
    QAccessibleInterface* box = Interface(title);
    QVERIFY(box && box->editableTextInterface());
    // As voice input does: the text replaced through the interface, no key typed, the focus
    // elsewhere; then OK.
    box->editableTextInterface()->replaceText(0, int(title->text().size()), QStringLiteral("VOICE"));
    QCOMPARE(title->text(), QStringLiteral("VOICE"));
    // No key was typed, so the edit's modified flag stays off; OK must take the text anyway.
    QVERIFY(!title->isModified());
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    // OK closes the dialog.
    QVERIFY(!dialog.isVisible());
    // Five UTF-16 units are read, the length of "VOICE", so whatever follows in the Title field is
    // ignored.
    QCOMPARE(QString::fromUtf16(w_->formMain.MemChData[0][3].Title, 5), QStringLiteral("VOICE"));

    // Set with setText on the interface, the value too; a later reopen without a change
    // keeps the record as it is.
    dialog.EditStart_MemCh(0, 4, 0);
    dialog.show();
    // The second route: the Value text is set directly on the interface instead of through
    // editable text.
    Interface(title)->setText(QAccessible::Value, QStringLiteral("SPOKEN"));
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    // Six units, the length of "SPOKEN".
    QCOMPARE(QString::fromUtf16(w_->formMain.MemChData[0][4].Title, 6), QStringLiteral("SPOKEN"));
}

void AccessibilityTest::longWriteQuestionKeepsButtonsOnScreen()
{
    // Fifty record lines make the question long enough that the box has to scroll its list to fit.
    QString question = QStringLiteral("Write these 50 changed record(s) to the receiver?\n\nEach record is read first.\n\n");
    for (int ch = 0; ch < 50; ++ch)
        question += QStringLiteral("Channel 00-%1: Title \"NEW\"\n").arg(ch, 2, 10, QLatin1Char('0'));
    bool checked = false;
    // askToGoOn blocks in its own modal loop, so the checks run from this zero-delay timer once
    // that loop is going; a failing QVERIFY here returns only from the lambda, leaving checked
    // false.
    QTimer::singleShot(0, this, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        const QRect available = box->screen()->availableGeometry();
        QVERIFY2(available.contains(box->frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2").arg(box->height()).arg(box->width())));
        auto* list = box->findChild<QPlainTextEdit*>();
        QVERIFY(list);
        // The last of the fifty lines is in the list, so the list is not cut short.
        QVERIFY(list->toPlainText().contains(QStringLiteral("Channel 00-49")));
        QVERIFY(list->verticalScrollBar()->maximum() > 0);  // the list scrolls, not the box
        const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        // Exactly two push buttons, one of them Cancel.
        QCOMPARE(buttons.size(), 2);
        QPushButton* cancel = nullptr;
        for (QPushButton* b : buttons) {
            QVERIFY(b->isVisible());
            // The button's rectangle in global coordinates, which is what availableGeometry uses.
            const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
            QVERIFY2(available.contains(at), qPrintable(b->text()));
            if (b->text() == QStringLiteral("Cancel"))
                cancel = b;
        }
        QVERIFY(cancel);
        QStringList faults;
        // The box itself gets the same walk as the windows.
        Walk(Interface(box), QString(), faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        checked = true;
        // Clicking Cancel ends the modal loop and makes askToGoOn return false.
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // If the checks stopped before Cancel was clicked, this closes the box after five seconds so
    // the test does not hang.
    QTimer::singleShot(5000, this, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    QVERIFY(!UiPrompts::askToGoOn(&w_->formMemory, question));
    // checked is set only when every check inside the timer passed.
    QVERIFY(checked);
}

void AccessibilityTest::conflictDialogNamedAndFitting()
{
    std::vector<TWriteConflict> conflicts;
    // Fifty conflicts, each with default values in all three versions.
    for (int ch = 0; ch < 50; ++ch) {
        TWriteConflict c;
        c.Id = {RecordKind::Channel, ch};
        c.Was = c.Receiver = c.Mine = TMemChElement{};
        conflicts.push_back(c);
    }
    TConflictDialog dialog(conflicts, &w_->formMemory);
    dialog.show();
    // The dialog is checked like any window: on screen, named, fitting.
    CheckWindow(&dialog);
}

// The rule behind the fit: smaller only down to the layout's minimum, then moved inside.
void AccessibilityTest::fitRule_data()
{
    // Each row gives a frame, the frame's margins, the layout minimum and the rectangle expected
    // inside a 960x540 area.
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("expected");
    const QMargins none;
    QTest::newRow("fits: unchanged") << QRect(10, 20, 300, 200) << none << QSize(0, 0) << QRect(10, 20, 300, 200);
    // 902x602: the height is cut to the 540 available, the width fits and is kept.
    QTest::newRow("too tall: as tall as the area") << QRect(0, 0, 902, 602) << none << QSize(100, 100)
                                               << QRect(0, 0, 902, 540);
    // 1000x600 with margins: the result fills the whole 960x540 area.
    QTest::newRow("frame counted") << QRect(0, 0, 1000, 600) << QMargins(1, 20, 1, 1) << QSize(0, 0)
                                   << QRect(0, 0, 960, 540);
    // Right edge 900+300=1200 goes past 960, so x becomes 960-300=660; bottom 500+200=700 goes
    // past 540, so y becomes 540-200=340.
    QTest::newRow("past the right and bottom: moved in")
        << QRect(900, 500, 300, 200) << none << QSize(0, 0) << QRect(660, 340, 300, 200);
    // Negative x and y are moved to 0; the size fits and is kept.
    QTest::newRow("above and left: moved in") << QRect(-50, -30, 300, 200) << none << QSize(0, 0)
                                              << QRect(0, 0, 300, 200);
    QTest::newRow("minimum larger than the area: kept, at the corner")
        << QRect(100, 100, 700, 700) << none << QSize(400, 600) << QRect(100, 0, 700, 600);
}

void AccessibilityTest::fitRule()
{
    QFETCH(QRect, frame);
    QFETCH(QMargins, margins);
    QFETCH(QSize, minimum);
    QFETCH(QRect, expected);
    // The area is fixed here, so this rule is tested apart from the screen the windows use.
    QCOMPARE(FitFrameToScreen(frame, margins, minimum, QRect(0, 0, 960, 540)), expected);
}

// Smaller than its fields (a larger scale on this screen), the channel dialog scrolls them
// and keeps OK and Cancel in view.
void AccessibilityTest::editDialogFieldsScrollOnASmallScreen()
{
    TFormMemChEdit& dialog = w_->formMemChEdit;
    dialog.EditStart_MemCh(0, 0, 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QSize full = dialog.size();
    // Two thirds of the width and half of the height, e.g. 600x800 becomes 400x400.
    dialog.resize(full.width() * 2 / 3, full.height() / 2);
    // QTRY repeats the comparison until the platform has applied the new size or the timeout
    // passes.
    QTRY_COMPARE(dialog.size(), QSize(full.width() * 2 / 3, full.height() / 2));
    auto* area = dialog.findChild<QScrollArea*>(QStringLiteral("FieldsScrollArea"));
    QVERIFY(area);
    // Too small for its fields, the scroll area must show its vertical bar.
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    for (QPushButton* button : {dialog.BitBtn1, dialog.BitBtn2}) {
        QVERIFY(button->isVisible());
        // Each button's rectangle, mapped into dialog coordinates, must lie wholly inside the
        // dialog.
        QVERIFY(dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())));
    }
}

// Builds the application object and runs every slot, with init and cleanup around each test
// function.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
