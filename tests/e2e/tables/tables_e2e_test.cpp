// SPDX-License-Identifier: GPL-3.0-or-later
// The memory table worked like a spreadsheet, with real keys and clicks, against the
// simulator: select a range, copy it as text, paste it into another bank, delete, insert,
// move and sort, undo. After each, Edit > "Write All Changes" must address exactly the
// channels that changed, and the receiver must then hold what the table shows.
#include "ChangeWriter.h"
#include "ChoiceLists.h"
#include "DialogTestKit.h"
#include "ChannelTableActions.h"
#include "FrozenColumnsView.h"
#include "MemoryWrite.h"
#include "SearchBankTab.h"
#include "TFormMemChEdit.h"
#include "TFormSearchBankEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include "MemoryE2eRig.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QSet>
#include <QStatusBar>

#include <set>

using namespace memory_e2e;

namespace {

// Drives the memory-channel and search-bank grids of the data window with real clicks, key presses
// and drag-and-drop events against a simulated receiver, then checks the store, the change marks
// and what the simulator received. Each test starts the rig and reads chosen banks through
// StartAndRead, acts on the grid through ShowBank, ClickRow and Key, and inspects the result with
// Title, Titles and Marked. WriteAndCheck then triggers the write-all-changes menu, compares the
// records named in the new simulator commands with the expected channels, and compares every
// channel of the bank with the simulator's dump. After each test, cleanup puts the prompt hooks
// back and resets the rig, so the next test reads its banks afresh.
constexpr int kDivisor = 10;
constexpr int kAir = 1;     // the simulator's bank of eight air band channels, out of order
constexpr int kMarine = 2;  // six marine channels

}  // namespace

// One MemoryRig serves the whole run: initTestCase sets it up once and cleanup resets it after
// every test, so all helpers below read the same forms, store and simulator.
class TablesE2eTest : public QObject {
    Q_OBJECT

    MemoryRig rig_;

    TFormMemory& Memory() { return rig_.forms->memory; }
    TStore& Store() { return rig_.forms->main; }
    // The cast exposes FrozenColumnsView, whose Frozen() table holds the fixed title columns that
    // ClickRow and the search-bank test click on.
    kwidgets::FrozenColumnsView* Grid() { return static_cast<kwidgets::FrozenColumnsView*>(rig_.Tab()->MemChStringGrid); }
    // True only when the engine's busy mark is idle, no memory-channel tab operation runs and the
    // change writer has stopped; every read and write in these tests is awaited on this.
    bool Idle()
    {
        return rig_.Engine().BusyMark() == kBusyIdle && !rig_.Engine().TabRunning(OpTab::MemCh) &&
               !Memory().Writer().Running();
    }

    // Starts the simulator and the forms, shows the data window and reads the banks.
    bool StartAndRead(std::initializer_list<int> banks)
    {
        // A failed start returns false, so the QVERIFY around StartAndRead fails the test before
        // any grid is touched.
        if (!rig_.StartAll({}))
            return false;
        Memory().show();
        // The channel page must be current so its grid can take focus and receive the clicks and
        // keys that follow.
        Memory().PageControl1->setCurrentWidget(Memory().MemChPage());
        // The offscreen platform does not activate a window by itself; keys go to the active one.
        QApplication::setActiveWindow(&Memory());
        if (!testwait::WaitFor([this] { return QApplication::activeWindow() == &Memory(); }, 5000))
            return false;
        // Banks are read one at a time: select it, click read, and wait up to 120 s for Idle
        // before moving on to the next.
        for (int bank : banks) {
            rig_.Tab()->MemBankComboBox->setCurrentIndex(bank);
            QTest::mouseClick(rig_.Tab()->MemBankDetailReadButton, Qt::LeftButton);
            if (!testwait::WaitFor([this] { return Idle(); }, 120000))
                return false;
        }
        // A fresh read must leave nothing marked; otherwise Marked and WriteAndCheck would also
        // count channels that were only read.
        return Memory().Changes().Total() == 0;
    }
    void ShowBank(int bank)
    {
        // Changing the combo index switches the grid to that bank; focus is then checked within 5
        // s. A QVERIFY failure here returns only from ShowBank, but Qt Test still records it for
        // the running test.
        rig_.Tab()->MemBankComboBox->setCurrentIndex(bank);
        Grid()->setFocus();
        QVERIFY(testwait::WaitFor([this] { return QApplication::focusWidget() == Grid(); }, 5000));
    }
    // A click on the row's title in the fixed columns, as the user does.
    void ClickRow(int ch, Qt::KeyboardModifiers mods = {})
    {
        QTableView* fixed = Grid()->Frozen();
        // Column 2 of the fixed view is the cell clicked for the row; its centre is the click
        // point, so the row must be visible for the click to land.
        const QRect cell = fixed->visualRect(fixed->model()->index(ch, 2));
        QTest::mouseClick(fixed->viewport(), Qt::LeftButton, mods, cell.center());
        // The click went to the fixed view's viewport, so focus is handed back to the scrolling
        // grid that Key sends to.
        Grid()->setFocus();
    }
    void Key(int key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(Grid(), Qt::Key(key), mods); }

