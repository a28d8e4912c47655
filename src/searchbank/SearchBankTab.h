// SPDX-License-Identifier: GPL-3.0-or-later
// The "SearchBank" tab of the data window: the four read and write buttons with Abort, the
// search bank table with its greyed cells, one-bank copy and paste, and the region display.
// The frame constructs it once on its page; the tab registers its buttons and its two
// answer families with the engine.
#pragma once

#include "ParamAnswers.h"
#include "SearchBankOperations.h"
#include "TabFrame.h"
#include "TableTab.h"

#include <functional>

class CommandEngine;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

namespace sbank {

class TSearchBankTableModel;
class TSearchBankTableActions;

using TSearchBankTabFrame = kwidgets::TTabFrame;

class TSearchBankTab : public kwidgets::TableTab {
    Q_OBJECT
public:
    // `shared` is the state the memory operations share with these (squelch answers, the
    // offset list's sent mark, the offset query mark).
    TSearchBankTab(QWidget* page, CommandEngine& engine, TStore& store, protocol::TParamShared& shared,
                   const TSearchBankTabFrame& frame, QObject* parent = nullptr);
    ~TSearchBankTab() override;

    // Hooks for what lives elsewhere.
    // Double-click: show the search bank dialog, then EditStart_SearchBank(bank, 0).
    std::function<void(int bank)> EditSearchBank;
    // The table's actions ask and refuse through these.
    std::function<bool(const QString& question)> Confirm;
    std::function<void(const QString& text)> Refused;
    // Copy, paste and delete on the table's selected rows.
    TSearchBankTableActions& TableActions() { return *actions_; }

    TSearchBankReadFamily& ReadFamily() { return ops_.ReadFamily(); }
    TSearchBankOperations& Operations() { return ops_; }

    // --- controls (objectName = name) ---
    QWidget* SearchBankTopPanel = nullptr;
    QPushButton* SearchBankReadButton = nullptr;
    QPushButton* SearchBankAllReadButton = nullptr;
    QPushButton* SearchBankWriteButton = nullptr;
    QPushButton* SearchBankAllWriteButton = nullptr;
    QPushButton* SearchBankAbortButton = nullptr;
    QTableView* SearchBankStringGrid = nullptr;
    QWidget* SearchBankBottomPanel = nullptr;
    QPushButton* SearchBankCopyButton = nullptr;
    QPushButton* SearchBankPasteButton = nullptr;
    QLabel* SearchBankCopyLabel = nullptr;
    QLabel* SearchBankCopyFreqLabel = nullptr;
    QLabel* SearchBankCopyTitleLabel = nullptr;
    QGroupBox* SearchBankRegionRadioGroup = nullptr;

    // The copy buffer.
    TSearchBankElement SearchBankCopyData{};
    int SearchBankCopyBank = 0;

    // Selects the region item without telling the other group (that one told us).
    void ShowRegion(int region);
    // Set while the receiver may still hold "99" from an unfinished restore.
    bool KeepLinkBackup() { return ops_.Link().KeepBackup; }
    // The saved search link list and the stage of its save and restore.
    TSearchLinkKeeper& Link() { return ops_.Link(); }

    void SearchBankTableDisplay();
    void SearchBankStringGridDblClick();
    void SearchBankStringGridFixedCellClick(int ACol, int ARow);
    void SearchBankCopyButtonClick();
    void SearchBankPasteButtonClick();

    void SearchBankReadButtonClick();
    void SearchBankAllReadButtonClick();
    void SearchBankWriteButtonClick();
    void SearchBankAllWriteButtonClick();
    // Runs after the engine's Abort: a list already replaced is sent back first.
    void RestoreAfterAbort();

    bool SearchBankReadRes_1Line(std::string_view RxString);
    bool SearchBankWriteRes_1Line(std::string_view RxString);
    std::string Make_BK_Param() { return ops_.Link().Make_BK_Param(); }

private:
    QWidget* BuildTop(QWidget* page) override;
    QTableView* BuildGrid(QWidget* page) override;
    QWidget* BuildBottom(QWidget* page) override;

    TStore& store_;
    TSearchBankOperations ops_;
    TSearchBankTableActions* actions_ = nullptr;
    TSearchBankTableModel* model_ = nullptr;
};

}  // namespace sbank
