// SPDX-License-Identifier: GPL-3.0-or-later
// The change marks as the user meets them in the assembled program: the table's mark and
// tooltip, the counts, undo and redo of a paste and of a group edit, an image that keeps its
// marks, and the question before quitting with changes not yet written.
#include "AppWindows.h"
#include "CellRoles.h"
#include "ChangeWriter.h"
#include "GroupTabs.h"
#include "FormOffsetFreq.h"
#include "MemoryTab.h"
#include "TFormMemChEdit.h"
#include "UiPrompts.h"
#include "WindowWait.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

class ChangesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppWindows> w_;
    QStringList choices_;  // questions asked with several answers
    int answer_ = 2;       // Cancel

    TFormMemory& Memory() { return w_->formMemory; }
    TStore& Store() { return w_->formMain; }
    memtab::TMemoryTab* Tab() { return Memory().findChild<memtab::TMemoryTab*>("MemoryTab"); }
    QModelIndex Cell(int ch, int col = 1) { return Tab()->MemChStringGrid->model()->index(ch, col); }
    QAction* Action(const char* name) { return Memory().findChild<QAction*>(QLatin1String(name)); }

    // Channel 0-0 as a read left it, then copied onto 0-3 through the tab.
    void ReadAndPaste()
    {
        TMemChElement& c = Store().MemChData[0][0];
        c.RxFreq = 145500000;
        c.MemFlag_RegistedFlag = 1;
        c.ReadState = readstate::kFullyRead;
        SetTitleText(c.Title, u"CALLING");
        Memory().Changes().CommitRead();
        Tab()->SetCurrentRow(1);
        Tab()->MemChCopyButton->click();
        Tab()->SetCurrentRow(4);
        Tab()->MemChPasteButton->click();
    }

