// SPDX-License-Identifier: GPL-3.0-or-later
// Parameter answers, queries and set commands shared by the memory channel and the search
// bank families. Both families store the same keys ("AU" .. "TS", "OL", "AZ") into the
// parameter block of the focused record, with the same field widths, defaults and ranges.
//
// A parser is given the cut line (it begins with the key). A value that cannot be read
// takes the key's default, which its range test always rejects; a rejected value changes
// nothing, but the line still counts as an answer.
#pragma once

#include "AnswerLine.h"
#include "IntText.h"
#include "QueuedCommand.h"
#include "Records.h"
#include "Store.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace protocol {

// Last "CI", "SI" and "DI" results; one set shared by both families.
struct TSquelchResults {
    std::int32_t CmdCI_Res = 0;
    std::int32_t CmdSI_Res = 0;
    std::int32_t CmdDI_Res = 0;
};

// State that the memory and search bank operations share on the data window.
struct TParamShared {
    TSquelchResults Squelch;
    // 1 once the offset list queries were queued in the running operation.
    std::int32_t CmdOL_ReceivedFlag = 0;
    // The offset list holds entries not yet sent to the receiver; set at program start
    // and by the offset list dialog, cleared by the write that queues the list.
    bool OffsetFreqChanged = true;
};

// Mode fields of a record, as carried by the three-character "MD" code.
struct TModeCode {
    std::uint8_t Dem_DModeEnable = 0;
    std::uint8_t DMode = 0;
    std::uint8_t AMode = 0;
};
// The "MD" code of a main answer: first character unused; "F" or a code digit; AMode digit.
std::optional<TModeCode> ParseModeCode(std::string_view field);

// Where the optional "AU" field of a main answer stands: only between "MD" and "PT" is it
// a field; letters AU elsewhere (in the title) are text.
std::optional<std::size_t> FindOptionalAU(std::string_view line, std::size_t md, std::size_t pt);

// What the shared keys need beside the focused record.
struct TParamContext {
    TSquelchResults& Squelch;
    std::int32_t (&OffsetFreqTable)[kOffsetCount];
    std::int32_t& Region;
    // Marks of the offset entries and the region the answers fill.
    TKnownMarks& Known;
    // The answer for offset entry 39 arrived: rebuild the family's offset choice list.
    std::function<void()> OffsetListComplete;
    // The region answer arrived: select the item in both region radio groups.
    std::function<void(int)> RegionChanged;
};

// The shared keys, in the order they are searched after the family's own keys.
inline constexpr std::array<std::string_view, 26> kSharedKeys = {"AU", "IF", "AT", "OL", "OF", "SQ", "NR", "AC", "CI",
                                                                 "SI", "DI", "CN", "SC", "DS", "DJ", "DC", "DW", "NM",
                                                                 "NC", "OT", "CM", "CC", "PM", "PC", "TS", "AZ"};

// Squelch type from the three results: CTC, RTN, DCS, SCR or OFF.
std::uint8_t SquelchTypeFromResults(const TSquelchResults& r);

// "CN" answer value (0, 1..52, 99) to CTCSS_CODE; nothing for any other value.
std::optional<std::uint8_t> CtcssCodeFromAnswer(std::int64_t v);

// "DS" answer value (0, 1..777, 999) to DCS_CODE through the DCS list that both dialogs
// share; nothing when the list has no such code.
std::optional<std::uint8_t> DcsCodeFromAnswer(std::int64_t v);

// "OL" and "AZ" change the store, not the focused record.
// True when the value was taken.
bool ParamRes_OL(std::string_view cut, TParamContext& ctx);
bool ParamRes_AZ(std::string_view cut, TParamContext& ctx);

// Shared keys whose answers belong to the record a detail chain is reading ("OL" and "AZ"
// fill the store, whatever record is focused).
bool IsRecordKey(std::string_view key);

// Keeps a detail chain's answers out of records they do not belong to. The receive-state
// answer names the record the receiver has recalled; when that answer is lost or names
// another record, the focus still names the record of an earlier chain, which would take
// this chain's parameters. So the chain's answers are stored only after a receive-state
// answer naming the record of the latest recall. The closing "TS" marks the record fully
// read only when every parameter the chain asked for was taken; otherwise a blank field
// would pass for the receiver's value.
class TDetailChainGuard {
public:
    // A recall of `target` was sent: answers wait for its receive state.
    void RecallSent(int target);
    // A receive-state answer named `target`; `auQueried`: the chain asks for "AU".
    void FocusAnswered(int target, bool auQueried);
    // Something other than a recall was sent or the operation ended.
    void Disarm();
    // The chain may store this key's answer now: armed, and for "DI", which combines the
    // three squelch answers, this chain's "CI" and "SI" were taken (else an earlier
    // record's results would decide the squelch type).
    bool MayStore(std::string_view key) const;
    // A record key's answer was taken into the record.
    void Taken(std::string_view key);
    // Every record key the chain asked for, "TS" aside, was taken.
    bool Complete() const;

private:
    static constexpr int kNoTarget = -1;
    int recalled_ = kNoTarget;
    bool armed_ = false;
    bool auQueried_ = false;
    std::array<bool, kSharedKeys.size()> taken_{};
};

