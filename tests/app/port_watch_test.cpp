// SPDX-License-Identifier: GPL-3.0-or-later
// The port list follows the system without a click on "COM Search": a virtual port that
// appears is listed and announced, the chosen port stays chosen, and when it vanishes it is
// shown as gone and nothing is opened until the user chooses.
#include "AppWindows.h"
#include "PortEntries.h"
#include "UiPrompts.h"
#include "VirtualPorts.h"
#include "WindowWait.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class PortWatchTest : public QObject {
    Q_OBJECT
private slots:
    void listFollowsAppearingAndVanishingPorts()
    {
        WindowWait::scale = 0.0;
        QList<UiMessage> shown;
        UiPrompts::setMessageHook([&shown](QWidget*, const UiMessage& m) { shown << m; });
        TestPortDir ports;
        TestPty first, second;
        QVERIFY(first.ok() && second.ok());
        QVERIFY(ports.link(1901, first.slavePath()));

        auto w = std::make_unique<AppWindows>();
        TFormMain& main = w->formMain;
        QComboBox* list = main.ComPortComboBox;
        const auto listed = [list](int number) {
            for (int i = 0; i < list->count(); ++i)
                if (PortNumberFromEntry(list->itemText(i)) == number && !list->itemText(i).endsWith("(gone)"))
                    return true;
            return false;
        };
        QVERIFY(listed(1901));
        QCOMPARE(main.CommX1.PortNo(), 1901);
        QSignalSpy searched(&main, &TFormMain::PortListChanged);

        // A port appears: listed and announced, but the chosen port stays chosen.
        QVERIFY(ports.link(1902, second.slavePath()));
        QTRY_VERIFY_WITH_TIMEOUT(listed(1902), 5000);
        QVERIFY2(main.PortStatusLabel->text().startsWith("New port COM1902("), qPrintable(main.PortStatusLabel->text()));
        QCOMPARE(PortNumberFromEntry(list->currentText()), 1901);
        QCOMPARE(main.CommX1.PortNo(), 1901);

        // The chosen port vanishes: shown as gone, nothing else chosen, and the terminal
        // (every operation opens the port through it) refuses until the user chooses.
        searched.clear();
        QVERIFY(QFile::remove(ports.dir() + QStringLiteral("/COM1901")));
        QTRY_VERIFY_WITH_TIMEOUT(!listed(1901), 5000);
        QVERIFY(searched.count() >= 1);
        QVERIFY2(list->currentText().startsWith("COM1901(") && list->currentText().endsWith(" (gone)"),
                 qPrintable(list->currentText()));
        QCOMPARE(main.CommX1.PortNo(), 1901);
        QVERIFY(main.PortStatusLabel->text().contains(" is gone."));
        // A search the system started shows no box, even when it finds nothing new.
        for (const UiMessage& m : shown)
            QVERIFY2(!m.text.contains(QStringLiteral("COM port")), qPrintable(m.text));
        w->formTerminal.OpenButtonClick();  // as an operation starting does
        QVERIFY(!w->formTerminal.portOpenedHere());
        QVERIFY(!main.CommX1.isOpen());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.last().text.contains("is gone. Choose a port"), qPrintable(shown.last().text));

        // The user chooses the other port: the gone entry leaves the list.
        for (int i = 0; i < list->count(); ++i)
            if (PortNumberFromEntry(list->itemText(i)) == 1902)
                list->setCurrentIndex(i);
        QCOMPARE(main.CommX1.PortNo(), 1902);
        for (int i = 0; i < list->count(); ++i)
            QVERIFY2(!list->itemText(i).endsWith("(gone)"), qPrintable(list->itemText(i)));
        QVERIFY(main.PortRefusal().isEmpty());

        w.reset();
        UiPrompts::setMessageHook({});
    }

    // While the chosen port is open (an operation or the terminal uses it), a port that
    // appears is listed but does not take its place: the open port keeps its number and
    // goes on receiving, a line begun before the search ending after it.
    void openPortStaysWhenAnotherAppears()
    {
        WindowWait::scale = 0.0;
        UiPrompts::setMessageHook([](QWidget*, const UiMessage&) {});
        TestPortDir ports;
        TestPty first, second;
        QVERIFY(first.ok() && second.ok());
        QVERIFY(ports.link(1901, first.slavePath()));
        auto w = std::make_unique<AppWindows>();
        TCustomCommX& comm = w->formMain.CommX1;
        QCOMPARE(comm.PortNo(), 1901);
        comm.PortOpen();
        QVERIFY(comm.isOpen());
        QByteArray received;
        comm.OnReceive = [&received](TCustomCommX* c, std::int32_t size) {
            QByteArray chunk(size, Qt::Uninitialized);
            const std::int32_t n = c->ReceiveBlock(chunk.data(), size);
            received += chunk.left(std::max(0, n));
        };

        QSignalSpy searched(&w->formMain, &TFormMain::PortListChanged);
        QVERIFY(first.write("RX MR0001"));
        QVERIFY(ports.link(1902, second.slavePath()));
        QTRY_VERIFY_WITH_TIMEOUT(searched.count() >= 1, 5000);
        QVERIFY(w->formMain.ComPortComboBox->findText(QStringLiteral("COM1902("), Qt::MatchStartsWith) >= 0);
        QVERIFY(first.write("\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(received, QByteArray("RX MR0001\r\n"), 5000);
        QVERIFY(comm.isOpen());
        QCOMPARE(comm.PortNo(), 1901);
        QCOMPARE(PortNumberFromEntry(w->formMain.ComPortComboBox->currentText()), 1901);

        comm.OnReceive = nullptr;
        comm.PortClose();
        w.reset();
        UiPrompts::setMessageHook({});
    }
};

QTEST_MAIN(PortWatchTest)
#include "port_watch_test.moc"
