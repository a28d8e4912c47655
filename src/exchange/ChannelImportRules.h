// SPDX-License-Identifier: GPL-3.0-or-later
// What every channel import obeys, whatever its file's layout: which channels hold data,
// the title a cell gives, the ReadState a changed row leaves, and the values a write would
// leave out, so that no import takes what can never reach the receiver.
#pragma once

#include "Csv.h"
#include "Store.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <optional>
#include <vector>

namespace exchange {

// A channel the table and the writes treat as holding data.
bool HoldsData(const TMemChElement& r);

// Equal in every field (padding bytes are no data).
bool SameRecord(const TMemChElement& a, const TMemChElement& b);

// Whether the parameter fields differ: the values a channel's parameter commands set, that
// is everything of the shared block except the steps, the mode and the auto-band flag,
// which the main command carries or no channel write sends.
bool ParamsDiffer(const TMemChElement& a, const TMemChElement& b);

// Reads a title cell into `rec` in the dialogs' form (12 characters, padded with blanks);
// the reason when the receiver could not keep it.
std::optional<QString> ReadTitleCell(const QString& cell, TMemChElement& rec);

// The ReadState of a channel a row changed, from the stored one. As in the dialogs, a row
// never claims more than the program knows of the receiver: a channel never read becomes
// one the user set (its parameters stay the receiver's); one the receiver is known not to
// hold becomes the user's in every field; one that was read keeps its state.
std::uint8_t ChangedRowReadState(std::uint8_t stored, bool storedHoldsData);

// Whether a write sends the parameter commands of a record in this state.
bool WriteSendsParams(std::uint8_t readState);

// Why a parameter the row changes is refused on a channel whose write would not send it.
QString ParamsNeverReadText(int bank, int ch);

// "AMP" below 18 MHz, which the receiver refuses, on a record whose write sends it and
// whose AMP setting or frequency the row set.
bool AmpRefused(const TMemChElement& stored, const TMemChElement& out);
QString AmpRefusedText();

// The steps of every import: decode UTF-8, split the records, the header to the importer's
// Header, each further record to its Row; the store changes (Apply) only when no row had an
// error. A file-wide fault is told through Add(line, 0, {}, message).
template <class Importer, class Result>
void RunCsvImport(const QByteArray& bytes, Importer& importer, const Result& result, TStore& store)
{
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (decode.hasError()) {
        importer.Add(0, 0, {}, QStringLiteral("the file is not UTF-8 text"));
        return;
    }
    std::vector<CsvRecord> records;
    CsvSyntaxError syntax;
    if (!ParseCsv(text, records, syntax)) {
        importer.Add(syntax.line, 0, {}, syntax.message);
        return;
    }
    if (records.empty()) {
        importer.Add(0, 0, {}, QStringLiteral("the file has no header row"));
        return;
    }
    if (!importer.Header(records.front()))
        return;
    for (std::size_t i = 1; i < records.size(); ++i)
        importer.Row(records[i]);
    if (result.Ok())
        importer.Apply(store);
}

}  // namespace exchange
