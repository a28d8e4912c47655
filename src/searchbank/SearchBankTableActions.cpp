// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankTableActions.h"

#include "SearchBankWrite.h"
#include "TabControls.h"
#include "WritePlan.h"

#include <QAction>
#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QTableView>

#include <algorithm>
#include <memory>

namespace sbank {

namespace {

// The first field of the clipboard bytes. SearchBanksFromBytes rejects data that does not start
// with it.
constexpr quint32 kMark = 0x4B534231;  // "KSB1"

bool ValidBank(int n)
{
    return n >= 0 && n < kSearchBankCount;
}

// As a channel: only a search bank known in full (or known empty) may take another place.
bool CarriesWhole(const TSearchBankElement& b)
{
    const protocol::WriteAction a = BankWriteAction(b);
    return a == protocol::WriteAction::Full || a == protocol::WriteAction::Delete;
}

std::string Name(int n)
{
    return RecordName({RecordKind::SearchBank, n});
}

}  // namespace

// Writes the layout mark, the record size and the count, then the raw bytes of each bank. Invalid
// bank numbers are dropped before the count is written, so for banks {3, -1, 7} the count is 2 and
// the records are bank 3 then bank 7. Because the records are raw struct bytes, the size field
// lets a reader with another layout refuse them.
QByteArray SearchBanksToBytes(const TStore& store, const std::vector<int>& banks)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    std::vector<int> valid;
    std::copy_if(banks.begin(), banks.end(), std::back_inserter(valid), ValidBank);
    out << kMark << quint32(sizeof(TSearchBankElement)) << quint32(valid.size());
    for (int n : valid)
        out.writeRawData(reinterpret_cast<const char*>(&store.SearchBankData[n]), int(sizeof(TSearchBankElement)));
    return bytes;
}

// Rejects a stream error, a wrong mark, another record size, a count of zero or above
// kSearchBankCount, or a length that is not exactly the 12-byte header plus count times size. Two
// records of size S must therefore be 12 + 2S bytes. It also rejects a read state beyond
// readstate::kLast. On any failure `out` is left empty.
bool SearchBanksFromBytes(const QByteArray& bytes, std::vector<TSearchBankElement>& out)
{
    out.clear();
    QDataStream in(bytes);
    quint32 mark = 0, size = 0, count = 0;
    in >> mark >> size >> count;
    constexpr qsizetype kHead = 3 * sizeof(quint32);
    if (in.status() != QDataStream::Ok || mark != kMark || size != sizeof(TSearchBankElement) || count == 0 ||
        count > quint32(kSearchBankCount) || bytes.size() != kHead + qsizetype(count) * qsizetype(size))
        return false;
    out.resize(count);
    for (TSearchBankElement& b : out)
        if (in.readRawData(reinterpret_cast<char*>(&b), int(sizeof b)) != int(sizeof b) ||
            b.ReadState > readstate::kLast) {
            out.clear();
            return false;
        }
    return true;
}

// Every check runs before the first slot is written, so a refused paste leaves the store
// untouched. Three banks placed from kSearchBankCount - 2 are refused. A slot already equal to its
// record is left out of Touched, so pasting identical data gives a done edit with nothing touched.
TSearchBankEdit PlaceSearchBanks(TStore& store, int first, const std::vector<TSearchBankElement>& banks)
{
    if (!ValidBank(first) || banks.empty())
        return {{}, "nothing to paste"};
    if (first + int(banks.size()) > kSearchBankCount)
        return {{}, std::to_string(banks.size()) + " search banks do not fit from " + Name(first)};
    for (std::size_t i = 0; i < banks.size(); ++i)
        if (!CarriesWhole(banks[i]))
            return {{}, "copied search bank " + std::to_string(i + 1) +
                            " was never read in full, so it cannot be placed: its values would not be the receiver's"};
    TSearchBankEdit edit;
    for (std::size_t i = 0; i < banks.size(); ++i) {
        TSearchBankElement& slot = store.SearchBankData[first + int(i)];
        if (!(slot == banks[i])) {
            slot = banks[i];
            edit.Touched.push_back({RecordKind::SearchBank, first + int(i)});
        }
    }
    return edit;
}

// Invalid numbers are skipped. So is a bank that holds no range and already deletes on write. Any
// other bank becomes the store's empty record, marked kUserDeleted, and is listed as touched.
TSearchBankEdit DeleteSearchBanks(TStore& store, const std::vector<int>& banks)
{
    TSearchBankEdit edit;
    for (int n : banks) {
        if (!ValidBank(n))
            continue;
        TSearchBankElement& b = store.SearchBankData[n];
        if (!BankHoldsRange(b) && BankWriteAction(b) == protocol::WriteAction::Delete)
            continue;  // known empty already
        b = store.SearchBankEmptyData;
        b.ReadState = readstate::kUserDeleted;
        edit.Touched.push_back({RecordKind::SearchBank, n});
    }
    return edit;
}

