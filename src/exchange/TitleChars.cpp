// SPDX-License-Identifier: GPL-3.0-or-later
#include "TitleChars.h"

#include "FieldRules.h"

#include <QList>

namespace exchange {

QString FirstUnsendableChar(const QString& text)
{
    // Code points above 0xFFFF are refused before TitleCharSendable, which takes one char16_t; the
    // code shown is uppercase hex of at least four digits.
    for (char32_t c : text.toUcs4())
        if (c > 0xFFFF || !TitleCharSendable(static_cast<char16_t>(c))) {
            const QString code = QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
            return QStringLiteral("\"%1\" (U+%2)").arg(QString::fromUcs4(&c, 1), code);
        }
    return {};
}

}  // namespace exchange
