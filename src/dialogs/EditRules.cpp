// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditRules.h"

#include "FreqText.h"
#include "IntText.h"

namespace editrules {

namespace {
// Any negative value would do as the "not a number" default, since every range these readers check
// starts at 0.
constexpr std::int64_t kNotANumber = -1;
}

std::int64_t FreqFromInput(const QString& text)
{
    // Any result outside kMinFreq..kMaxFreq, including what the reader gives for text it cannot
    // read, comes back as -1, so callers only test for a negative value.
    const std::int64_t f = InputStrToMHz(text.toStdString());
    if (f < kMinFreq || f > kMaxFreq)
        return -1;
    return f;
}

QString FreqBoxText(std::int64_t hz)
{
    return QString::fromStdString(dlgfreq::MHzToDotStr(hz));
}

QString TitleBoxText(const QString& typed)
{
    // Padding before cutting gives exactly kTitleChars units either way: "ABC" gets nine spaces,
    // and a 15-unit text loses its last three. If the cut falls inside a surrogate pair, only the
    // high half remains and it is replaced.
    QString t = (typed + QString(kTitleChars, u' ')).left(kTitleChars);
    if (t.at(kTitleChars - 1).isHighSurrogate())
        t[kTitleChars - 1] = u' ';
    return t;
}

void StoreTitle(char16_t (&title)[kTitleLen], const QString& boxText)
{
    // The box text is cut again so nothing longer than kTitleChars reaches SetTitleText.
    const QString t = boxText.left(kTitleChars);
    SetTitleText(title,
                 std::u16string_view(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<std::size_t>(t.size())));
}

VoiceScrInput VoiceScrFromInput(const QString& text)
{
    std::int64_t v = ReadInt(text.toStdString(), 0);
    // Rounds down to a multiple of 10: 2345 becomes 2340 and 7005 becomes 7000, which is accepted.
    // Unreadable text reads as 0 and is replaced.
    v -= v % 10;
    if (v < 2000 || v > 7000)
        return {200, true};
    return {static_cast<std::uint16_t>(v / 10), false};
}

std::uint16_t NumberFromInput(const QString& text, std::uint16_t max)
{
    const std::int64_t v = ReadInt(text.toStdString(), kNotANumber);
    // Unreadable text gives kNotANumber, which fails v >= 0, so it is stored as 0.
    return (v >= 0 && v <= max) ? static_cast<std::uint16_t>(v) : 0;
}

std::uint16_t NacFromInput(const QString& text)
{
    const std::int64_t v = ReadHex(text.toStdString(), kNotANumber);
    return (v >= 0 && v <= 0xFFF) ? static_cast<std::uint16_t>(v) : 0;
}

QString NacText(std::uint16_t nac)
{
    // For example, 0x1F prints as "1f", becomes "1F", and is padded to "01F".
    return QString::number(nac, 16).toUpper().rightJustified(3, u'0');
}

bool AmpRefused(std::int64_t freq)
{
    // The freq > 0 test lets -1 (no frequency) and 0 through, so AMP is refused only when a real
    // frequency is known.
    return freq > 0 && freq < kAmpMinFreq;
}

}  // namespace editrules
