// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and the terminal window, driven as a user would, against pseudo-terminals
// registered as virtual COM ports.
#include "FormMain.h"
#include "FormTerminal.h"
#include "KestrelApplication.h"
#include "LogReading.h"
#include "PortEntries.h"
#include "UiPrompts.h"
#include "VirtualPorts.h"
#include "WindowWait.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QMessageBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kGoodPort = 211;  // a pseudo-terminal is registered under this number
constexpr int kMissingPort = 239;

// Snapshot of the terminal's button enablement plus the port's Tag, which is compared field by
// field in portStates.
struct PortState {
    bool open, close, send;
    int tag;
};

}  // namespace

// Each test function gets a fresh pseudo-terminal, a fresh registration of kGoodPort and fresh
// forms from init. The hooks installed once in initTestCase record messages instead of showing
// them, answer every question with yes, and answer every file dialog with chosenFile_.
class FormsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void discoveryListsVirtualPorts();
    void discoveryOutcomes_data();
    void discoveryOutcomes();
    void typedPortText_data();
    void typedPortText();
    void labelOpensTerminalAndButtonOpensDataWindow();

    void portStates_data();
    void portStates();
    void receivedLines_data();
    void receivedLines();
    void bytesDroppedWhileCloseDisabled();
    void commandSend_data();
    void commandSend();
    void historyKeptBySend();
    void enterSendsWhileThePortIsOpen();
    void autoScrollShowsTheEnd();
    void errorBoxTakesEnterOnOk();
    void logEntryKinds();
    void clearKeepsPartLine();
    void logSave_data();
    void logSave();
    void logSaveFailureShowsError();
    void escapingCommErrorShowsErrorBox();
    void closingMainWindowEndsProgram();  // last: it runs and leaves the event loop

private:
    void makeForms();
    void openPort();  // "COM Open" on the registered pseudo-terminal
    PortState state() const;
    // Writes to the far end and waits until the window thread has read it.
    void deliver(const QByteArray& bytes);
    // Any window name other than "main" searches the terminal; returns null when no child has that
    // object name.
    QWidget* find(const QString& window, const QString& name) const;

    std::unique_ptr<TestPortDir> ports_;
    std::unique_ptr<TestPty> pty_;
    std::unique_ptr<TFormMain> main_;
    std::unique_ptr<TFormTerminal> term_;
    // Handed to the main window as its data window; MemoryButton is expected to show it.
    QWidget data_;
    QList<UiMessage> messages_;
    QStringList lines_;
    // Running count of bytes the port's OnReceive reported; deliver waits on it.
    qint64 received_ = 0;
    // Returned by the file dialog hook; left empty, the save is treated as cancelled (see
    // logSave).
    QString chosenFile_;
    // Default suffix the last file dialog was set up with, captured before the dialog would be
    // shown.
    QString dialogSuffix_;
};

void FormsTest::initTestCase()
{
    WindowWait::scale = 0.0;
    ports_ = std::make_unique<TestPortDir>();
    // Messages are recorded rather than shown, so tests can count and inspect them;
    // errorBoxTakesEnterOnOk removes this hook for one call and then installs it again.
    UiPrompts::setMessageHook([this](QWidget*, const UiMessage& m) { messages_.append(m); });
    UiPrompts::setQuestionHook([](QWidget*, const QString&) { return true; });  // writes go on
    // The dialog is never executed; the hook reads its default suffix and returns chosenFile_ as
    // the user's choice.
    UiPrompts::setFileDialogHook([this](QFileDialog& d) {
        dialogSuffix_ = d.defaultSuffix();
        return chosenFile_;
    });
}

void FormsTest::init()
{
    // A new pseudo-terminal per test, so bytes left over from one test cannot reach the next.
    pty_ = std::make_unique<TestPty>();
    QVERIFY(pty_->ok());
    // Earlier tests link extra numbers (kGoodPort + 3, + 6), so all links go before kGoodPort is
    // linked again to this pty.
    ports_->unlinkAll();
    QVERIFY(ports_->link(kGoodPort, pty_->slavePath()));
    messages_.clear();
    lines_.clear();
    received_ = 0;
    chosenFile_.clear();
    dialogSuffix_.clear();
    // Cleared before makeForms, because discovery runs while the main window is constructed and a
    // lister left by discoveryOutcomes or typedPortText would otherwise feed it.
    TFormMain::PortLister = nullptr;
    makeForms();
}

void FormsTest::cleanup()
{
    // The terminal was built on main_->CommX1, so it is destroyed before the main window; the pty
    // goes last, after both forms have released the port.
    term_.reset();
    main_.reset();
    pty_.reset();
    TFormMain::PortLister = nullptr;
}

