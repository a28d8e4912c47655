// SPDX-License-Identifier: GPL-3.0-or-later
// The search bank edit dialog driven as a user drives it: the range edges, the step and
// adjust lists, F-AU on the lower edge, the WC box checked on every keystroke. The cases
// both edit dialogs share are in edit_dialogs_test.cpp.
#include "DialogTestKit.h"
#include "TFormSearchBankEdit.h"

#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// The one bank every case edits: Open puts its record in the store, and loadCaptionAndControls
// expects this number in the caption as "Bank:12".
constexpr int kBank = 12;

using kit::Bank;

}  // namespace

class SearchBankEditTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TStore> store;
    // cleanup drops the dialog before init replaces the store it was built on, so a dialog never
    // outlives its store between cases.
    std::unique_ptr<TFormSearchBankEdit> dlg;
    // Gathers every text the dialog hands to ShowMessage instead of showing it; init clears it for
    // each case.
    QStringList messages;
    // Counts calls of the stored hook: rangeEdges expects one after OK when the edit was accepted
    // and none when it was refused.
    int storedCalls = 0;

    // Puts the record into the store before EditStart_SearchBank, so the dialog loads it. The
    // dialog is shown and activated first, as a user would have it.
    void Open(const TSearchBankElement& rec)
    {
        store->SearchBankData[kBank] = rec;
        QVERIFY(kit::ShowActive(*dlg));
        dlg->EditStart_SearchBank(kBank, 0);
    }
    QLineEdit* Edit(const char* name) { return kit::Find<QLineEdit>(*dlg, name); }
    QComboBox* List(const char* name) { return kit::Find<QComboBox>(*dlg, name); }
    QCheckBox* Check(const char* name) { return kit::Find<QCheckBox>(*dlg, name); }
    QPushButton* Button(const char* name) { return kit::Find<QPushButton>(*dlg, name); }
    // What OK wrote, as opposed to SearchBankEditData, the dialog's working copy; a refused edit
    // must leave this byte for byte as Open put it.
    const TSearchBankElement& Stored() const { return store->SearchBankData[kBank]; }

