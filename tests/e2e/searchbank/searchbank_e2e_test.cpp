// SPDX-License-Identifier: GPL-3.0-or-later
// The search bank tab of the real forms against the receiver simulator: reads fill the store
// and the table as the simulator holds them, writes leave the simulator holding the store,
// and in every path - a select never acknowledged, an Abort halfway - the receiver ends
// with the search link list it had before. Set KESTREL_SCREENSHOT_DIR to also save the tab
// after "All Banks Read".
#include "MemoryE2eRig.h"
#include "SearchBankLink.h"
#include "SearchBankTab.h"
#include "SearchBankTableText.h"

#include <QRadioButton>

using namespace memory_e2e;

namespace {

using BankMap = std::map<int, QJsonObject>;

// Builds a map from each entry's "bank" number in the dump's "SearchBankData" array to that entry.
// If two entries share a number, the later one replaces the earlier. A bank missing from the array
// has no key, and the tests read that as unregistered.
BankMap Banks(const QJsonObject& dump)
{
    BankMap out;
    for (const auto& v : dump.value("SearchBankData").toArray())
        out[v.toObject().value("bank").toInt()] = v.toObject();
    return out;
}

// Lists the dump's "SearchLink" array as integers in the order given. An empty list is what the
// receiver holds after "BK99" (see abortAfterTheListWasReplacedSendsItBack).
QList<int> Links(const QJsonObject& dump)
{
    QList<int> out;
    for (const auto& v : dump.value("SearchLink").toArray())
        out << v.toInt();
    return out;
}

// Looks up a bank's numeric member by its name, through a table built once on the first call. Each
// entry's key is the member name, turned into a string by the F macro, and its value is a lambda
// that widens that member to qint64.
qint64 Field(const TSearchBankElement& b, const QString& name)
{
    static const std::map<QString, qint64 (*)(const TSearchBankElement&)> get = {
#define F(n)                                                          \
    {                                                                 \
#n, [](const TSearchBankElement& b) -> qint64 { return b.n; } \
    }
        F(LowFreq),
        F(HighFreq),
        F(StepFreq),
        F(AdjFreq),
        F(Dem_DModeEnable),
        F(DMode),
        F(AMode),
        F(Dem_AutoBand),
        F(Flags_ProtectFlag),
        F(IFBW),
        F(RF_ATT),
        F(OffsetFreq),
        F(RF_SQ_N_L_Type),
        F(Dem_DENOIS),
        F(RF_AGC),
        F(Dem_SQL_Type),
        F(CTCSS_CODE),
        F(VoiceSCR),
        F(DCS_CODE),
        F(Dem_DigiDecode),
        F(DCR_CODE),
        F(DCR_WHITE),
        F(NXDN_RANCodeMute),
        F(NXDN_RANCode),
        F(Dem_DMR_Slot),
        F(DMR_ColorCodeMute),
        F(DMR_ColorCode),
        F(P25_NACCodeMute),
        F(P25_NACCode),
        F(RF_TETRA_Slot),
#undef F
    };
    // at() throws std::out_of_range for a name missing from the table. Any name added to
    // Differences must also be added to this table.
    return get.at(name)(b);
}

// Differences between a stored bank and the simulator's; empty when they agree. A write
// carries no IF bandwidth under F-AU and no AGC in FM.
QStringList Differences(const TSearchBankElement& b, const QJsonObject& o)
{
    // Collects one "name want!=got" line per field that disagrees, plus one for the title. An
    // empty list means the bank and the dump agree.
    QStringList diff;
    for (const char* name : {"LowFreq",
                             "HighFreq",
                             "StepFreq",
                             "AdjFreq",
                             "Dem_DModeEnable",
                             "DMode",
                             "AMode",
                             "Dem_AutoBand",
                             "Flags_ProtectFlag",
                             "IFBW",
                             "RF_ATT",
                             "OffsetFreq",
                             "RF_SQ_N_L_Type",
                             "Dem_DENOIS",
                             "RF_AGC",
                             "Dem_SQL_Type",
                             "CTCSS_CODE",
                             "VoiceSCR",
                             "DCS_CODE",
                             "Dem_DigiDecode",
                             "DCR_CODE",
                             "DCR_WHITE",
                             "NXDN_RANCodeMute",
                             "NXDN_RANCode",
                             "Dem_DMR_Slot",
                             "DMR_ColorCodeMute",
                             "DMR_ColorCode",
                             "P25_NACCodeMute",
                             "P25_NACCode",
                             "RF_TETRA_Slot"}) {
        // Skips IFBW when Dem_AutoBand is non-zero, and RF_AGC when AMode is 0, because a write
        // carries neither field in that case and the simulator keeps whatever it had.
        if ((QLatin1String(name) == "IFBW" && b.Dem_AutoBand != 0) || (QLatin1String(name) == "RF_AGC" && b.AMode == 0))
            continue;
        // The dump holds numbers as JSON doubles. They are cut to qint64 before comparing; for
        // example 144000000.0 becomes 144000000.
        const qint64 want = static_cast<qint64>(o.value(QLatin1String(name)).toDouble());
        if (Field(b, QLatin1String(name)) != want)
            diff << QStringLiteral("%1 %2!=%3").arg(QLatin1String(name)).arg(Field(b, QLatin1String(name))).arg(want);
    }
    // The title is compared untrimmed, so its padding must match the dump's string character for
    // character.
    const std::u16string t = TitleText(b.Title);
    const QString title = QString::fromUtf16(t.data(), qsizetype(t.size()));
    if (title != o.value("Title").toString())
        diff << QStringLiteral("Title '%1'!='%2'").arg(title, o.value("Title").toString());
    return diff;
}

}  // namespace

