// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormMain.h"

#include "DeskLook.h"
#include "FormTerminal.h"
#include "PortEntries.h"
#include "PortMap.h"
#include "PortWatch.h"
#include "UiPrompts.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <stdexcept>
#include <vector>

// Every entry port discovery adds; off unless QT_LOGGING_RULES="kestrel.ports.debug=true",
// so a headless run can show what the program found without reading pixels.
Q_LOGGING_CATEGORY(lcPorts, "kestrel.ports", QtInfoMsg)

TFormMain::TFormMain(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Kestrel DataUtility"));
    setWindowIcon(desk::ProgramIcon());
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    createControls();
    // Grows with its font and scale; never smaller than its controls need.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    resize(369, 147);

    CommX1.setObjectName(QStringLiteral("CommX1"));
    CommX1.setBitRate(115200);
    CommX1.setStopBit(csb2);
    CommX1.OnReceive = [this](TCustomCommX* sender, std::int32_t size) { CommX1Receive(sender, size); };

    // A search the user asks for also offers a port that just appeared.
    connect(ComSearchButton, &QPushButton::clicked, this, [this] { SearchAgain(false); });
    connect(ComPortComboBox, &QComboBox::currentTextChanged, this, &TFormMain::ComPortComboBoxChange);
    connect(MemoryButton, &QPushButton::clicked, this, &TFormMain::MemoryButtonClick);
    connect(TerminalButton, &QPushButton::clicked, this, &TFormMain::TerminalButtonClick);

    auto* terminalKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(terminalKey, &QShortcut::activated, this, &TFormMain::Label1Click);
    auto* quitKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quitKey, &QShortcut::activated, this, &QWidget::close);

    // Plugging a receiver in or out, or a virtual port coming or going, searches again.
    portWatch_ = new PortWatch(this);
    connect(portWatch_, &PortWatch::Changed, this, &TFormMain::PortsChanged);

    FormCreate();
}

TFormMain::~TFormMain()
{
    // Bytes arriving while the port closes have nowhere to go.
    CommX1.OnReceive = nullptr;
}

