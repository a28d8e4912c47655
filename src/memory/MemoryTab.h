// SPDX-License-Identifier: GPL-3.0-or-later
// The "MemCh / MemBank" tab of the data window: bank selector, the six read and write
// buttons, the memory table with its greyed cells, one-channel copy and paste, and the
// region display. The frame constructs it once on its page; the tab registers its buttons
// and its two answer families with the engine.
#pragma once

#include "MemoryOperations.h"
#include "TabFrame.h"
#include "TableTab.h"

#include <functional>
#include <string_view>

class CommandEngine;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;
class TMemTableModel;

namespace memtab {

class TChannelTableActions;

using TMemoryTabFrame = kwidgets::TTabFrame;

class TMemoryTab : public kwidgets::TableTab {
    Q_OBJECT
public:
    TMemoryTab(QWidget* page, CommandEngine& engine, TStore& store, const TMemoryTabFrame& frame,
               QObject* parent = nullptr);
    ~TMemoryTab() override;

    // State shared with the search bank operations and the offset list dialog.
    protocol::TParamShared& Shared() { return ops_.Shared(); }
    TMemoryReadFamily& ReadFamily() { return ops_.ReadFamily(); }
    TMemoryOperations& Operations() { return ops_; }

    // Hooks for what lives elsewhere; the application sets them once its dialogs exist.
    // Double-click: show the channel dialog, then EditStart_MemCh(bank, ch, 0).
    std::function<void(int bank, int ch)> EditChannel;
    // Return or "Edit..." on several selected rows: the dialog for all of them.
    std::function<void(int bank, const std::vector<int>& chs)> EditChannels;
    // The table's actions on selected rows ask, refuse and count through these.
    std::function<bool(const QString& question)> Confirm;
    std::function<void(const QString& text)> Refused;
    std::function<void(const QString& text)> SelectionNote;
    std::function<QString(const QString& question, const QString& initial)> AskText;

    // Copy, cut, paste, delete, insert, move and sort on the table's selected rows.
    TChannelTableActions& TableActions() { return *actions_; }

    // --- controls (objectName = name) ---
    QWidget* Panel1 = nullptr;
    QComboBox* MemBankComboBox = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* MemBankTitleEdit = nullptr;
    QCheckBox* MemBankProtectCheckBox = nullptr;
    QPushButton* MemChDetailReadButton = nullptr;
    QPushButton* MemBankDetailReadButton = nullptr;
    QPushButton* AllBankDetailReadButton = nullptr;
    QPushButton* MemChWriteButton = nullptr;
    QPushButton* MemBankWriteButton = nullptr;
    QPushButton* AllBankWriteButton = nullptr;
    QLabel* AllBankReadNoteLabel = nullptr;
    QLabel* AllBankWriteNoteLabel = nullptr;
    QPushButton* MemBankAbortButton = nullptr;
    QTableView* MemChStringGrid = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* MemChCopyButton = nullptr;
    QLabel* MemChCopyLabel = nullptr;
    QLabel* MemChCopyFreqLabel = nullptr;
    QPushButton* MemChPasteButton = nullptr;
    QGroupBox* MemChRegionRadioGroup = nullptr;

    // The copy buffer.
    TMemChElement MemChCopyData{};
    int MemChCopyBank = 0;
    int MemChCopyCh = 0;

    int SelectedBank() const;
    // Selects the region item without calling RegionChanged (for the search bank family's
    // region answer, which updates both radio groups too).
    void SelectRegionItem(int region);

    void MemoryBankTableDisplay(int bank);
    // The title and protect flag of the bank header, as read (empty before).
    void ShowBankHeader(int bank);
    void MemBankComboBoxChange();
    void MemChStringGridFixedCellClick(int ACol, int ARow);
    void MemChStringGridDblClick();
    void MemChCopyButtonClick();
    void MemChPasteButtonClick();

    void MemChDetailReadButtonClick();
    void MemBankDetailReadButtonClick();
    void AllBankDetailReadButtonClick();
    void MemChWriteButtonClick();
    void MemBankWriteButtonClick();
    void AllBankWriteButtonClick();

    bool MemoryReadRes_1Line(std::string_view RxString);
    bool MemoryWriteRes_1Line(std::string_view RxString);

protected:
    // A drag of channels resting on the bank selector turns it, a bank at a time (left
    // half: back, right half: on), so that the rows can be dropped into another bank.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildTop(QWidget* page) override;
    QTableView* BuildGrid(QWidget* page) override;
    QWidget* BuildBottom(QWidget* page) override;
    void SelectRegion(int region);

    TStore& store_;
    TMemoryOperations ops_;
    TMemTableModel* model_ = nullptr;
    TChannelTableActions* actions_ = nullptr;
    QTimer* bankTurn_ = nullptr;
    int bankTurnStep_ = 1;
};

}  // namespace memtab
