// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal window: opens and closes the port with the receiver's settings, logs all
// traffic, sends raw command lines and assembles received bytes into lines.
#pragma once

#include "PortOpening.h"
#include "RxLineBuffer.h"
#include "TrafficLog.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class TrafficLogView;
class UpdatePacer;
class TCustomCommX;

using kestrel::session::kComCloseWaitMs;

class TFormTerminal : public QWidget {
    Q_OBJECT
public:
    explicit TFormTerminal(TCustomCommX& comm, QWidget* parent = nullptr);

    QFrame* Panel1;
    QPushButton* OpenButton;
    QPushButton* CloseButton;
    QLineEdit* SendFileEdit;
    QPushButton* SendFileSelectButton;
    QPushButton* FileSendStartButton;
    QCheckBox* AddMZCheckBox;
    QPushButton* TimerSendButton;
    QLineEdit* TimerSendTimeEdit;
    QLabel* Label1;
    QComboBox* CommandComboBox;
    QPushButton* SendButton;
    QPushButton* ClearButton;
    QCheckBox* BottomScrollCheckBox;
    QPushButton* TextLogSaveButton;
    QPushButton* RtfLogSaveButton;
    QStatusBar* StatusBar1;
    // The traffic log; paints only the lines in view.
    TrafficLogView* RichEdit1;
    QTimer* SendTimer;

    // Progress entry: text in colour col, then a new line.
    void TerminalLog_Add(const QString& str, const QColor& col);
    // Sent command of an operation: blue, no end mark, then a new line.
    void TerminalLog_AddSent(const QString& cmd);
    // One received byte; a completed line is logged and handed to OnRxLine.
    void TerminalRx_1byte(std::uint8_t d);
    // Count 0 and every byte 0.
    void TerminalRxBufClear();

    // Receives every complete answer line (the data window's dispatcher).
    std::function<void(std::string_view)> OnRxLine;

    // True after a successful "COM Open" here until "COM Close": the component's Tag holds
    // the port number. A failed open has already shown its error box.
    bool portOpenedHere() const;

    const RxLineBuffer& rxBuffer() const { return rx_; }

    // Every entry of the session; the log files are written from it.
    const TrafficLog::History& LogHistory() const { return history_; }
    // Lines the log view keeps at least; it drops the oldest in batches of kViewTrimLines
    // once it holds kViewLines + kViewTrimLines.
    static constexpr int kViewLines = 2000;
    static constexpr int kViewTrimLines = 500;
    // Shortest time between two updates of the log view: each one adds the new lines,
    // scrolls and paints the rows that changed, at most twice a second: each update costs
    // about a millisecond, and four a second were a fifth of a standard-paced operation's CPU.
    static constexpr int kViewUpdateMs = 500;
    // Shows the entries logged since the last update now (the view otherwise catches up
    // at most every kViewUpdateMs, and only while it is visible).
    void FlushLogView();

    // Why the port may not be opened now (the main window's chosen port went away); empty
    // or unset when it may.
    std::function<QString()> PortRefusal;

signals:
    // After every "COM Open" and "COM Close", whether the port opened or not.
    void PortStateChanged();

public slots:
    void OpenButtonClick();
    void CloseButtonClick();
    void SendButtonClick();
    void ClearButtonClick();
    void SendFileSelectButtonClick();
    void TextLogSaveButtonClick();
    void RtfLogSaveButtonClick();

    // A palette whose text boxes are dark.
    static bool LooksDark(const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    // "COM Open" once the chosen port may be used.
    void OpenPort();
    // With "Auto Scroll" ticked, shows the end of the log.
    void FollowEnd();
    void setSendControlsEnabled(bool on);
    void writeFile(const QString& path, const QByteArray& data);
    void logEntry(const QString& text, const QColor& col, bool endMark, bool pageDown = false);
    void showEvent(QShowEvent* event) override;
    QString chooseSaveFile(const QString& suffix, const QString& filter);
    void UpdateLogView();
    QFileDialog& OpenDialog();
    QFileDialog& SaveDialog();

    TCustomCommX& comm_;
    QFileDialog* openDialog_ = nullptr;  // "OpenDialog1"
    QFileDialog* saveDialog_ = nullptr;  // "SaveDialog1"
    RxLineBuffer rx_;
    TrafficLog::History history_;
    // Entries not yet shown; never more than the view would keep.
    struct PendingEntry {
        QString text;
        QColor colour;
        bool endMark = false;
        bool pageDown = false;
    };
    std::deque<PendingEntry> pending_;
    UpdatePacer* viewPacer_ = nullptr;
};