void TFormMain::createControls()
{
    Label1 = new QLabel(QStringLiteral("COM:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->installEventFilter(this);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setToolTip(QStringLiteral("Click to open the terminal window (Ctrl+T)"));

    ComPortComboBox = new QComboBox(this);
    ComPortComboBox->setObjectName(QStringLiteral("ComPortComboBox"));
    ComPortComboBox->setEditable(true);
    ComPortComboBox->setInsertPolicy(QComboBox::NoInsert);
    // No inline completion: typing COM1 must not turn into a listed COM15(...).
    ComPortComboBox->setCompleter(nullptr);
    ComPortComboBox->setEditText(QStringLiteral("ComPortComboBox"));
    ComPortComboBox->setMinimumContentsLength(18);
    Label1->setBuddy(ComPortComboBox);

    ComSearchButton = new QPushButton(QStringLiteral("COM Search"), this);
    ComSearchButton->setObjectName(QStringLiteral("ComSearchButton"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVisible(false);

    MemoryButton = new QPushButton(QStringLiteral("Kestrel Data"), this);
    MemoryButton->setObjectName(QStringLiteral("MemoryButton"));
    QFont big = MemoryButton->font();
    big.setPixelSize(16);
    MemoryButton->setFont(big);
    MemoryButton->setMinimumHeight(48);

    TerminalButton = new QPushButton(QStringLiteral("Terminal"), this);
    TerminalButton->setObjectName(QStringLiteral("TerminalButton"));
    TerminalButton->setVisible(false);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComPortComboBox, 0, 1);
    grid->addWidget(ComSearchButton, 0, 2);
    grid->addWidget(MemoryButton, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
}

void TFormMain::FormCreate()
{
    ComSearchButton->click();
    EmptyData_Init();
}

void TFormMain::setTerminal(TFormTerminal* terminal)
{
    terminal_ = terminal;
    if (terminal_)
        terminal_->setWindowIcon(windowIcon());
}

QString TFormMain::TerminalTitle() const
{
    const std::int32_t n = PortNumberFromEntry(ComPortComboBox->currentText());
    const QString port = n != 0 ? QStringLiteral("COM%1").arg(n) : ComPortComboBox->currentText();
    return desk::WindowTitle(QStringLiteral("Terminal (%1)").arg(port));
}

void TFormMain::setDataWindow(QWidget* dataWindow)
{
    dataWindow_ = dataWindow;
}

void TFormMain::PortsChanged()
{
    SearchAgain(true);
}

void TFormMain::SearchAgain(bool quiet)
{
    QStringList before;
    for (int i = 0; i < ComPortComboBox->count(); ++i)
        before << ComPortComboBox->itemText(i);
    const QString chosen = ComPortComboBox->currentText();
    quietSearch_ = quiet;
    const bool found = FillPortList();
    quietSearch_ = false;
    if (!found)
        return;

    // A port that just appeared is the one the user is after, unless the chosen port is
    // open: an operation or the terminal is using it, and a search never takes it away.
    // Otherwise the chosen port stays chosen while it is there. The first search of all
    // keeps its own choice.
    int pick = -1;
    for (int i = 0; i < ComPortComboBox->count() && pick < 0 && !before.isEmpty() && !CommX1.isOpen(); ++i) {
        if (!before.contains(ComPortComboBox->itemText(i)))
            pick = i;
    }
    if (pick < 0)
        pick = ComPortComboBox->findText(chosen);
    if (pick >= 0) {
        const QSignalBlocker block(ComPortComboBox);
        ComPortComboBox->setCurrentIndex(pick);
    }
    ComPortComboBoxChange();
    emit PortListChanged();
}

bool TFormMain::SelectPortEntry(const QString& entry)
{
    const int i = ComPortComboBox->findText(entry);
    if (i < 0)
        return false;
    ComPortComboBox->setCurrentIndex(i);
    return true;
}

void TFormMain::ComSearchButtonClick()
{
    if (FillPortList())
        ComPortComboBoxChange();
}

bool TFormMain::FillPortList()
{
    ComPortComboBox->clear();
    Memo1->clear();
    std::vector<PortEntry> ports;
    try {
        ports = PortLister ? PortLister() : ListPorts();
    } catch (const std::runtime_error&) {
        if (!quietSearch_)
            UiPrompts::showMessage(this, QStringLiteral("Failed in opening SERIALCOMM key!"));
        return false;
    }
    if (ports.empty()) {
        // A search the system started (a device went away) says nothing in a box.
        if (!quietSearch_)
            UiPrompts::showMessage(this, QStringLiteral("Can not find COM port!"));
        return false;
    }
    // One change at the end, for the last entry, as a user's pick would give.
    const QSignalBlocker block(ComPortComboBox);
    for (const PortEntry& p : ports) {
        Memo1->appendPlainText(QString::fromStdString(p.device));
        const QString entry = PortEntryText(p);
        ComPortComboBox->addItem(entry);
        qCDebug(lcPorts).noquote() << "port entry" << entry;
    }
    ComPortComboBox->setCurrentIndex(ComPortComboBox->count() - 1);
    return true;
}

void TFormMain::ComPortComboBoxChange()
{
    const std::int32_t n = PortNumberFromEntry(ComPortComboBox->currentText());
    if (n == 0)
        return;
    if (terminal_)
        terminal_->setWindowTitle(TerminalTitle());
    // The same number again changes nothing: reopening the port would throw away the
    // answers in flight.
    if (n == CommX1.PortNo())
        return;
    try {
        // Reopens the port on the new number when it is open.
        CommX1.setPortNo(n);
    } catch (const ECommError& e) {
        UiPrompts::showCommError(this, e);
    }
}

void TFormMain::MemoryButtonClick()
{
    if (!dataWindow_)
        return;
    dataWindow_->show();
    dataWindow_->raise();
    dataWindow_->activateWindow();
}

void TFormMain::Label1Click()
{
    TerminalButton->click();
}

void TFormMain::TerminalButtonClick()
{
    if (!terminal_)
        return;
    terminal_->setWindowTitle(TerminalTitle());
    terminal_->show();
    terminal_->raise();
    terminal_->activateWindow();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        Label1->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        Label1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormMain::CommX1Receive(TCustomCommX* Sender, std::int32_t ReceiveSize)
{
    (void)Sender;
    if (ReceiveSize <= 0)
        return;
    std::vector<std::uint8_t> buf(std::size_t(ReceiveSize), 0);
    const std::int32_t got = CommX1.ReceiveBlock(buf.data(), ReceiveSize);
    // Only the bytes actually read are passed on; a failed read passes nothing.
    const std::int32_t n = std::min(got, ReceiveSize);
    for (std::int32_t i = 0; i < n; ++i) {
        if (terminal_ && terminal_->CloseButton->isEnabled())
            terminal_->TerminalRx_1byte(buf[std::size_t(i)]);
    }
}
