// SPDX-License-Identifier: GPL-3.0-or-later
// Columns of the memory and search bank tables: each table's own leading columns, then the
// reception parameter columns both end with ("AMP/ATT" to "T-TC Slot").
#pragma once

#include "ChoiceLists.h"
#include "Records.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string_view>

namespace tabletext {

struct TTableColumn {
    const char* heading;
    const char* sample;
    const char* field = "";  // the record field a parameter column shows
};

inline constexpr int kParamColumns = 21;

// Heading and width sample of column col of a table whose leading columns are head;
// empty outside the table.
QString ColumnHeading(std::span<const TTableColumn> head, int col);
QString ColumnWidthSample(std::span<const TTableColumn> head, int col);

// The parameter column that shows a record field; -1 for a field none shows.
int ParamColumnOf(std::string_view field);

// Cell text of parameter column param (0 to kParamColumns - 1, else empty).
QString ParamCellText(const TParamBlock& r, int param, std::span<const std::int32_t> offsetTable);

QString OnOff(std::uint8_t flag);
QString Latin1(std::string_view text);
QString Item(ItemList items, int index);
// v as n decimal digits with leading zeros.
QString Digits(int v, int n);
// Three upper-case hex digits with leading zeros (more when v needs them).
QString NacCode(int v);

}  // namespace tabletext
