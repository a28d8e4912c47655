// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldWords.h"

#include "ChoiceLists.h"
#include "FreqText.h"
#include "ParamColumns.h"

#include <algorithm>
#include <type_traits>

namespace exchange {

namespace {

// How a field outside the parameter columns is written.
enum class Form { Text, MHz, kHz, OnOff, YesNo, Mode, IFBW, Delay, Free };

// One row of the lookup: the record's field name, the word a notice uses for it, and the form its
// value is written in.
struct TOtherField {
    const char* field;
    const char* word;
    Form form;
};

// Every field a notice may name that no parameter column shows, each listed once: the
// tables' leading columns by their headings, the rest by the dialogs' labels or a plain word.
// Title, Link and Offset are no integer fields; their texts are made where they are compared.
constexpr TOtherField kOtherFields[] = {
    {"RxFreq", "Freq (MHz)", Form::MHz},
    {"LowFreq", "L Freq (MHz)", Form::MHz},
    {"HighFreq", "U Freq (MHz)", Form::MHz},
    {"Title", "Title", Form::Text},
    {"Dem_AutoBand", "F-AU", Form::OnOff},
    {"Dem_DModeEnable", "MODE", Form::Mode},
    {"DMode", "MODE", Form::Mode},
    {"AMode", "MODE", Form::Mode},
    {"IFBW", "IFBW", Form::IFBW},
    {"MemFlag_ProtectFlag", "Protect", Form::OnOff},
    {"Flags_ProtectFlag", "Protect", Form::OnOff},
    {"MemFlag_Pass", "Pass", Form::OnOff},
    {"StepFreq", "Step Freq (kHz)", Form::kHz},
    {"AdjFreq", "Step Adj (kHz)", Form::kHz},
    {"MemFlag_RegistedFlag", "in use", Form::YesNo},
    {"Flags_RegistedFlag", "in use", Form::YesNo},
    {"GrpFlag_RegistedFlag", "in use", Form::YesNo},
    {"Delay", "Delay", Form::Delay},
    {"Free", "Free", Form::Free},
    {"GrpFlag_AutoStore", "Store", Form::OnOff},
    {"GrpFlag_LinkEnable", "Bank Link used", Form::YesNo},
    {"Link", "Bank Link", Form::Text},
    {"Offset", "Offset Freq (MHz)", Form::Text},
    {"record", "record", Form::Text},
};

// Linear search by exact field name. Returns nullptr for a field kOtherFields does not list.
const TOtherField* OtherField(std::string_view field)
{
    const auto it = std::find_if(std::begin(kOtherFields), std::end(kOtherFields),
                                 [field](const TOtherField& f) { return field == f.field; });
    return it == std::end(kOtherFields) ? nullptr : it;
}

// Strips only spaces, not tabs, from both ends. Empty or all-space input gives an empty string,
// e.g. "  12.5 " gives "12.5".
std::string Trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Used wherever no text names a value, e.g. raw 7 gives "unknown (7)".
std::string Unknown(std::int64_t raw)
{
    return "unknown (" + std::to_string(raw) + ")";
}

// The table's MHz form, with the hertz digit it leaves out when there is one.
std::string MHzText(std::int64_t v)
{
    // In C++ the remainder keeps the dividend's sign, so a negative value's digit is negated
    // before it is appended. For v = 146000005 the digit "5" is added to the table text, and for v
    // = -15 the remainder -5 is also written as "5".
    std::string out = Trimmed(TableMHzStr(v));
    if (v % 10 != 0)
        out += std::to_string(v < 0 ? -(v % 10) : v % 10);
    return out;
}

std::string OnOffText(std::int64_t raw)
{
    return raw != 0 ? "ON" : "OFF";
}

template <class R>
std::string OtherText(const R& r, Form form, std::int64_t raw)
{
    std::string out;
    // Text writes the number itself. Delay and Free use the group choice lists' item texts.
    switch (form) {
    case Form::Text: out = std::to_string(raw); break;
    case Form::MHz: out = MHzText(raw); break;
    case Form::kHz: out = cmdfreq::kHzToDotStr(static_cast<std::int32_t>(raw)); break;
    case Form::OnOff: out = OnOffText(raw); break;
    case Form::YesNo: out = raw != 0 ? "yes" : "no"; break;
    case Form::Delay: out = DelayItemText(static_cast<int>(raw)); break;
    case Form::Free: out = FreeItemText(static_cast<int>(raw)); break;
    case Form::Mode:
    case Form::IFBW:
        // Mode and bandwidth text need the record's other mode fields, so only parameter-block
        // records get it. For any other record type out stays empty and reads "unknown (raw)".
        if constexpr (std::is_base_of_v<TParamBlock, R>) {
            out = form == Form::Mode ? std::string(ItemAt(ModeItems, ModePositionOf(r)))
                                     : Trimmed(IFBWTableLabel(r.AMode, r.IFBW));
        }
        break;
    }
    return out.empty() ? Unknown(raw) : out;
}

std::string ParamText(const TParamBlock& r, std::string_view field, int column, std::int64_t raw)
{
    // The table adds the entry's frequency, which the offset list may change beside this
    // record; the direction and the entry's number are the record's own.
    if (field == "OffsetFreq") {
        // The entry's frequency is cut off at the first "(". When the text holds no "(", find
        // gives npos and substr keeps the whole text.
        const std::string cell = TableOffsetStr(static_cast<std::int32_t>(raw), {});
        return cell.substr(0, cell.find('('));
    }
    // The cell is rendered from r, not from raw, so r must already hold raw in this field. raw
    // only appears in the fallback text.
    const std::string cell = Trimmed(tabletext::ParamCellText(r, column, {}).toStdString());
    return cell.empty() ? Unknown(raw) : cell;
}

template <class R>
std::string ValueText(const R& r, std::string_view field, std::int64_t raw)
{
    // Only parameter-block records consult the parameter columns. Group records go straight to
    // kOtherFields, and a field found in neither is written as its plain number.
    if constexpr (std::is_base_of_v<TParamBlock, R>) {
        if (const int column = tabletext::ParamColumnOf(field); column >= 0)
            return ParamText(r, field, column, raw);
    }
    if (const TOtherField* f = OtherField(field))
        return OtherText(r, f->form, raw);
    return std::to_string(raw);
}

}  // namespace

// Lookup order: the parameter column's heading, then the word from kOtherFields, then the field
// name unchanged.
std::string FieldWord(std::string_view field)
{
    if (const int column = tabletext::ParamColumnOf(field); column >= 0)
        return tabletext::ColumnHeading({}, column).toStdString();
    if (const TOtherField* f = OtherField(field))
        return f->word;
    return std::string(field);
}

bool HasFieldWord(std::string_view field)
{
    // Same two lookups as FieldWord, without building the text.
    return tabletext::ParamColumnOf(field) >= 0 || OtherField(field) != nullptr;
}

// Duplicates are judged by word, not by field. "AMode" and "DMode" both give "MODE", which appears
// once, in the order of first appearance. An empty list gives an empty string.
std::string FieldWords(const std::vector<std::string>& fields)
{
    std::vector<std::string> words;
    for (const std::string& f : fields) {
        std::string w = FieldWord(f);
        if (std::find(words.begin(), words.end(), w) == words.end())
            words.push_back(std::move(w));
    }
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : ", ") + w;
    return out;
}

// Each overload instantiates ValueText for its own record type. Whether the parameter columns
// apply is therefore decided at compile time by is_base_of.
std::string FieldValueText(const TMemChElement& r, std::string_view field, std::int64_t raw)
{
    return ValueText(r, field, raw);
}

std::string FieldValueText(const TSearchBankElement& r, std::string_view field, std::int64_t raw)
{
    return ValueText(r, field, raw);
}

std::string FieldValueText(const TSearchGrpElement& r, std::string_view field, std::int64_t raw)
{
    return ValueText(r, field, raw);
}

// The same MHz text as a frequency field's value: the table form plus any trailing hertz digit.
std::string OffsetEntryText(std::int32_t entry)
{
    return MHzText(entry);
}

}  // namespace exchange