class SearchBankE2eTest : public QObject {
    Q_OBJECT

    MemoryRig rig_;
    // These are references into the rig, so rig_.Reset(), rig_.StartSim() and this test all see
    // the same simulator and forms objects.
    std::unique_ptr<Sim>& sim_ = rig_.sim;
    std::unique_ptr<Forms>& forms_ = rig_.forms;
    QTemporaryDir files_;

    // The tab is looked up by object name on every call, because StartAll replaces forms_ and a
    // stored pointer would outlive the tab it points to.
    sbank::TSearchBankTab* Tab() { return forms_->memory.findChild<sbank::TSearchBankTab*>("SearchBankTab"); }
    CommandEngine& Engine() { return rig_.Engine(); }
    TSearchBankElement& Bank(int b) { return forms_->main.SearchBankData[b]; }

    // Each test gets its own simulator log, so the commands it reads are its own.
    bool StartAll(const QStringList& args)
    {
        // runs_ makes each simulator's name unique ("sim1", "sim2", ...), so no test reads another
        // test's command log.
        if (!rig_.StartSim(sim_, QStringLiteral("sim%1").arg(++runs_), args))
            return false;
        // Fresh forms are made after the simulator is up and before the port is chosen, so the
        // store starts empty for each test.
        forms_ = std::make_unique<Forms>();
        return Tab() && rig_.SelectPort(sim_->Com());
    }
    int runs_ = 0;

    QList<QPushButton*> FourButtons()
    {
        auto* t = Tab();
        return {t->SearchBankReadButton, t->SearchBankAllReadButton, t->SearchBankWriteButton,
                t->SearchBankAllWriteButton};
    }

    // The tab counts as idle only when all four buttons are enabled with a "Tag" property of 0,
    // Abort is disabled, and the engine's busy mark is kBusyIdle.
    bool TabIdle()
    {
        for (QPushButton* b : FourButtons())
            if (!b->isEnabled() || b->property("Tag").toInt() != 0)
                return false;
        return !Tab()->SearchBankAbortButton->isEnabled() && Engine().BusyMark() == kBusyIdle;
    }

