// SPDX-License-Identifier: GPL-3.0-or-later
// The Window menu every window of the program has: each item brings its window to the
// front, so that none stays hidden behind another.
#pragma once

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

struct TWindowTargets {
    QWidget* mainWindow = nullptr;
    // Shown as the main window's buttons show them (they set titles and the like).
    std::function<void()> showData;
    std::function<void()> showTerminal;
};

// Shows the window, restored when minimised, on top and active.
void BringToFront(QWidget* window);
// A menu bar above the window's layout, for a window that has none yet.
QMenuBar* AddMenuBar(QWidget* window);
// "&Window" with "&Main Window", "&Data" and "&Terminal" (Ctrl+T), inserted before `before`
// (at the end when null).
QMenu* AddWindowMenu(QMenuBar* bar, const TWindowTargets& targets, QAction* before = nullptr);
