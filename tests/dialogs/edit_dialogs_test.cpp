// SPDX-License-Identifier: GPL-3.0-or-later
// The cases the channel dialog and the search bank dialog share, run as one table over
// both: OK before a load, a plain OK, passing through the boxes, AMP under 18 MHz and the
// ways to cancel. Records travel as their bytes, so each row names its dialog and brings
// its own record; every check is byte for byte.
#include "DialogTestKit.h"
#include "TFormMemChEdit.h"
#include "TFormSearchBankEdit.h"

#include <QTest>

#include <memory>

namespace {

// Chooses the rig. QFETCH on a column of this type needs the Q_DECLARE_METATYPE further down.
enum class Dlg { MemCh, SearchBank };

template <class Rec>
QByteArray Bytes(const Rec& r)
{
    // Copies the object representation, padding included. Records built with kit::Zeroed have zero
    // padding, so equal records give equal arrays, and QCOMPARE can show where two of them differ.
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

// One dialog on a fresh store, with its message box and store hooks recorded.
class DialogRig {
public:
    // Returns a MemChRig for Dlg::MemCh and a SearchBankRig for any other value.
    static std::unique_ptr<DialogRig> Make(Dlg which);
    virtual ~DialogRig() = default;

    TEditFormBase& Dialog() { return *dlg; }
    // Puts rec into the tested slot, shows the dialog and loads the slot.
    void Open(const QByteArray& rec)
    {
        // The record goes in before the load so that EditStart reads it. A failed QVERIFY returns
        // from Open only, but the failure is still recorded for the test.
        Put(false, rec);
        QVERIFY(kit::ShowActive(*dlg));
        Load();
    }
    // Reads the tested slot in the store, not the dialog's working copy.
    QByteArray Stored() { return Get(false); }

    // The tested slot, or the first slot of the store (bank 0, channel 0).
    virtual void Put(bool first, const QByteArray& rec) = 0;
    // Returns a byte copy of the store record. The first slot lets a test check a slot the dialog
    // never loaded.
    virtual QByteArray Get(bool first) = 0;
    virtual QByteArray Working() = 0;  // the dialog's working record

    // Build fills it with EmptyData_Init and the default offsets before the dialog is made.
    std::unique_ptr<TStore> store = std::make_unique<TStore>();
    // Collects the text the dialog would show in a message box, in order.
    QStringList messages;
    // Counts calls of the stored hook; zero means OK stored nothing.
    int storedCalls = 0;

protected:
    // Runs from the derived constructor's initializer list, so it touches only base members. The
    // store is set up before the form is made. The rig takes ownership through dlg, and the caller
    // keeps the typed reference for its own form_ field.
    template <class Form>
    Form& Build()
    {
        store->EmptyData_Init();
        kit::FillDefaultOffsets(*store);
        auto form = std::make_unique<Form>(*store);
        Form& f = *form;
        dlg = std::move(form);
        dlg->SetOffsetIndexComboBoxItems();
        // Both hooks capture this. The rig owns the dialog, so the rig outlives the hooks.
        dlg->ShowMessage = [this](const QString& text) { messages << text; };
        dlg->SetStoredHook([this] { ++storedCalls; });
        return f;
    }
    // Each rig calls its own EditStart on its fixed slot.
    virtual void Load() = 0;
    template <class Rec>
    static void Copy(Rec& to, const QByteArray& from)
    {
        // A row whose record has the other dialog's size fails here, and QCOMPARE returns before
        // memcpy runs.
        QCOMPARE(from.size(), qsizetype(sizeof(Rec)));
        std::memcpy(&to, from.constData(), sizeof(Rec));
    }

    std::unique_ptr<TEditFormBase> dlg;
};

class MemChRig : public DialogRig {
public:
    // Bank 3 channel 7 is not bank 0 channel 0, so the first slot stays apart from the tested one.
    static constexpr int kBank = 3;
    static constexpr int kCh = 7;
    MemChRig() : form_(Build<TFormMemChEdit>()) {}
    void Put(bool first, const QByteArray& rec) override { Copy(Slot(first), rec); }
    QByteArray Get(bool first) override { return Bytes(Slot(first)); }
    QByteArray Working() override { return Bytes(form_.MemChEditData); }

private:
    void Load() override { form_.EditStart_MemCh(kBank, kCh, 0); }
    // first chooses bank 0 channel 0; otherwise the slot is kBank, kCh.
    TMemChElement& Slot(bool first) { return first ? store->MemChData[0][0] : store->MemChData[kBank][kCh]; }
    TFormMemChEdit& form_;
};

class SearchBankRig : public DialogRig {
public:
    // Bank 12 is the tested slot and bank 0 the first.
    static constexpr int kBank = 12;
    SearchBankRig() : form_(Build<TFormSearchBankEdit>()) {}
    void Put(bool first, const QByteArray& rec) override { Copy(Slot(first), rec); }
    QByteArray Get(bool first) override { return Bytes(Slot(first)); }
    QByteArray Working() override { return Bytes(form_.SearchBankEditData); }

private:
    void Load() override { form_.EditStart_SearchBank(kBank, 0); }
    TSearchBankElement& Slot(bool first) { return store->SearchBankData[first ? 0 : kBank]; }
    TFormSearchBankEdit& form_;
};

std::unique_ptr<DialogRig> DialogRig::Make(Dlg which)
{
    if (which == Dlg::MemCh)
        return std::make_unique<MemChRig>();
    return std::make_unique<SearchBankRig>();
}

// Converts the name to Latin-1 for kit::Find, which takes a char pointer.
template <class T>
T* Find(DialogRig& rig, const QString& name)
{
    return kit::Find<T>(rig.Dialog(), name.toLatin1().constData());
}

}  // namespace

Q_DECLARE_METATYPE(Dlg)

class EditDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DialogRig> rig;

