// SPDX-License-Identifier: GPL-3.0-or-later
// Field by field differences of two values of a record, as the user reads them: before a
// write of changes (old -> new), in a changed cell's tooltip, and when a write is checked
// against what the receiver holds afterwards.
#pragma once

#include "ChangeTracker.h"
#include "FieldWords.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// Field is the record's own field name ("RxFreq"), which the program goes by; Old and New
// are the values as the tables show them. FieldWord names the field to the user.
struct TFieldChange {
    std::string Field;
    std::string Old;
    std::string New;
};

// Titles differ only in their text, not in the padding after it. Which fields take part:
// all the user can set, or only those a write's main command carries (a record written
// without its parameters). The ReadState and the reserved fields no operation sets never
// take part.
enum class FieldSet { All, MainOnly };

// The fields that differ between two values of the same kind, in record order.
std::vector<TFieldChange> FieldChanges(const TRecordValue& before, const TRecordValue& after,
                                       FieldSet set = FieldSet::All);

// A record read back after a write, compared with what was written, among the fields `set`
// takes: those whose answer came and differ, and those whose answer did not come (by field
// name; FieldWords names them to the user). A field whose answer did not come holds no
// value of the receiver and is never compared.
struct TReadBackCheck {
    std::vector<TFieldChange> Differs;
    std::vector<std::string> NotConfirmed;
};
TReadBackCheck CheckReadBack(const TRecordValue& written, const TRecordValue& read, FieldSet set,
                             const std::function<bool(std::string_view field)>& seen);

// `onto` (what the receiver holds now) with the fields the user changed from `base` to
// `mine` taken from `mine`, and `mine`'s read state; every other field stays as `onto` has
// it. All three must be of one kind.
TRecordValue MergeEdits(const TRecordValue& base, const TRecordValue& mine, const TRecordValue& onto);

// The fields of a record the receiver's copy of which is not known: "Freq (MHz): 146.00000,
// in use: yes, Title: "NEW"" (those that differ from an empty record).
std::string NewValuesText(const TRecordValue& value);

// "Freq (MHz): 145.50000 -> 146.00000, Title: "OLD" -> "NEW"" in the words and forms of the
// tables, each part once, or `same` when nothing differs.
std::string ChangesText(const std::vector<TFieldChange>& changes, const std::string& same = "no field differs");

// The tooltip of a changed record: what it held when last read or written, or that this is
// not known.
std::string ChangedToolTip(const TRecordState& state);

// The same for a screen reader, short: "changed, was Freq (MHz): 145.50000, Title: "OLD"", or that
// the earlier value was never read; empty for an unchanged record.
std::string ChangedDescription(const TRecordState& state);

}  // namespace exchange
