// SPDX-License-Identifier: GPL-3.0-or-later
// Scan and search group operations of the real forms against the receiver simulator.
// Set KESTREL_SCREENSHOT_DIR to also save both pages after a full read.
#include "CommX.h"
#include "CommandEngine.h"
#include "EventWait.h"
#include "FormMain.h"
#include "FormMemory.h"
#include "FormTerminal.h"
#include "GroupLines.h"
#include "RecordingSim.h"
#include "UiPrompts.h"
#include "WindowWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using groups::GroupKind;

namespace {

// Members are built in declaration order, so CommX1 exists before the terminal and memory forms
// take it, and they are destroyed in reverse; the destructor body runs first, so the main form
// drops its terminal pointer while the terminal still exists.
struct Forms {
    TFormMain main;
    TFormTerminal terminal{main.CommX1};
    TFormMemory memory{main, main.CommX1, terminal};
    Forms() { main.setTerminal(&terminal); }
    ~Forms() { main.setTerminal(nullptr); }
};

// Widget object names on both group pages begin with this prefix; any kind other than Scan maps to
// the search page.
QString Prefix(GroupKind k)
{
    return k == GroupKind::Scan ? "ScanGrp" : "SearchGrp";
}
// The engine tab whose running state Run polls to see the operation end.
OpTab TabOf(GroupKind k)
{
    return k == GroupKind::Scan ? OpTab::ScanGroup : OpTab::SearchGroup;
}

// Bank numbers 0 to 39 whose link bit is set, in ascending order, so the list compares directly
// with the dump's "Link" array; group 6 of the write test gives {16, 21, 33}.
QList<int> Linked(const TSearchGrpElement& g)
{
    QList<int> out;
    for (int b = 0; b < 40; ++b)
        if (groups::LinkBit(g, b))
            out << b;
    return out;
}

// Each element goes through toInt, so an entry that is not a number becomes 0 and shows up as a
// mismatch rather than being skipped.
QList<int> Ints(const QJsonArray& a)
{
    QList<int> out;
    for (const auto& v : a)
        out << v.toInt();
    return out;
}

}  // namespace

// QTest::addColumn and QFETCH on GroupKind need the enum registered as a metatype.
Q_DECLARE_METATYPE(groups::GroupKind)

class GroupsE2eTest : public QObject {
    Q_OBJECT

    QTemporaryDir runtime_;
    // cleanup resets forms_ before sim_, so the forms let go of the port while the simulator still
    // runs.
    std::unique_ptr<RecordingSim> sim_;
    std::unique_ptr<Forms> forms_;
    // Filled by the message hook set in initTestCase; cleanup fails the test if any message
    // arrived.
    QStringList messages_;

    template <typename T>
    T* Find(const QString& name)
    {
        return forms_->memory.findChild<T*>(name);
    }
    // Returns the store's array by reference, so tests edit the groups in place; both kinds share
    // the element type.
    TSearchGrpElement (&Data(GroupKind k))[kGroupCount]
    {
        return k == GroupKind::Scan ? forms_->main.ScanGrpData : forms_->main.SearchGrpData;
    }

    // Each call replaces the simulator and builds fresh forms, so no state carries over between
    // tests; the port search must list an entry starting "COM<n>(" and CommX1 must then report
    // that port number.
    bool StartAll(const QStringList& simArgs)
    {
        sim_ = std::make_unique<RecordingSim>(runtime_.path());
        if (!sim_->Start(simArgs))
            return false;
        forms_ = std::make_unique<Forms>();
        forms_->main.ComSearchButtonClick();
        auto* ports = forms_->main.ComPortComboBox;
        const int i = ports->findText(QStringLiteral("COM%1(").arg(sim_->Com()), Qt::MatchStartsWith);
        if (i < 0)
            return false;
        ports->setCurrentIndex(i);
        return forms_->main.CommX1.PortNo() == sim_->Com();
    }

    // Clicks an operation button and waits until the operation has ended.
    bool Run(GroupKind kind, const char* button)
    {
        // A missing or disabled button counts as failure, not as a silent no-op.
        auto* b = Find<QPushButton>(Prefix(kind) + button);
        if (!b || !b->isEnabled())
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        CommandEngine& e = forms_->memory.Engine();
        // The click must start the operation at once; otherwise nothing was queued.
        if (!e.TabRunning(TabOf(kind)))
            return false;
        // Both conditions are needed: the tab may stop running before the busy mark returns to
        // idle.
        const bool ended =
            testwait::WaitFor([&] { return !e.TabRunning(TabOf(kind)) && e.BusyMark() == kBusyIdle; }, 30000);
        // Success also demands the page be usable again: the operation button enabled and Abort
        // disabled.
        return ended && b->isEnabled() && !Find<QPushButton>(Prefix(kind) + "AbortButton")->isEnabled();
    }

