// SPDX-License-Identifier: GPL-3.0-or-later
// The search bank table's actions on selected rows: copy (as the table's text for a
// spreadsheet, and as whole search banks for this program), paste of whole search banks
// and delete. A search bank keeps its number, so nothing here moves one; every change is
// reported through `edited`, marked and undoable like any edit.
#pragma once

#include "ChangeTracker.h"
#include "Store.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMimeData;
class QTableView;

namespace sbank {

// The clipboard format of whole search bank records.
inline constexpr char kSearchBanksMime[] = "application/x-kestrel-searchbanks";

// The listed search banks as whole records, behind a mark and the record size.
QByteArray SearchBanksToBytes(const TStore& store, const std::vector<int>& banks);
// Back; false when damaged, of another record layout or with a read state no version sets.
bool SearchBanksFromBytes(const QByteArray& bytes, std::vector<TSearchBankElement>& out);

struct TSearchBankEdit {
    std::vector<TRecordId> Touched;
    std::string Refusal;
    bool Done() const { return Refusal.empty(); }
};
// Places whole search banks at `first`, first + 1, ...; refused when they do not fit or one
// is not known in full (read without its parameters, or never read).
TSearchBankEdit PlaceSearchBanks(TStore& store, int first, const std::vector<TSearchBankElement>& banks);
// Empties the listed search banks; a write deletes them on the receiver.
TSearchBankEdit DeleteSearchBanks(TStore& store, const std::vector<int>& banks);

class TSearchBankTableActions : public QObject {
    Q_OBJECT
public:
    struct THooks {
        std::function<void()> redraw;
        std::function<void(const QString& what, const std::vector<TRecordId>& touched)> edited;
        std::function<bool(const QString& question)> confirm;
        std::function<void(const QString& text)> refused;
    };
    TSearchBankTableActions(QTableView* grid, TStore& store, THooks hooks, QObject* parent = nullptr);

    std::vector<int> SelectedBanks() const;
    void Copy();
    void Paste();
    void Delete();

    QAction* CopyAction = nullptr;
    QAction* PasteAction = nullptr;
    QAction* DeleteAction = nullptr;

private:
    void Apply(const QString& what, const TSearchBankEdit& edit);

    QTableView* grid_;
    TStore& store_;
    THooks hooks_;
};

}  // namespace sbank