    // Row "<dialog>: <name>" with the dialog column filled.
    static QTestData& Row(Dlg which, const char* name)
    {
        // Row names read "MemCh: name" or "SearchBank: name". The dialog value is streamed first,
        // so every table must declare "dialog" as its first column.
        const char* dialog = which == Dlg::MemCh ? "MemCh" : "SearchBank";
        return QTest::addRow("%s: %s", dialog, name) << which;
    }

private slots:
    // Drops the dialog and its store after each row, so the next row starts from a fresh store.
    void cleanup() { rig.reset(); }

    // The record sits in the first slot, the one a dialog that never loaded could write to.
    void okBeforeAnyLoadStoresNothing_data()
    {
        QTest::addColumn<Dlg>("dialog");
        QTest::addColumn<QByteArray>("first");
        Row(Dlg::MemCh, "channel 0-0") << Bytes(kit::AmChannel(145000000));
        Row(Dlg::SearchBank, "bank 0") << Bytes(kit::Bank(430000000, 440000000));
    }
    void okBeforeAnyLoadStoresNothing()
    {
        QFETCH(Dlg, dialog);
        QFETCH(QByteArray, first);
        rig = DialogRig::Make(dialog);
        // There is no Load here: the dialog is shown without any EditStart call.
        rig->Put(true, first);
        QVERIFY(kit::ShowActive(rig->Dialog()));
        kit::Click(Find<QPushButton>(*rig, "BitBtn1"));
        QVERIFY(!rig->Dialog().isVisible());
        // OK only closes the dialog, and bank 0 / channel 0 keeps its bytes.
        QCOMPARE(rig->Get(true), first);
    }

