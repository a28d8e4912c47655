// SPDX-License-Identifier: GPL-3.0-or-later
// Entries of the traffic log: one entry per line, in its colour, optionally followed by
// the end mark "~" in the symbol font, each entry written on the empty last line.
//
// The whole session is kept in a History, a few bytes per entry; the terminal shows only
// the latest lines, and the log files are written from the History.
#pragma once

#include "TrafficLogText.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace TrafficLog {

inline const QColor kProgressColour{0, 0, 0};
inline const QColor kSentColour{0, 0, 255};
inline const QColor kReceivedColour{255, 0, 0};

inline const QString kEndMarkFont = QStringLiteral("Webdings");
// The end mark font's character set as the rich-text file names it: symbol.
constexpr int kSymbolCharset = 2;

struct Entry {
    QString text;
    QRgb colour = 0;
    bool endMark = false;
};

// Every entry of the session, packed: a colour index, a flag byte, the length and the
// characters (one byte each when they all fit, else two), in blocks that are never moved.
class History {
public:
    History();
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    void append(QStringView text, const QColor& colour, bool endMark);
    void clear();
    std::size_t size() const { return count_; }
    // Bytes held by the packed entries (blocks included), for the benchmarks.
    std::size_t memoryBytes() const;

    // Calls f for every entry, oldest first.
    void forEach(const std::function<void(const Entry&)>& f) const;

    // The log as the text box's plain text gives it: one line per entry, end marks as "~",
    // no-break spaces as spaces, every line ended; UTF-8.
    QByteArray plainText() const;

private:
    struct Block;
    std::uint8_t colourIndex(QRgb rgb);
    char* reserve(std::size_t n);

    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<QRgb> colours_;
    std::size_t count_ = 0;
};

}  // namespace TrafficLog
