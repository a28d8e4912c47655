// SPDX-License-Identifier: GPL-3.0-or-later
// The differences between two images of the receiver's memory, one line per record and
// field: "bank 03 channel 12: RxFreq: 145000000 → 145500000".
#pragma once

#include "Store.h"

#include <QStringList>

namespace cli {

// Compares the images the two stores save (so what the image file leaves out, such as the
// blank templates, never counts). Empty when they are equal.
QStringList DiffStores(const TStore& oldStore, const TStore& newStore);

}  // namespace cli
