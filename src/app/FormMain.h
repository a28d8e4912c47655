// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: owns the serial component and the data store, finds the serial ports,
// opens the data window and, through the "COM:" label, the terminal.
#pragma once

#include "CommX.h"
#include "PortChoice.h"
#include "PortMap.h"
#include "Store.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TFormTerminal;

class TFormMain : public QWidget, public TStore {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    QLabel* Label1;
    QComboBox* ComPortComboBox;
    QPushButton* ComSearchButton;
    QPlainTextEdit* Memo1;
    QPushButton* MemoryButton;
    QPushButton* TerminalButton;
    // Says which ports appeared and whether the chosen one went away.
    QLabel* PortStatusLabel;
    TCommX CommX1;

    // Where port discovery reads the list of ports; empty means the port map (ListPorts).
    // Tests set it to give a fixed list or a failure.
    static inline std::function<std::vector<PortEntry>()> PortLister;

    void setTerminal(TFormTerminal* terminal);
    // "Kestrel DataUtility — Terminal (COM<n>)" for the chosen port.
    QString TerminalTitle() const;
    // Chooses the entry when the list holds it (a remembered port); false when not.
    bool SelectPortEntry(const QString& entry);
    // Why no operation may use the port now (the chosen port went away); empty when it may.
    QString PortRefusal() const;
    void setDataWindow(QWidget* dataWindow);

public slots:
    void ComSearchButtonClick();
    void ComPortComboBoxChange();
    void MemoryButtonClick();
    void Label1Click();
    void TerminalButtonClick();
    // The system's ports changed: search again without message boxes; the chosen port
    // stays chosen (see TPortChoice).
    void PortsChanged();
    // Searches, then chooses as TPortChoice says; quiet: no message boxes (a search the
    // system started).
    void SearchAgain(bool quiet);

signals:
    // After a search the port watch started.
    void PortListChanged();

public:
    void CommX1Receive(TCustomCommX* Sender, std::int32_t ReceiveSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void FormCreate();
    // Lists the system's ports and the choice TPortChoice keeps, without applying it;
    // false (and a box unless quiet) when there are none.
    bool FillPortList(bool userSearch);
    void ShowPortStatus(const TPortListView& view);

    TFormTerminal* terminal_ = nullptr;
    class PortWatch* portWatch_ = nullptr;
    bool quietSearch_ = false;
    TPortChoice portChoice_;
    QWidget* dataWindow_ = nullptr;
};
