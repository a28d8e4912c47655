// SPDX-License-Identifier: GPL-3.0-or-later
// Port entries that name the product behind a device: the text of the list, the port
// number read back from it, and the "kestrel.ports" log of what discovery added.
#include "FormMain.h"
#include "PortEntries.h"
#include "UiPrompts.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// These are the messages collected by CollectPortsLog. They are kept globally because
// qInstallMessageHandler takes a plain function, which cannot capture anything, and cleanup()
// empties them.
QStringList g_logged;

// Only messages of the "kestrel.ports" category are kept. All others are dropped and not passed on
// to any other handler.
void CollectPortsLog(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "kestrel.ports")
        g_logged << text;
}

QStringList Items(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

}  // namespace

class PortDescriptionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void entryText_data();
    void entryText();
    void logNamesEveryEntryOnlyWhenEnabled_data();
    void logNamesEveryEntryOnlyWhenEnabled();

private:
    QStringList messages_;
};

void PortDescriptionTest::initTestCase()
{
    // Installed once for all tests; every message the program would show is recorded instead, and
    // cleanup() empties the record between rows.
    UiPrompts::setMessageHook([this](QWidget*, const UiMessage& m) { messages_ << m.text; });
}

void PortDescriptionTest::cleanup()
{
    // Resetting the lister, the filter rules and the handler makes each row start from the
    // program's defaults.
    TFormMain::PortLister = nullptr;
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(nullptr);
    g_logged.clear();
    messages_.clear();
}

void PortDescriptionTest::entryText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("entry");

    QTest::newRow("no description") << 7 << "/dev/pts/4"
                                    << ""
                                    << "COM7(/dev/pts/4)";
    QTest::newRow("USB converter") << 17 << "/dev/ttyUSB0"
                                   << "FTDI FT232R USB UART"
                                   << "COM17(/dev/ttyUSB0 FTDI FT232R USB UART)";
    // Neither a "COM" nor a "(" inside the product name may change the number read back.
    QTest::newRow("product with COM and parentheses") << 101 << "/dev/ttyUSB0"
                                                      << "Acme COM2 (rev 3)"
                                                      << "COM101(/dev/ttyUSB0 Acme COM2 (rev 3))";
    // The expected text shows leading and trailing blanks dropped, and each inner run of blanks,
    // tab or line break becoming a single space.
    QTest::newRow("line breaks and runs of blanks") << 201 << "/dev/ttyACM0"
                                                    << "  Prolific\n\tPL2303   GT "
                                                    << "COM201(/dev/ttyACM0 Prolific PL2303 GT)";
    // A description of only blanks is treated as no description, so the parentheses hold the
    // device alone.
    QTest::newRow("blank description") << 1 << "/dev/ttyS0"
                                       << " \t "
                                       << "COM1(/dev/ttyS0)";
}

void PortDescriptionTest::entryText()
{
    QFETCH(int, number);
    QFETCH(QString, device);
    QFETCH(QString, description);
    QFETCH(QString, entry);
    // A second port first, so the entry under test is the last one and gets chosen.
    TFormMain::PortLister = [=] {
        return std::vector<PortEntry>{{999, "/dev/ttyX9", "Other Maker Other Product"},
                                      {number, device.toStdString(), description.toStdString()}};
    };
    TFormMain form;

    QCOMPARE(Items(*form.ComPortComboBox), (QStringList{"COM999(/dev/ttyX9 Other Maker Other Product)", entry}));
    QCOMPARE(form.ComPortComboBox->currentText(), entry);
    // For row 101, the "COM2 (" inside the product name must not change the result: the number
    // read back is 101.
    QCOMPARE(PortNumberFromEntry(entry), number);
    QCOMPARE(form.CommX1.PortNo(), number);
    // The scratch list holds device names only.
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("/dev/ttyX9\n") + device);
    // Building the form with valid ports must not raise any message.
    QVERIFY(messages_.isEmpty());
}

void PortDescriptionTest::logNamesEveryEntryOnlyWhenEnabled_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QStringList>("logged");
    // Discovery is expected to log one line per entry, "port entry" followed by the list text, in
    // list order.
    const QStringList both{"port entry COM3(/dev/ttyS2)", "port entry COM102(/dev/ttyUSB1 FTDI FT232R)"};
    QTest::newRow("default") << "" << QStringList{};
    QTest::newRow("enabled") << "kestrel.ports.debug=true" << both;
    // A rule for another category leaves this one at its default, which the "default" row shows is
    // off.
    QTest::newRow("other category enabled") << "kestrel.other.debug=true" << QStringList{};
}

void PortDescriptionTest::logNamesEveryEntryOnlyWhenEnabled()
{
    QFETCH(QString, rules);
    QFETCH(QStringList, logged);
    QLoggingCategory::setFilterRules(rules);
    // The handler is installed just before the form is built, so discovery's messages are caught,
    // and removed right after.
    qInstallMessageHandler(CollectPortsLog);
    TFormMain::PortLister = [] {
        return std::vector<PortEntry>{{3, "/dev/ttyS2", {}}, {102, "/dev/ttyUSB1", "FTDI FT232R"}};
    };
    TFormMain form;
    qInstallMessageHandler(nullptr);

    QCOMPARE(g_logged, logged);
    // The list is filled whether or not logging is enabled.
    QCOMPARE(form.ComPortComboBox->count(), 2);
}

QTEST_MAIN(PortDescriptionTest)
#include "port_description_test.moc"
