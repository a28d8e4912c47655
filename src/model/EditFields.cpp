// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditFields.h"

#include "ChoiceLists.h"

#include <algorithm>
#include <iterator>

namespace editfields {

namespace {

// The fields that are one member of the record each.
template <class T>
struct Member {
    // A pointer to member lets one table row drive both the compare in SameValue and the copy in
    // Take.
    Field field;
    T TMemChElement::*member;
};

// Each of these fields is one byte member, compared and copied raw.
const Member<std::uint8_t> kBytes[] = {
    {Field::Protect, &TMemChElement::MemFlag_ProtectFlag},
    {Field::Pass, &TMemChElement::MemFlag_Pass},
    {Field::AttAmp, &TMemChElement::RF_ATT},
    {Field::SqType, &TMemChElement::RF_SQ_N_L_Type},
    {Field::NoiseReduction, &TMemChElement::Dem_DENOIS},
    {Field::Agc, &TMemChElement::RF_AGC},
    {Field::SqlType, &TMemChElement::Dem_SQL_Type},
    {Field::Ctcss, &TMemChElement::CTCSS_CODE},
    {Field::Dcs, &TMemChElement::DCS_CODE},
    {Field::DigiDecode, &TMemChElement::Dem_DigiDecode},
    {Field::IfInvert, &TMemChElement::RF_IF_Inv},
    {Field::NxdnRanMute, &TMemChElement::NXDN_RANCodeMute},
    {Field::NxdnRan, &TMemChElement::NXDN_RANCode},
    {Field::DmrSlot, &TMemChElement::Dem_DMR_Slot},
    {Field::DmrColorMute, &TMemChElement::DMR_ColorCodeMute},
    {Field::DmrColor, &TMemChElement::DMR_ColorCode},
    {Field::P25NacMute, &TMemChElement::P25_NACCodeMute},
    {Field::TetraSlot, &TMemChElement::RF_TETRA_Slot},
};
// The 16-bit fields; Find scans kBytes first, then this table.
const Member<std::uint16_t> kWords[] = {
    {Field::VoiceScr, &TMemChElement::VoiceSCR},
    {Field::DcrCode, &TMemChElement::DCR_CODE},
    {Field::DcrWhite, &TMemChElement::DCR_WHITE},
    {Field::P25Nac, &TMemChElement::P25_NACCode},
};

template <class T, std::size_t N>
const Member<T>* Find(const Member<T> (&table)[N], Field f)
{
    // The scan is linear and returns the row or nullptr; each field appears in at most one table.
    const auto it = std::find_if(std::begin(table), std::end(table), [f](const Member<T>& m) { return m.field == f; });
    return it == std::end(table) ? nullptr : it;
}

}  // namespace

bool IsParam(Field f)
{
    // Every field but these four is a parameter, IFBW and both offset halves included.
    return f != Field::Title && f != Field::Mode && f != Field::Protect && f != Field::Pass;
}

bool AnyParam(const FieldSet& set)
{
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (set.test(i) && IsParam(static_cast<Field>(i)))
            return true;
    return false;
}

bool SameValue(const TMemChElement& a, const TMemChElement& b, Field f)
{
    // Both branches dereference the matched member in each record and compare the raw values.
    if (const auto* m = Find(kBytes, f))
        return a.*(m->member) == b.*(m->member);
    if (const auto* m = Find(kWords, f))
        return a.*(m->member) == b.*(m->member);
    switch (f) {
    // The whole array is compared, including bytes after any terminator.
    case Field::Title: return std::equal(std::begin(a.Title), std::end(a.Title), std::begin(b.Title));
    // The derived position is compared, not the raw fields, so two analog records that differ only
    // in DMode count as the same.
    case Field::Mode: return ModePositionOf(a) == ModePositionOf(b);
    case Field::IFBW: return ModePositionOf(a) == ModePositionOf(b) && a.IFBW == b.IFBW;
    case Field::OffsetMinus: return OffsetMinus(a.OffsetFreq) == OffsetMinus(b.OffsetFreq);
    // The size half compares magnitudes only, so +7 and -7 match here.
    case Field::OffsetIndex: return OffsetPosition(a.OffsetFreq) == OffsetPosition(b.OffsetFreq);
    // Also returns true for Count and any value outside the enum.
    default: return true;
    }
}

void Take(const TMemChElement& from, TMemChElement& to, Field f)
{
    if (const auto* m = Find(kBytes, f)) {
        to.*(m->member) = from.*(m->member);
        return;
    }
    if (const auto* m = Find(kWords, f)) {
        to.*(m->member) = from.*(m->member);
        return;
    }
    switch (f) {
    case Field::Title: std::copy(std::begin(from.Title), std::end(from.Title), std::begin(to.Title)); break;
    case Field::Mode: {
        // The mode pick as the dialog makes it; ReadState stays as it is, as a channel
        // dialog leaves a read channel's state.
        const std::uint8_t state = to.ReadState;
        // ApplyModePick forces a digital width or keeps `to`'s own analog width. For a damaged
        // source mode it returns false and leaves `to` unchanged.
        ApplyModePick(to, ModePositionOf(from));
        // Restoring the state undoes ApplyModePick's raise of ReadState from 0 to 1.
        to.ReadState = state;
        break;
    }
    case Field::IFBW:
        // The raw position is copied unchecked against `to`'s mode, which is why Mode must be
        // taken first.
        to.IFBW = from.IFBW;
        to.Dem_AutoBand = 0;
        break;
    case Field::OffsetMinus:
        // `to` holding +7 and `from` holding -3 gives -7.
        to.OffsetFreq = OffsetFreqFromChoice(OffsetPosition(to.OffsetFreq), OffsetMinus(from.OffsetFreq));
        break;
    case Field::OffsetIndex:
        // `to` holding -7 and `from` holding +3 gives -3.
        to.OffsetFreq = OffsetFreqFromChoice(OffsetPosition(from.OffsetFreq), OffsetMinus(to.OffsetFreq));
        break;
    default: break;
    }
}

void TakeAll(const TMemChElement& from, TMemChElement& to, const FieldSet& fields)
{
    // Walking the fields in enum order takes Mode (1) before IFBW (2), as Take requires.
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (fields.test(i))
            Take(from, to, static_cast<Field>(i));
}

FieldSet Differing(std::span<const TMemChElement> records)
{
    FieldSet out;
    // Each record is compared only with the first, so an empty or one-record span gives an empty
    // set.
    for (std::size_t i = 0; i < kFieldCount; ++i)
        for (std::size_t r = 1; r < records.size(); ++r)
            if (!SameValue(records.front(), records[r], static_cast<Field>(i)))
                out.set(i);
    return out;
}

}  // namespace editfields
