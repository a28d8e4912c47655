// SPDX-License-Identifier: GPL-3.0-or-later
// Title characters in files: what the image reader and the channel import both refuse.
#pragma once

#include <QString>

namespace exchange {

// The first character of `text` that 8-bit text cannot carry, quoted with its code
// ("\"Ж\" (U+0416)"); empty when every character can be sent.
QString FirstUnsendableChar(const QString& text);

}  // namespace exchange
