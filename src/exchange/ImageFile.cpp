// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFile.h"

#include "ChangeTracker.h"
#include "FieldRules.h"
#include "KestrelVersion.h"
#include "TitleChars.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace exchange {

namespace {

// ---- writing ----

QString TitleValue(const char16_t (&title)[kTitleLen])
{
    // All 14 characters up to the last non-NUL one, so a NUL inside the text survives.
    int len = kTitleLen;
    // Trims only the trailing NULs: a title holding "AB", a NUL and "C", followed by ten NULs,
    // gives len 4, so the NUL inside the text is kept.
    while (len > 0 && title[len - 1] == u'\0')
        --len;
    // The explicit length keeps the QString from stopping at a NUL inside the text.
    return QString::fromUtf16(title, len);
}

// Writes each field that the visitor reports as a JSON integer under its field name. The IntRule
// argument is ignored because writing checks nothing. Callers add the place number and the Title
// themselves.
template <class R, class Visit>
QJsonObject RecordObject(const R& r, Visit visit)
{
    QJsonObject o;
    visit(r, [&o](const char* name, const auto& field, const IntRule&) {
        // Widening to qint64 lets both unsigned and signed 32-bit fields land in the JSON number
        // exactly.
        o.insert(QLatin1String(name), static_cast<qint64>(field));
    });
    return o;
}

// Link is a 40-bit set, eight banks per byte with the low bit first: bank 11 sits in byte 1, bit
// 3. Banks come out in ascending order, which ReadLink reads back because it refuses only
// duplicates.
QJsonArray LinkArray(const TSearchGrpElement& g)
{
    QJsonArray banks;
    for (int n = 0; n < 40; ++n)
        if (g.Link[n / 8] & (1u << (n % 8)))
            banks.append(n);
    return banks;
}

// searchGroup chooses which field set VisitGroupFields walks, so scan and search groups share one
// struct. The "group" number is the index that ReadGroup later checks with Place.
QJsonObject GroupObject(const TSearchGrpElement& g, bool searchGroup, int i)
{
    QJsonObject o;
    VisitGroupFields(g, searchGroup, [&o](const char* name, const auto& field, const IntRule&) {
        o.insert(QLatin1String(name), static_cast<qint64>(field));
    });
    o.insert(QStringLiteral("group"), i);
    o.insert(QStringLiteral("Link"), LinkArray(g));
    return o;
}

// Groups are written in index order, so each element's position agrees with its "group" number as
// the reader demands.
QJsonArray GroupArray(const TSearchGrpElement (&groups)[kGroupCount], bool searchGroup)
{
    QJsonArray out;
    for (int i = 0; i < kGroupCount; ++i)
        out.append(GroupObject(groups[i], searchGroup, i));
    return out;
}

// Wraps each visit function in a generic lambda, so an overloaded or templated visitor can be
// handed to RecordObject as a single value.
auto ChannelFields = [](const auto& r, auto&& v) { VisitChannelFields(r, v); };
auto HeaderFields = [](const auto& r, auto&& v) { VisitBankHeaderFields(r, v); };
auto SearchBankFields = [](const auto& r, auto&& v) { VisitSearchBankFields(r, v); };

// ---- reading ----

struct ImageError {
    // Already carries the path prefix that Fail put in front, for example "memory.bank 3.header:
    // missing".
    QString message;
};

// Throwing lets any depth of the reader abort the whole read; ReadImage catches ImageError and
// passes its message out as the error text.
[[noreturn]] void Fail(const QString& path, const QString& what)
{
    throw ImageError{path.isEmpty() ? what : path + QStringLiteral(": ") + what};
}

// At the top level the path is empty, so Join("", "Region") gives "Region" and not ".Region".
QString Join(const QString& path, const QString& part)
{
    return path.isEmpty() ? part : path + QLatin1Char('.') + part;
}

// Whole numbers print without an exponent (3e6 becomes "3000000"); any other value prints with up
// to 17 significant digits, so 2.5 becomes "2.5". The 9e18 bound keeps the qint64 cast within
// range.
QString NumberText(double d)
{
    if (std::trunc(d) == d && std::fabs(d) < 9e18)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 17);
}

// Words for error messages; Undefined, the result of reading an absent key, becomes "nothing".
QString TypeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a true/false value");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

// The checks run in the order type, wholeness, size, rule, so the message names the first one that
// fails: the text "12" gives "a text where a whole number belongs", and 12.5 gives "12.5 is not a
// whole number".
std::int64_t IntegerValue(const QJsonValue& v, const QString& path, const IntRule& rule)
{
    if (!v.isDouble())
        Fail(path, QStringLiteral("%1 where a whole number belongs").arg(TypeName(v)));
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d)
        Fail(path, QStringLiteral("%1 is not a whole number").arg(NumberText(d)));
    if (std::fabs(d) > 9e15)  // far beyond every rule; toInteger would not be exact
        Fail(path, QStringLiteral("%1 out of range").arg(NumberText(d)));
    // Exact here: every double with magnitude up to 9e15 is below 2^53, so it holds the integer
    // without rounding.
    const std::int64_t i = v.toInteger();
    if (!rule.Accepts(i))
        Fail(path, QStringLiteral("%1 out of range").arg(i));
    return i;
}

