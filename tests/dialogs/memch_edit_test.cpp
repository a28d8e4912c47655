// SPDX-License-Identifier: GPL-3.0-or-later
// The channel edit dialog driven as a user drives it: typing into boxes and leaving them,
// clicking boxes and buttons, picking list items. Every case checks the working record or
// the store byte for byte where the rule says what must (and must not) change. The cases
// both edit dialogs share are in edit_dialogs_test.cpp.
#include "DialogTestKit.h"
#include "TFormMemChEdit.h"

#include <QLabel>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Same slot as MemChRig; refusal messages name it as 03-07.
constexpr int kBank = 3;
constexpr int kCh = 7;

using kit::AmChannel;

// A channel read in full: a write sends its parameters, so the dialog takes changes to them.
TMemChElement ReadChannel(std::int64_t freq)
{
    // AmChannel leaves ReadState at zero, which the dialog treats as never read: rows starting
    // from 0 have their parameter changes refused. Tests that change parameters start here
    // instead.
    TMemChElement r = AmChannel(freq);
    r.ReadState = readstate::kFullyRead;
    return r;
}

}  // namespace

// Each test function gets a fresh store and dialog from init, with hooks that record what the
// dialog reports.
class MemChEditTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TStore> store;
    // cleanup destroys the dialog before init replaces the store it refers to.
    std::unique_ptr<TFormMemChEdit> dlg;
    QStringList messages;
    int storedCalls = 0;
    // Counts clicks on the offset list button, seen through the offset list hook.
    int offsetListCalls = 0;

    // Writes the tested slot, shows the dialog and loads bank 3 channel 7. A failed QVERIFY
    // returns from Open only.
    void Open(const TMemChElement& rec)
    {
        store->MemChData[kBank][kCh] = rec;
        QVERIFY(kit::ShowActive(*dlg));
        dlg->EditStart_MemCh(kBank, kCh, 0);
    }
    // Each call looks the control up by name again, so no pointer is kept across the rebuild of
    // dlg in offsetChoice.
    QLineEdit* Edit(const char* name) { return kit::Find<QLineEdit>(*dlg, name); }
    QComboBox* List(const char* name) { return kit::Find<QComboBox>(*dlg, name); }
    QCheckBox* Check(const char* name) { return kit::Find<QCheckBox>(*dlg, name); }
    QPushButton* Button(const char* name) { return kit::Find<QPushButton>(*dlg, name); }
    // The store slot changes only on OK; MemChEditData is the working copy.
    const TMemChElement& Stored() const { return store->MemChData[kBank][kCh]; }

