// SPDX-License-Identifier: GPL-3.0-or-later
// The differences between two images of the receiver's memory, one line per record and
// field, in the words and forms of the tables: "bank 03 channel 12: Freq (MHz): 145.00000 →
// 145.50000". What no table shows (how much of a record was read, bank headers, what is
// known) is named by its image key.
#pragma once

#include "Store.h"

#include <QStringList>

namespace cli {

// Compares the images the two stores save (so what the image file leaves out, such as the
// blank templates, never counts). Empty when they are equal.
QStringList DiffStores(const TStore& oldStore, const TStore& newStore);

}  // namespace cli