    // TitleText turns the stored title into UTF-16; the receiver pads titles with blanks, so they
    // are trimmed before comparing.
    QString Title(int bank, int ch) { return QString::fromStdU16String(TitleText(Store().MemChData[bank][ch].Title)).trimmed(); }
    // Channels that ChannelHoldsData reports empty show as "-", so expected lists can name deleted
    // or inserted slots; after deleting 1 and 3 of six channels the first four read {t0, "-", t2,
    // "-"}.
    QStringList Titles(int bank, int count)
    {
        QStringList out;
        for (int ch = 0; ch < count; ++ch)
            out << (ChannelHoldsData(Store().MemChData[bank][ch]) ? Title(bank, ch) : QStringLiteral("-"));
        return out;
    }
    std::set<int> Marked(int bank)
    {
        std::set<int> out;
        // Scans every channel of the bank, not just the first few, so stray marks far down the
        // bank are also caught.
        for (int ch = 0; ch < kMemChPerBank; ++ch)
            if (Memory().Changes().IsChanged(ChannelId(bank, ch)))
                out.insert(ch);
        return out;
    }

    // Edit > "Write All Changes"; checks that it addressed exactly `expected` (bank and
    // channel), left nothing marked, and that the receiver holds the bank as the table shows it.
    void WriteAndCheck(int bank, const std::set<int>& expected)
    {
        // Only commands sent after this count are examined, so earlier reads and writes do not
        // count as addressed.
        const int before = rig_.sim->Commands().size();
        Memory().WriteAllChangesMenu->trigger();
        QVERIFY(testwait::WaitFor([this] { return Idle(); }, 120000));
        QSet<QString> addressed, wanted;
        // Commands for which AddressedRecord returns an empty string are skipped; collecting into
        // sets makes order and repeats irrelevant.
        for (const QString& c : rig_.sim->Commands().mid(before))
            if (const QString r = AddressedRecord(c); !r.isEmpty())
                addressed << r;
        for (int ch : expected)
            wanted << QString::fromStdString(RecordName(ChannelId(bank, ch)));
        // The write must name exactly the expected records, no more and no fewer, and must then
        // leave no channel marked.
        QCOMPARE(addressed, wanted);
        QCOMPARE(Memory().Changes().Total(), 0);
        // rig_.outcomes collects results reported during the run; any entry fails the test with
        // its details.
        QVERIFY2(rig_.outcomes.isEmpty(), qPrintable(rig_.outcomeDetails.join("\n")));

        const ChannelMap held = Channels(rig_.sim->Dump());
        // Every slot of the bank is checked: one missing from the dump must be empty in the store,
        // one present must match with no differences.
        for (int ch = 0; ch < kMemChPerBank; ++ch) {
            const TMemChElement& c = Store().MemChData[bank][ch];
            const auto it = held.find({bank, ch});
            if (it == held.end()) {
                QVERIFY2(!ChannelHoldsData(c), qPrintable(QStringLiteral("%1 is not on the receiver").arg(ch)));
                continue;
            }
            const QStringList diff = Differences(c, it->second, true);
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("ch %1: %2").arg(ch).arg(diff.join(", "))));
        }
    }

