// SPDX-License-Identifier: GPL-3.0-or-later
// Item data roles the shared table views read from a model. Core only, so models that
// serve them need no widget headers.
#pragma once

#include <QtCore/qnamespace.h>

namespace kwidgets {

// bool: the cell's record has not been (fully) read; NotReadDelegate greys it.
inline constexpr int kNotReadRole = Qt::UserRole + 1;
// QString: the row's record was changed and not yet written; the text names what it held
// before (also the tooltip). Empty when the record is unchanged.
inline constexpr int kChangedRole = Qt::UserRole + 2;

}  // namespace kwidgets
