// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChannelClipboard.h"

#include "ChannelCsv.h"
#include "Csv.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <cstring>
#include <memory>

namespace memtab {

namespace {

// Whole records as they lie in memory, behind a mark and the record size, so that a
// clipboard of another build of the program with another record layout is not taken.
constexpr quint32 kMark = 0x4B434831;  // "KCH1"

// True only for a bank in [0, kMemBankCount) and a channel in [0, kMemChPerBank). Callers use it
// to skip out-of-range channels instead of failing.
bool ValidPlace(int bank, int ch)
{
    return bank >= 0 && bank < kMemBankCount && ch >= 0 && ch < kMemChPerBank;
}

// Zero-pads to at least two digits: 7 becomes "07", and 123 stays "123".
QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A spreadsheet quotes a cell holding a tab, a quote or a line break.
QString Unquoted(const QString& cell)
{
    // Strips one pair of outer quotes and turns each doubled quote into one, so "a""b" becomes
    // a"b. A cell holding a single quote character is left unchanged.
    if (cell.size() >= 2 && cell.startsWith(QLatin1Char('"')) && cell.endsWith(QLatin1Char('"')))
        return cell.mid(1, cell.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return cell;
}

// A trailing \r is dropped, so CRLF text reads the same as LF text. Blank or whitespace-only lines
// are skipped, so they never count as rows.
std::vector<QStringList> TabRows(const QString& text)
{
    std::vector<QStringList> rows;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        QStringList cells = line.split(QLatin1Char('\t'));
        for (QString& c : cells)
            c = Unquoted(c);
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace

// Channels outside the bank are skipped, so the text can hold fewer lines than chs has entries.
// Every line, including the last, ends with \n.
QString ChannelsText(const TStore& store, int bank, const std::vector<int>& chs)
{
    QString text;
    for (int ch : chs) {
        if (!ValidPlace(bank, ch))
            continue;
        QStringList row = exchange::ChannelCsvRow(store, bank, ch);
        // A tab or line break inside a cell would break the row: those cells are quoted.
        for (QString& cell : row)
            if (cell.contains(QLatin1Char('\t')) || cell.contains(QLatin1Char('\n')) || cell.startsWith(QLatin1Char('"')))
                cell = QLatin1Char('"') + QString(cell).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                       QLatin1Char('"');
        text += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

// The QMimeData is built in a unique_ptr and released at the end, so the caller receives ownership
// of it.
QMimeData* ChannelsToMime(const TStore& store, int bank, const std::vector<int>& chs)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setText(ChannelsText(store, bank, chs));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    std::vector<TMemChElement> records;
    for (int ch : chs)
        if (ValidPlace(bank, ch))
            records.push_back(store.MemChData[bank][ch]);
    // The head is the mark, the record size and the record count, each written as a quint32 by
    // QDataStream. The raw record bytes follow, and RecordsFromMime checks all three head values.
    out << kMark << quint32(sizeof(TMemChElement)) << quint32(records.size());
    for (const TMemChElement& r : records)
        out.writeRawData(reinterpret_cast<const char*>(&r), int(sizeof r));
    mime->setData(QString::fromLatin1(kChannelsMime), bytes);
    return mime.release();
}

bool RecordsFromMime(const QMimeData& mime, std::vector<TMemChElement>& records)
{
    records.clear();
    const QByteArray bytes = mime.data(QString::fromLatin1(kChannelsMime));
    if (bytes.isEmpty())
        return false;
    QDataStream in(bytes);
    quint32 mark = 0, size = 0, count = 0;
    in >> mark >> size >> count;
    // The length must match exactly. For example, if a record were 40 bytes, 3 records would need
    // 12 + 120 = 132 bytes, and any other length is refused.
    constexpr qsizetype kHead = 3 * sizeof(quint32);
    if (in.status() != QDataStream::Ok || mark != kMark || size != sizeof(TMemChElement) || count == 0 ||
        count > quint32(kMemChPerBank) || bytes.size() != kHead + qsizetype(count) * qsizetype(size))
        return false;
    // The count was limited above to 1..kMemChPerBank, so this resize is at most one bank of
    // records.
    records.resize(count);
    for (TMemChElement& r : records)
        if (in.readRawData(reinterpret_cast<char*>(&r), int(sizeof r)) != int(sizeof r))
            return false;
    // A read state no version of the program sets would pass as known.
    for (const TMemChElement& r : records)
        if (r.ReadState > readstate::kLast) {
            records.clear();
            return false;
        }
    return true;
}

TTextPaste PasteChannelsText(TStore& store, int bank, int ch, const QString& text)
{
    TTextPaste out;
    if (!ValidPlace(bank, ch)) {
        out.Errors << QStringLiteral("no channel is selected to paste at");
        return out;
    }
    std::vector<QStringList> rows = TabRows(text);
    const QStringList header = exchange::ChannelCsvHeader();
    // withPlace is the full header width. withoutPlace is that width without the leading bank and
    // channel columns.
    const qsizetype withPlace = header.size(), withoutPlace = header.size() - 2;
    int firstLine = 1;
    // A header line is recognised only by its first cell, compared case-insensitively. firstLine
    // then becomes 2, so error row numbers still match the lines that were pasted.
    if (!rows.empty() && rows.front().value(0).trimmed().compare(header.front(), Qt::CaseInsensitive) == 0) {
        rows.erase(rows.begin());
        firstLine = 2;
    }
    if (rows.empty()) {
        out.Errors << QStringLiteral("the clipboard holds no channel rows");
        return out;
    }
    out.Rows = int(rows.size());
    // For example, if a bank held 50 channels, 5 rows pasted at channel 47 would need 52 places,
    // and the message would report room for 3.
    if (ch + out.Rows > kMemChPerBank) {
        out.Errors << QStringLiteral("%1 rows do not fit from channel %2-%3: the bank has room for %4 from there")
                          .arg(out.Rows)
                          .arg(TwoDigits(bank), TwoDigits(ch))
                          .arg(kMemChPerBank - ch);
        return out;
    }
    // The rows become a CSV file of their own places, which the import checks as a whole.
    QString csv = exchange::CsvLine(header);
    // The loop goes on past a bad row, so every row with a wrong column count is reported, not
    // only the first.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QStringList cells = rows[i];
        if (cells.size() == withPlace) {
            cells = cells.mid(2);
        } else if (cells.size() != withoutPlace) {
            out.Errors << QStringLiteral("row %1: %2 columns where the channel columns are %3 (or %4 with bank and "
                                         "channel first)")
                              .arg(firstLine + int(i))
                              .arg(cells.size())
                              .arg(withoutPlace)
                              .arg(withPlace);
            continue;
        }
        // Pasted row i always goes to bank/ch + i, whatever bank and channel cells it carried.
        csv += exchange::CsvLine(QStringList{TwoDigits(bank), TwoDigits(ch + int(i))} + cells);
    }
    if (!out.Ok())
        return out;
    // The import runs on a copy of the whole store, so a row it refuses leaves the real store
    // unchanged.
    auto trial = std::make_unique<TStore>(store);
    const exchange::CsvImportResult result = exchange::ImportChannelsCsv(csv.toUtf8(), *trial);
    for (const exchange::CsvImportError& e : result.errors) {
        // Line 1 of the CSV is its header, line 2 the first pasted row.
        const int row = e.line >= 2 ? firstLine + e.line - 2 : 0;
        QString where = row > 0 ? QStringLiteral("row %1 (channel %2-%3)").arg(row).arg(TwoDigits(bank), TwoDigits(ch + e.line - 2))
                                : QStringLiteral("the rows");
        if (!e.columnName.isEmpty())
            where += QStringLiteral(", column %1").arg(e.columnName);
        out.Errors << where + QStringLiteral(": ") + e.message;
    }
    if (!out.Ok())
        return out;
    // Only channels whose record differs from the store are written back and listed. Pasting rows
    // identical to the current ones therefore gives an empty Touched.
    for (int i = 0; i < out.Rows; ++i) {
        const TMemChElement& now = trial->MemChData[bank][ch + i];
        if (!(now == store.MemChData[bank][ch + i])) {
            store.MemChData[bank][ch + i] = now;
            out.Touched.push_back(ChannelId(bank, ch + i));
        }
    }
    return out;
}

}  // namespace memtab
