// SPDX-License-Identifier: GPL-3.0-or-later
// What every window of the program shares in looks: its icon, its titles, and the folders
// the file dialogs last used.
#pragma once

#include <QIcon>
#include <QString>

class QFileDialog;
class QSettings;

namespace desk {

inline const QString kProgramTitle = QStringLiteral("Kestrel DataUtility");

// The program's icon in all the sizes the package installs.
QIcon ProgramIcon();

// "Kestrel DataUtility — <what>".
QString WindowTitle(const QString& what);

// Opens dialog in the folder last used for files of this kind ("image", "csv", "log"),
// runs it, and remembers the chosen file's folder. The chosen file or an empty text.
QString RunFileDialog(QFileDialog& dialog, const QString& kind);

// The remembered folders, kept for the next run.
void SaveFolders(QSettings& settings);
void RestoreFolders(QSettings& settings);

}  // namespace desk