// The list must have exactly `count` items, and `what` names them in the message: three items
// where four groups belong gives "3 groups, expected 4".
QJsonArray ArrayValue(const QJsonValue& v, const QString& path, qsizetype count, const char* what)
{
    if (!v.isArray())
        Fail(path, QStringLiteral("%1 where a list belongs").arg(TypeName(v)));
    const QJsonArray a = v.toArray();
    if (a.size() != count)
        Fail(path, QStringLiteral("%1 %2, expected %3").arg(a.size()).arg(QLatin1String(what)).arg(count));
    return a;
}

// One JSON object of the image: each key must be read exactly once; leftovers are refused.
class ObjectReader {
public:
    // Fails at once on a non-object, so every Take below can assume an object.
    ObjectReader(const QJsonValue& v, QString path) : path_(std::move(path))
    {
        if (!v.isObject())
            Fail(path_, QStringLiteral("%1 where an object belongs").arg(TypeName(v)));
        obj_ = v.toObject();
    }

    // Callers use this prefix to build the paths of nested values.
    const QString& Path() const { return path_; }

    // Marks the key as used, so Finish does not report it as unknown.
    QJsonValue Take(const QString& key)
    {
        const auto it = obj_.constFind(key);
        if (it == obj_.constEnd())
            Fail(Join(path_, key), QStringLiteral("missing"));
        used_.insert(key);
        return it.value();
    }

    // Undefined when the key is absent.
    QJsonValue TakeOptional(const QString& key)
    {
        // Marking an absent key is harmless, because Finish walks only the keys the object holds.
        used_.insert(key);
        return obj_.value(key);
    }

    // Reads the value, checks it against the rule, then casts it to the field's own type T.
    template <class T>
    void Int(const char* name, T& field, const IntRule& rule)
    {
        const QString key = QLatin1String(name);
        field = static_cast<T>(IntegerValue(Take(key), Join(path_, key), rule));
    }

    // The place number a record carries must be the place it stands at.
    void Place(const char* name, int expected)
    {
        const QString key = QLatin1String(name);
        const QString path = Join(path_, key);
        // The full 32-bit range is accepted first, so a well-formed but misplaced number gets the
        // "stands in the place of" message rather than a range error.
        const std::int64_t v = IntegerValue(Take(key), path, IntRule{INT32_MIN, INT32_MAX});
        if (v != expected)
            Fail(path, QStringLiteral("%1 stands in the place of %2").arg(v).arg(expected));
    }

