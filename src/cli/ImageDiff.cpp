// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageDiff.h"

#include "ImageFile.h"
#include "RecordDiff.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

// Pads to two digits: 3 gives "03", while 123 stays "123".
QString Two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Strings are quoted, so an empty string reads differently from a key that is missing. Numbers are
// shown as whole integers through qint64. Missing and null values show as "(none)".
QString ValueText(const QJsonValue& v)
{
    if (v.isString())
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble())
        return QString::number(static_cast<qint64>(v.toDouble()));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return QStringLiteral("(none)");
}

void Line(QStringList& out, const QString& record, const QString& field, const QJsonValue& a, const QJsonValue& b)
{
    // The JSON values themselves are compared, not their texts. A key that only one image has
    // compares as undefined against a value, so it is reported against "(none)".
    if (a == b)
        return;
    // With an empty field name the line names the record alone, as in "region: ...".
    const QString place = field.isEmpty() ? record : record + QStringLiteral(": ") + field;
    out << QStringLiteral("%1: %2 \u2192 %3").arg(place, ValueText(a), ValueText(b));
}

// The fields the program's notices name, in their words and forms: "Freq (MHz): 145.50000 →
// 146.00000". The fields of the mode name one column; it is told once.
void Words(QStringList& out, const QString& record, const TRecordValue& a, const TRecordValue& b)
{
    QStringList lines;
    // Several fields can share one column word (the mode's fields name one column), which yields
    // identical lines. Only the first copy is kept, and the order of first appearance is
    // preserved.
    for (const exchange::TFieldChange& c : exchange::FieldChanges(a, b)) {
        const QString line = QStringLiteral("%1: %2: %3 \u2192 %4")
                                 .arg(record, QString::fromStdString(exchange::FieldWord(c.Field)),
                                      QString::fromStdString(c.Old), QString::fromStdString(c.New));
        if (!lines.contains(line))
            lines << line;
    }
    out << lines;
}

// Every field of two records: those with a word of the user's from the records themselves,
// the rest (how much of it was read, fields no operation sets) by their image keys. The
// keys that give the record's place are its name already.
void Record(QStringList& out, const QString& record, const QJsonObject& a, const QJsonObject& b,
            const TRecordValue* ra = nullptr, const TRecordValue* rb = nullptr)
{
    // These keys are already spelled out in the record's name, such as "bank 03 channel 12", so
    // they are not listed again.
    static const QStringList kPlaceKeys{QStringLiteral("bank"), QStringLiteral("channel"),
                                        QStringLiteral("searchBank"), QStringLiteral("group")};
    // The typed comparison runs only when both typed records are given. Keys that have a field
    // word are then skipped in the key loop, so no field is reported twice.
    const bool worded = ra && rb;
    if (worded)
        Words(out, record, *ra, *rb);
    // The keys of both sides are merged and sorted, so the output order is stable and a key
    // present on only one side is still compared.
    QStringList keys = a.keys();
    for (const QString& k : b.keys())
        if (!keys.contains(k))
            keys << k;
    keys.sort();
    for (const QString& k : keys)
        if (!kPlaceKeys.contains(k) && !(worded && exchange::HasFieldWord(k.toStdString())))
            Line(out, record, k, a.value(k), b.value(k));
}

template <class R, std::size_t N>
void Records(QStringList& out, const QString& name, const QJsonArray& a, const QJsonArray& b, bool twoDigits,
             const R (&ra)[N], const R (&rb)[N])
{
    // The loop runs to the longer array. at() past the end yields an undefined value, which
    // toObject turns into an empty object, so an extra record is listed field by field against
    // "(none)".
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        // Search banks are named with two digits ("search bank 04"), while groups use plain
        // numbers ("scan group 4").
        const QString place = name + QLatin1Char(' ') + (twoDigits ? Two(int(i)) : QString::number(i));
        // Only indices inside the store's fixed arrays get the typed comparison; any index beyond
        // N is compared by image keys alone.
        if (i < qsizetype(N)) {
            const TRecordValue x = ra[i], y = rb[i];
            Record(out, place, a.at(i).toObject(), b.at(i).toObject(), &x, &y);
        } else {
            Record(out, place, a.at(i).toObject(), b.at(i).toObject());
        }
    }
}