private slots:
    // Follows the same order as the shared rig: store emptied, offsets filled, dialog built,
    // offset items set, hooks installed, counters cleared.
    void init()
    {
        store = std::make_unique<TStore>();
        store->EmptyData_Init();
        kit::FillDefaultOffsets(*store);
        dlg = std::make_unique<TFormMemChEdit>(*store);
        dlg->SetOffsetIndexComboBoxItems();
        messages.clear();
        storedCalls = 0;
        offsetListCalls = 0;
        dlg->ShowMessage = [this](const QString& text) { messages << text; };
        dlg->SetStoredHook([this] { ++storedCalls; });
        dlg->SetOffsetListHook([this] { ++offsetListCalls; });
    }
    void cleanup() { dlg.reset(); }

    // Banks run 0..39 and channels 0..49. One past either end, or -1, must be refused.
    void loadRangeAndCaption_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("okEnabled");
        QTest::newRow("first") << 0 << 0 << true;
        QTest::newRow("last") << 39 << 49 << true;
        QTest::newRow("bank -1") << -1 << 0 << false;
        QTest::newRow("bank 40") << 40 << 0 << false;
        QTest::newRow("channel -1") << 0 << -1 << false;
        QTest::newRow("channel 50") << 0 << 50 << false;
    }
    void loadRangeAndCaption()
    {
        QFETCH(int, bank);
        QFETCH(int, channel);
        QFETCH(bool, okEnabled);
        QVERIFY(kit::ShowActive(*dlg));
        // Before any load, the focus is on OK.
        QCOMPARE(QApplication::focusWidget(), Button("BitBtn1"));
        // A valid load comes first, so a refused load can be seen to keep the previous bank and
        // channel in the caption.
        dlg->EditStart_MemCh(kBank, kCh, 0);
        dlg->EditStart_MemCh(bank, channel, 0);
        QCOMPARE(Button("BitBtn1")->isEnabled(), okEnabled);
        // Accepted rows show their own place; refused rows still show kBank and kCh.
        const QString place = okEnabled ? QStringLiteral("Bank:%1 Ch:%2").arg(bank).arg(channel)
                                        : QStringLiteral("Bank:%1 Ch:%2").arg(kBank).arg(kCh);
        QCOMPARE(dlg->windowTitle(), place + QStringLiteral("  MemCh Edit"));
        QCOMPARE(kit::Find<QLabel>(*dlg, "BankChLabel")->text(), place);
        if (!okEnabled) {
            // Enter in a box does nothing while OK is disabled.
            kit::Click(Edit("TitleEdit"));
            QTest::keyClick(Edit("TitleEdit"), Qt::Key_Return);
            QVERIFY(dlg->isVisible());
            QCOMPARE(storedCalls, 0);
        }
    }

    void loadShowsEveryField()
    {
        TMemChElement r = AmChannel(154443750);
        r.Dem_DModeEnable = 1;
        r.DMode = 2;
        r.AMode = 0;
        r.IFBW = 0;  // a stored position wins over the digital default
        r.Dem_AutoBand = 1;
        r.MemFlag_ProtectFlag = 1;
        r.MemFlag_Pass = 1;
        r.RF_ATT = 0;
        r.OffsetFreq = -25;
        r.RF_SQ_N_L_Type = 2;
        r.Dem_DENOIS = 1;
        r.RF_AGC = 3;
        r.Dem_SQL_Type = 4;
        r.CTCSS_CODE = 15;
        r.DCS_CODE = 2;
        r.VoiceSCR = 234;
        r.Dem_DigiDecode = 1;
        r.RF_IF_Inv = 1;
        r.DCR_CODE = 32767;
        r.DCR_WHITE = 511;
        r.NXDN_RANCodeMute = 1;
        r.NXDN_RANCode = 64;
        r.Dem_DMR_Slot = 3;
        r.DMR_ColorCodeMute = 1;
        r.DMR_ColorCode = 16;
        r.P25_NACCodeMute = 1;
        r.P25_NACCode = 0xABC;
        r.RF_TETRA_Slot = 3;
        SetTitleText(r.Title, u"LOADED TITLE");
        Open(r);

        // Hz shows as MHz with four integer digits and five decimals: 154443750 becomes
        // "0154.44375".
        QCOMPARE(Edit("RxFreqEdit")->text(), QString("0154.44375"));
        QCOMPARE(Edit("TitleEdit")->text(), QString("LOADED TITLE"));
        // The box shows the stored value times ten: 234 reads "2340".
        QCOMPARE(Edit("V_SCREdit")->text(), QString("2340"));
        QCOMPARE(Edit("DCR_EncCodeEdit")->text(), QString("32767"));
        QCOMPARE(Edit("DCR_WCEdit")->text(), QString("511"));
        QCOMPARE(Edit("NXDN_RANEdit")->text(), QString("64"));
        QCOMPARE(Edit("DMR_ColorEdit")->text(), QString("16"));
        // Hexadecimal, in capitals.
        QCOMPARE(Edit("P25_NACEdit")->text(), QString("ABC"));
        // Each list shows the record's field. RF_ATT 0 is "AMP", and DCS_CODE 2 is " 17" with its
        // leading blank. OffsetFreq -25 selects item 25 with Minus checked, and that item shows
        // fixed[5], 9000000 Hz.
        const std::pair<const char*, const char*> lists[] = {
            {"ModeComboBox", "DMR"},
            {"IFBWComboBox", "200k"},
            {"ATT_AMPComboBox", "AMP"},
            {"SQ_TypeComboBox", "LSQ"},
            {"NRComboBox", "LOW"},
            {"AGCComboBox", "RF-G"},
            {"SQLComboBox", "RTN"},
            {"CTCSSComboBox", "100.0Hz"},
            {"DCSComboBox", " 17"},
            {"IFDIRComboBox", "INV"},
            {"DMR_SlotComboBox", "2"},
            {"T_TC_SlotComboBox", "3"},
            {"OffsetIndexComboBox", "25 (0009.00000MHz)"},
        };
        for (const auto& [name, text] : lists)
            QVERIFY2(List(name)->currentText() == QString(text), name);
        // For this digital record the bandwidth list stays shown but disabled, and the IF
        // direction list is hidden.
        QVERIFY(!List("IFBWComboBox")->isEnabled());
        QVERIFY(!List("IFDIRComboBox")->isVisible());
        for (const char* name : {"F_AUCheckBox", "ProtectCheckBox", "PassCheckBox", "OffsetMinusCheckBox",
                                 "DigiDecodeCheckBox", "NXDN_RANCheckBox", "DMR_ColorCheckBox", "P25_NACCheckBox"})
            QVERIFY2(Check(name)->isChecked(), name);
        // The load alone leaves the working copy equal to the record, byte for byte.
        QVERIFY(kit::SameBytes(dlg->MemChEditData, r));
    }

    // A refused frequency stays in the box, marked with the allowed range; the channel keeps
    // its frequency and OK waits until the box holds something the channel can take.
    void rxFreqInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<qint64>("freq");
        QTest::addColumn<int>("registered");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("readState");
        QTest::newRow("154.44375") << "154.44375" << false << qint64(154443750) << 1 << "0154.44375" << int(readstate::kUserMain);
        // The limits are 0.1 and 3000 MHz inclusive: 0.05 and 3000.5 are refused and 3000.0 is
        // taken.
        QTest::newRow("0.05 below range") << "0.05" << true << qint64(0) << 0 << "" << 0;
        QTest::newRow("3000.5 above range") << "3000.5" << true << qint64(0) << 0 << "" << 0;
        QTest::newRow("3000.0 top of range") << "3000.0" << false << qint64(3000000000) << 1 << "3000.00000" << int(readstate::kUserMain);
        // Blanks around the text are dropped; a blank among the digits is refused.
        QTest::newRow("blanks around fixed form")
            << "  0154.44375  " << false << qint64(154443750) << 1 << "0154.44375" << int(readstate::kUserMain);
        QTest::newRow("blank inside digits") << "15 4.44375" << true << qint64(0) << 0 << "" << 0;
        // A number without a point is read as MHz: 145 becomes 145000000 Hz, shown as
        // "0145.00000".
        QTest::newRow("no point") << "145" << false << qint64(145000000) << 1 << "0145.00000" << int(readstate::kUserMain);
        QTest::newRow("no point above range") << "5000" << true << qint64(0) << 0 << "" << 0;
        QTest::newRow("3500 as a new user types it") << "3500" << true << qint64(0) << 0 << "" << 0;
        // An emptied box means no frequency: RxFreq 0, the in-use flag cleared and ReadState left
        // at 0.
        QTest::newRow("emptied: no frequency") << "" << false << qint64(0) << 0 << "" << 0;
    }
    void rxFreqInput()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(qint64, freq);
        QFETCH(int, registered);
        QFETCH(QString, shown);
        QFETCH(int, readState);
        // AmChannel starts at ReadState 0, so an accepted frequency makes the channel kUserMain.
        const TMemChElement start = AmChannel(145000000);
        Open(start);
        kit::TypeAndLeave(Edit("RxFreqEdit"), typed);
        QVERIFY(kit::SameBytes(Stored(), start));  // nothing reaches the store before OK
        // The label exists with the dialog and is visible only while a box is refused.
        auto* problem = dlg->findChild<QLabel*>("ProblemLabel");
        QVERIFY(problem);

        if (refused) {
            QCOMPARE(Edit("RxFreqEdit")->text(), typed);
            QVERIFY(kit::SameBytes(dlg->MemChEditData, start));
            QVERIFY(!Button("BitBtn1")->isEnabled());
            QVERIFY(problem->isVisible());
            QVERIFY2(problem->text().contains(QStringLiteral("0.1 to 3000 MHz")), qPrintable(problem->text()));
            // The refused box's tooltip carries the same text as the label.
            QCOMPARE(Edit("RxFreqEdit")->toolTip(), problem->text());
            // Enter does not store the refused channel either.
            QTest::keyClick(Edit("RxFreqEdit"), Qt::Key_Return);
            QVERIFY(dlg->isVisible());
            QVERIFY(kit::SameBytes(Stored(), start));
            // Fixing the text enables OK and stores the fixed frequency.
            kit::TypeAndLeave(Edit("RxFreqEdit"), QStringLiteral("146.5"));
            QVERIFY(Button("BitBtn1")->isEnabled());
            QVERIFY(!problem->isVisible());
            // The corrected text 146.5 reaches the working copy as 146500000 Hz.
            QCOMPARE(dlg->MemChEditData.RxFreq, std::int64_t(146500000));
            return;
        }
        QCOMPARE(Edit("RxFreqEdit")->text(), shown);
        QVERIFY(Button("BitBtn1")->isEnabled());
        QVERIFY(!problem->isVisible());
        TMemChElement expected = start;
        expected.RxFreq = freq;
        // Only the frequency, the in-use flag and the read state may differ from the start record.
        expected.MemFlag_RegistedFlag = static_cast<std::uint8_t>(registered);
        expected.ReadState = static_cast<std::uint8_t>(readState);
        QVERIFY(kit::SameBytes(dlg->MemChEditData, expected));

        kit::Click(Button("BitBtn1"));
        QVERIFY(!dlg->isVisible());
        // OK stores once and calls the hook once.
        QCOMPARE(storedCalls, 1);
        QVERIFY(kit::SameBytes(Stored(), expected));
    }

    // Loading another channel drops the marks of a refused box and enables OK again.
    void loadingClearsARefusedBox()
    {
        Open(AmChannel(145000000));
        // 99999 is refused by the V.SCR box, so OK is disabled before the reload.
        kit::TypeAndLeave(Edit("V_SCREdit"), QStringLiteral("99999"));
        QVERIFY(!Button("BitBtn1")->isEnabled());
        Open(AmChannel(146000000));
        QVERIFY(Button("BitBtn1")->isEnabled());
        QVERIFY(Edit("V_SCREdit")->toolTip().isEmpty());
        QVERIFY(!dlg->findChild<QLabel*>("ProblemLabel")->isVisible());
    }

    // Tab walks the dialog as it reads: frequency, F-AU, title, then on through the lists;
    // Delete, OK and CANCEL come last instead of right after the frequency.
    void tabFollowsTheLayout()
    {
        // The next control a Tab reaches (the chain also holds labels and group boxes).
        const auto next = [this](const char* name) {
            // Starting after the named control, follows the chain and skips widgets without Tab
            // focus. An empty name means the chain ended.
            QWidget* w = dlg->findChild<QWidget*>(QLatin1String(name))->nextInFocusChain();
            while (w && !(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            return w ? w->objectName() : QString();
        };
        QCOMPARE(next("RxFreqEdit"), QStringLiteral("F_AUCheckBox"));
        QCOMPARE(next("F_AUCheckBox"), QStringLiteral("TitleEdit"));
        QCOMPARE(next("DeleteButton"), QStringLiteral("BitBtn1"));
        QCOMPARE(next("BitBtn1"), QStringLiteral("BitBtn2"));
        // Delete no longer comes right after the last check box.
        QVERIFY(next("PassCheckBox") != QStringLiteral("DeleteButton"));
    }

    void typedBoxCompletesBeforeOk_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("click OK") << false;
        QTest::newRow("Enter") << true;
    }
    // The frequency is typed but the box is never left, so OK and Enter must both take the pending
    // text.
    void typedBoxCompletesBeforeOk()
    {
        QFETCH(bool, enter);
        // An empty slot with no in-use flag.
        Open(AmChannel(0));
        kit::TypeInto(Edit("RxFreqEdit"), QStringLiteral("430.5"));
        if (enter)
            QTest::keyClick(Edit("RxFreqEdit"), Qt::Key_Return);
        else
            kit::Click(Button("BitBtn1"));
        QVERIFY(!dlg->isVisible());
        // 430.5 MHz gives 430500000 Hz and sets the in-use flag.
        QCOMPARE(Stored().RxFreq, std::int64_t(430500000));
        QCOMPARE(Stored().MemFlag_RegistedFlag, std::uint8_t(1));
    }

    void bandPlanOnFrequencyExit_data()
    {
        QTest::addColumn<bool>("fau");
        QTest::newRow("F-AU on") << true;
        QTest::newRow("F-AU off") << false;
    }
    // F-AU is checked while the frequency box is empty, so the plan can apply only when the typed
    // frequency leaves the box.
    void bandPlanOnFrequencyExit()
    {
        QFETCH(bool, fau);
        store->Region = 0;  // USA
        const TMemChElement start = AmChannel(0);
        Open(start);
        if (fau)
            kit::Click(Check("F_AUCheckBox"));
        // For 146.5 MHz in region 0 the plan gives FM, step 12500, IFBW 3 shown as " 15k", and
        // offset -20 (item 20 with Minus checked).
        kit::TypeAndLeave(Edit("RxFreqEdit"), QStringLiteral("146.5"));

        TMemChElement expected = start;
        expected.RxFreq = 146500000;
        expected.MemFlag_RegistedFlag = 1;
        expected.ReadState = readstate::kUserMain;
        if (fau) {
            expected.Dem_AutoBand = 1;
            expected.StepFreq = 12500;
            expected.AdjFreq = 0;
            expected.Dem_DModeEnable = 0;
            expected.AMode = 0;
            expected.DMode = 0;
            expected.IFBW = 3;
            expected.OffsetFreq = -20;
        }
        QVERIFY(kit::SameBytes(dlg->MemChEditData, expected));
        QCOMPARE(Check("F_AUCheckBox")->isChecked(), fau);
        // Without F-AU the channel keeps AmChannel's AMode 1 as AM, IFBW 1 as " 8k" and offset 5
        // as item 5.
        QCOMPARE(List("ModeComboBox")->currentText(), fau ? QString("FM") : QString("AM"));
        QCOMPARE(List("IFBWComboBox")->currentText(), fau ? QString(" 15k") : QString(" 8k"));
        QCOMPARE(Check("OffsetMinusCheckBox")->isChecked(), fau);
        QCOMPARE(List("OffsetIndexComboBox")->currentIndex(), fau ? 20 : 5);
    }

    // With a frequency already set, checking F-AU applies the plan at once. Unchecking clears only
    // Dem_AutoBand and keeps what the plan set.
    void checkingFauAppliesPlanAndUncheckingKeepsIt()
    {
        store->Region = 0;
        const TMemChElement start = AmChannel(146500000);
        Open(start);
        kit::Click(Check("F_AUCheckBox"));
        QCOMPARE(dlg->MemChEditData.Dem_AutoBand, std::uint8_t(1));
        QCOMPARE(dlg->MemChEditData.StepFreq, 12500);
        QCOMPARE(dlg->MemChEditData.OffsetFreq, std::int16_t(-20));
        QCOMPARE(List("ModeComboBox")->currentText(), QString("FM"));
        TMemChElement expected = dlg->MemChEditData;
        expected.Dem_AutoBand = 0;
        kit::Click(Check("F_AUCheckBox"));
        QVERIFY(kit::SameBytes(dlg->MemChEditData, expected));
    }

    void title_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("twelve");
        // Titles are twelve characters: shorter ones are padded with blanks, longer ones cut, and
        // an emptied box becomes twelve blanks.
        QTest::newRow("ABC padded") << "ABC"
                                    << "ABC         ";
        QTest::newRow("15 characters cut") << "ABCDEFGHIJKLMNO"
                                           << "ABCDEFGHIJKL";
        QTest::newRow("emptied") << ""
                                 << "            ";
    }
    void title()
    {
        QFETCH(QString, typed);
        QFETCH(QString, twelve);
        TMemChElement start = AmChannel(145000000);
        SetTitleText(start.Title, u"OLDTITLE12345");  // 13 characters, one NUL
        Open(start);
        kit::TypeAndLeave(Edit("TitleEdit"), typed);
        // After the box is left, it shows the padded or cut title.
        QCOMPARE(Edit("TitleEdit")->text(), twelve);
        TMemChElement expected = start;
        SetTitleText(expected.Title, twelve.toStdU16String());
        // From ReadState 0 a title change makes the channel the user's.
        expected.ReadState = readstate::kUserMain;
        QVERIFY(kit::SameBytes(dlg->MemChEditData, expected));
    }

    // Out-of-range or unreadable numbers are refused at the box (text kept, OK disabled,
    // the field keeps its value); accepted ones are stored as before.
    void voiceScrambler_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        // The range applies to the typed number, 2000 to 7000. The stored value is that number
        // divided by ten with the last digit dropped: 7005 is taken as 700 and 2345 as 234, while
        // 7010 is refused.
        QTest::newRow("1999 below") << "1999" << true << 500 << "1999";
        QTest::newRow("7005 cut, typed text stays") << "7005" << false << 700 << "7005";
        QTest::newRow("7010 above") << "7010" << true << 500 << "7010";
        QTest::newRow("2345 cut") << "2345" << false << 234 << "2345";
        QTest::newRow("not a number") << "x" << true << 500 << "x";
    }
    void voiceScrambler()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        // Read in full, so the V.SCR value counts as a parameter the dialog takes.
        TMemChElement start = ReadChannel(145000000);
        start.VoiceSCR = 500;
        Open(start);
        // The stored 500 is shown times ten.
        QCOMPARE(Edit("V_SCREdit")->text(), QString("5000"));
        kit::TypeAndLeave(Edit("V_SCREdit"), typed);
        // The box keeps the typed text even when the last digit was dropped.
        QCOMPARE(Edit("V_SCREdit")->text(), shown);
        QCOMPARE(Button("BitBtn1")->isEnabled(), !refused);
        TMemChElement expected = start;
        expected.VoiceSCR = static_cast<std::uint16_t>(stored);
        QVERIFY(kit::SameBytes(dlg->MemChEditData, expected));
        if (refused)
            QVERIFY(Edit("V_SCREdit")->toolTip().contains(QStringLiteral("2000 to 7000")));
    }

    void numberBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("range");
        // The NAC box reads hexadecimal: "abc" is 0xABC, 2748, shown in capitals. "1000" is
        // 0x1000, which lies above FFF.
        QTest::newRow("NAC abc is hexadecimal") << "P25_NACEdit" << "abc" << false << 2748 << "ABC" << "";
        QTest::newRow("NAC 1000 above 0xFFF") << "P25_NACEdit" << "1000" << true << 0x123 << "1000" << "000 to FFF";
        QTest::newRow("NAC fff") << "P25_NACEdit" << "fff" << false << 4095 << "FFF" << "";
        QTest::newRow("WC 512 above") << "DCR_WCEdit" << "512" << true << 7 << "512" << "0 to 511";
        QTest::newRow("WC 511") << "DCR_WCEdit" << "511" << false << 511 << "511" << "";
        QTest::newRow("ENC -1") << "DCR_EncCodeEdit" << "-1" << true << 9 << "-1" << "0 to 32767";
        QTest::newRow("ENC 32767") << "DCR_EncCodeEdit" << "32767" << false << 32767 << "32767" << "";
        // A trailing blank or an emptied box is refused here, unlike an emptied frequency box.
        QTest::newRow("ENC trailing blank") << "DCR_EncCodeEdit" << "12 " << true << 9 << "12 " << "0 to 32767";
        QTest::newRow("ENC emptied") << "DCR_EncCodeEdit" << "" << true << 9 << "" << "0 to 32767";
        QTest::newRow("RAN 65 above") << "NXDN_RANEdit" << "65" << true << 11 << "65" << "0 to 64";
        // A leading blank is taken and dropped from the shown text.
        QTest::newRow("RAN leading blank") << "NXDN_RANEdit" << " 64" << false << 64 << "64" << "";
        QTest::newRow("ColorCode 16") << "DMR_ColorEdit" << "16" << false << 16 << "16" << "";
        QTest::newRow("ColorCode 17 above") << "DMR_ColorEdit" << "17" << true << 13 << "17" << "0 to 16";
    }
    void numberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QFETCH(QString, range);
        TMemChElement start = ReadChannel(145000000);
        // Each field starts with its own value, so a refused box is seen to keep it and a write
        // into the wrong field shows up.
        start.P25_NACCode = 0x123;
        start.DCR_WHITE = 7;
        start.DCR_CODE = 9;
        start.NXDN_RANCode = 11;
        start.DMR_ColorCode = 13;
        Open(start);
        QLineEdit* edit = Edit(box.toLatin1().constData());
        kit::TypeAndLeave(edit, typed);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(Button("BitBtn1")->isEnabled(), !refused);
        // Every string contains the empty string, so accepted rows carry "" and the && makes their
        // side false.
        QCOMPARE(edit->toolTip().contains(range) && !range.isEmpty(), refused);

        TMemChElement expected = start;
        // The row's value goes into whichever field the named box edits.
        const auto v = static_cast<std::uint16_t>(value);
        if (box == "P25_NACEdit")
            expected.P25_NACCode = v;
        else if (box == "DCR_WCEdit")
            expected.DCR_WHITE = v;
        else if (box == "DCR_EncCodeEdit")
            expected.DCR_CODE = v;
        else if (box == "NXDN_RANEdit")
            expected.NXDN_RANCode = static_cast<std::uint8_t>(v);
        else
            expected.DMR_ColorCode = static_cast<std::uint8_t>(v);
        QVERIFY(kit::SameBytes(dlg->MemChEditData, expected));
    }

    void plainListsAndChecks_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("position");  // -1 for a check box click
        QTest::newRow("SQ Type") << "SQ_TypeComboBox" << 2;
        QTest::newRow("NR") << "NRComboBox" << 0;
        QTest::newRow("AGC") << "AGCComboBox" << 3;
        QTest::newRow("SQL") << "SQLComboBox" << 4;
        QTest::newRow("CTCSS") << "CTCSSComboBox" << 53;
        QTest::newRow("DCS") << "DCSComboBox" << 107;
        QTest::newRow("DMR slot") << "DMR_SlotComboBox" << 3;
        QTest::newRow("T-TC slot") << "T_TC_SlotComboBox" << 3;
        QTest::newRow("Protect") << "ProtectCheckBox" << -1;
        QTest::newRow("Pass") << "PassCheckBox" << -1;
        QTest::newRow("Dig.Decode") << "DigiDecodeCheckBox" << -1;
        QTest::newRow("NXDN_RAN") << "NXDN_RANCheckBox" << -1;
        QTest::newRow("ColorCode") << "DMR_ColorCheckBox" << -1;
        QTest::newRow("NAC") << "P25_NACCheckBox" << -1;
    }
    void plainListsAndChecks()
    {
        QFETCH(QString, control);
        QFETCH(int, position);
        // Read in full, so every list and check box here may change its field.
        const TMemChElement start = ReadChannel(145000000);
        Open(start);
        const QByteArray name = control.toLatin1();
        if (position >= 0)
            QVERIFY(kit::Pick(List(name.constData()), position));
        else
            kit::Click(Check(name.constData()));

        TMemChElement expected = start;  // read in full, it stays so
        // The picked position becomes the field's value. A check box click turns its field from
        // AmChannel's zero to 1.
        const std::uint8_t v = position >= 0 ? static_cast<std::uint8_t>(position) : 1;
        // Member pointers tie each control to its field, and only the field of the row's control
        // is set.
        const std::pair<const char*, std::uint8_t TMemChElement::*> fields[] = {
            {"SQ_TypeComboBox", &TMemChElement::RF_SQ_N_L_Type},
            {"NRComboBox", &TMemChElement::Dem_DENOIS},
            {"AGCComboBox", &TMemChElement::RF_AGC},
            {"SQLComboBox", &TMemChElement::Dem_SQL_Type},
            {"CTCSSComboBox", &TMemChElement::CTCSS_CODE},
            {"DCSComboBox", &TMemChElement::DCS_CODE},
            {"DMR_SlotComboBox", &TMemChElement::Dem_DMR_Slot},
            {"T_TC_SlotComboBox", &TMemChElement::RF_TETRA_Slot},
            {"ProtectCheckBox", &TMemChElement::MemFlag_ProtectFlag},
            {"PassCheckBox", &TMemChElement::MemFlag_Pass},
            {"DigiDecodeCheckBox", &TMemChElement::Dem_DigiDecode},
            {"NXDN_RANCheckBox", &TMemChElement::NXDN_RANCodeMute},
            {"DMR_ColorCheckBox", &TMemChElement::DMR_ColorCodeMute},
            {"P25_NACCheckBox", &TMemChElement::P25_NACCodeMute},
        };
        for (const auto& [fieldControl, field] : fields)
            if (control == fieldControl)
                expected.*field = v;
        QVERIFY(kit::SameBytes(dlg->MemChEditData, expected));
    }

    void modeListBandwidthSequence()
    {
        // ReadState 0 here, so a mode pick is taken even on a channel never read.
        TMemChElement start = AmChannel(145000000);
        start.Dem_AutoBand = 1;
        Open(start);
        QVERIFY(Check("F_AUCheckBox")->isChecked());
        struct Step {
            const char* mode;
            std::uint8_t digital, dMode, aMode;
            int ifbw;
            const char* shown;
            bool enabled;
        };
        // Each step starts from the previous one. T-TC sets bandwidth position 2, which FM and AM
        // keep, reading " 30k" and then " 5.5k". USB sets position 0, "2.6k". The list is disabled
        // only for the digital T-TC.
        const Step steps[] = {
            {"T-TC", 1, 8, 0, 2, " 30k", false},
            {"FM", 0, 0, 0, 2, " 30k", true},
            {"AM", 0, 0, 1, 2, " 5.5k", true},
            {"USB", 0, 0, 4, 0, "2.6k", true},
        };
        for (const Step& s : steps) {
            QVERIFY2(kit::Pick(List("ModeComboBox"), QString(s.mode)), s.mode);
            const TMemChElement& r = dlg->MemChEditData;
            QVERIFY2(r.Dem_DModeEnable == s.digital && r.DMode == s.dMode && r.AMode == s.aMode, s.mode);
            QVERIFY2(r.IFBW == s.ifbw, s.mode);
            QCOMPARE(List("IFBWComboBox")->currentText(), QString(s.shown));
            QCOMPARE(List("IFBWComboBox")->isEnabled(), s.enabled);
            // Any mode pick turns F-AU off and makes the channel the user's.
            QCOMPARE(r.Dem_AutoBand, std::uint8_t(0));
            QVERIFY(!Check("F_AUCheckBox")->isChecked());
            QCOMPARE(r.ReadState, readstate::kUserMain);
        }
    }

    void bandwidthPickSwitchesFauOff()
    {
        // On a channel read in full, a bandwidth pick is taken: F-AU goes off and ReadState stays
        // as read.
        TMemChElement start = ReadChannel(145000000);
        start.Dem_AutoBand = 1;
        Open(start);
        QVERIFY(kit::Pick(List("IFBWComboBox"), 3));
        TMemChElement expected = start;
        expected.IFBW = 3;
        expected.Dem_AutoBand = 0;
        QVERIFY(kit::SameBytes(dlg->MemChEditData, expected));
        QVERIFY(!Check("F_AUCheckBox")->isChecked());
    }

    void offsetChoice_data()
    {
        QTest::addColumn<bool>("listBuilt");
        QTest::addColumn<int>("startOffset");
        QTest::addColumn<int>("pick");  // -1: only click "Minus"
        QTest::addColumn<int>("stored");
        // The stored offset is the item number with the sign of Minus: item 25 picked from -3 with
        // Minus on gives -25.
        QTest::newRow("pick 25, Minus stays on") << true << -3 << 25 << -25;
        QTest::newRow("Minus on") << true << 3 << -1 << -3;
        QTest::newRow("Minus off") << true << -3 << -1 << 3;
        // Without list items, the Minus box still flips the sign of the held offset: 25 becomes
        // -25.
        QTest::newRow("no list: Minus turns the held offset") << false << 25 << -1 << -25;
        QTest::newRow("no list: Minus off") << false << -25 << -1 << 25;
    }
    void offsetChoice()
    {
        QFETCH(bool, listBuilt);
        QFETCH(int, startOffset);
        QFETCH(int, pick);
        QFETCH(int, stored);
        // The new dialog has no offset items and none of init's hooks, which were set on the old
        // one only.
        if (!listBuilt)
            dlg = std::make_unique<TFormMemChEdit>(*store);
        TMemChElement start = ReadChannel(145000000);
        start.OffsetFreq = static_cast<std::int16_t>(startOffset);
        Open(start);
        // A built list holds one item for each of the 40 table entries.
        QCOMPARE(List("OffsetIndexComboBox")->count(), listBuilt ? 40 : 0);
        if (pick >= 0)
            QVERIFY(kit::Pick(List("OffsetIndexComboBox"), pick));
        else
            kit::Click(Check("OffsetMinusCheckBox"));
        TMemChElement expected = start;
        expected.OffsetFreq = static_cast<std::int16_t>(stored);
        QVERIFY(kit::SameBytes(dlg->MemChEditData, expected));
    }

    void offsetListItemsAndButton()
    {
        // Entry 1 changes before the items are rebuilt, so its item shows 100000 Hz as 0000.10000
        // MHz. Item 39 shows the table's last value, 130000000 Hz.
        store->OffsetFreqTable[1] = 100000;
        dlg->SetOffsetIndexComboBoxItems();
        const QStringList items = kit::Items(List("OffsetIndexComboBox"));
        QCOMPARE(items.size(), 40);
        QCOMPARE(items[0], QString("00 (0000.00000MHz)"));
        QCOMPARE(items[1], QString("01 (0000.10000MHz)"));
        QCOMPARE(items[39], QString("39 (0130.00000MHz)"));
        Open(AmChannel(145000000));
        // The button calls the offset list hook once and leaves the dialog open.
        kit::Click(Button("OffsetFreqListButton"));
        QCOMPARE(offsetListCalls, 1);
        QVERIFY(dlg->isVisible());
    }

    // Qt Test pairs a _data slot with its test by name, so these rows reach deleteThenFinish even
    // though another test lies between them.
    void deleteThenFinish_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Delete, OK") << true;
        QTest::newRow("Delete, CANCEL") << false;
    }
    // A character the receiver cannot hold is refused with a message; the title stays.
    void titleOutsideLatin1IsRefused()
    {
        TMemChElement start = AmChannel(145000000);
        SetTitleText(start.Title, u"OLD         ");
        Open(start);
        // Typed through an input method: key events carry Latin-1 only.
        kit::TypeInto(Edit("TitleEdit"), QStringLiteral("Caf"));
        // insert puts text in without key events. The é is Latin-1; the CJK character is not.
        Edit("TitleEdit")->insert(QString::fromUtf16(u"\u00e9 \u4e2d"));
        kit::Leave(Edit("TitleEdit"));
        // One message, naming the character and Latin-1.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QString::fromUtf16(u"\u4e2d")) && messages.first().contains("Latin-1"),
                 qPrintable(messages.first()));
        QVERIFY(kit::SameBytes(dlg->MemChEditData, start));
        // The box goes back to the held title.
        QCOMPARE(Edit("TitleEdit")->text(), QStringLiteral("OLD         "));

        // With only é, the title is taken and padded to twelve, "Café" and eight blanks, with no
        // new message.
        kit::TypeInto(Edit("TitleEdit"), QStringLiteral("Caf"));
        Edit("TitleEdit")->insert(QString::fromUtf16(u"\u00e9"));
        kit::Leave(Edit("TitleEdit"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(TitleText(dlg->MemChEditData.Title), std::u16string(u"Caf\u00e9        "));
    }

    // A change never claims more than the program knows of the receiver's channel: what was
    // read stays as read, a channel never read becomes one the user set, and one the receiver
    // is known not to hold is the user's in full. A parameter a write would never send (the
    // channel's were never read in full) is refused with the reason and put back.
    void readStateFollowsWhatIsKnown_data()
    {
        QTest::addColumn<int>("startState");
        QTest::addColumn<bool>("holds");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("readState");
        QTest::addColumn<bool>("refused");
        const QString title = QStringLiteral("TitleEdit");
        const QString ctcss = QStringLiteral("CTCSSComboBox");
        const QString ifbw = QStringLiteral("IFBWComboBox");
        const QString vscr = QStringLiteral("V_SCREdit");
        QTest::newRow("never read, title") << 0 << true << title << int(readstate::kUserMain) << false;
        QTest::newRow("never read, detail") << 0 << true << ctcss << 0 << true;
        QTest::newRow("never read, bandwidth") << 0 << true << ifbw << 0 << true;
        QTest::newRow("never read, box") << 0 << true << vscr << 0 << true;
        QTest::newRow("never read, attenuator") << 0 << true << QStringLiteral("ATT_AMPComboBox") << 0 << true;
        QTest::newRow("main read, detail") << 1 << true << ctcss << int(readstate::kMainRead) << true;
        QTest::newRow("fully read, title") << 2 << true << title << int(readstate::kFullyRead) << false;
        QTest::newRow("fully read, bandwidth") << 2 << true << ifbw << int(readstate::kFullyRead) << false;
        QTest::newRow("read empty, title") << 1 << false << title << int(readstate::kUserNew) << false;
        QTest::newRow("read empty, detail") << 2 << false << ctcss << int(readstate::kUserNew) << false;
        QTest::newRow("set by the user, detail") << 4 << true << ctcss << int(readstate::kUserMain) << true;
        QTest::newRow("deleted by the user, detail") << 3 << false << ctcss << int(readstate::kUserNew) << false;
    }
    void readStateFollowsWhatIsKnown()
    {
        QFETCH(int, startState);
        QFETCH(bool, holds);
        QFETCH(QString, control);
        QFETCH(int, readState);
        QFETCH(bool, refused);
        // Without a frequency, the receiver is taken not to hold the channel.
        TMemChElement start = AmChannel(holds ? 145000000 : 0);
        start.ReadState = static_cast<std::uint8_t>(startState);
        Open(start);
        // Boxes get "3000", which is a valid title and a V.SCR value in range, so any refusal can
        // come only from the read state.
        const bool box = control == QLatin1String("TitleEdit") || control == QLatin1String("V_SCREdit");
        // Lists get position 2, or 1 when already at 2, so the pick always changes something.
        const int pick = box ? -1 : List(control.toLatin1().constData())->currentIndex() == 2 ? 1 : 2;
        if (box)
            kit::TypeAndLeave(Edit(control.toLatin1().constData()), QStringLiteral("3000"));
        else
            QVERIFY(kit::Pick(List(control.toLatin1().constData()), pick));
        // A refusal leaves the state where it started.
        QCOMPARE(int(dlg->MemChEditData.ReadState), refused ? startState : readState);
        if (refused) {
            QVERIFY(kit::SameBytes(dlg->MemChEditData, start));
            QCOMPARE(messages.size(), 1);
            // Bank and channel appear with two digits each, as 03-07.
            QVERIFY2(messages.first().contains(QStringLiteral("parameters of channel %1-%2 were never read in full")
                                                   .arg(kBank, 2, 10, QLatin1Char('0'))
                                                   .arg(kCh, 2, 10, QLatin1Char('0'))),
                     qPrintable(messages.first()));
            // The control shows the record's value again, and OK stores nothing.
            if (control == QLatin1String("V_SCREdit"))
                QVERIFY(Edit("V_SCREdit")->text() != QStringLiteral("3000"));
            else
                QVERIFY(List(control.toLatin1().constData())->currentIndex() != pick);
            // OK finds nothing changed and stores nothing.
            kit::Click(Button("BitBtn1"));
            QCOMPARE(storedCalls, 0);
        } else {
            QVERIFY(messages.isEmpty());
        }
    }

    void deleteThenFinish()
    {
        QFETCH(bool, ok);
        // The record has a digital mode, F-AU, an offset and a DCR code, so the check shows which
        // of them Delete clears.
        TMemChElement start = AmChannel(434000000);
        start.Dem_DModeEnable = 1;
        start.DMode = 2;
        start.AMode = 0;
        start.Dem_AutoBand = 1;
        start.ReadState = 2;
        start.OffsetFreq = -23;
        start.DCR_CODE = 77;
        SetTitleText(start.Title, u"REPEATER    ");
        Open(start);
        kit::Click(Button("DeleteButton"));
        // Delete empties the frequency, sets twelve blank title characters, shows FM, turns F-AU
        // off and leaves the dialog open.
        QCOMPARE(Edit("RxFreqEdit")->text(), QString());
        QCOMPARE(Edit("TitleEdit")->text(), QString(12, u' '));
        QCOMPARE(List("ModeComboBox")->currentText(), QString("FM"));
        QVERIFY(!Check("F_AUCheckBox")->isChecked());
        QVERIFY(dlg->isVisible());

        kit::Click(Button(ok ? "BitBtn1" : "BitBtn2"));
        TMemChElement expected = start;
        if (ok) {
            expected.RxFreq = 0;
            SetBlankTitle(expected.Title);
            expected.Dem_AutoBand = 0;
            expected.Dem_DModeEnable = 0;
            expected.DMode = 0;
            expected.AMode = 0;
            // OK marks the channel as deleted by the user; the offset and DCR code keep their
            // values. CANCEL leaves the store as it was.
            expected.ReadState = readstate::kUserDeleted;
        }
        QVERIFY(kit::SameBytes(Stored(), expected));
        QCOMPARE(storedCalls, ok ? 1 : 0);
    }

    // ---- Several channels at once ----

    // Channels 10..12 read in full: they differ in title, mode, Protect, V.SCR and F-AU and
    // agree in CTCSS and the DCR code (values no list or box starts with).
    std::vector<int> OpenThree(std::uint8_t stateOf11 = readstate::kFullyRead, std::int64_t freqOf12 = 147000000)
    {
        for (int i = 0; i < 3; ++i) {
            // Frequencies of 145, 146 and 147 MHz; all three share CTCSS 15 and DCR code 1234.
            TMemChElement r = ReadChannel(145000000 + i * 1000000);
            r.CTCSS_CODE = 15;
            r.DCR_CODE = 1234;
            SetTitleText(r.Title, i == 1 ? u"OTHER" : u"SAME");
            store->MemChData[kBank][10 + i] = r;
        }
        // Channel 12 turns FM with IFBW 3, so the modes differ. freqOf12 lets a test put it under
        // 18 MHz.
        TMemChElement& fm = store->MemChData[kBank][12];
        fm.AMode = 0;
        fm.IFBW = 3;
        fm.RxFreq = freqOf12;
        store->MemChData[kBank][10].MemFlag_ProtectFlag = 1;
        store->MemChData[kBank][11].VoiceSCR = 329;
        store->MemChData[kBank][11].Dem_AutoBand = 1;
        // stateOf11 lets a test make one channel not read in full.
        store->MemChData[kBank][11].ReadState = stateOf11;
        // An empty vector tells the caller the dialog did not become active.
        if (!kit::ShowActive(*dlg))
            return {};
        const std::vector<int> chs{10, 11, 12};
        dlg->EditStart_MemChs(kBank, chs);
        return chs;
    }
    // True when channels 10..12 still match was, byte for byte.
    bool StoreHolds(const std::vector<TMemChElement>& was)
    {
        for (int i = 0; i < 3; ++i)
            if (!kit::SameBytes(store->MemChData[kBank][10 + i], was[i]))
                return false;
        return true;
    }
    std::vector<TMemChElement> Three() const
    {
        return {store->MemChData[kBank][10], store->MemChData[kBank][11], store->MemChData[kBank][12]};
    }

    void severalChannelsShowBlankWhereTheyDiffer()
    {
        QVERIFY(!OpenThree().empty());
        const std::vector<TMemChElement> was = Three();
        // The caption names the channel range and the count.
        QCOMPARE(kit::Find<QLabel>(*dlg, "BankChLabel")->text(), QStringLiteral("Bank:3 Ch:10-12 (3 channels)"));
        QVERIFY(dlg->windowTitle().contains(QStringLiteral("(3 channels)")));
        // A list where the channels differ selects nothing, -1.
        QCOMPARE(List("ModeComboBox")->currentIndex(), -1);
        QCOMPARE(List("IFBWComboBox")->currentIndex(), -1);
        QVERIFY(!List("IFBWComboBox")->isEnabled());  // a position means another width per mode
        QCOMPARE(Edit("TitleEdit")->text(), QString());
        QCOMPARE(Edit("TitleEdit")->placeholderText(), QStringLiteral("(differ)"));
        QCOMPARE(Check("ProtectCheckBox")->checkState(), Qt::PartiallyChecked);
        QCOMPARE(Edit("V_SCREdit")->text(), QString());
        // Where all agree, the value.
        QCOMPARE(List("CTCSSComboBox")->currentIndex(), 15);
        QCOMPARE(Edit("DCR_EncCodeEdit")->text(), QStringLiteral("1234"));
        // All three carry AmChannel's RF_ATT 2, so the list shows position 2.
        QCOMPARE(List("ATT_AMPComboBox")->currentIndex(), 2);
        QCOMPARE(Check("PassCheckBox")->checkState(), Qt::Unchecked);
        // The frequency, F-AU and Delete are each channel's own.
        QVERIFY(!Edit("RxFreqEdit")->isEnabled());
        QCOMPARE(Edit("RxFreqEdit")->text(), QString());
        QVERIFY(!Check("F_AUCheckBox")->isEnabled());
        QCOMPARE(Check("F_AUCheckBox")->checkState(), Qt::PartiallyChecked);
        QVERIFY(!Button("DeleteButton")->isEnabled());

        // Passing through the blank boxes and OK sets nothing.
        kit::Click(Edit("TitleEdit"));
        kit::Leave(Edit("TitleEdit"));
        kit::Click(Button("BitBtn1"));
        QCOMPARE(storedCalls, 0);
        // No field is marked, so the stored hook has nothing to apply.
        QVERIFY(dlg->TouchedFields().none());
        QVERIFY(StoreHolds(was));

        // One channel again: every control is its own.
        QVERIFY(kit::ShowActive(*dlg));
        dlg->EditStart_MemCh(kBank, 11, 0);
        QVERIFY(!dlg->EditsMany());
        QCOMPARE(Edit("TitleEdit")->text().trimmed(), QStringLiteral("OTHER"));
        QVERIFY(Edit("RxFreqEdit")->isEnabled());
        // Channel 11 lies at 146 MHz.
        QCOMPARE(Edit("RxFreqEdit")->text(), QStringLiteral("0146.00000"));
        QVERIFY(!Check("ProtectCheckBox")->isTristate());
        // Channel 11 kept AmChannel's AMode 1, so it shows AM.
        QCOMPARE(List("ModeComboBox")->currentText(), QStringLiteral("AM"));
        QVERIFY(Button("DeleteButton")->isEnabled());
    }

    void severalChannelsTakeOnlyWhatTheUserSet()
    {
        QVERIFY(!OpenThree().empty());
        const std::vector<TMemChElement> was = Three();
        using editfields::Field;
        // A partly checked box becomes one value for all, never "differ" again.
        kit::Click(Check("ProtectCheckBox"));
        QCOMPARE(Check("ProtectCheckBox")->checkState(), Qt::Checked);
        kit::Click(Check("ProtectCheckBox"));
        kit::Click(Check("ProtectCheckBox"));
        QCOMPARE(Check("ProtectCheckBox")->checkState(), Qt::Checked);
        QCOMPARE(dlg->MemChEditData.MemFlag_ProtectFlag, 1);
        // A blank box typed into and erased sets nothing and is not refused.
        kit::TypeInto(Edit("V_SCREdit"), QStringLiteral("3"));
        QVERIFY(!Button("BitBtn1")->isEnabled());  // "3" is refused
        kit::TypeAndLeave(Edit("V_SCREdit"), QString());
        QVERIFY(Button("BitBtn1")->isEnabled());
        // The first channel's own mode, picked on the blank list, counts: the bandwidth list
        // opens, blank as the channels keep different bandwidths under AM.
        QVERIFY(kit::Pick(List("ModeComboBox"), QStringLiteral("AM")));
        QVERIFY(List("IFBWComboBox")->isEnabled());
        QCOMPARE(List("IFBWComboBox")->currentIndex(), -1);
        QCOMPARE(Edit("TitleEdit")->text(), QString());  // the rest stays blank
        QCOMPARE(Check("F_AUCheckBox")->checkState(), Qt::Unchecked);  // a mode set turns it off on all

        // Only Protect and Mode are marked. Neither the erased V.SCR box nor the F-AU change
        // caused by the mode pick counts.
        editfields::FieldSet expected;
        editfields::Add(expected, Field::Protect);
        editfields::Add(expected, Field::Mode);
        QCOMPARE(dlg->TouchedFields(), expected);
        kit::Click(Button("BitBtn1"));
        QCOMPARE(storedCalls, 1);
        QVERIFY(StoreHolds(was));  // the stored hook applies the fields, not the dialog
    }

    void severalChannelsCancelChangesNothing()
    {
        QVERIFY(!OpenThree().empty());
        const std::vector<TMemChElement> was = Three();
        // CANCEL drops both the list pick and the typed title.
        QVERIFY(kit::Pick(List("CTCSSComboBox"), 3));
        kit::TypeAndLeave(Edit("TitleEdit"), QStringLiteral("NEW"));
        kit::Click(Button("BitBtn2"));
        QCOMPARE(storedCalls, 0);
        QVERIFY(StoreHolds(was));
    }

    void severalChannelsKeepEachChannelsRules()
    {
        // A parameter is refused when one of them was never read in full, naming it.
        QVERIFY(!OpenThree(readstate::kMainRead).empty());
        QVERIFY(kit::Pick(List("CTCSSComboBox"), 3));
        QCOMPARE(messages.size(), 1);
        // The message names the channel that was not read in full.
        QVERIFY2(messages[0].contains(QStringLiteral("channel 03-11")), qPrintable(messages[0]));
        // The list falls back to the shared CTCSS 15.
        QCOMPARE(List("CTCSSComboBox")->currentIndex(), 15);
        QCOMPARE(List("ModeComboBox")->currentIndex(), -1);  // still blank after the reload
        QVERIFY(dlg->TouchedFields().none());
        // A main field is taken.
        kit::TypeAndLeave(Edit("TitleEdit"), QStringLiteral("ALL"));
        QVERIFY(editfields::Has(dlg->TouchedFields(), editfields::Field::Title));

        // AMP is refused when any of them lies under 18 MHz.
        messages.clear();
        // Channel 12 lies at 10 MHz.
        QVERIFY(!OpenThree(readstate::kFullyRead, 10000000).empty());
        QVERIFY(kit::Pick(List("ATT_AMPComboBox"), 0));
        QCOMPARE(messages, QStringList{"AMP cannot set under 18MHz."});
        // After the refusal the list shows position 1, as a refusal on one channel does, not the
        // position 2 all three held.
        QCOMPARE(List("ATT_AMPComboBox")->currentIndex(), 1);
    }
};

QTEST_MAIN(MemChEditTest)
#include "memch_edit_test.moc"
