// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrafficLog.h"

#include <algorithm>
#include <cstring>

namespace TrafficLog {

namespace {

// An entry larger than this gets a block of exactly its own size from reserve().
constexpr std::size_t kBlockBytes = 64 * 1024;
// Colour index that says the colour itself follows (the 255 before it fill the table).
constexpr std::uint8_t kColourFollows = 255;
constexpr std::uint8_t kFlagEndMark = 0x1;
constexpr std::uint8_t kFlagWide = 0x2;

// When true, every character is stored as one byte and read back with fromLatin1.
bool fitsOneByte(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// 7 bits per byte: 127 takes 1 byte, 128 takes 2, 16384 takes 3. This must agree with putLength,
// because append() reserves exactly this many bytes.
std::size_t lengthBytes(std::size_t n)
{
    std::size_t k = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++k;
    }
    return k;
}

// Low 7 bits first, and a set high bit means another byte follows. Example: 300 is written as
// 0xAC, 0x02.
char* putLength(char* p, std::size_t n)
{
    while (n >= 0x80) {
        *p++ = char(0x80 | (n & 0x7f));
        n >>= 7;
    }
    *p++ = char(n);
    return p;
}

// Reads until a byte without the high bit. There is no end check, so it relies on reading only
// lengths that putLength wrote.
const char* getLength(const char* p, std::size_t& n)
{
    n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = std::uint8_t(*p++);
        n |= std::size_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            return p;
    }
}

}  // namespace

struct History::Block {
    explicit Block(std::size_t capacity) : bytes(new char[capacity]), capacity(capacity) {}
    std::unique_ptr<char[]> bytes;
    std::size_t capacity;
    std::size_t used = 0;
};

History::History() = default;
History::~History() = default;

// The first 255 distinct colours get indices 0–254. Once the table holds 255, any new colour
// returns kColourFollows and is stored in full with its entry, never added to the table.
std::uint8_t History::colourIndex(QRgb rgb)
{
    const auto it = std::find(colours_.begin(), colours_.end(), rgb);
    if (it != colours_.end())
        return std::uint8_t(it - colours_.begin());
    if (colours_.size() == kColourFollows)
        return kColourFollows;
    colours_.push_back(rgb);
    return std::uint8_t(colours_.size() - 1);
}

char* History::reserve(std::size_t n)
{
    // When the last block lacks room, a new one is started and the old block's remainder stays
    // unused. An entry never spans two blocks, which lets forEach walk each block from 0 to its
    // used bytes.
    if (blocks_.empty() || blocks_.back()->capacity - blocks_.back()->used < n)
        blocks_.push_back(std::make_unique<Block>(std::max(n, kBlockBytes)));
    Block& b = *blocks_.back();
    char* p = b.bytes.get() + b.used;
    b.used += n;
    return p;
}

void History::append(QStringView text, const QColor& colour, bool endMark)
{
    const QRgb rgb = colour.rgb();
    const std::uint8_t ci = colourIndex(rgb);
    const bool wide = !fitsOneByte(text);
    const std::size_t payload = std::size_t(text.size()) * (wide ? 2 : 1);
    // Colour byte, flag byte, the RGB value when not in the table, the length, then the
    // characters. Example: "AT" in a colour already in the table takes 2 + 0 + 1 + 2 = 5 bytes.
    const std::size_t size = 2 + (ci == kColourFollows ? sizeof rgb : 0) + lengthBytes(payload) + payload;
    char* p = reserve(size);
    *p++ = char(ci);
    *p++ = char((endMark ? kFlagEndMark : 0) | (wide ? kFlagWide : 0));
    if (ci == kColourFollows) {
        std::memcpy(p, &rgb, sizeof rgb);
        p += sizeof rgb;
    }
    p = putLength(p, payload);
    if (wide) {
        // The UTF-16 code units are copied as they lie in memory; payload counts bytes, two per
        // unit.
        std::memcpy(p, text.utf16(), payload);
    } else {
        for (QChar c : text)
            *p++ = char(c.unicode());
    }
    ++count_;
}

void History::clear()
{
    blocks_.clear();
    colours_.clear();
    count_ = 0;
}

std::size_t History::memoryBytes() const
{
    // Counts capacities rather than bytes in use, so room kept for growth is included.
    std::size_t n = colours_.capacity() * sizeof(QRgb) + blocks_.capacity() * sizeof(blocks_[0]);
    for (const auto& b : blocks_)
        n += sizeof(Block) + b->capacity;
    return n;
}

void History::forEach(const std::function<void(const Entry&)>& f) const
{
    // One Entry is reused for all calls, so f must copy whatever it keeps beyond its call.
    Entry e;
    for (const auto& b : blocks_) {
        const char* p = b->bytes.get();
        const char* const end = p + b->used;
        while (p < end) {
            const auto ci = std::uint8_t(*p++);
            const auto flags = std::uint8_t(*p++);
            if (ci == kColourFollows) {
                std::memcpy(&e.colour, p, sizeof e.colour);
                p += sizeof e.colour;
            } else {
                e.colour = colours_[ci];
            }
            std::size_t n = 0;
            p = getLength(p, n);
            if (flags & kFlagWide) {
                // n is in bytes, so the text has n/2 UTF-16 units.
                e.text.resize(qsizetype(n / 2));
                std::memcpy(e.text.data(), p, n);
            } else {
                e.text = QString::fromLatin1(p, qsizetype(n));
            }
            p += n;
            e.endMark = flags & kFlagEndMark;
            f(e);
        }
    }
}

QByteArray History::plainText() const
{
    QByteArray out;
    // Each entry's text, with its end mark flag, is given to plainEntry and the results are joined
    // in order.
    forEach([&](const Entry& e) { out += plainEntry(e.text, e.endMark); });
    return out;
}

}  // namespace TrafficLog