    // A timeout in the wait does not fail by itself. The result is whatever TabIdle says once the
    // wait ends.
    bool WaitIdle(int timeoutMs)
    {
        testwait::WaitFor([this] { return !Engine().TabRunning(OpTab::SearchBank); }, timeoutMs);
        return TabIdle();
    }

    // Clicks an operation button; true when it ran to its end, gave the tab back and left
    // the port open.
    bool Run(QPushButton* button, int timeoutMs = 120000)
    {
        // The click must start the operation at once. The engine has to report the tab running,
        // with all four buttons disabled, before any event loop turn.
        QTest::mouseClick(button, Qt::LeftButton);
        if (!Engine().TabRunning(OpTab::SearchBank))
            return false;
        for (QPushButton* b : FourButtons())
            if (b->isEnabled())
                return false;
        // A port left closed after the operation also counts as failure.
        return WaitIdle(timeoutMs) && forms_->main.CommX1.isOpen();
    }

    // A receiver image with links and a few banks, written to a file for --load.
    QString LoadFile(const QJsonObject& image)
    {
        // files numbers each image, so every load gets its own path in the temporary directory. An
        // empty string is returned when the file cannot be opened, and callers check for it.
        const QString path = files_.filePath(QStringLiteral("image%1.json").arg(++files));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(QJsonDocument(image).toJson());
        return path;
    }
    int files = 0;

    // Checks that the receiver's link list equals `before`, that "BK99" was sent, and that the
    // last command starting with "BK" rebuilds the saved list. For example {2, 3, 39} gives
    // "BK020339", and an empty list gives "BK99".
    void ExpectLinksKept(const QList<int>& before)
    {
        const QJsonObject after = sim_->Dump();
        QCOMPARE(Links(after), before);
        const QStringList sent = sim_->Commands();
        QVERIFY(sent.contains("BK99"));
        // The last "BK" sent is the restore of the saved list.
        QString restore;
        for (const QString& c : sent)
            if (c.startsWith("BK"))
                restore = c;
        QString want = "BK";
        for (int b : before)
            want += QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0'));
        QCOMPARE(restore, before.isEmpty() ? QStringLiteral("BK99") : want);
    }

private slots:
    void initTestCase()
    {
        // Any startup failure here stops the whole test case before a slot runs.
        QVERIFY(rig_.Init(10));
        QVERIFY(files_.isValid());
    }

