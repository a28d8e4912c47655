// SPDX-License-Identifier: GPL-3.0-or-later
// The four plain records of the receiver image. Copied by value; nothing on the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

constexpr int kTitleLen = 14;

// What the program knows of a channel or search bank (its ReadState). Only what was read
// from the receiver (or loaded from a saved image) may overwrite or delete the receiver's
// record; what the user set on a record never read is written no further than that.
namespace readstate {
inline constexpr std::uint8_t kUnknown = 0;      // never read, loaded or edited
inline constexpr std::uint8_t kMainRead = 1;     // main answer read (an empty record is known empty)
inline constexpr std::uint8_t kFullyRead = 2;    // main answer and every parameter read
inline constexpr std::uint8_t kUserDeleted = 3;  // deleted by the user
inline constexpr std::uint8_t kUserMain = 4;     // main fields set by the user, the receiver's record unknown
inline constexpr std::uint8_t kUserNew = 5;      // filled by the user where the receiver holds nothing
inline constexpr std::uint8_t kLast = kUserNew;

// Whether the table shows the parameters (as opposed to greying them out).
constexpr bool ParamsKnown(std::uint8_t s)
{
    return s == kFullyRead || s == kUserNew;
}
// Whether the table shows the main fields.
constexpr bool MainKnown(std::uint8_t s)
{
    return s != kUnknown && s <= kLast;
}
}  // namespace readstate

// The reception parameters that a memory channel and a search bank share: the same names,
// types and meanings in both, so parameter answers, set commands, dialogs and files handle
// them once.
struct TParamBlock {
    std::int32_t StepFreq;
    std::int32_t AdjFreq;
    std::int16_t OffsetFreq;
    std::uint16_t VoiceSCR;
    std::uint16_t DCR_CODE;
    std::uint16_t DCR_WHITE;
    std::uint8_t RF_VSQ;
    std::uint8_t RF_SQ_N_L_Type;
    std::uint8_t RF_AGC;
    std::uint8_t RF_DualEnable;
    std::uint8_t RF_TETRA_Slot;
    std::uint8_t RF_IF_Inv;
    std::uint8_t RF_ATT;
    std::uint8_t Dem_DENOIS;
    std::uint8_t Dem_AFC;
    std::uint8_t Dem_SQL_Type;
    std::uint8_t Dem_DModeEnable;
    std::uint8_t Dem_DigiDecode;
    std::uint8_t Dem_DMR_Slot;
    std::uint8_t Dem_AutoBand;
    std::uint16_t P25_NACCode;
    std::uint8_t P25_NACCodeMute;
    std::uint8_t AMode;
    std::uint8_t DMode;
    std::uint8_t IFBW;
    std::uint8_t CTCSS_CODE;
    std::uint8_t RevTone;
    std::uint8_t DCS_CODE;
    std::uint8_t DMR_ColorCode;
    std::uint8_t DMR_ColorCodeMute;
    std::uint8_t NXDN_RANCode;
    std::uint8_t NXDN_RANCodeMute;

    bool operator==(const TParamBlock&) const = default;
};

// One memory channel.
struct TMemChElement : TParamBlock {
    std::int64_t RxFreq;
    std::uint8_t MemFlag_RegistedFlag;
    std::uint8_t MemFlag_Select;
    std::uint8_t MemFlag_Pass;
    std::uint8_t MemFlag_BankFree;
    std::uint8_t MemFlag_ProtectFlag;
    std::uint8_t ReadState;
    char16_t Title[kTitleLen];

    bool operator==(const TMemChElement&) const = default;
};

// One memory bank header.
struct TMemBankElement {
    std::uint8_t ChCount;
    std::uint8_t MemBankFlag_RegistedFlag;
    std::uint8_t MemBankFlag_ProtectFlag;
    std::uint8_t MemBankFlag_Pass;
    std::uint8_t ReadState;
    char16_t Title[kTitleLen];

    bool operator==(const TMemBankElement&) const = default;
};

// One search bank.
struct TSearchBankElement : TParamBlock {
    std::int64_t LowFreq;
    std::int64_t HighFreq;
    std::uint8_t Flags_RegistedFlag;
    std::uint8_t Flags_ProtectFlag;
    std::uint8_t Flags_Pass;
    std::uint8_t ReadState;
    char16_t Title[kTitleLen];

    bool operator==(const TSearchBankElement&) const = default;
};

// One scan group (links memory banks) or search group (links search banks).
struct TSearchGrpElement {
    std::uint8_t Link[5];
    std::uint8_t Delay;
    std::uint8_t Free;
    std::uint8_t GrpFlag_RegistedFlag;
    std::uint8_t GrpFlag_AutoStore;
    std::uint8_t GrpFlag_LinkEnable;

    bool operator==(const TSearchGrpElement&) const = default;
};

// Records must stay trivially copyable value types.
static_assert(std::is_trivially_copyable_v<TMemChElement>);
static_assert(std::is_trivially_copyable_v<TSearchBankElement>);
static_assert(std::is_aggregate_v<TMemChElement> && std::is_aggregate_v<TSearchBankElement>);
static_assert(sizeof(TSearchGrpElement) == 10);

// Title helpers. The text of a title is the characters before the first NUL (all 14 when none).
std::u16string TitleText(const char16_t (&title)[kTitleLen]);
// Stores up to 14 characters of text, then NULs.
void SetTitleText(char16_t (&title)[kTitleLen], std::u16string_view text);
// The blank template title: 12 spaces and two NULs.
void SetBlankTitle(char16_t (&title)[kTitleLen]);