    void Select(GroupKind kind, int gn) { Find<QComboBox>(Prefix(kind) + "NoComboBox")->setCurrentIndex(gn); }

    // Dump entries are matched by their "group" field, not their position; GrpFlag_AutoStore is
    // compared only for search groups.
    void CompareWithDump(GroupKind kind, const QJsonObject& dump, const TSearchGrpElement (&data)[kGroupCount])
    {
        const QJsonArray groups = dump.value(kind == GroupKind::Scan ? "ScanGrpData" : "SearchGrpData").toArray();
        QCOMPARE(groups.size(), kGroupCount);
        for (const auto& v : groups) {
            const QJsonObject o = v.toObject();
            const int g = o.value("group").toInt();
            QVERIFY(g >= 0 && g < kGroupCount);
            QCOMPARE(o.value("Delay").toInt(), int(data[g].Delay));
            QCOMPARE(o.value("Free").toInt(), int(data[g].Free));
            if (kind == GroupKind::Search)
                QCOMPARE(o.value("GrpFlag_AutoStore").toInt(), int(data[g].GrpFlag_AutoStore));
            QCOMPARE(Ints(o.value("Link").toArray()), Linked(data[g]));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        // Divisors and the window-wait scale shorten the intervals, keeping the tests quick.
        CommandEngine::SetIntervalDivisor(2);  // answers still arrive well inside a time-out on a loaded machine
        TCustomCommX::SetOpenCloseWaitDivisor(20);
        WindowWait::scale = 0.05;
        UiPrompts::setMessageHook([this](QWidget*, const UiMessage& m) { messages_ << m.text; });
        // Every confirmation is answered yes, so writes never stop at a question.
        UiPrompts::setQuestionHook([](QWidget*, const QString&) { return true; });  // writes go on
    }
    void cleanup()
    {
        forms_.reset();
        sim_.reset();
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(", ")));
    }

    void allGrpReadSendsTheSelectedGroupLast_data()
    {
        QTest::addColumn<GroupKind>("kind");
        QTest::newRow("ScanGroup") << GroupKind::Scan;
        QTest::newRow("SearchGroup") << GroupKind::Search;
    }
    void allGrpReadSendsTheSelectedGroupLast()
    {
        QFETCH(GroupKind, kind);
        QVERIFY(StartAll({"--full"}));
        Select(kind, 3);
        // Only commands sent after this point belong to the read under test.
        const qsizetype before = sim_->Commands().size();
        QVERIFY(Run(kind, "AllReadButton"));

        const QString key = QString::fromStdString(groups::CommandKey(kind));
        // The expected sequence opens with an empty line, then asks for every group but the
        // selected one in ascending order, group 3 last, and ends with "EX".
        QStringList expected{QString()};
        for (int g : {0, 1, 2, 4, 5, 6, 7, 8, 9, 3})
            expected << key + QString::number(g);
        expected << "EX";
        QCOMPARE(sim_->Commands().mid(before), expected);

        auto& data = Data(kind);
        for (int g = 0; g < kGroupCount; ++g)
            QCOMPARE(int(data[g].GrpFlag_RegistedFlag), 1);
        CompareWithDump(kind, sim_->Dump(), data);
        // A failed QCOMPARE inside CompareWithDump returns only from that helper, so the test
        // stops here itself.
        if (QTest::currentTestFailed())
            return;

        // The page shows the selected group.
        for (int b = 0; b < 40; ++b) {
            auto* box =
                Find<QCheckBox>(Prefix(kind) + QStringLiteral("Link%1CheckBox").arg(b, 2, 10, QLatin1Char('0')));
            QCOMPARE(box->isChecked(), groups::LinkBit(data[3], b));
        }
        QCOMPARE(Find<QComboBox>(Prefix(kind) + "DelayComboBox")->currentIndex(), int(data[3].Delay));
        QCOMPARE(Find<QComboBox>(Prefix(kind) + "FreeComboBox")->currentIndex(), int(data[3].Free));
        // The group operations leave the port open.
        QVERIFY(forms_->terminal.CloseButton->isEnabled());

        // Screenshots are taken only when the variable is set; otherwise the forms are never
        // shown.
        const QByteArray shots = qgetenv("KESTREL_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            forms_->memory.show();
            forms_->memory.PageControl1->setCurrentWidget(kind == GroupKind::Scan ? forms_->memory.ScanGroupPage()
                                                                                  : forms_->memory.SearchGroupPage());
            QVERIFY(QTest::qWaitForWindowExposed(&forms_->memory));
            const QString file = kind == GroupKind::Scan ? "scan-group.png" : "search-group.png";
            QVERIFY(forms_->memory.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(file)));
        }
    }

    void allGrpWriteThenReadGivesBackTheSameGroups_data()
    {
        QTest::addColumn<GroupKind>("kind");
        QTest::newRow("ScanGroup") << GroupKind::Scan;
        QTest::newRow("SearchGroup") << GroupKind::Search;
    }
    void allGrpWriteThenReadGivesBackTheSameGroups()
    {
        QFETCH(GroupKind, kind);
        QVERIFY(StartAll({"--empty"}));
        auto& data = Data(kind);
        for (int g = 0; g < kGroupCount; ++g) {
            data[g] = TSearchGrpElement{};
            // Distinct values per group: Delay stays within 0 to 100 and Free within 0 to 60; for
            // g = 2 they are 79 and 27.
            data[g].Delay = static_cast<std::uint8_t>((g * 37 + 5) % 101);
            data[g].Free = static_cast<std::uint8_t>((g * 13 + 1) % 61);
            data[g].GrpFlag_AutoStore = kind == GroupKind::Search ? g % 2 : 0;
            // Group g links g, g + 10 and 39 - g; for group 6 that is 6, 16 and 33.
            if (g != 4)  // group 4 links nothing
                for (int b : {g, g + 10, 39 - g})
                    groups::SetLinkBit(data[g], b, true);
        }
        // Group 9 would get 35; 100 puts the top Delay value through the write and the read as
        // well.
        data[9].Delay = 100;
        // Known as after opening an image: every group is written.
        TStore& store = forms_->main;
        // With every group marked known, the write sends all ten, not only changed ones.
        bool (&known)[kGroupCount] = kind == GroupKind::Scan ? store.Known.ScanGrp : store.Known.SearchGrp;
        std::fill(std::begin(known), std::end(known), true);
        // Group 6 is edited on the page: what the page shows is what is written.
        Select(kind, 6);
        // Checking 21 and unchecking 06 turns {6, 16, 33} into {16, 21, 33}, proving the page
        // writes into the store.
        Find<QCheckBox>(Prefix(kind) + "Link21CheckBox")->click();
        Find<QCheckBox>(Prefix(kind) + "Link06CheckBox")->click();
        Find<QComboBox>(Prefix(kind) + "DelayComboBox")->setCurrentIndex(100);
        QCOMPARE(Linked(data[6]), (QList<int>{16, 21, 33}));

        // Reference copy, since the store is cleared before the read-back.
        TSearchGrpElement written[kGroupCount];
        std::copy(std::begin(data), std::end(data), std::begin(written));
        // The write alone: no read-back of the changed groups after it.
        forms_->memory.SetVerifyAfterWrite(false);
        const qsizetype before = sim_->Commands().size();
        QVERIFY(Run(kind, "AllWriteButton"));
        const QStringList sent = sim_->Commands().mid(before);
        // Ten group lines plus "EX"; index 9 holding group 6 means the selected group is written
        // last, as in the read.
        QCOMPARE(sent.size(), 11);
        QCOMPARE(sent.first(), QString::fromStdString(groups::GroupLine(kind, 0, written[0])));
        QCOMPARE(sent.at(9), QString::fromStdString(groups::GroupLine(kind, 6, written[6])));
        QCOMPARE(sent.at(10), QStringLiteral("EX"));
        CompareWithDump(kind, sim_->Dump(), written);
        if (QTest::currentTestFailed())
            return;

        // Cleared so every value checked below must come from the read.
        for (auto& g : data)
            g = TSearchGrpElement{};
        QVERIFY(Run(kind, "AllReadButton"));
        for (int g = 0; g < kGroupCount; ++g) {
            QCOMPARE(int(data[g].Delay), int(written[g].Delay));
            QCOMPARE(int(data[g].Free), int(written[g].Free));
            QCOMPARE(int(data[g].GrpFlag_AutoStore), int(written[g].GrpFlag_AutoStore));
            QCOMPARE(Linked(data[g]), Linked(written[g]));
            QCOMPARE(int(data[g].GrpFlag_RegistedFlag), 1);
            // LinkEnable is 0 only for group 4, the one group that links no bank.
            QCOMPARE(int(data[g].GrpFlag_LinkEnable), g == 4 ? 0 : 1);
        }
        // Group 6 is still selected, and its Delay of 100 is shown as "HOLD".
        QCOMPARE(Find<QComboBox>(Prefix(kind) + "DelayComboBox")->currentText(), QStringLiteral("HOLD"));
    }
};

QTEST_MAIN(GroupsE2eTest)
#include "groups_e2e_test.moc"
