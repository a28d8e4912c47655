// SPDX-License-Identifier: GPL-3.0-or-later
// The values of the command line's options: what to read, which banks, which port.
#pragma once

#include <QString>

namespace cli {

// The parts of the receiver's memory a read covers.
struct TReadParts {
    bool memory = false;       // memory channels
    bool banks = false;        // bank headers (they come with the channel read of their bank)
    bool searchBanks = false;
    bool groups = false;       // scan and search groups
    bool offsets = false;      // the offset list

    static TReadParts All() { return {true, true, true, true, true}; }
    bool operator==(const TReadParts&) const = default;
};

// "memory,banks,searchbanks,groups,offsets" in any order and number; false with the reason
// for an unknown or missing word.
bool ParseReadParts(const QString& text, TReadParts& parts, QString& error);

// "00-39", "3-7" or one bank "12": first and last bank, 0..39, first not above last.
bool ParseBankRange(const QString& text, int& first, int& last, QString& error);

// "COM5" (any letter case) or "5": the port number, from 1.
bool ParsePortName(const QString& text, int& number, QString& error);

}  // namespace cli