    void cleanup()
    {
        // Reset returns any messages the forms showed. A message left over fails the test that
        // produced it.
        const QStringList messages = rig_.Reset();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(", ")));
    }

    void allBanksReadOfAnEmptyReceiver()
    {
        QVERIFY(StartAll({"--empty"}));
        QTest::mouseClick(Tab()->SearchBankAllReadButton, Qt::LeftButton);
        QCOMPARE(Engine().ProgressMax(), 41);
        QVERIFY(WaitIdle(60000));
        const QStringList sent = sim_->Commands();
        QCOMPARE(sent.size(), 42);  // "AZ", forty "SR", "EX"
        QCOMPARE(sent.first(), QStringLiteral("AZ"));
        QCOMPARE(sent.last(), QStringLiteral("EX"));
        // With no registered bank, the read must neither select a bank nor touch the link list.
        for (const QString& c : sent)
            QVERIFY2(!c.startsWith("SS") && !c.startsWith("BK"), qPrintable(c));
        QCOMPARE(Tab()->Link().SearchBankState, sbank::kLinkNoBankYet);
        for (int b = 0; b < kSearchBankCount; ++b) {
            // Every bank of the empty receiver ends with ReadState 1 and not registered, and its
            // table row shows "---" in column 1.
            QCOMPARE(int(Bank(b).ReadState), 1);
            QCOMPARE(int(Bank(b).Flags_RegistedFlag), 0);
            QCOMPARE(Tab()->SearchBankStringGrid->model()->index(b, 1).data().toString(), QStringLiteral("---"));
        }
    }

    void allBanksReadFillsStoreAndRestoresLinks()
    {
        QVERIFY(StartAll({"--region", "euro"}));
        const QJsonObject before = sim_->Dump();
        const BankMap banks = Banks(before);
        // At least two banks are needed, because the offset-list order check further down looks
        // for the second registered bank's select.
        QVERIFY(banks.size() >= 2);
        QVERIFY(!Links(before).isEmpty());

        QVERIFY(Run(Tab()->SearchBankAllReadButton));
        ExpectLinksKept(Links(before));
        QCOMPARE(Tab()->Link().SearchBankState, sbank::kLinkDone);

        for (int b = 0; b < kSearchBankCount; ++b) {
            const auto it = banks.find(b);
            if (it == banks.end()) {
                QCOMPARE(int(Bank(b).Flags_RegistedFlag), 0);
                QCOMPARE(int(Bank(b).ReadState), 1);
                continue;
            }
            // Registered banks end with ReadState 2, and every stored field matches the
            // simulator's entry.
            QCOMPARE(int(Bank(b).ReadState), 2);
            QVERIFY2(Differences(Bank(b), it->second).isEmpty(),
                     qPrintable(Differences(Bank(b), it->second).join(", ")));
            // Every table cell must equal the text SearchTableCellText makes from the store, so
            // the table and the store cannot drift apart.
            for (int col = 0; col < sbank::kSearchTableColumns; ++col)
                QCOMPARE(Tab()->SearchBankStringGrid->model()->index(b, col).data().toString(),
                         sbank::SearchTableCellText(forms_->main, b, col));
        }
        // The region reached both radio groups.
        QCOMPARE(forms_->main.Region, 2);
        // The region the store took must also be selected in the search bank tab and in the memory
        // tab.
        QCOMPARE(Tab()->RegionItemIndex(), 2);
        auto* memTab = forms_->memory.findChild<memtab::TMemoryTab*>("MemoryTab");
        QCOMPARE(memTab->RegionItemIndex(), 2);

        // Every registered bank was selected for its parameters; the link list was saved
        // once, and the offset list asked once, in the first bank's chain.
        const QStringList sent = sim_->Commands();
        // std::map starts at its smallest key, so this is the select of the lowest registered
        // bank. Bank 3, for example, gives "SS03".
        const int firstSs = sent.indexOf(QStringLiteral("SS%1").arg(banks.begin()->first, 2, 10, QLatin1Char('0')));
        QVERIFY(firstSs > 0);
        // One "BK" query saves the list and one "BK99" replaces it. Each offset entry is asked
        // once, shown here by "OL01" and "OL39".
        QCOMPARE(sent.count("BK"), 1);
        QCOMPARE(sent.count("BK99"), 1);
        QCOMPARE(sent.count("OL01"), 1);
        QCOMPARE(sent.count("OL39"), 1);
        // "OL01" falls between the first and second banks' selects, which puts the offset query
        // inside the first bank's chain.
        QVERIFY(sent.indexOf("OL01") > firstSs);
        QVERIFY(sent.indexOf("OL01") <
                sent.indexOf(QStringLiteral("SS%1").arg(std::next(banks.begin())->first, 2, 10, QLatin1Char('0'))));
        const QJsonArray offsets = before.value("OffsetFreqTable").toArray();
        // Entries 1 to 39 of the offset table must match the simulator's; entry 0 is not compared.
        for (int n = 1; n < 40; ++n)
            QCOMPARE(qint64(forms_->main.OffsetFreqTable[n]), qint64(offsets.at(n).toDouble()));

        // The screenshot is taken only when the variable is set. The height leaves room for the
        // progress bar below the 480 pixels.
        const QByteArray shots = qgetenv("KESTREL_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            forms_->memory.resize(770, 480 + forms_->memory.ProgressBar1->sizeHint().height());
            forms_->memory.PageControl1->setCurrentWidget(forms_->memory.SearchBankPage());
            Tab()->SetCurrentRow(2);
            forms_->memory.show();
            QVERIFY(QTest::qWaitForWindowExposed(&forms_->memory));
            QVERIFY(forms_->memory.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("searchbank-tab.png")));
        }
    }

    void unansweredSelectStillRestoresLinks()
    {
        // The simulator never answers "SS", yet the list must still be restored and the first
        // registered bank must still reach ReadState 2.
        QVERIFY(StartAll({"--no-answer", "SS"}));
        const QJsonObject before = sim_->Dump();
        QVERIFY(Run(Tab()->SearchBankAllReadButton));
        ExpectLinksKept(Links(before));
        QCOMPARE(int(Bank(Banks(before).begin()->first).ReadState), 2);
    }

    void abortAfterTheListWasReplacedSendsItBack()
    {
        QVERIFY(StartAll({}));
        const QJsonObject before = sim_->Dump();
        QTest::mouseClick(Tab()->SearchBankAllReadButton, Qt::LeftButton);
        // The test waits until the list is replaced and an "OL" query has gone out, so the Abort
        // lands while the receiver holds "99".
        QVERIFY(testwait::WaitFor([this] { return Tab()->Link().SearchBankState == sbank::kLinkReplaced; }, 60000));
        QVERIFY(testwait::WaitFor([this] { return Engine().SendedCommand().starts_with("OL"); }, 60000));
        QCOMPARE(Links(sim_->Dump()), QList<int>());  // the receiver holds "99" now
        QTest::mouseClick(Tab()->SearchBankAbortButton, Qt::LeftButton);
        QVERIFY(WaitIdle(60000));
        ExpectLinksKept(Links(before));
        QCOMPARE(Tab()->Link().SearchBankState, sbank::kLinkDone);
        const QStringList sent = sim_->Commands();
        // No "TS" was sent, so the chain's detail queries did not go on after the Abort.
        QVERIFY(!sent.contains("TS"));  // the read really stopped
    }

    void abortBeforeAnythingWasReplacedSendsNothing()
    {
        QVERIFY(StartAll({}));
        QTest::mouseClick(Tab()->SearchBankAllReadButton, Qt::LeftButton);
        // Halfway through the forty "SR": chains are queued, nothing of them sent yet.
        QVERIFY(testwait::WaitFor([this] { return Engine().ProgressPosition() >= 10; }, 60000));
        QVERIFY(Engine().SendedCommand().starts_with("SR"));
        QTest::mouseClick(Tab()->SearchBankAbortButton, Qt::LeftButton);
        // Abort must give the tab back at once, and it must stay idle after the 300 ms pause.
        // During that pause no "BK" or "SS" command may reach the simulator.
        QVERIFY(TabIdle());
        QTest::qWait(300);
        for (const QString& c : sim_->Commands())
            QVERIFY2(!c.startsWith("BK") && !c.startsWith("SS"), qPrintable(c));
        QVERIFY(TabIdle());
    }

    void writesLeaveTheSimulatorHoldingTheStore()
    {
        // The image holds only a link list, so the simulator starts with no registered bank and
        // with links 2, 3 and 39.
        QJsonObject image{{"SearchLink", QJsonArray{2, 3, 39}}};
        const QString path = LoadFile(image);
        QVERIFY(!path.isEmpty());
        QVERIFY(StartAll({"--load", path}));

        // Resets a bank to SearchBankEmptyData, marks it registered and fully read, sets shared
        // values, and returns it so the caller can adjust it further.
        auto make = [&](int bank, qint64 low, qint64 high, const char16_t* title) -> TSearchBankElement& {
            TSearchBankElement& b = Bank(bank);
            b = forms_->main.SearchBankEmptyData;
            b.Flags_RegistedFlag = 1;
            b.ReadState = 2;
            b.LowFreq = low;
            b.HighFreq = high;
            b.StepFreq = 12500;
            b.RF_ATT = 1;
            b.VoiceSCR = 200;
            SetTitleText(b.Title, title);
            return b;
        };
        TSearchBankElement& fm = make(4, 144000000, 146000000, u"2M FM       ");
        fm.OffsetFreq = -3;
        fm.Dem_SQL_Type = 4;
        fm.IFBW = 3;
        fm.AdjFreq = 6250;
        TSearchBankElement& am = make(9, 118000000, 137000000, u"AIR         ");
        am.AMode = 1;
        am.IFBW = 2;
        am.RF_AGC = 2;
        am.StepFreq = 8330;
        am.Flags_ProtectFlag = 1;
        TSearchBankElement& dmr = make(10, 440000000, 450000000, u"DMR         ");
        dmr.Dem_DModeEnable = 1;
        dmr.DMode = 2;
        dmr.IFBW = 4;
        dmr.Dem_DMR_Slot = 2;
        dmr.DMR_ColorCode = 7;
        dmr.Dem_SQL_Type = 2;
        dmr.DCS_CODE = 30;
        TSearchBankElement& p25 = make(11, 851000000, 869000000, u"P25         ");
        p25.Dem_DModeEnable = 1;
        p25.DMode = 5;
        p25.IFBW = 3;
        p25.P25_NACCode = 0x293;
        p25.P25_NACCodeMute = 1;
        p25.Dem_SQL_Type = 1;
        p25.CTCSS_CODE = 20;
        // Dem_AutoBand = 1 means IFBW is not compared for this bank. Its other fields are set to
        // large values so they make a round trip through the write.
        TSearchBankElement& wx = make(39, 162400000, 162550000, u"WX F-AU     ");
        wx.Dem_AutoBand = 1;
        wx.OffsetFreq = 21;
        wx.RF_TETRA_Slot = 3;
        wx.NXDN_RANCode = 63;
        wx.DCR_CODE = 32767;
        wx.DCR_WHITE = 511;
        // Bank 12 has a low edge of 0 and must not appear in the simulator afterwards. That is why
        // the bank counts below are 1 and then 5, not 6.
        make(12, 0, 150000000, u"NO LOW EDGE ");  // written as deleted
        // Entries 1 to 19 are given values and marked known, so the first write carries them.
        // Entry 5, for example, is 5000000.
        for (int n = 1; n < 20; ++n) {
            forms_->main.OffsetFreqTable[n] = n * 1000000;
            forms_->main.Known.Offset[n] = true;  // as the offset dialog marks what the user typed
        }

        // As the note on this line says, row 10 shows bank 09. This single write must leave
        // exactly that one bank in the simulator.
        Tab()->SetCurrentRow(10);  // bank 09
        QVERIFY(Run(Tab()->SearchBankWriteButton));
        BankMap banks = Banks(sim_->Dump());
        QCOMPARE(banks.size(), size_t(1));
        QVERIFY2(Differences(am, banks.at(9)).isEmpty(), qPrintable(Differences(am, banks.at(9)).join(", ")));
        // A single-bank write also replaces the link list and then restores it.
        ExpectLinksKept({2, 3, 39});

        QVERIFY(Run(Tab()->SearchBankAllWriteButton));
        const QJsonObject dump = sim_->Dump();
        banks = Banks(dump);
        QCOMPARE(banks.size(), size_t(5));
        for (int b : {4, 9, 10, 11, 39})
            QVERIFY2(Differences(Bank(b), banks.at(b)).isEmpty(),
                     qPrintable(QString::number(b) + ": " + Differences(Bank(b), banks.at(b)).join(", ")));
        QCOMPARE(Links(dump), (QList<int>{2, 3, 39}));
        const QJsonArray offsets = dump.value("OffsetFreqTable").toArray();
        // Each written offset entry n must come back as n * 1000000.
        for (int n = 1; n < 20; ++n)
            QCOMPARE(qint64(offsets.at(n).toDouble()), qint64(n * 1000000));
        // The offset list went with the first write only.
        QCOMPARE(sim_->Commands().count("OL01 RF1.0"), 1);
    }
};

// QTEST_MAIN supplies main() and runs every private slot. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(SearchBankE2eTest)
#include "searchbank_e2e_test.moc"
