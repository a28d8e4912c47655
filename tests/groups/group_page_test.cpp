// SPDX-License-Identifier: GPL-3.0-or-later
#include "OperationButtons.h"
#include "GroupRig.h"
#include "GroupTabs.h"
#include "NotReadDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <cstring>

using groups::GroupKind;

namespace {

// The two group pages on plain widgets, an engine on a recording host and a store.
struct PageRig : EngineRig {
    PageRig()
    {
        groups::TabHooks hooks;
        // Each hook records "object name:registered name", so a test can check that a button was
        // registered under the name it expects.
        hooks.registerButton = [this](OpId b, QPushButton* p) {
            registered << p->objectName() + ":" + ButtonName(b);
        };
        hooks.registerAbort = [this](OpTab t, QPushButton* p) {
            registered << p->objectName() + ":" + AbortButtonName(t);
        };
        // Builds both pages onto the two plain widgets, sharing the one engine and store.
        tabs = std::make_unique<groups::GroupTabs>(&scanPage, &searchPage, *engine, *store, hooks);
        scanPage.resize(770, 440);
        searchPage.resize(770, 440);
    }

    groups::GroupPage& Page(GroupKind k) { return k == GroupKind::Scan ? tabs->ScanGrp() : tabs->SearchGrp(); }
    // Returns the kind's array by reference, so a test can write records straight into the store.
    TSearchGrpElement (&Data(GroupKind k))[kGroupCount]
    {
        return k == GroupKind::Scan ? store->ScanGrpData : store->SearchGrpData;
    }
    // Raw bytes of both group arrays together; an equal snapshot shows that no byte of either kind
    // changed.
    QByteArray Snapshot() const
    {
        return QByteArray(reinterpret_cast<const char*>(store->ScanGrpData), sizeof store->ScanGrpData) +
               QByteArray(reinterpret_cast<const char*>(store->SearchGrpData), sizeof store->SearchGrpData);
    }

    std::unique_ptr<TStore> store = std::make_unique<TStore>();
    QWidget scanPage;
    QWidget searchPage;
    QStringList registered;
    std::unique_ptr<groups::GroupTabs> tabs;
};

// Unlike a bare record, this one is marked registered and gets link-enable when any bank is given,
// as a parsed answer would.
TSearchGrpElement Group(int delay, int free, int autoStore, std::initializer_list<int> banks)
{
    TSearchGrpElement g{};
    g.Delay = static_cast<std::uint8_t>(delay);
    g.Free = static_cast<std::uint8_t>(free);
    g.GrpFlag_AutoStore = static_cast<std::uint8_t>(autoStore);
    g.GrpFlag_RegistedFlag = 1;
    g.GrpFlag_LinkEnable = banks.size() ? 1 : 0;
    for (int b : banks)
        groups::SetLinkBit(g, b, true);
    return g;
}

// Banks whose box is ticked on the page, in ascending order.
QList<int> Ticked(const groups::GroupPage& page)
{
    QList<int> out;
    for (int b = 0; b < groups::kLinkBankCount; ++b)
        if (page.LinkCheckBoxes[b]->isChecked())
            out << b;
    return out;
}

// Banks linked in the stored record, in ascending order, for direct comparison with Ticked.
QList<int> Linked(const TSearchGrpElement& g)
{
    QList<int> out;
    for (int b = 0; b < groups::kLinkBankCount; ++b)
        if (groups::LinkBit(g, b))
            out << b;
    return out;
}

// A data column with one row per kind, so each _data slot runs its test once for scan and once for
// search groups.
void AddKinds()
{
    QTest::addColumn<GroupKind>("kind");
    QTest::newRow("ScanGroup") << GroupKind::Scan;
    QTest::newRow("SearchGroup") << GroupKind::Search;
}

}  // namespace

// Lets GroupKind travel as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(groups::GroupKind)

