// SPDX-License-Identifier: GPL-3.0-or-later
// The program's three windows as the user has them during an operation: the data window
// open with the channel tab in front (the operations measured are its own), every update
// painted; the terminal shown when asked. Header only: the programs that use it link the
// window program's library.
#pragma once

#include "FormMain.h"
#include "FormMemory.h"
#include "FormTerminal.h"
#include "MemoryTab.h"

#include <QComboBox>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

namespace bench {

struct Forms {
    TFormMain main;
    TFormTerminal terminal{main.CommX1};
    TFormMemory memory{main, main.CommX1, terminal};
    explicit Forms(bool terminalShown)
    {
        main.setTerminal(&terminal);
        memory.PageControl1->setCurrentWidget(memory.MemChPage());
        main.show();
        if (terminalShown)
            terminal.show();
        memory.show();
        // The user clicks the operation's button in the data window: it is the active one.
        memory.activateWindow();
        // The windows' first drawing happens before the user can click, not in the operation.
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
    }
    ~Forms() { main.setTerminal(nullptr); }
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    memtab::TMemoryTab* Tab() { return memory.findChild<memtab::TMemoryTab*>("MemoryTab"); }
    bool SelectPort(int com)
    {
        main.ComSearchButtonClick();
        const int i = main.ComPortComboBox->findText(QStringLiteral("COM%1(").arg(com), Qt::MatchStartsWith);
        if (i < 0)
            return false;
        main.ComPortComboBox->setCurrentIndex(i);
        return main.CommX1.PortNo() == com;
    }
};

}  // namespace bench