void FormsTest::makeForms()
{
    // Assigning main_ below destroys the old main window, and the old terminal was built on that
    // window's CommX1, so the terminal has to go first.
    term_.reset();
    main_ = std::make_unique<TFormMain>();
    term_ = std::make_unique<TFormTerminal>(main_->CommX1);
    main_->setTerminal(term_.get());
    main_->setDataWindow(&data_);
    // Each complete received line is collected byte for byte as Latin-1, so bytes 0xE9 and 0xFF
    // become é and ÿ.
    term_->OnRxLine = [this](std::string_view line) {
        lines_.append(QString::fromLatin1(line.data(), qsizetype(line.size())));
    };
    // Count what the window thread reads, then let the main window handle it as usual.
    auto handler = main_->CommX1.OnReceive;
    main_->CommX1.OnReceive = [this, handler](TCustomCommX* s, std::int32_t n) {
        received_ += n;
        handler(s, n);
    };
}

QWidget* FormsTest::find(const QString& window, const QString& name) const
{
    QWidget* w =
        window == QLatin1String("main") ? static_cast<QWidget*>(main_.get()) : static_cast<QWidget*>(term_.get());
    return w->findChild<QWidget*>(name);
}

void FormsTest::openPort()
{
    // Sets the port number directly and then presses the real button, so this fails if "COM Open"
    // is disabled; on failure the first captured message text is shown.
    main_->CommX1.setPortNo(kGoodPort);
    term_->OpenButton->click();
    QVERIFY2(main_->CommX1.isOpen(), messages_.isEmpty() ? "" : qPrintable(messages_[0].text));
}

PortState FormsTest::state() const
{
    const bool send = term_->SendButton->isEnabled();
    // Send, File Send and Timer Send must share one enabled state; if they differ, every field is
    // made wrong (Tag -1) so any expected row fails.
    if (term_->FileSendStartButton->isEnabled() != send || term_->TimerSendButton->isEnabled() != send)
        return {false, false, false, -1};  // the three must move together
    return {term_->OpenButton->isEnabled(), term_->CloseButton->isEnabled(), send, main_->CommX1.Tag};
}

void FormsTest::deliver(const QByteArray& bytes)
{
    // Target is counted from the current total, e.g. 4 bytes already seen and "OK\r" delivered
    // means waiting until received_ reaches 7; QTRY_COMPARE keeps the event loop turning until
    // then or until it times out.
    const qint64 want = received_ + bytes.size();
    QVERIFY(pty_->write(bytes));
    QTRY_COMPARE(received_, want);
}

// ---- main window ----

void FormsTest::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hidden");
    // Row names read "window.name", e.g. "term.SendButton".
    auto row = [](const char* w, const char* n, const char* c, bool e, bool h) {
        QTest::addRow("%s.%s", w, n) << w << n << c << e << h;
    };
    row("main", "Label1", "COM:", true, false);
    row("main", "ComSearchButton", "COM Search", true, false);
    row("main", "MemoryButton", "Kestrel Data", true, false);
    // TerminalButton and Memo1 exist but start hidden; the terminal is reached through Label1
    // instead.
    row("main", "TerminalButton", "Terminal", true, true);
    row("main", "Memo1", "", true, true);
    row("main", "ComPortComboBox", "", true, false);
    row("term", "OpenButton", "COM Open", true, false);
    row("term", "CloseButton", "COM Close", false, false);
    row("term", "SendFileSelectButton", "...", true, false);
    row("term", "FileSendStartButton", "File Send", false, false);
    row("term", "AddMZCheckBox", "Add \"MZ\"", true, false);
    row("term", "TimerSendButton", "Timer Send Start", false, false);
    row("term", "Label1", "mSec", true, false);
    row("term", "SendButton", "Command Send", false, false);
    row("term", "ClearButton", "Clear", true, false);
    row("term", "BottomScrollCheckBox", "Auto Scroll", true, false);
    row("term", "TextLogSaveButton", "Text Log Save", true, false);
    row("term", "RtfLogSaveButton", "Rtf Log Save", true, false);
    row("term", "SendFileEdit", "", true, false);
    row("term", "TimerSendTimeEdit", "2000", true, false);
    row("term", "CommandComboBox", "", true, false);
    row("term", "RichEdit1", "", true, false);
    row("term", "StatusBar1", "", true, false);
    row("term", "Panel1", "", true, false);
}

void FormsTest::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    QFETCH(bool, hidden);
    QWidget* w = find(window, name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->isEnabled(), enabled);
    QCOMPARE(w->isHidden(), hidden);
    QString text;
    // Only buttons, labels and line edits give text; for any other widget the text stays empty.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        text = e->text();
    // An empty caption means "not checked" except for line edits, where it means the edit must
    // start empty.
    if (!caption.isEmpty() || qobject_cast<QLineEdit*>(w))
        QCOMPARE(text, caption);
    if (name == QLatin1String("AddMZCheckBox"))
        QVERIFY(!static_cast<QCheckBox*>(w)->isChecked());
}

