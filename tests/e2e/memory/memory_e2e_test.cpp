// SPDX-License-Identifier: GPL-3.0-or-later
// The memory tab of the real forms against the receiver simulator: reads fill the store and
// the table as the simulator holds them, writes leave the simulator holding the store.
// Set KESTREL_SCREENSHOT_DIR to also save the tab after a bank read.
#include "MemoryE2eRig.h"

using namespace memory_e2e;

// Every slot builds its own simulator and forms through rig_, and cleanup tears them down after
// each one; Init runs once for the whole class, so the scaled timing and the message hooks hold
// for every test.
class MemoryE2eTest : public QObject {
    Q_OBJECT

    MemoryRig rig_;
    // These alias the rig's owning pointers, so when Reset in cleanup destroys the forms and the
    // simulator, sim_ and forms_ are empty too.
    std::unique_ptr<Sim>& sim_ = rig_.sim;
    std::unique_ptr<Forms>& forms_ = rig_.forms;

    memtab::TMemoryTab* Tab() { return rig_.Tab(); }
    CommandEngine& Engine() { return rig_.Engine(); }
    TMemChElement& Ch(int bank, int ch) { return rig_.Ch(bank, ch); }
    bool StartAll(const QStringList& args) { return rig_.StartAll(args); }
    bool Run(QPushButton* b, int timeoutMs = 60000) { return rig_.Run(b, timeoutMs); }
    bool TabIdle() { return rig_.TabIdle(); }

private slots:
    // Pacing runs at a tenth, the port directory is private to this run, questions are answered
    // yes, and message boxes are collected instead of shown.
    void initTestCase() { QVERIFY(rig_.Init(10)); }

