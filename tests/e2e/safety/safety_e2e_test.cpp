// SPDX-License-Identifier: GPL-3.0-or-later
// The real forms against the simulator in the situations where a write could destroy what
// the receiver holds: nothing read yet, a read aborted or missing answers, refusals, a
// hang-up, an Abort in the middle of a write, a recall answered for another record. After
// each, the receiver must hold exactly what it held before wherever the program did not
// know its data, and the operation's outcome must say what happened.
#include "ChangeWriter.h"
#include "MemoryE2eRig.h"
#include "SearchBankTab.h"

#include <QLabel>

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

using namespace memory_e2e;

namespace {

constexpr int kDivisor = 10;

// Runs the event loop until done() holds or timeoutMs passed.
bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start(5);
    if (!done())
        loop.exec();
    return done();
}

struct Steps;
struct Row {
    const char* name;
    QStringList simArgs;
    std::function<void(Steps&)> run;
    // Checks of the outcome of the last operation; empty when all is as it must be.
    std::function<QString(const TOperationOutcome&, Steps&)> outcome;
    // The simulator's memory must equal the one before the row (else: only what `same`
    // compares must).
    std::function<bool(const QJsonObject& before, const QJsonObject& after)> same = [](const auto& b, const auto& a) {
        return b == a;
    };
};

// One row's simulator, forms and operations.
struct Steps {
    MemoryRig& rig;
    QStringList questions;
    QJsonObject before;  // the simulator's memory before the row
    qsizetype sentBefore = 0;  // the commands its log held then
    std::vector<TMemChElement> saved;  // what a row keeps to compare later

    TFormMemory& Memory() { return rig.forms->memory; }
    CommandEngine& Engine() { return rig.Engine(); }
    TStore& Store() { return rig.forms->main; }
    QPushButton* Button(const char* name) { return Memory().findChild<QPushButton*>(QLatin1String(name)); }
    // No operation runs, and none is due: the check after a write starts on the next turn of
    // the event loop, so between the two no tab runs.
    bool Idle()
    {
        for (OpTab t : {OpTab::MemCh, OpTab::ScanGroup, OpTab::SearchBank, OpTab::SearchGroup})
            if (Engine().TabRunning(t))
                return false;
        return !Memory().Writer().Running();
    }

    // Clicks a button and waits for every operation to end.
    bool Click(const char* name, int timeoutMs = 60000)
    {
        QPushButton* b = Button(name);
        if (!b || !b->isEnabled())
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return WaitFor([this] { return Idle(); }, timeoutMs);
    }
    // Clicks a button; `abortWhen` decides when Abort is pressed (`presses` times).
    bool ClickAndAbort(const char* name, const char* abortName, const std::function<bool()>& abortWhen,
                       int presses = 1)
    {
        QPushButton* b = Button(name);
        if (!b)
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        if (!WaitFor(abortWhen, 60000))
            return false;
        for (int i = 0; i < presses; ++i)
            QTest::mouseClick(Button(abortName), Qt::LeftButton);
        return WaitFor([this] { return Idle(); }, 60000);
    }
    void SelectBank(int bank) { rig.Tab()->MemBankComboBox->setCurrentIndex(bank); }
};

// Where two memory dumps differ, for the failure message.
QString Difference(const QJsonObject& before, const QJsonObject& after)
{
    QStringList out;
    for (const QString& key : before.keys()) {
        if (before.value(key) == after.value(key))
            continue;
        if (!before.value(key).isArray() || !after.value(key).isArray()) {
            out << key;
            continue;
        }
        const QJsonArray a = before.value(key).toArray();
        const QJsonArray b = after.value(key).toArray();
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
            if (a.at(i) != b.at(i))
                out << QStringLiteral("%1[%2]: %3 -> %4")
                           .arg(key)
                           .arg(i)
                           .arg(QString::fromUtf8(QJsonDocument(QJsonArray{a.at(i)}).toJson(QJsonDocument::Compact)),
                                QString::fromUtf8(QJsonDocument(QJsonArray{b.at(i)}).toJson(QJsonDocument::Compact)));
    }
    return out.mid(0, 4).join('\n');
}

