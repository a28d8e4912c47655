// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemTableText.h"

#include "ChoiceLists.h"
#include "FreqText.h"
#include "ParamColumns.h"

#include <iterator>
#include <string>

using namespace tabletext;

namespace {

// The columns before the parameter columns.
constexpr TTableColumn kHead[] = {
    {"", " 99-99 "},
    {"Freq (MHz)", " 9999.99999 "},
    {"Title", " WWWWWWWWWWW "},
    {"F-AU", " OFF "},
    {"MODE", " DSTR "},
    {"IFBW", " 200k "},
    {"Protect", " OFF "},
    {"Pass", " OFF "},
    {"", "   "},
};
// The assert ties the nine head columns to the parameter columns. Adding a head column without
// changing kParamColumns or kMemTableColumns then fails to compile, instead of shifting every
// parameter cell.
static_assert(std::size(kHead) + kParamColumns == kMemTableColumns);

}  // namespace

QString MemTableHeading(int col)
{
    return ColumnHeading(kHead, col);
}

QString MemTableWidthSample(int col)
{
    return ColumnWidthSample(kHead, col);
}

QString MemTableCellText(const TStore& store, int bank, int ch, int col)
{
    if (bank < 0 || bank >= kMemBankCount || ch < 0 || ch >= kMemChPerBank)
        return {};
    if (col == 0)
        return Digits(bank, 2) + QLatin1Char('-') + Digits(ch, 2);
    const TMemChElement& r = store.MemChData[bank][ch];
    // An unregistered channel is treated as empty whatever its other fields hold: column 1 shows
    // "---" and every column to its right is blank.
    if (r.MemFlag_RegistedFlag == 0)
        return col == 1 ? QStringLiteral("---") : QString();

    switch (col) {
    case 1: return Latin1(TableMHzStr(r.RxFreq));
    case 2: {
        const std::u16string title = TitleText(r.Title);
        return QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size()));
    }
    case 3: return OnOff(r.Dem_AutoBand);
    case 4: return Item(ModeItems, ModePositionOf(r));
    case 5: return Latin1(IFBWTableLabel(r.AMode, r.IFBW));
    case 6: return OnOff(r.MemFlag_ProtectFlag);
    case 7: return OnOff(r.MemFlag_Pass);
    case 8: return {};
    // Columns from 9 up are parameter columns, numbered from 0 by subtracting the nine head
    // columns. With 30 columns, column 9 is parameter 0 and column 29 is parameter 20.
    default: return ParamCellText(r, col - static_cast<int>(std::size(kHead)), store.OffsetFreqTable);
    }
}

bool MemTableCellGreyed(std::uint8_t readState, int col)
{
    if (col <= 0)
        return false;
    // Column 0 is never greyed. Any other column greys while the main answer is unknown, and
    // columns 9 and up also grey while the parameters are unknown. Example: main answer known but
    // parameters not, so column 5 is drawn normally and column 12 greyed.
    return !readstate::MainKnown(readState) || (!readstate::ParamsKnown(readState) && col > 8);
}
