// SPDX-License-Identifier: GPL-3.0-or-later
// The real forms against a receiver that misbehaves: answers missing, refused, dropped,
// late, buried in noise or behind two extra characters, an endless line, and a device that
// vanishes in the middle of All Banks Read. In every case the program must not crash or
// hang, the operation must end (or be aborted), what was read stays read, a channel whose
// answers were bad keeps its previous record, a channel marked fully read holds exactly
// the receiver's values, and the port can be opened again afterwards.
#include "MemoryE2eRig.h"

#include <QFileInfo>

#include <functional>
#include <vector>

using namespace memory_e2e;

namespace {

// Bank 3 of the simulator's demo image holds 10 channels and 40 empty ones.
constexpr int kBank = 3;
constexpr int kDivisor = 10;

// What the store must hold after a 1 Bank Read under a fault.
enum class Expect {
    ReadAll,       // every channel exactly as the receiver holds it
    KeptAll,       // no channel got a valid main answer: all keep their previous record
    MainNoDetail,  // main answers arrived, the last detail never: ReadState stays 1
    Consistent,    // each channel either kept or read; fully read ones are exact
};

const char16_t kSentinelTitle[] = u"KEEP ME";

TMemChElement Sentinel(const TMemChElement& blank, int ch)
{
    TMemChElement c = blank;
    c.MemFlag_RegistedFlag = 1;
    c.ReadState = 2;
    c.RxFreq = 77700000 + ch * 10000;
    c.AMode = 1;
    c.IFBW = 2;
    c.VoiceSCR = 300;
    c.OffsetFreq = 7;
    c.CTCSS_CODE = 9;
    SetTitleText(c.Title, kSentinelTitle);
    return c;
}

bool SameRecord(const TMemChElement& a, const TMemChElement& b)
{
    for (const char* name : kCarried)
        if (Field(a, name) != Field(b, name))
            return false;
    for (const char* name : {"IFBW", "RF_AGC", "StepFreq", "AdjFreq", "RxFreq"})
        if (Field(a, name) != Field(b, name))
            return false;
    return a.ReadState == b.ReadState && a.MemFlag_RegistedFlag == b.MemFlag_RegistedFlag &&
           TitleText(a.Title) == TitleText(b.Title);
}

// Detail fields of a read channel that hold neither the blank value (answer lost) nor the
// receiver's: they came from another channel's answers.
QString ForeignFields(const TMemChElement& c, const QJsonObject& o, const TMemChElement& blank)
{
    QStringList foreign;
    for (const char* name : {"IFBW",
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
        const qint64 have = Field(c, name);
        if (have != static_cast<qint64>(o.value(name).toDouble()) && have != Field(blank, name))
            foreign << name;
    }
    return foreign.join(", ");
}

// The fields an "MX" answer carries.
QStringList MainDifferences(const TMemChElement& c, const QJsonObject& o)
{
    QStringList diff;
    for (const char* name : {"RxFreq", "Dem_DModeEnable", "DMode", "AMode", "MemFlag_Pass", "MemFlag_ProtectFlag"})
        if (Field(c, name) != static_cast<qint64>(o.value(name).toDouble()))
            diff << name;
    if (Title(c) != o.value("Title").toString())
        diff << "Title";
    return diff;
}

}  // namespace

class FaultsE2eTest : public QObject {
    Q_OBJECT

    MemoryRig rig_;

    memtab::TMemoryTab* Tab() { return rig_.Tab(); }
    CommandEngine& Engine() { return rig_.Engine(); }
    TStore& Store() { return rig_.forms->main; }

    void FillSentinels(int bank)
    {
        for (int ch = 0; ch < kMemChPerBank; ++ch)
            rig_.Ch(bank, ch) = Sentinel(Store().MemChEmptyData, ch);
    }

    static bool WaitFor(const std::function<bool()>& done, int timeoutMs)
    {
        return testwait::WaitFor(done, timeoutMs);
    }

