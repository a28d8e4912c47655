// SPDX-License-Identifier: GPL-3.0-or-later
// The words a notice uses for a record's fields and their values: a field the tables show
// is named by its column heading and its value written as its cell shows it; the few fields
// no table shows get a plain word of their own.
#pragma once

#include "Records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// "Freq (MHz)", "SQ Type", "in use"; the field's own name for a field no notice shows.
std::string FieldWord(std::string_view field);

// Whether the field has a word of the user's (every field a notice compares has one).
bool HasFieldWord(std::string_view field);

// The words of several fields, each named once, joined by ", " ("MODE, DCS").
std::string FieldWords(const std::vector<std::string>& fields);

// The value `raw` of an integer field of `r` as the user reads it ("146.00000", "CTC",
// "088.5Hz"). Fields whose text depends on others (the mode, the bandwidth) read them from
// `r`, which must hold `raw` in that field. A value outside its list reads "unknown (7)".
std::string FieldValueText(const TMemChElement& r, std::string_view field, std::int64_t raw);
std::string FieldValueText(const TSearchBankElement& r, std::string_view field, std::int64_t raw);
std::string FieldValueText(const TSearchGrpElement& r, std::string_view field, std::int64_t raw);

// An offset entry as the offset list shows it, in MHz.
std::string OffsetEntryText(std::int32_t entry);

}  // namespace exchange