QString Expect(bool ok, const QString& what)
{
    return ok ? QString() : what;
}

// The rows of a receiver that does not take its search link list back.
void ReadSearchBanks(Steps& s)
{
    s.Click("SearchBankAllReadButton", 120000);
}

QString LinkNotTakenBack(const TOperationOutcome& o, Steps& s)
{
    QStringList banks;
    for (const QJsonValue& b : s.before.value("SearchLink").toArray())
        banks << QStringLiteral("%1").arg(b.toInt(), 2, 10, QLatin1Char('0'));
    const std::string words = "did not take back its search link list " + banks.join(' ').toStdString();
    int restores = 0;
    for (const QString& c : s.rig.sim->Commands().mid(s.sentBefore))
        restores += c.startsWith("BK") && c != "BK" && c != "BK99" ? 1 : 0;
    std::uint8_t kept[5] = {};
    for (const QJsonValue& b : s.before.value("SearchLink").toArray())
        kept[b.toInt() / 8] = static_cast<std::uint8_t>(kept[b.toInt() / 8] | (1u << (b.toInt() % 8)));
    return Expect(!banks.isEmpty(), "the receiver links no bank to begin with") +
           Expect(std::any_of(o.Notes.begin(), o.Notes.end(),
                              [&](const std::string& n) { return n.find(words) != n.npos; }),
                  "the outcome does not name the list the receiver did not take back") +
           Expect(o.WentWrong(), "the operation counts as done") +
           Expect(restores == 3, QStringLiteral("%1 restores sent, not 3").arg(restores)) +
           Expect(s.Store().SearchLinkKept && std::equal(std::begin(kept), std::end(kept), s.Store().SearchLinkKeptList),
                  "the store does not keep the list for a later restore");
}

// The receiver is left with "99" (no link) and nothing else changed.
bool OnlyLinkListLost(const QJsonObject& before, const QJsonObject& after)
{
    QJsonObject b = before;
    QJsonObject a = after;
    const bool emptied = a.take("SearchLink").toArray().isEmpty();
    b.remove("SearchLink");
    return emptied && a == b;
}

