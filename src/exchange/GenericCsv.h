// SPDX-License-Identifier: GPL-3.0-or-later
// One memory bank's channels in the CSV layout that general radio memory programmers read
// and write: Location, Name, Frequency, Duplex, Offset, Tone, rToneFreq, cToneFreq,
// DtcsCode, DtcsPolarity, Mode, TStep, Skip, Comment. docs/exchange-formats.md gives the
// mapping onto the channel records and what is refused.
//
// Import works as the program's own channel CSV does: every row is checked first, and only
// a file without any error changes the store. Location is the channel number within the
// chosen bank. Fields the layout lacks keep what the channel holds (the blank template's
// values for a channel that held nothing), and a group of cells equal to what the export
// writes for the stored channel leaves its fields as stored, so export then import
// changes nothing.
#pragma once

#include "ChannelCsv.h"
#include "Store.h"

#include <QByteArray>
#include <QStringList>

namespace exchange {

// The header row's column names, in file order.
QStringList GenericCsvHeader();

// The channels of one bank 0..39 that hold data, in channel order.
QByteArray ExportGenericCsv(const TStore& store, int bank);

// Checks every row and, when none has an error, writes the rows into bank `bank` of
// `store`. A bank outside 0..39 is refused as a whole.
CsvImportResult ImportGenericCsv(const QByteArray& bytes, int bank, TStore& store);

}  // namespace exchange