private slots:
    void initTestCase() { QVERIFY(rig_.Init(kDivisor, 1)); }
    // Runs after each test: the question hook goes back to answering yes, the choice and text
    // hooks are cleared, and any message Reset returns fails the test.
    void cleanup()
    {
        UiPrompts::setQuestionHook([](QWidget*, const QString&) { return true; });
        UiPrompts::setChoiceHook({});
        UiPrompts::setTextHook({});
        const QStringList messages = rig_.Reset();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(", ")));
    }

    void aRangeCopiedAsTextPastesIntoAnotherBank()
    {
        QVERIFY(StartAndRead({kAir, kMarine}));
        ShowBank(kAir);
        ClickRow(1);
        // Click on row 1, Shift+click on row 3 selects the range 1 to 3, which the label reports
        // as three channels.
        ClickRow(3, Qt::ShiftModifier);
        QCOMPARE(Memory().SelectionLabel->text(), QStringLiteral("3 channels selected"));
        Key(Qt::Key_C, Qt::ControlModifier);

        // A spreadsheet gets one line per channel, in the columns of the CSV export.
        const QStringList lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // The first three tab-separated fields of the first line are two number fields and the
        // frequency with five decimals.
        QCOMPARE(lines[0].split('\t').mid(0, 3), (QStringList{"01", "01", "118.30000"}));
        QCOMPARE(lines[0].split('\t').value(3).trimmed(), QStringLiteral("Tower"));  // blanks kept, as the receiver pads
        QCOMPARE(lines[2].split('\t').value(3).trimmed(), QStringLiteral("Approach"));

        // The text alone, as a spreadsheet gives it back, pasted at 02-10.
        QGuiApplication::clipboard()->setText(lines.join('\n'));
        ShowBank(kMarine);
        // The clicked row is where the paste starts; three lines fill channels 10, 11 and 12.
        ClickRow(10);
        Key(Qt::Key_V, Qt::ControlModifier);
        // Titles of the first 13 channels, cut from index 10, gives exactly the three pasted rows.
        QCOMPARE(Titles(kMarine, 13).mid(10), (QStringList{"Tower", "Ground", "Approach"}));
        QCOMPARE(Store().MemChData[kMarine][10].RxFreq, Store().MemChData[kAir][1].RxFreq);
        // Fields beyond the title and frequency travel through the text too, here RF_AGC.
        QCOMPARE(Store().MemChData[kMarine][10].RF_AGC, Store().MemChData[kAir][1].RF_AGC);
        // Only the pasted rows are marked; the source bank stays unmarked because copying does not
        // change it.
        QCOMPARE(Marked(kMarine), (std::set<int>{10, 11, 12}));
        WriteAndCheck(kMarine, {10, 11, 12});
    }

    void deleteAsksOnceAndUndoRedoFollow()
    {
        QVERIFY(StartAndRead({kMarine}));
        QStringList questions;
        // Records each question and answers yes, so the delete goes ahead and the prompt text can
        // be checked.
        UiPrompts::setQuestionHook([&questions](QWidget*, const QString& q) {
            questions << q;
            return true;
        });
        const QStringList before = Titles(kMarine, 6);
        ShowBank(kMarine);
        ClickRow(1);
        // Ctrl+click adds row 3 without row 2, so the selection is {1, 3}.
        ClickRow(3, Qt::ControlModifier);
        Key(Qt::Key_Delete);
        // Two selected channels produce one prompt, not one per channel.
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].startsWith("Delete 2 channels?"), qPrintable(questions[0]));
        QCOMPARE(Titles(kMarine, 4), (QStringList{before[0], "-", before[2], "-"}));

        // One undo restores both deleted channels and clears all marks, since the table again
        // equals what was read.
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Titles(kMarine, 6), before);
        QCOMPARE(Memory().Changes().Total(), 0);
        // Ctrl+Shift+Z redoes the delete, and the marks on 1 and 3 return with it.
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Marked(kMarine), (std::set<int>{1, 3}));
        WriteAndCheck(kMarine, {1, 3});
    }

    void insertAndMoveShiftTheRowsTheyTouch()
    {
        QVERIFY(StartAndRead({kMarine}));
        const QStringList before = Titles(kMarine, 6);
        ShowBank(kMarine);
        ClickRow(2);
        // Insert at row 2 puts an empty channel there and shifts the old channels 2 to 5 down by
        // one, to rows 3 to 6.
        Key(Qt::Key_Insert);
        QCOMPARE(Titles(kMarine, 7), (QStringList{before[0], before[1], "-", before[2], before[3], before[4], before[5]}));
        // The last channel of the two moves up past the first; the selection follows it.
        ClickRow(6);
        Key(Qt::Key_Up, Qt::AltModifier);
        // Two Alt+Up presses move it from row 6 to row 4, pushing the old channels 3 and 4 down to
        // rows 5 and 6.
        Key(Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(Titles(kMarine, 7), (QStringList{before[0], before[1], "-", before[2], before[5], before[3], before[4]}));
        // Rows 0 and 1 are unchanged; rows 2 to 6 each hold something other than what was read, so
        // all five are marked.
        QCOMPARE(Marked(kMarine), (std::set<int>{2, 3, 4, 5, 6}));
        WriteAndCheck(kMarine, {2, 3, 4, 5, 6});
    }

    void sortByFrequencyIsOneUndoableEdit()
    {
        QVERIFY(StartAndRead({kAir}));
        const QStringList before = Titles(kAir, 8);
        ShowBank(kAir);
        // The table action sorts without asking for a key.
        rig_.Tab()->TableActions().SortByFrequencyAction->trigger();
        std::vector<std::int64_t> freqs;
        for (int ch = 0; ch < 8; ++ch)
            freqs.push_back(Store().MemChData[kAir][ch].RxFreq);
        // Only the first eight channels are compared, the ones this bank holds.
        QVERIFY(std::is_sorted(freqs.begin(), freqs.end()));
        QVERIFY(Titles(kAir, 8) != before);
        // The whole sort is one undo step, named in the Undo menu entry.
        QCOMPARE(Memory().UndoMenu->text(), QStringLiteral("&Undo Sort Bank"));

        // One Ctrl+Z puts all eight back and clears every mark.
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Titles(kAir, 8), before);
        QCOMPARE(Memory().Changes().Total(), 0);

        // Edit > "Sort Bank..." asks for the key.
        QStringList asked;
        UiPrompts::setChoiceHook([&asked](QWidget*, const QString& q, const QStringList&) {
            asked << q;
            // Answers the key question with the first choice.
            return 0;  // Frequency
        });
        Memory().SortBankMenu->trigger();
        QCOMPARE(asked, QStringList{"Sort the channels of bank 01 by:"});
        // Which channels the sort moves depends on the read order, so the marked set itself
        // becomes the expected set for the write.
        const std::set<int> moved = Marked(kAir);
        QVERIFY(!moved.empty());
        WriteAndCheck(kAir, moved);
    }

    void threeChannelsEditedAtOnceThenFilledDown()
    {
        QVERIFY(StartAndRead({kMarine}));
        TFormMemChEdit memChEdit(Store());
        TFormSearchBankEdit searchBankEdit(Store());
        // Connecting the dialogs lets Return on the grid open the channel editor.
        Memory().ConnectDialogs(memChEdit, searchBankEdit);
        for (int ch = 0; ch < 6; ++ch)
            QCOMPARE(Store().MemChData[kMarine][ch].MemFlag_Pass, 0);
        const QStringList titles = Titles(kMarine, 6);

        ShowBank(kMarine);
        ClickRow(1);
        ClickRow(3, Qt::ShiftModifier);
        // Return on a range of three opens the dialog on its first row, channel 1.
        Key(Qt::Key_Return);  // the dialog opens on the first of the three
        QVERIFY(memChEdit.isVisible());
        QCOMPARE(memChEdit.EditCh, 1);
        QTest::mouseClick(memChEdit.PassCheckBox, Qt::LeftButton);
        // Applying sets pass on all three selected channels and nothing else.
        QTest::mouseClick(memChEdit.BitBtn1, Qt::LeftButton);
        for (int ch = 0; ch < 6; ++ch)
            QCOMPARE(Store().MemChData[kMarine][ch].MemFlag_Pass, ch >= 1 && ch <= 3 ? 1 : 0);
        QCOMPARE(Titles(kMarine, 6), titles);  // each keeps its own title
        QCOMPARE(Memory().UndoMenu->text(), QStringLiteral("&Undo Edit Channels"));
        WriteAndCheck(kMarine, {1, 2, 3});

        // The dialog is gone; the offscreen platform gives the data window back its keys only when told.
        QApplication::setActiveWindow(&Memory());
        ShowBank(kMarine);
        // Pass of 02-03 down to 02-04 and 02-05: a click in its column, Shift+click below.
        const auto clickPass = [this](int ch, Qt::KeyboardModifiers mods) {
            // Column 7 of the scrolling grid is clicked as the pass column; clicking it also makes
            // it the current column for Ctrl+D.
            const QModelIndex cell = Grid()->model()->index(ch, 7);
            QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, mods, Grid()->visualRect(cell).center());
        };
        clickPass(3, {});
        clickPass(5, Qt::ShiftModifier);
        QCOMPARE(rig_.Tab()->TableActions().SelectedChannels(), (std::vector<int>{3, 4, 5}));
        // The current column decides which field Ctrl+D fills down.
        QCOMPARE(Grid()->currentIndex().column(), 7);
        // Ctrl+D copies the top row's value in the current column into the rows below it in the
        // selection.
        Key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(Store().MemChData[kMarine][4].MemFlag_Pass, 1);
        QCOMPARE(Store().MemChData[kMarine][5].MemFlag_Pass, 1);
        // Channel 3 already had pass set and was written above, so only 4 and 5 change and are
        // marked.
        QCOMPARE(Marked(kMarine), (std::set<int>{4, 5}));
        WriteAndCheck(kMarine, {4, 5});
    }

    // Three HF channels differing in mode and title and agreeing in CTCSS: the dialog shows
    // the mode and title blank and CTCSS with its value; CTCSS alone goes to all three.
    void severalChannelsShowBlankWhereTheyDifferAndTakeTheFieldSet()
    {
        constexpr int kHf = 4;
        QVERIFY(StartAndRead({kHf}));
        TFormMemChEdit memChEdit(Store());
        TFormSearchBankEdit searchBankEdit(Store());
        Memory().ConnectDialogs(memChEdit, searchBankEdit);
        const std::vector<int> chs{3, 4, 5};
        std::vector<TMemChElement> was;
        for (int ch : chs)
            was.push_back(Store().MemChData[kHf][ch]);
        QVERIFY(ModePositionOf(was[0]) != ModePositionOf(was[1]));
        // Preconditions: modes differ between channels 3 and 4, while all three share one CTCSS
        // code.
        QVERIFY(was[0].CTCSS_CODE == was[1].CTCSS_CODE && was[1].CTCSS_CODE == was[2].CTCSS_CODE);

        ShowBank(kHf);
        ClickRow(3);
        ClickRow(5, Qt::ShiftModifier);
        Key(Qt::Key_Return);
        QVERIFY(memChEdit.isVisible());
        // The dialog must be the active window to receive the picks and clicks that follow.
        QApplication::setActiveWindow(&memChEdit);
        QCOMPARE(memChEdit.BankChLabel->text(), QStringLiteral("Bank:4 Ch:3-5 (3 channels)"));
        // Index -1 is how a list is shown blank when the selected channels differ.
        QCOMPARE(memChEdit.ModeComboBox->currentIndex(), -1);
        QCOMPARE(memChEdit.TitleEdit->text(), QString());
        QCOMPARE(memChEdit.CTCSSComboBox->currentIndex(), int(was[0].CTCSS_CODE));
        // The receive frequency cannot be edited while several channels are selected.
        QVERIFY(!memChEdit.RxFreqEdit->isEnabled());

        constexpr int kTone = 15;  // 100.0 Hz
        QVERIFY(kit::Pick(memChEdit.CTCSSComboBox, kTone));
        kit::Click(memChEdit.BitBtn1);
        QVERIFY(!memChEdit.isVisible());
        // Each channel must equal its own snapshot with only CTCSS replaced, so fields that
        // differed between them are left untouched.
        for (std::size_t i = 0; i < chs.size(); ++i) {
            const TMemChElement& now = Store().MemChData[kHf][chs[i]];
            QCOMPARE(now.CTCSS_CODE, kTone);
            TMemChElement expected = was[i];  // every other field as it was
            expected.CTCSS_CODE = kTone;
            QVERIFY2(now == expected, qPrintable(Title(kHf, chs[i])));
        }
        QCOMPARE(Memory().UndoMenu->text(), QStringLiteral("&Undo Edit Channels"));
        WriteAndCheck(kHf, {3, 4, 5});
    }

    // The first channel's own value picked on a blank list still goes to all; OK with nothing
    // set and Cancel change and mark nothing.
    void aBlankListSetToTheFirstChannelsValueGoesToAll()
    {
        QVERIFY(StartAndRead({kMarine}));
        TFormMemChEdit memChEdit(Store());
        TFormSearchBankEdit searchBankEdit(Store());
        Memory().ConnectDialogs(memChEdit, searchBankEdit);
        const std::uint8_t first = Store().MemChData[kMarine][0].RF_SQ_N_L_Type;
        // Precondition: channels 0 and 1 differ in SQ type, so the list opens blank for the range.
        QVERIFY(first != Store().MemChData[kMarine][1].RF_SQ_N_L_Type);
        // Opens the dialog on channels 02-00..02-02; whether it shows SQ Type blank.
        const auto open = [&] {
            // After the dialog closes, the data window is made active again so the grid gets the
            // clicks and Return.
            QApplication::setActiveWindow(&Memory());
            ShowBank(kMarine);
            ClickRow(0);
            ClickRow(2, Qt::ShiftModifier);
            Key(Qt::Key_Return);
            QApplication::setActiveWindow(&memChEdit);
            return memChEdit.isVisible() && memChEdit.SQ_TypeComboBox->currentIndex() == -1;
        };

        QVERIFY(open());
        // OK with nothing picked changes nothing.
        kit::Click(memChEdit.BitBtn1);
        QVERIFY(open());
        QVERIFY(kit::Pick(memChEdit.SQ_TypeComboBox, first));
        // Picking a value and then BitBtn2 discards the pick; the total of zero below covers both
        // this and the OK with nothing set.
        kit::Click(memChEdit.BitBtn2);
        QCOMPARE(Memory().Changes().Total(), 0);
        QCOMPARE(Store().MemChData[kMarine][1].RF_SQ_N_L_Type, 0);

        QVERIFY(open());
        QVERIFY(kit::Pick(memChEdit.SQ_TypeComboBox, first));
        // Picking the first channel's own value still counts as set, so it goes to all three.
        kit::Click(memChEdit.BitBtn1);
        for (int ch = 0; ch < 3; ++ch)
            QCOMPARE(Store().MemChData[kMarine][ch].RF_SQ_N_L_Type, first);
        QCOMPARE(Marked(kMarine), (std::set<int>{1, 2}));  // the first held it already
        WriteAndCheck(kMarine, {1, 2});
    }

    void fillFrequenciesAsksForTheFirstAndTheStep()
    {
        QVERIFY(StartAndRead({kMarine}));
        ShowBank(kMarine);
        ClickRow(1);
        ClickRow(3, Qt::ShiftModifier);
        QStringList answers{"156.025", "25"};
        // The hook hands out the answers in order: the first frequency, then the step.
        UiPrompts::setTextHook([&answers](QWidget*, const QString&, const QString&) { return answers.takeFirst(); });
        rig_.Tab()->TableActions().FillFrequenciesAction->trigger();
        // An empty list proves both prompts were asked.
        QVERIFY(answers.isEmpty());
        // 156.025 is stored as 156 025 000, and the step of 25 adds 25 000 per channel: 1 gets 156
        // 025 000, 2 gets 156 050 000, 3 gets 156 075 000.
        QCOMPARE(Store().MemChData[kMarine][1].RxFreq, 156'025'000);
        QCOMPARE(Store().MemChData[kMarine][2].RxFreq, 156'050'000);
        QCOMPARE(Store().MemChData[kMarine][3].RxFreq, 156'075'000);
        WriteAndCheck(kMarine, {1, 2, 3});
    }

    void draggedRowsMoveAndCtrlDraggedRowsCopy()
    {
        QVERIFY(StartAndRead({kAir}));
        const QStringList before = Titles(kAir, 8);
        ShowBank(kAir);
        ClickRow(5);
        ClickRow(6, Qt::ShiftModifier);
        QAbstractItemModel* model = Grid()->model();
        // What the view hands on when the drag starts, dropped as the platform drops it.
        const auto drop = [this, model](Qt::DropAction action, int onto) {
            // Builds the mime data the view produces from its selection when a drag starts;
            // QVERIFY inside this lambda returns only from the lambda.
            std::unique_ptr<QMimeData> data(model->mimeData(Grid()->selectionModel()->selectedIndexes()));
            QVERIFY(data);
            // The target row is scrolled into view first so its visual rectangle is on the
            // viewport.
            static_cast<QTableView*>(Grid())->scrollTo(model->index(onto, 4));
            const QPoint at = Grid()->visualRect(model->index(onto, 4)).center();
            // Ctrl held during the drop makes it a copy; otherwise the rows move.
            const Qt::KeyboardModifiers mods = action == Qt::CopyAction ? Qt::ControlModifier : Qt::NoModifier;
            QDragEnterEvent enter(at, action, data.get(), Qt::LeftButton, mods);
            QApplication::sendEvent(Grid()->viewport(), &enter);
            QDragMoveEvent move(at, action, data.get(), Qt::LeftButton, mods);
            QApplication::sendEvent(Grid()->viewport(), &move);
            QDropEvent event(at, action, data.get(), Qt::LeftButton, mods);
            QApplication::sendEvent(Grid()->viewport(), &event);
            // Enter, move and drop are sent in the order the platform delivers them; an unaccepted
            // drop means the view refused it.
            QVERIFY(event.isAccepted());
        };
        // Rows 5 and 6 dropped on row 1 are inserted there; the old 1 to 4 shift to 3 to 6 and row
        // 7 stays.
        drop(Qt::MoveAction, 1);
        QCOMPARE(Titles(kAir, 8), (QStringList{before[0], before[5], before[6], before[1], before[2], before[3],
                                               before[4], before[7]}));
        // The selection follows the moved rows to 1 and 2.
        QCOMPARE(rig_.Tab()->TableActions().SelectedChannels(), (std::vector<int>{1, 2}));
        // A copy onto row 20 writes the selected rows at 20 and 21 and leaves rows 1 and 2 in
        // place.
        drop(Qt::CopyAction, 20);
        QCOMPARE(Titles(kAir, 22).mid(20), (QStringList{before[5], before[6]}));
        QCOMPARE(Marked(kAir), (std::set<int>{1, 2, 3, 4, 5, 6, 20, 21}));
        WriteAndCheck(kAir, {1, 2, 3, 4, 5, 6, 20, 21});
    }

    void rowsDraggedOverTheBankSelectorMoveIntoAnotherBank()
    {
        QVERIFY(StartAndRead({kAir, kMarine}));
        const TMemChElement first = Store().MemChData[kMarine][0], second = Store().MemChData[kMarine][1];
        ShowBank(kMarine);
        ClickRow(0);
        ClickRow(1, Qt::ShiftModifier);
        QAbstractItemModel* model = Grid()->model();
        // One mime object serves both the drag over the bank selector and the later drop on the
        // grid.
        std::unique_ptr<QMimeData> data(model->mimeData(Grid()->selectionModel()->selectedIndexes()));
        QVERIFY(data);
        // The drag rests on the left half of the bank selector: it turns back a bank.
        QComboBox* banks = rig_.Tab()->MemBankComboBox;
        // A quarter of the width lies in the combo's left half, which turns back one bank, here
        // from the marine bank to the air bank.
        const QPoint left(banks->width() / 4, banks->height() / 2);
        QDragEnterEvent enterBanks(left, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(banks, &enterBanks);
        QVERIFY(enterBanks.isAccepted());
        QVERIFY(testwait::WaitFor([banks] { return banks->currentIndex() == kAir; }, 5000));
        QDragLeaveEvent leave;
        QApplication::sendEvent(banks, &leave);
        // After the leave event, 800 ms pass with no further turn.
        QTest::qWait(800);
        QCOMPARE(banks->currentIndex(), kAir);  // it stops turning when the drag leaves

        static_cast<QTableView*>(Grid())->scrollTo(model->index(10, 4));
        const QPoint at = Grid()->visualRect(model->index(10, 4)).center();
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Grid()->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Grid()->viewport(), &move);
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Grid()->viewport(), &drop);
        QVERIFY(drop.isAccepted());

        // The two channels land at 10 and 11 of the air bank, and their source slots are left
        // empty.
        QVERIFY(Store().MemChData[kAir][10].RxFreq == first.RxFreq && Store().MemChData[kAir][11].RxFreq == second.RxFreq);
        QVERIFY(!ChannelHoldsData(Store().MemChData[kMarine][0]) && !ChannelHoldsData(Store().MemChData[kMarine][1]));
        QCOMPARE(Memory().UndoMenu->text(), QStringLiteral("&Undo Move Channels"));
        // This write spans two banks, so it is checked here by record name instead of through
        // WriteAndCheck, which checks one bank.
        const int before = rig_.sim->Commands().size();
        Memory().WriteAllChangesMenu->trigger();
        QVERIFY(testwait::WaitFor([this] { return Idle(); }, 120000));
        QSet<QString> addressed;
        for (const QString& c : rig_.sim->Commands().mid(before))
            if (const QString r = AddressedRecord(c); !r.isEmpty())
                addressed << r;
        // Both targets and both emptied sources must be written.
        QCOMPARE(addressed, (QSet<QString>{"channel 01-10", "channel 01-11", "channel 02-00", "channel 02-01"}));
        QCOMPARE(Memory().Changes().Total(), 0);
        const ChannelMap held = Channels(rig_.sim->Dump());
        QVERIFY(held.count({kAir, 10}) && held.count({kAir, 11}));
        QCOMPARE(held.at({kAir, 10}).value("RxFreq").toInteger(), first.RxFreq);
        // Emptied sources must be absent from the receiver's dump.
        QVERIFY(!held.count({kMarine, 0}) && !held.count({kMarine, 1}));
    }

    void searchBanksCopyPasteAndDelete()
    {
        // No channel banks are read; the search banks are read by their own button below.
        QVERIFY(StartAndRead({}));
        auto* tab = Memory().findChild<sbank::TSearchBankTab*>("SearchBankTab");
        QTest::mouseClick(tab->SearchBankAllReadButton, Qt::LeftButton);
        QVERIFY(testwait::WaitFor([this] { return Idle(); }, 120000));
        QCOMPARE(Memory().Changes().Total(), 0);
        Memory().PageControl1->setCurrentWidget(Memory().SearchBankPage());
        auto* grid = static_cast<kwidgets::FrozenColumnsView*>(tab->SearchBankStringGrid);
        grid->setFocus();
        QVERIFY(testwait::WaitFor([grid] { return QApplication::focusWidget() == grid; }, 5000));
        const auto click = [grid](int row, Qt::KeyboardModifiers mods = {}) {
            QTableView* fixed = grid->Frozen();
            // The row is scrolled into view before its cell in column 0 of the fixed view is
            // clicked.
            static_cast<QTableView*>(grid)->scrollTo(grid->model()->index(row, 0));
            QTest::mouseClick(fixed->viewport(), Qt::LeftButton, mods,
                              fixed->visualRect(fixed->model()->index(row, 0)).center());
            grid->setFocus();
        };
        const TSearchBankElement first = Store().SearchBankData[0], second = Store().SearchBankData[1];
        // Precondition: both source rows are registered, so the copy carries real data.
        QVERIFY(first.Flags_RegistedFlag && second.Flags_RegistedFlag);
        click(0);
        click(1, Qt::ShiftModifier);
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        // Two rows copy as two newline-terminated lines.
        QCOMPARE(QGuiApplication::clipboard()->text().count('\n'), 2);

        click(30);
        // Pasting at row 30 fills 30 and 31 with exact copies of rows 0 and 1.
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(Store().SearchBankData[30] == first);
        QVERIFY(Store().SearchBankData[31] == second);
        click(1);
        QTest::keyClick(grid, Qt::Key_Delete);
        // Deleting a search bank clears its registered flag.
        QCOMPARE(Store().SearchBankData[1].Flags_RegistedFlag, 0);

        const int before = rig_.sim->Commands().size();
        Memory().WriteAllChangesMenu->trigger();
        QVERIFY(testwait::WaitFor([this] { return Idle(); }, 120000));
        QSet<QString> addressed;
        for (const QString& c : rig_.sim->Commands().mid(before))
            if (const QString r = AddressedRecord(c); !r.isEmpty())
                addressed << r;
        // Rows 1, 30 and 31 changed and are each written once; row 0 was only copied.
        QCOMPARE(addressed, (QSet<QString>{"search bank 01", "search bank 30", "search bank 31"}));
        QCOMPARE(Memory().Changes().Total(), 0);
        QVERIFY2(rig_.outcomes.isEmpty(), qPrintable(rig_.outcomeDetails.join("\n")));
        for (const auto& v : rig_.sim->Dump().value("SearchBankData").toArray()) {
            const QJsonObject o = v.toObject();
            if (o.value("bank").toInt() == 30)
                QCOMPARE(static_cast<qint64>(o.value("LowFreq").toDouble()), first.LowFreq);
        }
    }

    void findShowsTheMatchAndTheBankSelectorFollows()
    {
        QVERIFY(StartAndRead({kAir, kMarine}));
        ShowBank(kAir);
        QString typed = QStringLiteral("ch16");
        // The hook returns whatever typed holds when asked, so changing typed between presses
        // changes what is searched.
        UiPrompts::setTextHook([&typed](QWidget*, const QString&, const QString&) { return typed; });
        Key(Qt::Key_F, Qt::ControlModifier);
        // The match is in another bank, so the bank selector switches to it and the matching
        // channel is selected.
        QCOMPARE(rig_.Tab()->MemBankComboBox->currentIndex(), kMarine);
        QCOMPARE(rig_.Tab()->TableActions().SelectedChannels(), std::vector<int>{0});

        // By frequency as typed; F3 goes on from there, round to the first again.
        typed = QStringLiteral("121.5");
        // Text that reads as a frequency matches by frequency, here channel 0 of the air bank.
        Key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(rig_.Tab()->MemBankComboBox->currentIndex(), kAir);
        QCOMPARE(rig_.Tab()->TableActions().SelectedChannels(), std::vector<int>{0});
        typed = QStringLiteral("c");
        Key(Qt::Key_F, Qt::ControlModifier);
        const std::vector<int> first = rig_.Tab()->TableActions().SelectedChannels();
        // F3 repeats the last search from the current match and must select a different channel.
        Key(Qt::Key_F3);
        QVERIFY(rig_.Tab()->TableActions().SelectedChannels() != first);

        typed = QStringLiteral("nowhere");
        Key(Qt::Key_F, Qt::ControlModifier);
        // With no match the status line says so.
        QVERIFY2(Memory().StatusLine->currentMessage().startsWith("No channel or search bank"),
                 qPrintable(Memory().StatusLine->currentMessage()));
        QCOMPARE(Memory().Changes().Total(), 0);  // finding changes nothing
    }
};

// Creates the application and runs each private slot in declaration order, calling cleanup after
// each test.
QTEST_MAIN(TablesE2eTest)
#include "tables_e2e_test.moc"