    // Every row must load and leave through OK with its bytes intact. This includes values no list
    // holds, edges that do not form a range, and a zero frequency with the in-use flag set.
    void plainOkLeavesStoreUnchanged_data()
    {
        QTest::addColumn<Dlg>("dialog");
        QTest::addColumn<QByteArray>("record");
        using kit::AmChannel;
        using kit::Bank;

        Row(Dlg::MemCh, "all zero") << Bytes(kit::Zeroed<TMemChElement>());
        TMemChElement blank = kit::Zeroed<TMemChElement>();
        SetBlankTitle(blank.Title);
        Row(Dlg::MemCh, "blank template") << Bytes(blank);
        Row(Dlg::MemCh, "analog AM") << Bytes(AmChannel(145000000));
        TMemChElement digital = AmChannel(434000000);
        digital.Dem_DModeEnable = 1;
        digital.DMode = 5;
        digital.AMode = 0;
        digital.IFBW = 0;  // stays "200k", not the digital default
        digital.P25_NACCode = 0xABC;
        digital.P25_NACCodeMute = 1;
        digital.Dem_DigiDecode = 1;
        digital.ReadState = 2;
        Row(Dlg::MemCh, "digital P-25 with IFBW 0") << Bytes(digital);
        TMemChElement plan = AmChannel(27000001);
        plan.Dem_AutoBand = 1;
        plan.StepFreq = 4000;
        plan.AdjFreq = 2500;
        plan.OffsetFreq = -26;
        Row(Dlg::MemCh, "band plan step and adjust") << Bytes(plan);
        TMemChElement unknownMode = AmChannel(434000000);
        unknownMode.Dem_DModeEnable = 1;
        unknownMode.DMode = 128;
        unknownMode.IFBW = 3;
        Row(Dlg::MemCh, "DMode outside the list") << Bytes(unknownMode);
        TMemChElement badAnalog = AmChannel(145000000);
        badAnalog.AMode = 9;
        badAnalog.IFBW = 7;
        Row(Dlg::MemCh, "AMode and IFBW outside the lists") << Bytes(badAnalog);
        TMemChElement ampLow = AmChannel(7050000);
        ampLow.RF_ATT = 0;  // read from the receiver; the load must not refuse it
        Row(Dlg::MemCh, "AMP below 18 MHz") << Bytes(ampLow);
        // Zero frequency while the in-use flag says set; the other fields hold values that no list
        // or box offers.
        TMemChElement odd = AmChannel(0);
        odd.MemFlag_RegistedFlag = 1;
        odd.VoiceSCR = 0;
        odd.OffsetFreq = 45;
        odd.CTCSS_CODE = 60;
        odd.DCS_CODE = 200;
        odd.Dem_DModeEnable = 2;
        SetTitleText(odd.Title, u"FOURTEENCHARSX");
        Row(Dlg::MemCh, "values outside the lists, full title") << Bytes(odd);
        TMemChElement unregistered = AmChannel(145000000);
        unregistered.MemFlag_RegistedFlag = 0;
        unregistered.ReadState = 1;
        Row(Dlg::MemCh, "frequency without in-use flag") << Bytes(unregistered);

        Row(Dlg::SearchBank, "all zero") << Bytes(kit::Zeroed<TSearchBankElement>());
        TSearchBankElement blankBank = kit::Zeroed<TSearchBankElement>();
        SetBlankTitle(blankBank.Title);
        Row(Dlg::SearchBank, "blank template") << Bytes(blankBank);
        Row(Dlg::SearchBank, "defined FM range") << Bytes(Bank(430000000, 440000000));
        TSearchBankElement planBank = Bank(27000001, 28000000);
        planBank.Dem_AutoBand = 1;
        planBank.StepFreq = 4000;
        planBank.AdjFreq = 2500;
        planBank.AMode = 1;
        planBank.IFBW = 2;
        Row(Dlg::SearchBank, "band plan step without a list position") << Bytes(planBank);
        TSearchBankElement adjust = Bank(430000000, 440000000);
        adjust.StepFreq = 10000;
        adjust.AdjFreq = 12500;
        Row(Dlg::SearchBank, "adjust beyond the adjust list") << Bytes(adjust);
        TSearchBankElement oddBank = Bank(430000000, 440000000);
        oddBank.AdjFreq = 1234;
        oddBank.Dem_DModeEnable = 1;
        oddBank.DMode = 128;
        oddBank.OffsetFreq = -33;
        oddBank.VoiceSCR = 7;
        oddBank.DCR_WHITE = 600;
        Row(Dlg::SearchBank, "adjust without a position, DMode 128") << Bytes(oddBank);
        // Bank clears the flag for a missing edge, so it is set again by hand.
        TSearchBankElement half = Bank(430000000, 0);
        half.Flags_RegistedFlag = 1;
        Row(Dlg::SearchBank, "upper edge missing") << Bytes(half);
        TSearchBankElement reversed = Bank(440000000, 430000000);
        reversed.RF_ATT = 0;
        // The lower edge drops below 18 MHz after the edges were set, with RF_ATT 0, the value
        // ampUnder18MHz reads as AMP.
        reversed.LowFreq = 7000000;
        Row(Dlg::SearchBank, "reversed edges, AMP below 18 MHz") << Bytes(reversed);
    }
    void plainOkLeavesStoreUnchanged()
    {
        QFETCH(Dlg, dialog);
        QFETCH(QByteArray, record);
        rig = DialogRig::Make(dialog);
        // Every row loads under the same region, because the band plan rules depend on it.
        rig->store->Region = 1;
        rig->Open(record);
        kit::Click(Find<QPushButton>(*rig, "BitBtn1"));
        QVERIFY(!rig->Dialog().isVisible());
        // Nothing was changed: nothing is stored, so nothing is marked as an edit.
        QCOMPARE(rig->storedCalls, 0);
        QCOMPARE(rig->Stored(), record);
        // Not even the out-of-list values raise a message, on load or on OK.
        QVERIFY(rig->messages.isEmpty());
    }

