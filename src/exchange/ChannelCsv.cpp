// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChannelCsv.h"

#include "ChangeTracker.h"
#include "ChannelImportRules.h"
#include "ChoiceLists.h"
#include "Csv.h"
#include "FieldRules.h"
#include "FreqText.h"
#include "IntText.h"
#include "WritePlan.h"

#include <QRegularExpression>

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace exchange {

namespace {

// Marks a cell that could not be read as a number; a parse that yields this value is reported as
// "not a number".
constexpr std::int64_t kNotRead = std::numeric_limits<std::int64_t>::min();

QString Latin(std::string_view s)
{
    // The length is passed, so the view need not be null-terminated; the bytes are read as
    // Latin-1.
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QString Item(ItemList items, int index)
{
    // Trims the item's alignment blanks for the cell.
    return Latin(ItemAt(items, index)).trimmed();
}

QString OnOff(std::uint8_t flag)
{
    return flag != 0 ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString Digits(std::int64_t v, int n, int base = 10)
{
    // Zero-pads to n digits in the given base, upper-cased for hex: Digits(5, 2) gives "05", and
    // Digits(0x1A3, 3, 16) gives "1A3".
    return QStringLiteral("%1").arg(v, n, base, QLatin1Char('0')).toUpper();
}

// The table's MHz form without its alignment blanks; a sixth decimal only when the
// frequency has hertz below 10, so no stored frequency is cut.
QString FreqCell(std::int64_t f)
{
    // For example, 145500000 Hz gives mhz 145 and rest 500000, which ends in 0, so it is shown as
    // "145.50000". 145500005 keeps six decimals: "145.500005".
    const std::int64_t mhz = f / 1000000;
    const std::int64_t rest = f % 1000000;
    if (rest % 10 == 0)
        return QStringLiteral("%1.%2").arg(mhz).arg(Digits(rest / 10, 5));
    return QStringLiteral("%1.%2").arg(mhz).arg(Digits(rest, 6));
}

QString TitleCell(const TMemChElement& r)
{
    // The cell is built from the title's UTF-16 text.
    const std::u16string t = TitleText(r.Title);
    return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
}

// What one row's import works on.
struct RowContext {
    // stored is the channel as the store holds it, and rec is the copy the cells are written into.
    // Imports read rec, so a column after MODE sees the mode just read from the same row.
    const TStore& store;
    const TMemChElement& stored;
    TMemChElement& rec;
};

using ExportFn = QString (*)(const TMemChElement&, const TStore&);
// Reads a cell into ctx.rec; returns the error text, or nothing when the cell is good.
using ImportFn = std::optional<QString> (*)(const QString& cell, RowContext& ctx);

// One column: its header, how a stored channel shows in it, and how a cell is read back. The order
// of kColumns is the order of the header and of every row.
struct Column {
    const char* header;
    ExportFn exportText;
    ImportFn import;
};

int FindItem(ItemList items, const QString& cell)
{
    // Matches case-insensitively, with blanks trimmed on both sides. Returns the item's position,
    // or -1 if no item matches.
    const QString want = cell.trimmed();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Latin(items[i]).trimmed().compare(want, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QString ItemsText(ItemList items)
{
    QStringList names;
    for (std::string_view s : items)
        names << Latin(s).trimmed();
    return names.join(QStringLiteral(", "));
}

std::optional<QString> ListCell(const QString& cell, ItemList items, const char* what, std::uint8_t& field)
{
    // The item's position in the list becomes the field's value. Lists of 20 items or fewer are
    // spelt out in the error.
    const int i = FindItem(items, cell);
    if (i < 0) {
        QString msg = QStringLiteral("unknown %1 \"%2\"").arg(QLatin1String(what), cell);
        if (items.size() <= 20)
            msg += QStringLiteral(" (one of %1)").arg(ItemsText(items));
        return msg;
    }
    field = static_cast<std::uint8_t>(i);
    return std::nullopt;
}

std::optional<QString> FlagCell(const QString& cell, std::uint8_t& field)
{
    // Only ON and OFF are read, in any case; anything else, an empty cell included, is an error.
    const QString t = cell.trimmed();
    if (t.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0)
        field = 1;
    else if (t.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0)
        field = 0;
    else
        return QStringLiteral("\"%1\" is neither ON nor OFF").arg(cell);
    return std::nullopt;
}

template <class T>
std::optional<QString> NumberCell(const QString& cell, const IntRule& rule, T& field, int base = 10)
{
    const std::string t = cell.trimmed().toStdString();
    // Parses as hex or decimal according to base. The range check runs on the 64-bit value, before
    // the cast to T.
    const std::int64_t v = base == 16 ? ReadHex(t, kNotRead) : ReadInt(t, kNotRead);
    if (v == kNotRead)
        return QStringLiteral("\"%1\" is not a number").arg(cell);
    if (!rule.Accepts(v))
        return QStringLiteral("%1 out of range").arg(cell.trimmed());
    field = static_cast<T>(v);
    return std::nullopt;
}

// ---- the columns ----

std::optional<QString> ImportFreq(const QString& cell, RowContext& c)
{
    // Only the bounds are checked here; the parsed value goes straight into RxFreq.
    const std::int64_t f = InputStrToMHz(cell.trimmed().toStdString());
    if (f < kMinFreq || f > kMaxFreq)
        return QStringLiteral("frequency \"%1\" is not 0.1 to 3000 MHz").arg(cell);
    c.rec.RxFreq = f;
    return std::nullopt;
}

std::optional<QString> ImportTitle(const QString& cell, RowContext& c)
{
    return ReadTitleCell(cell, c.rec);
}

std::optional<QString> ImportMode(const QString& cell, RowContext& c)
{
    // An unknown text gives -1 from FindItem; ModeFieldsOf then returns nothing, and that is
    // reported. A known mode sets all three fields that together make it up.
    const int m = FindItem(ModeItems, cell);
    const std::optional<ModeFields> f = ModeFieldsOf(m);
    if (!f)
        return QStringLiteral("unknown mode \"%1\"").arg(cell);
    c.rec.Dem_DModeEnable = f->Dem_DModeEnable;
    c.rec.DMode = f->DMode;
    c.rec.AMode = f->AMode;
    return std::nullopt;
}

std::optional<QString> ImportIFBW(const QString& cell, RowContext& c)
{
    // The table's labels of the channel's AMode, or the dialog's items of its mode.
    int i = FindItem(IFBWTableLabels(c.rec.AMode), cell);
    // The dialog's items are tried only when no table label matches. Either way, the position must
    // not exceed the maximum for rec's AMode, which is the mode just imported.
    if (i < 0)
        i = FindItem(IFBWDialogItems(ModePositionOf(c.rec)), cell);
    if (i < 0 || i > IFBWMaxFor(c.rec.AMode))
        return QStringLiteral("IF bandwidth \"%1\" does not belong to mode %2")
            .arg(cell, Latin(ItemAt(ModeItems, ModePositionOf(c.rec))));
    c.rec.IFBW = static_cast<std::uint8_t>(i);
    return std::nullopt;
}

std::optional<QString> ImportOffset(const QString& cell, RowContext& c)
{
    // "+03", "-3" or the table's "-03(005.00000)"; the frequency in brackets is the offset
    // table's and is not read.
    static const QRegularExpression re(QStringLiteral("^([+-]?)([0-9]{1,2})(\\(.*\\))?$"));
    const QRegularExpressionMatch m = re.match(cell.trimmed());
    if (!m.hasMatch())
        return QStringLiteral("offset \"%1\" is not like +03 or -03(005.00000)").arg(cell);
    // For example, "-03(005.00000)" gives sign "-" and digits "03", so sel is -3; "+3" and "3"
    // both give 3.
    const int index = m.captured(2).toInt();
    const int sel = m.captured(1) == QLatin1String("-") ? -index : index;
    // The rule checks the signed selection, while the message shows the unsigned index.
    if (!kOffsetSelRule.Accepts(sel))
        return QStringLiteral("offset index %1 out of range 0..39").arg(index);
    c.rec.OffsetFreq = static_cast<std::int16_t>(sel);
    return std::nullopt;
}

std::optional<QString> ImportVoiceScr(const QString& cell, RowContext& c)
{
    std::int64_t hz = 0;
    // The 0..7000 rule only screens the number; the step and the finer range are checked next. For
    // example, 2550 Hz would be stored as 255, while 2555 is refused for its step.
    if (auto err = NumberCell(cell, IntRule{0, 7000}, hz))
        return err;
    if (hz % 10 != 0 || !kVoiceScrRule.Accepts(hz / 10))
        return QStringLiteral("V.SCR %1 is not 2000 to 7000 Hz in steps of 10").arg(hz);
    c.rec.VoiceSCR = static_cast<std::uint16_t>(hz / 10);
    return std::nullopt;
}

// The lambdas capture nothing, so they convert to the plain function pointers Column holds. items
// and field are pasted into both the export and the import.
#define LIST_COLUMN(header, items, what, field)                                                         \
    {                                                                                                   \
        header, [](const TMemChElement& r, const TStore&) { return Item(items, r.field); },             \
            [](const QString& cell, RowContext& c) { return ListCell(cell, items, what, c.rec.field); } \
    }
#define FLAG_COLUMN(header, field)                                                         \
    {                                                                                      \
        header, [](const TMemChElement& r, const TStore&) { return OnOff(r.field); },      \
            [](const QString& cell, RowContext& c) { return FlagCell(cell, c.rec.field); } \
    }
// digits and base serve both directions, so a value reads back in the base it was written in; NAC
// Code, for example, is written and read in hex.
#define NUMBER_COLUMN(header, field, rule, digits, base)                                                 \
    {                                                                                                    \
        header, [](const TMemChElement& r, const TStore&) { return Digits(r.field, digits, base); },     \
            [](const QString& cell, RowContext& c) { return NumberCell(cell, rule, c.rec.field, base); } \
    }

// Column 0 and 1 (bank, channel) are read by the row itself; these follow them.
const Column kColumns[] = {
    {"Freq (MHz)", [](const TMemChElement& r, const TStore&) { return FreqCell(r.RxFreq); }, ImportFreq},
    {"Title", [](const TMemChElement& r, const TStore&) { return TitleCell(r); }, ImportTitle},
    FLAG_COLUMN("F-AU", Dem_AutoBand),
    {"MODE", [](const TMemChElement& r, const TStore&) { return Item(ModeItems, ModePositionOf(r)); }, ImportMode},
    {"IFBW", [](const TMemChElement& r, const TStore&) { return Latin(IFBWTableLabel(r.AMode, r.IFBW)).trimmed(); },
     ImportIFBW},
    FLAG_COLUMN("Protect", MemFlag_ProtectFlag),
    FLAG_COLUMN("Pass", MemFlag_Pass),
    LIST_COLUMN("AMP/ATT", ATT_AMPItems, "AMP/ATT setting", RF_ATT),
    {"Offset",
     [](const TMemChElement& r, const TStore& s) { return Latin(TableOffsetStr(r.OffsetFreq, s.OffsetFreqTable)); },
     ImportOffset},
    LIST_COLUMN("SQ Type", SQ_TypeItems, "squelch type", RF_SQ_N_L_Type),
    LIST_COLUMN("NR", NRItems, "noise reduction", Dem_DENOIS),
    LIST_COLUMN("AGC", AGCItems, "AGC setting", RF_AGC),
    LIST_COLUMN("SQL", SQLItems, "squelch", Dem_SQL_Type),
    LIST_COLUMN("CTCSS", CTCSSItems, "CTCSS tone", CTCSS_CODE),
    {"V.SCR", [](const TMemChElement& r, const TStore&) { return QString::number(r.VoiceSCR * 10); }, ImportVoiceScr},
    LIST_COLUMN("DCS", DCSItems, "DCS code", DCS_CODE),
    FLAG_COLUMN("Dig.", Dem_DigiDecode),
    LIST_COLUMN("IF Dir", IFDIRItems, "IF direction", RF_IF_Inv),
    NUMBER_COLUMN("ENC", DCR_CODE, kDcrCodeRule, 5, 10),
    NUMBER_COLUMN("WC", DCR_WHITE, kDcrWhiteRule, 3, 10),
    FLAG_COLUMN("RAN Mute", NXDN_RANCodeMute),
    NUMBER_COLUMN("RAN Code", NXDN_RANCode, kRanCodeRule, 2, 10),
    LIST_COLUMN("DMR Slot", DMR_SlotItems, "DMR slot", Dem_DMR_Slot),
    FLAG_COLUMN("ColorMute", DMR_ColorCodeMute),
    NUMBER_COLUMN("ColorCode", DMR_ColorCode, kColorCodeRule, 2, 10),
    FLAG_COLUMN("NAC Mute", P25_NACCodeMute),
    NUMBER_COLUMN("NAC Code", P25_NACCode, kNacRule, 3, 16),
    LIST_COLUMN("T-TC Slot", T_TC_SlotItems, "T-TC slot", RF_TETRA_Slot),
    NUMBER_COLUMN("Step (Hz)", StepFreq, kStepRule, 1, 10),
    NUMBER_COLUMN("Adj (Hz)", AdjFreq, kStepRule, 1, 10),
};
#undef LIST_COLUMN
#undef FLAG_COLUMN
#undef NUMBER_COLUMN

// A kColumns index plus kLeadColumns gives the same column's position in the header and in each
// row.
constexpr int kLeadColumns = 2;  // Bank, Channel
constexpr int kFreqColumn = 0;   // in kColumns
constexpr int kTitleColumn = 1;
constexpr int kIFBWColumn = 4;
constexpr int kAttColumn = 7;
// Columns the table greys until a channel's details were read: AMP/ATT up to T-TC Slot.
constexpr int kFirstDetailColumn = kAttColumn;
// Index 27 is T-TC Slot. Step and Adj come after it and so are not detail columns.
constexpr int kLastDetailColumn = 27;

// The columns a channel's parameter commands set (the main command carries the others).
bool IsParamColumn(int column)
{
    // IFBW, at index 4, lies before the detail range but is still a parameter column.
    return column == kIFBWColumn || (column >= kFirstDetailColumn && column <= kLastDetailColumn);
}

// A channel that holds data, as one column shows it; empty for a parameter never read, so
// that a record's defaults are never shown as if the receiver held them.
QString CellText(int column, const TMemChElement& r, const TStore& s)
{
    if (IsParamColumn(column) && !readstate::ParamsKnown(r.ReadState))
        return {};
    return kColumns[column].exportText(r, s);
}

QStringList ChannelRow(const TStore& s, int bank, int ch)
{
    const TMemChElement& r = s.MemChData[bank][ch];
    // The first two cells are the zero-padded bank and channel, which the import reads back as
    // numbers.
    QStringList row{Digits(bank, 2), Digits(ch, 2)};
    // An empty channel shows "---" as its frequency and empty cells after it, which the import
    // reads as an empty row.
    if (!HoldsData(r)) {
        row << QStringLiteral("---");
        // Starts at 1 because "---" already fills column 0.
        for (std::size_t i = 1; i < std::size(kColumns); ++i)
            row << QString();
        return row;
    }
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        row << CellText(i, r, s);
    return row;
}

bool SameMode(const TMemChElement& a, const TMemChElement& b)
{
    return a.Dem_DModeEnable == b.Dem_DModeEnable && a.DMode == b.DMode && a.AMode == b.AMode;
}

std::vector<std::int64_t> FieldValues(const TMemChElement& r)
{
    std::vector<std::int64_t> values;
    // Flattens every field the visitor walks, plus the title's characters. Comparing two such
    // lists tells whether an import changed any value.
    VisitChannelFields(r, [&values](const char*, const auto& field, const IntRule&) { values.push_back(field); });
    values.insert(values.end(), std::begin(r.Title), std::end(r.Title));
    return values;
}

// A cell that shows what the store holds now leaves the field alone. Titles compare
// exactly, since their blanks are part of them.
bool Unchanged(int column, const QString& cell, const QString& now)
{
    // For example, " 145.50000" matches the shown "145.50000" for Freq, but a title with one more
    // trailing blank counts as changed.
    return column == kTitleColumn ? cell == now : cell.trimmed() == now.trimmed();
}

}  // namespace

QString CsvImportError::Text() const
{
    QString where = line > 0 ? QStringLiteral("line %1").arg(line) : QStringLiteral("file");
    if (column > 0)
        where += QStringLiteral(", column %1 (%2)").arg(column).arg(columnName);
    return where + QStringLiteral(": ") + message;
}

QStringList ChannelCsvHeader()
{
    QStringList h{QStringLiteral("Bank"), QStringLiteral("Channel")};
    for (const Column& c : kColumns)
        h << QLatin1String(c.header);
    return h;
}

QStringList ChannelCsvRow(const TStore& store, int bank, int ch)
{
    // An out-of-range position gives an empty list rather than indexing MemChData.
    if (bank < 0 || bank >= kMemBankCount || ch < 0 || ch >= kMemChPerBank)
        return {};
    return ChannelRow(store, bank, ch);
}

QByteArray ExportChannelsCsv(const TStore& store, int bank)
{
    QString text = CsvLine(ChannelCsvHeader());
    // A negative bank exports all banks. A bank past the last makes first greater than last, so
    // only the header is written.
    const int first = bank < 0 ? 0 : bank;
    const int last = bank < 0 ? kMemBankCount - 1 : std::min(bank, kMemBankCount - 1);
    for (int b = first; b <= last; ++b)
        for (int ch = 0; ch < kMemChPerBank; ++ch)
            text += CsvLine(ChannelRow(store, b, ch));
    // Encoded as UTF-8, so a title's non-Latin-1 characters survive.
    return text.toUtf8();
}

namespace {

class Importer {
public:
    Importer(const TStore& store, CsvImportResult& result) : store_(store), result_(result) {}

    // Maps the header's columns onto ours; false when a column is unknown, doubled or missing.
    bool Header(const CsvRecord& rec)
    {
        // Columns may come in any order. fileToColumn_ maps each file position to our column, or
        // to -1 if the name is unknown; columnToFile_ maps the other way.
        const QStringList names = ChannelCsvHeader();
        fileToColumn_.assign(rec.fields.size(), -1);
        std::vector<int> seen(names.size(), 0);
        bool ok = true;
        for (qsizetype f = 0; f < rec.fields.size(); ++f) {
            const QString name = rec.fields[f].trimmed();
            qsizetype i = 0;
            while (i < names.size() && names[i].compare(name, Qt::CaseInsensitive) != 0)
                ++i;
            if (i == names.size()) {
                Add(rec.line, int(f) + 1, name, QStringLiteral("unknown column"));
                ok = false;
            } else if (seen[i]++) {
                Add(rec.line, int(f) + 1, name, QStringLiteral("column given twice"));
                ok = false;
            } else {
                fileToColumn_[f] = int(i);
                columnToFile_[int(i)] = int(f);
            }
        }
        for (qsizetype i = 0; i < names.size(); ++i)
            if (!seen[i]) {
                // A missing column has no position in the file, so it is reported with column 0.
                Add(rec.line, 0, {}, QStringLiteral("column \"%1\" is missing").arg(names[i]));
                ok = false;
            }
        return ok;
    }

    void Row(const CsvRecord& rec)
    {
        // Every data row is counted, rejected ones included.
        ++result_.rows;
        const int before = static_cast<int>(result_.errors.size());
        // A row whose length differs from the header's is refused before any cell is read, so
        // cell() only indexes fields the row has.
        if (rec.fields.size() != qsizetype(fileToColumn_.size())) {
            Add(rec.line, 0, {},
                QStringLiteral("%1 fields, the header has %2").arg(rec.fields.size()).arg(fileToColumn_.size()));
            return;
        }
        // Takes our column index, lead columns included, and returns the raw, untrimmed field.
        auto cell = [&](int column) { return rec.fields[columnToFile_.at(column)]; };

        std::int64_t bank = 0;
        std::int64_t ch = 0;
        if (auto err = NumberCell(cell(0), IntRule{0, kMemBankCount - 1}, bank))
            AddAt(rec.line, 0, *err);
        if (auto err = NumberCell(cell(1), IntRule{0, kMemChPerBank - 1}, ch))
            AddAt(rec.line, 1, *err);
        // Once bank or channel is bad, the stored channel cannot be located, so nothing more of
        // the row is read.
        if (int(result_.errors.size()) != before)
            return;
        // bank * kMemChPerBank + ch gives each channel its own key.
        const int key = int(bank) * kMemChPerBank + int(ch);
        if (const auto it = rowOf_.find(key); it != rowOf_.end()) {
            AddAt(rec.line, 1,
                  QStringLiteral("channel %1-%2 was already given on line %3")
                      .arg(Digits(bank, 2), Digits(ch, 2))
                      .arg(it->second));
            return;
        }
        // A duplicate is refused without updating rowOf_, so a third copy still names the first
        // line.
        rowOf_[key] = rec.line;

        const TMemChElement& stored = store_.MemChData[bank][ch];
        // rec2 starts as the stored channel, so any field no cell changes keeps its stored value.
        TMemChElement rec2 = stored;
        const QString freq = cell(kLeadColumns + kFreqColumn).trimmed();
        // An empty or "---" frequency means the row describes an empty channel, as the export
        // writes one.
        if (freq.isEmpty() || freq == QLatin1String("---")) {
            EmptyRow(rec, cell, stored, rec2);
        } else {
            DataRow(rec, cell, int(bank), int(ch), stored, rec2);
        }
        // Only a row that added no error is queued. Nothing touches the store until Apply.
        if (int(result_.errors.size()) == before)
            pending_.push_back({int(bank), int(ch), rec2});
    }

    void Apply(TStore& store)
    {
        for (const Pending& p : pending_) {
            TMemChElement& target = store.MemChData[p.bank][p.ch];
            // A channel the file leaves as stored is neither counted nor named as changed.
            if (!SameRecord(target, p.rec)) {
                target = p.rec;
                ++result_.changedChannels;
                result_.changedNames.push_back(RecordName(ChannelId(p.bank, p.ch)));
            }
        }
    }

    void Add(int line, int column, const QString& name, const QString& message)
    {
        result_.errors.push_back({line, column, name, message});
    }

private:
    struct Pending {
        int bank;
        int ch;
        TMemChElement rec;
    };

    void AddAt(int line, int column, const QString& message)
    {
        // Turns our column index into the file's 1-based position and our header name for the
        // message.
        Add(line, columnToFile_.at(column) + 1, ChannelCsvHeader()[column], message);
    }

    template <class Cell>
    void EmptyRow(const CsvRecord& rec, Cell cell, const TMemChElement& stored, TMemChElement& out)
    {
        // Starts at 1 because column 0, the frequency, was just found empty. The first non-empty
        // cell ends the row with a single error.
        for (int i = 1; i < int(std::size(kColumns)); ++i)
            if (!cell(kLeadColumns + i).trimmed().isEmpty()) {
                AddAt(rec.line, kLeadColumns + i, QStringLiteral("a channel without frequency takes no other values"));
                return;
            }
        // An empty row for a channel that holds nothing here leaves it as it is: the file
        // does not know more of the receiver than the store.
        if (!HoldsData(stored))
            return;
        // As the channel dialog's delete leaves it: no data, to be deleted on the receiver.
        out = store_.MemChEmptyData;
        out.ReadState = readstate::kUserDeleted;
    }

    template <class Cell>
    void DataRow(const CsvRecord& rec, Cell cell, int bank, int ch, const TMemChElement& stored, TMemChElement& out)
    {
        const TStore& s = store_;
        RowContext ctx{s, stored, out};
        // had tells whether the channel held data, which decides what each cell is compared with.
        const bool had = HoldsData(stored);
        bool mainChanged = false;
        int firstParamChanged = -1;
        for (int i = 0; i < int(std::size(kColumns)); ++i) {
            const Column& col = kColumns[i];
            const QString text = cell(kLeadColumns + i);
            // An empty parameter cell says nothing of the receiver (the export leaves a value
            // never read empty): the field stays as stored.
            if (IsParamColumn(i) && text.trimmed().isEmpty()) {
                // IFBW is the one parameter whose empty cell is still checked, because MODE, read
                // before it, may have changed.
                if (i == kIFBWColumn)
                    KeepBandwidth(rec.line, stored, out);
                continue;
            }
            // For a channel without data, the comparison text is what the export shows for an
            // empty channel: "---" for the frequency and empty elsewhere. Any value given
            // therefore counts as a change.
            const QString now = had ? CellText(i, stored, s) : (i == kFreqColumn ? QStringLiteral("---") : QString());
            // The bandwidth's text means another position once the mode changed.
            const bool modeDependent = i == kIFBWColumn && !SameMode(out, stored);
            if (!modeDependent && Unchanged(i, text, now))
                continue;
            // A change is judged by the field values before and after, not by the text. A cell
            // that differs in text but reads to the same values, such as "on" for ON, changes
            // nothing.
            const std::vector<std::int64_t> before = FieldValues(out);
            if (auto err = col.import(text, ctx)) {
                AddAt(rec.line, kLeadColumns + i, *err);
            } else if (FieldValues(out) != before) {
                // Main and parameter columns are tracked apart, and only the first parameter
                // column that changed is remembered, for the error below.
                if (!IsParamColumn(i))
                    mainChanged = true;
                else if (firstParamChanged < 0)
                    firstParamChanged = i;
            }
        }
        // Every data row marks the channel as registered, changed or not.
        out.MemFlag_RegistedFlag = 1;
        // ReadState is recomputed only when a value changed or the channel was empty before.
        if (mainChanged || firstParamChanged >= 0 || !had)
            out.ReadState = ChangedRowReadState(stored.ReadState, had);
        // A write sends the parameters only of a record whose parameters are known; a value
        // it would leave out is refused here rather than taken and never written.
        if (firstParamChanged >= 0 && !WriteSendsParams(out.ReadState))
            AddAt(rec.line, kLeadColumns + firstParamChanged, ParamsNeverReadText(bank, ch));
        // Checked once all cells are read, on the finished record against the stored one.
        if (AmpRefused(stored, out))
            AddAt(rec.line, kLeadColumns + kAttColumn, AmpRefusedText());
    }

    // An empty bandwidth cell keeps the stored position; after a change of mode it must
    // still be one of the new mode's.
    void KeepBandwidth(int line, const TMemChElement& stored, TMemChElement& out)
    {
        // Nothing is needed when the kept position fits the mode, whether or not the mode changed.
        if (out.IFBW <= IFBWMaxFor(out.AMode))
            return;
        // When the parameters were read, a bandwidth that no longer fits is left to the user to
        // choose rather than reset.
        if (readstate::ParamsKnown(stored.ReadState)) {
            AddAt(line, kLeadColumns + kIFBWColumn,
                  QStringLiteral("mode %1 needs an IF bandwidth of its own")
                      .arg(Latin(ItemAt(ModeItems, ModePositionOf(out)))));
            return;
        }
        // Never read and never sent (the write sends the main command only): the first
        // position keeps the record one the program accepts.
        out.IFBW = 0;
    }

    const TStore& store_;
    CsvImportResult& result_;
    std::vector<int> fileToColumn_;
    // at() on this map throws for a column the header did not map.
    std::map<int, int> columnToFile_;
    // Maps each channel's key to the line that first gave it.
    std::map<int, int> rowOf_;
    // Rows read without error, in file order, for Apply to write.
    std::vector<Pending> pending_;
};

}  // namespace

QString CsvImportResult::Summary() const
{
    // For example, "12 rows read, 2 channel(s) changed: " followed by the list of names.
    QString out = QStringLiteral("%1 rows read, %2 channel(s) changed").arg(rows).arg(changedChannels);
    if (!changedNames.empty())
        out += QStringLiteral(": ") + QString::fromStdString(protocol::NameList(changedNames));
    return out + QLatin1Char('.');
}

CsvImportResult ImportChannelsCsv(const QByteArray& bytes, TStore& store)
{
    CsvImportResult result;
    // The importer holds references to store and result, and both outlive RunCsvImport here.
    Importer importer(store, result);
    RunCsvImport(bytes, importer, result, store);
    return result;
}

}  // namespace exchange
