// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoakRecords.h"

#include "LinkList.h"
#include "MemoryWrite.h"
#include "SearchBankWrite.h"

#include <QJsonArray>

#include <algorithm>

namespace soak {

namespace {

// Main fields compared for every known channel and search bank. kParams joins them only when the
// parameters are known. Fields builds its lists from these arrays.
const char* const kMainChannel[] = {"RxFreq", "StepFreq", "AdjFreq", "MD", "MemFlag_Pass", "MemFlag_ProtectFlag",
                                    "Dem_AutoBand", "Title"};
const char* const kMainSearchBank[] = {"LowFreq", "HighFreq", "StepFreq", "AdjFreq", "MD", "Flags_ProtectFlag",
                                       "Dem_AutoBand", "Title"};
const char* const kParams[] = {"IFBW",           "RF_ATT",         "OffsetFreq",      "RF_SQ_N_L_Type",
                               "Dem_DENOIS",     "RF_AGC",         "Dem_SQL_Type",    "CTCSS_CODE",
                               "VoiceSCR",       "DCS_CODE",       "Dem_DigiDecode",  "DCR_CODE",
                               "DCR_WHITE",      "NXDN_RANCodeMute", "NXDN_RANCode",  "Dem_DMR_Slot",
                               "DMR_ColorCodeMute", "DMR_ColorCode", "P25_NACCodeMute", "P25_NACCode",
                               "RF_TETRA_Slot"};
// The receiver's title width. Both TitleOf versions pad or cut to it so that store and dump titles
// compare equal.
constexpr std::size_t kTitleWidth = 12;

std::string Num(long long v)
{
    return std::to_string(v);
}

// Gives "D" plus the digital mode when digital is nonzero, otherwise "A" plus the analogue mode.
// So (1, 3, 0) gives "D3" and (0, 0, 1) gives "A1". ReceiverDefault and Fields test these strings.
std::string ModeText(int digital, int dmode, int amode)
{
    return digital ? "D" + Num(dmode) : "A" + Num(amode);
}

// Titles as the receiver keeps them: 12 Latin-1 characters, padded with blanks.
std::string TitleOf(const char16_t (&title)[kTitleLen])
{
    // Characters beyond Latin-1 become '?'. The text is then padded with blanks or cut to the
    // title width.
    std::string out;
    for (char16_t c : TitleText(title))
        out.push_back(static_cast<char>(c <= 0xFF ? c : '?'));
    out.resize(kTitleWidth, ' ');
    return out;
}

std::string TitleOf(const QJsonObject& o)
{
    // The dump's title goes through Latin-1 and is padded to the same width.
    std::string out = o.value("Title").toString().toLatin1().toStdString();
    out.resize(kTitleWidth, ' ');
    return out;
}

// Fills the parameter fields plus StepFreq, AdjFreq, Dem_AutoBand and MD, which channels and
// search banks share. The caller adds the record's own fields and title.
void PutParams(TView& v, const TParamBlock& p)
{
    v["IFBW"] = Num(p.IFBW);
    v["RF_ATT"] = Num(p.RF_ATT);
    v["OffsetFreq"] = Num(p.OffsetFreq);
    v["RF_SQ_N_L_Type"] = Num(p.RF_SQ_N_L_Type);
    v["Dem_DENOIS"] = Num(p.Dem_DENOIS);
    v["RF_AGC"] = Num(p.RF_AGC);
    v["Dem_SQL_Type"] = Num(p.Dem_SQL_Type);
    v["CTCSS_CODE"] = Num(p.CTCSS_CODE);
    v["VoiceSCR"] = Num(p.VoiceSCR);
    v["DCS_CODE"] = Num(p.DCS_CODE);
    v["Dem_DigiDecode"] = Num(p.Dem_DigiDecode);
    v["DCR_CODE"] = Num(p.DCR_CODE);
    v["DCR_WHITE"] = Num(p.DCR_WHITE);
    v["NXDN_RANCodeMute"] = Num(p.NXDN_RANCodeMute);
    v["NXDN_RANCode"] = Num(p.NXDN_RANCode);
    v["Dem_DMR_Slot"] = Num(p.Dem_DMR_Slot);
    v["DMR_ColorCodeMute"] = Num(p.DMR_ColorCodeMute);
    v["DMR_ColorCode"] = Num(p.DMR_ColorCode);
    v["P25_NACCodeMute"] = Num(p.P25_NACCodeMute);
    v["P25_NACCode"] = Num(p.P25_NACCode);
    v["RF_TETRA_Slot"] = Num(p.RF_TETRA_Slot);
    v["StepFreq"] = Num(p.StepFreq);
    v["AdjFreq"] = Num(p.AdjFreq);
    v["Dem_AutoBand"] = Num(p.Dem_AutoBand);
    v["MD"] = ModeText(p.Dem_DModeEnable, p.DMode, p.AMode);
}

// Mirrors PutParams for the dump's JSON and also sets the title. A key the object lacks reads as
// 0.
void PutJsonParams(TView& v, const QJsonObject& o)
{
    for (const char* f : kParams)
        v[f] = Num(o.value(f).toInteger());
    for (const char* f : {"StepFreq", "AdjFreq", "Dem_AutoBand"})
        v[f] = Num(o.value(f).toInteger());
    v["MD"] = ModeText(o.value("Dem_DModeEnable").toInt(), o.value("DMode").toInt(), o.value("AMode").toInt());
    v["Title"] = TitleOf(o);
}

// Lists the banks whose link bit is set, ascending, each followed by a blank.
std::string LinkText(const std::uint8_t (&link)[5])
{
    std::string out;
    for (int b = 0; b < protocol::kLinkBankCount; ++b)
        if (protocol::LinkBit(link, b))
            out += Num(b) + " ";
    return out;
}

// Sorted so that the dump's text matches LinkText of the store's bits whatever the JSON order.
// Duplicate entries are kept.
std::string LinkText(const QJsonArray& a)
{
    std::vector<int> banks;
    for (const QJsonValue& b : a)
        banks.push_back(b.toInt());
    std::sort(banks.begin(), banks.end());
    std::string out;
    for (int b : banks)
        out += Num(b) + " ";
    return out;
}

}  // namespace

// A channel without data gives an empty view, which Check treats as deleted or never filled.
TView ChannelView(const TMemChElement& c)
{
    if (!ChannelHoldsData(c))
        return {};
    TView v;
    PutParams(v, c);
    v["RxFreq"] = Num(c.RxFreq);
    v["MemFlag_Pass"] = Num(c.MemFlag_Pass);
    v["MemFlag_ProtectFlag"] = Num(c.MemFlag_ProtectFlag);
    v["Title"] = TitleOf(c.Title);
    return v;
}

TView SearchBankView(const TSearchBankElement& b)
{
    // The same holds for a search bank that holds no range.
    if (!sbank::BankHoldsRange(b))
        return {};
    TView v;
    PutParams(v, b);
    v["LowFreq"] = Num(b.LowFreq);
    v["HighFreq"] = Num(b.HighFreq);
    v["Flags_ProtectFlag"] = Num(b.Flags_ProtectFlag);
    v["Title"] = TitleOf(b.Title);
    return v;
}

TView GroupView(const TSearchGrpElement& g, bool search)
{
    // Only search groups add GrpFlag_AutoStore.
    TView v{{"Delay", Num(g.Delay)}, {"Free", Num(g.Free)}, {"Link", LinkText(g.Link)}};
    if (search)
        v["GrpFlag_AutoStore"] = Num(g.GrpFlag_AutoStore);
    return v;
}

// A JSON record always gives a full view. A receiver record is empty only when the dump has no
// entry for it.
TView ChannelViewOf(const QJsonObject& o)
{
    TView v;
    PutJsonParams(v, o);
    v["RxFreq"] = Num(o.value("RxFreq").toInteger());
    v["MemFlag_Pass"] = Num(o.value("MemFlag_Pass").toInteger());
    v["MemFlag_ProtectFlag"] = Num(o.value("MemFlag_ProtectFlag").toInteger());
    return v;
}

TView SearchBankViewOf(const QJsonObject& o)
{
    TView v;
    PutJsonParams(v, o);
    v["LowFreq"] = Num(o.value("LowFreq").toInteger());
    v["HighFreq"] = Num(o.value("HighFreq").toInteger());
    v["Flags_ProtectFlag"] = Num(o.value("Flags_ProtectFlag").toInteger());
    return v;
}

TView GroupViewOf(const QJsonObject& o, bool search)
{
    TView v{{"Delay", Num(o.value("Delay").toInteger())},
            {"Free", Num(o.value("Free").toInteger())},
            {"Link", LinkText(o.value("Link").toArray())}};
    if (search)
        v["GrpFlag_AutoStore"] = Num(o.value("GrpFlag_AutoStore").toInteger());
    return v;
}

// Groups and offsets compare every field they hold. Channels and search banks compare their main
// list, plus parameters when known. For a record not last fully read, some fields are dropped: a
// channel's StepFreq and AdjFreq, IFBW when Dem_AutoBand is nonzero, and RF_AGC when MD is absent,
// "A0" or digital. Example: a channel with MD "A0" and Dem_AutoBand "1" loses all four.
std::vector<std::string> Fields(RecordKind kind, bool params, bool read, const TView& v)
{
    std::vector<std::string> out;
    if (kind == RecordKind::ScanGroup || kind == RecordKind::SearchGroup || kind == RecordKind::Offset) {
        for (const auto& [name, value] : v)
            out.push_back(name);
        return out;
    }
    const bool channel = kind == RecordKind::Channel;
    if (channel)
        out.assign(std::begin(kMainChannel), std::end(kMainChannel));
    else
        out.assign(std::begin(kMainSearchBank), std::end(kMainSearchBank));
    if (params)
        out.insert(out.end(), std::begin(kParams), std::end(kParams));
    if (read || v.empty())
        return out;
    const auto md = v.find("MD");
    const bool autoBand = v.count("Dem_AutoBand") && v.at("Dem_AutoBand") != "0";
    const bool fm = md == v.end() || md->second == "A0" || md->second[0] == 'D';
    std::erase_if(out, [&](const std::string& f) {
        return (channel && (f == "StepFreq" || f == "AdjFreq")) || (f == "IFBW" && autoBand) || (f == "RF_AGC" && fm);
    });
    return out;
}

std::string Differences(const TView& a, const TView& b, const std::vector<std::string>& fields)
{
    // One empty side reports only the direction; two empty sides give no difference.
    if (a.empty() != b.empty())
        return a.empty() ? "empty -> holds data" : "holds data -> empty";
    std::string out;
    for (const std::string& f : fields) {
        const auto x = a.find(f);
        const auto y = b.find(f);
        // A field missing on one side shows as '?', so a field held on only one side counts as
        // different.
        const std::string l = x == a.end() ? "?" : x->second;
        const std::string r = y == b.end() ? "?" : y->second;
        if (l != r)
            out += (out.empty() ? "" : ", ") + f + " '" + l + "' -> '" + r + "'";
    }
    return out;
}

std::string Text(const TView& v)
{
    if (v.empty())
        return "(empty)";
    std::string out;
    for (const auto& [name, value] : v)
        out += name + "=" + value + " ";
    return out;
}

// A record absent from the dump reads as empty.
TView TDump::Of(TRecordId id) const
{
    const auto it = records.find(id);
    return it == records.end() ? TView{} : it->second;
}

TDump ParseDump(const QJsonObject& root)
{
    TDump d;
    // Channels are keyed by ChannelId of their bank and slot. A repeated key keeps the later
    // entry.
    for (const QJsonValue& x : root.value("MemChData").toArray()) {
        const QJsonObject o = x.toObject();
        d.records[ChannelId(o.value("bank").toInt(), o.value("channel").toInt())] = ChannelViewOf(o);
    }
    for (const QJsonValue& x : root.value("SearchBankData").toArray()) {
        const QJsonObject o = x.toObject();
        d.records[{RecordKind::SearchBank, o.value("bank").toInt()}] = SearchBankViewOf(o);
    }
    for (const QJsonValue& x : root.value("ScanGrpData").toArray()) {
        const QJsonObject o = x.toObject();
        d.records[{RecordKind::ScanGroup, o.value("group").toInt()}] = GroupViewOf(o, false);
    }
    for (const QJsonValue& x : root.value("SearchGrpData").toArray()) {
        const QJsonObject o = x.toObject();
        d.records[{RecordKind::SearchGroup, o.value("group").toInt()}] = GroupViewOf(o, true);
    }
    for (const QJsonValue& x : root.value("MemBankData").toArray()) {
        const QJsonObject o = x.toObject();
        // Bank titles are kept unpadded; Check trims trailing blanks before comparing.
        d.bankTitles[o.value("bank").toInt()] = o.value("Title").toString().toLatin1().toStdString();
    }
    const QJsonArray offsets = root.value("OffsetFreqTable").toArray();
    // At most kOffsetCount offsets are taken. A shorter table leaves the remaining entries as they
    // were.
    for (int i = 0; i < kOffsetCount && i < offsets.size(); ++i)
        d.offsets[i] = static_cast<std::int32_t>(offsets.at(i).toInteger());
    for (const QJsonValue& b : root.value("SearchLink").toArray())
        d.searchLink.insert(b.toInt());
    return d;
}

// Builds the store's record in the same shape as the dump's, so Differences compares like with
// like. Offsets use the same one-field form as ReceiverView.
TView StoreView(const TStore& store, TRecordId id)
{
    switch (id.Kind) {
    case RecordKind::Channel:
        return ChannelView(store.MemChData[id.Index / kMemChPerBank][id.Index % kMemChPerBank]);
    case RecordKind::SearchBank: return SearchBankView(store.SearchBankData[id.Index]);
    case RecordKind::ScanGroup: return GroupView(store.ScanGrpData[id.Index], false);
    case RecordKind::SearchGroup: return GroupView(store.SearchGrpData[id.Index], true);
    case RecordKind::Offset: return {{"Offset", Num(store.OffsetFreqTable[id.Index])}};
    }
    return {};
}

}  // namespace soak