void FormsTest::discoveryListsVirtualPorts()
{
    // A second pty registered as kGoodPort + 6, so one search has two virtual ports to list.
    TestPty second;
    QVERIFY(second.ok());
    QVERIFY(ports_->link(kGoodPort + 6, second.slavePath()));
    main_->ComSearchButton->click();

    // Number and device of every port, in order; a USB product name may follow the device.
    QStringList want;
    // The expected prefix of each entry is "COMn(device", in ListPorts order; the entry must also
    // end with ")", with an optional product name in between.
    for (const PortEntry& p : ListPorts())
        want << QStringLiteral("COM%1(%2").arg(p.number).arg(QString::fromStdString(p.device));
    QStringList have;
    for (int i = 0; i < main_->ComPortComboBox->count(); ++i)
        have << main_->ComPortComboBox->itemText(i);
    QCOMPARE(have.size(), want.size());
    for (qsizetype i = 0; i < have.size(); ++i)
        QVERIFY2(have[i].startsWith(want[i]) && have[i].endsWith(QLatin1Char(')')), qPrintable(have[i]));
    const qsizetype a = have.indexOf(PortEntryText(kGoodPort, pty_->slavePath()));
    const qsizetype b = have.indexOf(PortEntryText(kGoodPort + 6, second.slavePath()));
    // The pty at kGoodPort must be listed before the one at kGoodPort + 6.
    QVERIFY(a >= 0 && b > a);
    // The port chosen at start stays chosen; the new one is listed and announced.
    QCOMPARE(main_->ComPortComboBox->currentText(), PortEntryText(kGoodPort, pty_->slavePath()));
    QCOMPARE(main_->CommX1.PortNo(), kGoodPort);
    // The status label is expected to name the newly found entry, and no message box is raised.
    QVERIFY2(main_->PortStatusLabel->text().contains(have[b]), qPrintable(main_->PortStatusLabel->text()));
    QVERIFY(messages_.isEmpty());

    // A port plugged in since is listed, not chosen: the user's choice never moves by itself.
    TestPty third;
    QVERIFY(third.ok());
    // A third port at kGoodPort + 3 appears between searches; it must be listed while the port
    // number stays at kGoodPort.
    QVERIFY(ports_->link(kGoodPort + 3, third.slavePath()));
    main_->ComSearchButton->click();
    QVERIFY(main_->ComPortComboBox->findText(PortEntryText(kGoodPort + 3, third.slavePath())) >= 0);
    QCOMPARE(main_->CommX1.PortNo(), kGoodPort);
    // The user's own choice is taken and kept by the next search.
    main_->ComPortComboBox->setCurrentIndex(main_->ComPortComboBox->findText(PortEntryText(kGoodPort + 3, third.slavePath())));
    main_->ComSearchButton->click();
    // Choosing kGoodPort + 3 in the box switches the port, and the following search keeps it.
    QCOMPARE(main_->CommX1.PortNo(), kGoodPort + 3);

    // A search rebuilds the list; the chosen port that went away stays, marked gone, and
    // nothing else is chosen.
    ports_->unlinkAll();
    QVERIFY(ports_->link(kGoodPort, pty_->slavePath()));
    // kGoodPort + 6 is chosen after its link was removed, so the search below no longer finds it.
    main_->ComPortComboBox->setCurrentIndex(main_->ComPortComboBox->findText(PortEntryText(kGoodPort + 6, second.slavePath())));
    main_->ComSearchButton->click();
    QCOMPARE(main_->ComPortComboBox->findText(PortEntryText(kGoodPort + 6, second.slavePath())), -1);
    QCOMPARE(main_->ComPortComboBox->findText(PortEntryText(kGoodPort + 3, third.slavePath())), -1);
    // The vanished choice survives as the last item, wrapped by GoneEntry, and stays current;
    // kGoodPort + 3, also gone but not chosen, is dropped.
    QCOMPARE(main_->ComPortComboBox->currentIndex(), main_->ComPortComboBox->count() - 1);
    QCOMPARE(main_->ComPortComboBox->currentText(), TPortChoice::GoneEntry(PortEntryText(kGoodPort + 6, second.slavePath())));
    QCOMPARE(main_->CommX1.PortNo(), kGoodPort + 6);
    // The port number still points at the vanished port, and the main window reports a non-empty
    // refusal for it.
    QVERIFY(!main_->PortRefusal().isEmpty());
}

void FormsTest::discoveryOutcomes_data()
{
    QTest::addColumn<int>("lister");  // 0 throws, 1 empty, 2 two ports, 3 COM10
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("portNo");
    // A throwing lister and an empty one each raise one message, leave the box empty and keep port
    // number 1.
    QTest::newRow("device list unreadable") << 0 << "Failed in opening SERIALCOMM key!" << QStringList{} << 1;
    QTest::newRow("no ports") << 1 << "Can not find COM port!" << QStringList{} << 1;
    // With COM1 and COM7 listed, the last entry, COM7, becomes current and the port number becomes
    // 7.
    QTest::newRow("two ports, last chosen")
        << 2 << "" << QStringList{"COM1(\\Device\\Serial0)", "COM7(\\Device\\VCP0)"} << 7;
    // Two-digit numbers are parsed in full, and a product name follows the device inside the
    // brackets.
    QTest::newRow("two digits") << 3 << "" << QStringList{"COM10(/dev/ttyUSB0 USB serial)"} << 10;
}

