// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppWindows.h"

#include "AccessibleWidgets.h"
#include "Mnemonics.h"
#include "WindowMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

// Installed only on the main window: a close goes ahead only when running operations stop and then
// pending changes are resolved, and the second is not asked if the first fails. Ignoring the event
// and returning true keeps the window, and so the program, open.
bool QuitGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close &&
        (!data_.StopOperationsForQuit() || !data_.ResolveChangesBeforeQuit())) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
#include "DeskLook.h"
#include "FrozenColumnsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QTabWidget>

// Members are built in declaration order, so formMain exists before formTerminal and formMemory
// take its serial component, and formMemory exists before the offset list takes its change mark.
AppWindows::AppWindows()
    : formTerminal(formMain.CommX1),
      formMemory(formMain, formMain.CommX1, formTerminal),
      formMemChEdit(formMain),
      formSearchBankEdit(formMain),
      formOffsetFreq(formMain, formMemory.OffsetFreqChangedMark(), [this] {
          // When formOffsetFreq invokes this callback, it rebuilds the data window's offset lists
          // if that hook is set, then records every offset entry marked as edited as one change
          // named "Offset List".
          if (formMemory.OffsetListsRebuild)
              formMemory.OffsetListsRebuild();
          std::vector<TRecordId> typed;
          for (int nn = 0; nn < kOffsetCount; ++nn)
              if (formOffsetFreq.OffsetTmpEdited[nn])
                  typed.push_back({RecordKind::Offset, nn});
          formMemory.StoreEdited(QStringLiteral("Offset List"), typed);
      })
{
    kwidgets::InstallAccessibility();
    // The screen fitter sees the events of every object in the application, not just those of one
    // window.
    qApp->installEventFilter(&screenFitter);
    formMain.setTerminal(&formTerminal);
    formMain.setDataWindow(&formMemory);
    formMemory.ConnectDialogs(formMemChEdit, formSearchBankEdit);
    formMemChEdit.SetOffsetListHook([this] { formOffsetFreq.show(); });
    formSearchBankEdit.SetOffsetListHook([this] { formOffsetFreq.show(); });
    const TWindowTargets windows{&formMain, [this] { formMain.MemoryButtonClick(); },
                                 [this] { formMain.Label1Click(); }};
    // The Window menu goes before the Help menu when the data window's bar has one; null is passed
    // otherwise.
    QMenu* help = formMemory.FileMenuBar->findChild<QMenu*>(QStringLiteral("HelpMenu"));
    AddWindowMenu(formMemory.FileMenuBar, windows, help ? help->menuAction() : nullptr);
    AddWindowMenu(AddMenuBar(&formMain), windows);
    AddWindowMenu(AddMenuBar(&formTerminal), windows);
    // Runs after the menus above exist, so their letters are known and are not reused.
    AddAllMnemonics();
    // Quitting from the data window closes the main window, so it passes through the same quit
    // guard.
    formMemory.QuitRequested = [this] { formMain.close(); };
    const QIcon icon = desk::ProgramIcon();
    for (QWidget* w : std::initializer_list<QWidget*>{&formMain, &formTerminal, &formMemory, &formMemChEdit,
                                                      &formSearchBankEdit, &formOffsetFreq})
        w->setWindowIcon(icon);
    // Closing any window but the main one only hides it.
    for (QWidget* w : std::initializer_list<QWidget*>{&formTerminal, &formMemory, &formMemChEdit, &formSearchBankEdit,
                                                      &formOffsetFreq})
        w->setAttribute(Qt::WA_QuitOnClose, false);
    formMain.installEventFilter(&quitGuard);
    // Every window has filled the store by now (the offset list its defaults): nothing of
    // it is a change of the user's yet.
    formMemory.RebaseChanges();
}

void AppWindows::AddAllMnemonics()
{
    // The data window's status line is seen with every page; a page's own keys work only
    // while it is in view, so the pages may give the same letter each.
    QSet<QChar> frame = MenuLetters(formMemory.FileMenuBar);
    AddMnemonics(formMemory.StatusLine, frame);
    for (int i = 0; i < formMemory.PageControl1->count(); ++i) {
        // Each page starts from its own copy of the frame's letters, so pages never block one
        // another's letters.
        QSet<QChar> taken = frame;
        AddMnemonics(formMemory.PageControl1->widget(i), taken);
    }
    // The main window and the terminal avoid only their own menu bar's letters, while the three
    // dialogs start from an empty set.
    for (QWidget* w : std::initializer_list<QWidget*>{&formMain, &formTerminal}) {
        QSet<QChar> taken = MenuLetters(w->findChild<QMenuBar*>());
        AddMnemonics(w, taken);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{&formMemChEdit, &formSearchBankEdit, &formOffsetFreq}) {
        QSet<QChar> taken;
        AddMnemonics(w, taken);
    }
}