    void cleanup()
    {
        // Reset destroys the forms before the simulator and hands back the ordinary message boxes;
        // boxes reporting an operation's outcome are kept apart, so only the ordinary ones fail
        // the test here.
        const QStringList messages = rig_.Reset();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(", ")));
    }

    void oneChannelThenOneBankRead()
    {
        QVERIFY(StartAll({}));
        const QJsonObject dump = sim_->Dump();
        const ChannelMap channels = Channels(dump);
        QVERIFY(!channels.empty());
        // The bank of the demo image that holds most channels, and one of its channels.
        std::map<int, int> perBank;
        // perBank is ordered, so begin() is the lowest bank, and the strict comparison keeps the
        // lowest bank on a tie: with 3 channels in bank 2 and 7 in bank 5, bank becomes 5.
        for (const auto& [key, o] : channels)
            ++perBank[key.first];
        int bank = perBank.begin()->first;
        for (const auto& [b, n] : perBank)
            if (n > perBank[bank])
                bank = b;
        // The map is ordered by bank and then channel, so the ch < 0 guard keeps the lowest
        // channel of that bank.
        int ch = -1;
        for (const auto& [key, o] : channels)
            if (key.first == bank && ch < 0)
                ch = key.second;

        Tab()->MemBankComboBox->setCurrentIndex(bank);
        // The row is one more than the channel index, so channel 0 is selected as row 1.
        Tab()->SetCurrentRow(ch + 1);
        QVERIFY(Run(Tab()->MemChDetailReadButton));
        // The read opens with "AZ", then MA with bank and channel each padded to two digits, then
        // MW with the bank: bank 3, channel 7 gives "MA0307" and "MW03".
        QStringList expectedStart{
            "AZ", QStringLiteral("MA%1%2").arg(bank, 2, 10, QLatin1Char('0')).arg(ch, 2, 10, QLatin1Char('0')),
            QStringLiteral("MW%1").arg(bank, 2, 10, QLatin1Char('0'))};
        QCOMPARE(sim_->Commands().mid(0, 3), expectedStart);
        QCOMPARE(sim_->Commands().last(), QStringLiteral("EX"));
        // ReadState 2 marks a channel whose full read finished; an empty slot read back gets 1, as
        // the bank read below shows.
        QCOMPARE(Ch(bank, ch).ReadState, 2);
        QCOMPARE(Differences(Ch(bank, ch), channels.at({bank, ch}), true), QStringList());
        QCOMPARE(forms_->main.Region, dump.value("Region").toInt());
        QCOMPARE(Tab()->RegionItemIndex(), dump.value("Region").toInt());
        const QJsonArray offsets = dump.value("OffsetFreqTable").toArray();
        // Only entries 1 to 39 of the offset table are compared; entry 0 is not checked.
        for (int n = 1; n < 40; ++n)
            QCOMPARE(qint64(forms_->main.OffsetFreqTable[n]), qint64(offsets.at(n).toDouble()));

        // Slots the simulator does not hold must come back unregistered, marked read and shown as
        // "---" in column 1.
        QVERIFY(Run(Tab()->MemBankDetailReadButton));
        QTableView* grid = Tab()->MemChStringGrid;
        for (int c = 0; c < kMemChPerBank; ++c) {
            const auto it = channels.find({bank, c});
            const TMemChElement& rec = Ch(bank, c);
            if (it == channels.end()) {
                QCOMPARE(int(rec.MemFlag_RegistedFlag), 0);
                QCOMPARE(int(rec.ReadState), 1);
                QCOMPARE(grid->model()->index(c, 1).data().toString(), QStringLiteral("---"));
                continue;
            }
            QCOMPARE(int(rec.ReadState), 2);
            QCOMPARE(Differences(rec, it->second, true), QStringList());
            // Columns 1 and 2 are also checked directly against the simulator's frequency and
            // title, so a fault shared by the table and MemTableCellText still shows.
            for (int col = 0; col < kMemTableColumns; ++col)
                QCOMPARE(grid->model()->index(c, col).data().toString(), MemTableCellText(forms_->main, bank, c, col));
            QCOMPARE(grid->model()->index(c, 1).data().toString(),
                     QString::fromStdString(TableMHzStr(static_cast<qint64>(it->second.value("RxFreq").toDouble()))));
            QCOMPARE(grid->model()->index(c, 2).data().toString(), it->second.value("Title").toString());
        }
        const QJsonObject header = dump.value("MemBankData").toArray().at(bank).toObject();
        const std::u16string bankTitle = TitleText(forms_->main.MemBankData[bank].Title);
        QCOMPARE(QString::fromUtf16(bankTitle.data(), qsizetype(bankTitle.size())), header.value("Title").toString());

        // The tab is sized 770 wide and 480 plus the progress bar's height, shown and waited on
        // until exposed, since grabbing an unexposed window can give an empty image.
        const QByteArray shots = qgetenv("KESTREL_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            forms_->memory.resize(770, 480 + forms_->memory.ProgressBar1->sizeHint().height());
            forms_->memory.PageControl1->setCurrentWidget(forms_->memory.MemChPage());
            forms_->memory.show();
            QVERIFY(QTest::qWaitForWindowExposed(&forms_->memory));
            QVERIFY(forms_->memory.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("memory-tab.png")));
        }
    }

    void answersWithTwoLeadingCharactersReadTheSame()
    {
        // The simulator puts two extra characters before each answer; the read must still fill the
        // record exactly as with plain answers.
        QVERIFY(StartAll({"--prefix", "#>"}));
        const ChannelMap channels = Channels(sim_->Dump());
        QVERIFY(!channels.empty());
        // begin() is the lowest bank and, within it, the lowest channel the simulator holds.
        const auto [bank, ch] = channels.begin()->first;
        Tab()->MemBankComboBox->setCurrentIndex(bank);
        Tab()->SetCurrentRow(ch + 1);
        QVERIFY(Run(Tab()->MemChDetailReadButton));
        QCOMPARE(int(Ch(bank, ch).ReadState), 2);
        QCOMPARE(Differences(Ch(bank, ch), channels.begin()->second, true), QStringList());
    }

    void oneBankWriteIntoAnEmptyReceiver()
    {
        QVERIFY(StartAll({"--empty"}));
        // make resets a slot to the empty record, marks it registered and fully read so the bank
        // write sends it, and returns a reference into the store for further settings.
        const int bank = 6;
        auto make = [&](int ch, qint64 freq, const char16_t* title) -> TMemChElement& {
            TMemChElement& c = Ch(bank, ch);
            c = forms_->main.MemChEmptyData;
            c.MemFlag_RegistedFlag = 1;
            c.ReadState = 2;
            c.RxFreq = freq;
            c.RF_ATT = 1;
            c.VoiceSCR = 200;
            SetTitleText(c.Title, title);
            return c;
        };
        // Each channel sets different carried fields away from their empty values, so a field the
        // write drops or mangles shows up in Differences.
        TMemChElement& fm = make(0, 145500000, u"FM TONE     ");
        fm.OffsetFreq = -3;
        fm.Dem_SQL_Type = 1;
        fm.CTCSS_CODE = 2;
        fm.IFBW = 3;
        TMemChElement& am = make(5, 118100000, u"AIRBAND     ");
        am.AMode = 1;
        am.IFBW = 2;
        am.RF_AGC = 2;
        am.MemFlag_Pass = 1;
        TMemChElement& dmr = make(6, 446006250, u"DMR         ");
        dmr.Dem_DModeEnable = 1;
        dmr.DMode = 2;
        dmr.IFBW = 4;
        dmr.Dem_DMR_Slot = 3;
        dmr.DMR_ColorCode = 16;
        dmr.DMR_ColorCodeMute = 1;
        dmr.Dem_SQL_Type = 2;
        dmr.DCS_CODE = 107;
        TMemChElement& p25 = make(7, 851012500, u"P25 NAC     ");
        p25.Dem_DModeEnable = 1;
        p25.DMode = 5;
        p25.IFBW = 3;
        p25.P25_NACCode = 659;
        p25.P25_NACCodeMute = 1;
        p25.MemFlag_ProtectFlag = 1;
        p25.Dem_SQL_Type = 4;
        p25.CTCSS_CODE = 53;
        TMemChElement& usb = make(48, 14230000, u"HF USB      ");
        usb.AMode = 4;
        usb.IFBW = 1;
        usb.RF_AGC = 3;
        usb.Dem_SQL_Type = 3;
        usb.VoiceSCR = 700;
        usb.DCR_CODE = 32767;
        usb.DCR_WHITE = 511;
        usb.NXDN_RANCode = 64;
        usb.NXDN_RANCodeMute = 1;
        usb.RF_TETRA_Slot = 3;
        usb.Dem_DigiDecode = 1;
        // With Dem_AutoBand set, Differences skips IFBW for this channel, as it skips RF_AGC for
        // every channel whose AMode is 0.
        TMemChElement& fau = make(49, 162550000, u"WX F-AU     ");
        fau.Dem_AutoBand = 1;
        fau.OffsetFreq = 20;
        make(9, 0, u"NO FREQ     ");  // registered without a frequency: deleted
        // Offsets 1 to 19 become multiples of 1.25 MHz (n = 4 gives 5000000), and Known marks them
        // so the write sends them.
        for (int n = 1; n < 20; ++n) {
            forms_->main.OffsetFreqTable[n] = n * 1250000;
            forms_->main.Known.Offset[n] = true;  // as the offset dialog marks what the user typed
        }

        Tab()->MemBankComboBox->setCurrentIndex(bank);
        QVERIFY(Run(Tab()->MemBankWriteButton, 120000));
        const QJsonObject dump = sim_->Dump();
        const ChannelMap channels = Channels(dump);
        for (int c = 0; c < kMemChPerBank; ++c) {
            // The simulator must hold a slot exactly when it is registered with a frequency;
            // Differences runs with read false, leaving out fields a write does not carry.
            const bool holds = Ch(bank, c).MemFlag_RegistedFlag != 0 && Ch(bank, c).RxFreq != 0;
            QCOMPARE(channels.count({bank, c}) == 1, holds);
            if (holds)
                QVERIFY2(Differences(Ch(bank, c), channels.at({bank, c}), false).isEmpty(),
                         qPrintable(QString::number(c) + ": " +
                                    Differences(Ch(bank, c), channels.at({bank, c}), false).join(", ")));
        }
        // Channels 0, 5, 6, 7, 48 and 49 are written; channel 9 has no frequency and must be
        // absent.
        QCOMPARE(channels.size(), size_t(6));
        const QJsonArray offsets = dump.value("OffsetFreqTable").toArray();
        for (int n = 1; n < 20; ++n)
            QCOMPARE(qint64(offsets.at(n).toDouble()), qint64(n * 1250000));
    }

    void abortMidReadKeepsWhatWasRead()
    {
        QVERIFY(StartAll({"--full"}));
        // The button is clicked directly because Run would wait for the read to end.
        QTest::mouseClick(Tab()->AllBankDetailReadButton, Qt::LeftButton);
        QVERIFY(Engine().TabRunning(OpTab::MemCh));
        // Wait until the main answers of the first bank are in ("AZ", 50 channels, the
        // header), then abort: the read puts them into the store as it stops.
        QVERIFY(testwait::WaitFor([this] { return Engine().ProgressPosition() > 1 + 51; }, 60000));
        // Channel 49's answer is already in, yet the store stays untouched while the read runs.
        QCOMPARE(int(Ch(0, 49).ReadState), 0);  // nothing shown before its read ends
        QTest::mouseClick(Tab()->MemBankAbortButton, Qt::LeftButton);
        // Abort must empty the command queue and give the tab back at once, without waiting for
        // the simulator.
        QVERIFY(TabIdle());
        QVERIFY(Engine().CommandList().empty());

        const ChannelMap channels = Channels(sim_->Dump());
        int kept = 0;
        // The full image fills every slot of bank 0, so each must be registered, carry the
        // simulator's frequency and count as read.
        for (int c = 0; c < kMemChPerBank; ++c) {
            QCOMPARE(int(Ch(0, c).MemFlag_RegistedFlag), 1);
            QCOMPARE(Ch(0, c).RxFreq, qint64(channels.at({0, c}).value("RxFreq").toDouble()));
            kept += Ch(0, c).ReadState >= 1;
        }
        QCOMPARE(kept, kMemChPerBank);
        QCOMPARE(int(Ch(39, 0).ReadState), 0);  // never reached
        QVERIFY(forms_->main.CommX1.isOpen());  // Abort leaves the port as it is
        // Here the terminal form's close button closes the port that the abort left open.
        forms_->terminal.CloseButtonClick();
        QVERIFY(!forms_->main.CommX1.isOpen());
    }
};

// Unlike the round-trip test, this one keeps Qt Test's default time limit per test function.
QTEST_MAIN(MemoryE2eTest)
#include "memory_e2e_test.moc"