    // Checks line breaks, then characters outside Latin-1, then length, all before touching
    // `title`, so a refused title leaves the record's text unchanged.
    void Title(char16_t (&title)[kTitleLen])
    {
        const QString path = Join(path_, QStringLiteral("Title"));
        const QJsonValue v = Take(QStringLiteral("Title"));
        if (!v.isString())
            Fail(path, QStringLiteral("%1 where a text belongs").arg(TypeName(v)));
        const QString text = v.toString();
        for (QChar c : text)
            if (!TitleCharAllowed(c.unicode()))
                Fail(path, QStringLiteral("line break in a title"));
        if (const QString bad = FirstUnsendableChar(text); !bad.isEmpty())
            Fail(path, QStringLiteral("%1 is not a Latin-1 character (titles are sent as 8-bit text)").arg(bad));
        // The receiver keeps no more: a longer title could never be read back as written.
        if (text.size() > kMaxTitleChars)
            Fail(path, QStringLiteral("%1 characters, at most %2").arg(text.size()).arg(kMaxTitleChars));
        // Clearing every one of the kTitleLen units first means a shorter title leaves nothing of
        // the previous one behind; TitleValue drops these trailing NULs again when writing.
        std::fill(title, title + kTitleLen, u'\0');
        // Copies exactly text.size() UTF-16 units, which the length check has already held to
        // kMaxTitleChars.
        std::memcpy(title, text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
    }

    // A key the caller read on its own.
    void Skip(const QString& key) { used_.insert(key); }

    // Reports every unread key in one message, for example header: unknown field "Foo", "Bar".
    // Call it only after all Takes, or keys still to be read count as unknown.
    void Finish() const
    {
        QStringList unknown;
        for (auto it = obj_.constBegin(); it != obj_.constEnd(); ++it)
            if (!used_.contains(it.key()))
                unknown << it.key();
        if (!unknown.isEmpty())
            Fail(path_, QStringLiteral("unknown field \"%1\"").arg(unknown.join(QStringLiteral("\", \""))));
    }

private:
    // The prefix of every message this reader raises.
    QString path_;
    QJsonObject obj_;
    // The keys taken or skipped so far; Finish compares it with the object's keys.
    QSet<QString> used_;
};

// Runs after every field has been read, because the allowed IFBW depends on AMode from the same
// record, which the per-field IntRule cannot see.
template <class R>
void CheckIFBW(const R& r, const QString& path)
{
    if (r.IFBW > IFBWMaxFor(r.AMode))
        Fail(Join(path, QStringLiteral("IFBW")),
             QStringLiteral("%1 out of range for AMode %2").arg(r.IFBW).arg(r.AMode));
}

// The order is place number, the visited integer fields, Title, Finish, then the check across
// fields. It writes straight into r and also reads the old values of listed changes, where the
// same place rule applies.
void ReadChannel(const QJsonValue& v, const QString& path, int ch, TMemChElement& r)
{
    ObjectReader o(v, path);
    o.Place("channel", ch);
    VisitChannelFields(r, [&o](const char* name, auto& field, const IntRule& rule) { o.Int(name, field, rule); });
    o.Title(r.Title);
    o.Finish();
    CheckIFBW(r, path);
}

// Writes straight into the store's bank header and channels; ReadImage passes a copy here, so a
// failure half way leaves the real store untouched.
void ReadBank(const QJsonValue& v, const QString& path, int bank, TStore& s)
{
    ObjectReader o(v, path);
    o.Place("bank", bank);
    {
        // Kept in its own scope so the header's reader has finished, and refused any stray key,
        // before the channels are read.
        ObjectReader h(o.Take(QStringLiteral("header")), Join(path, QStringLiteral("header")));
        TMemBankElement& r = s.MemBankData[bank];
        VisitBankHeaderFields(r,
                              [&h](const char* name, auto& field, const IntRule& rule) { h.Int(name, field, rule); });
        h.Title(r.Title);
        h.Finish();
    }
    const QString chPath = Join(path, QStringLiteral("channels"));
    // The bank must hold exactly kMemChPerBank channel objects.
    const QJsonArray channels = ArrayValue(o.Take(QStringLiteral("channels")), chPath, kMemChPerBank, "channels");
    for (int ch = 0; ch < kMemChPerBank; ++ch)
        ReadChannel(channels[ch], Join(path, QStringLiteral("channel %1").arg(ch)), ch, s.MemChData[bank][ch]);
    o.Finish();
}

// Same order as ReadChannel: place, fields, Title, Finish, then the IFBW check against AMode.
void ReadSearchBank(const QJsonValue& v, const QString& path, int n, TSearchBankElement& r)
{
    ObjectReader o(v, path);
    o.Place("searchBank", n);
    VisitSearchBankFields(r, [&o](const char* name, auto& field, const IntRule& rule) { o.Int(name, field, rule); });
    o.Title(r.Title);
    o.Finish();
    CheckIFBW(r, path);
}

// Each entry must be a whole number 0..39 and appear once, in any order; an empty list links no
// bank. The bits are cleared first, so only the listed banks stay set.
void ReadLink(const QJsonValue& v, const QString& path, TSearchGrpElement& g)
{
    if (!v.isArray())
        Fail(path, QStringLiteral("%1 where a list belongs").arg(TypeName(v)));
    std::memset(g.Link, 0, sizeof g.Link);
    const QJsonArray banks = v.toArray();
    for (qsizetype i = 0; i < banks.size(); ++i) {
        const int n = static_cast<int>(IntegerValue(banks[i], path, IntRule{0, 39}));
        // A repeat is found through the bit already set: [3, 3] fails at the second entry with
        // "bank 3 listed twice".
        if (g.Link[n / 8] & (1u << (n % 8)))
            Fail(path, QStringLiteral("bank %1 listed twice").arg(n));
        g.Link[n / 8] = static_cast<std::uint8_t>(g.Link[n / 8] | (1u << (n % 8)));
    }
}

// Reads the place number, the group fields, then Link, and only then Finish, so "Link" counts as
// read.
void ReadGroup(const QJsonValue& v, const QString& path, bool searchGroup, int i, TSearchGrpElement& g)
{
    ObjectReader o(v, path);
    o.Place("group", i);
    VisitGroupFields(g, searchGroup, [&o](const char* name, auto& field, const IntRule& rule) { o.Int(name, field, rule); });
    ReadLink(o.Take(QStringLiteral("Link")), Join(o.Path(), QStringLiteral("Link")), g);
    o.Finish();
}

// The list must hold exactly kGroupCount groups; each gets a path such as "scanGroups.group 0".
void ReadGroups(const QJsonValue& v, const QString& path, bool searchGroup, TSearchGrpElement (&groups)[kGroupCount])
{
    const QJsonArray a = ArrayValue(v, path, kGroupCount, "groups");
    for (int i = 0; i < kGroupCount; ++i)
        ReadGroup(a[i], Join(path, QStringLiteral("group %1").arg(i)), searchGroup, i, groups[i]);
}

void ReadOffsetTable(const QJsonValue& v, const QString& path, std::int32_t (&table)[kOffsetCount])
{
    // Entries are named "OffsetFreqTable.entry 2" in messages.
    const QJsonArray a = ArrayValue(v, path, kOffsetCount, "entries");
    for (int i = 0; i < kOffsetCount; ++i) {
        // Entry 0 stands for "no offset" and is always 0.
        const IntRule rule = i == 0 ? IntRule{0, 0} : kOffsetEntryRule;
        table[i] = static_cast<std::int32_t>(IntegerValue(a[i], Join(path, QStringLiteral("entry %1").arg(i)), rule));
    }
}

// Writes the flags in index order, which ReadBoolArray expects back with the same count.
QJsonArray BoolArray(const bool* marks, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(marks[i]);
    return out;
}

// The key names match the ones ReadKnown takes.
QJsonObject KnownObject(const TKnownMarks& k)
{
    QJsonObject o;
    o.insert(QStringLiteral("Region"), k.Region);
    o.insert(QStringLiteral("OffsetFreqTable"), BoolArray(k.Offset, kOffsetCount));
    o.insert(QStringLiteral("scanGroups"), BoolArray(k.ScanGrp, kGroupCount));
    o.insert(QStringLiteral("searchGroups"), BoolArray(k.SearchGrp, kGroupCount));
    return o;
}

// Only JSON true or false is accepted; 0 and 1 are refused as numbers.
bool BoolValue(const QJsonValue& v, const QString& path)
{
    if (!v.isBool())
        Fail(path, QStringLiteral("%1 where true or false belongs").arg(TypeName(v)));
    return v.toBool();
}

// N comes from the array type, so the list must be exactly as long as the array.
template <std::size_t N>
void ReadBoolArray(const QJsonValue& v, const QString& path, bool (&marks)[N])
{
    const QJsonArray a = ArrayValue(v, path, static_cast<qsizetype>(N), "entries");
    for (std::size_t i = 0; i < N; ++i)
        marks[i] = BoolValue(a[static_cast<qsizetype>(i)], Join(path, QStringLiteral("entry %1").arg(i)));
}

// The paths are spelled out as "known.…" because this object always sits at the top level.
void ReadKnown(const QJsonValue& v, TKnownMarks& k)
{
    ObjectReader o(v, QStringLiteral("known"));
    k.Region = BoolValue(o.Take(QStringLiteral("Region")), QStringLiteral("known.Region"));
    ReadBoolArray(o.Take(QStringLiteral("OffsetFreqTable")), QStringLiteral("known.OffsetFreqTable"), k.Offset);
    ReadBoolArray(o.Take(QStringLiteral("scanGroups")), QStringLiteral("known.scanGroups"), k.ScanGrp);
    ReadBoolArray(o.Take(QStringLiteral("searchGroups")), QStringLiteral("known.searchGroups"), k.SearchGrp);
    o.Finish();
}

// One listed change: the record's place, and its old value (null when never read).
template <class T, class ReadOld>
void ReadChange(const QJsonValue& v, const QString& path, TRecordId id, TChangeMark<T>& mark, ReadOld readOld)
{
    // Two entries for one record would leave only one of their old values standing.
    if (mark.Changed)
        Fail(path, QStringLiteral("%1 is listed twice").arg(QString::fromStdString(RecordName(id))));
    // Base is zeroed before it is filled, so a mark with no old value compares byte for byte with
    // a saved one. An old value is read with the same reader as a live record, place check
    // included.
    ObjectReader o(v, path);
    const QJsonValue old = o.TakeOptional(QStringLiteral("old"));
    mark.Changed = true;
    // An absent "old" key and an explicit null both mean no old value was ever read.
    mark.HasBase = !old.isUndefined() && !old.isNull();
    std::memset(static_cast<void*>(&mark.Base), 0, sizeof mark.Base);
    if (mark.HasBase)
        readOld(old, Join(path, QStringLiteral("old")), mark.Base);
    // The place keys were already read by PlaceOf on a separate reader over the same object;
    // skipping them here keeps Finish from calling them unknown.
    o.Skip(QStringLiteral("bank"));
    o.Skip(QStringLiteral("channel"));
    o.Skip(QStringLiteral("searchBank"));
    o.Skip(QStringLiteral("group"));
    o.Skip(QStringLiteral("entry"));
    o.Finish();
}

// Uses a throwaway reader that takes a single key and never calls Finish. The range is 0..count-1,
// for example IntRule{0, 3} for a count of 4, so the returned index is always safe for the mark
// arrays.
int PlaceOf(const QJsonValue& v, const QString& path, const char* key, int count)
{
    ObjectReader o(v, path);
    return static_cast<int>(
        IntegerValue(o.Take(QLatin1String(key)), Join(path, QLatin1String(key)), IntRule{0, count - 1}));
}

// Each list may be empty and in any order, but a record may appear at most once; marks not listed
// stay zeroed.
void ReadChanges(const QJsonValue& v, TChangeMarks& c)
{
    // Byte for byte, so that marks read from a file compare equal to the saved ones.
    std::memset(static_cast<void*>(&c), 0, sizeof c);
    ObjectReader o(v, QStringLiteral("changes"));
    // Returns the list together with its path, so each entry's messages read
    // "changes.channels.entry 4".
    const auto list = [&](const char* key) {
        const QString path = Join(QStringLiteral("changes"), QLatin1String(key));
        const QJsonValue a = o.Take(QLatin1String(key));
        if (!a.isArray())
            Fail(path, QStringLiteral("%1 where a list belongs").arg(TypeName(a)));
        return std::make_pair(a.toArray(), path);
    };
    {
        const auto [a, path] = list("channels");
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QString at = Join(path, QStringLiteral("entry %1").arg(i));
            // Bank and channel are each range-checked before they index c.MemCh.
            const int bank = PlaceOf(a[i], at, "bank", kMemBankCount);
            const int ch = PlaceOf(a[i], at, "channel", kMemChPerBank);
            ReadChange(a[i], at, ChannelId(bank, ch), c.MemCh[bank][ch],
                       [ch](const QJsonValue& old, const QString& p, TMemChElement& r) { ReadChannel(old, p, ch, r); });
        }
    }
    {
        const auto [a, path] = list("searchBanks");
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QString at = Join(path, QStringLiteral("entry %1").arg(i));
            const int n = PlaceOf(a[i], at, "searchBank", kSearchBankCount);
            ReadChange(a[i], at, TRecordId{RecordKind::SearchBank, n}, c.SearchBank[n], [n](const QJsonValue& old, const QString& p, TSearchBankElement& r) {
                ReadSearchBank(old, p, n, r);
            });
        }
    }
    // Scan and search groups share this loop; `search` picks the key, the record kind, the mark
    // array and the field set.
    for (const bool search : {false, true}) {
        const auto [a, path] = list(search ? "searchGroups" : "scanGroups");
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QString at = Join(path, QStringLiteral("entry %1").arg(i));
            const int g = PlaceOf(a[i], at, "group", kGroupCount);
            ReadChange(a[i], at, TRecordId{search ? RecordKind::SearchGroup : RecordKind::ScanGroup, g},
                       search ? c.SearchGrp[g] : c.ScanGrp[g],
                       [g, search](const QJsonValue& old, const QString& p, TSearchGrpElement& r) {
                           ReadGroup(old, p, search, g, r);
                       });
        }
    }
    {
        const auto [a, path] = list("offsets");
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QString at = Join(path, QStringLiteral("entry %1").arg(i));
            const int n = PlaceOf(a[i], at, "entry", kOffsetCount);
            ReadChange(a[i], at, TRecordId{RecordKind::Offset, n}, c.Offset[n], [n](const QJsonValue& old, const QString& p, std::int32_t& r) {
                // An old offset obeys the same rule as the live table: entry 0 must be 0.
                r = static_cast<std::int32_t>(IntegerValue(old, p, n == 0 ? IntRule{0, 0} : kOffsetEntryRule));
            });
        }
    }
    o.Finish();
}

