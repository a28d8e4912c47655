// SPDX-License-Identifier: GPL-3.0-or-later
// A bank read from the simulator, two channels and a search bank changed in their dialogs
// and a scan group on its page, then Edit > "Write All Changes": the simulator must receive
// commands for exactly those records, hold what the store holds, and nothing may stay
// marked. When the simulator refuses the search bank's command, that bank stays marked and
// the outcome names it.
#include "CellRoles.h"
#include "ChangeWriter.h"
#include "ConflictDialog.h"
#include "GroupPage.h"
#include "MemoryE2eRig.h"
#include "SearchBankTab.h"
#include "TFormMemChEdit.h"
#include "TFormSearchBankEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QUndoStack>

using namespace memory_e2e;

namespace {

constexpr int kDivisor = 10;
constexpr int kBank = 2;
constexpr int kChA = 4;
constexpr int kChB = 1;
constexpr int kSearchBank = 5;
constexpr int kScanGroup = 3;

}  // namespace

class ChangesE2eTest : public QObject {
    Q_OBJECT

    MemoryRig rig_;
    std::unique_ptr<TFormMemChEdit> memChEdit_;
    std::unique_ptr<TFormSearchBankEdit> searchBankEdit_;
    QStringList details_;  // the whole account of every outcome that went wrong
    int conflicts_ = 0;    // records the write asked about (closed without a choice)

    TFormMemory& Memory() { return rig_.forms->memory; }
    TStore& Store() { return rig_.forms->main; }
    CommandEngine& Engine() { return rig_.Engine(); }
    template <class T>
    T* Find(const char* name)
    {
        return Memory().findChild<T*>(QLatin1String(name));
    }
    bool Idle()
    {
        for (OpTab t : {OpTab::MemCh, OpTab::ScanGroup, OpTab::SearchBank, OpTab::SearchGroup})
            if (Engine().TabRunning(t))
                return false;
        return Engine().BusyMark() == kBusyIdle && !Memory().Writer().Running();
    }
    bool ClickAndWait(QPushButton* b)
    {
        if (!b || !b->isEnabled())
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return testwait::WaitFor([this] { return Idle(); }, 120000);
    }

    bool Start(const QStringList& simArgs)
    {
        if (!rig_.StartAll(simArgs))
            return false;
        memChEdit_ = std::make_unique<TFormMemChEdit>(Store());
        searchBankEdit_ = std::make_unique<TFormSearchBankEdit>(Store());
        Memory().ConnectDialogs(*memChEdit_, *searchBankEdit_);
        TConflictDialog::SetTestHook([this](TConflictDialog& dialog) {
            conflicts_ += dialog.List()->topLevelItemCount();
            dialog.reject();
            return dialog.Choices();
        });
        UiPrompts::setMessageHook([this](QWidget*, const UiMessage& m) {
            (m.kind == UiMessage::Kind::Outcome ? rig_.outcomes : rig_.messages) << m.text;
            if (m.kind == UiMessage::Kind::Outcome)
                details_ << m.detail;
        });
        return true;
    }