void FormsTest::discoveryOutcomes()
{
    QFETCH(int, lister);
    QFETCH(QString, message);
    QFETCH(QStringList, entries);
    QFETCH(int, portNo);
    // Captures the row's code by value and is installed before makeForms, since discovery runs in
    // the main window's constructor.
    TFormMain::PortLister = [lister]() -> std::vector<PortEntry> {
        switch (lister) {
        case 0: throw std::runtime_error("no device database");
        case 1: return {};
        case 2: return {{1, "\\Device\\Serial0", {}}, {7, "\\Device\\VCP0", {}}};
        default: return {{10, "/dev/ttyUSB0", "USB serial"}};
        }
    };
    messages_.clear();
    makeForms();  // discovery runs as the window is created

    QStringList have;
    for (int i = 0; i < main_->ComPortComboBox->count(); ++i)
        have << main_->ComPortComboBox->itemText(i);
    QCOMPARE(have, entries);
    QCOMPARE(main_->CommX1.PortNo(), portNo);
    if (message.isEmpty()) {
        QVERIFY(messages_.isEmpty());
        QCOMPARE(main_->ComPortComboBox->currentText(), entries.last());
    } else {
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].text, message);
    }
    // The blank templates are filled whatever discovery found.
    QCOMPARE(TitleText(main_->MemChEmptyData.Title), u"            ");
}

void FormsTest::typedPortText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("portNo");
    QTest::newRow("COM12") << "COM12" << 12;
    // The lister yields COM15 and COM5, and COM5 is chosen at start as the last entry; text with
    // no usable number leaves 5 in place.
    QTest::newRow("COMX leaves it") << "COMX" << 5;
    QTest::newRow("entry form") << "COM3(/dev/ttyS2)" << 3;
    QTest::newRow("no COM") << "port 9" << 5;
    // "COM1" is a prefix of "COM15(/dev/ttyS14)"; typing it must give port 1, not complete to 15.
    QTest::newRow("prefix of a listed entry") << "COM1" << 1;
}

void FormsTest::typedPortText()
{
    QFETCH(QString, typed);
    QFETCH(int, portNo);
    TFormMain::PortLister = [] { return std::vector<PortEntry>{{15, "/dev/ttyS14", {}}, {5, "/dev/ttyS4", {}}}; };
    makeForms();
    QCOMPARE(main_->CommX1.PortNo(), 5);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    main_->ComPortComboBox->setFocus();
    main_->ComPortComboBox->lineEdit()->clear();
    QTest::keyClicks(main_->ComPortComboBox->lineEdit(), typed);
    // The text must stay exactly as typed, which shows the combo box did not complete it into a
    // listed entry.
    QCOMPARE(main_->ComPortComboBox->currentText(), typed);
    QCOMPARE(main_->CommX1.PortNo(), portNo);
}

void FormsTest::labelOpensTerminalAndButtonOpensDataWindow()
{
    QCOMPARE(main_->windowTitle(), QStringLiteral("Kestrel DataUtility"));
    QCOMPARE(main_->size(), QSize(369, 147));
    QCOMPARE(main_->CommX1.BitRate(), 115200);
    // The main window starts with two stop bits; portStates expects one after the terminal has
    // opened the port.
    QCOMPARE(main_->CommX1.StopBit(), csb2);
    QVERIFY(!main_->CommX1.isOpen());
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));

    QVERIFY(term_->isHidden());
    // Clicking the "COM:" label, not a button, shows the terminal.
    QTest::mouseClick(main_->Label1, Qt::LeftButton);
    QVERIFY(term_->isVisible());
    // Distinct from the other windows, naming the chosen port.
    QCOMPARE(term_->windowTitle(), QStringLiteral("Kestrel DataUtility \u2014 Terminal (COM%1)")
                                       .arg(PortNumberFromEntry(main_->ComPortComboBox->currentText())));

    QVERIFY(data_.isHidden());
    QTest::mouseClick(main_->MemoryButton, Qt::LeftButton);
    QVERIFY(data_.isVisible());
    data_.hide();
    // Return on the focused button does what a click does, as in a dialog.
    main_->activateWindow();
    main_->MemoryButton->setFocus();
    QTest::keyClick(main_->MemoryButton, Qt::Key_Return);
    QVERIFY(data_.isVisible());
    data_.hide();
    // Closing the terminal only hides it.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    term_->close();
    QVERIFY(term_->isHidden());
    QVERIFY(!term_->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(lastClosed.count(), 0);
}

// ---- terminal: port states ----

void FormsTest::portStates_data()
{
    // "open" uses kGoodPort, "fail" uses kMissingPort, and "close" presses "COM Close" through its
    // handler.
    QTest::addColumn<QStringList>("steps");  // open (good port), fail (missing port), close
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("send");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("errors");
    QTest::newRow("start") << QStringList{} << true << false << false << 0 << 0;
    QTest::newRow("open") << QStringList{"open"} << false << true << true << kGoodPort << 0;
    QTest::newRow("open, close") << QStringList{"open", "close"} << true << false << false << 0 << 0;
    QTest::newRow("open again") << QStringList{"open", "open"} << false << true << true << kGoodPort << 0;
    // After a failed open only "COM Close" is enabled, the port is not open and Tag stays 0; one
    // error message is raised.
    QTest::newRow("open failed") << QStringList{"fail"} << false << true << false << 0 << 1;
    QTest::newRow("failed, close") << QStringList{"fail", "close"} << true << false << false << 0 << 1;
    // The second open is reached through OpenButtonClick, which is called even though its button
    // is disabled after the failure.
    QTest::newRow("failed, open") << QStringList{"fail", "open"} << false << true << true << kGoodPort << 1;
    // Closing a port that was never opened leaves the start state and raises nothing.
    QTest::newRow("close alone") << QStringList{"close"} << true << false << false << 0 << 0;
}

