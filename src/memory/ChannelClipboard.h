// SPDX-License-Identifier: GPL-3.0-or-later
// Channels on the clipboard: as tab-separated text with the columns of the channel CSV (one
// line per channel, so a spreadsheet takes them), and as whole records for this program.
// A paste takes the whole records when they are there, else reads the text as the CSV import
// reads a file: every row checked, nothing taken unless all are good.
#pragma once

#include "ChangeTracker.h"
#include "Store.h"

#include <QString>
#include <QStringList>

#include <vector>

class QMimeData;

namespace memtab {

// The clipboard format of whole channel records.
inline constexpr char kChannelsMime[] = "application/x-kestrel-channels";

// The listed channels of bank as text and as whole records; the caller owns the result.
QMimeData* ChannelsToMime(const TStore& store, int bank, const std::vector<int>& chs);

// The tab-separated text alone.
QString ChannelsText(const TStore& store, int bank, const std::vector<int>& chs);

// The whole records of a clipboard of ours; false when there are none or they are damaged.
bool RecordsFromMime(const QMimeData& mime, std::vector<TMemChElement>& records);

struct TTextPaste {
    QStringList Errors;              // every refused row with its reason; nothing was taken
    std::vector<TRecordId> Touched;  // the channels the paste changed
    int Rows = 0;                    // channel rows read

    bool Ok() const { return Errors.isEmpty(); }
};

// Tab-separated rows pasted at bank/ch, ch + 1, ...: each row holds the CSV's columns,
// with or without its leading bank and channel (which the paste replaces by the place it
// goes to); a first line of column names is skipped. The store changes only when every
// row is good.
TTextPaste PasteChannelsText(TStore& store, int bank, int ch, const QString& text);

}  // namespace memtab
