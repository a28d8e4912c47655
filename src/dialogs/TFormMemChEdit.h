// SPDX-License-Identifier: GPL-3.0-or-later
// The memory channel edit dialog: edits a working copy of one channel; OK writes it into
// the store, CANCEL (Esc, closing) discards it. Modeless, created once, shown and hidden.
//
// Use: show() the dialog, then EditStart_MemCh(bank, channel, 0), or EditStart_MemChs for
// several channels at once. SetStoredHook receives the table redraw after OK (for several
// channels: the step that applies TouchedFields() to them); SetOffsetListHook the
// "OffsetFreqList" button.
#pragma once

#include "TEditFormBase.h"

#include <vector>

class TFormMemChEdit : public TEditFormBase {
    Q_OBJECT
public:
    explicit TFormMemChEdit(TStore& store, QWidget* parent = nullptr);

    // Loads bank bk (0..39), channel ch (0..49). ow 0 copies the store's channel into the
    // working record first; any other value only refreshes the controls from it.
    void EditStart_MemCh(int bk, int ch, int ow);
    // Loads the channels chs of bank bk (two or more) to edit at once: a control shows the
    // first channel's value where all agree and is blank where they differ; the frequency,
    // F-AU and Delete stay each channel's own. OK stores nothing itself: the stored hook
    // applies TouchedFields() of MemChEditData to every one of EditChs().
    void EditStart_MemChs(int bk, const std::vector<int>& chs);
    // The channels edited at once; empty while the dialog edits one.
    const std::vector<int>& EditChs() const { return manyChs_; }
    bool EditsMany() const { return manyChs_.size() > 1; }

    TMemChElement MemChEditData{};
    int EditBank = -1;  // -1 until the first load: OK then stores nothing
    int EditCh = -1;

    QLabel* BankChLabel = nullptr;
    QLineEdit* RxFreqEdit = nullptr;
    QCheckBox* PassCheckBox = nullptr;
    QPushButton* DeleteButton = nullptr;

    void FormShow();
    void RxFreqEditExit();
    void PassCheckBoxClick();
    void DCR_WCEditExit();
    void DeleteButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

    SharedFields Fields() override;
    QString RecordLabel() const override;
    std::int64_t AmpTestFrequency() override;
    bool ApplyBandPlan() override;
    bool StoreWorkingRecord() override;
    editfields::FieldSet DifferingFields() override;
    void ShowOwnDiffering() override;

private:
    void LoadChannel(int bk, int ch, int ow);
    // The frequency, F-AU and Delete belong to one channel.
    void EnableOwnControls(bool one);
    QString Place() const;

    TMemChElement opened_{};  // the record as the dialog loaded it
    std::vector<int> manyChs_;
    std::vector<TMemChElement> many_;  // the channels edited at once, as they were loaded
};
