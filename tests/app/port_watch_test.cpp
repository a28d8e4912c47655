// SPDX-License-Identifier: GPL-3.0-or-later
// The port list follows the system without a click on "COM Search": a virtual port that
// appears is listed and offered first, one that vanishes leaves the list, and the port
// the user chose stays chosen while it is there.
#include "AppWindows.h"
#include "PortEntries.h"
#include "UiPrompts.h"
#include "VirtualPorts.h"
#include "WindowWait.h"

#include <QComboBox>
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
        QComboBox* list = w->formMain.ComPortComboBox;
        const auto listed = [list](int number) {
            for (int i = 0; i < list->count(); ++i)
                if (PortNumberFromEntry(list->itemText(i)) == number)
                    return true;
            return false;
        };
        QVERIFY(listed(1901));
        QSignalSpy searched(&w->formMain, &TFormMain::PortListChanged);

        // A port appears: listed and chosen, as the one the user just plugged in.
        QVERIFY(ports.link(1902, second.slavePath()));
        QTRY_VERIFY_WITH_TIMEOUT(listed(1902), 5000);
        QCOMPARE(PortNumberFromEntry(list->currentText()), 1902);
        QCOMPARE(w->formMain.CommX1.PortNo(), 1902);

        // The user goes back to the first; the second vanishes: gone from the list, and
        // the first stays chosen.
        for (int i = 0; i < list->count(); ++i)
            if (PortNumberFromEntry(list->itemText(i)) == 1901)
                list->setCurrentIndex(i);
        searched.clear();
        QVERIFY(QFile::remove(ports.dir() + QStringLiteral("/COM1902")));
        QTRY_VERIFY_WITH_TIMEOUT(!listed(1902), 5000);
        QCOMPARE(PortNumberFromEntry(list->currentText()), 1901);
        QVERIFY(searched.count() >= 1);

        // A search the system started shows no box, even when it finds nothing new.
        for (const UiMessage& m : shown)
            QVERIFY2(!m.text.contains(QStringLiteral("COM port")), qPrintable(m.text));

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
