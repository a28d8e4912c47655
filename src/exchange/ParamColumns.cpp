// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParamColumns.h"

#include "FreqText.h"

namespace tabletext {

namespace {

// Each column with the record field it shows, so that a notice can name a field as its
// column does.
constexpr TTableColumn kParams[kParamColumns] = {
    {"AMP/ATT", " AMP ", "RF_ATT"},
    {"Offset", " +99(999.9999999) ", "OffsetFreq"},
    {"SQ Type", " AUTO ", "RF_SQ_N_L_Type"},
    {"NR", " HIGH ", "Dem_DENOIS"},
    {"AGC", " AGCM ", "RF_AGC"},
    {"SQL", " RTN ", "Dem_SQL_Type"},
    {"CTCSS", " 999.9Hz ", "CTCSS_CODE"},
    {"V.SCR", " 9999 ", "VoiceSCR"},
    {"DCS", " 999 ", "DCS_CODE"},
    {"Dig.", " OFF ", "Dem_DigiDecode"},
    {"IF Dir", " NOR ", "RF_IF_Inv"},
    {"ENC", " 99999 ", "DCR_CODE"},
    {"WC", " 999 ", "DCR_WHITE"},
    {"RAN Mute", " OFF ", "NXDN_RANCodeMute"},
    {"RAN Code", " 99 ", "NXDN_RANCode"},
    {"DMR Slot", " 9+9 ", "Dem_DMR_Slot"},
    {"ColorMute", " OFF ", "DMR_ColorCodeMute"},
    {"ColorCode", " 99 ", "DMR_ColorCode"},
    {"NAC Mute", " OFF ", "P25_NACCodeMute"},
    {"NAC Code", " FFF ", "P25_NACCode"},
    {"T-TC Slot", " AUT ", "RF_TETRA_Slot"},
};

// Maps a column index over the whole table: the table's own leading columns come first and the
// shared parameter columns follow. With three leading columns, col 3 gives kParams[0] ("AMP/ATT"),
// col 23 gives kParams[20] ("T-TC Slot"), and col 24 or any negative col gives null.
const TTableColumn* Column(std::span<const TTableColumn> head, int col)
{
    const int n = static_cast<int>(head.size());
    if (col < 0 || col >= n + kParamColumns)
        return nullptr;
    return col < n ? &head[col] : &kParams[col - n];
}

}  // namespace

// A null from Column, meaning a column outside the table, becomes an empty string.
QString ColumnHeading(std::span<const TTableColumn> head, int col)
{
    const TTableColumn* c = Column(head, col);
    return c ? QString::fromLatin1(c->heading) : QString();
}

QString ColumnWidthSample(std::span<const TTableColumn> head, int col)
{
    const TTableColumn* c = Column(head, col);
    return c ? QString::fromLatin1(c->sample) : QString();
}

// Searches only the parameter columns and returns the first match. Every kParams entry names a
// field, so an empty field name gives -1.
int ParamColumnOf(std::string_view field)
{
    for (int i = 0; i < kParamColumns; ++i)
        if (field == kParams[i].field)
            return i;
    return -1;
}

// The case numbers follow the order of kParams, so case i shows the field that kParams[i] names;
// the two must be reordered together.
QString ParamCellText(const TParamBlock& r, int param, std::span<const std::int32_t> offsetTable)
{
    switch (param) {
    case 0: return Item(ATT_AMPItems, r.RF_ATT);
    // The offset text is looked up through the caller's offset table, which is passed on
    // unchanged.
    case 1: return Latin1(TableOffsetStr(r.OffsetFreq, offsetTable));
    case 2: return Item(SQ_TypeItems, r.RF_SQ_N_L_Type);
    case 3: return Item(NRItems, r.Dem_DENOIS);
    case 4: return Item(AGCItems, r.RF_AGC);
    case 5: return Item(SQLItems, r.Dem_SQL_Type);
    case 6: return Item(CTCSSItems, r.CTCSS_CODE);
    // Shows the stored value times ten, so a stored 12 reads "120".
    case 7: return QString::number(r.VoiceSCR * 10);
    case 8: return Item(DCSItems, r.DCS_CODE);
    case 9: return OnOff(r.Dem_DigiDecode);
    case 10: return Item(IFDIRItems, r.RF_IF_Inv);
    case 11: return Digits(r.DCR_CODE, 5);
    case 12: return Digits(r.DCR_WHITE, 3);
    case 13: return OnOff(r.NXDN_RANCodeMute);
    case 14: return Digits(r.NXDN_RANCode, 2);
    case 15: return Item(DMR_SlotItems, r.Dem_DMR_Slot);
    case 16: return OnOff(r.DMR_ColorCodeMute);
    case 17: return Digits(r.DMR_ColorCode, 2);
    case 18: return OnOff(r.P25_NACCodeMute);
    case 19: return NacCode(r.P25_NACCode);
    case 20: return Item(T_TC_SlotItems, r.RF_TETRA_Slot);
    default: return {};
    }
}

QString OnOff(std::uint8_t flag)
{
    return flag != 0 ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString Latin1(std::string_view text)
{
    // Passes an explicit length, so the view does not need to end in a null character.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString Item(ItemList items, int index)
{
    return Latin1(ItemAt(items, index));
}

// The field width only pads and never cuts: Digits(7, 3) gives "007", and Digits(12345, 3) gives
// "12345".
QString Digits(int v, int n)
{
    return QStringLiteral("%1").arg(v, n, 10, QLatin1Char('0'));
}

QString NacCode(int v)
{
    // Formats in base 16, then upper-cases the letters: 42 gives "02a" and then "02A".
    return QStringLiteral("%1").arg(v, 3, 16, QLatin1Char('0')).toUpper();
}

}  // namespace tabletext
