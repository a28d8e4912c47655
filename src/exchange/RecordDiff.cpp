// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordDiff.h"

#include "FieldRules.h"
#include "FieldWords.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <functional>

namespace exchange {

namespace {

// The receiver pads a title with spaces; padding is no difference of the text.
std::u16string TitleWithoutPadding(const char16_t (&title)[kTitleLen])
{
    // Only trailing spaces are removed; leading spaces still count, so "AIR  " and "AIR" compare
    // equal but " AIR" does not.
    std::u16string t = TitleText(title);
    while (!t.empty() && t.back() == u' ')
        t.pop_back();
    return t;
}

std::string TitleQuoted(const char16_t (&title)[kTitleLen])
{
    // Converts the UTF-16 title to a std::string through QString, and adds quotes so that an empty
    // title still shows as "".
    return "\"" + QString::fromStdU16String(TitleWithoutPadding(title)).toStdString() + "\"";
}

// Whether a record's main command carries the field: its frequencies, flags and title, the
// mode and auto-band fields (and a search bank's steps).
template <class R>
bool InMain(std::string_view name)
{
    // For a search group, only these three names count as main, and the early return skips the
    // rules below.
    if constexpr (std::is_same_v<R, TSearchGrpElement>)
        return name == "Delay" || name == "Free" || name == "GrpFlag_AutoStore";
    // Any name that contains "Flag" anywhere counts as main.
    if (name == "RxFreq" || name == "LowFreq" || name == "HighFreq" || name.find("Flag") != std::string_view::npos)
        return true;
    if (name == "AMode" || name == "DMode" || name == "Dem_DModeEnable" || name == "Dem_AutoBand")
        return true;
    // The step fields count as main only for search banks; a memory channel's fields of these
    // names are never main.
    return std::is_same_v<R, TSearchBankElement> && (name == "StepFreq" || name == "AdjFreq");
}

// Offers every compared field to `sink`: its name, whether it differs, and both texts (only
// of a field that differs).
using TSink = std::function<void(const std::string& name, bool differs, std::string old, std::string now)>;

// Both values as the user reads them. Where those texts cannot tell the values apart (a
// digital mode kept under an analog one, a flag stored as 2), each also shows the stored
// number.
template <class R>
std::pair<std::string, std::string> ValueTexts(const R& a, const R& b, std::string_view name, std::int64_t old,
                                               std::int64_t now)
{
    // When different numbers read the same, each text gets its number appended. Two flags stored
    // as 1 and 2 that both read "ON" give "ON (1)" and "ON (2)".
    std::string was = FieldValueText(a, name, old);
    std::string is = FieldValueText(b, name, now);
    if (old != now && was == is) {
        was += " (" + std::to_string(old) + ")";
        is += " (" + std::to_string(now) + ")";
    }
    return {std::move(was), std::move(is)};
}

// Pairs the fields by position, with a first pass over a and a second pass over b, so both passes
// must visit the same fields in the same order. Reserved fields, ReadState, and, under MainOnly,
// fields that are not main are never offered. A field that is offered but equal reaches the sink
// with differs false and empty texts.
template <class R, class Visit>
void Compare(const R& a, const R& b, FieldSet set, Visit visit, const TSink& sink)
{
    // The same visitor over both records offers the fields in the same order.
    std::vector<std::pair<std::int64_t, bool>> av;  // value, reserved
    visit(a, [&](const char*, const auto& field, const IntRule& rule) {
        // A field counts as reserved when its rule allows only 0 to 0 and does not allow zero,
        // which means the field accepts no value.
        av.emplace_back(static_cast<std::int64_t>(field), rule.lo == 0 && rule.hi == 0 && !rule.zeroAllowed);
    });
    std::size_t i = 0;
    visit(b, [&](const char* name, const auto& field, const IntRule&) {
        const auto [old, reserved] = av[i++];
        const std::string_view n = name;
        if (reserved || n == "ReadState" || (set == FieldSet::MainOnly && !InMain<R>(n)))
            return;
        const auto v = static_cast<std::int64_t>(field);
        if (old == v) {
            sink(name, false, {}, {});
            return;
        }
        auto [was, is] = ValueTexts(a, b, n, old, v);
        sink(name, true, std::move(was), std::move(is));
    });
}

// Reports the title whatever the field set is, and builds both quoted texts even when the titles
// are equal.
template <class R>
void CompareTitles(const R& a, const R& b, const TSink& sink)
{
    sink("Title", TitleWithoutPadding(a.Title) != TitleWithoutPadding(b.Title), TitleQuoted(a.Title),
         TitleQuoted(b.Title));
}

// Reads 40 link bits, lowest bit first within each byte. A first byte of 0x05 with the other bytes
// zero gives "00,02". Numbers below 10 get a leading zero.
std::string Links(const TSearchGrpElement& g)
{
    std::string out;
    for (int n = 0; n < 40; ++n)
        if (g.Link[n / 8] & (1u << (n % 8)))
            out += (out.empty() ? "" : ",") + std::string(n < 10 ? "0" : "") + std::to_string(n);
    return out.empty() ? "none" : out;
}

}  // namespace

namespace {

// Records of different kinds are not compared, and the sink gets nothing. Any alternative that is
// not one of the three record kinds is taken as an offset entry held as an int32.
void CompareAll(const TRecordValue& before, const TRecordValue& after, FieldSet set, const TSink& sink)
{
    if (before.index() != after.index())
        return;
    if (const auto* a = std::get_if<TMemChElement>(&before)) {
        const auto& b = std::get<TMemChElement>(after);
        Compare(*a, b, set, [](const auto& r, auto&& v) { VisitChannelFields(r, v); }, sink);
        CompareTitles(*a, b, sink);
    } else if (const auto* a = std::get_if<TSearchBankElement>(&before)) {
        const auto& b = std::get<TSearchBankElement>(after);
        Compare(*a, b, set, [](const auto& r, auto&& v) { VisitSearchBankFields(r, v); }, sink);
        CompareTitles(*a, b, sink);
    } else if (const auto* a = std::get_if<TSearchGrpElement>(&before)) {
        const auto& b = std::get<TSearchGrpElement>(after);
        // Both group kinds: the search group's auto-store flag is compared too.
        Compare(*a, b, set, [](const auto& r, auto&& v) { VisitGroupFields(r, true, v); }, sink);
        // The link bytes are compared as raw memory, and the texts list the set bits.
        sink("Link", std::memcmp(a->Link, b.Link, sizeof a->Link) != 0, Links(*a), Links(b));
    } else {
        const std::int64_t was = std::get<std::int32_t>(before);
        const std::int64_t now = std::get<std::int32_t>(after);
        sink("Offset", was != now, OffsetEntryText(static_cast<std::int32_t>(was)),
             OffsetEntryText(static_cast<std::int32_t>(now)));
    }
}

}  // namespace

// Keeps only the fields that differ, in the order the visitor gives them, followed by the title or
// link.
std::vector<TFieldChange> FieldChanges(const TRecordValue& before, const TRecordValue& after, FieldSet set)
{
    std::vector<TFieldChange> out;
    CompareAll(before, after, set, [&](const std::string& name, bool differs, std::string old, std::string now) {
        if (differs)
            out.push_back({name, std::move(old), std::move(now)});
    });
    return out;
}

// A field that the read did not report as seen goes to NotConfirmed whether or not it differs.
// Only seen fields that differ go to Differs.
TReadBackCheck CheckReadBack(const TRecordValue& written, const TRecordValue& read, FieldSet set,
                             const std::function<bool(std::string_view field)>& seen)
{
    TReadBackCheck out;
    CompareAll(written, read, set, [&](const std::string& name, bool differs, std::string old, std::string now) {
        if (!seen(name))
            out.NotConfirmed.push_back(name);
        else if (differs)
            out.Differs.push_back({name, std::move(old), std::move(now)});
    });
    return out;
}

namespace {

// Copies into `out` each integer field that differs between `base` and `mine`.
template <class R, class Visit>
void MergeFields(const R& base, const R& mine, R& out, Visit visit)
{
    // A three-way merge that takes the user's value only where the user changed it from the base.
    // With base 5, mine 7 and onto 9 the result is 7; with base 5, mine 5 and onto 9 it stays 9.
    // ReadState is always taken from mine.
    std::vector<std::int64_t> b, m;
    visit(base, [&](const char*, const auto& f, const IntRule&) { b.push_back(static_cast<std::int64_t>(f)); });
    visit(mine, [&](const char*, const auto& f, const IntRule&) { m.push_back(static_cast<std::int64_t>(f)); });
    std::size_t i = 0;
    visit(out, [&](const char* name, auto& f, const IntRule&) {
        const std::size_t at = i++;
        // The read state is the user's record's: it says what a write may send of it.
        if (std::string_view(name) == "ReadState" || b[at] != m[at])
            f = static_cast<std::decay_t<decltype(f)>>(m[at]);
    });
}

template <class R>
void MergeTitle(const R& base, const R& mine, R& out)
{
    // When the trimmed texts differ, the whole title array is copied from mine, padding included.
    if (TitleWithoutPadding(base.Title) != TitleWithoutPadding(mine.Title))
        std::memcpy(out.Title, mine.Title, sizeof out.Title);
}

}  // namespace

TRecordValue MergeEdits(const TRecordValue& base, const TRecordValue& mine, const TRecordValue& onto)
{
    // Starts from onto, so mismatched kinds return onto unchanged.
    TRecordValue out = onto;
    if (base.index() != mine.index() || mine.index() != onto.index())
        return out;
    if (auto* o = std::get_if<TMemChElement>(&out)) {
        const auto& b = std::get<TMemChElement>(base);
        const auto& m = std::get<TMemChElement>(mine);
        MergeFields(b, m, *o, [](auto& r, auto&& v) { VisitChannelFields(r, v); });
        MergeTitle(b, m, *o);
    } else if (auto* o = std::get_if<TSearchBankElement>(&out)) {
        const auto& b = std::get<TSearchBankElement>(base);
        const auto& m = std::get<TSearchBankElement>(mine);
        MergeFields(b, m, *o, [](auto& r, auto&& v) { VisitSearchBankFields(r, v); });
        MergeTitle(b, m, *o);
    } else if (auto* o = std::get_if<TSearchGrpElement>(&out)) {
        const auto& b = std::get<TSearchGrpElement>(base);
        const auto& m = std::get<TSearchGrpElement>(mine);
        // Passing true includes the search group's auto-store flag in the merge, as in CompareAll.
        MergeFields(b, m, *o, [](auto& r, auto&& v) { VisitGroupFields(r, true, v); });
        if (std::memcmp(b.Link, m.Link, sizeof b.Link) != 0)
            std::memcpy(o->Link, m.Link, sizeof o->Link);
    } else if (std::get<std::int32_t>(base) != std::get<std::int32_t>(mine)) {
        out = mine;
    }
    return out;
}

namespace {

std::string Named(const TFieldChange& c, const std::string& value)
{
    return FieldWord(c.Field) + ": " + value;
}

// Joins the parts, each once: the fields of the mode all name it.
std::string JoinOnce(const std::vector<std::string>& parts)
{
    // Keeps the first copy of each text in its original order. ["A", "B", "A"] gives "A, B".
    std::vector<std::string> seen;
    std::string out;
    for (const std::string& p : parts) {
        if (std::find(seen.begin(), seen.end(), p) != seen.end())
            continue;
        seen.push_back(p);
        out += (out.empty() ? "" : ", ") + p;
    }
    return out;
}

}  // namespace

std::string NewValuesText(const TRecordValue& value)
{
    // Compares the value against a value-initialized record of the same kind. Only fields that
    // differ from their zero default are listed, and if none differ the text is "empty".
    const TRecordValue empty = std::visit([](const auto& v) { return TRecordValue(std::decay_t<decltype(v)>{}); }, value);
    std::vector<std::string> parts;
    for (const TFieldChange& c : FieldChanges(empty, value))
        parts.push_back(Named(c, c.New));
    return parts.empty() ? "empty" : JoinOnce(parts);
}

std::string ChangesText(const std::vector<TFieldChange>& changes, const std::string& same)
{
    // The caller's `same` text stands in when nothing differs.
    if (changes.empty())
        return same;
    std::vector<std::string> parts;
    for (const TFieldChange& c : changes)
        parts.push_back(Named(c, c.Old + " -> " + c.New));
    return JoinOnce(parts);
}

std::string ChangedToolTip(const TRecordState& state)
{
    if (!state.Changed)
        return {};
    if (!state.HasBase)
        return "Changed; not yet written. What the receiver holds here was never read.";
    // The "was" side comes from Base, the record as last read, and the "now" side from Value, the
    // user's edit.
    return "Changed; not yet written. Was: " +
           ChangesText(FieldChanges(state.Base, state.Value), "the same fields (only what is known of it changed)");
}

std::string ChangedDescription(const TRecordState& state)
{
    if (!state.Changed)
        return {};
    if (!state.HasBase)
        return "changed, was not read from the receiver";
    std::vector<std::string> was;
    for (const TFieldChange& c : FieldChanges(state.Base, state.Value))
        was.push_back(Named(c, c.Old));
    // An empty difference list here means only ReadState or reserved fields changed, since Compare
    // skips those.
    return "changed, was " + (was.empty() ? std::string("the same") : JoinOnce(was));
}

}  // namespace exchange
