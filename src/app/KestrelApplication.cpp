// SPDX-License-Identifier: GPL-3.0-or-later
#include "KestrelApplication.h"

#include "CommX.h"
#include "DeskLook.h"
#include "UiPrompts.h"

#include <QWidget>

#include <exception>

KestrelApplication::KestrelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kestrel DataUtility"));
    setWindowIcon(desk::ProgramIcon());
}

// Every event passes through here, so an ECommError thrown by any handler is shown as the serial
// component's error box over the active window, and any other std::exception as a plain error box.
bool KestrelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ECommError& e) {
        UiPrompts::showCommError(activeWindow(), e);
    } catch (const std::exception& e) {
        // Not expected from any handler; shown rather than ending the program.
        UiPrompts::showError(activeWindow(), QString::fromLocal8Bit(e.what()));
    }
    // Reached only after a caught exception: the event counts as not handled, and the program goes
    // on.
    return false;
}