class GroupPageTest : public QObject {
    Q_OBJECT
private slots:
    void controlsAreThereWithTheirTexts_data() { AddKinds(); }
    void controlsAreThereWithTheirTexts()
    {
        QFETCH(GroupKind, kind);
        PageRig rig;
        QWidget& page = kind == GroupKind::Scan ? rig.scanPage : rig.searchPage;
        const QString p = kind == GroupKind::Scan ? "ScanGrp" : "SearchGrp";

        auto* no = page.findChild<QComboBox*>(p + "NoComboBox");
        auto* delay = page.findChild<QComboBox*>(p + "DelayComboBox");
        auto* free = page.findChild<QComboBox*>(p + "FreeComboBox");
        QVERIFY(no && delay && free);
        // Ten group numbers; the delay list has OFF at index 0, index i shows i/10 with one
        // decimal up to 9.9, and HOLD at 100; the free list has OFF and then 01 to 60 in two
        // digits.
        QCOMPARE(no->count(), 10);
        QCOMPARE(no->currentText(), QStringLiteral("0"));
        QCOMPARE(delay->count(), 101);
        QCOMPARE(delay->currentText(), QStringLiteral("OFF"));
        QCOMPARE(delay->itemText(1), QStringLiteral("0.1"));
        QCOMPARE(delay->itemText(20), QStringLiteral("2.0"));
        QCOMPARE(delay->itemText(99), QStringLiteral("9.9"));
        QCOMPARE(delay->itemText(100), QStringLiteral("HOLD"));
        QCOMPARE(free->count(), 61);
        QCOMPARE(free->currentText(), QStringLiteral("OFF"));
        QCOMPARE(free->itemText(5), QStringLiteral("05"));
        QCOMPARE(free->itemText(60), QStringLiteral("60"));

        // Forty boxes "00".."39" in four rows of ten.
        page.show();
        // The page is shown and exposed so that the layout gives the boxes real positions before
        // they are compared.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (int b = 0; b < 40; ++b) {
            const QString num = QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0'));
            auto* box = page.findChild<QCheckBox*>(p + "Link" + num + "CheckBox");
            QVERIFY2(box, qPrintable(num));
            QCOMPARE(box->text(), num);
            QVERIFY(!box->isChecked());
            // Box b shares its row with box b/10*10 and its column with first-row box b%10; for
            // example box 25 lines up with 20 and with 5.
            auto* rowStart = rig.Page(kind).LinkCheckBoxes[b / 10 * 10];
            auto* colTop = rig.Page(kind).LinkCheckBoxes[b % 10];
            QCOMPARE(box->y(), rowStart->y());
            QCOMPARE(box->x(), colTop->x());
            if (b % 10)
                QVERIFY(box->x() > rig.Page(kind).LinkCheckBoxes[b - 1]->x());
            if (b >= 10)
                QVERIFY(box->y() > rig.Page(kind).LinkCheckBoxes[b - 10]->y());
        }