// The context menu is parented to the grid. It pops up at the click point, mapped from viewport to
// global coordinates.
TSearchBankTableActions::TSearchBankTableActions(QTableView* grid, TStore& store, THooks hooks, QObject* parent)
    : QObject(parent), grid_(grid), store_(store), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("SearchBankTableActions"));
    kwidgets::AllowManyRows(grid_);
    const auto add = [this](const char* name, const QString& text, const QKeySequence& key,
                            void (TSearchBankTableActions::*run)()) {
        QAction* a = kwidgets::AddRowAction(grid_, this, name, text, key);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    CopyAction = add("CopySearchBanksAction", QStringLiteral("&Copy"), QKeySequence::Copy, &TSearchBankTableActions::Copy);
    PasteAction =
        add("PasteSearchBanksAction", QStringLiteral("&Paste"), QKeySequence::Paste, &TSearchBankTableActions::Paste);
    DeleteAction = add("DeleteSearchBanksAction", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete),
                       &TSearchBankTableActions::Delete);
    auto* menu = new QMenu(grid_);
    menu->setObjectName(QStringLiteral("SearchBankRowMenu"));
    menu->addActions({CopyAction, PasteAction, DeleteAction});
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });
}

// Here a model row is the bank number itself. Selected rows are filtered, sorted and deduplicated.
// With nothing selected, the current row is used if it is a bank.
std::vector<int> TSearchBankTableActions::SelectedBanks() const
{
    std::vector<int> banks;
    for (const QModelIndex& i : grid_->selectionModel()->selectedRows())
        if (ValidBank(i.row()))
            banks.push_back(i.row());
    std::sort(banks.begin(), banks.end());
    banks.erase(std::unique(banks.begin(), banks.end()), banks.end());
    if (banks.empty() && ValidBank(grid_->currentIndex().row()))
        banks.push_back(grid_->currentIndex().row());
    return banks;
}

// One clipboard object carries both forms: a tab-separated line of every column's trimmed text per
// bank, and the whole records under kSearchBanksMime. The clipboard takes ownership of the
// released object.
void TSearchBankTableActions::Copy()
{
    const std::vector<int> banks = SelectedBanks();
    if (banks.empty())
        return;
    // The table's own cells, a line per search bank: what a spreadsheet takes.
    QString text;
    const QAbstractItemModel* model = grid_->model();
    for (int n : banks) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(n, c).data().toString().trimmed();
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    auto mime = std::make_unique<QMimeData>();
    mime->setText(text);
    mime->setData(QString::fromLatin1(kSearchBanksMime), SearchBanksToBytes(store_, banks));
    QGuiApplication::clipboard()->setMimeData(mime.release());
}

// Records land from the lowest selected bank upward, whatever else is selected. An empty selection
// and an invalid clipboard give the same refusal.
void TSearchBankTableActions::Paste()
{
    const std::vector<int> banks = SelectedBanks();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    std::vector<TSearchBankElement> records;
    if (banks.empty() || !mime ||
        !SearchBanksFromBytes(mime->data(QString::fromLatin1(kSearchBanksMime)), records)) {
        if (hooks_.refused)
            hooks_.refused(QStringLiteral("The clipboard holds no search banks copied in this program."));
        return;
    }
    Apply(QStringLiteral("Paste Search Banks"), PlaceSearchBanks(store_, banks.front(), records));
}

// The question counts distinct banks. The question is asked only when a confirm hook is set.
void TSearchBankTableActions::Delete()
{
    const std::vector<int> banks = SelectedBanks();
    if (banks.empty())
        return;
    const QString question = QStringLiteral("Delete %1 search bank(s)? Write Changes then deletes them on the receiver.")
                                 .arg(banks.size());
    if (hooks_.confirm && !hooks_.confirm(question))
        return;
    Apply(QStringLiteral("Delete Search Banks"), DeleteSearchBanks(store_, banks));
}

// A refusal reaches only the refused hook, with no redraw. A done edit always redraws but reports
// to `edited` only when some bank changed.
void TSearchBankTableActions::Apply(const QString& what, const TSearchBankEdit& edit)
{
    if (!edit.Done()) {
        if (hooks_.refused)
            hooks_.refused(QString::fromStdString(edit.Refusal));
        return;
    }
    if (hooks_.redraw)
        hooks_.redraw();
    if (!edit.Touched.empty() && hooks_.edited)
        hooks_.edited(what, edit.Touched);
}

}  // namespace sbank