// Writes only the records marked Changed, with "old" null when the mark has no base; the keys
// mirror those ReadChanges takes.
QJsonObject ChangesObject(const TStore& s)
{
    const auto entry = [](const char* key, int n, const auto& mark, auto oldValue) {
        QJsonObject o;
        o.insert(QLatin1String(key), n);
        // oldValue runs only when HasBase is set, so a base that was never read is never written
        // out.
        o.insert(QStringLiteral("old"), mark.HasBase ? oldValue() : QJsonValue(QJsonValue::Null));
        return o;
    };
    QJsonArray channels, sbanks, scans, searches, offsets;
    for (int b = 0; b < kMemBankCount; ++b)
        for (int ch = 0; ch < kMemChPerBank; ++ch) {
            const auto& m = s.Changes.MemCh[b][ch];
            if (!m.Changed)
                continue;
            // The old record carries its own "channel" number, because ReadChannel demands it when
            // the file is read back.
            QJsonObject o = entry("channel", ch, m, [&] {
                QJsonObject r = RecordObject(m.Base, ChannelFields);
                r.insert(QStringLiteral("channel"), ch);
                r.insert(QStringLiteral("Title"), TitleValue(m.Base.Title));
                return QJsonValue(r);
            });
            // Bank is stored beside the place key so ReadChanges can locate the mark in MemCh.
            o.insert(QStringLiteral("bank"), b);
            channels.append(o);
        }
    for (int n = 0; n < kSearchBankCount; ++n) {
        const auto& m = s.Changes.SearchBank[n];
        if (m.Changed)
            sbanks.append(entry("searchBank", n, m, [&] {
                QJsonObject r = RecordObject(m.Base, SearchBankFields);
                r.insert(QStringLiteral("searchBank"), n);
                r.insert(QStringLiteral("Title"), TitleValue(m.Base.Title));
                return QJsonValue(r);
            }));
    }
    for (int g = 0; g < kGroupCount; ++g) {
        if (s.Changes.ScanGrp[g].Changed)
            scans.append(entry("group", g, s.Changes.ScanGrp[g],
                               [&] { return QJsonValue(GroupObject(s.Changes.ScanGrp[g].Base, false, g)); }));
        if (s.Changes.SearchGrp[g].Changed)
            searches.append(entry("group", g, s.Changes.SearchGrp[g],
                                  [&] { return QJsonValue(GroupObject(s.Changes.SearchGrp[g].Base, true, g)); }));
    }
    for (int n = 0; n < kOffsetCount; ++n)
        if (s.Changes.Offset[n].Changed)
            offsets.append(entry("entry", n, s.Changes.Offset[n],
                                 [&] { return QJsonValue(static_cast<qint64>(s.Changes.Offset[n].Base)); }));
    QJsonObject o;
    o.insert(QStringLiteral("channels"), channels);
    o.insert(QStringLiteral("searchBanks"), sbanks);
    o.insert(QStringLiteral("scanGroups"), scans);
    o.insert(QStringLiteral("searchGroups"), searches);
    o.insert(QStringLiteral("offsets"), offsets);
    return o;
}

