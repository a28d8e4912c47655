// SPDX-License-Identifier: GPL-3.0-or-later
// The text a table shows for a changed record (its tooltip): what it held before.
#pragma once

#include "RecordDiff.h"
#include "Store.h"

#include <QString>

namespace kwidgets {

template <class T>
QString ChangedText(const T& value, const TChangeMark<T>& mark)
{
    if (!mark.Changed)
        return {};
    TRecordState state{value, true, mark.HasBase, mark.HasBase ? TRecordValue(mark.Base) : TRecordValue(value)};
    return QString::fromStdString(exchange::ChangedToolTip(state));
}

// What a screen reader says of the same record ("changed, was …"); empty when unchanged.
template <class T>
QString ChangedDescription(const T& value, const TChangeMark<T>& mark)
{
    if (!mark.Changed)
        return {};
    TRecordState state{value, true, mark.HasBase, mark.HasBase ? TRecordValue(mark.Base) : TRecordValue(value)};
    return QString::fromStdString(exchange::ChangedDescription(state));
}

}  // namespace kwidgets

using kwidgets::ChangedDescription;
using kwidgets::ChangedText;
