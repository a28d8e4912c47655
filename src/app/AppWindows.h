// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the program, created once in start-up order and wired together:
// main window (store, serial component), terminal, data window, the two edit dialogs and
// the offset list. Only the main window is shown; the others are shown and hidden.
#pragma once

#include "FormMain.h"
#include "FormMemory.h"
#include "FormOffsetFreq.h"
#include "FormTerminal.h"
#include "ScreenFit.h"
#include "TFormMemChEdit.h"
#include "TFormSearchBankEdit.h"

// Closing the main window ends the program: an operation still running is stopped first,
// after the user agreed.
class QuitGuard : public QObject {
public:
    explicit QuitGuard(TFormMemory& data) : data_(data) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFormMemory& data_;
};
class QSettings;

struct AppWindows {
    AppWindows();
    ~AppWindows();

    // What the user set up last time: the port, where the windows were and how large,
    // the tables' column widths, "Auto Scroll", the data window's tab and the folders of
    // the file dialogs. Restore before the main window is shown, save when the program ends.
    void RestoreSettings(QSettings& settings);
    void SaveSettings(QSettings& settings) const;

    // Alt+letter keys for the captions of every window, once all of them exist.
    void AddAllMnemonics();

    TFormMain formMain;
    TFormTerminal formTerminal;
    TFormMemory formMemory;
    TFormMemChEdit formMemChEdit;
    TFormSearchBankEdit formSearchBankEdit;
    TFormOffsetFreq formOffsetFreq;  // its creation fills the offset table with the defaults
    QuitGuard quitGuard{formMemory};
    ScreenFitter screenFitter;
};