        const QList<QPair<QString, QString>> buttons = {
            {"ReadButton", "1 Grp Read"},   {"AllReadButton", "All Grp Read"},
            {"WriteButton", "1 Grp Write"}, {"AllWriteButton", "All Grp Write"},
            {"AbortButton", "Abort"},       {"LinkClearButton", "Link All OFF"}};
        for (const auto& [name, text] : buttons) {
            auto* b = page.findChild<QPushButton*>(p + name);
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->text(), text);
            // Only Abort starts disabled; the operation buttons and Link All OFF are usable.
            QCOMPARE(b->isEnabled(), name != "AbortButton");
        }
        auto* store = page.findChild<QCheckBox*>(p + "StoreCheckBox");
        // Only the search page has a Store box.
        QCOMPARE(store != nullptr, kind == GroupKind::Search);
        if (store)
            QCOMPARE(store->text(), QStringLiteral("Store"));

        // Every label names its box.
        QMap<QString, QWidget*> buddies;
        // Maps each label's text to its buddy widget; a label with a duplicate text would
        // overwrite an earlier one.
        for (auto* label : page.findChildren<QLabel*>())
            buddies[label->text()] = label->buddy();
        QCOMPARE(buddies.value(kind == GroupKind::Scan ? "Scan Group :" : "Search Group :"), no);
        QCOMPARE(buddies.value("Delay :"), delay);
        QCOMPARE(buddies.value("Free :"), free);
        QCOMPARE(buddies.value("Bank Link :"), rig.Page(kind).LinkCheckBoxes[0]);

        // The frame gets the four operation buttons and the Abort button under their names.
        for (const QString& n : {"ReadButton", "AllReadButton", "WriteButton", "AllWriteButton", "AbortButton"})
            QVERIFY2(rig.registered.contains(p + n + ":" + p + n), qPrintable(n));
    }

    void fillingThePageForAnotherGroupKeepsTheStore_data() { AddKinds(); }
    void fillingThePageForAnotherGroupKeepsTheStore()
    {
        QFETCH(GroupKind, kind);
        PageRig rig;
        auto& page = rig.Page(kind);
        rig.Data(kind)[0] = Group(12, 3, 1, {0, 1, 2});
        rig.Data(kind)[5] = Group(100, 60, 0, {7, 25, 39});
        rig.Data(kind)[6] = Group(0, 0, 1, {});
        const QByteArray before = rig.Snapshot();

        // Selecting a group only fills the controls from the store; the snapshot shows that no
        // selection writes anything back.
        for (int gn : {5, 0, 6, 5}) {
            page.NoComboBox->setCurrentIndex(gn);
            QCOMPARE(Ticked(page), Linked(rig.Data(kind)[gn]));
            QCOMPARE(page.DelayComboBox->currentIndex(), int(rig.Data(kind)[gn].Delay));
            QCOMPARE(page.FreeComboBox->currentIndex(), int(rig.Data(kind)[gn].Free));
            if (page.StoreCheckBox)
                QCOMPARE(page.StoreCheckBox->isChecked(), rig.Data(kind)[gn].GrpFlag_AutoStore == 1);
            QCOMPARE(rig.Snapshot(), before);
        }
        // Group 5 was selected last, and its delay of 100 is shown as HOLD.
        QCOMPARE(page.DelayComboBox->currentText(), QStringLiteral("HOLD"));

        // Showing a group other than the selected one must not copy it into the selected one.
        page.NoComboBox->setCurrentIndex(6);
        for (int gn : {5, 0})
            page.TableDisplay(gn);
        QCOMPARE(Ticked(page), Linked(rig.Data(kind)[0]));
        QCOMPARE(rig.Snapshot(), before);
        // After these redraws, LinkChangeIgnore is back at 0.
        QCOMPARE(rig.tabs->LinkChangeIgnore, 0);
    }

    void tickingOneBoxStoresTheWholeLinkSet_data()
    {
        QTest::addColumn<GroupKind>("kind");
        QTest::addColumn<int>("box");
        QTest::newRow("scan 00") << GroupKind::Scan << 0;
        QTest::newRow("scan 25") << GroupKind::Scan << 25;
        QTest::newRow("search 39") << GroupKind::Search << 39;
    }
    void tickingOneBoxStoresTheWholeLinkSet()
    {
        QFETCH(GroupKind, kind);
        QFETCH(int, box);
        PageRig rig;
        QWidget& widget = kind == GroupKind::Scan ? rig.scanPage : rig.searchPage;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        auto& page = rig.Page(kind);
        rig.Data(kind)[2] = Group(30, 7, 1, {1, 3});
        page.NoComboBox->setCurrentIndex(2);
        // The store moves on behind the page's back; the click stores what the page shows.
        groups::SetLinkBit(rig.Data(kind)[2], 8, true);
        const TSearchGrpElement other = rig.Data(kind)[3];

        // The click adds the box to the set the page shows, {1, 3}, and that whole set is stored,
        // so bank 8 added behind the page's back is dropped.
        QTest::mouseClick(page.LinkCheckBoxes[box], Qt::LeftButton);
        QVERIFY(page.LinkCheckBoxes[box]->isChecked());
        QList<int> expected{1, 3};
        if (!expected.contains(box))
            expected << box;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(Linked(rig.Data(kind)[2]), expected);
        // The click changes only the links: delay, free and auto-store stay as set, and group 3 is
        // untouched.
        QCOMPARE(int(rig.Data(kind)[2].Delay), 30);
        QCOMPARE(int(rig.Data(kind)[2].Free), 7);
        QCOMPARE(int(rig.Data(kind)[2].GrpFlag_AutoStore), 1);
        QCOMPARE(std::memcmp(&rig.Data(kind)[3], &other, sizeof other), 0);

        // The written line carries exactly the page's links.
        QCOMPARE(
            QString::fromStdString(
                groups::GroupCommands(kind, groups::GroupOp::WriteOne, 2, rig.Data(kind),
                                      kind == GroupKind::Scan ? rig.store->Known.ScanGrp : rig.store->Known.SearchGrp)
                    .back()
                    .Command),
            QString::fromStdString(groups::CommandKey(kind)) + "2 DL030 FR07" +
                (kind == GroupKind::Search ? " AS1" : "") + " BK" + [&] {
                    QString s;
                    for (int b : expected)
                        s += QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0'));
                    return s;
                }());
    }

    void listsAndStoreBoxEditTheSelectedGroup_data() { AddKinds(); }
    void listsAndStoreBoxEditTheSelectedGroup()
    {
        QFETCH(GroupKind, kind);
        PageRig rig;
        auto& page = rig.Page(kind);
        // Group 4 is selected first, so each edit below goes to group 4 only.
        page.NoComboBox->setCurrentIndex(4);
        page.DelayComboBox->setCurrentIndex(100);
        page.FreeComboBox->setCurrentIndex(5);
        if (page.StoreCheckBox)
            page.StoreCheckBox->setChecked(true);
        const auto& g = rig.Data(kind)[4];
        QCOMPARE(int(g.Delay), 100);
        QCOMPARE(int(g.Free), 5);
        // The scan page has no Store box, so its record keeps auto-store 0.
        QCOMPARE(int(g.GrpFlag_AutoStore), kind == GroupKind::Search ? 1 : 0);
        QCOMPARE(int(rig.Data(kind)[0].Delay), 0);
        // Nothing is linked, so the line ends with BK99.
        QCOMPARE(groups::GroupLine(kind, 4, g),
                 std::string(kind == GroupKind::Scan ? "MG4 DL100 FR05 BK99" : "SG4 DL100 FR05 AS1 BK99"));
    }

    void linkAllOffKeepsDelayAndFree_data() { AddKinds(); }
    void linkAllOffKeepsDelayAndFree()
    {
        QFETCH(GroupKind, kind);
        PageRig rig;
        QWidget& widget = kind == GroupKind::Scan ? rig.scanPage : rig.searchPage;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        auto& page = rig.Page(kind);
        rig.Data(kind)[7] = Group(45, 12, 1, {0, 17, 39});
        rig.Data(kind)[8] = Group(1, 1, 0, {4});
        page.NoComboBox->setCurrentIndex(7);
        QCOMPARE(Ticked(page), (QList<int>{0, 17, 39}));

        // Link All OFF clears the links of the selected group only, both in the store and on the
        // page.
        QTest::mouseClick(page.LinkClearButton, Qt::LeftButton);
        const auto& g = rig.Data(kind)[7];
        QCOMPARE(Linked(g), QList<int>{});
        QCOMPARE(Ticked(page), QList<int>{});
        QCOMPARE(int(g.Delay), 45);
        QCOMPARE(int(g.Free), 12);
        QCOMPARE(int(g.GrpFlag_AutoStore), 1);
        QCOMPARE(int(g.GrpFlag_LinkEnable), 1);  // keeps its last read value
        // The lists still show the group's delay 45 as "4.5" and its free value 12.
        QCOMPARE(page.DelayComboBox->currentText(), QStringLiteral("4.5"));
        QCOMPARE(page.FreeComboBox->currentText(), QStringLiteral("12"));
        // Group 8 keeps its link to bank 4.
        QCOMPARE(Linked(rig.Data(kind)[8]), QList<int>{4});
    }

    // A group never read shows the start-up zeros; they must not pass for the receiver's OFF
    // and unlinked values: greyed like the tables' unread cells, said in words and to screen
    // readers, until a read (even of all OFF) or the user's own edit makes the group known.
    void groupsNeverReadLookNotRead_data() { AddKinds(); }
    void groupsNeverReadLookNotRead()
    {
        QFETCH(GroupKind, kind);
        PageRig rig;
        auto& page = rig.Page(kind);
        QWidget& widget = kind == GroupKind::Scan ? rig.scanPage : rig.searchPage;
        // The check only means something if the grey text differs from the normal text color.
        const QColor greyText = kwidgets::NotReadDelegate::NotReadText(widget.palette());
        const QColor normalText = widget.palette().color(QPalette::WindowText);
        QVERIFY(greyText != normalText);
        QList<QWidget*> fields{page.DelayComboBox, page.FreeComboBox};
        for (QCheckBox* box : page.LinkCheckBoxes)
            fields << box;
        if (page.StoreCheckBox)
            fields << page.StoreCheckBox;
        // A group is shown as not read through the label text, the accessible description of every
        // field, and the text color of every field.
        const auto looksNotRead = [&](bool notRead) {
            QCOMPARE(page.ReadStateLabel->text(), notRead ? QStringLiteral("not read from the receiver") : QString());
            for (QWidget* w : fields) {
                QCOMPARE(w->accessibleDescription(),
                         notRead ? QStringLiteral("not read from the receiver") : QString());
                QCOMPARE(w->palette().color(QPalette::WindowText), notRead ? greyText : normalText);
            }
        };

        looksNotRead(true);
        const std::string key = groups::CommandKey(kind);
        const std::string allOff = kind == GroupKind::Scan ? " DL000 FR00 BK99" : " DL000 FR00 AS0 BK99";
        // An answer for group 00, the selected group, makes it known even though all its values
        // are OFF.
        page.Ops().Res_Group(key + "00" + allOff);  // read: all OFF, nothing linked
        looksNotRead(false);

        page.NoComboBox->setCurrentIndex(3);
        // Group 3 was never read, so it shows as not read again.
        looksNotRead(true);
        page.Ops().Res_Group(key + "05" + allOff);  // another group's answer changes nothing here
        looksNotRead(true);
        page.LinkCheckBoxes[12]->click();  // the user's edit: the page now holds the user's group
        looksNotRead(false);
        // Group 0 stays known after the page moves away and back.
        page.NoComboBox->setCurrentIndex(0);
        looksNotRead(false);
    }

    void answerRedrawsTheSelectedGroupOnly()
    {
        PageRig rig;
        auto& page = rig.tabs->SearchGrp();
        rig.store->SearchGrpData[2] = Group(3, 4, 1, {9});
        page.NoComboBox->setCurrentIndex(2);
        // An answer for group 7 is stored while group 2 stays on the page with its own links and
        // Store tick.
        rig.tabs->SearchGrpRes_SG("SG07 DL020 FR10 AS0 BK0005");
        QCOMPARE(page.NoComboBox->currentIndex(), 2);
        QCOMPARE(Ticked(page), QList<int>{9});
        QVERIFY(page.StoreCheckBox->isChecked());
        // An answer for the selected group redraws the page: banks 0 and 5, Store off, and delay
        // 20 shown as "2.0".
        rig.tabs->SearchGrpRes_SG("SG02 DL020 FR10 AS0 BK0005");
        QCOMPARE(Ticked(page), (QList<int>{0, 5}));
        QVERIFY(!page.StoreCheckBox->isChecked());
        QCOMPARE(page.DelayComboBox->currentText(), QStringLiteral("2.0"));
        // Group 7's stored links come back as "0005".
        QCOMPARE(rig.tabs->Make_SGBK_Param(7), std::string("0005"));
    }

    void nowBusyWhileASearchBankReadRuns()
    {
        PageRig rig;
        // The search bank read marks the data window busy as it starts.
        QVERIFY(rig.engine->StartOperation(OpId::SearchBankRead, 3, {},
                                           [](CommandEngine& e) { e.AppendCommand("AZ", "[1](200)"); }));
        const TCommandList queued(rig.engine->CommandList().begin(), rig.engine->CommandList().end());
        for (auto* page : {&rig.tabs->ScanGrp(), &rig.tabs->SearchGrp()}) {
            // The buttons stay enabled while the engine is busy, so every click reaches its
            // handler and is refused there.
            for (QPushButton* b : {page->ReadButton, page->AllReadButton, page->WriteButton, page->AllWriteButton}) {
                QVERIFY(b->isEnabled());
                QTest::mouseClick(b, Qt::LeftButton);
            }
        }
        // One message per click: four buttons on each of two pages.
        QCOMPARE(rig.host.Messages(), QStringList(8, QStringLiteral("Now Busy!")));
        // The refused clicks leave the foreign queue and its busy mark alone, mark neither group
        // tab as running, and keep the search group Abort disabled.
        QVERIFY(rig.engine->CommandList() == queued);
        QCOMPARE(rig.engine->BusyMark(), 3);
        QVERIFY(!rig.engine->TabRunning(OpTab::ScanGroup));
        QVERIFY(!rig.engine->TabRunning(OpTab::SearchGroup));
        QVERIFY(!rig.engine->AbortEnabled(OpTab::SearchGroup));
    }
};

// The test class is declared in this .cpp file, so its moc output is included below; QTEST_MAIN
// creates the application and runs every private slot.
QTEST_MAIN(GroupPageTest)
#include "group_page_test.moc"