void Flags(QStringList& out, const QString& name, const QJsonValue& a, const QJsonValue& b, bool twoDigits)
{
    const QJsonArray x = a.toArray(), y = b.toArray();
    // Each index of a known-flags array gets its own line, for example "known: offset 03: false →
    // true".
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
        Line(out, QStringLiteral("known"), name + QLatin1Char(' ') + (twoDigits ? Two(int(i)) : QString::number(i)),
             x.at(i), y.at(i));
}

QJsonObject Image(const TStore& s)
{
    // The store is written to image bytes and parsed back, so the comparison sees exactly what an
    // image file would hold.
    return QJsonDocument::fromJson(exchange::WriteImage(s)).object();
}

}  // namespace

QStringList DiffStores(const TStore& oldStore, const TStore& newStore)
{
    // The output comes in this order: region, offsets, memory banks with their headers and
    // channels, search banks, scan groups, search groups, then the known flags.
    const QJsonObject a = Image(oldStore), b = Image(newStore);
    QStringList out;
    Line(out, QStringLiteral("region"), {}, a.value("Region"), b.value("Region"));
    const QJsonArray offA = a.value("OffsetFreqTable").toArray(), offB = b.value("OffsetFreqTable").toArray();
    for (qsizetype i = 0; i < std::max(offA.size(), offB.size()); ++i) {
        // Offsets inside the store's table are compared in field words; any entry beyond
        // kOffsetCount is compared as raw JSON.
        if (i < kOffsetCount)
            Words(out, QStringLiteral("offset ") + Two(int(i)), oldStore.OffsetFreqTable[i],
                  newStore.OffsetFreqTable[i]);
        else
            Line(out, QStringLiteral("offset ") + Two(int(i)), {}, offA.at(i), offB.at(i));
    }

    const QJsonArray memA = a.value("memory").toArray(), memB = b.value("memory").toArray();
    for (qsizetype bank = 0; bank < std::max(memA.size(), memB.size()); ++bank) {
        const QJsonObject x = memA.at(bank).toObject(), y = memB.at(bank).toObject();
        const QString name = QStringLiteral("bank ") + Two(int(bank));
        // Bank headers have no typed record here, so every header field is named by its image key.
        Record(out, name + QStringLiteral(" header"), x.value("header").toObject(), y.value("header").toObject());
        const QJsonArray chA = x.value("channels").toArray(), chB = y.value("channels").toArray();
        for (qsizetype ch = 0; ch < std::max(chA.size(), chB.size()); ++ch) {
            const QString place = name + QStringLiteral(" channel ") + Two(int(ch));
            // Typed records exist only within the store's bounds; a bank or channel outside them
            // is compared by keys alone.
            if (bank < kMemBankCount && ch < kMemChPerBank) {
                const TRecordValue x = oldStore.MemChData[bank][ch], y = newStore.MemChData[bank][ch];
                Record(out, place, chA.at(ch).toObject(), chB.at(ch).toObject(), &x, &y);
            } else {
                Record(out, place, chA.at(ch).toObject(), chB.at(ch).toObject());
            }
        }
    }
    Records(out, QStringLiteral("search bank"), a.value("searchBanks").toArray(), b.value("searchBanks").toArray(),
            true, oldStore.SearchBankData, newStore.SearchBankData);
    Records(out, QStringLiteral("scan group"), a.value("scanGroups").toArray(), b.value("scanGroups").toArray(),
            false, oldStore.ScanGrpData, newStore.ScanGrpData);
    Records(out, QStringLiteral("search group"), a.value("searchGroups").toArray(),
            b.value("searchGroups").toArray(), false, oldStore.SearchGrpData, newStore.SearchGrpData);

    const QJsonObject knownA = a.value("known").toObject(), knownB = b.value("known").toObject();
    Line(out, QStringLiteral("known"), QStringLiteral("Region"), knownA.value("Region"), knownB.value("Region"));
    Flags(out, QStringLiteral("offset"), knownA.value("OffsetFreqTable"), knownB.value("OffsetFreqTable"), true);
    Flags(out, QStringLiteral("scan group"), knownA.value("scanGroups"), knownB.value("scanGroups"), false);
    Flags(out, QStringLiteral("search group"), knownA.value("searchGroups"), knownB.value("searchGroups"), false);
    return out;
}

}  // namespace cli
