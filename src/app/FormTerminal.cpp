// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormTerminal.h"

#include "CachedScrollBar.h"
#include "CommX.h"
#include "DeskLook.h"
#include "PortEntries.h"
#include "PortOpening.h"
#include "RtfWriter.h"
#include "TrafficLog.h"
#include "TrafficLogView.h"
#include "UiPrompts.h"
#include "UpdatePacer.h"
#include "WindowWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QPushButton(caption, parent), name);
}

}  // namespace

TFormTerminal::TFormTerminal(TCustomCommX& comm, QWidget* parent) : QWidget(parent), comm_(comm)
{
    setObjectName(QStringLiteral("FormTerminal"));
    setWindowTitle(QStringLiteral("FormTerminal"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    resize(757, 560);
    // Closing only hides it; the main window alone ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    createControls();

    connect(OpenButton, &QPushButton::clicked, this, &TFormTerminal::OpenButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TFormTerminal::CloseButtonClick);
    connect(SendButton, &QPushButton::clicked, this, &TFormTerminal::SendButtonClick);
    connect(ClearButton, &QPushButton::clicked, this, &TFormTerminal::ClearButtonClick);
    connect(SendFileSelectButton, &QPushButton::clicked, this, &TFormTerminal::SendFileSelectButtonClick);
    connect(TextLogSaveButton, &QPushButton::clicked, this, &TFormTerminal::TextLogSaveButtonClick);
    connect(RtfLogSaveButton, &QPushButton::clicked, this, &TFormTerminal::RtfLogSaveButtonClick);

    viewPacer_ = new UpdatePacer(kViewUpdateMs, [this] { UpdateLogView(); }, this);
    // Enter in the command box sends, as "Command Send" does (only while it is enabled).
    // Caught before the box sees it: the combo box hands an unused Return back to its line
    // edit, which would send the line twice.
    CommandComboBox->lineEdit()->installEventFilter(this);
    connect(BottomScrollCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            FollowEnd();
    });

    ClearButton->click();
}

bool TFormTerminal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CommandComboBox->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (SendButton->isEnabled())
                SendButton->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TFormTerminal::LooksDark(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightness() < 128;
}

void TFormTerminal::FollowEnd()
{
    if (BottomScrollCheckBox->isChecked()) {
        QScrollBar* bar = RichEdit1->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

void TFormTerminal::createControls()
{
    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    OpenButton = button(Panel1, "OpenButton", QStringLiteral("COM Open"));
    CloseButton = button(Panel1, "CloseButton", QStringLiteral("COM Close"));
    CloseButton->setEnabled(false);

    SendFileEdit = named(new QLineEdit(Panel1), "SendFileEdit");
    SendFileEdit->setAccessibleName(QStringLiteral("File to send"));
    SendFileSelectButton = button(Panel1, "SendFileSelectButton", QStringLiteral("..."));
    QFont big = SendFileSelectButton->font();
    big.setPixelSize(16);
    SendFileSelectButton->setFont(big);
    FileSendStartButton = button(Panel1, "FileSendStartButton", QStringLiteral("File Send"));
    FileSendStartButton->setEnabled(false);
    AddMZCheckBox = named(new QCheckBox(QStringLiteral("Add \"MZ\""), Panel1), "AddMZCheckBox");

    TimerSendButton = button(Panel1, "TimerSendButton", QStringLiteral("Timer Send Start"));
    TimerSendButton->setEnabled(false);
    TimerSendTimeEdit = named(new QLineEdit(QStringLiteral("2000"), Panel1), "TimerSendTimeEdit");
    // Room for a few digits, and for a file name, however small the window gets.
    const int digits = TimerSendTimeEdit->fontMetrics().horizontalAdvance(QStringLiteral("000000"));
    TimerSendTimeEdit->setMinimumWidth(digits);
    TimerSendTimeEdit->setMaximumWidth(digits * 3 / 2);
    SendFileEdit->setMinimumWidth(SendFileEdit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 16);
    Label1 = named(new QLabel(QStringLiteral("mSec"), Panel1), "Label1");
    Label1->setBuddy(TimerSendTimeEdit);

    BottomScrollCheckBox = named(new QCheckBox(QStringLiteral("Auto Scroll"), Panel1), "BottomScrollCheckBox");
    BottomScrollCheckBox->setChecked(true);
    TextLogSaveButton = button(Panel1, "TextLogSaveButton", QStringLiteral("Text Log Save"));
    RtfLogSaveButton = button(Panel1, "RtfLogSaveButton", QStringLiteral("Rtf Log Save"));

    CommandComboBox = named(new QComboBox(Panel1), "CommandComboBox");
    CommandComboBox->setEditable(true);
    // The history is kept by "Command Send" alone, not by pressing Enter.
    CommandComboBox->setInsertPolicy(QComboBox::NoInsert);
    // No inline completion: what is typed is what is sent.
    CommandComboBox->setCompleter(nullptr);
    CommandComboBox->setMinimumContentsLength(24);
    CommandComboBox->setAccessibleName(QStringLiteral("Command"));
    CommandComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SendButton = button(Panel1, "SendButton", QStringLiteral("Command Send"));
    SendButton->setEnabled(false);
    ClearButton = button(Panel1, "ClearButton", QStringLiteral("Clear"));

    // Port and file sending; timer, scrolling and log saving; the command line.
    auto* rows = new QVBoxLayout(Panel1);
    rows->setContentsMargins(8, 6, 8, 6);
    rows->setSpacing(4);
    auto* port = new QHBoxLayout;
    port->addWidget(OpenButton);
    port->addWidget(CloseButton);
    port->addSpacing(16);
    port->addWidget(SendFileEdit, 1);
    port->addWidget(SendFileSelectButton);
    port->addWidget(FileSendStartButton);
    port->addWidget(AddMZCheckBox);
    auto* timer = new QHBoxLayout;
    timer->addWidget(TimerSendButton);
    timer->addWidget(TimerSendTimeEdit);
    timer->addWidget(Label1);
    timer->addSpacing(16);
    timer->addWidget(BottomScrollCheckBox);
    timer->addStretch(1);
    timer->addWidget(TextLogSaveButton);
    timer->addWidget(RtfLogSaveButton);
    auto* command = new QHBoxLayout;
    command->addWidget(CommandComboBox, 1);
    command->addWidget(SendButton);
    command->addWidget(ClearButton);
    rows->addLayout(port);
    rows->addLayout(timer);
    rows->addLayout(command);

    RichEdit1 = named(new TrafficLogView(this), "RichEdit1");
    // Redrawn at every log update though they rarely change.
    RichEdit1->setHorizontalScrollBar(new CachedScrollBar(Qt::Horizontal));
    RichEdit1->setVerticalScrollBar(new CachedScrollBar(Qt::Vertical));
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setMinimumHeight(RichEdit1->fontMetrics().lineSpacing() * 8);
    // The entries keep their fixed colours (they also go into the rich-text file), so the
    // log keeps a light paper in a dark theme, where blue and black would not be read.
    if (LooksDark(palette())) {
        QPalette paper = RichEdit1->palette();
        paper.setColor(QPalette::Base, QColor(250, 250, 246));
        paper.setColor(QPalette::Text, Qt::black);
        RichEdit1->setPalette(paper);
    }

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);

    SendTimer = named(new QTimer(this), "SendTimer");

    // Controls this receiver has no use for: present, following the port, doing nothing.
    const QString idle = QStringLiteral(" (not used with this receiver: does nothing)");
    FileSendStartButton->setToolTip(QStringLiteral("File Send") + idle);
    SendFileSelectButton->setToolTip(QStringLiteral("Chooses a file for File Send") + idle);
    SendFileEdit->setToolTip(QStringLiteral("The file for File Send") + idle);
    AddMZCheckBox->setToolTip(QStringLiteral("Adds \"MZ\" to File Send") + idle);
    TimerSendButton->setToolTip(QStringLiteral("Timer Send") + idle);
    TimerSendTimeEdit->setToolTip(QStringLiteral("The interval of Timer Send in milliseconds") + idle);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(RichEdit1, 1);
    layout->addWidget(StatusBar1);

}

bool TFormTerminal::portOpenedHere() const
{
    return comm_.Tag != 0;
}

void TFormTerminal::setSendControlsEnabled(bool on)
{
    SendButton->setEnabled(on);
    FileSendStartButton->setEnabled(on);
    TimerSendButton->setEnabled(on);
}

void TFormTerminal::OpenButtonClick()
{
    // The chosen port went away: nothing is sent to whatever device answers now.
    if (const QString refusal = PortRefusal ? PortRefusal() : QString(); !refusal.isEmpty()) {
        if (comm_.Tag != 0)
            CloseButtonClick();
        UiPrompts::showMessage(this, refusal);
        return;
    }
    OpenPort();
    emit PortStateChanged();
}

void TFormTerminal::OpenPort()
{
    OpenButton->setEnabled(false);
    CloseButton->setEnabled(true);
    try {
        kestrel::session::OpenReceiverPort(comm_, [](int ms) { WindowWait::sleepMs(ms); });
    } catch (const ECommError& e) {
        // Open failed: the error box is the whole report; "COM Close" leaves this state.
        UiPrompts::showCommError(this, e);
        return;
    }
    setSendControlsEnabled(true);
}

void TFormTerminal::CloseButtonClick()
{
    kestrel::session::CloseReceiverPort(comm_, [](int ms) { WindowWait::sleepMs(ms); });
    CloseButton->setEnabled(false);
    OpenButton->setEnabled(true);
    setSendControlsEnabled(false);
    emit PortStateChanged();
}

void TFormTerminal::SendButtonClick()
{
    const QString text = CommandComboBox->currentText();
    logEntry(text, TrafficLog::kSentColour, true);
    const QByteArray bytes = text.toLatin1();
    comm_.TransString(std::string(bytes.constData(), std::size_t(bytes.size())));
    static const char kCrLf[2] = {13, 10};
    comm_.TransBlock(kCrLf, 2);

    QStringList history;
    for (int i = 0; i < CommandComboBox->count(); ++i)
        history << CommandComboBox->itemText(i);
    history = PushCommandHistory(history, text);
    CommandComboBox->clear();
    CommandComboBox->addItems(history);
    CommandComboBox->setCurrentIndex(0);
}

void TFormTerminal::ClearButtonClick()
{
    history_.clear();
    pending_.clear();
    RichEdit1->clear();
}

// The file dialogs are made when first needed: each keeps a model of its folder, with a
// thread and a file watcher whose descriptor would otherwise sit in every poll of the window
// thread for the whole session.
QFileDialog& TFormTerminal::OpenDialog()
{
    if (!openDialog_) {
        openDialog_ = named(new QFileDialog(this), "OpenDialog1");
        openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
        openDialog_->setFileMode(QFileDialog::ExistingFile);
    }
    return *openDialog_;
}

QFileDialog& TFormTerminal::SaveDialog()
{
    if (!saveDialog_) {
        saveDialog_ = named(new QFileDialog(this), "SaveDialog1");
        saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    }
    return *saveDialog_;
}

void TFormTerminal::SendFileSelectButtonClick()
{
    const QString path = desk::RunFileDialog(OpenDialog(), QStringLiteral("send"));
    if (!path.isEmpty())
        SendFileEdit->setText(path);
}

void TFormTerminal::TerminalLog_Add(const QString& str, const QColor& col)
{
    logEntry(str, col, false);
}

void TFormTerminal::TerminalLog_AddSent(const QString& cmd)
{
    logEntry(cmd, TrafficLog::kSentColour, false);
}

void TFormTerminal::logEntry(const QString& text, const QColor& col, bool endMark, bool pageDown)
{
    history_.append(text, col, endMark);
    pending_.push_back({text, col, endMark, pageDown});
    // What the view would drop at once need not wait for it.
    while (pending_.size() > std::size_t(kViewLines + kViewTrimLines))
        pending_.pop_front();
    // A hidden view catches up when it is shown.
    if (RichEdit1->isVisible())
        viewPacer_->Request();
}

void TFormTerminal::FlushLogView()
{
    viewPacer_->RunNow();
}

void TFormTerminal::UpdateLogView()
{
    if (pending_.empty())
        return;
    QScrollBar* bar = RichEdit1->verticalScrollBar();
    const int before = bar->value();
    // Auto Scroll follows the end only while the view is there: someone reading older
    // lines keeps them.
    const bool atEnd = before >= bar->maximum();
    int pages = 0;
    for (const PendingEntry& e : pending_) {
        RichEdit1->appendEntry(e.text, e.colour, e.endMark);
        pages += e.pageDown ? 1 : 0;
    }
    pending_.clear();
    // Oldest lines out in batches; the lines in view stay in view.
    int dropped = 0;
    if (RichEdit1->lineCount() > kViewLines + kViewTrimLines) {
        dropped = RichEdit1->lineCount() - kViewLines;
        RichEdit1->dropOldest(dropped);
    }
    RichEdit1->updateScrollRange();
    // Each received line scrolls the view one page down.
    bar->setValue(std::max(0, before - dropped) + pages * bar->pageStep());
    if (atEnd)
        FollowEnd();
}

void TFormTerminal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FlushLogView();
}

void TFormTerminal::TerminalRx_1byte(std::uint8_t d)
{
    const auto line = rx_.push(d);
    if (!line)
        return;
    const QString text = QString::fromLatin1(line->bytes.data(), qsizetype(line->bytes.size()));
    logEntry(text, TrafficLog::kReceivedColour, true, true);
    if (line->answer && OnRxLine)
        OnRxLine(line->bytes);
}

void TFormTerminal::TerminalRxBufClear()
{
    rx_.clear();
}

QString TFormTerminal::chooseSaveFile(const QString& suffix, const QString& filter)
{
    QFileDialog& dialog = SaveDialog();
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilters({filter, QStringLiteral("All files (*)")});
    // Both log kinds open in the folder the last log went to.
    return desk::RunFileDialog(dialog, QStringLiteral("log"));
}

void TFormTerminal::writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        UiPrompts::showError(this, QStringLiteral("Cannot create file \"%1\".").arg(path), f.errorString());
        return;
    }
    f.write(data);
    if (!f.commit())
        UiPrompts::showError(this, QStringLiteral("Cannot write file \"%1\".").arg(path), f.errorString());
}

void TFormTerminal::TextLogSaveButtonClick()
{
    const QString path = chooseSaveFile(QStringLiteral("log"), QStringLiteral("Log files (*.log)"));
    if (!path.isEmpty())
        writeFile(path, history_.plainText());
}

void TFormTerminal::RtfLogSaveButtonClick()
{
    const QString path = chooseSaveFile(QStringLiteral("rtf"), QStringLiteral("Rich text files (*.rtf)"));
    if (!path.isEmpty())
        writeFile(path, RtfWriter::write(history_, RichEdit1->font()));
}