void FormsTest::portStates()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, open);
    QFETCH(bool, close);
    QFETCH(bool, send);
    QFETCH(int, tag);
    QFETCH(int, errors);
    for (const QString& step : steps) {
        if (step == QLatin1String("close")) {
            term_->CloseButtonClick();
            continue;
        }
        // Every step other than "close" sets the port number and then presses "COM Open".
        main_->CommX1.setPortNo(step == QLatin1String("open") ? kGoodPort : kMissingPort);
        // Operations press "COM Open" also while it is disabled.
        term_->OpenButtonClick();
    }
    const PortState s = state();
    QCOMPARE(s.open, open);
    QCOMPARE(s.close, close);
    QCOMPARE(s.send, send);
    QCOMPARE(s.tag, tag);
    // Tag holds the open port's number and 0 otherwise, so tag != 0 stands for "open", both for
    // the port and for the terminal's own record.
    QCOMPARE(main_->CommX1.isOpen(), tag != 0);
    QCOMPARE(term_->portOpenedHere(), tag != 0);
    QCOMPARE(messages_.size(), errors);
    for (const UiMessage& m : messages_) {
        QCOMPARE(m.kind, UiMessage::Kind::Error);
        QCOMPARE(m.text, QStringLiteral("Can not open the COM port"));
    }
    if (tag != 0) {
        // Opening from the terminal applies 115200 baud, one stop bit and no flow control.
        QCOMPARE(main_->CommX1.BitRate(), 115200);
        QCOMPARE(main_->CommX1.StopBit(), csb1);
        QCOMPARE(main_->CommX1.FlowCtrl(), cfcNone);
    }
}

// ---- terminal: received lines ----

void FormsTest::receivedLines_data()
{
    // Each chunk is delivered and waited for before the next, so line splits across reads are
    // really exercised.
    QTest::addColumn<QList<QByteArray>>("chunks");  // each arrives in its own read
    QTest::addColumn<QStringList>("lines");         // handed to the data window
    QTest::addColumn<QString>("log");
    // 310 bytes with no line end, larger than the terminal keeps as one line.
    const QByteArray x310(310, 'x');
    QTest::newRow("CR LF") << QList<QByteArray>{"MX\r\n"} << QStringList{"MX"} << "MX~\n";
    // A CR ends a line even when empty; the log shows each line followed by the end mark "~".
    QTest::newRow("CR alone") << QList<QByteArray>{"\r"} << QStringList{""} << "~\n";
    // A lone LF ends nothing; only the CR after "Z" ends the line.
    QTest::newRow("LF alone") << QList<QByteArray>{"\n", "Z\r"} << QStringList{"Z"} << "Z~\n";
    // A CR split from its LF by a read boundary still gives one line per CR, and the LF adds no
    // empty line.
    QTest::newRow("split over reads") << QList<QByteArray>{"M", "X0", "1", "\r", "\nRX", "\r\n"}
                                      << QStringList{"MX01", "RX"} << "MX01~\nRX~\n";
    QTest::newRow("two in one read") << QList<QByteArray>{"AZ1\r\nAZ2\r\n"} << QStringList{"AZ1", "AZ2"}
                                     << "AZ1~\nAZ2~\n";
    QTest::newRow("latin-1") << QList<QByteArray>{"T\xe9\xff\r"} << QStringList{"T\u00e9\u00ff"} << "T\u00e9\u00ff~\n";
    // The log breaks the run after 301 characters and shows the remaining 9 up to the CR, yet
    // OnRxLine only receives "OK", so no part of the overlong run is handed on.
    QTest::newRow("overlong shown, not handed on") << QList<QByteArray>{x310, "\rOK\r"} << QStringList{"OK"}
                                                   << QString(301, u'x') + "~\n" + QString(9, u'x') + "~\nOK~\n";
}

void FormsTest::receivedLines()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, lines);
    QFETCH(QString, log);
    openPort();
    for (const QByteArray& c : chunks)
        deliver(c);
    QCOMPARE(lines_, lines);
    // The view is refreshed on a timer, so it is flushed before being read.
    term_->FlushLogView();
    QCOMPARE(viewText(*term_->RichEdit1), log);
    // Every received run, text and end mark alike, is shown in red.
    for (const LogRun& r : viewRuns(*term_->RichEdit1))
        QCOMPARE(r.colour, QColor(Qt::red));
    term_->CloseButtonClick();
}

