// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChannelTableEdits.h"

#include "FreqText.h"
#include "MemoryWrite.h"
#include "ValueRanges.h"

#include <algorithm>
#include <numeric>

namespace memtab {

namespace {

// A bank index is valid when 0 <= bank < kMemBankCount; callers refuse with a message, or skip,
// when it is not.
bool ValidBank(int bank)
{
    return bank >= 0 && bank < kMemBankCount;
}
bool ValidCh(int ch)
{
    return ch >= 0 && ch < kMemChPerBank;
}

// The refusal text for a move whose record is not carried whole; it names the record that would
// have changed its slot.
std::string Refuse(int bank, int ch)
{
    return ChannelRecordName(bank, ch) +
           " was never read in full, so it cannot change its slot: its values there would not be the "
           "receiver's (read the bank first)";
}

// Puts the bank's records in the order `from` gives (slot i takes what slot from[i] held),
// when every record that changes its slot may; returns the slots that now differ.
TTableEdit Permute(TStore& store, int bank, const std::vector<int>& from)
{
    // A reference to the bank's array, so the writes below change the store itself.
    TMemChElement(&row)[kMemChPerBank] = store.MemChData[bank];
    // Every record is checked before anything is written, so a refusal leaves the bank exactly as
    // it was. Records with from[i] == i stay put and need no check.
    for (int i = 0; i < kMemChPerBank; ++i)
        if (from[i] != i && !CarriesWhole(row[from[i]]))
            return {{}, Refuse(bank, from[i])};
    TTableEdit edit;
    // A snapshot of the old bank, since writing slots in place would make later slots read records
    // already overwritten.
    TMemChElement was[kMemChPerBank];
    std::copy(std::begin(row), std::end(row), was);
    for (int i = 0; i < kMemChPerBank; ++i) {
        row[i] = was[from[i]];
        // Only slots whose content really differs are reported. A permutation that swaps two equal
        // records therefore touches nothing.
        if (!(row[i] == was[i]))
            edit.Touched.push_back(ChannelId(bank, i));
    }
    return edit;
}

std::vector<int> Identity()
{
    // The "nothing moves" order 0, 1, 2, ...; each caller changes only the entries for the slots
    // it moves.
    std::vector<int> order(kMemChPerBank);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// The channel's place in the mode list of the table ("DSTR".."D-AU" then "FM".."CW").
int ModeRank(const TMemChElement& ch)
{
    // A channel with Dem_DModeEnable set ranks by DMode, any other by AMode + 10; for example an
    // AMode of 2 ranks 12.
    return ch.Dem_DModeEnable != 0 ? ch.DMode : ch.AMode + 10;
}

// Lower case for the Latin-1 a title can hold, so a search or sort ignores case.
std::u16string Folded(std::u16string t)
{
    // Folds A–Z and the Latin-1 capitals 0xC0–0xDE, skipping 0xD7 (the multiplication sign), by
    // adding 0x20. For example 'Ä' 0xC4 becomes 'ä' 0xE4.
    for (char16_t& c : t)
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = static_cast<char16_t>(c + 0x20);
    return t;
}

template <std::size_t N>
std::u16string FoldedTitle(const char16_t (&title)[N])
{
    // The title array need not be null-terminated: the text stops at the first null or at the
    // array's end. Trailing spaces are then cut, so "ABC  " and "abc" compare equal.
    std::u16string t(title, std::find(title, title + N, u'\0'));
    while (!t.empty() && t.back() == u' ')
        t.pop_back();
    return Folded(std::move(t));
}

std::u16string Utf16OfLatin1OrAscii(const std::string& utf8)
{
    // Titles keep Latin-1; anything else cannot be in one, so it stands for itself.
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            // ASCII bytes map one to one.
            out.push_back(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // A two-byte UTF-8 sequence is decoded from its lead and continuation bytes. For
            // example 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9, 'é'.
            out.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
        } else {
            out.push_back(0xFFFF);  // matches no title
        }
    }
    return out;
}

// What a fill down copies for a column of the memory table, and whether it is a parameter
// (known only once the channel's details were read).
struct TColumnFill {
    // The memory table column this entry fills, matched against FillDown's `column`.
    int column;
    // True when the copied value is a parameter: FillDown then requires readstate::ParamsKnown
    // rather than MainKnown on the source and on every target.
    bool param;
    void (*copy)(const TMemChElement& from, TMemChElement& to);
};

// Expands to a table entry whose copy function assigns the one named field.
#define KESTREL_FILL(col, param, field) {col, param, [](const TMemChElement& f, TMemChElement& t) { t.field = f.field; }}
// Each table column appears at most once. Any column not listed (for example 3 or 8) is refused by
// FillDown. The mode entry copies all four fields that together make up the mode.
const TColumnFill kFills[] = {
    {2, false, [](const TMemChElement& f, TMemChElement& t) { std::copy(std::begin(f.Title), std::end(f.Title), t.Title); }},
    {4, false,
     [](const TMemChElement& f, TMemChElement& t) {
         t.Dem_DModeEnable = f.Dem_DModeEnable;
         t.DMode = f.DMode;
         t.AMode = f.AMode;
         t.Dem_AutoBand = f.Dem_AutoBand;
     }},
    KESTREL_FILL(5, true, IFBW),
    KESTREL_FILL(6, false, MemFlag_ProtectFlag),
    KESTREL_FILL(7, false, MemFlag_Pass),
    KESTREL_FILL(9, true, RF_ATT),
    KESTREL_FILL(10, true, OffsetFreq),
    KESTREL_FILL(11, true, RF_SQ_N_L_Type),
    KESTREL_FILL(12, true, Dem_DENOIS),
    KESTREL_FILL(13, true, RF_AGC),
    KESTREL_FILL(14, true, Dem_SQL_Type),
    KESTREL_FILL(15, true, CTCSS_CODE),
    KESTREL_FILL(16, true, VoiceSCR),
    KESTREL_FILL(17, true, DCS_CODE),
    KESTREL_FILL(18, true, Dem_DigiDecode),
    KESTREL_FILL(19, true, RF_IF_Inv),
    KESTREL_FILL(20, true, DCR_CODE),
    KESTREL_FILL(21, true, DCR_WHITE),
    KESTREL_FILL(22, true, NXDN_RANCodeMute),
    KESTREL_FILL(23, true, NXDN_RANCode),
    KESTREL_FILL(24, true, Dem_DMR_Slot),
    KESTREL_FILL(25, true, DMR_ColorCodeMute),
    KESTREL_FILL(26, true, DMR_ColorCode),
    KESTREL_FILL(27, true, P25_NACCodeMute),
    KESTREL_FILL(28, true, P25_NACCode),
    KESTREL_FILL(29, true, RF_TETRA_Slot),
};
#undef KESTREL_FILL

// A bandwidth position the channel's mode has no entry for takes the one that came with
// the mode.
void KeepBandwidthValid(TMemChElement& t, const TMemChElement& modeSource)
{
    // IFBW is a position in a per-mode list. After a mode change the old position may exceed the
    // new mode's maximum, so the source's position, valid for that mode, is taken instead.
    if (t.IFBW > protocol::IFBWMaxFor(t.AMode))
        t.IFBW = modeSource.IFBW;
}

std::string NotReadInFull(int bank, int ch)
{
    return "the parameters of " + ChannelRecordName(bank, ch) + " were never read (read the bank first)";
}

}  // namespace

bool CarriesWhole(const TMemChElement& ch)
{
    // Only records whose write would be Full or Delete may change slots; any other write action
    // makes the record unfit to move.
    const protocol::WriteAction a = ChannelWriteAction(ch);
    return a == protocol::WriteAction::Full || a == protocol::WriteAction::Delete;
}

TTableEdit DeleteChannels(TStore& store, int bank, const std::vector<int>& chs)
{
    TTableEdit edit;
    if (!ValidBank(bank))
        return {{}, "no such bank"};
    // Invalid channel numbers are skipped rather than refusing the whole delete.
    for (int ch : chs) {
        if (!ValidCh(ch))
            continue;
        TMemChElement& rec = store.MemChData[bank][ch];
        if (!ChannelHoldsData(rec) && ChannelWriteAction(rec) == protocol::WriteAction::Delete)
            continue;  // already known empty: nothing to delete
        // Replaced by the store's empty template and marked user-deleted, so a later write deletes
        // it on the receiver.
        rec = store.MemChEmptyData;
        rec.ReadState = readstate::kUserDeleted;
        edit.Touched.push_back(ChannelId(bank, ch));
    }
    return edit;
}

bool LastChannelHoldsData(const TStore& store, int bank)
{
    return ValidBank(bank) && ChannelHoldsData(store.MemChData[bank][kMemChPerBank - 1]);
}

TTableEdit InsertChannel(TStore& store, int bank, int ch)
{
    if (!ValidBank(bank) || !ValidCh(ch))
        return {{}, "no such channel"};
    // For example with ch 3: slots 0–3 keep their records, slot 4 takes 3, slot 5 takes 4, and so
    // on. The last slot's old record is dropped without any check.
    std::vector<int> from = Identity();
    for (int i = ch + 1; i < kMemChPerBank; ++i)
        from[i] = i - 1;
    // Slot ch keeps its record for the check, then becomes the new empty channel.
    TTableEdit edit = Permute(store, bank, from);
    // Refused when a shifted record is not carried whole; the bank is then unchanged.
    if (!edit.Done())
        return edit;
    TMemChElement& fresh = store.MemChData[bank][ch];
    fresh = store.MemChEmptyData;
    fresh.ReadState = readstate::kUserDeleted;
    // Permute left slot ch as it was, so it is not listed yet. It goes at the front to keep
    // Touched in slot order.
    if (std::find(edit.Touched.begin(), edit.Touched.end(), ChannelId(bank, ch)) == edit.Touched.end())
        edit.Touched.insert(edit.Touched.begin(), ChannelId(bank, ch));
    return edit;
}

TTableEdit MoveChannels(TStore& store, int bank, const std::vector<int>& chs, int delta, std::vector<int>* moved)
{
    // Only single steps are allowed.
    if (!ValidBank(bank) || (delta != -1 && delta != 1))
        return {{}, "no such move"};
    std::vector<bool> picked(kMemChPerBank, false);
    for (int ch : chs)
        if (ValidCh(ch))
            picked[ch] = true;
    if (std::none_of(picked.begin(), picked.end(), [](bool b) { return b; }))
        return {{}, "no channel selected"};
    // With the edges excluded, i + delta stays inside the bank for every picked i that step
    // visits.
    if ((delta < 0 && picked.front()) || (delta > 0 && picked.back()))
        return {{}, delta < 0 ? "the first channel of the bank cannot move up"
                              : "the last channel of the bank cannot move down"};
    // Each run of picked channels trades places with the one channel beside it.
    std::vector<int> from = Identity();
    // Example, delta -1 with 3 and 4 picked and 2 not: step(3) finds the run end 4 and neighbour
    // 2. It then sets from[2] = 3, from[3] = 4 and from[4] = 2, so the run shifts up and the old 2
    // lands behind it. step(4) does nothing, as 3 is picked.
    const auto step = [&](int i) {
        if (picked[i] && !picked[i + delta]) {
            int end = i;  // the run starting at i, walking against the move
            while (end - delta >= 0 && end - delta < kMemChPerBank && picked[end - delta])
                end -= delta;
            const int neighbour = i + delta;
            // the run moves one towards the neighbour, the neighbour goes behind the run
            for (int k = neighbour; k != end; k -= delta)
                from[k] = k - delta;
            from[end] = neighbour;
        }
    };
    // Each run is handled once, at its leading member (the one next to an unpicked neighbour), so
    // runs never overlap and the visiting order does not change the result.
    if (delta < 0)
        for (int i = 1; i < kMemChPerBank; ++i)
            step(i);
    else
        for (int i = kMemChPerBank - 2; i >= 0; --i)
            step(i);
    TTableEdit edit = Permute(store, bank, from);
    if (edit.Done() && moved) {
        moved->clear();
        // A slot counts as moved when it now holds a picked record that came from elsewhere. In
        // the example above `moved` is {2, 3}.
        for (int i = 0; i < kMemChPerBank; ++i)
            if (picked[from[i]] && from[i] != i)
                moved->push_back(i);
    }
    return edit;
}

TTableEdit MoveChannelsTo(TStore& store, int bank, const std::vector<int>& chs, int ch, std::vector<int>* moved)
{
    if (!ValidBank(bank) || !ValidCh(ch))
        return {{}, "no such channel"};
    std::vector<bool> picked(kMemChPerBank, false);
    for (int c : chs)
        if (ValidCh(c))
            picked[c] = true;
    std::vector<int> others, block;
    for (int i = 0; i < kMemChPerBank; ++i)
        (picked[i] ? block : others).push_back(i);
    if (block.empty())
        return {{}, "no channel selected"};
    // `at` counts the unpicked channels before ch; the block goes in after them. Example: picked
    // {1, 5}, ch 3, so the others start 0, 2, 3, 4. Then at = 2 and from begins 0, 2, 1, 5, 3, 4,
    // and `moved` is {2, 3}.
    const auto at = std::count_if(others.begin(), others.end(), [ch](int i) { return i < ch; });
    std::vector<int> from(others.begin(), others.begin() + at);
    from.insert(from.end(), block.begin(), block.end());
    from.insert(from.end(), others.begin() + at, others.end());
    TTableEdit edit = Permute(store, bank, from);
    if (edit.Done() && moved) {
        moved->clear();
        for (std::size_t k = 0; k < block.size(); ++k)
            moved->push_back(int(at + k));
    }
    return edit;
}

std::vector<TMemChElement> ChannelsAt(const TStore& store, int bank, const std::vector<int>& chs)
{
    std::vector<TMemChElement> out;
    if (!ValidBank(bank))
        return out;
    // Invalid channels are left out, so the result can be shorter than `chs`.
    for (int ch : chs)
        if (ValidCh(ch))
            out.push_back(store.MemChData[bank][ch]);
    return out;
}

TTableEdit PlaceChannels(TStore& store, int bank, int ch, const std::vector<TMemChElement>& records)
{
    if (!ValidBank(bank) || !ValidCh(ch))
        return {{}, "no such channel"};
    if (records.empty())
        return {{}, "nothing to paste"};
    // The slots from ch to the bank's end. Records never wrap into another bank; for example 4
    // records from the third-last slot find room for 3 and are refused.
    const int room = kMemChPerBank - ch;
    if (int(records.size()) > room)
        return {{},
                std::to_string(records.size()) + " channels do not fit from " + ChannelRecordName(bank, ch) +
                    ": the bank has room for " + std::to_string(room) + " from there"};
    // Every record is checked before any is written, so a refusal changes nothing.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!CarriesWhole(records[i]))
            return {{}, "copied channel " + std::to_string(i + 1) +
                            " was never read in full, so it cannot be placed: its values would not be the "
                            "receiver's (read its bank first)"};
    TTableEdit edit;
    for (std::size_t i = 0; i < records.size(); ++i) {
        TMemChElement& slot = store.MemChData[bank][ch + int(i)];
        // Slots that already hold an equal record are not reported.
        if (!(slot == records[i])) {
            slot = records[i];
            edit.Touched.push_back(ChannelId(bank, ch + int(i)));
        }
    }
    return edit;
}

TTableEdit SortBank(TStore& store, int bank, SortKey key)
{
    if (!ValidBank(bank))
        return {{}, "no such bank"};
    const TMemChElement(&row)[kMemChPerBank] = store.MemChData[bank];
    std::vector<int> from = Identity();
    const auto before = [&](int a, int b) {
        const TMemChElement &x = row[a], &y = row[b];
        // Channels holding data sort before empty ones. Two empty channels compare equal, so
        // stable_sort keeps them in their old order.
        const bool dx = ChannelHoldsData(x), dy = ChannelHoldsData(y);
        if (dx != dy)
            return dx;
        if (!dx)
            return false;
        switch (key) {
        case SortKey::Frequency: return x.RxFreq < y.RxFreq;
        // Titles compare after case folding and trimming, so "b" sorts after "A ".
        case SortKey::Title: return FoldedTitle(x.Title) < FoldedTitle(y.Title);
        case SortKey::Mode:
            // Ties in mode rank fall back to frequency.
            return ModeRank(x) != ModeRank(y) ? ModeRank(x) < ModeRank(y) : x.RxFreq < y.RxFreq;
        }
        return false;
    };
    // `from` ends up listing old slot numbers in their new order, which is exactly the input
    // Permute takes.
    std::stable_sort(from.begin(), from.end(), before);
    return Permute(store, bank, from);
}

TTableEdit FillDown(TStore& store, int bank, const std::vector<int>& chs, int column)
{
    // chs.front() is the source and the rest are targets, so at least two channels are needed.
    if (!ValidBank(bank) || chs.size() < 2 || !ValidCh(chs.front()))
        return {{}, "select the channel to copy from and the channels under it"};
    const TColumnFill* fill = nullptr;
    for (const TColumnFill& f : kFills)
        if (f.column == column)
            fill = &f;
    if (!fill)
        return {{}, "this column is not filled down: the frequency and F-AU are set one channel at a time"};
    // Copied by value, so the source stays fixed while targets are written.
    const TMemChElement src = store.MemChData[bank][chs.front()];
    const auto known = [fill](const TMemChElement& r) {
        return fill->param ? readstate::ParamsKnown(r.ReadState) : readstate::MainKnown(r.ReadState);
    };
    if (!ChannelHoldsData(src) || !known(src))
        return {{}, fill->param ? NotReadInFull(bank, chs.front()) : ChannelRecordName(bank, chs.front()) + " holds no data"};
    TMemChElement(&row)[kMemChPerBank] = store.MemChData[bank];
    // Every target is checked and prepared here before any write, so one refusal leaves every
    // channel unchanged. Invalid targets are skipped.
    std::vector<std::pair<int, TMemChElement>> out;
    for (std::size_t i = 1; i < chs.size(); ++i) {
        const int ch = chs[i];
        if (!ValidCh(ch))
            continue;
        TMemChElement t = row[ch];
        if (!ChannelHoldsData(t))
            return {{}, ChannelRecordName(bank, ch) + " holds no data"};
        if (!known(t))
            return {{}, fill->param ? NotReadInFull(bank, ch) : ChannelRecordName(bank, ch) + " was never read"};
        // Column 5 is the bandwidth, a position whose meaning depends on AMode.
        if (column == 5 && t.AMode != src.AMode)
            return {{}, ChannelRecordName(bank, ch) + " is of another mode, so the bandwidth means another width there"};
        fill->copy(src, t);
        // Column 4 (the mode) can leave IFBW out of range for the new AMode; it is corrected only
        // when the parameters are known.
        if (column == 4 && readstate::ParamsKnown(t.ReadState))
            KeepBandwidthValid(t, src);
        // After a column 9 copy, RF_ATT 0 is refused below protocol::kAmpMinFreq, as the message's
        // AMP limit states.
        if (column == 9 && t.RF_ATT == 0 && t.RxFreq < protocol::kAmpMinFreq)
            return {{}, "AMP cannot set under 18MHz (" + ChannelRecordName(bank, ch) + ")."};
        out.emplace_back(ch, t);
    }
    TTableEdit edit;
    for (const auto& [ch, t] : out)
        if (!(row[ch] == t)) {
            row[ch] = t;
            edit.Touched.push_back(ChannelId(bank, ch));
        }
    return edit;
}

TTableEdit FillFrequencies(TStore& store, int bank, const std::vector<int>& chs, std::int64_t firstHz,
                           std::int32_t stepHz)
{
    constexpr std::int64_t kLowest = 100'000, kHighest = 3'000'000'000;
    if (!ValidBank(bank) || chs.empty())
        return {{}, "select the channels to fill"};
    if (stepHz < 0)
        return {{}, "the step must not be negative"};
    // Computed in 64 bits. Example: first 145,000,000 Hz, step 12,500 Hz, 4 channels give a last
    // of 145,037,500. With a step that is never negative, checking the first and last covers every
    // channel.
    const std::int64_t last = firstHz + std::int64_t(chs.size() - 1) * stepHz;
    if (firstHz < kLowest || last > kHighest)
        return {{}, "the frequencies must lie within 0.1 and 3000 MHz (the last would be " +
                        cmdfreq::MHzToDotStr(last) + " MHz)"};
    std::vector<std::pair<int, TMemChElement>> out;
    for (std::size_t i = 0; i < chs.size(); ++i) {
        const int ch = chs[i];
        // An invalid channel is skipped but still uses up its index i, so later channels keep the
        // frequency their position gives.
        if (!ValidCh(ch))
            continue;
        TMemChElement t = store.MemChData[bank][ch];
        if (!ChannelHoldsData(t) || !readstate::MainKnown(t.ReadState))
            return {{}, ChannelRecordName(bank, ch) + " holds no data that was read"};
        if (t.Dem_AutoBand != 0)
            return {{}, ChannelRecordName(bank, ch) +
                            " has F-AU on, so its frequency decides its mode: set it in the channel dialog"};
        t.RxFreq = firstHz + std::int64_t(i) * stepHz;
        // The AMP limit is checked only when the parameters, and so RF_ATT, were read.
        if (t.RF_ATT == 0 && t.RxFreq < protocol::kAmpMinFreq && readstate::ParamsKnown(t.ReadState))
            return {{}, "AMP cannot set under 18MHz (" + ChannelRecordName(bank, ch) + ")."};
        out.emplace_back(ch, t);
    }
    TTableEdit edit;
    // Written only after every channel passed, and reported only where the frequency actually
    // changed.
    for (const auto& [ch, t] : out)
        if (!(store.MemChData[bank][ch] == t)) {
            store.MemChData[bank][ch] = t;
            edit.Touched.push_back(ChannelId(bank, ch));
        }
    return edit;
}

std::string EditManyRefusal(const TStore& store, int bank, const std::vector<int>& chs)
{
    if (!ValidBank(bank))
        return "no such bank";
    for (int ch : chs) {
        // Unlike the edits above, an invalid channel refuses the whole edit.
        if (!ValidCh(ch))
            return "no such channel";
        const TMemChElement& t = store.MemChData[bank][ch];
        if (!ChannelHoldsData(t) || !readstate::MainKnown(t.ReadState))
            return ChannelRecordName(bank, ch) + " holds no data that was read";
    }
    return {};
}

TTableEdit ApplyFieldsToMany(TStore& store, int bank, const std::vector<int>& chs, const TMemChElement& edited,
                             const editfields::FieldSet& fields)
{
    using editfields::Field;
    if (std::string why = EditManyRefusal(store, bank, chs); !why.empty())
        return {{}, std::move(why)};
    const bool params = editfields::AnyParam(fields);
    std::vector<std::pair<int, TMemChElement>> out;
    for (int ch : chs) {
        const TMemChElement& t = store.MemChData[bank][ch];
        if (params && !readstate::ParamsKnown(t.ReadState))
            return {{}, NotReadInFull(bank, ch)};
        TMemChElement merged = t;
        editfields::TakeAll(edited, merged, fields);
        // The mode is compared after merging. When the dialog also set the mode, every channel
        // takes the edited mode, so the bandwidth passes.
        if (editfields::Has(fields, Field::IFBW) && !editfields::SameValue(merged, edited, Field::Mode))
            return {{}, ChannelRecordName(bank, ch) + " is of another mode, so the bandwidth means another width there"};
        if (editfields::Has(fields, Field::AttAmp) && merged.RF_ATT == 0 && merged.RxFreq < protocol::kAmpMinFreq)
            return {{}, "AMP cannot set under 18MHz (" + ChannelRecordName(bank, ch) + ")."};
        out.emplace_back(ch, merged);
    }
    TTableEdit edit;
    // All channels were merged and checked first, so the store is written all or nothing.
    for (const auto& [ch, merged] : out)
        if (!(store.MemChData[bank][ch] == merged)) {
            store.MemChData[bank][ch] = merged;
            edit.Touched.push_back(ChannelId(bank, ch));
        }
    return edit;
}

std::optional<TRecordId> FindRecord(const TStore& store, const std::string& text, std::optional<TRecordId> from)
{
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    while (!trimmed.empty() && trimmed.front() == ' ')
        trimmed.erase(trimmed.begin());
    if (trimmed.empty())
        return std::nullopt;
    // Text that parses as a positive frequency also matches by frequency. Titles are searched in
    // any case.
    const std::int64_t hz = InputStrToMHz(trimmed);
    const bool byFreq = hz != kBadMHz && hz > 0;
    const std::u16string needle = Folded(Utf16OfLatin1OrAscii(trimmed));
    const auto titleHas = [&](const std::u16string& title) { return title.find(needle) != std::u16string::npos; };

    // Records are numbered flat: channel n is bank n / kMemChPerBank, slot n % kMemChPerBank, and
    // search banks follow after all channels.
    const int channels = kMemBankCount * kMemChPerBank;
    const int total = channels + kSearchBankCount;
    const auto matches = [&](int n) {
        if (n < channels) {
            const TMemChElement& ch = store.MemChData[n / kMemChPerBank][n % kMemChPerBank];
            if (!readstate::MainKnown(ch.ReadState) || !ChannelHoldsData(ch))
                return false;
            return (byFreq && ch.RxFreq == hz) || titleHas(FoldedTitle(ch.Title));
        }
        const TSearchBankElement& sb = store.SearchBankData[n - channels];
        // A search bank whose registered flag is zero is skipped.
        if (!readstate::MainKnown(sb.ReadState) || sb.Flags_RegistedFlag == 0)
            return false;
        return (byFreq && sb.LowFreq <= hz && hz <= sb.HighFreq) || titleHas(FoldedTitle(sb.Title));
    };
    int start = 0;
    // A channel's Index is used directly as its flat number.
    if (from)
        start = (from->Kind == RecordKind::SearchBank ? channels + from->Index : from->Index) + 1;
    // The walk wraps around. `from` itself comes last (k = total - 1), so when it is the only
    // match it is found again.
    for (int k = 0; k < total; ++k) {
        const int n = (start + k) % total;
        if (matches(n))
            return n < channels ? TRecordId{RecordKind::Channel, n} : TRecordId{RecordKind::SearchBank, n - channels};
    }
    return std::nullopt;
}

}  // namespace memtab