// What one read saw of a record: its main answer and each shared key's answer taken into
// it. A field whose answer did not come holds the blank template's value, never the
// receiver's, so nothing may pass it for read.
struct TAnswered {
    bool Main = false;
    std::array<bool, kSharedKeys.size()> Keys{};

    bool Has(std::string_view key) const;
    void Take(std::string_view key);
    // Whether the read saw the value of the record field so named (the names of the image
    // file). Fields no answer carries (the IF direction, reserved fields) are never seen.
    bool FieldSeen(std::string_view field) const;
};

// The shared key whose answer fills a parameter field; nothing for every other field.
std::optional<std::string_view> AnswerKeyOf(std::string_view field);
// Whether any answer carries the field (the main answer or a key's); the IF direction and
// the reserved fields are carried by none.
bool AnyAnswerCarries(std::string_view field);

// `old`'s parameters with those the read saw taken from `read`: the main answer's mode and
// step fields, and each answered key's field.
TParamBlock MergeSeen(const TParamBlock& old, const TParamBlock& read, const TAnswered& seen);

// One shared key's answer into the focused record's parameters. Keys outside kSharedKeys
// are ignored. True when the value was taken (in range and, for "DI", "CN", "DS", known);
// "TS" takes the slot but leaves ReadState to the family, which knows whether the chain
// was complete.
bool ParamAnswer(std::string_view key, std::string_view cut, TParamBlock& rec, TParamContext& ctx);

// A detail chain's answer: "OL" and "AZ" go to the store; a record key goes into `focused`
// (the record being read, null when none is) only while the guard allows it (otherwise the
// line is claimed but not stored: the focus may name another record). True when a record
// key's value was taken.
bool ChainParamAnswer(TDetailChainGuard& guard, std::string_view key, std::string_view cut, TParamBlock* focused,
                      TParamContext& ctx);

// The queries of a detail chain after its recall: "RX", "AU" when the main answer had none,
// "IF", "AT", the offset list once per operation, then "OF" .. "TS".
void AppendParamQueries(bool auInMain, std::int32_t& cmdOLReceivedFlag, TCommandList& out);
// The most commands AppendParamQueries appends, the offset list queries aside.
constexpr int kMaxParamQueries = 25;

// A main answer's fields after its frequencies ("MX" and "SE" share them): step, step
// adjust, mode, the optional auto-band flag, protect flag and title.
struct TMainAnswerTail {
    std::int32_t StepFreq = 0;
    std::int32_t AdjFreq = 0;
    TModeCode Mode;
    std::optional<std::uint8_t> AutoBand;  // only when the line carried "AU"
    std::uint8_t Protect = 0;
    std::u16string Title;
};
// Reads the fields from "ST" on; nothing when a key is missing or a value is rejected.
std::optional<TMainAnswerTail> ParseMainAnswerTail(std::string_view line);
// Stores the tail's parameters into the record (auto-band only when given).
void ApplyMainAnswerTail(const TMainAnswerTail& tail, TParamBlock& rec);

// The three-character mode code of the "MD" parameter. A digital mode without a code digit
// (the band plan's automatic digital 128, or a damaged record) is sent as "D-AU", the mode
// the band plan's rule stores for those bands.
std::string ModeCodeParam(std::uint8_t dModeEnable, std::uint8_t dMode, std::uint8_t aMode);

// "OF" parameter text: "+" only for positive offsets, "0", or "-" and the magnitude.
std::string OffsetParam(std::int16_t offsetFreq);

// "RX" and the set commands of a record's parameters; `freq` is the record's frequency (the
// lower edge of a search range) for the AMP rule. Values the receiver would refuse as never
// set (AMP under 18 MHz, scrambler 0) are left out, so the receiver keeps its own.
TCommandList ParamSetCommands(const TParamBlock& rec, std::int64_t freq);
// The most commands ParamSetCommands gives (every optional one included).
constexpr std::size_t kParamSetCommandsMax = 24;

}  // namespace protocol