    // Waits for the memory tab to finish; false when it is still busy after timeoutMs.
    bool WaitIdle(int timeoutMs)
    {
        return WaitFor([this] { return !Engine().TabRunning(OpTab::MemCh); }, timeoutMs);
    }

    // "COM Open" on the port the main window has chosen works again.
    bool PortOpensAgain()
    {
        TFormTerminal& t = rig_.forms->terminal;
        t.OpenButtonClick();
        const bool opened = t.portOpenedHere() && rig_.forms->main.CommX1.isOpen();
        t.CloseButtonClick();
        return opened && !rig_.forms->main.CommX1.isOpen();
    }

    // What is wrong with one channel of the read bank, judged against the receiver's
    // record (absent: the channel is empty there); empty when nothing is.
    QString Violation(int ch, const TMemChElement& previous, const ChannelMap& sim, Expect expect)
    {
        const TMemChElement& c = rig_.Ch(kBank, ch);
        const auto it = sim.find({kBank, ch});
        const bool kept = SameRecord(c, previous);
        const bool readAsEmpty = it == sim.end() && c.MemFlag_RegistedFlag == 0 && c.ReadState == 1;
        const QString where = QStringLiteral("channel %1-%2: ").arg(kBank).arg(ch);
        switch (expect) {
        case Expect::KeptAll: return kept ? QString() : where + "changed although no main answer was valid";
        case Expect::ReadAll:
            if (it == sim.end())
                return readAsEmpty ? QString() : where + "not read as empty";
            if (c.ReadState != 2)
                return where + "not fully read";
            return Differences(c, it->second, true).isEmpty() ? QString()
                                                              : where + Differences(c, it->second, true).join(", ");
        case Expect::MainNoDetail:
            if (it == sim.end())
                return readAsEmpty ? QString() : where + "not read as empty";
            if (c.ReadState != 1)
                return where + "ReadState " + QString::number(c.ReadState);
            return MainDifferences(c, it->second).isEmpty() ? QString()
                                                            : where + MainDifferences(c, it->second).join(", ");
        case Expect::Consistent:
            if (kept || readAsEmpty)
                return {};
            if (it == sim.end())
                return where + "holds data the receiver does not have";
            if (!MainDifferences(c, it->second).isEmpty())
                return where + "main fields " + MainDifferences(c, it->second).join(", ");
            if (c.ReadState == 2 && !Differences(c, it->second, true).isEmpty())
                return where + "marked fully read but " + Differences(c, it->second, true).join(", ");
            if (const QString f = ForeignFields(c, it->second, Store().MemChEmptyData); !f.isEmpty())
                return where + "fields of another channel: " + f;
            return {};
        }
        return {};
    }

    // Channels of the other banks must come through a read of kBank untouched.
    QStringList OtherBanksChanged(const std::vector<TMemChElement>& before)
    {
        QStringList changed;
        for (int bank = 0; bank < kMemBankCount; ++bank)
            for (int ch = 0; ch < kMemChPerBank; ++ch)
                if (bank != kBank && !SameRecord(rig_.Ch(bank, ch), before[std::size_t(bank * kMemChPerBank + ch)]))
                    changed << QStringLiteral("channel %1-%2 outside the read bank changed").arg(bank).arg(ch);
        return changed;
    }

    std::vector<TMemChElement> Snapshot()
    {
        std::vector<TMemChElement> all;
        for (int bank = 0; bank < kMemBankCount; ++bank)
            for (int ch = 0; ch < kMemChPerBank; ++ch)
                all.push_back(rig_.Ch(bank, ch));
        return all;
    }

private slots:
    void initTestCase() { QVERIFY(rig_.Init(kDivisor)); }

