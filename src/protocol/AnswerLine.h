// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the receiver's answer lines and command texts, shared by every answer family.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace protocol {

inline bool InRange(std::int64_t v, std::int64_t lo, std::int64_t hi)
{
    return v >= lo && v <= hi;
}

// 0-based start of the key when its first occurrence is at character 1 or 3 (up to two
// characters may stand before it), else nothing.
std::optional<std::size_t> FindKeyAt(std::string_view line, std::string_view key);

// An answer line whose first "?" is its first or third character.
bool IsErrorAnswer(std::string_view line);

// An acknowledgement is exactly " " or "20 ".
bool IsAcknowledgement(std::string_view line);

// The receiver's refusal of a query: "?" or "30?".
bool IsRefusal(std::string_view line);

// The lines that answer a set command: an acknowledgement or one of the error answers.
bool IsSetAnswer(std::string_view line);

// Bank and channel numbers in commands: two digits with a leading zero.
std::string TwoDigits(int n);

// Two digits at a 0-based position of the line, or the default when absent or unreadable.
std::int64_t NumberAt(std::string_view line, std::size_t pos, std::int64_t dflt);

// Structured answers: a field is the text from just after its key up to the blank in front
// of the next key. Positions are 0-based; a next key that stands before the key (a damaged
// line) gives an empty field, which every check rejects.
inline std::string_view FieldBetween(std::string_view line, std::size_t key, std::size_t next)
{
    if (next < key + 3 || next > line.size())
        return {};
    return line.substr(key + 2, next - key - 3);
}

// The value field of a line cut to begin with its key: up to `width` characters after the
// two key letters.
inline std::string_view Field(std::string_view cut, std::size_t width)
{
    return cut.size() <= 2 ? std::string_view{} : cut.substr(2, width);
}

// Reads a decimal value field; the default when it cannot be read.
std::int64_t FieldInt(std::string_view cut, std::size_t width, std::int64_t dflt);

// The receiver's 8-bit characters map one to one onto the first 256 UTF-16 code points.
std::u16string Latin1ToUtf16(std::string_view bytes);
// Characters beyond the 8-bit range cannot be sent and become "?".
std::string Utf16ToLatin1(std::u16string_view text);

// Runs the recognition of one line over a family's keys in order: each key found at
// character 1 or 3 cuts the line to begin with it and is handed to onKey(key, cutLine);
// later keys are searched in the cut line. Returns whether any key matched.
// Characters 3-4 of a line that already begins with one of the keys belong to that key's
// value, so they are not taken for a key: the NAC answer "PCACE" carries the hexadecimal
// value ACE, not an "AC" answer (which would lose the NAC).
template <class OnKey>
bool RecognizeKeys(std::string line, std::span<const std::string_view> keys, OnKey&& onKey)
{
    auto beginsWithKey = [&] {
        for (std::string_view k : keys)
            if (std::string_view(line).substr(0, 2) == k)
                return true;
        return false;
    };
    bool accepted = false;
    for (std::string_view key : keys) {
        const auto at = FindKeyAt(line, key);
        if (!at || (*at == 2 && beginsWithKey()))
            continue;
        line.erase(0, *at);
        onKey(key, std::string_view(line));
        accepted = true;
    }
    return accepted;
}

}  // namespace protocol