void FormsTest::bytesDroppedWhileCloseDisabled()
{
    main_->CommX1.setPortNo(kGoodPort);
    // Opened on CommX1 directly, not through the terminal, so "COM Close" stays disabled and the
    // terminal discards what arrives.
    main_->CommX1.PortOpen();  // opened elsewhere: "COM Close" stays disabled
    deliver("JUNK");
    // Nothing of "JUNK" was buffered or logged.
    QCOMPARE(term_->rxBuffer().count(), 0u);
    term_->FlushLogView();
    QCOMPARE(viewText(*term_->RichEdit1), QString());

    // The same stream once the terminal passes bytes on: nothing of the junk is left.
    term_->CloseButton->setEnabled(true);
    deliver("OK\r");
    QCOMPARE(lines_, QStringList{"OK"});
    // Closed on CommX1, matching the way it was opened.
    main_->CommX1.PortClose();
}

// ---- terminal: sending ----

void FormsTest::commandSend_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("wire");
    // Each command goes out followed by CR LF; an empty command sends only CR LF.
    QTest::newRow("AZ") << "AZ" << QByteArray("AZ\r\n");
    QTest::newRow("empty") << "" << QByteArray("\r\n");
    // Characters below 256 go out as single Latin-1 bytes, e.g. é as byte 0xE9.
    QTest::newRow("latin-1") << QStringLiteral("N\u00e9") << QByteArray("N\xe9\r\n");
}

void FormsTest::commandSend()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, wire);
    openPort();
    // Drains whatever the pty held before the send, so only the command's bytes are collected
    // below.
    pty_->readAvailable();
    // A longer earlier command must not complete what is typed.
    term_->CommandComboBox->addItem(command + QStringLiteral("01"));
    term_->show();
    QVERIFY(QTest::qWaitForWindowExposed(term_.get()));
    term_->CommandComboBox->setFocus();
    term_->CommandComboBox->lineEdit()->clear();
    // QTest can type ASCII keys; é is inserted into the line edit directly.
    for (QChar c : command) {  // typed, or entered as one character where no key has it
        if (c.unicode() < 0x80)
            QTest::keyClick(term_->CommandComboBox->lineEdit(), char(c.unicode()));
        else
            term_->CommandComboBox->lineEdit()->insert(QString(c));
    }
    QTest::mouseClick(term_->SendButton, Qt::LeftButton);

    QByteArray got;
    // Reads add up until at least the expected number of bytes has arrived, since the pty may
    // return the command in pieces.
    QTRY_VERIFY((got += pty_->readAvailable()).size() >= wire.size());
    QCOMPARE(got, wire);
    term_->FlushLogView();
    const QList<LogRun> runs = viewRuns(*term_->RichEdit1);
    QCOMPARE(viewText(*term_->RichEdit1), command + "~\n");
    for (const LogRun& r : runs)
        QCOMPARE(r.colour, QColor(Qt::blue));
    // Sent text is blue, and the sent line ends with a "~" run in the Webdings font.
    QCOMPARE(runs.last().text, QStringLiteral("~"));
    QCOMPARE(runs.last().family, QStringLiteral("Webdings"));
    // The sent command moves to the top of the history and stays in the edit field.
    QCOMPARE(term_->CommandComboBox->itemText(0), command);
    QCOMPARE(term_->CommandComboBox->currentText(), command);
    term_->CloseButtonClick();
}

void FormsTest::historyKeptBySend()
{
    // Sending works on the history alone while the port is closed (nothing goes out).
    QStringList sent;
    // Eleven sends, MR0 to MR10, and then "mr4".
    for (int i = 0; i < 11; ++i)
        sent << QStringLiteral("MR%1").arg(i);
    sent << "mr4";
    for (const QString& s : sent) {
        term_->CommandComboBox->setEditText(s);
        term_->SendButtonClick();
    }
    QStringList have;
    for (int i = 0; i < term_->CommandComboBox->count(); ++i)
        have << term_->CommandComboBox->itemText(i);
    // "mr4" replaces "MR4" as a case-insensitive duplicate and goes to the top; that makes 11
    // distinct entries, and the oldest, MR0, is dropped to keep 10.
    QCOMPARE(have, (QStringList{"mr4", "MR10", "MR9", "MR8", "MR7", "MR6", "MR5", "MR3", "MR2", "MR1"}));
    QCOMPARE(term_->CommandComboBox->currentText(), QStringLiteral("mr4"));
}

// Enter in the command box is "Command Send"; with the port closed it sends nothing.
void FormsTest::enterSendsWhileThePortIsOpen()
{
    term_->show();
    QVERIFY(QTest::qWaitForWindowExposed(term_.get()));
    QLineEdit* line = term_->CommandComboBox->lineEdit();
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("AZ"));
    // Unlike calling SendButtonClick directly (see historyKeptBySend), Return with the port closed
    // adds nothing to the history and nothing to the log.
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(term_->CommandComboBox->count(), 0);
    QVERIFY(viewText(*term_->RichEdit1).trimmed().isEmpty());

    openPort();
    pty_->readAvailable();
    line->setFocus();
    line->clear();
    QTest::keyClicks(line, QStringLiteral("MR0001"));
    QTest::keyClick(line, Qt::Key_Return);
    QByteArray got;
    // 8 bytes: "MR0001" plus CR LF.
    QTRY_VERIFY((got += pty_->readAvailable()).size() >= 8);
    QCOMPARE(got, QByteArray("MR0001\r\n"));
    QCOMPARE(term_->CommandComboBox->itemText(0), QStringLiteral("MR0001"));
    term_->CloseButtonClick();
}

