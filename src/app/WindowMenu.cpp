// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowMenu.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

void BringToFront(QWidget* window)
{
    if (!window)
        return;
    // showNormal restores a minimised window; any other window is just shown. Raising and
    // activating then put it on top with the focus.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

QMenuBar* AddMenuBar(QWidget* window)
{
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("WindowMenuBar"));
    // A layout places the bar above its contents. Without a layout, the bar is a plain child
    // widget the window must place itself.
    if (window->layout())
        window->layout()->setMenuBar(bar);
    return bar;
}

QMenu* AddWindowMenu(QMenuBar* bar, const TWindowTargets& targets, QAction* before)
{
    auto* menu = new QMenu(QStringLiteral("&Window"), bar);
    menu->setObjectName(QStringLiteral("WindowMenu"));
    bar->insertMenu(before, menu);
    const auto add = [menu](const char* name, const char* caption, std::function<void()> show) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        // Each item's slot keeps its own copy of the target function, and an empty target makes
        // the item do nothing. The connection lives as long as the menu.
        QObject::connect(action, &QAction::triggered, menu, [show = std::move(show)] {
            if (show)
                show();
        });
        return action;
    };
    QWidget* main = targets.mainWindow;
    // BringToFront returns at once when the main window pointer is null.
    add("MainWindowMenu", "&Main Window", [main] { BringToFront(main); });
    add("DataMenu", "&Data", targets.showData);
    add("TerminalMenu", "&Terminal", targets.showTerminal)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    return menu;
}