    static bool ShowActive(QWidget& dlg)
    {
        dlg.show();
        // The offscreen platform does not activate a window shown again by itself.
        QApplication::setActiveWindow(&dlg);
        return testwait::WaitFor([&dlg] { return QApplication::activeWindow() == &dlg; }, 5000);
    }
    // Types over the title and leaves the box, as a user does.
    static void TypeTitle(QLineEdit* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    // The steps of both tests up to the write: read the bank, change two channels and a
    // search bank in their dialogs and a scan group on its page.
    void ReadAndChange()
    {
        rig_.Tab()->MemBankComboBox->setCurrentIndex(kBank);
        QVERIFY(ClickAndWait(rig_.Tab()->MemBankDetailReadButton));
        auto* searchBanks = Memory().findChild<sbank::TSearchBankTab*>("SearchBankTab");
        searchBanks->SetCurrentRow(kSearchBank + 1);
        QVERIFY(ClickAndWait(searchBanks->SearchBankReadButton));
        QVERIFY(ClickAndWait(Find<QPushButton>("ScanGrpAllReadButton")));
        QCOMPARE(Memory().Changes().Total(), 0);  // a read is no change

        for (const auto& [ch, title] : {std::pair{kChA, QStringLiteral("CHANGED A")}, {kChB, QStringLiteral("CHANGED B")}}) {
            QVERIFY(ShowActive(*memChEdit_));
            memChEdit_->EditStart_MemCh(kBank, ch, 0);
            TypeTitle(memChEdit_->TitleEdit, title);
            QTest::mouseClick(memChEdit_->BitBtn1, Qt::LeftButton);
            QCOMPARE(Title(Store().MemChData[kBank][ch]).trimmed(), title);
        }
        QVERIFY(ShowActive(*searchBankEdit_));
        searchBankEdit_->EditStart_SearchBank(kSearchBank, 0);
        TypeTitle(searchBankEdit_->TitleEdit, QStringLiteral("NEW RANGE"));
        QTest::mouseClick(searchBankEdit_->BitBtn1, Qt::LeftButton);

        Memory().PageControl1->setCurrentWidget(Memory().ScanGroupPage());
        Find<QComboBox>("ScanGrpNoComboBox")->setCurrentIndex(kScanGroup);
        Find<QCheckBox>("ScanGrpLink21CheckBox")->click();

        TChangeTracker& changes = Memory().Changes();
        QCOMPARE(changes.Counts(), (TChangeCounts{2, 1, 1, 0, 0}));
        QVERIFY(changes.IsChanged(ChannelId(kBank, kChA)));
        QVERIFY(changes.IsChanged({RecordKind::SearchBank, kSearchBank}));
        QVERIFY(changes.IsChanged({RecordKind::ScanGroup, kScanGroup}));
        // The table names what the channel held before.
        const QModelIndex cell = rig_.Tab()->MemChStringGrid->model()->index(kChA, 1);
        QVERIFY2(cell.data(Qt::ToolTipRole).toString().contains("Title"),
                 qPrintable(cell.data(Qt::ToolTipRole).toString()));
        QVERIFY(!rig_.Tab()->MemChStringGrid->model()->index(kChA + 1, 1).data(Qt::ToolTipRole).isValid());
    }

    // Reads the scan groups and links bank 21 to one of them, nothing else.
    void ReadAndChangeGroup()
    {
        QVERIFY(ClickAndWait(Find<QPushButton>("ScanGrpAllReadButton")));
        Memory().PageControl1->setCurrentWidget(Memory().ScanGroupPage());
        Find<QComboBox>("ScanGrpNoComboBox")->setCurrentIndex(kScanGroup);
        Find<QCheckBox>("ScanGrpLink21CheckBox")->click();
        QCOMPARE(Memory().Changes().Counts(), (TChangeCounts{0, 0, 1, 0, 0}));
    }

    // Runs Edit > "Write All Changes"; returns the simulator's commands it sent.
    QStringList WriteAll(QStringList* questions)
    {
        const int before = rig_.sim->Commands().size();
        UiPrompts::setQuestionHook([questions](QWidget*, const QString& q) {
            *questions << q;
            return true;
        });
        Memory().WriteAllChangesMenu->trigger();
        testwait::WaitFor([this] { return Idle(); }, 120000);
        return rig_.sim->Commands().mid(before);
    }

private slots:
    // The waits for answers stay whole: a loaded or instrumented run answers late.
    void initTestCase() { QVERIFY(rig_.Init(kDivisor, 1)); }
    void cleanup()
    {
        memChEdit_.reset();
        searchBankEdit_.reset();
        details_.clear();
        UiPrompts::setQuestionHook([](QWidget*, const QString&) { return true; });
        UiPrompts::setChoiceHook({});
        TConflictDialog::SetTestHook(nullptr);
        conflicts_ = 0;
        const QStringList messages = rig_.Reset();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(", ")));
    }

    // Ctrl+Z works as soon as a write of changes from a page's button has ended, with the
    // keyboard where the write left it (the button the user pressed was disabled meanwhile).
    void undoByKeyRightAfterWriteChanges_data()
    {
        QTest::addColumn<bool>("channels");
        QTest::newRow("MemCh / MemBank") << true;
        QTest::newRow("ScanGroup") << false;
    }
    void undoByKeyRightAfterWriteChanges()
    {
        QFETCH(bool, channels);
        QVERIFY(Start({}));
        Memory().show();
        QVERIFY(ShowActive(Memory()));
        if (channels) {
            ReadAndChange();
            Memory().PageControl1->setCurrentWidget(Memory().MemChPage());
            QVERIFY(ShowActive(Memory()));
        } else {
            ReadAndChangeGroup();
        }
        auto* write = Find<QPushButton>(channels ? "MemChWriteChangesButton" : "ScanGrpWriteChangesButton");
        QVERIFY(ClickAndWait(write));
        QVERIFY(Memory().UndoMenu->isEnabled());
        const QString undo = Memory().UndoMenu->text();
        const int index = Memory().UndoStack()->index();

        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && focus->window() == &Memory(),
                 focus ? qPrintable(focus->objectName() + " in " + focus->window()->objectName()) : "no focus");
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(Memory().UndoStack()->index() == index - 1, qPrintable(focus->objectName() + ": " + undo));
    }

    void writeAllChangesSendsOnlyTheChangedRecords()
    {
        QVERIFY(Start({}));
        ReadAndChange();
        QStringList questions;
        const QStringList sent = WriteAll(&questions);

        // The user saw each record with its old and new value before anything went out.
        QVERIFY(!questions.isEmpty());
        for (const char* part : {"channel 02-04: Title", "CHANGED A", "channel 02-01", "search bank 05",
                                 "scan group 3: Bank Link", "search bank 05: Title: \"PMR446\" -> \"NEW RANGE\""})
            QVERIFY2(questions.first().contains(QLatin1String(part)), qPrintable(questions.first()));

        QSet<QString> addressed;
        for (const QString& c : sent)
            if (const QString r = AddressedRecord(c); !r.isEmpty())
                addressed << r;
        const QSet<QString> expected{"channel 02-04", "channel 02-01", "search bank 05", "scan group 3"};
        QCOMPARE(addressed, expected);
        // Each framed write opens and closes write mode.
        QCOMPARE(sent.count("IX1"), 2);
        QCOMPARE(sent.count("IX0"), 2);
        QVERIFY2(sent.indexOf("IX1") < sent.indexOf(QRegularExpression("MX0204.*")), qPrintable(sent.join(" | ")));

        QCOMPARE(Memory().Changes().Total(), 0);
        QVERIFY2(rig_.outcomes.isEmpty(), qPrintable(details_.join("\n")));

        const QJsonObject dump = rig_.sim->Dump();
        const ChannelMap channels = Channels(dump);
        for (int ch = 0; ch < kMemChPerBank; ++ch) {
            const TMemChElement& c = Store().MemChData[kBank][ch];
            const auto held = channels.find({kBank, ch});
            if (held == channels.end()) {
                // The receiver holds nothing there: neither may the store.
                QVERIFY2(c.MemFlag_RegistedFlag == 0 || c.RxFreq == 0, qPrintable(QString::number(ch)));
                continue;
            }
            const QStringList diff = Differences(c, held->second, true);
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("ch %1: %2").arg(ch).arg(diff.join(", "))));
        }
        for (const auto& v : dump.value("SearchBankData").toArray()) {
            const QJsonObject o = v.toObject();
            if (o.value("bank").toInt() != kSearchBank)
                continue;
            const TSearchBankElement& b = Store().SearchBankData[kSearchBank];
            QCOMPARE(o.value("Title").toString(), QString::fromStdU16String(TitleText(b.Title)));
            QCOMPARE(static_cast<qint64>(o.value("LowFreq").toDouble()), b.LowFreq);
            QCOMPARE(static_cast<qint64>(o.value("HighFreq").toDouble()), b.HighFreq);
        }
        for (const auto& v : dump.value("ScanGrpData").toArray()) {
            const QJsonObject o = v.toObject();
            if (o.value("group").toInt() != kScanGroup)
                continue;
            QList<int> links;
            for (const auto& l : o.value("Link").toArray())
                links << l.toInt();
            QVERIFY2(links.contains(21), qPrintable(QJsonDocument(o).toJson()));
        }
        // An edit after the write can be undone until a read replaces the record: then the
        // history goes, and the menu says why. The read asked first about the change.
        SetTitleText(Store().MemChData[kBank][kChA].Title, u"AFTER WRITE ");
        Memory().StoreEdited(QStringLiteral("Edit Channel"));
        QVERIFY(Memory().UndoMenu->isEnabled());
        questions.clear();
        QVERIFY(ClickAndWait(rig_.Tab()->MemBankDetailReadButton));
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].contains("1 changed record(s)"), qPrintable(questions[0]));
        QVERIFY(!Memory().UndoMenu->isEnabled());
        QVERIFY2(Memory().UndoMenu->text().contains("a read replaced edited records"),
                 qPrintable(Memory().UndoMenu->text()));
        QCOMPARE(Memory().Changes().Total(), 0);
        QCOMPARE(Title(Store().MemChData[kBank][kChA]).trimmed(), QStringLiteral("CHANGED A"));
    }

    void aRefusedRecordStaysMarkedAndIsNamed()
    {
        // Every search bank summary line is refused, without effect.
        QVERIFY(Start({"--error", "SE"}));
        ReadAndChange();
        QStringList questions;
        WriteAll(&questions);

        TChangeTracker& changes = Memory().Changes();
        QVERIFY2(changes.Counts() == (TChangeCounts{0, 1, 0, 0, 0}), qPrintable(details_.join("\n")));
        QVERIFY(changes.IsChanged({RecordKind::SearchBank, kSearchBank}));
        QCOMPARE(rig_.outcomes.size(), 1);
        QVERIFY2(details_.join("\n").contains("Still marked changed (not written): search bank 05"),
                 qPrintable(details_.join("\n")));
        // The table still marks it.
        auto* grid = Memory().findChild<sbank::TSearchBankTab*>("SearchBankTab")->SearchBankStringGrid;
        QVERIFY(!grid->model()->index(kSearchBank, 1).data(kwidgets::kChangedRole).toString().isEmpty());
    }

    // The bank read asks 50 channels; the read before the write asks 02-01 and 02-04 (the
    // 51st and 52nd), the check after it 02-01, then 02-04 (the 53rd and 54th).
    void aRecordWhoseAnswerIsLostStaysMarked_data()
    {
        QTest::addColumn<QString>("lost");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("said");
        QTest::newRow("BeforeTheWrite") << "MA:52" << false
                                        << "Not written, the receiver's record could not be checked: channel 02-04 "
                                           "(no answer). It stays marked changed.";
        QTest::newRow("InTheCheck") << "MA:54" << true
                                    << "Written, not confirmed: channel 02-04 (no answer to its read-back)";
    }
    void aRecordWhoseAnswerIsLostStaysMarked()
    {
        QFETCH(QString, lost);
        QFETCH(bool, written);
        QFETCH(QString, said);
        QVERIFY(Start({"--lose", lost}));
        ReadAndChange();
        const QString before = Channels(rig_.sim->Dump()).at({kBank, kChA}).value("Title").toString();
        QStringList questions;
        WriteAll(&questions);

        TChangeTracker& changes = Memory().Changes();
        QVERIFY2(changes.Counts() == (TChangeCounts{1, 0, 0, 0, 0}), qPrintable(details_.join("\n")));
        QVERIFY(changes.IsChanged(ChannelId(kBank, kChA)));
        QVERIFY2(details_.join("\n").contains(said), qPrintable(details_.join("\n")));
        QCOMPARE(conflicts_, written ? 0 : 1);
        // The user's value stays in the store; the receiver took the write only after a
        // read that answered.
        QCOMPARE(Title(Store().MemChData[kBank][kChA]).trimmed(), QStringLiteral("CHANGED A"));
        QCOMPARE(Channels(rig_.sim->Dump()).at({kBank, kChA}).value("Title").toString(),
                 written ? QStringLiteral("CHANGED A   ") : before);
    }

    void abortStopsTheWholeWriteOfChanges()
    {
        QVERIFY(Start({}));
        ReadAndChange();
        const int before = rig_.sim->Commands().size();
        Memory().WriteAllChangesMenu->trigger();
        QVERIFY(Engine().TabRunning(OpTab::MemCh));  // the channels go first
        for (int press = 0; press < 3; ++press)
            rig_.Tab()->MemBankAbortButton->click();
        QVERIFY(testwait::WaitFor([this] { return Idle(); }, 120000));

        const QStringList sent = rig_.sim->Commands().mid(before);
        for (const QString& c : sent)
            QVERIFY2(!c.startsWith("SE") && !c.startsWith("MG"), qPrintable(sent.join(" | ")));
        // Nothing was checked, so nothing is settled.
        QCOMPARE(Memory().Changes().Counts(), (TChangeCounts{2, 1, 1, 0, 0}));
        QVERIFY2(details_.join("\n").contains("The changes not yet sent were left as they are."),
                 qPrintable(details_.join("\n")));
    }

    // Without the receiver's region confirmed no kind of change goes out: not the
    // channels, not the search bank, not the scan group that follows them.
    void aWriteThatCannotConfirmTheRegionSendsNothing_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<int>("dataRegion");  // -1: the region the read found
        QTest::addColumn<QString>("why");
        QTest::addColumn<bool>("groupOnly");  // only a scan group is changed
        const QString lost = QStringLiteral("did not answer the region query");
        const QString other = QStringLiteral("The receiver's region is USA, the data's is EURO.");
        QTest::newRow("RegionAnswerLost") << QStringList{"--no-answer", "AZ"} << -1 << lost << false;
        QTest::newRow("RegionQueryRefused") << QStringList{"--error", "AZ"} << -1 << lost << false;
        QTest::newRow("OtherRegion") << QStringList{} << 2 << other << false;
        QTest::newRow("GroupOnlyRegionAnswerLost") << QStringList{"--no-answer", "AZ"} << -1 << lost << true;
        QTest::newRow("GroupOnlyOtherRegion") << QStringList{} << 2 << other << true;
    }
    void aWriteThatCannotConfirmTheRegionSendsNothing()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(int, dataRegion);
        QFETCH(QString, why);
        QFETCH(bool, groupOnly);
        QVERIFY(Start(simArgs));
        TChangeCounts marked{2, 1, 1, 0, 0};
        if (groupOnly) {
            ReadAndChangeGroup();
            marked = {0, 0, 1, 0, 0};
        } else {
            ReadAndChange();
        }
        if (dataRegion >= 0) {
            Store().Region = dataRegion;  // as data made for another receiver
            Store().Known.Region = true;
        }
        const QJsonObject memory = rig_.sim->Dump();
        QStringList questions;
        const QStringList sent = WriteAll(&questions);

        // The records are read before the write; then no write mode, no record command.
        QVERIFY2(!sent.contains("IX1"), qPrintable(sent.join(" | ")));
        for (const QString& c : sent)
            QVERIFY2(!c.contains(' ') && !c.startsWith("MQ") && !c.startsWith("SX"), qPrintable(sent.join(" | ")));
        QVERIFY(rig_.sim->Dump() == memory);
        const QString said = details_.join("\n");
        QVERIFY2(said.contains(why) && said.contains("nothing was written"), qPrintable(said));
        QVERIFY2(!said.contains("link list was not saved"), qPrintable(said));
        QCOMPARE(Memory().Changes().Counts(), marked);
    }

    // A read asks only about the changed records it would replace, and does with them what the
    // user chose. Meanwhile 02-04 got another frequency at the receiver (before the read asked
    // for it): kept, it carries that frequency with the user's title.
    void aReadAsksBeforeItReplacesAChangedRecord_data()
    {
        QTest::addColumn<int>("choice");          // Write, Replace, Keep Mine, Cancel
        QTest::addColumn<QString>("title");       // 02-04's title afterwards
        QTest::addColumn<bool>("handFrequency");  // 02-04 holds the frequency stored by hand
        QTest::addColumn<bool>("marked");         // 02-04 and 02-01 still marked changed
        QTest::newRow("Replace") << 1 << "HAND EDIT" << true << false;
        QTest::newRow("KeepMine") << 2 << "CHANGED A" << true << true;
        QTest::newRow("Cancel") << 3 << "CHANGED A" << false << true;
    }
    void aReadAsksBeforeItReplacesAChangedRecord()
    {
        QFETCH(int, choice);
        QFETCH(QString, title);
        QFETCH(bool, handFrequency);
        QFETCH(bool, marked);
        // The first read asks 50 channels; the 51st main query opens the second read.
        QVERIFY(Start({"--hand-edit", "MA:51:MX0204 MP0 RF146.0 MD0F0 AU0 PT1 TTHAND EDIT"}));
        ReadAndChange();
        const std::int64_t readFreq = Store().MemChData[kBank][kChA].RxFreq;
        QStringList questions;
        UiPrompts::setChoiceHook([&](QWidget*, const QString& q, const QStringList& choices) {
            questions << q;
            return choices.size() == 4 ? choice : int(choices.size()) - 1;
        });
        const int before = rig_.sim->Commands().size();
        QTest::mouseClick(rig_.Tab()->MemBankDetailReadButton, Qt::LeftButton);
        QVERIFY(testwait::WaitFor([this] { return Idle(); }, 120000));

        QCOMPARE(questions.size(), 1);
        const QString& q = questions.first();
        QVERIFY2(q.contains("replace 2 changed record(s)") && q.contains("channel 02-04") && q.contains("channel 02-01"),
                 qPrintable(q));
        QVERIFY2(!q.contains("search bank") && !q.contains("scan group"), qPrintable(q));
        QCOMPARE(rig_.sim->Commands().size() > before, choice != 3);

        const TMemChElement& a = Store().MemChData[kBank][kChA];
        QCOMPARE(Title(a).trimmed(), title);
        QCOMPARE(a.RxFreq, handFrequency ? std::int64_t{146000000} : readFreq);
        TChangeTracker& changes = Memory().Changes();
        QCOMPARE(changes.IsChanged(ChannelId(kBank, kChA)), marked);
        QCOMPARE(changes.IsChanged(ChannelId(kBank, kChB)), marked);
        // What the read did not reach keeps its marks.
        QVERIFY(changes.IsChanged({RecordKind::SearchBank, kSearchBank}));
        QVERIFY(changes.IsChanged({RecordKind::ScanGroup, kScanGroup}));
        if (choice == 2) {
            // Kept over what the receiver holds now, which is the base a write compares with.
            const auto base = std::get<TMemChElement>(changes.State(ChannelId(kBank, kChA)).Base);
            QCOMPARE(base.RxFreq, std::int64_t{146000000});
            QCOMPARE(Title(base).trimmed(), QStringLiteral("HAND EDIT"));
            QCOMPARE(int(a.ReadState), int(readstate::kFullyRead));
        }
    }

    // A channel changed in its dialog while a bank read runs, before the read reached it: the
    // read does not take the change back, and what it read becomes the change's base.
    void anEditDuringAReadIsKept()
    {
        QVERIFY(Start({}));
        constexpr int kLate = 45;
        const int before = rig_.sim->Commands().size();
        rig_.Tab()->MemBankComboBox->setCurrentIndex(kBank);
        QTest::mouseClick(rig_.Tab()->MemBankDetailReadButton, Qt::LeftButton);
        QVERIFY(testwait::WaitFor([&] { return rig_.sim->Commands().size() > before + 10; }, 60000));
        QVERIFY(Engine().TabRunning(OpTab::MemCh));
        QVERIFY(ShowActive(*memChEdit_));
        memChEdit_->EditStart_MemCh(kBank, kLate, 0);
        QVERIFY(Engine().TabRunning(OpTab::MemCh));  // the read has not reached it yet
        TypeTitle(memChEdit_->TitleEdit, QStringLiteral("DURING READ"));
        QTest::mouseClick(memChEdit_->BitBtn1, Qt::LeftButton);
        QVERIFY(testwait::WaitFor([this] { return Idle(); }, 120000));

        const TMemChElement& late = Store().MemChData[kBank][kLate];
        QCOMPARE(Title(late).trimmed(), QStringLiteral("DURING READ"));
        const TRecordState st = Memory().Changes().State(ChannelId(kBank, kLate));
        QVERIFY(st.Changed && st.HasBase);
        const auto base = std::get<TMemChElement>(st.Base);
        QCOMPARE(base.RxFreq, late.RxFreq);
        QVERIFY(Title(base).trimmed() != QStringLiteral("DURING READ"));
        QVERIFY(base.ReadState != readstate::kUnknown);  // the read reached it
    }

    // Someone stores another frequency and title in 02-04 at the receiver while the program
    // reads the changed records again before the write (right after it asked for 02-01).
    // The write shows the three values and writes 02-04 only as the user chooses; the other
    // changes go out either way.
    void aRecordTheReceiverChangedIsWrittenOnlyAsChosen_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("receiverTitle");  // 02-04 on the receiver afterwards
        QTest::addColumn<bool>("handFrequency");     // it keeps the frequency stored by hand
        QTest::addColumn<bool>("marked");            // 02-04 still marked changed
        QTest::addColumn<QString>("summary");        // the last status line, in records
        const QString all = QStringLiteral("Write Changes: 4 of 4 record(s) written, 4 confirmed.");
        QTest::newRow("Leave") << int(ConflictChoice::Leave) << "HAND EDIT" << true << true
                               << "Write Changes: 3 of 4 record(s) written, 3 confirmed; 1 not written (still "
                                  "marked changed).";
        QTest::newRow("KeepReceiver") << int(ConflictChoice::KeepReceiver) << "HAND EDIT" << true << false
                                      << "Write Changes: 3 of 4 record(s) written, 3 confirmed; 1 kept as the "
                                         "receiver holds it.";
        QTest::newRow("Overwrite") << int(ConflictChoice::Overwrite) << "CHANGED A" << false << false << all;
        QTest::newRow("MineOnly") << int(ConflictChoice::MineOnly) << "CHANGED A" << true << false << all;
    }
    void aRecordTheReceiverChangedIsWrittenOnlyAsChosen()
    {
        QFETCH(int, choice);
        QFETCH(QString, receiverTitle);
        QFETCH(bool, handFrequency);
        QFETCH(bool, marked);
        QFETCH(QString, summary);
        // The bank read asks 50 channels; the 51st main query is the read of 02-01 before the write.
        QVERIFY(Start({"--hand-edit", "MA:51:MX0204 MP0 RF146.0 MD0F0 AU0 PT1 TTHAND EDIT"}));
        ReadAndChange();
        const std::int64_t readFreq = Store().MemChData[kBank][kChA].RxFreq;
        QVERIFY(readFreq != 146000000);
        QStringList shown;
        TConflictDialog::SetTestHook([&](TConflictDialog& dialog) {
            QTreeWidget* list = dialog.List();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* record = list->topLevelItem(i);
                shown << record->text(0);
                for (int f = 0; f < record->childCount(); ++f) {
                    const QTreeWidgetItem* field = record->child(f);
                    shown << QStringList{field->text(0), field->text(1), field->text(2), field->text(3)}.join('|');
                }
            }
            dialog.ChoiceBox(0)->setCurrentIndex(choice);
            dialog.accept();
            return dialog.Choices();
        });
        QStringList questions;
        WriteAll(&questions);

        // One record, with was | receiver now | yours for each field that parted.
        QVERIFY2(shown.value(0) == "channel 02-04", qPrintable(shown.join("\n")));
        const auto row = [&shown](const QString& field) {
            for (const QString& l : shown)
                if (l.startsWith(field + '|'))
                    return l.split('|');
            return QStringList();
        };
        const QStringList title = row("Title");
        QVERIFY2(title.size() == 4 && title[2].contains("HAND EDIT") && title[3].contains("CHANGED A"),
                 qPrintable(shown.join("\n")));
        const QStringList freq = row("Freq (MHz)");
        QVERIFY2(freq.size() == 4 && freq[2].startsWith("146.00000") && freq[1] == freq[3], qPrintable(shown.join("\n")));

        const QJsonObject held = Channels(rig_.sim->Dump()).at({kBank, kChA});
        QCOMPARE(held.value("Title").toString().trimmed(), receiverTitle);
        QCOMPARE(held.value("RxFreq").toInteger(), handFrequency ? 146000000 : readFreq);
        // The other changes went out and were settled.
        QCOMPARE(Channels(rig_.sim->Dump()).at({kBank, kChB}).value("Title").toString().trimmed(),
                 QStringLiteral("CHANGED B"));
        QCOMPARE(Memory().Changes().Counts(), (TChangeCounts{marked ? 1 : 0, 0, 0, 0, 0}));
        QCOMPARE(QString::fromStdString(Memory().Writer().Summary()), summary);
        if (!marked) {
            // What the program shows is what the receiver holds.
            QCOMPARE(Title(Store().MemChData[kBank][kChA]).trimmed(), receiverTitle);
            QCOMPARE(std::int64_t(Store().MemChData[kBank][kChA].RxFreq), handFrequency ? 146000000 : readFreq);
        } else {
            QCOMPARE(Title(Store().MemChData[kBank][kChA]).trimmed(), QStringLiteral("CHANGED A"));
            QVERIFY2(details_.join("\n").contains(
                         "Not written, the receiver's record changed since it was read: channel 02-04 ("),
                     qPrintable(details_.join("\n")));
        }
    }

    // "1Ch Write" of a changed channel: written, read back, settled.
    void anOrdinaryWriteIsCheckedToo()
    {
        QVERIFY(Start({}));
        rig_.Tab()->MemBankComboBox->setCurrentIndex(kBank);
        QVERIFY(ClickAndWait(rig_.Tab()->MemBankDetailReadButton));
        SetTitleText(Store().MemChData[kBank][kChA].Title, u"ONE CHANNEL ");
        Memory().StoreEdited(QStringLiteral("Edit Channel"));
        QVERIFY(Memory().Changes().IsChanged(ChannelId(kBank, kChA)));

        const int before = rig_.sim->Commands().size();
        rig_.Tab()->SetCurrentRow(kChA + 1);
        QVERIFY(ClickAndWait(rig_.Tab()->MemChWriteButton));
        const QStringList sent = rig_.sim->Commands().mid(before);
        QVERIFY2(sent.indexOf(QRegularExpression("MX0204.*")) < sent.lastIndexOf("MA0204"), qPrintable(sent.join(" | ")));
        QCOMPARE(Memory().Changes().Total(), 0);
        QVERIFY2(rig_.outcomes.isEmpty(), qPrintable(details_.join("\n")));
    }
};

QTEST_MAIN(ChangesE2eTest)
#include "changes_e2e_test.moc"
