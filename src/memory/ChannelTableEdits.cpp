// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChannelTableEdits.h"

#include "FreqText.h"
#include "MemoryWrite.h"

#include <algorithm>
#include <numeric>

namespace memtab {

namespace {

bool ValidBank(int bank)
{
    return bank >= 0 && bank < kMemBankCount;
}
bool ValidCh(int ch)
{
    return ch >= 0 && ch < kMemChPerBank;
}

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
    TMemChElement(&row)[kMemChPerBank] = store.MemChData[bank];
    for (int i = 0; i < kMemChPerBank; ++i)
        if (from[i] != i && !CarriesWhole(row[from[i]]))
            return {{}, Refuse(bank, from[i])};
    TTableEdit edit;
    TMemChElement was[kMemChPerBank];
    std::copy(std::begin(row), std::end(row), was);
    for (int i = 0; i < kMemChPerBank; ++i) {
        row[i] = was[from[i]];
        if (!(row[i] == was[i]))
            edit.Touched.push_back(ChannelId(bank, i));
    }
    return edit;
}

std::vector<int> Identity()
{
    std::vector<int> order(kMemChPerBank);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// The channel's place in the mode list of the table ("DSTR".."D-AU" then "FM".."CW").
int ModeRank(const TMemChElement& ch)
{
    return ch.Dem_DModeEnable != 0 ? ch.DMode : ch.AMode + 10;
}

// Lower case for the Latin-1 a title can hold, so a search or sort ignores case.
std::u16string Folded(std::u16string t)
{
    for (char16_t& c : t)
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = static_cast<char16_t>(c + 0x20);
    return t;
}

template <std::size_t N>
std::u16string FoldedTitle(const char16_t (&title)[N])
{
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
            out.push_back(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            out.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
        } else {
            out.push_back(0xFFFF);  // matches no title
        }
    }
    return out;
}

}  // namespace

bool CarriesWhole(const TMemChElement& ch)
{
    const protocol::WriteAction a = ChannelWriteAction(ch);
    return a == protocol::WriteAction::Full || a == protocol::WriteAction::Delete;
}

TTableEdit DeleteChannels(TStore& store, int bank, const std::vector<int>& chs)
{
    TTableEdit edit;
    if (!ValidBank(bank))
        return {{}, "no such bank"};
    for (int ch : chs) {
        if (!ValidCh(ch))
            continue;
        TMemChElement& rec = store.MemChData[bank][ch];
        if (!ChannelHoldsData(rec) && ChannelWriteAction(rec) == protocol::WriteAction::Delete)
            continue;  // already known empty: nothing to delete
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
    std::vector<int> from = Identity();
    for (int i = ch + 1; i < kMemChPerBank; ++i)
        from[i] = i - 1;
    // Slot ch keeps its record for the check, then becomes the new empty channel.
    TTableEdit edit = Permute(store, bank, from);
    if (!edit.Done())
        return edit;
    TMemChElement& fresh = store.MemChData[bank][ch];
    fresh = store.MemChEmptyData;
    fresh.ReadState = readstate::kUserDeleted;
    if (std::find(edit.Touched.begin(), edit.Touched.end(), ChannelId(bank, ch)) == edit.Touched.end())
        edit.Touched.insert(edit.Touched.begin(), ChannelId(bank, ch));
    return edit;
}

TTableEdit MoveChannels(TStore& store, int bank, const std::vector<int>& chs, int delta, std::vector<int>* moved)
{
    if (!ValidBank(bank) || (delta != -1 && delta != 1))
        return {{}, "no such move"};
    std::vector<bool> picked(kMemChPerBank, false);
    for (int ch : chs)
        if (ValidCh(ch))
            picked[ch] = true;
    if (std::none_of(picked.begin(), picked.end(), [](bool b) { return b; }))
        return {{}, "no channel selected"};
    if ((delta < 0 && picked.front()) || (delta > 0 && picked.back()))
        return {{}, delta < 0 ? "the first channel of the bank cannot move up"
                              : "the last channel of the bank cannot move down"};
    // Each run of picked channels trades places with the one channel beside it.
    std::vector<int> from = Identity();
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
    if (delta < 0)
        for (int i = 1; i < kMemChPerBank; ++i)
            step(i);
    else
        for (int i = kMemChPerBank - 2; i >= 0; --i)
            step(i);
    TTableEdit edit = Permute(store, bank, from);
    if (edit.Done() && moved) {
        moved->clear();
        for (int i = 0; i < kMemChPerBank; ++i)
            if (picked[from[i]] && from[i] != i)
                moved->push_back(i);
    }
    return edit;
}

std::vector<TMemChElement> ChannelsAt(const TStore& store, int bank, const std::vector<int>& chs)
{
    std::vector<TMemChElement> out;
    if (!ValidBank(bank))
        return out;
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
    const int room = kMemChPerBank - ch;
    if (int(records.size()) > room)
        return {{},
                std::to_string(records.size()) + " channels do not fit from " + ChannelRecordName(bank, ch) +
                    ": the bank has room for " + std::to_string(room) + " from there"};
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!CarriesWhole(records[i]))
            return {{}, "copied channel " + std::to_string(i + 1) +
                            " was never read in full, so it cannot be placed: its values would not be the "
                            "receiver's (read its bank first)"};
    TTableEdit edit;
    for (std::size_t i = 0; i < records.size(); ++i) {
        TMemChElement& slot = store.MemChData[bank][ch + int(i)];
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
        const bool dx = ChannelHoldsData(x), dy = ChannelHoldsData(y);
        if (dx != dy)
            return dx;
        if (!dx)
            return false;
        switch (key) {
        case SortKey::Frequency: return x.RxFreq < y.RxFreq;
        case SortKey::Title: return FoldedTitle(x.Title) < FoldedTitle(y.Title);
        case SortKey::Mode:
            return ModeRank(x) != ModeRank(y) ? ModeRank(x) < ModeRank(y) : x.RxFreq < y.RxFreq;
        }
        return false;
    };
    std::stable_sort(from.begin(), from.end(), before);
    return Permute(store, bank, from);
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
    const std::int64_t hz = InputStrToMHz(trimmed);
    const bool byFreq = hz != kBadMHz && hz > 0;
    const std::u16string needle = Folded(Utf16OfLatin1OrAscii(trimmed));
    const auto titleHas = [&](const std::u16string& title) { return title.find(needle) != std::u16string::npos; };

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
        if (!readstate::MainKnown(sb.ReadState) || sb.Flags_RegistedFlag == 0)
            return false;
        return (byFreq && sb.LowFreq <= hz && hz <= sb.HighFreq) || titleHas(FoldedTitle(sb.Title));
    };
    int start = 0;
    if (from)
        start = (from->Kind == RecordKind::SearchBank ? channels + from->Index : from->Index) + 1;
    for (int k = 0; k < total; ++k) {
        const int n = (start + k) % total;
        if (matches(n))
            return n < channels ? TRecordId{RecordKind::Channel, n} : TRecordId{RecordKind::SearchBank, n - channels};
    }
    return std::nullopt;
}

}  // namespace memtab
