// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver image kept by the program: plain public fields, owned by the main window.
#pragma once

#include "Records.h"

#include <cstdint>

constexpr int kMemBankCount = 40;
constexpr int kMemChPerBank = 50;
constexpr int kSearchBankCount = 40;
constexpr int kGroupCount = 10;
constexpr int kOffsetCount = 40;

// What the program knows of the data that has no ReadState of its own: set by a read answer,
// a loaded image or the user's edit. A write sends only what is marked here.
struct TKnownMarks {
    bool Region = false;
    bool Offset[kOffsetCount]{};
    bool ScanGrp[kGroupCount]{};
    bool SearchGrp[kGroupCount]{};

    bool operator==(const TKnownMarks&) const = default;
};

// What a record held when it was last read from or written to the receiver, and whether the
// user changed it since. A record never read has no base; a change to it stays marked until
// a write or a read settles it.
template <class T>
struct TChangeMark {
    bool Changed = false;
    bool HasBase = false;
    T Base{};

    bool operator==(const TChangeMark&) const = default;
};

// The change marks of every record the user can edit, in the store's own layout.
struct TChangeMarks {
    TChangeMark<TMemChElement> MemCh[kMemBankCount][kMemChPerBank]{};
    TChangeMark<TSearchBankElement> SearchBank[kSearchBankCount]{};
    TChangeMark<TSearchGrpElement> ScanGrp[kGroupCount]{};
    TChangeMark<TSearchGrpElement> SearchGrp[kGroupCount]{};
    TChangeMark<std::int32_t> Offset[kOffsetCount]{};
};

struct TStore {
    TMemChElement MemChData[kMemBankCount][kMemChPerBank]{};
    TMemBankElement MemBankData[kMemBankCount]{};
    TMemChElement MemChEmptyData{};
    TMemBankElement MemBankEmptyData{};
    std::int32_t OffsetFreqTable[kOffsetCount]{};
    TSearchGrpElement ScanGrpData[kGroupCount]{};
    TSearchBankElement SearchBankData[kSearchBankCount]{};
    TSearchBankElement SearchBankEmptyData{};
    std::int32_t Region = 0;
    TSearchGrpElement SearchGrpData[kGroupCount]{};
    TKnownMarks Known{};
    TChangeMarks Changes{};
    // The receiver's own search link list, saved before a search bank operation replaced it
    // with "99", when the receiver did not take it back: the next search bank operation
    // sends it back, and an image carries it until then.
    bool SearchLinkKept = false;
    std::uint8_t SearchLinkKeptList[5]{};

    // Fills the three blank templates: all zeros, title of 12 spaces and two NULs.
    void EmptyData_Init();
};
