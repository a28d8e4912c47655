// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnswerLine.h"

#include "IntText.h"

#include <cstdio>

namespace protocol {

std::optional<std::size_t> FindKeyAt(std::string_view line, std::string_view key)
{
    // Only the first occurrence is tested. A key that first appears at index 1 is rejected even if
    // it also stands at index 2, for example "AA" in "xAAA".
    const std::size_t at = line.find(key);
    if (at == 0 || at == 2)
        return at;
    return std::nullopt;
}

bool IsErrorAnswer(std::string_view line)
{
    // With no "?" the search returns npos, which is neither 0 nor 2.
    const std::size_t q = line.find('?');
    return q == 0 || q == 2;
}

bool IsAcknowledgement(std::string_view line)
{
    return line == " " || line == "20 ";
}

bool IsRefusal(std::string_view line)
{
    return line == "?" || line == "30?";
}

bool IsSetAnswer(std::string_view line)
{
    for (std::string_view exact : {" ", "20 ", "?", "30?", "50?", "60?"})
        if (line == exact)
            return true;
    return false;
}

std::string TwoDigits(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::int64_t NumberAt(std::string_view line, std::size_t pos, std::int64_t dflt)
{
    // At most two characters are read; near the end of the line fewer remain, so "MR5" at position
    // 2 reads 5.
    return pos < line.size() ? ReadInt(line.substr(pos, 2), dflt) : dflt;
}

std::int64_t FieldInt(std::string_view cut, std::size_t width, std::int64_t dflt)
{
    return ReadInt(Field(cut, width), dflt);
}

std::u16string Latin1ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    // The cast goes through unsigned char so that bytes 0x80-0xFF become U+0080-U+00FF instead of
    // sign-extended values.
    for (char c : bytes)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf16ToLatin1(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    return out;
}

}  // namespace protocol
