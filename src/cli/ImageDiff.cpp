// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageDiff.h"

#include "ImageFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

QString Two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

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
    if (a == b)
        return;
    const QString place = field.isEmpty() ? record : record + QStringLiteral(": ") + field;
    out << QStringLiteral("%1: %2 \u2192 %3").arg(place, ValueText(a), ValueText(b));
}

// Every field of two records; the keys that give the record's place are its name already.
void Record(QStringList& out, const QString& record, const QJsonObject& a, const QJsonObject& b)
{
    static const QStringList kPlaceKeys{QStringLiteral("bank"), QStringLiteral("channel"),
                                        QStringLiteral("searchBank"), QStringLiteral("group")};
    QStringList keys = a.keys();
    for (const QString& k : b.keys())
        if (!keys.contains(k))
            keys << k;
    keys.sort();
    for (const QString& k : keys)
        if (!kPlaceKeys.contains(k))
            Line(out, record, k, a.value(k), b.value(k));
}

void Records(QStringList& out, const QString& name, const QJsonArray& a, const QJsonArray& b, bool twoDigits)
{
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        Record(out, name + QLatin1Char(' ') + (twoDigits ? Two(int(i)) : QString::number(i)), a.at(i).toObject(),
               b.at(i).toObject());
}

void Flags(QStringList& out, const QString& name, const QJsonValue& a, const QJsonValue& b, bool twoDigits)
{
    const QJsonArray x = a.toArray(), y = b.toArray();
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
        Line(out, QStringLiteral("known"), name + QLatin1Char(' ') + (twoDigits ? Two(int(i)) : QString::number(i)),
             x.at(i), y.at(i));
}

QJsonObject Image(const TStore& s)
{
    return QJsonDocument::fromJson(exchange::WriteImage(s)).object();
}

}  // namespace

QStringList DiffStores(const TStore& oldStore, const TStore& newStore)
{
    const QJsonObject a = Image(oldStore), b = Image(newStore);
    QStringList out;
    Line(out, QStringLiteral("region"), {}, a.value("Region"), b.value("Region"));
    const QJsonArray offA = a.value("OffsetFreqTable").toArray(), offB = b.value("OffsetFreqTable").toArray();
    for (qsizetype i = 0; i < std::max(offA.size(), offB.size()); ++i)
        Line(out, QStringLiteral("offset ") + Two(int(i)), {}, offA.at(i), offB.at(i));

    const QJsonArray memA = a.value("memory").toArray(), memB = b.value("memory").toArray();
    for (qsizetype bank = 0; bank < std::max(memA.size(), memB.size()); ++bank) {
        const QJsonObject x = memA.at(bank).toObject(), y = memB.at(bank).toObject();
        const QString name = QStringLiteral("bank ") + Two(int(bank));
        Record(out, name + QStringLiteral(" header"), x.value("header").toObject(), y.value("header").toObject());
        const QJsonArray chA = x.value("channels").toArray(), chB = y.value("channels").toArray();
        for (qsizetype ch = 0; ch < std::max(chA.size(), chB.size()); ++ch)
            Record(out, name + QStringLiteral(" channel ") + Two(int(ch)), chA.at(ch).toObject(),
                   chB.at(ch).toObject());
    }
    Records(out, QStringLiteral("search bank"), a.value("searchBanks").toArray(), b.value("searchBanks").toArray(),
            true);
    Records(out, QStringLiteral("scan group"), a.value("scanGroups").toArray(), b.value("scanGroups").toArray(),
            false);
    Records(out, QStringLiteral("search group"), a.value("searchGroups").toArray(),
            b.value("searchGroups").toArray(), false);

    const QJsonObject knownA = a.value("known").toObject(), knownB = b.value("known").toObject();
    Line(out, QStringLiteral("known"), QStringLiteral("Region"), knownA.value("Region"), knownB.value("Region"));
    Flags(out, QStringLiteral("offset"), knownA.value("OffsetFreqTable"), knownB.value("OffsetFreqTable"), true);
    Flags(out, QStringLiteral("scan group"), knownA.value("scanGroups"), knownB.value("scanGroups"), false);
    Flags(out, QStringLiteral("search group"), knownA.value("searchGroups"), knownB.value("searchGroups"), false);
    return out;
}

}  // namespace cli