// "Auto Scroll" starts ticked and keeps the newest line in view; ticking it again after
// reading back through the log jumps to the end.
void FormsTest::autoScrollShowsTheEnd()
{
    // A small window and 200 lines make the log taller than the view, so the scroll bar has a
    // range.
    term_->resize(600, 300);
    term_->show();
    QVERIFY(QTest::qWaitForWindowExposed(term_.get()));
    QVERIFY(term_->BottomScrollCheckBox->isChecked());
    QScrollBar* bar = term_->RichEdit1->verticalScrollBar();
    for (int i = 0; i < 200; ++i)
        term_->TerminalLog_Add(QStringLiteral("%1 / 200").arg(i), Qt::black);
    term_->FlushLogView();  // the view catches up with the log at most ten times a second
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    term_->BottomScrollCheckBox->setChecked(false);
    bar->setValue(0);
    // This line is not flushed into the view, so the check below reads where the user scrolled to.
    term_->TerminalLog_Add(QStringLiteral("more"), Qt::black);
    QCOMPARE(bar->value(), 0);  // unticked: the view stays where the user left it
    // Ticking the box again scrolls to the end at once.
    term_->BottomScrollCheckBox->click();
    QCOMPARE(bar->value(), bar->maximum());
}

// The default error box (no test hook) has the focus on OK, not on "Show Details...",
// so Enter closes it.
void FormsTest::errorBoxTakesEnterOnOk()
{
    // Removing the hook makes showError open a real modal QMessageBox, which blocks until it is
    // closed.
    UiPrompts::setMessageHook({});
    QString focused;
    bool closed = false;
    // Runs inside the box's modal loop: it records the focused widget's object name and text,
    // presses Return, and notes whether the box is gone.
    QTimer::singleShot(100, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() +
                                                    QApplication::focusWidget()->property("text").toString()
                                              : QString();
        QTest::keyClick(box, Qt::Key_Return);
        closed = !box->isVisible();
    });
    // Should Return not close it, the box is closed anyway so the test ends.
    QTimer::singleShot(3000, this, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    UiPrompts::showError(main_.get(), QStringLiteral("Can not open the COM port"), QStringLiteral("COM9: busy"));
    // The recording hook goes back before the checks below, so a failed check cannot leave later
    // tests with real message boxes.
    UiPrompts::setMessageHook([this](QWidget*, const UiMessage& m) { messages_.append(m); });
    QVERIFY2(focused.contains(QStringLiteral("OK")), qPrintable(focused));
    QVERIFY(closed);
}

// ---- terminal: log ----

void FormsTest::logEntryKinds()
{
    // A plain entry, a sent line, a received line and a sent command, one after another; each
    // becomes its own block.
    term_->TerminalLog_Add(QStringLiteral("Start"), Qt::black);
    term_->TerminalLog_AddSent(QStringLiteral("MA01"));
    // Bytes are fed straight to the receive path, so no open port is needed; the CR ends the line
    // "AZ1".
    for (char c : QByteArray("AZ1\r"))
        term_->TerminalRx_1byte(std::uint8_t(c));
    term_->CommandComboBox->setEditText(QStringLiteral("AZ"));
    // With the port closed the send still logs "AZ" with its end mark; TerminalLog_AddSent above
    // logs "MA01" without one.
    term_->SendButtonClick();

    struct Want {
        int block;
        const char* text;
        QColor colour;
        bool mark;
    };
    const Want wants[] = {{0, "Start", Qt::black, false}, {1, "MA01", Qt::blue, false}, {2, "AZ1", Qt::red, false},
                          {2, "~", Qt::red, true},        {3, "AZ", Qt::blue, false},   {3, "~", Qt::blue, true}};
    term_->FlushLogView();
    const QList<LogRun> runs = viewRuns(*term_->RichEdit1);
    QCOMPARE(runs.size(), qsizetype(std::size(wants)));
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QCOMPARE(runs[i].block, wants[i].block);
        QCOMPARE(runs[i].text, QString::fromLatin1(wants[i].text));
        QCOMPARE(runs[i].colour, wants[i].colour);
        // End marks use TrafficLog::kEndMarkFont; all other runs use the view's own font.
        QCOMPARE(runs[i].family, wants[i].mark ? TrafficLog::kEndMarkFont : term_->RichEdit1->font().family());
    }
    QCOMPARE(lines_, QStringList{"AZ1"});
}

