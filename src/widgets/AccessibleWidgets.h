// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about the program's controls where Qt's own accessibility
// falls short on Linux: top-level windows are frames named by their title (not fillers),
// a tab hidden with QTabWidget::setTabVisible(false) is reported invisible and not
// focusable, and a list (QComboBox) is named by its accessible name or the label that is
// its buddy, not by the item it shows.
#pragma once

#include <QString>

class QWidget;

namespace kwidgets {

// Installs the interfaces above for the whole application; a second call does nothing.
void InstallAccessibility();

// The text of the label whose buddy is `widget`, without the mnemonic '&' and a trailing
// colon; empty when no label in its window names it.
QString BuddyLabelText(const QWidget* widget);

}  // namespace kwidgets