    void cleanup()
    {
        const QStringList messages = rig_.Reset();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(" | ")));
    }

    void bankReadUnderFault_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<int>("expect");
        const auto row = [](const char* name, QStringList args, Expect e) { QTest::newRow(name) << args << int(e); };
        row("no fault", {}, Expect::ReadAll);
        row("no answer to the main query", {"--no-answer", "MA"}, Expect::KeptAll);
        row("no answer to the last detail query", {"--no-answer", "TS"}, Expect::MainNoDetail);
        row("error answers to the main query", {"--error", "MA"}, Expect::KeptAll);
        row("error answers to the receive state", {"--error", "RX"}, Expect::MainNoDetail);
        row("garbage lines between answers", {"--garbage", "0.5", "--seed", "7"}, Expect::ReadAll);
        row("two characters before every key", {"--prefix", "#>"}, Expect::ReadAll);
        row("every 23rd answer dropped", {"--drop-every", "23"}, Expect::Consistent);
        row("every 5th answer dropped", {"--drop-every", "5"}, Expect::Consistent);
        // 80 ms is past the 60 ms time-out of a "[1](200)" query at the scaled intervals.
        row("answers delayed past the time-out", {"--delay-ms", "80"}, Expect::Consistent);
    }

    void bankReadUnderFault()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(int, expect);
        QVERIFY(rig_.StartAll(simArgs));
        const ChannelMap sim = Channels(rig_.sim->Dump());
        FillSentinels(kBank);
        FillSentinels(0);  // the channel parameter answers go to before any focus is set
        const std::vector<TMemChElement> before = Snapshot();

        Tab()->MemBankComboBox->setCurrentIndex(kBank);
        QTest::mouseClick(Tab()->MemBankDetailReadButton, Qt::LeftButton);
        QVERIFY(Engine().TabRunning(OpTab::MemCh));
        QVERIFY2(WaitIdle(5 * 60 * 1000), "the read did not end");
        QVERIFY(rig_.TabIdle());
        QVERIFY(!rig_.forms->main.CommX1.isOpen());

        QVERIFY(PortOpensAgain());

        QStringList violations = OtherBanksChanged(before);
        for (int ch = 0; ch < kMemChPerBank; ++ch) {
            const QString v = Violation(ch, before[std::size_t(kBank * kMemChPerBank + ch)], sim, Expect(expect));
            if (!v.isEmpty())
                violations << v;
        }
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join("; ")));
    }

    // A line of 10,000 bytes without CR arrives in the middle of the read: it is shown in
    // pieces and never taken for an answer; the answers after it are read as usual.
    void endlessLineInTheMiddleOfARead()
    {
        QVERIFY(rig_.StartAll({}));
        const ChannelMap sim = Channels(rig_.sim->Dump());
        FillSentinels(kBank);
        Tab()->MemBankComboBox->setCurrentIndex(kBank);
        QTest::mouseClick(Tab()->MemBankDetailReadButton, Qt::LeftButton);
        QVERIFY(WaitFor([this] { return Engine().ProgressPosition() >= 20; }, 30000));

        TFormTerminal& terminal = rig_.forms->terminal;
        QStringList claimedAsAnswers;
        const auto dispatch = terminal.OnRxLine;
        terminal.OnRxLine = [&](std::string_view line) {
            if (line.size() > RxLineBuffer::kSize)
                claimedAsAnswers << QString::fromLatin1(line.substr(0, 20).data(), 20);
            dispatch(line);
        };
        // Key letters all along, so any piece taken for an answer would be parsed.
        for (int i = 0; i < 10000; ++i)
            terminal.TerminalRx_1byte(static_cast<std::uint8_t>("MX0301 "[i % 7]));
        terminal.TerminalRx_1byte(13);
        QVERIFY(terminal.rxBuffer().count() == 0);

        QVERIFY2(WaitIdle(5 * 60 * 1000), "the read did not end");
        terminal.OnRxLine = dispatch;
        QVERIFY(claimedAsAnswers.isEmpty());
        QVERIFY(rig_.TabIdle());
        // Whatever answer the endless line swallowed, its channel keeps its record; the rest
        // are read.
        for (int ch = 0; ch < kMemChPerBank; ++ch) {
            const QString v = Violation(ch, Sentinel(Store().MemChEmptyData, ch), sim, Expect::Consistent);
            QVERIFY2(v.isEmpty(), qPrintable(v));
        }
        int fullyRead = 0;
        for (const auto& [key, o] : sim)
            fullyRead += key.first == kBank && rig_.Ch(kBank, key.second).ReadState == 2;
        QVERIFY(fullyRead >= 9);
        QVERIFY(PortOpensAgain());
    }

    // The receiver disappears after 150 commands of All Banks Read (three banks' main
    // answers): the program stops the operation at once and says why, the channels read
    // keep their values, and once the receiver is back on the same port a read works again.
    void deviceGoneDuringAllBanksRead()
    {
        QVERIFY(rig_.StartAll({"--full", "--disconnect-after", "150"}));
        const int com = rig_.sim->Com();
        const ChannelMap sim = Channels(rig_.sim->Dump());
        FillSentinels(39);
        QTest::mouseClick(Tab()->AllBankDetailReadButton, Qt::LeftButton);
        QVERIFY(Engine().TabRunning(OpTab::MemCh));

        // The simulator removes its port link when it closes the device.
        const QString link = rig_.runtime.path() + QStringLiteral("/kestrel-ports/COM%1").arg(com);
        QVERIFY(WaitFor([&link] { return !QFileInfo::exists(link); }, 60000));
        // The line failure ends the operation: no command is sent into the void.
        QVERIFY(WaitFor([&] { return !Engine().TabRunning(OpTab::MemCh); }, 30000));
        QVERIFY(rig_.TabIdle());
        QVERIFY(Engine().CommandList().empty());
        QVERIFY(!rig_.forms->main.CommX1.isOpen());
        QVERIFY(!Engine().LastOutcome().LineError.empty());
        QCOMPARE(rig_.outcomes.size(), 1);
        QVERIFY2(rig_.outcomes.first().contains(QStringLiteral("the line failed")), qPrintable(rig_.outcomes.first()));

        int mainRead = 0;
        for (int bank = 0; bank < 3; ++bank)
            for (int ch = 0; ch < kMemChPerBank; ++ch) {
                const TMemChElement& c = rig_.Ch(bank, ch);
                if (c.ReadState == 0)
                    continue;
                ++mainRead;
                QVERIFY2(MainDifferences(c, sim.at({bank, ch})).isEmpty(),
                         qPrintable(QStringLiteral("%1-%2 ").arg(bank).arg(ch) +
                                    MainDifferences(c, sim.at({bank, ch})).join(", ")));
            }
        // 150 commands answered: "AZ", two banks of 50 and "MW", 47 more; the last answer may
        // be lost with the device.
        QVERIFY2(mainRead == 147 || mainRead == 146, qPrintable(QString::number(mainRead)));
        for (int ch = 0; ch < kMemChPerBank; ++ch)
            QVERIFY(SameRecord(rig_.Ch(39, ch), Sentinel(Store().MemChEmptyData, ch)));
        // One report of the lost device at most, not one per command.
        QVERIFY2(rig_.messages.size() <= 1, qPrintable(rig_.messages.join(" | ")));
        rig_.messages.clear();
        rig_.forms->terminal.CloseButtonClick();

        // The receiver comes back under the same port name.
        std::unique_ptr<Sim> again;
        QVERIFY(rig_.StartSim(again, "again", {"--full", "--com", QString::number(com)}));
        QCOMPARE(again->Com(), com);
        QVERIFY(rig_.SelectPort(com));
        Tab()->MemBankComboBox->setCurrentIndex(39);
        Tab()->SetCurrentRow(1);
        // At the receiver's own pace: a loaded machine must not cost this read an answer.
        CommandEngine::SetIntervalDivisor(1);
        const bool read = rig_.Run(Tab()->MemChDetailReadButton, 60000);
        CommandEngine::SetIntervalDivisor(kDivisor);
        QVERIFY(read);
        QCOMPARE(int(rig_.Ch(39, 0).ReadState), 2);
        QCOMPARE(Differences(rig_.Ch(39, 0), Channels(again->Dump()).at({39, 0}), true), QStringList());
        rig_.messages.clear();
    }
};

QTEST_MAIN(FaultsE2eTest)
#include "faults_e2e_test.moc"