QString SyntaxError(const QByteArray& bytes, const QJsonParseError& err)
{
    int line = 1;
    int column = 1;
    const int end = std::min<int>(err.offset, static_cast<int>(bytes.size()));
    for (int i = 0; i < end; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2: syntax error: %3").arg(line).arg(column).arg(err.errorString());
}

// The JSON reader keeps only the last of two equal keys in an object, so a file that says
// one thing twice would open with one of them silently dropped. This walks the text (already
// known to be valid JSON) and fails at the first key that an object holds twice, naming the
// place as the rest of the reader does.
class DuplicateKeyScan {
public:
    // Holds raw pointers into `bytes`, which must outlive the scan; in ReadInto the buffer lives
    // through Run.
    explicit DuplicateKeyScan(const QByteArray& bytes) : p_(bytes.constData()), end_(p_ + bytes.size()) {}

    // Starts with an empty path and key, so top-level keys are named bare, as in "Region".
    void Run() { Value({}, {}); }

private:
    void Space()
    {
        // Takes only JSON's four whitespace characters and counts newlines for the line in its
        // message.
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n')) {
            if (*p_ == '\n')
                ++line_;
            ++p_;
        }
    }

    // A string token, decoded; p_ stands on its opening quote.
    QString String()
    {
        // Steps past the opening quote. A backslash skips the byte after it, so \" does not end
        // the token. Only escaped tokens need the slower decoding.
        const char* text = ++p_;
        bool escaped = false;
        while (p_ < end_ && *p_ != '"') {
            if (*p_ == '\\') {
                escaped = true;
                if (end_ - p_ < 2)
                    break;
                ++p_;
            }
            ++p_;
        }
        // The bytes between the quotes, escapes still undecoded.
        const QByteArray raw(text, static_cast<qsizetype>(p_ - text));
        Step();  // the closing quote
        if (!escaped)
            return QString::fromUtf8(raw);
        // Rare: let the JSON reader itself decode the escapes.
        return QJsonDocument::fromJson("[\"" + raw + "\"]").array().at(0).toString();
    }

    // Never moves past the end, so calls on a truncated buffer stay in bounds.
    void Step()
    {
        if (p_ < end_)
            ++p_;
    }

    // The place of element i of the list under `key`, named as the reader names it.
    static QString ElementPath(const QString& parent, const QString& key, qsizetype i)
    {
        // Mirrors the reader's paths. Outside "changes" it gives "memory.bank 2", "memory.bank
        // 2.channel 5", "searchBanks.searchBank 1" and "scanGroups.group 0", and any other list
        // gets "entry i". Inside "changes" every element is "entry i", as ReadChanges names them.
        const bool changes = parent.startsWith(QLatin1String("changes"));
        if (!changes && key == QLatin1String("channels"))
            return Join(parent, QStringLiteral("channel %1").arg(i));
        QString name = QStringLiteral("entry");
        if (!changes) {
            if (key == QLatin1String("memory"))
                name = QStringLiteral("bank");
            else if (key == QLatin1String("searchBanks"))
                name = QStringLiteral("searchBank");
            else if (key == QLatin1String("scanGroups") || key == QLatin1String("searchGroups"))
                name = QStringLiteral("group");
        }
        return Join(Join(parent, key), QStringLiteral("%1 %2").arg(name).arg(i));
    }

    // A value whose place is `parent` and `key` (the key it stands under, if any).
    void Value(const QString& parent, const QString& key)
    {
        // The text is known to be valid JSON here, so the scan only has to find where each token
        // ends.
        Space();
        if (p_ >= end_)
            return;
        if (*p_ == '{') {
            // An object under a key takes the path parent.key; array elements arrive with an empty
            // key and a parent that already names the element.
            Object(key.isEmpty() ? parent : Join(parent, key));
        } else if (*p_ == '[') {
            Step();
            for (qsizetype i = 0;; ++i) {
                Space();
                if (p_ >= end_ || *p_ == ']')
                    break;
                const char* at = p_;
                Value(ElementPath(parent, key, i), {});
                // Stops the loop if an element consumed no bytes.
                if (p_ == at)
                    break;  // nothing a valid file holds; never loop on it
                Space();
                if (p_ < end_ && *p_ == ',')
                    ++p_;
            }
            Step();
        } else if (*p_ == '"') {
            String();
        } else {
            // Numbers, true, false and null run up to the next delimiter or whitespace.
            while (p_ < end_ && *p_ != ',' && *p_ != '}' && *p_ != ']' && *p_ != ' ' && *p_ != '\n' &&
                   *p_ != '\r' && *p_ != '\t')
                ++p_;
        }
    }

    void Object(const QString& path)
    {
        Step();
        std::vector<QString> keys;
        for (;;) {
            Space();
            if (p_ >= end_ || *p_ != '"')
                break;
            // Taken before String() runs, so the message names the line where the repeated key
            // starts.
            const int line = line_;
            QString key = String();
            if (std::find(keys.begin(), keys.end(), key) != keys.end())
                Fail(Join(path, key), QStringLiteral("given twice in one object (line %1)").arg(line));
            Space();
            if (p_ < end_ && *p_ == ':')
                ++p_;
            Value(path, key);
            // Pushed only after the key's value is scanned; nested objects check their own keys
            // separately.
            keys.push_back(std::move(key));
            Space();
            if (p_ < end_ && *p_ == ',')
                ++p_;
        }
        Step();
    }

    const char* p_;
    const char* end_;
    int line_ = 1;
};