// The rows. Each must leave the receiver as it was (the program writes back only values it
// read from this very receiver) and report what happened.
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"FreshStartThenAllBanksWrite",
         {},
         [](Steps& s) { s.Click("AllBankWriteButton"); },
         [](const TOperationOutcome& o, Steps& s) {
             return Expect(!s.questions.isEmpty() && s.questions.front().contains("2000 channels not written"),
                           "no question before a write that leaves every channel out") +
                    Expect(o.RecordsComplete == 0 && o.Info.size() == 1, "outcome does not tell of the skipped channels");
         }},
        {"FreshStartThenSearchBanksAndGroupsWrite",
         {},
         [](Steps& s) {
             s.Click("SearchBankAllWriteButton");
             s.Click("ScanGrpAllWriteButton");
             s.Click("SearchGrpAllWriteButton");
         },
         [](const TOperationOutcome& o, Steps& s) {
             return Expect(s.questions.size() == 3, "not asked before each write") +
                    Expect(o.Operation == "SearchGroup: All Grp Write" && o.RecordsComplete == 0,
                           "a group was written");
         }},
        {"AbortedReadThenAllBanksWrite",
         {},
         [](Steps& s) {
             // Abort while bank 01 is being read ("AZ", bank 00's 51 queries, 10 of bank 01):
             // banks 02..39 stay unknown.
             s.ClickAndAbort("AllBankDetailReadButton", "MemBankAbortButton",
                             [&s] { return s.Engine().ProgressPosition() > 1 + 51 + 10; });
             s.Click("AllBankWriteButton");
         },
         [](const TOperationOutcome& o, Steps& s) {
             return Expect(s.Store().MemChData[20][0].ReadState == 0, "bank 20 counts as read") +
                    Expect(o.Refused.empty() && o.TimedOut.empty(), "the write drew refusals or time-outs");
         }},
        {"AbortedAllBanksReadKeepsABankReadBefore",
         {},
         [](Steps& s) {
             s.SelectBank(2);
             s.Click("MemBankDetailReadButton");
             s.saved.assign(std::begin(s.Store().MemChData[2]), std::end(s.Store().MemChData[2]));
             // Abort once bank 04's main answers came, long before any detail chain.
             s.ClickAndAbort("AllBankDetailReadButton", "MemBankAbortButton",
                             [&s] { return s.Engine().ProgressPosition() > 1 + 5 * 51; });
         },
         [](const TOperationOutcome& o, Steps& s) {
             QString wrong = Expect(o.Aborted, "the read was not aborted");
             for (int ch = 0; ch < kMemChPerBank; ++ch)
                 wrong += Expect(s.Store().MemChData[2][ch] == s.saved[static_cast<std::size_t>(ch)],
                                 QStringLiteral("channel 02-%1 lost what the bank read found\n").arg(ch));
             wrong += Expect(s.saved[0].ReadState == readstate::kFullyRead, "bank 02 was not read in full first");
             // Read before the Abort: their main answers, shown as such.
             wrong += Expect(s.Store().MemChData[0][0].ReadState == readstate::kMainRead, "channel 00-00 not as read");
             // Nothing but bank 02 may pass for fully read.
             for (int bank = 0; bank < kMemBankCount; ++bank)
                 for (int ch = 0; ch < kMemChPerBank; ++ch)
                     if (bank != 2 && s.Store().MemChData[bank][ch].ReadState == readstate::kFullyRead)
                         wrong += QStringLiteral("channel %1-%2 counts as fully read\n").arg(bank).arg(ch);
             return wrong;
         }},
        {"ReadBackAnswerLost",
         // "DS" is asked by the read, set by the write, then asked by its check: lost.
         {"--lose", "DS:3"},
         [](Steps& s) {
             s.Click("MemChDetailReadButton");
             SetTitleText(s.Store().MemChData[0][0].Title, u"CHECKED     ");
             s.Memory().StoreEdited(QStringLiteral("Edit Channel"));
             s.Click("MemChWriteButton");
         },
         [](const TOperationOutcome&, Steps& s) {
             // The check's account, as the user is shown it.
             const QString told = s.rig.outcomeDetails.join("\n");
             return Expect(told.contains("Written, not confirmed: channel 00-00 (DCS: no answer)"),
                           "the lost answer is not named: " + told) +
                    Expect(!told.contains("differs"), "a default was compared") +
                    Expect(!told.contains("not written"), "the written channel is called not written") +
                    Expect(s.Memory().Changes().IsChanged(ChannelId(0, 0)), "channel 00-00 is no longer marked");
         },
         // Only the title went over; the receiver keeps its DCS code.
         [](const QJsonObject& before, const QJsonObject& after) {
             ChannelMap b = Channels(before), a = Channels(after);
             if (a.at({0, 0}).value("Title").toString().trimmed() != "CHECKED")
                 return false;
             b[{0, 0}].remove("Title");
             a[{0, 0}].remove("Title");
             QJsonObject restBefore = before, restAfter = after;
             restBefore.remove("MemChData");
             restAfter.remove("MemChData");
             return a == b && restBefore == restAfter;
         }},
        {"LostMainAnswer",
         {"--lose", "MA:4"},
         [](Steps& s) {
             s.Click("MemBankDetailReadButton");
             s.Click("MemBankWriteButton");
         },
         [](const TOperationOutcome&, Steps& s) {
             return Expect(s.Store().MemChData[0][3].ReadState == 0, "channel 00-03 counts as read");
         }},
        {"LostReceiveStateAnswerInARead",
         {"--lose", "RX:1"},
         [](Steps& s) {
             s.Click("MemBankDetailReadButton");
             s.Click("MemBankWriteButton");
         },
         [](const TOperationOutcome&, Steps& s) {
             return Expect(s.Store().MemChData[0][0].ReadState == readstate::kMainRead,
                           "channel 00-00 counts as fully read");
         }},
        {"LostOffsetAnswer",
         {"--lose", "OL:2"},
         [](Steps& s) {
             s.Click("MemBankDetailReadButton");
             s.Click("MemBankWriteButton");
         },
         [](const TOperationOutcome&, Steps& s) {
             return Expect(!s.Store().Known.Offset[2] && s.Store().Known.Offset[1], "offset entry 02 counts as read");
         }},
        {"LostLinkListAnswer",
         {"--lose", "BK:1"},
         [](Steps& s) { s.Click("SearchBankAllReadButton"); },
         [](const TOperationOutcome& o, Steps&) {
             return Expect(std::any_of(o.Notes.begin(), o.Notes.end(),
                                       [](const std::string& n) { return n.find("link list was not saved") != n.npos; }),
                           "the outcome does not say the link list was left alone");
         }},
        {"RefusedMainCommand",
         {"--error", "MX"},
         [](Steps& s) {
             s.Click("MemChDetailReadButton");
             s.Click("MemChWriteButton");
         },
         [](const TOperationOutcome& o, Steps& s) {
             const QStringList sent = s.rig.sim->Commands();
             return Expect(o.Refused.size() == 1 && o.Refused[0].starts_with("MX0000"), "the refused MX is not named") +
                    Expect(o.RecordsFailed == std::vector<std::string>{"channel 00-00"}, "channel 00-00 not failed") +
                    Expect(!sent.contains("MR0000") || sent.lastIndexOf("MR0000") < sent.lastIndexOf(QRegularExpression("^MX0000 .*")),
                           "the channel's details were sent after its MX was refused");
         }},
        {"RefusedSearchBankAndGroupWrites",
         {"--error", "SE,MG,SG"},
         [](Steps& s) {
             s.Click("SearchBankReadButton");
             s.Click("SearchBankWriteButton");
             const TOperationOutcome bank = s.Engine().LastOutcome();
             // The group queries share their key with the writes: the groups count as
             // known as if an image had been opened.
             s.Store().Known.ScanGrp[0] = s.Store().Known.SearchGrp[0] = true;
             s.Click("ScanGrpWriteButton");
             const TOperationOutcome scan = s.Engine().LastOutcome();
             s.Click("SearchGrpWriteButton");
             if (bank.Refused.empty() || !bank.Refused[0].starts_with("SE00") || scan.Refused.size() != 1)
                 s.questions << "refusals of SE or MG not reported";
         },
         [](const TOperationOutcome& o, Steps& s) {
             return Expect(!s.questions.contains("refusals of SE or MG not reported"), "SE or MG refusal not reported") +
                    Expect(o.Refused.size() == 1 && o.Refused[0].starts_with("SG0"), "the refused SG is not named");
         }},
        {"RefusedParameterCommands",
         {"--error", "SC,TS"},
         [](Steps& s) {
             s.Click("MemChDetailReadButton");  // TS refused: the channel stays main-only
             s.Click("MemChWriteButton");
         },
         [](const TOperationOutcome& o, Steps& s) {
             return Expect(s.Store().MemChData[0][0].ReadState == readstate::kMainRead, "a refused TS marked it read") +
                    Expect(o.Refused.empty() && o.LastComplete == "channel 00-00" && !o.WentWrong(),
                           "the main-only write did not end cleanly");
         }},
        {"HangUpMidWrite",
         {"--disconnect-after", "360"},
         [](Steps& s) {
             s.Click("MemBankDetailReadButton");
             s.Click("MemBankWriteButton", 20000);
         },
         [](const TOperationOutcome& o, Steps&) {
             return Expect(!o.LineError.empty(), "the line failure is not reported") +
                    Expect(!o.LastComplete.empty() && !o.RecordsNotReached.empty(),
                           "the last channel written and those not reached are not named") +
                    Expect(o.TimedOut.size() <= 3, "the commands after the hang-up were sent into the void");
         }},
        {"AbortMidWrite",
         {},
         [](Steps& s) {
             s.Click("MemBankDetailReadButton");
             s.ClickAndAbort("MemBankWriteButton", "MemBankAbortButton",
                             [&s] { return s.Engine().ProgressPosition() > 12; });
         },
         [](const TOperationOutcome& o, Steps& s) {
             const QStringList sent = s.rig.sim->Commands();
             return Expect(o.Aborted, "not reported as aborted") +
                    Expect(sent.size() >= 2 && sent.mid(sent.size() - 2) == QStringList{"IX0", "EX"},
                           "the receiver was left in write mode") +
                    Expect(!o.RecordsNotReached.empty(), "the channels not written are not named") +
                    Expect(o.CutShort.empty(), "the record in hand was cut short by one Abort");
         }},
        {"MemoryAndSearchBankReadsTogether",
         {},
         [](Steps& s) {
             // Both reads run at once; each family's answers must land in its own records,
             // or writing them back changes the receiver.
             QTest::mouseClick(s.Button("MemBankDetailReadButton"), Qt::LeftButton);
             s.Click("SearchBankReadButton", 120000);
             s.Click("MemBankWriteButton");
             s.Click("SearchBankWriteButton");
         },
         [](const TOperationOutcome& o, Steps& s) {
             return Expect(s.Store().MemChData[0][0].ReadState == readstate::kFullyRead &&
                               s.Store().SearchBankData[0].ReadState == readstate::kFullyRead,
                           "the reads did not complete") +
                    Expect(!o.WentWrong(), "the search bank write did not end cleanly");
         }},
        {"QuitDuringSearchBankRead",
         {},
         [](Steps& s) {
             // The user closes the program while the receiver holds "99" as its link list.
             QTest::mouseClick(s.Button("SearchBankAllReadButton"), Qt::LeftButton);
             auto* tab = s.Memory().findChild<sbank::TSearchBankTab*>(QStringLiteral("SearchBankTab"));
             WaitFor([tab] { return tab->Link().SearchBankState == sbank::kLinkReplaced; }, 60000);
             if (!s.Memory().StopOperationsForQuit())
                 s.questions << "refused to quit";
         },
         [](const TOperationOutcome&, Steps& s) {
             return Expect(s.rig.sim->Commands().contains(QStringLiteral("BK99")), "the list was never replaced") +
                    Expect(s.questions.size() == 1 && s.questions.first().contains("Stop it and quit?"),
                           "not asked before quitting") +
                    Expect(s.Idle(), "still running after the stop");
         }},
        {"RefusedLinkRestore", {"--link-restore", "refuse"}, ReadSearchBanks, LinkNotTakenBack, OnlyLinkListLost},
        {"UnansweredLinkRestore", {"--link-restore", "ignore"}, ReadSearchBanks, LinkNotTakenBack, OnlyLinkListLost},
        {"RecallAnsweredForAnotherRecord",
         {"--other-rx"},
         [](Steps& s) { s.Click("MemChWriteButton"); },  // the channel was read from a sound receiver
         [](const TOperationOutcome& o, Steps&) {
             return Expect(std::any_of(o.Notes.begin(), o.Notes.end(),
                                       [](const std::string& n) { return n.find("another record") != n.npos; }),
                           "the wrong recall is not reported");
         }},
    };
    return rows;
}

}  // namespace