private slots:
    void init()
    {
        WindowWait::scale = 0.0;
        UiPrompts::setMessageHook([](QWidget*, const UiMessage&) {});
        UiPrompts::setChoiceHook([this](QWidget*, const QString& q, const QStringList&) {
            choices_ << q;
            return answer_;
        });
        TFormMain::PortLister = [] { return std::vector<PortEntry>{}; };
        w_ = std::make_unique<AppWindows>();
        choices_.clear();
        answer_ = 2;
    }
    void cleanup()
    {
        answer_ = 1;  // the forms go without a question left open
        w_.reset();
        TFormMain::PortLister = nullptr;
        UiPrompts::setMessageHook({});
        UiPrompts::setChoiceHook({});
        UiPrompts::setFileDialogHook({});
    }

    void aPasteIsMarkedCountedAndUndone()
    {
        QCOMPARE(Memory().Changes().Total(), 0);  // start-up filled the store: no change
        ReadAndPaste();
        QVERIFY(Memory().Changes().IsChanged(ChannelId(0, 3)));
        QVERIFY2(Memory().ChangesLabel->text().contains("1 channels"), qPrintable(Memory().ChangesLabel->text()));
        // Marked without colour: bold italic, and the tooltip says the receiver's record was never read.
        QVERIFY(Cell(3).data(Qt::FontRole).value<QFont>().italic());
        QVERIFY(Cell(3).data(Qt::ToolTipRole).toString().contains("never read"));
        QVERIFY(Cell(2).data(kwidgets::kChangedRole).toString().isEmpty());

        QCOMPARE(Action("UndoMenu")->text(), QStringLiteral("&Undo Paste Channel"));
        Action("UndoMenu")->trigger();
        QCOMPARE(Store().MemChData[0][3].RxFreq, 0);
        QCOMPARE(Memory().Changes().Total(), 0);
        QVERIFY(Memory().ChangesLabel->text().contains("0 channels"));
        QVERIFY(!Action("UndoMenu")->isEnabled());

        QCOMPARE(Action("RedoMenu")->text(), QStringLiteral("&Redo Paste Channel"));
        Action("RedoMenu")->trigger();
        QCOMPARE(Store().MemChData[0][3].RxFreq, 145500000);
        QVERIFY(Memory().Changes().IsChanged(ChannelId(0, 3)));
    }

    void anEditOfAReadRecordNamesItsOldValue()
    {
        ReadAndPaste();
        Store().MemChData[0][0].RxFreq = 146000000;
        Memory().StoreEdited(QStringLiteral("Edit Channel"));
        const QString tip = Cell(0).data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains("Freq (MHz): 145.50000 -> 146.00000"), qPrintable(tip));
        // Undo steps back one edit at a time.
        Action("UndoMenu")->trigger();
        QCOMPARE(Store().MemChData[0][0].RxFreq, 145500000);
        QVERIFY(!Memory().Changes().IsChanged(ChannelId(0, 0)));
        QVERIFY(Memory().Changes().IsChanged(ChannelId(0, 3)));
    }

    // Values a read brought while a dialog was open are no one's edit: OK with nothing
    // typed stores and marks nothing, and an edit marks its own record alone.
    void dialogsMarkOnlyWhatTheUserChanged()
    {
        TFormMemChEdit& dialog = w_->formMemChEdit;
        dialog.show();
        dialog.EditStart_MemCh(0, 5, 0);
        // A read running meanwhile brings other channels, this one and offset entries.
        Store().MemChData[0][5].RxFreq = 430000000;
        Store().MemChData[0][5].MemFlag_RegistedFlag = 1;
        Store().MemChData[1][2].RxFreq = 145000000;
        Store().MemChData[1][2].MemFlag_RegistedFlag = 1;
        Store().OffsetFreqTable[4] = 600000;
        dialog.BitBtn1->click();
        QCOMPARE(Store().MemChData[0][5].RxFreq, 430000000);  // the read's value stays
        QCOMPARE(Memory().Changes().Total(), 0);
        QCOMPARE(Memory().UndoStack()->count(), 0);

        dialog.show();
        dialog.EditStart_MemCh(0, 5, 0);
        dialog.PassCheckBox->click();
        dialog.BitBtn1->click();
        QVERIFY(Memory().Changes().IsChanged(ChannelId(0, 5)));
        QCOMPARE(Memory().Changes().Total(), 1);
        // The read's values are settled as read once it ends, not marked.
        Memory().Changes().CommitRead();
        QCOMPARE(Memory().Changes().Total(), 1);
        QVERIFY(!Memory().Changes().IsChanged(ChannelId(1, 2)));

        // The offset list's OK takes back only the entries typed.
        TFormOffsetFreq& offsets = w_->formOffsetFreq;
        offsets.show();
        Store().OffsetFreqTable[6] = 700000;  // read while the list is open
        offsets.OFEdits[3]->setText(QStringLiteral("0.5"));
        offsets.OFEditExit(3);
        offsets.BitBtn1->click();
        QCOMPARE(Store().OffsetFreqTable[6], 700000);
        QCOMPARE(Store().OffsetFreqTable[3], 500000);
        QVERIFY(Memory().Changes().IsChanged({RecordKind::Offset, 3}));
        QVERIFY(!Memory().Changes().IsChanged({RecordKind::Offset, 6}));
        QCOMPARE(Memory().Changes().Counts()[static_cast<int>(RecordKind::Offset)], 1);
    }

    void aGroupEditIsUndone()
    {
        auto* box = Memory().findChild<QCheckBox*>("ScanGrpLink07CheckBox");
        QVERIFY(box);
        box->click();
        QVERIFY(Memory().Changes().IsChanged({RecordKind::ScanGroup, 0}));
        QVERIFY(Memory().ChangesLabel->text().contains("1 groups"));
        Memory().UndoStack()->undo();
        QVERIFY(!box->isChecked());  // the page shows the group as it was
        QCOMPARE(Memory().Changes().Total(), 0);
    }

    void anImageKeepsTheMarks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("offline.json");
        ReadAndPaste();
        UiPrompts::setFileDialogHook([&](QFileDialog&) { return path; });
        Action("SaveImageMenu")->trigger();
        Action("UndoMenu")->trigger();
        QCOMPARE(Memory().Changes().Total(), 0);

        Action("OpenImageMenu")->trigger();
        QVERIFY(choices_.isEmpty());  // nothing pending: no question
        QVERIFY(Memory().Changes().IsChanged(ChannelId(0, 3)));
        QCOMPARE(Memory().Changes().Total(), 1);
        QCOMPARE(Action("UndoMenu")->text(), QStringLiteral("&Undo Open Image"));
    }

    // An image makes the offset list, the groups and the region known; undoing its opening
    // must make them unknown again, or the next write would send the start-up defaults as if
    // they had been read. Redo makes them known again.
    void undoingAnImageOpenForgetsWhatItMadeKnown()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("known.json");
        TStore& store = Store();
        const TKnownMarks startUp = store.Known;
        QVERIFY(!startUp.Offset[1] && !startUp.ScanGrp[0] && !startUp.Region);
        // The image as saved by a program that had read the receiver.
        store.Known.Region = true;
        store.Region = 2;
        store.OffsetFreqTable[1] = 12340;
        for (bool& k : store.Known.Offset)
            k = true;
        for (bool& k : store.Known.ScanGrp)
            k = true;
        UiPrompts::setFileDialogHook([&](QFileDialog&) { return path; });
        Action("SaveImageMenu")->trigger();
        w_.reset();
        init();

        Action("OpenImageMenu")->trigger();
        QVERIFY(Store().Known.Offset[1] && Store().Known.ScanGrp[0] && Store().Known.Region);
        QCOMPARE(Store().Region, 2);
        Action("UndoMenu")->trigger();
        QCOMPARE(Store().Known, startUp);
        QCOMPARE(Store().Region, 0);
        QVERIFY(Store().OffsetFreqTable[1] != 12340);
        Action("RedoMenu")->trigger();
        QVERIFY(Store().Known.Offset[1] && Store().Known.ScanGrp[0] && Store().Known.Region);
        QCOMPARE(Store().Region, 2);
        QCOMPARE(Store().OffsetFreqTable[1], 12340);
    }

    // "1Ch Read" replaces one channel: it asks about that channel alone, not about the other
    // changed records of the bank, and not at all when that channel is unchanged.
    void oneChannelReadAsksAboutItsChannelOnly_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("named");  // the changed record the question names; empty: no question
        QTest::newRow("the pasted channel") << 4 << "channel 00-03";
        QTest::newRow("the edited channel") << 6 << "channel 00-05";
        QTest::newRow("an unchanged channel") << 8 << "";
    }
    void oneChannelReadAsksAboutItsChannelOnly()
    {
        QFETCH(int, row);
        QFETCH(QString, named);
        ReadAndPaste();
        Store().MemChData[0][5].RxFreq = 430000000;
        Store().MemChData[0][5].MemFlag_RegistedFlag = 1;
        Memory().StoreEdited(QStringLiteral("Edit Channel"), {ChannelId(0, 5)});
        QCOMPARE(Memory().Changes().Total(), 2);
        answer_ = 3;  // Cancel
        w_->formMain.CommX1.setPortNo(239);  // no such device: a read that starts ends at once
        Tab()->SetCurrentRow(row);
        QTest::mouseClick(Tab()->MemChDetailReadButton, Qt::LeftButton);
        if (named.isEmpty()) {
            QVERIFY2(choices_.isEmpty(), qPrintable(choices_.join("\n")));
            QTRY_VERIFY(!Memory().Engine().TabRunning(OpTab::MemCh));
            return;
        }
        QCOMPARE(choices_.size(), 1);
        QVERIFY2(choices_[0].contains("replace 1 changed record(s)") && choices_[0].contains(named),
                 qPrintable(choices_[0]));
        QVERIFY(!Memory().Engine().TabRunning(OpTab::MemCh));
    }

    void everyTabHasWriteChangesAndTellsWhenNothingIsToBeWritten()
    {
        QStringList told;
        UiPrompts::setMessageHook([&told](QWidget*, const UiMessage& m) { told << m.text; });
        for (const char* name : {"MemChWriteChangesButton", "ScanGrpWriteChangesButton",
                                 "SearchBankWriteChangesButton", "SearchGrpWriteChangesButton"}) {
            auto* button = Memory().findChild<QPushButton*>(QLatin1String(name));
            QVERIFY2(button && button->isEnabled(), name);
            button->click();
        }
        QCOMPARE(told.size(), 4);
        QVERIFY(told[0].startsWith("Nothing to write"));
        QCOMPARE(Action("WriteAllChangesMenu")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    }

    // Quitting with changes not yet written asks first; "Save Image..." quits only once the
    // image holds them.
    void quittingWithChangesAsksFirst_data()
    {
        QTest::addColumn<int>("answer");  // Write, Discard, Save Image..., Cancel
        QTest::addColumn<bool>("chooseFile");
        QTest::addColumn<bool>("quits");
        QTest::newRow("Cancel") << 3 << false << false;
        QTest::newRow("SaveImage") << 2 << true << true;
        QTest::newRow("SaveImageCancelled") << 2 << false << false;
        QTest::newRow("Discard") << 1 << false << true;
    }
    void quittingWithChangesAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, chooseFile);
        QFETCH(bool, quits);
        ReadAndPaste();
        w_->formMain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w_->formMain));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.json"));
        UiPrompts::setFileDialogHook([&](QFileDialog&) { return chooseFile ? path : QString(); });
        answer_ = answer;
        QCOMPARE(w_->formMain.close(), quits);
        QCOMPARE(choices_.size(), 1);
        // The question names the record it is about.
        QVERIFY2(choices_[0].contains("1 changed record(s) are not yet written to the receiver: channel 00-03."),
                 qPrintable(choices_[0]));
        QCOMPARE(QFile::exists(path), chooseFile);
        if (chooseFile) {
            QFile saved(path);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QVERIFY2(saved.readAll().contains("\"changes\""), "the image keeps the change marks");
        }
    }
};

QTEST_MAIN(ChangesTest)
#include "changes_test.moc"
