// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeskLook.h"

#include "UiPrompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

namespace desk {

namespace {

QHash<QString, QString>& Folders()
{
    // Maps each dialog kind to the folder of the last file chosen with it. It is shared by
    // RunFileDialog, SaveFolders and RestoreFolders and lasts for the whole run.
    static QHash<QString, QString> folders;
    return folders;
}

}  // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (const char* size : {"16x16", "32x32", "48x48", "128x128", "256x256"})
        icon.addFile(QStringLiteral(":/icons/%1/kestrel-datautility.png").arg(QLatin1String(size)));
    return icon;
}

QString WindowTitle(const QString& what)
{
    return kProgramTitle + QStringLiteral(" \u2014 ") + what;
}

QString RunFileDialog(QFileDialog& dialog, const QString& kind)
{
    const QString folder = Folders().value(kind);
    // The remembered folder is used only if it still exists as a directory. Otherwise the dialog
    // keeps its own starting folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    const QString file = UiPrompts::runFileDialog(dialog);
    // The folder is remembered only when a non-empty file name comes back.
    if (!file.isEmpty())
        Folders().insert(kind, QFileInfo(file).absolutePath());
    return file;
}

void SaveFolders(QSettings& settings)
{
    // Each kind is saved as its own key under the "folders" group. RestoreFolders reads that same
    // group.
    settings.beginGroup(QStringLiteral("folders"));
    for (auto it = Folders().cbegin(); it != Folders().cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
}

void RestoreFolders(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("folders"));
    // Restored keys are merged into the map, overwriting any folder already held for that kind.
    for (const QString& kind : settings.childKeys())
        Folders().insert(kind, settings.value(kind).toString());
    settings.endGroup();
}

}  // namespace desk
