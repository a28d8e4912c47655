// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParamAnswers.h"

#include "BandPlan.h"
#include "ChoiceLists.h"
#include "DModeCode.h"
#include "FreqText.h"
#include "OffsetList.h"
#include "ValueRanges.h"

#include <limits>

namespace protocol {

// Character 0 of the field is not read. at() gives an empty view past the end, so ReadInt falls
// back to its default of 10, which the 0..9 tests reject. For example, "0F3" gives analog with
// AMode 3, and "050" gives digital with the mode for code digit 5 and AMode 0.
std::optional<TModeCode> ParseModeCode(std::string_view field)
{
    auto at = [&](std::size_t i) { return i < field.size() ? field.substr(i, 1) : std::string_view{}; };
    TModeCode mode;
    if (at(1) == "F") {
        mode.Dem_DModeEnable = 0;
        mode.DMode = 0;
    } else {
        const std::int64_t digit = ReadInt(at(1), 10);
        if (!InRange(digit, 0, 9))
            return std::nullopt;
        mode.Dem_DModeEnable = 1;
        mode.DMode = static_cast<std::uint8_t>(DModeFromCodeDigit(static_cast<int>(digit)));
    }
    const std::int64_t amode = ReadInt(at(2), 10);
    if (!InRange(amode, 0, 9))
        return std::nullopt;
    mode.AMode = static_cast<std::uint8_t>(amode);
    return mode;
}

// The search starts past the "MD" key itself, and a hit at or beyond "PT" is discarded. An "AU"
// inside the title, which follows "TT", is therefore never taken as a field.
std::optional<std::size_t> FindOptionalAU(std::string_view line, std::size_t md, std::size_t pt)
{
    const std::size_t au = line.find("AU", md + 2);
    if (au == std::string_view::npos || au >= pt)
        return std::nullopt;
    return au;
}

// The checks run in order of precedence: a nonzero CI result wins over DI, and DI wins over SI.
// For example, CI 0, SI 1 and DI 1 give 2 (DCS). ParamSetCommands sends the inverse of this
// mapping.
std::uint8_t SquelchTypeFromResults(const TSquelchResults& r)
{
    if (r.CmdCI_Res == 1)
        return 1;  // CTC
    if (r.CmdCI_Res == 2)
        return 4;  // RTN
    if (r.CmdDI_Res == 1)
        return 2;  // DCS
    if (r.CmdSI_Res == 1)
        return 3;  // SCR
    return 0;      // OFF
}

// The range test comes first so that the cast to int stays bounded. A negative index from the
// lookup means the answer has no list entry.
std::optional<std::uint8_t> CtcssCodeFromAnswer(std::int64_t v)
{
    if (!InRange(v, 0, 99))
        return std::nullopt;
    const int index = CTCSSAnswerToIndex(static_cast<int>(v));
    return index < 0 ? std::nullopt : std::optional<std::uint8_t>(static_cast<std::uint8_t>(index));
}

// The DS parser's default of 800 falls in neither accepted range, so an unreadable field yields
// nothing.
std::optional<std::uint8_t> DcsCodeFromAnswer(std::int64_t v)
{
    if (!InRange(v, 0, 777) && v != 999)
        return std::nullopt;
    const int index = DCSCodeToIndex(static_cast<int>(v));
    return index < 0 ? std::nullopt : std::optional<std::uint8_t>(static_cast<std::uint8_t>(index));
}

// The entry number is the two characters after the key; its default of 40 fails the 1..39 test.
// The frequency is read from up to 10 characters after "RF", wherever "RF" stands in the line.
bool ParamRes_OL(std::string_view cut, TParamContext& ctx)
{
    const std::int64_t index = ReadInt(cut.size() > 2 ? cut.substr(2, 2) : std::string_view{}, 40);
    const std::size_t rf = cut.find("RF");
    if (rf == std::string_view::npos || !InRange(index, 1, 39))
        return false;
    const std::int64_t hz = DotStrToMHz(cut.substr(rf + 2, 10));
    // A frequency the conversion rejects (or one that does not fit the 32-bit entry)
    // leaves the entry as it was, like every other rejected frequency answer.
    if (!InRange(hz, 0, std::numeric_limits<std::int32_t>::max()))
        return false;
    // Marking the entry known is what lets OffsetFreqSetCommand send entries 01..19 later.
    ctx.OffsetFreqTable[index] = static_cast<std::int32_t>(hz);
    ctx.Known.Offset[index] = true;
    // Entry 39 is the last query AppendOffsetQueries queues, so the callback fires when it is
    // stored, whether or not the other entries arrived.
    if (index == 39 && ctx.OffsetListComplete)
        ctx.OffsetListComplete();
    return true;
}

// The default of 10 falls outside 0..2, so an unreadable region changes nothing and fires no
// callback.
bool ParamRes_AZ(std::string_view cut, TParamContext& ctx)
{
    const std::int64_t v = FieldInt(cut, 1, 10);
    if (!InRange(v, 0, 2))
        return false;
    ctx.Region = static_cast<std::int32_t>(v);
    ctx.Known.Region = true;
    if (ctx.RegionChanged)
        ctx.RegionChanged(static_cast<int>(v));
    return true;
}

// Only "OL" and "AZ" are excluded, so any other string, even one outside kSharedKeys, counts as a
// record key.
bool IsRecordKey(std::string_view key)
{
    return key != "OL" && key != "AZ";
}

namespace {

// Returns kSharedKeys.size() (26) for an unknown key; every caller checks against the array size
// before indexing.
std::size_t SharedKeyIndex(std::string_view key)
{
    for (std::size_t i = 0; i < kSharedKeys.size(); ++i)
        if (kSharedKeys[i] == key)
            return i;
    return kSharedKeys.size();
}

}  // namespace

// A new recall disarms the guard until a receive-state answer names this same target.
void TDetailChainGuard::RecallSent(int target)
{
    recalled_ = target;
    armed_ = false;
}

// Arms only when a recall is pending and the answer names it; taken_ is cleared so each chain's
// completeness and its DI precondition start fresh.
void TDetailChainGuard::FocusAnswered(int target, bool auQueried)
{
    armed_ = recalled_ != kNoTarget && target == recalled_;
    auQueried_ = auQueried;
    taken_.fill(false);
}

void TDetailChainGuard::Disarm()
{
    recalled_ = kNoTarget;
    armed_ = false;
}

// DI computes the squelch type from ctx.Squelch, which keeps the last CI and SI results of either
// family; requiring both taken in this chain keeps an earlier record's values out.
bool TDetailChainGuard::MayStore(std::string_view key) const
{
    if (!armed_)
        return false;
    if (key == "DI")
        return taken_[SharedKeyIndex("CI")] && taken_[SharedKeyIndex("SI")];
    return true;
}

// Unknown keys are ignored, so only positions of kSharedKeys are ever set.
void TDetailChainGuard::Taken(std::string_view key)
{
    const std::size_t i = SharedKeyIndex(key);
    if (i < taken_.size())
        taken_[i] = true;
}

// The loop skips "OL" and "AZ" (not record keys), "TS" (the closing answer still being handled)
// and "AU" when the chain did not ask for it. For example, a chain without "AU" is complete once
// its other 22 record keys are taken.
bool TDetailChainGuard::Complete() const
{
    for (std::size_t i = 0; i < kSharedKeys.size(); ++i) {
        const std::string_view key = kSharedKeys[i];
        if (!IsRecordKey(key) || key == "TS" || (key == "AU" && !auQueried_))
            continue;
        if (!taken_[i])
            return false;
    }
    return true;
}

// Each default is one past the key's highest value, so an unreadable field is always rejected.
// small reads one character; ranged reads `width` characters.
bool ParamAnswer(std::string_view key, std::string_view cut, TParamBlock& rec, TParamContext& ctx)
{
    // One-character flag or small index: the value goes into the field when in range.
    auto small = [&](std::uint8_t& field, std::int64_t dflt, std::int64_t hi) {
        const std::int64_t v = FieldInt(cut, 1, dflt);
        if (!InRange(v, 0, hi))
            return false;
        field = static_cast<std::uint8_t>(v);
        return true;
    };
    // A wider number: stored when within lo..hi.
    auto ranged = [&](auto& field, std::size_t width, std::int64_t dflt, std::int64_t lo, std::int64_t hi) {
        const std::int64_t v = FieldInt(cut, width, dflt);
        if (!InRange(v, lo, hi))
            return false;
        field = static_cast<std::remove_reference_t<decltype(field)>>(v);
        return true;
    };

    if (key == "AU")
        return small(rec.Dem_AutoBand, 10, 1);
    if (key == "IF") {
        // The limit depends on rec.AMode as it stands now, so the main answer's mode must already
        // be in the record for the right limit to apply.
        return small(rec.IFBW, 10, IFBWMaxFor(rec.AMode));
    }
    if (key == "AT")
        return small(rec.RF_ATT, 10, 2);
    if (key == "OL")
        return ParamRes_OL(cut, ctx);
    // The sign is the one-character field, and the magnitude is read from positions 3..4, after
    // the key and the sign. Its default of 50 fails 0..39, and a missing sign is rejected too.
    if (key == "OF") {
        const std::string_view sign = Field(cut, 1);
        const std::int64_t v = ReadInt(cut.size() > 3 ? cut.substr(3, 2) : std::string_view{}, 50);
        if ((sign != "+" && sign != "-") || !InRange(v, 0, 39))
            return false;
        rec.OffsetFreq = static_cast<std::int16_t>(sign == "-" ? -v : v);
        return true;
    }
    if (key == "SQ")
        return small(rec.RF_SQ_N_L_Type, 4, 2);
    if (key == "NR")
        return small(rec.Dem_DENOIS, 4, 3);
    if (key == "AC")
        return small(rec.RF_AGC, 4, 3);
    // A new CI clears the SI and DI results so they cannot mix with this CI. Queried in the order
    // CI, SI, DI, the three answers then settle the type: for example, CI 0, SI 1, DI 0 gives 3
    // (SCR).
    if (key == "CI") {
        const std::int64_t v = FieldInt(cut, 1, 3);
        if (!InRange(v, 0, 2))
            return false;
        ctx.Squelch.CmdCI_Res = static_cast<std::int32_t>(v);
        ctx.Squelch.CmdSI_Res = 0;
        ctx.Squelch.CmdDI_Res = 0;
        return true;
    }
    if (key == "SI") {
        const std::int64_t v = FieldInt(cut, 1, 2);
        if (!InRange(v, 0, 1))
            return false;
        ctx.Squelch.CmdSI_Res = static_cast<std::int32_t>(v);
        return true;
    }
    if (key == "DI") {
        const std::int64_t v = FieldInt(cut, 1, 2);
        if (!InRange(v, 0, 1))
            return false;
        ctx.Squelch.CmdDI_Res = static_cast<std::int32_t>(v);
        rec.Dem_SQL_Type = SquelchTypeFromResults(ctx.Squelch);
        return true;
    }
    // The width is two characters, and the default of 100 fails the 0..99 test.
    if (key == "CN") {
        const auto code = CtcssCodeFromAnswer(FieldInt(cut, 2, 100));
        if (code)
            rec.CTCSS_CODE = *code;
        return code.has_value();
    }
    if (key == "SC")
        return ranged(rec.VoiceSCR, 3, 900, kMinVoiceScr, kMaxVoiceScr);
    if (key == "DS") {
        const auto code = DcsCodeFromAnswer(FieldInt(cut, 3, 800));
        if (code)
            rec.DCS_CODE = *code;
        return code.has_value();
    }
    if (key == "DJ")
        return small(rec.Dem_DigiDecode, 10, 1);
    if (key == "DC")
        return ranged(rec.DCR_CODE, 5, 32768, 0, kMaxDcrCode);
    if (key == "DW")
        return ranged(rec.DCR_WHITE, 3, 512, 0, kMaxDcrWhite);
    if (key == "NM")
        return small(rec.NXDN_RANCodeMute, 10, 1);
    if (key == "NC")
        return ranged(rec.NXDN_RANCode, 2, 65, 0, kMaxRanCode);
    if (key == "OT")
        return small(rec.Dem_DMR_Slot, 4, 3);
    if (key == "CM")
        return small(rec.DMR_ColorCodeMute, 10, 1);
    if (key == "CC")
        return ranged(rec.DMR_ColorCode, 2, 17, 0, kMaxColorCode);
    if (key == "PM")
        return small(rec.P25_NACCodeMute, 10, 1);
    // The value is three hex characters; for example, "1A3" gives 419. The default of 4096 is one
    // past the largest twelve-bit value.
    if (key == "PC") {
        const std::int64_t v = ReadHex(Field(cut, 3), 4096);
        if (!InRange(v, 0, 4095))
            return false;
        rec.P25_NACCode = static_cast<std::uint16_t>(v);
        return true;
    }
    if (key == "TS")
        return small(rec.RF_TETRA_Slot, 4, 3);
    if (key == "AZ")
        return ParamRes_AZ(cut, ctx);
    // A key that matches none of the branches takes nothing.
    return false;
}

// "OL" and "AZ" are parsed into a throwaway block because they write only to ctx, and the result
// is false because no record field was taken. For record keys, the guard is checked before
// parsing, so a disarmed chain's CI, SI or DI answer never changes ctx.Squelch.
bool ChainParamAnswer(TDetailChainGuard& guard, std::string_view key, std::string_view cut, TParamBlock* focused,
                      TParamContext& ctx)
{
    if (!IsRecordKey(key)) {
        TParamBlock unused{};
        ParamAnswer(key, cut, unused, ctx);
        return false;
    }
    if (!focused || !guard.MayStore(key) || !ParamAnswer(key, cut, *focused, ctx))
        return false;
    guard.Taken(key);
    return true;
}

// Unknown keys read as not seen.
bool TAnswered::Has(std::string_view key) const
{
    const std::size_t i = SharedKeyIndex(key);
    return i < Keys.size() && Keys[i];
}

void TAnswered::Take(std::string_view key)
{
    const std::size_t i = SharedKeyIndex(key);
    if (i < Keys.size())
        Keys[i] = true;
}

namespace {

// The fields a main answer ("MX", "SE") carries, of both record kinds.
constexpr std::string_view kMainFields[] = {"RxFreq",          "LowFreq",  "HighFreq",           "StepFreq",
                                            "AdjFreq",         "AMode",    "DMode",              "Dem_DModeEnable",
                                            "MemFlag_Pass",    "Title",    "MemFlag_ProtectFlag", "Flags_ProtectFlag",
                                            "MemFlag_RegistedFlag",        "Flags_RegistedFlag"};

// Each parameter field with the key whose answer fills it ("DI" settles the squelch type
// from this chain's "CI" and "SI").
struct TFieldKey {
    // Matched against the record field names that FieldSeen and AnswerKeyOf are asked about.
    std::string_view field;
    std::string_view key;
    // Copies just this one field from one block to the other, for MergeSeen.
    void (*copy)(const TParamBlock& from, TParamBlock& to);
};
// #F turns the member name into the table's field string, so the name and the copied member cannot
// differ; the capture-free lambda converts to the plain function pointer.
#define KESTREL_FIELD_KEY(F, K) TFieldKey{#F, K, [](const TParamBlock& from, TParamBlock& to) { to.F = from.F; }}
const TFieldKey kFieldKeys[] = {
    KESTREL_FIELD_KEY(Dem_AutoBand, "AU"),     KESTREL_FIELD_KEY(IFBW, "IF"),
    KESTREL_FIELD_KEY(RF_ATT, "AT"),           KESTREL_FIELD_KEY(OffsetFreq, "OF"),
    KESTREL_FIELD_KEY(RF_SQ_N_L_Type, "SQ"),   KESTREL_FIELD_KEY(Dem_DENOIS, "NR"),
    KESTREL_FIELD_KEY(RF_AGC, "AC"),           KESTREL_FIELD_KEY(Dem_SQL_Type, "DI"),
    KESTREL_FIELD_KEY(CTCSS_CODE, "CN"),       KESTREL_FIELD_KEY(VoiceSCR, "SC"),
    KESTREL_FIELD_KEY(DCS_CODE, "DS"),         KESTREL_FIELD_KEY(Dem_DigiDecode, "DJ"),
    KESTREL_FIELD_KEY(DCR_CODE, "DC"),         KESTREL_FIELD_KEY(DCR_WHITE, "DW"),
    KESTREL_FIELD_KEY(NXDN_RANCodeMute, "NM"), KESTREL_FIELD_KEY(NXDN_RANCode, "NC"),
    KESTREL_FIELD_KEY(Dem_DMR_Slot, "OT"),     KESTREL_FIELD_KEY(DMR_ColorCodeMute, "CM"),
    KESTREL_FIELD_KEY(DMR_ColorCode, "CC"),    KESTREL_FIELD_KEY(P25_NACCodeMute, "PM"),
    KESTREL_FIELD_KEY(P25_NACCode, "PC"),      KESTREL_FIELD_KEY(RF_TETRA_Slot, "TS"),
};
#undef KESTREL_FIELD_KEY

}  // namespace

// Linear search through kFieldKeys; each field appears in it once.
std::optional<std::string_view> AnswerKeyOf(std::string_view field)
{
    for (const TFieldKey& f : kFieldKeys)
        if (f.field == field)
            return f.key;
    return std::nullopt;
}

namespace {

bool IsMainField(std::string_view field)
{
    for (std::string_view m : kMainFields)
        if (m == field)
            return true;
    return false;
}

}  // namespace

bool AnyAnswerCarries(std::string_view field)
{
    return AnswerKeyOf(field).has_value() || IsMainField(field);
}

// A field carried by a key counts only through that key's answer; the five main-answer fields
// count through Main.
bool TAnswered::FieldSeen(std::string_view field) const
{
    if (const auto key = AnswerKeyOf(field))
        return Has(*key);
    return IsMainField(field) && Main;
}

// Starting from `old` keeps every unseen field at its prior value. From the main answer, only the
// step, adjust and mode fields are taken here.
TParamBlock MergeSeen(const TParamBlock& old, const TParamBlock& read, const TAnswered& seen)
{
    TParamBlock out = old;
    if (seen.Main) {
        out.StepFreq = read.StepFreq;
        out.AdjFreq = read.AdjFreq;
        out.Dem_DModeEnable = read.Dem_DModeEnable;
        out.DMode = read.DMode;
        out.AMode = read.AMode;
    }
    for (const TFieldKey& f : kFieldKeys)
        if (seen.Has(f.key))
            f.copy(read, out);
    return out;
}

// CI, SI and DI are queued in that order because MayStore holds DI back until this chain's CI and
// SI are taken, and TS comes last as the closing answer. The count is 4 (RX, AU, IF, AT) plus 21,
// which is 25 (kMaxParamQueries), or 24 when the main answer carried AU, plus 39 offset queries on
// the first chain.
void AppendParamQueries(bool auInMain, std::int32_t& cmdOLReceivedFlag, TCommandList& out)
{
    const char* const opt = "[1](200)";
    out.push_back({"RX", opt});
    if (!auInMain)
        out.push_back({"AU", opt});
    out.push_back({"IF", opt});
    out.push_back({"AT", opt});
    AppendOffsetQueries(cmdOLReceivedFlag, out);
    for (const char* key : {"OF", "SQ", "NR", "AC", "CI", "SI", "DI", "CN", "SC", "DS", "DJ",
                            "DC", "DW", "NM", "NC", "OT", "CM", "CC", "PM", "PC", "TS"})
        out.push_back({key, opt});
}

// Every key is found from the start of the line, and each value runs to the next key. If any of
// the five keys is missing, nothing is returned.
std::optional<TMainAnswerTail> ParseMainAnswerTail(std::string_view line)
{
    constexpr auto npos = std::string_view::npos;
    const std::size_t st = line.find("ST"), sh = line.find("SH"), md = line.find("MD"), pt = line.find("PT"),
                      tt = line.find("TT");
    for (std::size_t p : {st, sh, md, pt, tt})
        if (p == npos)
            return std::nullopt;
    // "AU" is a field only between "MD" and "PT"; the letters in a title are text.
    const auto au = FindOptionalAU(line, md, pt);

    TMainAnswerTail tail;
    tail.StepFreq = DotStrTokHz(FieldBetween(line, st, sh));
    tail.AdjFreq = DotStrTokHz(FieldBetween(line, sh, md));
    // Both steps are bounded by 0..kMaxStep; a failed conversion gives a value this test rejects.
    if (!InRange(tail.StepFreq, 0, kMaxStep) || !InRange(tail.AdjFreq, 0, kMaxStep))
        return std::nullopt;
    // The mode field ends at "AU" when that field is present, else at "PT".
    const auto mode = ParseModeCode(FieldBetween(line, md, au ? *au : pt));
    if (!mode)
        return std::nullopt;
    tail.Mode = *mode;
    if (au) {
        const std::int64_t autoBand = ReadInt(FieldBetween(line, *au, pt), 10);
        if (!InRange(autoBand, 0, 1))
            return std::nullopt;
        tail.AutoBand = static_cast<std::uint8_t>(autoBand);
    }
    const std::int64_t protect = ReadInt(FieldBetween(line, pt, tt), 10);
    if (!InRange(protect, 0, 1))
        return std::nullopt;
    tail.Protect = static_cast<std::uint8_t>(protect);
    // Takes at most 12 characters after "TT", and fewer when the line ends sooner.
    tail.Title = Latin1ToUtf16(line.substr(tt + 2, 12));
    return tail;
}

// Protect and Title are not stored here.
void ApplyMainAnswerTail(const TMainAnswerTail& tail, TParamBlock& rec)
{
    rec.StepFreq = tail.StepFreq;
    rec.AdjFreq = tail.AdjFreq;
    rec.Dem_DModeEnable = tail.Mode.Dem_DModeEnable;
    rec.DMode = tail.Mode.DMode;
    rec.AMode = tail.Mode.AMode;
    if (tail.AutoBand)
        rec.Dem_AutoBand = *tail.AutoBand;
}

// Inverse of ParseModeCode. For example, analog AMode 3 gives "0F3", and digital with code digit 5
// gives "050". A digital mode always sends AMode 0.
std::string ModeCodeParam(std::uint8_t dModeEnable, std::uint8_t dMode, std::uint8_t aMode)
{
    if (dModeEnable == 1) {
        int digit = CodeDigitFromDMode(dMode);
        if (digit < 0)
            digit = CodeDigitFromDMode(kAutoDigitalSelects);
        return "0" + std::to_string(digit) + "0";
    }
    return "0F" + std::to_string(aMode);
}

// For example, 5 gives "+5", 0 gives "0" and -12 gives "-12"; no zero padding is added.
std::string OffsetParam(std::int16_t offsetFreq)
{
    return offsetFreq > 0 ? "+" + std::to_string(offsetFreq) : std::to_string(offsetFreq);
}

// There are 24 commands when all are sent (kParamSetCommandsMax). IF, AT, AC and SC are
// conditional, so the list has at least 20. IF goes only when auto-band is off, and AC only for
// AMode other than 0.
TCommandList ParamSetCommands(const TParamBlock& rec, std::int64_t freq)
{
    auto num = [](int v) { return std::to_string(v); };
    const char* const quick = "[-1](200)";
    const std::uint8_t sql = rec.Dem_SQL_Type;
    TCommandList out;
    // The receive state proves the recall took: without it the set commands could act on
    // another record, so the record is given up when it does not come.
    out.push_back({"RX", "[1](200)", {}, true});
    if (rec.Dem_AutoBand == 0)
        out.push_back({"IF" + num(rec.IFBW), "[1](200)"});
    // The receiver has no AMP under 18 MHz; it keeps its own setting there.
    if (!(rec.RF_ATT == 0 && freq > 0 && freq < kAmpMinFreq))
        out.push_back({"AT" + num(rec.RF_ATT), quick});
    out.push_back({"OF" + OffsetParam(rec.OffsetFreq), "[1](500)"});
    out.push_back({"SQ" + num(rec.RF_SQ_N_L_Type), quick});
    out.push_back({"NR" + num(rec.Dem_DENOIS), quick});
    if (rec.AMode != 0)
        out.push_back({"AC" + num(rec.RF_AGC), quick});
    // The three squelch commands encode Dem_SQL_Type as SquelchTypeFromResults reads it back: 1
    // gives CI1, 4 gives CI2, 3 gives SI1, 2 gives DI1, and 0 gives all zeros.
    out.push_back({"CI" + num(sql == 1 ? 1 : sql == 4 ? 2 : 0), quick});
    out.push_back({"SI" + num(sql == 3 ? 1 : 0), quick});
    out.push_back({"DI" + num(sql == 2 ? 1 : 0), quick});
    out.push_back({"CN" + num(rec.CTCSS_CODE), quick});
    // 0 is no scrambler value (200..700): a record never given one keeps the receiver's.
    if (rec.VoiceSCR != 0)
        out.push_back({"SC" + num(rec.VoiceSCR), quick});
    out.push_back({"DS" + num(rec.DCS_CODE), quick});
    out.push_back({"DJ" + num(rec.Dem_DigiDecode), quick});
    out.push_back({"DC" + num(rec.DCR_CODE), quick});
    out.push_back({"DW" + num(rec.DCR_WHITE), quick});
    out.push_back({"NM" + num(rec.NXDN_RANCodeMute), quick});
    out.push_back({"NC" + num(rec.NXDN_RANCode), quick});
    out.push_back({"OT" + num(rec.Dem_DMR_Slot), quick});
    out.push_back({"CM" + num(rec.DMR_ColorCodeMute), quick});
    out.push_back({"CC" + num(rec.DMR_ColorCode), quick});
    out.push_back({"PM" + num(rec.P25_NACCodeMute), quick});
    out.push_back({"PC" + num(rec.P25_NACCode), quick});
    out.push_back({"TS" + num(rec.RF_TETRA_Slot), quick});
    return out;
}

}  // namespace protocol