    void passingThroughBoxesChangesNothing_data()
    {
        QTest::addColumn<Dlg>("dialog");
        QTest::addColumn<int>("region");
        QTest::addColumn<QByteArray>("record");  // every box holds a value its exit rule would rewrite
        QTest::addColumn<QStringList>("boxes");  // clicked in this order
        QTest::addColumn<bool>("enter");         // Enter in the last box instead of clicking OK

        // 146500005 Hz carries 5 Hz that the box's five decimals cannot show. VoiceSCR 50 shows as
        // "500", below the 2000 to 7000 the box takes. The values 40000, 600, 99, 99 and 0x1000
        // each lie above the range of their boxes. Passing through must neither rewrite nor refuse
        // any of them.
        TMemChElement odd = kit::AmChannel(146500005);
        odd.Dem_AutoBand = 1;
        SetTitleText(odd.Title, u"ABC");
        odd.VoiceSCR = 50;
        odd.DCR_CODE = 40000;
        odd.DCR_WHITE = 600;
        odd.NXDN_RANCode = 99;
        odd.DMR_ColorCode = 99;
        odd.P25_NACCode = 0x1000;
        const QStringList channelBoxes{"RxFreqEdit", "TitleEdit",    "V_SCREdit",     "DCR_EncCodeEdit",
                                       "DCR_WCEdit", "NXDN_RANEdit", "DMR_ColorEdit", "P25_NACEdit"};
        // Channel rows use region 0 and the bank row region 1. Only the channel dialog is driven
        // with Enter.
        Row(Dlg::MemCh, "then click OK") << 0 << Bytes(odd) << channelBoxes << false;
        Row(Dlg::MemCh, "then Enter") << 0 << Bytes(odd) << channelBoxes << true;

        // Both edges carry a few hertz below the box's resolution.
        TSearchBankElement oddBank = kit::Bank(351200005, 352000007);
        oddBank.Dem_AutoBand = 1;
        SetTitleText(oddBank.Title, u"ABC");
        oddBank.VoiceSCR = 50;
        oddBank.P25_NACCode = 0x1000;
        Row(Dlg::SearchBank, "then click OK")
            << 1 << Bytes(oddBank)
            << QStringList{"L_FreqEdit", "U_FreqEdit",   "TitleEdit",     "V_SCREdit",  "DCR_EncCodeEdit",
                           "DCR_WCEdit", "NXDN_RANEdit", "DMR_ColorEdit", "P25_NACEdit"}
            << false;
    }
    void passingThroughBoxesChangesNothing()
    {
        QFETCH(Dlg, dialog);
        QFETCH(int, region);
        QFETCH(QByteArray, record);
        QFETCH(QStringList, boxes);
        QFETCH(bool, enter);
        rig = DialogRig::Make(dialog);
        rig->store->Region = region;
        rig->Open(record);
        // Each click moves the focus away from the previous box, so every box gets and loses focus
        // without a key being typed.
        for (const QString& box : boxes)
            kit::Click(Find<QLineEdit>(*rig, box));
        if (enter)
            QTest::keyClick(Find<QLineEdit>(*rig, boxes.last()), Qt::Key_Return);
        else
            kit::Click(Find<QPushButton>(*rig, "BitBtn1"));
        QVERIFY(!rig->Dialog().isVisible());
        QCOMPARE(rig->Stored(), record);
    }

