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

    // Ctrl+T is Window > Terminal, which the program adds with its other windows.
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
    // Return on a focused button clicks it, as users know from dialogs.
    for (QPushButton* b : {ComSearchButton, MemoryButton, TerminalButton})
        b->setAutoDefault(true);

    PortStatusLabel = new QLabel(this);
    PortStatusLabel->setObjectName(QStringLiteral("PortStatusLabel"));
    PortStatusLabel->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComPortComboBox, 0, 1);
    grid->addWidget(ComSearchButton, 0, 2);
    grid->addWidget(MemoryButton, 1, 0, 1, 3);
    grid->addWidget(PortStatusLabel, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);
}

void TFormMain::FormCreate()
{
    ComSearchButton->click();
    EmptyData_Init();
}

void TFormMain::setTerminal(TFormTerminal* terminal)
{
    if (terminal_)
        terminal_->PortRefusal = nullptr;
    terminal_ = terminal;
    if (terminal_) {
        terminal_->setWindowIcon(windowIcon());
        terminal_->PortRefusal = [this] { return PortRefusal(); };
    }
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
    quietSearch_ = quiet;
    const bool found = FillPortList(!quiet);
    quietSearch_ = false;
    if (found)
        ComPortComboBoxChange();
    emit PortListChanged();
}

QString TFormMain::PortRefusal() const
{
    if (!portChoice_.ChosenGone())
        return {};
    return QStringLiteral("The chosen port %1 is gone. Choose a port in the main window first.")
        .arg(portChoice_.Chosen());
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
    if (FillPortList(true))
        ComPortComboBoxChange();
}

bool TFormMain::FillPortList(bool userSearch)
{
    Memo1->clear();
    std::vector<PortEntry> ports;
    try {
        ports = PortLister ? PortLister() : ListPorts();
    } catch (const std::runtime_error&) {
        {
            const QSignalBlocker block(ComPortComboBox);
            ComPortComboBox->clear();
        }
        if (!quietSearch_)
            UiPrompts::showMessage(this, QStringLiteral("Failed in opening SERIALCOMM key!"));
        return false;
    }
    QStringList present;
    for (const PortEntry& p : ports) {
        Memo1->appendPlainText(QString::fromStdString(p.device));
        present << PortEntryText(p);
        qCDebug(lcPorts).noquote() << "port entry" << present.back();
    }
    const TPortListView view = portChoice_.Searched(present, userSearch);
    {
        // One change at the end, for the chosen entry, as a user's pick would give.
        const QSignalBlocker block(ComPortComboBox);
        ComPortComboBox->clear();
        ComPortComboBox->addItems(view.entries);
        if (view.current >= 0)
            ComPortComboBox->setCurrentIndex(view.current);
        else
            ComPortComboBox->setEditText(portChoice_.Chosen());
    }
    ShowPortStatus(view);
    if (ports.empty()) {
        // A search the system started (a device went away) says nothing in a box.
        if (!quietSearch_)
            UiPrompts::showMessage(this, QStringLiteral("Can not find COM port!"));
        return false;
    }
    return true;
}

void TFormMain::ShowPortStatus(const TPortListView& view)
{
    const QString& chosen = portChoice_.Chosen();
    QStringList said;
    for (const QString& entry : view.added) {
        if (entry != chosen)
            said << QStringLiteral("New port %1.").arg(entry);
        else
            said << (view.chosenBack ? QStringLiteral("%1 is back.") : QStringLiteral("New port %1, chosen.")).arg(entry);
    }
    if (view.chosenGone)
        said << PortRefusal();
    else if (!said.isEmpty() && !view.added.contains(chosen) && !chosen.isEmpty())
        said << QStringLiteral("%1 stays chosen.").arg(chosen);
    // A search that found nothing new leaves what was said.
    if (!said.isEmpty())
        PortStatusLabel->setText(said.join(QLatin1Char(' ')));
}

void TFormMain::ComPortComboBoxChange()
{
    const QString goneEntry = portChoice_.ChosenGone() ? TPortChoice::GoneEntry(portChoice_.Chosen()) : QString();
    portChoice_.Choose(ComPortComboBox->currentText());
    if (!goneEntry.isEmpty() && !portChoice_.ChosenGone()) {
        // The user chose again: the port that went away leaves the list.
        PortStatusLabel->clear();
        const int at = ComPortComboBox->findText(goneEntry);
        if (at >= 0 && at != ComPortComboBox->currentIndex()) {
            const QSignalBlocker block(ComPortComboBox);
            ComPortComboBox->removeItem(at);
        }
    }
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
