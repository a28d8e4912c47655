// SPDX-License-Identifier: GPL-3.0-or-later
#include "GenericCsv.h"

#include "ChangeTracker.h"

#include "ChannelImportRules.h"
#include "ChoiceLists.h"
#include "Csv.h"
#include "FieldRules.h"
#include "IntText.h"


#include <array>
#include <map>
#include <optional>
#include <vector>

namespace exchange {

namespace {

enum Column {
    kLocation,
    kName,
    kFrequency,
    kDuplex,
    kOffset,
    kTone,
    kRToneFreq,
    kCToneFreq,
    kDtcsCode,
    kDtcsPolarity,
    kMode,
    kTStep,
    kSkip,
    kComment,
    kColumnCount
};

constexpr std::array<const char*, kColumnCount> kHeader{
    "Location",  "Name",     "Frequency",    "Duplex", "Offset", "Tone", "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "Mode",   "TStep",  "Skip", "Comment"};

// The tone and code other tools fill in when a row uses neither.
const QString kIdleTone = QStringLiteral("88.5");
const QString kIdleDcs = QStringLiteral("023");

QString Latin(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

bool Same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// ---- decimal numbers ----

// "146.52", "0.6", "12.50" as a whole count of units of 10^-decimals: digits, then
// optionally a point and digits; fraction digits beyond `decimals` only when they are zeros,
// so no value is cut. Nothing for anything else (signs, blanks inside, exponents).
std::optional<std::int64_t> DecimalUnits(const QString& text, int decimals)
{
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    while (fraction.size() > decimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 6 || fraction.size() > decimals)
        return std::nullopt;
    for (const QString& part : {whole, fraction})
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
    std::int64_t v = whole.isEmpty() ? 0 : whole.toLongLong();
    for (int i = 0; i < decimals; ++i)
        v = v * 10 + (i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
    return v;
}

// A whole count of units of 10^-decimals with exactly `decimals` fraction digits.
QString DecimalText(std::int64_t units, int decimals)
{
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    return QStringLiteral("%1.%2").arg(units / scale).arg(units % scale, decimals, 10, QLatin1Char('0'));
}

QString MHzText(std::int64_t hz)
{
    return DecimalText(hz, 6);
}

// ---- modes ----

// A mode name of the layout: the mode list position it stands for and the bandwidths
// (IF bandwidth positions) it allows. `pinsBandwidth`: the name itself says the bandwidth
// (narrow or wide FM), so it cannot be taken without it.
struct GenericMode {
    const char* name;
    int position;
    std::uint8_t bandwidths;  // bit n: bandwidth position n
    int preferred;            // taken when the channel's bandwidth is not one of them
    bool pinsBandwidth;
};

constexpr std::uint8_t kAnyBandwidth = 0x1F;

// The digital modes take the bandwidth the dialog forces for them.
constexpr GenericMode Digital(const char* name, int position, int forced)
{
    return {name, position, static_cast<std::uint8_t>(1u << forced), forced, false};
}

// The layout's names first, so that the export writes them; then the mode list's own
// names for the modes the layout has no name for (and which other tools may not read).
constexpr GenericMode kModes[] = {
    {"WFM", 10, 0x03, 0, true},  // 200k, 100k
    {"FM", 10, 0x0C, 3, false},  // 30k, 15k
    {"NFM", 10, 0x10, 4, true},  // 6k
    {"AM", 11, kAnyBandwidth, 1, false},
    {"USB", 14, kAnyBandwidth, 0, false},
    {"LSB", 15, kAnyBandwidth, 0, false},
    {"CW", 16, kAnyBandwidth, 0, false},
    Digital("DV", 0, 3),
    Digital("DN", 1, 4),
    Digital("DMR", 2, 4),
    Digital("P25", 5, 3),
    Digital("DSTR", 0, 3),
    Digital("YAES", 1, 4),
    Digital("D-CR", 3, 4),
    Digital("dPMR", 4, 4),
    Digital("P-25", 5, 3),
    Digital("ALIN", 6, 3),
    Digital("T-DM", 7, 2),
    Digital("T-TC", 8, 2),
    Digital("D-AU", 9, 3),
    {"SAH", 12, kAnyBandwidth, 0, false},
    {"SAL", 13, kAnyBandwidth, 0, false},
};

const GenericMode* FindMode(const QString& cell)
{
    for (const GenericMode& m : kModes)
        if (Same(cell.trimmed(), m.name))
            return &m;
    return nullptr;
}

QString ModeNames()
{
    QStringList names;
    for (const GenericMode& m : kModes)
        names << QLatin1String(m.name);
    return names.join(QStringLiteral(", "));
}

bool BandwidthOf(const GenericMode& m, int ifbw)
{
    return ifbw >= 0 && ifbw < 8 && (m.bandwidths >> ifbw & 1u) != 0;
}

// The name the export writes: FM by its bandwidth when that is known; the position's
// first name otherwise; the list's text (empty for a damaged record) when no name has it.
QString ModeName(const TMemChElement& r)
{
    const int position = ModePositionOf(r);
    const bool bandwidthKnown = readstate::ParamsKnown(r.ReadState);
    for (const GenericMode& m : kModes)
        if (m.position == position && (!bandwidthKnown || m.position != 10 || BandwidthOf(m, r.IFBW)))
            return QLatin1String(m.name);
    return Latin(ItemAt(ModeItems, position));
}

// ---- tones and codes ----

// "88.5" for list item "088.5Hz"; the list's own "OFF" and "SRCH" as they are.
QString ToneText(int position)
{
    QString item = Latin(ItemAt(CTCSSItems, position)).trimmed();
    if (position < 2)
        return item;
    item.chop(2);  // "Hz"
    while (item.startsWith(QLatin1Char('0')) && item.indexOf(QLatin1Char('.')) > 1)
        item.remove(0, 1);
    return item;
}

// A tone as "88.5", "088.5Hz" or the list's "OFF"/"SRCH"; -1 when the list has none.
int TonePosition(const QString& cell)
{
    QString t = cell.trimmed();
    for (int i = 0; i < 2; ++i)
        if (Same(t, CTCSSItems[std::size_t(i)].data()))
            return i;
    if (t.endsWith(QLatin1String("Hz"), Qt::CaseInsensitive))
        t.chop(2);
    const std::optional<std::int64_t> tenths = DecimalUnits(t, 1);
    if (!tenths)
        return -1;
    for (int i = 2; i < int(CTCSSItems.size()); ++i)
        if (DecimalUnits(ToneText(i), 1) == tenths)
            return i;
    return -1;
}

// "023" for list item " 23"; "OFF" and "SRCH" as they are.
QString DcsText(int position)
{
    if (position < 2)
        return Latin(ItemAt(DCSItems, position));
    const int code = DCSIndexToCode(position);
    return code < 0 ? QString() : QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
}

// A code as "023", "23" or the list's "OFF"/"SRCH"; -1 when the list has none.
int DcsPosition(const QString& cell)
{
    const QString t = cell.trimmed();
    for (int i = 0; i < 2; ++i)
        if (Same(t, DCSItems[std::size_t(i)].data()))
            return i;
    const std::int64_t code = ReadInt(t.toStdString(), -1);
    if (code <= 0 || code > 777)
        return -1;
    const int position = DCSCodeToIndex(int(code));
    return position >= 2 ? position : -1;
}

// ---- steps ----

QString StepText(std::int32_t hz)
{
    if (hz <= 0)
        return {};
    return hz % 10 == 0 ? DecimalText(hz / 10, 2) : DecimalText(hz, 3);
}

// ---- one channel's row ----

QString TitleCell(const TMemChElement& r)
{
    const std::u16string t = TitleText(r.Title);
    QString text = QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

std::int32_t OffsetEntry(const TStore& s, int index)
{
    return index >= 0 && index < kOffsetCount ? s.OffsetFreqTable[index] : 0;
}

// The row of a channel that holds data. A channel whose parameters were never read leaves
// the offset and tone cells empty: the store holds defaults there, not the receiver's.
QStringList ExportRow(const TStore& s, const TMemChElement& r, int ch)
{
    QStringList row(kColumnCount);
    row[kLocation] = QString::number(ch);
    row[kName] = TitleCell(r);
    row[kFrequency] = MHzText(r.RxFreq);
    if (readstate::ParamsKnown(r.ReadState)) {
        row[kDuplex] = r.OffsetFreq > 0 ? QStringLiteral("+") : r.OffsetFreq < 0 ? QStringLiteral("-") : QString();
        row[kOffset] = MHzText(OffsetEntry(s, OffsetPosition(r.OffsetFreq)));
        const bool tone = r.Dem_SQL_Type == 1 || r.Dem_SQL_Type == 4;
        const bool dcs = r.Dem_SQL_Type == 2;
        row[kTone] = r.Dem_SQL_Type == 1   ? QStringLiteral("TSQL")
                     : r.Dem_SQL_Type == 4 ? QStringLiteral("TSQL-R")
                     : dcs                 ? QStringLiteral("DTCS")
                                           : QString();
        row[kRToneFreq] = row[kCToneFreq] = tone || r.CTCSS_CODE >= 2 ? ToneText(r.CTCSS_CODE) : kIdleTone;
        row[kDtcsCode] = dcs || r.DCS_CODE >= 2 ? DcsText(r.DCS_CODE) : kIdleDcs;
        row[kDtcsPolarity] = QStringLiteral("NN");
    }
    row[kMode] = ModeName(r);
    row[kTStep] = StepText(r.StepFreq);
    row[kSkip] = r.MemFlag_Pass != 0 ? QStringLiteral("S") : QString();
    return row;
}

// ---- import ----

struct CellError {
    int column;
    QString message;
};

// One row's import: the record it starts from, the one it builds, and its errors.
class RowImport {
public:
    RowImport(const TStore& store, int bank, int ch, const QStringList& cells)
        : store_(store),
          bank_(bank),
          ch_(ch),
          cells_(cells),
          stored_(store.MemChData[bank][ch]),
          had_(HoldsData(stored_))
    {
        // A channel that held nothing starts from the blank template.
        base_ = had_ ? stored_ : store.MemChEmptyData;
        base_.ReadState = stored_.ReadState;
        out_ = base_;
        sendsParams_ = WriteSendsParams(ChangedRowReadState(stored_.ReadState, had_));
        if (had_)
            now_ = ExportRow(store, stored_, ch);
    }

    // Builds the record; false with errors() when the row cannot be mapped.
    bool Run()
    {
        Group({kFrequency}, &RowImport::Frequency);
        Group({kName}, &RowImport::Name);
        Group({kSkip}, &RowImport::Skip);
        const TMemChElement beforeBand = out_;
        Group({kMode}, &RowImport::Mode);
        Group({kTStep}, &RowImport::Step);
        Group({kDuplex, kOffset}, &RowImport::Offset);
        Group({kTone, kRToneFreq, kCToneFreq, kDtcsCode, kDtcsPolarity}, &RowImport::Squelch);
        if (!errors_.empty())
            return false;
        // As the dialog's mode pick does: values the row sets no longer follow the band plan.
        const bool bandValues = out_.AMode != beforeBand.AMode || out_.DMode != beforeBand.DMode ||
                                out_.Dem_DModeEnable != beforeBand.Dem_DModeEnable ||
                                out_.StepFreq != beforeBand.StepFreq || out_.OffsetFreq != beforeBand.OffsetFreq ||
                                out_.IFBW != beforeBand.IFBW;
        if (bandValues)
            out_.Dem_AutoBand = 0;
        Finish();
        return errors_.empty();
    }

    const TMemChElement& Record() const { return out_; }
    const std::vector<CellError>& Errors() const { return errors_; }

private:
    // Reads its cells into out_; false, with the errors added, when they cannot be mapped.
    using Reader = bool (RowImport::*)();

    bool Fail(Column column, const QString& message)
    {
        errors_.push_back({column, message});
        return false;
    }

    // Reads a group of cells, unless every one of them shows what the export writes for
    // the stored channel: then its fields stay exactly as stored.
    void Group(std::initializer_list<Column> columns, Reader read)
    {
        if (had_) {
            bool unchanged = true;
            for (Column c : columns)
                unchanged = unchanged && Cell(c) == now_[c];
            if (unchanged)
                return;
        }
        const TMemChElement before = out_;
        if (!(this->*read)())
            return;
        // The mode's bandwidth kept valid is no value of the row's.
        TMemChElement probe = out_;
        if (bandwidthKeptValid_)
            probe.IFBW = before.IFBW;
        if (firstParamColumn_ < 0 && ParamsDiffer(before, probe))
            firstParamColumn_ = *columns.begin();
    }

    QString Cell(Column c) const
    {
        const QString t = cells_[c].trimmed();
        return c == kName ? cells_[c] : t;
    }

    bool Frequency()
    {
        const std::optional<std::int64_t> hz = DecimalUnits(Cell(kFrequency), 6);
        if (!hz || *hz < kMinFreq || *hz > kMaxFreq)
            return Fail(kFrequency, QStringLiteral("frequency \"%1\" is not 0.1 to 3000 MHz").arg(Cell(kFrequency)));
        out_.RxFreq = *hz;
        return true;
    }

    bool Name()
    {
        QString name = Cell(kName);
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        // An unchanged name keeps the stored title exactly, blanks and all.
        if (had_ && name == now_[kName])
            return true;
        if (auto err = ReadTitleCell(name, out_))
            return Fail(kName, *err);
        return true;
    }

    bool Skip()
    {
        const QString s = Cell(kSkip);
        // A priority channel is scanned like any other: the receiver has no priority mark.
        if (s.isEmpty() || Same(s, "P"))
            out_.MemFlag_Pass = 0;
        else if (Same(s, "S"))
            out_.MemFlag_Pass = 1;
        else
            return Fail(kSkip, QStringLiteral("Skip \"%1\" is none of \"\", \"S\", \"P\"").arg(s));
        return true;
    }

    bool Mode()
    {
        const GenericMode* m = FindMode(Cell(kMode));
        if (!m)
            return Fail(kMode, QStringLiteral("unknown mode \"%1\" (one of %2)").arg(Cell(kMode), ModeNames()));
        const ModeFields f = *ModeFieldsOf(m->position);
        out_.Dem_DModeEnable = f.Dem_DModeEnable;
        out_.DMode = f.DMode;
        out_.AMode = f.AMode;
        const int valid = IFBWMaxFor(out_.AMode);
        const bool fits =
            sendsParams_ || m->pinsBandwidth ? BandwidthOf(*m, out_.IFBW) && out_.IFBW <= valid : out_.IFBW <= valid;
        if (fits)
            return true;
        if (sendsParams_ || m->pinsBandwidth) {
            out_.IFBW = static_cast<std::uint8_t>(m->preferred);
        } else {
            // Never sent (the write sends the main command only): the first position keeps
            // the record one the program accepts.
            out_.IFBW = 0;
            bandwidthKeptValid_ = true;
        }
        return true;
    }

    bool Step()
    {
        // An empty step says nothing: the channel keeps its own.
        if (Cell(kTStep).isEmpty())
            return true;
        const std::optional<std::int64_t> hz = DecimalUnits(Cell(kTStep), 3);
        std::int64_t v = hz ? *hz : -1;
        if (v == 8330)
            v = 8333;  // 8.33 kHz, as the receiver itself gives it
        for (std::int32_t step : StepFreqTable)
            if (v == step) {
                out_.StepFreq = step;
                return true;
            }
        return Fail(
            kTStep,
            QStringLiteral("step \"%1\" kHz is not one of the receiver's steps (%2)").arg(Cell(kTStep), StepList()));
    }

    static QString StepList()
    {
        QStringList steps;
        for (std::int32_t s : StepFreqTable)
            steps << (s == 8333 ? QStringLiteral("8.33") : QString::number(s / 1000.0));
        return steps.join(QStringLiteral(", "));
    }

    bool Offset()
    {
        const QString duplex = Cell(kDuplex);
        const QString offset = Cell(kOffset);
        // What the export writes for a channel whose parameters were never read.
        if (duplex.isEmpty() && offset.isEmpty())
            return true;
        if (duplex.isEmpty() || Same(duplex, "off")) {
            out_.OffsetFreq = 0;
            return true;
        }
        if (Same(duplex, "split"))
            return Fail(kDuplex, QStringLiteral("Duplex \"split\" (a transmit frequency of its own) has no place on "
                                                "the receiver, whose channels hold an entry of its offset list"));
        if (duplex != QLatin1String("+") && duplex != QLatin1String("-"))
            return Fail(kDuplex,
                        QStringLiteral("unknown Duplex \"%1\" (one of \"\", \"+\", \"-\", \"off\")").arg(duplex));
        const std::optional<std::int64_t> hz = DecimalUnits(offset, 6);
        if (!hz || *hz >= 1000000000)
            return Fail(kOffset, QStringLiteral("offset \"%1\" is not a frequency in MHz below 1000").arg(offset));
        int entry = 0;
        if (*hz != 0) {
            auto found = OffsetEntryHolding(*hz);
            if (!found)
                return Fail(kOffset, found.error);
            entry = found.entry;
        }
        out_.OffsetFreq = OffsetFreqFromChoice(entry, duplex == QLatin1String("-"));
        return true;
    }

    struct EntryFound {
        int entry = 0;
        QString error;
        explicit operator bool() const { return error.isEmpty(); }
    };

    // The first entry of the offset list that holds `hz` and that the receiver holds too:
    // a fixed entry (20..39), or a user entry (1..19) that was read or typed. Entries are
    // never added or changed here.
    EntryFound OffsetEntryHolding(std::int64_t hz) const
    {
        int unknown = -1;
        for (int n = 1; n < kOffsetCount; ++n) {
            if (store_.OffsetFreqTable[n] != hz)
                continue;
            if (n >= 20 || store_.Known.Offset[n])
                return {n, {}};
            if (unknown < 0)
                unknown = n;
        }
        const QString mhz = MHzText(hz);
        if (unknown >= 0)
            return {0, QStringLiteral("offset %1 MHz is entry %2 of the offset list here, but the receiver's entry %2 "
                                      "was never read (read the offset list first)")
                           .arg(mhz)
                           .arg(unknown, 2, 10, QLatin1Char('0'))};
        return {0, QStringLiteral("no entry of the offset list holds %1 MHz (set one of entries 01..19 to it in "
                                  "the offset list first)")
                       .arg(mhz)};
    }

    bool Squelch()
    {
        const QString tone = Cell(kTone);
        bool allEmpty = true;
        for (Column c : {kTone, kRToneFreq, kCToneFreq, kDtcsCode, kDtcsPolarity})
            allEmpty = allEmpty && Cell(c).isEmpty();
        // What the export writes for a channel whose parameters were never read.
        if (allEmpty)
            return true;
        // "Tone" is a transmit tone only: the receiver decodes none, its squelch stays open.
        if (tone.isEmpty() || Same(tone, "Tone")) {
            out_.Dem_SQL_Type = 0;
            return true;
        }
        if (Same(tone, "TSQL") || Same(tone, "TSQL-R")) {
            const int position = TonePosition(Cell(kCToneFreq));
            if (position < 0)
                return Fail(
                    kCToneFreq,
                    QStringLiteral("cToneFreq \"%1\" is not one of the receiver's CTCSS tones").arg(Cell(kCToneFreq)));
            out_.Dem_SQL_Type = Same(tone, "TSQL") ? 1 : 4;
            out_.CTCSS_CODE = static_cast<std::uint8_t>(position);
            return true;
        }
        if (Same(tone, "DTCS")) {
            const int position = DcsPosition(Cell(kDtcsCode));
            if (position < 0)
                return Fail(
                    kDtcsCode,
                    QStringLiteral("DtcsCode \"%1\" is not one of the receiver's DCS codes").arg(Cell(kDtcsCode)));
            const QString polarity = Cell(kDtcsPolarity);
            if (!polarity.isEmpty() && !Same(polarity, "NN"))
                return Fail(kDtcsPolarity,
                            QStringLiteral("DtcsPolarity \"%1\": the receiver decodes normal polarity (NN) only")
                                .arg(polarity));
            out_.Dem_SQL_Type = 2;
            out_.DCS_CODE = static_cast<std::uint8_t>(position);
            return true;
        }
        return Fail(kTone, QStringLiteral("Tone \"%1\" cannot be set on the receiver (it decodes \"TSQL\", \"TSQL-R\" "
                                          "and \"DTCS\"; \"\" and \"Tone\" leave the squelch open)")
                               .arg(tone));
    }

    void Finish()
    {
        out_.MemFlag_RegistedFlag = 1;
        const bool changed = !SameRecord(out_, stored_);
        if (changed || !had_)
            out_.ReadState = ChangedRowReadState(stored_.ReadState, had_);
        // The template's "AMP" is no one's choice, and cannot be set under 18 MHz: a new
        // channel there takes "OFF", as the dialog falls back to it.
        if (!had_ && AmpRefused(stored_, out_))
            out_.RF_ATT = 1;
        // A write sends the parameters only of a record whose parameters are known; a value
        // it would leave out is refused here rather than taken and never written.
        if (firstParamColumn_ >= 0 && !WriteSendsParams(out_.ReadState))
            errors_.push_back({firstParamColumn_, ParamsNeverReadText(bank_, ch_)});
        if (AmpRefused(stored_, out_))
            errors_.push_back({kFrequency, QStringLiteral("the channel holds AMP, and ") + AmpRefusedText()});
    }

    const TStore& store_;
    const int bank_;
    const int ch_;
    const QStringList& cells_;
    const TMemChElement& stored_;
    const bool had_;
    TMemChElement base_{};
    TMemChElement out_{};
    bool sendsParams_ = false;
    bool bandwidthKeptValid_ = false;
    int firstParamColumn_ = -1;
    QStringList now_;
    std::vector<CellError> errors_;
};

class Importer {
public:
    Importer(const TStore& store, int bank, CsvImportResult& result) : store_(store), bank_(bank), result_(result) {}

    // Maps the header's columns onto ours. Every column the import reads must be there
    // once; Comment and columns of other tools are not read.
    bool Header(const CsvRecord& rec)
    {
        bool ok = true;
        std::vector<int> seen(kColumnCount, 0);
        for (qsizetype f = 0; f < rec.fields.size(); ++f) {
            const QString name = rec.fields[f].trimmed();
            for (int c = 0; c < kColumnCount; ++c) {
                if (!Same(name, kHeader[std::size_t(c)]))
                    continue;
                if (seen[std::size_t(c)]++) {
                    Add(rec.line, int(f) + 1, name, QStringLiteral("column given twice"));
                    ok = false;
                }
                fileColumn_[c] = int(f);
            }
        }
        for (int c = 0; c < kColumnCount; ++c)
            if (!seen[std::size_t(c)] && c != kComment) {
                Add(rec.line, 0, {}, QStringLiteral("column \"%1\" is missing").arg(QLatin1String(kHeader[c])));
                ok = false;
            }
        fields_ = rec.fields.size();
        return ok;
    }

    void Row(const CsvRecord& rec)
    {
        ++result_.rows;
        if (rec.fields.size() != fields_) {
            Add(rec.line, 0, {}, QStringLiteral("%1 fields, the header has %2").arg(rec.fields.size()).arg(fields_));
            return;
        }
        QStringList cells(kColumnCount);
        for (const auto& [c, f] : fileColumn_)
            cells[c] = rec.fields[f];
        const std::int64_t ch = ReadInt(cells[kLocation].trimmed().toStdString(), -1);
        if (ch < 0 || ch >= kMemChPerBank) {
            AddAt(rec.line, kLocation,
                  QStringLiteral("location \"%1\" is not a channel 0..%2 of a bank")
                      .arg(cells[kLocation].trimmed())
                      .arg(kMemChPerBank - 1));
            return;
        }
        if (const auto it = lineOf_.find(int(ch)); it != lineOf_.end()) {
            AddAt(rec.line, kLocation,
                  QStringLiteral("channel %1 was already given on line %2").arg(ch).arg(it->second));
            return;
        }
        lineOf_[int(ch)] = rec.line;
        RowImport row(store_, bank_, int(ch), cells);
        if (row.Run())
            pending_.push_back({int(ch), row.Record()});
        for (const CellError& e : row.Errors())
            AddAt(rec.line, e.column, e.message);
    }

    void Apply(TStore& store)
    {
        for (const auto& [ch, rec] : pending_) {
            TMemChElement& target = store.MemChData[bank_][ch];
            if (!SameRecord(target, rec)) {
                target = rec;
                ++result_.changedChannels;
                result_.changedNames.push_back(RecordName(ChannelId(bank_, ch)));
            }
        }
    }

    void Add(int line, int column, const QString& name, const QString& message)
    {
        result_.errors.push_back({line, column, name, message});
    }

private:
    void AddAt(int line, int column, const QString& message)
    {
        Add(line, fileColumn_.at(column) + 1, QLatin1String(kHeader[std::size_t(column)]), message);
    }

    const TStore& store_;
    const int bank_;
    CsvImportResult& result_;
    std::map<int, int> fileColumn_;  // our column -> the file's, from 0
    qsizetype fields_ = 0;
    std::map<int, int> lineOf_;  // channel -> line of its row
    std::vector<std::pair<int, TMemChElement>> pending_;
};

}  // namespace

QStringList GenericCsvHeader()
{
    QStringList h;
    for (const char* name : kHeader)
        h << QLatin1String(name);
    return h;
}

QByteArray ExportGenericCsv(const TStore& store, int bank)
{
    QString text = CsvLine(GenericCsvHeader());
    if (bank < 0 || bank >= kMemBankCount)
        return text.toUtf8();
    for (int ch = 0; ch < kMemChPerBank; ++ch)
        if (HoldsData(store.MemChData[bank][ch]))
            text += CsvLine(ExportRow(store, store.MemChData[bank][ch], ch));
    return text.toUtf8();
}

CsvImportResult ImportGenericCsv(const QByteArray& bytes, int bank, TStore& store)
{
    CsvImportResult result;
    Importer importer(store, bank, result);
    if (bank < 0 || bank >= kMemBankCount) {
        importer.Add(0, 0, {}, QStringLiteral("bank %1 is not a memory bank 00..%2").arg(bank).arg(kMemBankCount - 1));
        return result;
    }
    RunCsvImport(bytes, importer, result, store);
    return result;
}

}  // namespace exchange
