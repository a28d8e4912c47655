// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankTableText.h"

#include "ChoiceLists.h"
#include "FreqText.h"
#include "ParamColumns.h"

#include <iterator>
#include <string>

namespace sbank {

using namespace tabletext;

namespace {

// The columns before the parameter columns.
constexpr TTableColumn kHead[] = {
    {"", " 99 "},
    {"L Freq (MHz)", " 9999.99999 "},
    {"U Freq (MHz)", " 9999.99999 "},
    {"Title", " WWWWWWWWWWW "},
    {"F-AU", " OFF "},
    {"Step Freq", " 999.99 "},
    {"MODE", " DSTR "},
    {"IFBW", " 200k "},
    {"Protect", " OFF "},
    {"", "   "},
    {"Step Adj", " 999.99 "},
};
// kHead fills columns 0 to 10, so column 11 is parameter column 0 for ParamCellText.
static_assert(std::size(kHead) + kParamColumns == kSearchTableColumns);

QString Title(const TSearchBankElement& r)
{
    const std::u16string title = TitleText(r.Title);
    return QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size()));
}

}  // namespace

QString SearchTableHeading(int col)
{
    return ColumnHeading(kHead, col);
}

QString SearchTableWidthSample(int col)
{
    return ColumnWidthSample(kHead, col);
}

// A bank outside range or a column outside range gives an empty text. For column 30, only the low
// 12 bits of the stored code reach NacCode, so a stored 0x1293 is shown from 0x293.
QString SearchTableCellText(const TStore& store, int bank, int col)
{
    if (bank < 0 || bank >= kSearchBankCount || col < 0 || col >= kSearchTableColumns)
        return {};
    if (col == 0)
        return Digits(bank, 2);
    const TSearchBankElement& r = store.SearchBankData[bank];
    if (r.Flags_RegistedFlag == 0)
        return col == 1 ? QStringLiteral("---") : QString();

    switch (col) {
    case 1: return Latin1(TableMHzStr(r.LowFreq));
    case 2: return Latin1(TableMHzStr(r.HighFreq));
    case 3: return Title(r);
    case 4: return OnOff(r.Dem_AutoBand);
    case 5: return Latin1(TablekHzStr(r.StepFreq));
    case 6: return Item(ModeItems, ModePositionOf(r));
    case 7: return Latin1(IFBWTableLabel(r.AMode, r.IFBW));
    case 8: return OnOff(r.Flags_ProtectFlag);
    case 9: return {};
    case 10: return Latin1(TablekHzStr(r.AdjFreq));
    // Only the code's three hex digits.
    case 30: return NacCode(r.P25_NACCode % 0x1000);
    // Column 30 is handled before this point, so ParamCellText never receives its index 19.
    default: return ParamCellText(r, col - static_cast<int>(std::size(kHead)), store.OffsetFreqTable);
    }
}

// Column 0 is never greyed. Columns 1 to 9 are greyed only while the main data is unknown, and
// columns 10 and up also while the parameters are unknown. For a bank whose summary came without
// parameters, column 8 is plain and column 10 is grey.
bool SearchTableCellGreyed(std::uint8_t readState, int col)
{
    if (col <= 0)
        return false;
    return !readstate::MainKnown(readState) || (!readstate::ParamsKnown(readState) && col > 9);
}

// Uses MHzToDotStr, not the table's TableMHzStr, for the label's compact edges.
QString CopyFreqLabelText(const TSearchBankElement& rec)
{
    return Latin1(cmdfreq::MHzToDotStr(rec.LowFreq)) + QStringLiteral(" - ") +
           Latin1(cmdfreq::MHzToDotStr(rec.HighFreq)) + QStringLiteral("MHz");
}

QString CopyTitleLabelText(const TSearchBankElement& rec)
{
    return QStringLiteral(" [") + Title(rec) + QStringLiteral("]");
}

}  // namespace sbank