class SafetyE2eTest : public QObject {
    Q_OBJECT

    MemoryRig rig_;

private slots:
    // The waits for answers stay whole: a loaded or instrumented run answers late.
    void initTestCase() { QVERIFY(rig_.Init(kDivisor, 1)); }

    void cleanup() { rig_.Reset(); }

    void receiverKeepsWhatTheProgramDidNotKnow_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < Rows().size(); ++i)
            QTest::newRow(Rows()[i].name) << static_cast<int>(i);
    }

    void receiverKeepsWhatTheProgramDidNotKnow()
    {
        QFETCH(int, row);
        const Row& r = Rows()[static_cast<std::size_t>(row)];
        Steps steps{rig_, {}};
        UiPrompts::setQuestionHook([&steps](QWidget*, const QString& q) {
            steps.questions << q;
            return true;
        });
        if (QString(r.name) == "RecallAnsweredForAnotherRecord") {
            // Read channel 00-00 from a sound receiver, then write it to one that answers
            // the recall with the next channel.
            std::unique_ptr<RecordingSim> sound;
            QVERIFY(rig_.StartSim(sound, "sound", {}));
            rig_.forms = std::make_unique<Forms>();
            QVERIFY(rig_.SelectPort(sound->Com()));
            QVERIFY(steps.Click("MemChDetailReadButton"));
            QCOMPARE(int(steps.Store().MemChData[0][0].ReadState), int(readstate::kFullyRead));
            QVERIFY(rig_.StartSim(rig_.sim, "sim", r.simArgs));
            QVERIFY(rig_.SelectPort(rig_.sim->Com()));
        } else {
            QVERIFY(rig_.StartAll(r.simArgs));
        }
        const QJsonObject before = rig_.sim->Dump();
        QVERIFY(!before.isEmpty());
        steps.before = before;
        steps.sentBefore = rig_.sim->Commands().size();

        r.run(steps);
        QVERIFY2(steps.Idle(), "an operation still runs");
        const QString wrong = r.outcome(steps.Engine().LastOutcome(), steps);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong + "\n" + QString::fromStdString(steps.Engine().LastOutcome().Summary())));
        const QJsonObject after = rig_.sim->Dump();
        QVERIFY2(r.same(before, after),
                 qPrintable("the receiver's memory changed where the program did not know it:\n" +
                            Difference(before, after)));
        UiPrompts::setQuestionHook({});
    }

    // Ports coming and going: a receiver plugged in takes nothing from the chosen one, and
    // once the chosen one is unplugged nothing goes to the other.
    void chosenPortStaysWhilePortsComeAndGo()
    {
        QVERIFY(rig_.StartAll({}));
        TFormMain& main = rig_.forms->main;
        const int chosen = rig_.sim->Com();
        std::unique_ptr<RecordingSim> other;
        QVERIFY(rig_.StartSim(other, "other", {}));
        main.PortsChanged();  // as the port watch does when a device comes or goes
        QCOMPARE(main.CommX1.PortNo(), chosen);
        QVERIFY2(main.PortStatusLabel->text().contains(QStringLiteral("New port COM%1(").arg(other->Com())),
                 qPrintable(main.PortStatusLabel->text()));
        Steps steps{rig_, {}};
        QVERIFY(steps.Click("MemChDetailReadButton"));
        QVERIFY(rig_.sim->Commands().contains("MA0000"));
        QVERIFY(other->Commands().isEmpty());

        const QJsonObject otherMemory = other->Dump();
        rig_.sim.reset();  // the chosen receiver is unplugged
        main.PortsChanged();
        QVERIFY2(main.ComPortComboBox->currentText().endsWith(" (gone)"), qPrintable(main.ComPortComboBox->currentText()));
        QCOMPARE(main.CommX1.PortNo(), chosen);
        rig_.messages.clear();
        QTest::mouseClick(steps.Button("MemChWriteButton"), Qt::LeftButton);
        QVERIFY(WaitFor([&steps] { return steps.Idle(); }, 60000));
        QVERIFY2(rig_.messages.join("\n").contains(QStringLiteral("The chosen port COM%1(").arg(chosen)) &&
                     rig_.messages.join("\n").contains("is gone. Choose a port"),
                 qPrintable(rig_.messages.join("\n")));
        QCOMPARE(steps.Engine().LastOutcome().LineError, std::string("the port did not open"));
        QVERIFY(other->Commands().isEmpty());
        QVERIFY(other->Dump() == otherMemory);
    }
};

QTEST_MAIN(SafetyE2eTest)
#include "safety_e2e_test.moc"
