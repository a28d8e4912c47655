// SPDX-License-Identifier: GPL-3.0-or-later
// What the user set up survives closing and starting the program again: the forms are
// built, changed, saved, destroyed and built anew from the same settings file.
#include "AppWindows.h"
#include "FrozenColumnsView.h"
#include "UiPrompts.h"
#include "WindowWait.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

std::vector<PortEntry> TwoPorts()
{
    return {{3, "/dev/ttyS2", ""}, {101, "/dev/ttyUSB0", ""}};
}

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        WindowWait::scale = 0.0;
        UiPrompts::setMessageHook([](QWidget*, const UiMessage&) {});
        TFormMain::PortLister = TwoPorts;
    }
    void cleanup()
    {
        TFormMain::PortLister = nullptr;
        UiPrompts::setMessageHook({});
        UiPrompts::setFileDialogHook({});
    }

    void settingsSurviveARestart()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("settings.conf"));
        const QString imageFolder = dir.filePath(QStringLiteral("images"));
        QVERIFY(QDir().mkpath(imageFolder));

        QList<int> widths;
        {
            auto w = std::make_unique<AppWindows>();
            // The search picks the last port; the user picks the first.
            QCOMPARE(w->formMain.ComPortComboBox->currentIndex(), 1);
            w->formMain.ComPortComboBox->setCurrentIndex(0);
            w->formMemory.resize(1234, 777);
            QVERIFY(w->formTerminal.BottomScrollCheckBox->isChecked());  // on by default
            w->formTerminal.BottomScrollCheckBox->setChecked(false);
            QVERIFY(w->formMemory.VerifyMenu->isChecked());  // on by default
            w->formMemory.VerifyMenu->trigger();
            w->formMemory.PageControl1->setCurrentWidget(w->formMemory.ScanGroupPage());
            auto* grid = w->formMemory.findChild<kwidgets::FrozenColumnsView*>("MemChStringGrid");
            QVERIFY(grid);
            grid->setColumnWidth(4, 211);
            widths = grid->ColumnWidths();
            UiPrompts::setFileDialogHook(
                [&](QFileDialog&) { return imageFolder + QStringLiteral("/saved.json"); });
            w->formMemory.findChild<QAction*>("SaveImageMenu")->trigger();
            // Confirmed where the user looks next, without a box to click away.
            QVERIFY2(w->formMemory.StatusLine->currentMessage().startsWith(QStringLiteral("Image saved to ")),
                     qPrintable(w->formMemory.StatusLine->currentMessage()));
            QSettings settings(file, QSettings::IniFormat);
            w->SaveSettings(settings);
        }

        auto w = std::make_unique<AppWindows>();
        QSettings settings(file, QSettings::IniFormat);
        w->RestoreSettings(settings);
        QCOMPARE(w->formMain.ComPortComboBox->currentIndex(), 0);
        QCOMPARE(w->formMain.CommX1.PortNo(), 3);
        QCOMPARE(w->formMemory.size(), QSize(1234, 777));
        QVERIFY(!w->formTerminal.BottomScrollCheckBox->isChecked());
        QVERIFY(!w->formMemory.VerifyAfterWrite());
        QVERIFY(!w->formMemory.VerifyMenu->isChecked());
        QCOMPARE(w->formMemory.PageControl1->currentWidget(), w->formMemory.ScanGroupPage());
        auto* grid = w->formMemory.findChild<kwidgets::FrozenColumnsView*>("MemChStringGrid");
        QCOMPARE(grid->ColumnWidths(), widths);
        // A redraw does not take the user's width back.
        w->formMemory.show();
        QCOMPARE(grid->columnWidth(4), 211);

        QString openedIn;
        UiPrompts::setFileDialogHook([&](QFileDialog& d) {
            openedIn = d.directory().absolutePath();
            return QString();
        });
        w->formMemory.findChild<QAction*>("OpenImageMenu")->trigger();
        QCOMPARE(openedIn, QDir(imageFolder).absolutePath());
    }

    // A remembered port that is no longer there leaves the search's own choice.
    void aVanishedPortIsNotForced()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.conf"));
        {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QStringLiteral("port/entry"), QStringLiteral("COM201(/dev/ttyACM0)"));
        }
        auto w = std::make_unique<AppWindows>();
        QSettings settings(file, QSettings::IniFormat);
        w->RestoreSettings(settings);
        QCOMPARE(w->formMain.ComPortComboBox->currentIndex(), 1);
        QCOMPARE(w->formMain.CommX1.PortNo(), 101);
        // Nothing saved yet: "Auto Scroll" starts ticked, writes are checked.
        QVERIFY(w->formTerminal.BottomScrollCheckBox->isChecked());
        QVERIFY(w->formMemory.VerifyAfterWrite());
    }
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