    void ampUnder18MHz_data()
    {
        QTest::addColumn<Dlg>("dialog");
        QTest::addColumn<QByteArray>("start");  // the frequency (lower edge) under test
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QByteArray>("expected");  // the working record after the pick

        // Read in full: a write sends ATT/AMP with the other parameters.
        const auto channel = [](const char* name, qint64 freq, bool refused) {
            TMemChElement start = kit::AmChannel(freq);
            start.ReadState = readstate::kFullyRead;
            TMemChElement expected = start;
            // A refusal puts the list back on OFF, RF_ATT 1, whatever was stored. AMP is RF_ATT 0.
            expected.RF_ATT = refused ? 1 : 0;
            // A record with no frequency counts as one the receiver does not hold, so the change
            // makes it the user's new record. Otherwise the state stays as read.
            expected.ReadState = freq != 0 ? readstate::kFullyRead : readstate::kUserNew;
            Row(Dlg::MemCh, name) << Bytes(start) << refused << Bytes(expected);
        };
        channel("7.050 MHz", 7050000, true);
        // The limit is strict: 17999999 Hz is refused and 18000000 Hz is taken.
        channel("1 Hz below 18 MHz", 17999999, true);
        channel("exactly 18 MHz", 18000000, false);
        // Without a frequency there is nothing to check, so AMP is taken.
        channel("no frequency", 0, false);

        const auto bank = [](const char* name, qint64 low, bool refused) {
            // The upper edge is 30 MHz in every row, so only the lower edge decides.
            TSearchBankElement start = kit::Bank(low, 30000000);
            start.ReadState = readstate::kFullyRead;
            TSearchBankElement expected = start;
            expected.RF_ATT = refused ? 1 : 0;
            expected.ReadState = low != 0 ? readstate::kFullyRead : readstate::kUserNew;
            Row(Dlg::SearchBank, name) << Bytes(start) << refused << Bytes(expected);
        };
        bank("L 7.050 MHz", 7050000, true);
        bank("L 18 MHz", 18000000, false);
        bank("no range", 0, false);
    }
    void ampUnder18MHz()
    {
        QFETCH(Dlg, dialog);
        QFETCH(QByteArray, start);
        QFETCH(bool, refused);
        QFETCH(QByteArray, expected);
        rig = DialogRig::Make(dialog);
        rig->Open(start);
        auto* att = Find<QComboBox>(*rig, "ATT_AMPComboBox");
        // Picking by text relies on AMP being the first item.
        QCOMPARE(att->itemText(0), QString("AMP"));
        QVERIFY(kit::Pick(att, QStringLiteral("AMP")));
        // Exactly one message on a refusal, and none otherwise.
        QCOMPARE(rig->messages, refused ? QStringList{"AMP cannot set under 18MHz."} : QStringList{});
        QCOMPARE(att->currentText(), refused ? QString("OFF") : QString("AMP"));
        // Checked on the working record, because nothing reaches the store before OK.
        QCOMPARE(rig->Working(), expected);
    }

    void cancelLeavesStore_data()
    {
        QTest::addColumn<Dlg>("dialog");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QStringList>("picks");  // list, item, list, item...
        QTest::addColumn<QString>("title");      // typed into the title box; null: untouched
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("modeShown");  // on the next load

        const QByteArray channel = Bytes(kit::AmChannel(145000000));
        const QStringList channelPicks{"ModeComboBox", "USB"};
        // The same edits are left by the CANCEL button, the Escape key and closing the window.
        for (const char* how : {"CANCEL", "Esc", "close"})
            Row(Dlg::MemCh, how) << channel << channelPicks << QStringLiteral("CHANGED") << QString(how)
                                 << QStringLiteral("AM");
        // A null title leaves the title box alone. The bank keeps AMode 0, so the next load shows
        // FM again, not the AM picked.
        Row(Dlg::SearchBank, "step changed, CANCEL")
            << Bytes(kit::Bank(430000000, 440000000)) << QStringList{"StepFreqComboBox", "25k", "ModeComboBox", "AM"}
            << QString() << QStringLiteral("CANCEL") << QStringLiteral("FM");
    }
    void cancelLeavesStore()
    {
        QFETCH(Dlg, dialog);
        QFETCH(QByteArray, start);
        QFETCH(QStringList, picks);
        QFETCH(QString, title);
        QFETCH(QString, how);
        QFETCH(QString, modeShown);
        rig = DialogRig::Make(dialog);
        rig->Open(start);
        // Names and items come in pairs; a trailing name without an item is skipped by the i + 1 <
        // size test.
        for (qsizetype i = 0; i + 1 < picks.size(); i += 2)
            QVERIFY2(kit::Pick(Find<QComboBox>(*rig, picks[i]), picks[i + 1]), qPrintable(picks[i + 1]));
        // QString() is null and skips typing, whereas an empty string would be typed and would
        // erase the title.
        if (!title.isNull())
            kit::TypeAndLeave(Find<QLineEdit>(*rig, "TitleEdit"), title);
        // Any value of how other than CANCEL and Esc closes the window directly.
        if (how == "CANCEL")
            kit::Click(Find<QPushButton>(*rig, "BitBtn2"));
        else if (how == "Esc")
            QTest::keyClick(&rig->Dialog(), Qt::Key_Escape);
        else
            rig->Dialog().close();
        QVERIFY(!rig->Dialog().isVisible());
        QCOMPARE(rig->storedCalls, 0);
        QCOMPARE(rig->Stored(), start);
        // The next load starts again from the store.
        rig->Open(start);
        // The list shows the stored mode, not the one picked before the cancel, so the working
        // record was rebuilt from the store.
        QCOMPARE(Find<QComboBox>(*rig, "ModeComboBox")->currentText(), modeShown);
        QCOMPARE(rig->Working(), start);
    }
};

QTEST_MAIN(EditDialogsTest)
#include "edit_dialogs_test.moc"