private slots:
    // The order matters: the store is emptied and given its default offsets before the dialog is
    // built on it, and the offset lists are filled only after construction. The hooks go onto each
    // new dialog.
    void init()
    {
        store = std::make_unique<TStore>();
        store->EmptyData_Init();
        kit::FillDefaultOffsets(*store);
        dlg = std::make_unique<TFormSearchBankEdit>(*store);
        dlg->SetOffsetIndexComboBoxItems();
        messages.clear();
        storedCalls = 0;
        dlg->ShowMessage = [this](const QString& text) { messages << text; };
        dlg->SetStoredHook([this] { ++storedCalls; });
    }
    void cleanup() { dlg.reset(); }

    // A bank number outside the bank list, here 40 or -1, leaves OK (BitBtn1) disabled. The delete
    // button and the pass box of the other edit dialog do not exist here.
    void loadCaptionAndControls()
    {
        QVERIFY(kit::ShowActive(*dlg));
        dlg->EditStart_SearchBank(kBank, 0);
        QCOMPARE(dlg->windowTitle(), QString("Bank:12  SearchBank Edit"));
        QCOMPARE(kit::Find<QLabel>(*dlg, "SearchBankLabel")->text(), QString("Bank:12"));
        QVERIFY(Button("BitBtn1")->isEnabled());
        QVERIFY(!kit::Find<QPushButton>(*dlg, "DeleteButton"));
        QVERIFY(!kit::Find<QCheckBox>(*dlg, "PassCheckBox"));
        dlg->EditStart_SearchBank(40, 0);
        QVERIFY(!Button("BitBtn1")->isEnabled());
        dlg->EditStart_SearchBank(-1, 0);
        QVERIFY(!Button("BitBtn1")->isEnabled());
    }

    // Edges are typed in MHz and held in Hz. For example, "430" becomes 430000000 and is shown
    // reformatted as "0430.00000". Emptying U clears the defined flag and zeroes HighFreq. An
    // unreadable value keeps its typed text and leaves the record unchanged.
    void rangeEdges_data()
    {
        QTest::addColumn<bool>("startDefined");  // 430..440 already stored
        QTest::addColumn<QString>("lowTyped");   // null: the box is not touched
        QTest::addColumn<QString>("highTyped");
        QTest::addColumn<QString>("lowShown");
        QTest::addColumn<QString>("highShown");
        QTest::addColumn<int>("defined");
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        QTest::addColumn<bool>("refused");  // then the bank keeps what it held, and OK waits
        QTest::newRow("L 430, U 440") << false << "430"
                                      << "440"
                                      << "0430.00000"
                                      << "0440.00000" << 1 << qint64(430000000) << qint64(440000000) << false;
        QTest::newRow("emptying U") << true << QString() << ""
                                    << "0430.00000"
                                    << "" << 0 << qint64(430000000) << qint64(0) << false;
        QTest::newRow("invalid U 3000.5") << true << QString() << "3000.5"
                                          << "0430.00000"
                                          << "3000.5" << 1 << qint64(430000000) << qint64(440000000) << true;
        QTest::newRow("L above U stored as typed") << true << "450" << QString() << "0450.00000"
                                                   << "0440.00000" << 1 << qint64(450000000) << qint64(440000000)
                                                   << false;
        QTest::newRow("invalid L 0.05") << true << "0.05" << QString() << "0.05"
                                        << "0440.00000" << 1 << qint64(430000000) << qint64(440000000) << true;
    }
    // Checks both what the boxes show and the dialog's working record, then clicks OK. A disabled
    // OK ignores the click, so a refused row stores nothing and the store stays equal to the
    // start.
    void rangeEdges()
    {
        QFETCH(bool, startDefined);
        QFETCH(QString, lowTyped);
        QFETCH(QString, highTyped);
        QFETCH(QString, lowShown);
        QFETCH(QString, highShown);
        QFETCH(int, defined);
        QFETCH(qint64, low);
        QFETCH(qint64, high);
        QFETCH(bool, refused);
        const TSearchBankElement start = startDefined ? Bank(430000000, 440000000) : Bank(0, 0);
        Open(start);
        // A null string means the box is not touched. "" is empty but not null, so the "emptying
        // U" row does type an empty edge.
        if (!lowTyped.isNull())
            kit::TypeAndLeave(Edit("L_FreqEdit"), lowTyped);
        if (!highTyped.isNull())
            kit::TypeAndLeave(Edit("U_FreqEdit"), highTyped);
        QCOMPARE(Edit("L_FreqEdit")->text(), lowShown);
        QCOMPARE(Edit("U_FreqEdit")->text(), highShown);
        const TSearchBankElement& r = dlg->SearchBankEditData;
        QCOMPARE(int(r.Flags_RegistedFlag), defined);
        QCOMPARE(r.LowFreq, low);
        QCOMPARE(r.HighFreq, high);
        QCOMPARE(Button("BitBtn1")->isEnabled(), !refused);

        kit::Click(Button("BitBtn1"));
        QCOMPARE(storedCalls, refused ? 0 : 1);
        QVERIFY(kit::SameBytes(Stored(), refused ? start : dlg->SearchBankEditData));
    }

    // With F-AU checked on a Japanese region store, a lower edge of 351.2 MHz fills mode D-CR, a
    // 6k IFBW and a 6250 Hz step into the record. The step list still shows the 10k it loaded, and
    // the IFBW list is disabled.
    void bandPlanOnLowerEdgeLeavesStepListAlone()
    {
        store->Region = 1;  // JAPAN
        const TSearchBankElement start = Bank(0, 0);
        Open(start);
        QCOMPARE(List("StepFreqComboBox")->currentText(), QString("10k"));
        // F-AU is set before the edge is typed, so leaving the lower edge is what applies the band
        // plan.
        kit::Click(Check("F_AUCheckBox"));
        kit::TypeAndLeave(Edit("L_FreqEdit"), QStringLiteral("351.2"));

        TSearchBankElement expected = start;
        expected.LowFreq = 351200000;
        expected.Flags_RegistedFlag = 1;
        expected.ReadState = readstate::kUserMain;
        expected.Dem_AutoBand = 1;
        expected.Dem_DModeEnable = 1;
        expected.DMode = 3;
        expected.AMode = 0;
        expected.IFBW = 4;
        expected.StepFreq = 6250;
        expected.AdjFreq = 0;
        expected.OffsetFreq = 0;
        QVERIFY(kit::SameBytes(dlg->SearchBankEditData, expected));
        QCOMPARE(List("ModeComboBox")->currentText(), QString("D-CR"));
        QCOMPARE(List("IFBWComboBox")->currentText(), QString("  6k"));
        QVERIFY(!List("IFBWComboBox")->isEnabled());
        QCOMPARE(List("StepFreqComboBox")->currentText(), QString("10k"));
    }

    // In these rows the adjust list ends at half the step: 3.125k for 6.25k, 250k for 500k. A
    // 0.01k step leaves only "0 ".
    void stepPickRebuildsAdjustList_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("hz");
        QTest::addColumn<QStringList>("adjustItems");
        QTest::newRow("6.25k") << "6.25k" << 6250
                               << QStringList{"0 ", "0 ", "0.05k", "0.25k", "0.5k", "1k", "2.5k", "3.125k"};
        QTest::newRow("0.01k") << "0.01k" << 10 << QStringList{"0 "};
        QTest::newRow("500k") << "500k" << 500000
                              << QStringList{"0 ",     "0 ",    "0.05k",  "0.25k", "0.5k", "1k",    "2.5k",
                                             "3.125k", "3.75k", "4.166k", "4.5k",  "5k",   "6.25k", "7.5k",
                                             "10k",    "12.5k", "15k",    "25k",   "50k",  "250k"};
    }
    // The start has a 5k adjust and auto band set. Picking a step empties the adjust back to
    // position 0 and AdjFreq 0. It also clears Dem_AutoBand and the F-AU box and marks the record
    // kUserMain.
    void stepPickRebuildsAdjustList()
    {
        QFETCH(QString, step);
        QFETCH(int, hz);
        QFETCH(QStringList, adjustItems);
        TSearchBankElement start = Bank(430000000, 440000000);
        start.AdjFreq = 5000;
        start.Dem_AutoBand = 1;
        Open(start);
        QCOMPARE(List("AdjStepComboBox")->currentText(), QString("5k"));
        QVERIFY(kit::Pick(List("StepFreqComboBox"), step));
        QCOMPARE(kit::Items(List("AdjStepComboBox")), adjustItems);
        QCOMPARE(List("AdjStepComboBox")->currentIndex(), 0);
        QVERIFY(!Check("F_AUCheckBox")->isChecked());
        TSearchBankElement expected = start;
        expected.StepFreq = hz;
        expected.AdjFreq = 0;
        expected.Dem_AutoBand = 0;
        expected.ReadState = readstate::kUserMain;
        QVERIFY(kit::SameBytes(dlg->SearchBankEditData, expected));
    }

    // An adjust pick sets AdjFreq in Hz (2.5k gives 2500), clears auto band and F-AU in the same
    // way, and leaves the step as stored.
    void adjustPick()
    {
        TSearchBankElement start = Bank(430000000, 440000000);
        start.Dem_AutoBand = 1;
        Open(start);
        QVERIFY(kit::Pick(List("AdjStepComboBox"), QStringLiteral("2.5k")));
        TSearchBankElement expected = start;
        expected.AdjFreq = 2500;
        expected.Dem_AutoBand = 0;
        expected.ReadState = readstate::kUserMain;
        QVERIFY(kit::SameBytes(dlg->SearchBankEditData, expected));
        QVERIFY(!Check("F_AUCheckBox")->isChecked());
    }

    // A step the list lacks, such as 8000 Hz or 0, is shown as 9k. Its 11 adjust items end at
    // 4.5k. The step 8330 shows 8.333k with 10 items, and 4160 lands on the last, "4.166k", at
    // position 9. An adjust that matches no item, such as 12500 or 1234 on a 10k step, leaves
    // position -1.
    void loadStepAndAdjust_data()
    {
        QTest::addColumn<int>("stepHz");
        QTest::addColumn<int>("adjHz");
        QTest::addColumn<QString>("stepShown");
        QTest::addColumn<int>("adjustItems");
        QTest::addColumn<int>("adjustPosition");
        QTest::newRow("10k, 5k") << 10000 << 5000 << "10k" << 12 << 11;
        QTest::newRow("10k, 12.5k beyond the list") << 10000 << 12500 << "10k" << 12 << -1;
        QTest::newRow("band plan 8000 shows 9k") << 8000 << 0 << "9k" << 11 << 0;
        QTest::newRow("blank bank, step 0") << 0 << 0 << "9k" << 11 << 0;
        QTest::newRow("receiver's 10 Hz readings") << 8330 << 4160 << "8.333k" << 10 << 9;
        QTest::newRow("adjust without a position") << 10000 << 1234 << "10k" << 12 << -1;
    }
    void loadStepAndAdjust()
    {
        QFETCH(int, stepHz);
        QFETCH(int, adjHz);
        QFETCH(QString, stepShown);
        QFETCH(int, adjustItems);
        QFETCH(int, adjustPosition);
        TSearchBankElement start = Bank(430000000, 440000000);
        start.StepFreq = stepHz;
        start.AdjFreq = adjHz;
        Open(start);
        QCOMPARE(List("StepFreqComboBox")->currentText(), stepShown);
        QCOMPARE(List("AdjStepComboBox")->count(), adjustItems);
        QCOMPARE(List("AdjStepComboBox")->currentIndex(), adjustPosition);
        // Showing a step or adjust the lists cannot name leaves the record as it was.
        QVERIFY(kit::SameBytes(dlg->SearchBankEditData, start));
    }

    // Every keystroke is checked: a number the field takes is stored at once; one it cannot
    // take (empty, above 511) is marked and keeps the last stored value.
    void wcCheckedOnEveryKeystroke()
    {
        TSearchBankElement start = Bank(430000000, 440000000);
        // kFullyRead is set here so the final check can show that typing in WC, unlike a step or
        // adjust pick, leaves ReadState alone.
        start.ReadState = readstate::kFullyRead;
        start.DCR_WHITE = 5;
        Open(start);
        QLineEdit* wc = Edit("DCR_WCEdit");
        // Emptying the box is refused: the text stays empty, the record keeps 5, and OK is
        // disabled until a valid value returns.
        kit::TypeInto(wc, QString());
        QCOMPARE(wc->text(), QString());
        QCOMPARE(int(dlg->SearchBankEditData.DCR_WHITE), 5);
        QVERIFY(!Button("BitBtn1")->isEnabled());
        struct Key {
            Qt::Key key;
            int stored;
            const char* shown;
            bool refused;
        };
        // Traced: "6" stores 6 and "60" stores 60. "600" is above 511, so it is refused and 60 is
        // kept. Backspace returns to "60", which is accepted again. "605" is refused in the same
        // way.
        const Key keys[] = {{Qt::Key_6, 6, "6", false},
                            {Qt::Key_0, 60, "60", false},
                            {Qt::Key_0, 60, "600", true},
                            {Qt::Key_Backspace, 60, "60", false},
                            {Qt::Key_5, 60, "605", true},
                            {Qt::Key_Backspace, 60, "60", false}};
        for (const Key& k : keys) {
            QTest::keyClick(wc, k.key);
            QCOMPARE(int(dlg->SearchBankEditData.DCR_WHITE), k.stored);
            QCOMPARE(wc->text(), QString(k.shown));
            QCOMPARE(Button("BitBtn1")->isEnabled(), !k.refused);
        }
        // No keystroke, accepted or refused, touched ReadState.
        QCOMPARE(int(dlg->SearchBankEditData.ReadState), int(readstate::kFullyRead));
    }
};

// QtTest creates the application and runs each private slot as a case, with init before it and
// cleanup after it.
QTEST_MAIN(SearchBankEditTest)
#include "searchbank_edit_test.moc"