// Checks syntax first, then repeated keys, then the structure, reading top-level keys in a fixed
// order. Any failure throws ImageError and the remaining reads never run.
void ReadInto(const QByteArray& bytes, TStore& s, bool& marksLoaded)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError)
        throw ImageError{SyntaxError(bytes, err)};
    // Runs only after a successful parse, because the scan relies on the text being valid JSON.
    DuplicateKeyScan(bytes).Run();
    if (!doc.isObject())
        Fail({}, QStringLiteral("the file holds no image"));
    ObjectReader top(doc.object(), {});
    const QJsonValue format = top.Take(QStringLiteral("format"));
    if (format.toString() != QLatin1String(kImageFormatName))
        Fail(QStringLiteral("format"), QStringLiteral("the file holds no image"));
    const QJsonValue version = top.Take(QStringLiteral("version"));
    // The version must be a whole number between kOldestImageVersion and kImageVersion; 2.5 is
    // refused because its floor differs from it.
    const double v = version.isDouble() ? version.toDouble() : 0;
    if (!version.isDouble() || v < kOldestImageVersion || v > kImageVersion || v != std::floor(v))
        Fail(QStringLiteral("version"),
             QStringLiteral("%1 is not supported (this program reads versions %2 to %3)")
                 .arg(version.isDouble() ? NumberText(version.toDouble()) : TypeName(version))
                 .arg(kOldestImageVersion)
                 .arg(kImageVersion));
    // Only a note of the program that saved the file: any text passes, and older files lack it.
    const QJsonValue writer = top.TakeOptional(QStringLiteral("writer"));
    if (!writer.isUndefined() && !writer.isString())
        Fail(QStringLiteral("writer"), QStringLiteral("%1 where a text belongs").arg(TypeName(writer)));

    // Region is checked against kRegionRule before it is stored.
    top.Int("Region", s.Region, kRegionRule);
    ReadOffsetTable(top.Take(QStringLiteral("OffsetFreqTable")), QStringLiteral("OffsetFreqTable"), s.OffsetFreqTable);
    const QJsonArray banks =
        ArrayValue(top.Take(QStringLiteral("memory")), QStringLiteral("memory"), kMemBankCount, "banks");
    for (int b = 0; b < kMemBankCount; ++b)
        ReadBank(banks[b], QStringLiteral("memory.bank %1").arg(b), b, s);
    const QJsonArray sbanks = ArrayValue(top.Take(QStringLiteral("searchBanks")), QStringLiteral("searchBanks"),
                                         kSearchBankCount, "search banks");
    for (int n = 0; n < kSearchBankCount; ++n)
        ReadSearchBank(sbanks[n], QStringLiteral("searchBanks.searchBank %1").arg(n), n, s.SearchBankData[n]);
    ReadGroups(top.Take(QStringLiteral("scanGroups")), QStringLiteral("scanGroups"), false, s.ScanGrpData);
    ReadGroups(top.Take(QStringLiteral("searchGroups")), QStringLiteral("searchGroups"), true, s.SearchGrpData);
    // Files of the oldest version carry no "known" object; every flag is set true instead.
    if (v == kOldestImageVersion) {
        // Saved before the program kept these marks: the data counts as it was saved.
        TKnownMarks all;
        all.Region = true;
        std::fill(std::begin(all.Offset), std::end(all.Offset), true);
        std::fill(std::begin(all.ScanGrp), std::end(all.ScanGrp), true);
        std::fill(std::begin(all.SearchGrp), std::end(all.SearchGrp), true);
        s.Known = all;
    } else {
        ReadKnown(top.Take(QStringLiteral("known")), s.Known);
    }
    // Only files of version 3 or later carry "changes"; for older files ReadImage leaves the
    // store's own marks untouched.
    marksLoaded = v >= 3;
    if (marksLoaded)
        ReadChanges(top.Take(QStringLiteral("changes")), s.Changes);
    // The key's presence alone sets the flag; the list is cleared first, so without the key every
    // bit stays zero.
    const QJsonValue kept = top.TakeOptional(QStringLiteral("searchLinkKept"));
    s.SearchLinkKept = !kept.isUndefined();
    std::memset(s.SearchLinkKeptList, 0, sizeof s.SearchLinkKeptList);
    if (s.SearchLinkKept) {
        TSearchGrpElement g{};
        ReadLink(kept, QStringLiteral("searchLinkKept"), g);
        std::memcpy(s.SearchLinkKeptList, g.Link, sizeof g.Link);
    }
    // Runs last, after every Take, so any extra top-level key refuses the whole file.
    top.Finish();
}

}  // namespace

