// SPDX-License-Identifier: GPL-3.0-or-later
#include "OperationButtons.h"

namespace {

// In the order of OpId.
constexpr const char* kButtonNames[kOpCount] = {
    "MemChDetailReadButton", "MemBankDetailReadButton",  "AllBankDetailReadButton", "MemChWriteButton",
    "MemBankWriteButton",    "AllBankWriteButton",       "ScanGrpReadButton",       "ScanGrpAllReadButton",
    "ScanGrpWriteButton",    "ScanGrpAllWriteButton",    "SearchBankReadButton",    "SearchBankAllReadButton",
    "SearchBankWriteButton", "SearchBankAllWriteButton", "SearchGrpReadButton",     "SearchGrpAllReadButton",
    "SearchGrpWriteButton",  "SearchGrpAllWriteButton",
    "MemChWriteChangesButton", "ScanGrpWriteChangesButton", "SearchBankWriteChangesButton",
    "SearchGrpWriteChangesButton",
};

}  // namespace

const char* ButtonName(OpId op)
{
    // An OpId is used as an index into kButtonNames, in the order of its enumerators.
    const auto i = static_cast<int>(op);
    // An id outside 0 to kOpCount − 1 gives an empty name, not an out-of-range read.
    return i >= 0 && i < kOpCount ? kButtonNames[i] : "";
}

const char* AbortButtonName(OpTab tab)
{
    // No default case, so a value outside the four tabs falls through the switch.
    switch (tab) {
    case OpTab::MemCh: return "MemBankAbortButton";
    case OpTab::ScanGroup: return "ScanGrpAbortButton";
    case OpTab::SearchBank: return "SearchBankAbortButton";
    case OpTab::SearchGroup: return "SearchGrpAbortButton";
    }
    // Reached only for such a value: the name is then empty.
    return "";
}
