// SPDX-License-Identifier: GPL-3.0-or-later
// The data window's Help menu: the About box names the program, its version and licence.
#include "AppWindows.h"
#include "UiPrompts.h"
#include "WindowWait.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <memory>

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    // Every menu item a keyboard user needs is reachable by its shortcut; Window > Terminal
    // shows the terminal and File > Quit closes the main window, which ends the program.
    void menuShortcutsReachTheirWindows()
    {
        // Hooks and the port lister are set before AppWindows is built, so the windows start with
        // them.
        WindowWait::scale = 0.0;
        UiPrompts::setMessageHook([](QWidget*, const UiMessage&) {});
        // An empty port list: start-up finds no port.
        TFormMain::PortLister = [] { return std::vector<PortEntry>{}; };
        auto w = std::make_unique<AppWindows>();
        const struct {
            const char* action;
            QKeySequence key;
        } cases[] = {
            {"OpenImageMenu", QKeySequence(Qt::CTRL | Qt::Key_O)},
            {"SaveImageMenu", QKeySequence(Qt::CTRL | Qt::Key_S)},
            {"QuitMenu", QKeySequence(Qt::CTRL | Qt::Key_Q)},
            {"TerminalMenu", QKeySequence(Qt::CTRL | Qt::Key_T)},
        };
        for (const auto& c : cases) {
            // Each action is looked up by object name in the data window and must exist before its
            // shortcut is compared.
            auto* action = w->formMemory.findChild<QAction*>(QLatin1String(c.action));
            QVERIFY2(action, c.action);
            QCOMPARE(action->shortcut(), c.key);
        }

        w->formMain.show();
        QVERIFY(w->formTerminal.isHidden());
        // Triggering goes through the action, not the key, so this checks what the menu item does,
        // while the loop above checked the bound keys.
        w->formMemory.findChild<QAction*>("TerminalMenu")->trigger();
        QVERIFY(w->formTerminal.isVisible());
        QVERIFY(w->formMain.isVisible());
        w->formMemory.findChild<QAction*>("QuitMenu")->trigger();
        QVERIFY(w->formMain.isHidden());

        // The windows are destroyed first, while the hooks they were built with are still set, and
        // only then are the globals cleared for the next test.
        w.reset();
        TFormMain::PortLister = nullptr;
        UiPrompts::setMessageHook({});
    }

    void aboutShowsNameVersionAndLicence()
    {
        WindowWait::scale = 0.0;
        QList<UiMessage> shown;
        // Every message the program shows is kept instead of being displayed.
        UiPrompts::setMessageHook([&shown](QWidget*, const UiMessage& m) { shown << m; });
        TFormMain::PortLister = [] { return std::vector<PortEntry>{}; };
        auto w = std::make_unique<AppWindows>();

        QStringList menus;
        for (QAction* a : w->formMemory.findChild<QMenuBar*>("FileMenuBar")->actions())
            menus << a->text();
        // Both the menu texts, with their & marks, and their order must match.
        QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Window", "&Help"}));
        auto* about = w->formMemory.findChild<QAction*>("AboutMenu");
        QVERIFY(about);
        QCOMPARE(about->text(), QStringLiteral("&About Kestrel DataUtility"));
        shown.clear();  // start-up may report that no port was found
        about->trigger();

        // Triggering About must show exactly one message.
        QCOMPARE(shown.size(), 1);
        const QString text = shown[0].text;
        // The version macro is pasted between string literals, so the expected first line is the
        // program name, the version and a newline.
        QVERIFY2(text.startsWith(QStringLiteral("Kestrel DataUtility " KESTREL_PROJECT_VERSION "\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("GPL-3.0-or-later")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Guide: ")), qPrintable(text));
        QCOMPARE(shown[0].kind, UiMessage::Kind::Information);

        w.reset();
        TFormMain::PortLister = nullptr;
        UiPrompts::setMessageHook({});
    }
};

QTEST_MAIN(AboutTest)
#include "about_test.moc"
