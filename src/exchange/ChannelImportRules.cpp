// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChannelImportRules.h"

#include "FieldRules.h"
#include "TitleChars.h"
#include "WritePlan.h"

#include <string_view>
#include <vector>

namespace exchange {

namespace {

// Reads every channel field through VisitChannelFields, in visit order, then appends each Title
// character, so two records compare by their values alone and padding bytes between fields never
// count.
std::vector<std::int64_t> FieldValues(const TMemChElement& r)
{
    std::vector<std::int64_t> values;
    VisitChannelFields(r, [&values](const char*, const auto& field, const IntRule&) { values.push_back(field); });
    values.insert(values.end(), std::begin(r.Title), std::end(r.Title));
    return values;
}

// The shared fields the main command carries.
bool MainField(std::string_view name)
{
    return name == "AMode" || name == "DMode" || name == "Dem_DModeEnable" || name == "Dem_AutoBand";
}

// Keeps the shared fields in visit order, dropping the four that MainField names, so two records
// whose only differences lie in those four give equal lists.
std::vector<std::int64_t> ParamValues(const TMemChElement& r)
{
    std::vector<std::int64_t> values;
    VisitSharedFields(r, [&values](const char* name, const auto& field, const IntRule&) {
        if (!MainField(name))
            values.push_back(field);
    });
    return values;
}

}  // namespace

bool HoldsData(const TMemChElement& r)
{
    // Both are needed: a registered flag with RxFreq 0 does not count as data, and neither does a
    // nonzero frequency without the flag.
    return r.MemFlag_RegistedFlag != 0 && r.RxFreq != 0;
}

bool SameRecord(const TMemChElement& a, const TMemChElement& b)
{
    return FieldValues(a) == FieldValues(b);
}

bool ParamsDiffer(const TMemChElement& a, const TMemChElement& b)
{
    return ParamValues(a) != ParamValues(b);
}

// Checks run in order and the first failure returns its reason; rec.Title is only written once
// every check has passed, so a refused cell leaves the record as it was.
std::optional<QString> ReadTitleCell(const QString& cell, TMemChElement& rec)
{
    // A NUL is refused here even where TitleCharAllowed would accept it, since NULs only pad the
    // stored title.
    for (QChar ch : cell)
        if (!TitleCharAllowed(ch.unicode()) || ch.unicode() == 0)
            return QStringLiteral("line break or NUL in the title");
    if (const QString bad = FirstUnsendableChar(cell); !bad.isEmpty())
        return QStringLiteral("%1 is not a Latin-1 character (titles are sent as 8-bit text)").arg(bad);
    if (cell.size() > kMaxTitleChars)
        return QStringLiteral("title longer than %1 characters").arg(kMaxTitleChars);
    // The dialogs' form: 12 characters, padded with spaces, then NULs.
    const QString padded = cell.leftJustified(kMaxTitleChars, QLatin1Char(' '));
    SetTitleText(rec.Title, std::u16string_view(reinterpret_cast<const char16_t*>(padded.utf16()),
                                                static_cast<std::size_t>(padded.size())));
    return std::nullopt;
}

std::uint8_t ChangedRowReadState(std::uint8_t stored, bool storedHoldsData)
{
    using namespace readstate;
    if (stored == kUnknown || stored == kUserMain)
        return kUserMain;
    // A channel stored as read but without data is one the receiver is known not to hold, so the
    // row gives it every field as the user's.
    if (stored == kUserDeleted || (!storedHoldsData && (stored == kMainRead || stored == kFullyRead)))
        return kUserNew;
    return stored;
}

bool WriteSendsParams(std::uint8_t readState)
{
    return protocol::RecordWriteAction(readState, true) == protocol::WriteAction::Full;
}

QString ParamsNeverReadText(int bank, int ch)
{
    return QStringLiteral(
               "the parameters of channel %1-%2 were never read in full, so a write sends its "
               "main command only and this value would never reach the receiver (read the "
               "channel first)")
        .arg(bank, 2, 10, QLatin1Char('0'))
        .arg(ch, 2, 10, QLatin1Char('0'));
}

// The check takes an RF_ATT of 0 as AMP. The refusal only applies when the row changed RF_ATT or
// RxFreq, or when the stored channel held no data, so a channel already stored that way passes
// unchanged.
bool AmpRefused(const TMemChElement& stored, const TMemChElement& out)
{
    const bool ampChanged = out.RF_ATT != stored.RF_ATT || out.RxFreq != stored.RxFreq || !HoldsData(stored);
    return WriteSendsParams(out.ReadState) && ampChanged && out.RF_ATT == 0 && out.RxFreq < kAmpMinFreq;
}

QString AmpRefusedText()
{
    return QStringLiteral("AMP cannot set under 18MHz.");
}

}  // namespace exchange