// The key names and nesting mirror ReadInto, so the output reads back. The file always records
// kImageVersion and always includes "known" and "changes".
QByteArray WriteImage(const TStore& s)
{
    QJsonObject top;
    top.insert(QStringLiteral("format"), QLatin1String(kImageFormatName));
    top.insert(QStringLiteral("version"), kImageVersion);
    top.insert(QStringLiteral("writer"), QLatin1String(kestrel::kProductAndVersion));
    top.insert(QStringLiteral("Region"), static_cast<qint64>(s.Region));

    QJsonArray offsets;
    // Every entry is written, including entry 0, which the reader requires to be 0.
    for (std::int32_t e : s.OffsetFreqTable)
        offsets.append(static_cast<qint64>(e));
    top.insert(QStringLiteral("OffsetFreqTable"), offsets);

    QJsonArray banks;
    for (int b = 0; b < kMemBankCount; ++b) {
        QJsonObject header = RecordObject(s.MemBankData[b], HeaderFields);
        header.insert(QStringLiteral("Title"), TitleValue(s.MemBankData[b].Title));
        QJsonArray channels;
        for (int ch = 0; ch < kMemChPerBank; ++ch) {
            const TMemChElement& r = s.MemChData[b][ch];
            QJsonObject o = RecordObject(r, ChannelFields);
            o.insert(QStringLiteral("channel"), ch);
            o.insert(QStringLiteral("Title"), TitleValue(r.Title));
            channels.append(o);
        }
        QJsonObject bank;
        bank.insert(QStringLiteral("bank"), b);
        bank.insert(QStringLiteral("header"), header);
        bank.insert(QStringLiteral("channels"), channels);
        banks.append(bank);
    }
    top.insert(QStringLiteral("memory"), banks);

    QJsonArray sbanks;
    for (int n = 0; n < kSearchBankCount; ++n) {
        const TSearchBankElement& r = s.SearchBankData[n];
        QJsonObject o = RecordObject(r, SearchBankFields);
        o.insert(QStringLiteral("searchBank"), n);
        o.insert(QStringLiteral("Title"), TitleValue(r.Title));
        sbanks.append(o);
    }
    top.insert(QStringLiteral("searchBanks"), sbanks);
    top.insert(QStringLiteral("scanGroups"), GroupArray(s.ScanGrpData, false));
    top.insert(QStringLiteral("searchGroups"), GroupArray(s.SearchGrpData, true));
    top.insert(QStringLiteral("known"), KnownObject(s.Known));
    top.insert(QStringLiteral("changes"), ChangesObject(s));
    // Only while the receiver may still lack its own search link list.
    if (s.SearchLinkKept) {
        TSearchGrpElement g{};
        std::memcpy(g.Link, s.SearchLinkKeptList, sizeof g.Link);
        top.insert(QStringLiteral("searchLinkKept"), LinkArray(g));
    }
    // QJsonObject keeps its keys sorted, so the file lists them alphabetically rather than in
    // insertion order; the reader does not depend on key order.
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

// On failure it returns false, sets `error` and leaves the store as it was; on success it copies
// the new data in. marksLoaded may be null.
bool ReadImage(const QByteArray& bytes, TStore& store, QString& error, bool* marksLoaded)
{
    // Built in a copy of the target, so the padding between fields (and the templates,
    // which the image does not carry) stay the target's own; the target changes only once
    // the whole file has passed.
    auto candidate = std::make_unique<TStore>();
    // A byte copy, so the parts the image does not carry start out equal to the target's.
    std::memcpy(static_cast<void*>(candidate.get()), &store, sizeof(TStore));
    bool marks = false;
    try {
        ReadInto(bytes, *candidate, marks);
    } catch (const ImageError& e) {
        error = e.message;
        return false;
    }
    // Member by member: the store may be a base of a larger object whose own fields could
    // sit in tail padding that a copy of the whole would overwrite.
    auto copy = [](auto& to, const auto& from) { std::memcpy(static_cast<void*>(&to), &from, sizeof to); };
    // Copies each member the image carries from the finished candidate into the store.
    copy(store.MemChData, candidate->MemChData);
    copy(store.MemBankData, candidate->MemBankData);
    copy(store.OffsetFreqTable, candidate->OffsetFreqTable);
    copy(store.ScanGrpData, candidate->ScanGrpData);
    copy(store.SearchBankData, candidate->SearchBankData);
    copy(store.Region, candidate->Region);
    copy(store.SearchGrpData, candidate->SearchGrpData);
    copy(store.Known, candidate->Known);
    copy(store.SearchLinkKept, candidate->SearchLinkKept);
    copy(store.SearchLinkKeptList, candidate->SearchLinkKeptList);
    // Changes are replaced only when the file carried them, that is for version 3 and later.
    if (marks)
        copy(store.Changes, candidate->Changes);
    if (marksLoaded)
        *marksLoaded = marks;
    return true;
}

}  // namespace exchange