void FormsTest::clearKeepsPartLine()
{
    term_->TerminalLog_Add(QStringLiteral("old"), Qt::black);
    term_->FlushLogView();
    term_->RichEdit1->selectAll();
    // "MR" arrives with no line end, so it is still pending when Clear is pressed.
    for (char c : QByteArray("MR"))
        term_->TerminalRx_1byte(std::uint8_t(c));
    term_->ClearButton->click();
    QCOMPARE(viewText(*term_->RichEdit1), QString());
    QCOMPARE(term_->RichEdit1->verticalScrollBar()->value(), 0);
    // Clear empties the view, scrolls to the top and drops the selection made before it.
    QCOMPARE(term_->RichEdit1->selection().first, -1);
    for (char c : QByteArray("1\r"))
        term_->TerminalRx_1byte(std::uint8_t(c));
    // The pending "MR" survived Clear and was completed by "1\r".
    QCOMPARE(lines_, QStringList{"MR1"});
    term_->FlushLogView();
    QCOMPARE(viewText(*term_->RichEdit1), QStringLiteral("MR1~\n"));

    term_->TerminalRx_1byte('Q');
    // Unlike Clear, this drops the pending "Q", so the following CR yields an empty line.
    term_->TerminalRxBufClear();
    QCOMPARE(term_->rxBuffer().count(), 0u);
    term_->TerminalRx_1byte('\r');
    QCOMPARE(lines_.last(), QString());
}

void FormsTest::logSave_data()
{
    QTest::addColumn<bool>("rtf");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("text") << false << "log";
    QTest::newRow("rich text") << true << "rtf";
}

void FormsTest::logSave()
{
    QFETCH(bool, rtf);
    QFETCH(QString, suffix);
    // One sent line (no end mark) and one received line (with end mark), so the saved text reads
    // "AZ", then "AZ1~".
    term_->TerminalLog_AddSent(QStringLiteral("AZ"));
    for (char c : QByteArray("AZ1\r"))
        term_->TerminalRx_1byte(std::uint8_t(c));
    QPushButton* button = rtf ? term_->RtfLogSaveButton : term_->TextLogSaveButton;

    QTemporaryDir dir;
    // An empty choice from the dialog hook means cancel; the folder must stay empty, yet the
    // dialog was set up with the right suffix.
    chosenFile_.clear();  // the user cancels: nothing is written
    button->click();
    QCOMPARE(dialogSuffix_, suffix);
    QVERIFY(QDir(dir.path()).isEmpty());

    chosenFile_ = dir.filePath(QStringLiteral("traffic.") + suffix);
    button->click();
    QFile f(chosenFile_);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    if (!rtf) {
        QCOMPARE(data, QByteArray("AZ\nAZ1~\n"));
    } else {
        // The RTF must declare blue and red in its colour table and Webdings with charset 2 in its
        // font table, so the end mark keeps its look.
        QVERIFY(data.startsWith("{\\rtf1"));
        const QList<RtfFont> fonts = rtfFonts(data);
        const QList<QColor> colours = rtfColours(data);
        QVERIFY(colours.contains(QColor(Qt::blue)) && colours.contains(QColor(Qt::red)));
        QVERIFY(std::any_of(fonts.begin(), fonts.end(),
                            [](const RtfFont& f) { return f.name == QLatin1String("Webdings") && f.charset == 2; }));
    }
    QVERIFY(messages_.isEmpty());
}

void FormsTest::logSaveFailureShowsError()
{
    QTemporaryDir dir;
    // The folder in the path does not exist, so writing fails and one error naming the path, with
    // a non-empty detail, is expected.
    chosenFile_ = dir.filePath(QStringLiteral("no-such-folder/traffic.log"));
    term_->TextLogSaveButton->click();
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].kind, UiMessage::Kind::Error);
    QVERIFY(messages_[0].text.contains(chosenFile_));
    QVERIFY(!messages_[0].detail.isEmpty());
}

// ---- application ----

namespace {
// Throws ECommError out of event handling when it gets a User event and handles everything else
// normally.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw ECommError("Can not open the COM port", "Permission denied");
        return QObject::event(e);
    }
};
}  // namespace

void FormsTest::escapingCommErrorShowsErrorBox()
{
    Thrower t;
    QEvent ev(QEvent::User);
    // sendEvent passes through the application object; one recorded error carrying the exception's
    // text and detail is expected, and the test goes on.
    QCoreApplication::sendEvent(&t, &ev);
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].kind, UiMessage::Kind::Error);
    QCOMPARE(messages_[0].text, QStringLiteral("Can not open the COM port"));
    QCOMPARE(messages_[0].detail, QStringLiteral("Permission denied"));
}

void FormsTest::closingMainWindowEndsProgram()
{
    main_->show();
    QTest::mouseClick(main_->Label1, Qt::LeftButton);
    QVERIFY(term_->isVisible());
    // The close is posted so it runs inside exec below, with the terminal still visible.
    QTimer::singleShot(0, main_.get(), [this] { main_->close(); });
    // Only a guard against a hang: the loop must end through the main window's close.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
    // exec must return 0; the guard timer's exit(1) would fail this compare instead of leaving the
    // run hanging.
    QCOMPARE(QCoreApplication::exec(), 0);
}

int main(int argc, char** argv)
{
    // The application object is created before the test object and handles the exceptions checked
    // in escapingCommErrorShowsErrorBox.
    KestrelApplication app(argc, argv);
    FormsTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "forms_test.moc"