AppWindows::~AppWindows()
{
    // The port closes with its component; nothing may reach the terminal meanwhile.
    formMain.setTerminal(nullptr);
}

namespace {

const QString kPortKey = QStringLiteral("port/entry");
const QString kAutoScrollKey = QStringLiteral("terminal/autoScroll");
const QString kTabKey = QStringLiteral("data/tab");
const QString kVerifyKey = QStringLiteral("data/verifyAfterWrite");
const QString kFastPacingKey = QStringLiteral("data/fastPacing");

// Each window's geometry is stored under its object name.
QString GeometryKey(const QWidget& w)
{
    return QStringLiteral("windows/%1").arg(w.objectName());
}

QString WidthsKey(const QWidget& grid)
{
    return QStringLiteral("tables/%1").arg(grid.objectName());
}

}  // namespace

void AppWindows::RestoreSettings(QSettings& settings)
{
    // An empty or missing entry keeps the port the main window chose itself.
    const QString port = settings.value(kPortKey).toString();
    if (!port.isEmpty())
        formMain.SelectPortEntry(port);  // a port that is gone leaves the search's choice
    for (QWidget* w : std::initializer_list<QWidget*>{&formMain, &formTerminal, &formMemory, &formMemChEdit,
                                                      &formSearchBankEdit, &formOffsetFreq}) {
        // A window with nothing stored keeps the place and size it was built with.
        const QByteArray geometry = settings.value(GeometryKey(*w)).toByteArray();
        if (!geometry.isEmpty())
            w->restoreGeometry(geometry);
    }
    for (auto* grid : formMemory.findChildren<kwidgets::FrozenColumnsView*>()) {
        QList<int> widths;
        // A grid with no saved widths gets an empty list.
        for (const QVariant& v : settings.value(WidthsKey(*grid)).toList())
            widths << v.toInt();
        grid->SetColumnWidths(widths);
    }
    // Unsaved values fall back to auto scroll on, verify after write on and fast pacing off.
    formTerminal.BottomScrollCheckBox->setChecked(settings.value(kAutoScrollKey, true).toBool());
    formMemory.SetVerifyAfterWrite(settings.value(kVerifyKey, true).toBool());
    formMemory.SetFastPacing(settings.value(kFastPacingKey, false).toBool());
    // The saved tab is found by object name and selected only if it exists and is both visible and
    // enabled; otherwise the current tab stays.
    if (auto* page = formMemory.PageControl1->findChild<QWidget*>(settings.value(kTabKey).toString())) {
        const int index = formMemory.PageControl1->indexOf(page);
        if (index >= 0 && formMemory.PageControl1->isTabVisible(index) && formMemory.PageControl1->isTabEnabled(index))
            formMemory.PageControl1->setCurrentIndex(index);
    }
    desk::RestoreFolders(settings);
}

void AppWindows::SaveSettings(QSettings& settings) const
{
    // Stores the combo box text, which RestoreSettings later hands back to SelectPortEntry.
    settings.setValue(kPortKey, formMain.ComPortComboBox->currentText());
    for (const QWidget* w : std::initializer_list<const QWidget*>{&formMain, &formTerminal, &formMemory,
                                                                  &formMemChEdit, &formSearchBankEdit, &formOffsetFreq})
        settings.setValue(GeometryKey(*w), w->saveGeometry());
    for (const auto* grid : formMemory.findChildren<kwidgets::FrozenColumnsView*>()) {
        QVariantList widths;
        for (int width : grid->ColumnWidths())
            widths << width;
        settings.setValue(WidthsKey(*grid), widths);
    }
    settings.setValue(kAutoScrollKey, formTerminal.BottomScrollCheckBox->isChecked());
    settings.setValue(kVerifyKey, formMemory.VerifyAfterWrite());
    settings.setValue(kFastPacingKey, formMemory.FastPacing());
    // With no current page the tab key is not written, so the last saved tab remains.
    if (const QWidget* page = formMemory.PageControl1->currentWidget())
        settings.setValue(kTabKey, page->objectName());
    desk::SaveFolders(settings);
    // Writes the settings out at once.
    settings.sync();
}
