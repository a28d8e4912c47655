// SPDX-License-Identifier: GPL-3.0-or-later
// The controls and handlers that the channel and the search bank dialogs share: title,
// mode, bandwidth, ATT/AMP, offset, squelch, the "TONE/CODE" and "DIGITAL" groups, OK and
// CANCEL. Each dialog binds them to its own working record through SharedFields.
//
// Handlers run only on the user's own actions: lists use activated(), check boxes
// clicked(), and edit boxes an "exit" when the focus moves to another control of the
// dialog after the user typed into it. Setting a control from the record therefore never
// runs a handler, and the fields the handlers take are the ones the user set.
//
// A dialog editing several records at once shows blank the controls whose field differs
// among them (a list without a selection, an empty box, a partly checked box) until the
// user sets one; a blank box left empty sets nothing.
#pragma once

#include "EditFields.h"
#include "FieldChecks.h"
#include "SharedFields.h"
#include "Store.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string_view>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

class TEditFormBase : public QDialog {
    Q_OBJECT
public:
    explicit TEditFormBase(TStore& store, QWidget* parent = nullptr);

    // Rebuilds the bandwidth list for mode position `mode`, selects `index` or the mode's
    // default, and enables the list for analog modes only. Above 16 the list stays as it is.
    void IFBWComboBox_ItemSet(int mode, int index);
    // The bandwidth labels the tables show for an analog mode.
    static QStringList SetIFBWComboBoxItems(std::uint8_t AMode);
    // Rebuilds the offset list from the store's offset table (after the offset list
    // dialog's OK and after the receiver's answer for entry 39).
    void SetOffsetIndexComboBoxItems();

    // Called after OK has written the working record into the store (the table redraw).
    void SetStoredHook(std::function<void()> hook) { storedHook_ = std::move(hook); }
    // Called by the "OffsetFreqList" button (shows the offset list dialog).
    void SetOffsetListHook(std::function<void()> hook) { offsetListHook_ = std::move(hook); }
    // Plain message box ("AMP cannot set under 18MHz."); replaceable so tests need no modal box.
    std::function<void(const QString& text)> ShowMessage;

    // The fields the user set since the record was loaded (a change refused is not one).
    const editfields::FieldSet& TouchedFields() const { return touched_; }
    // The fields whose controls show blank: they differ among the records edited at once
    // and the user has not set them.
    const editfields::FieldSet& BlankFields() const { return blank_; }

    // Controls shared by both dialogs; objectName = member name.
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QCheckBox* F_AUCheckBox = nullptr;
    QLineEdit* TitleEdit = nullptr;
    QComboBox* ModeComboBox = nullptr;
    QComboBox* IFBWComboBox = nullptr;
    QCheckBox* ProtectCheckBox = nullptr;
    QComboBox* ATT_AMPComboBox = nullptr;
    QCheckBox* OffsetMinusCheckBox = nullptr;
    QComboBox* OffsetIndexComboBox = nullptr;
    QPushButton* OffsetFreqListButton = nullptr;
    QComboBox* SQ_TypeComboBox = nullptr;
    QComboBox* NRComboBox = nullptr;
    QComboBox* AGCComboBox = nullptr;
    QGroupBox* ToneCodeGroupBox = nullptr;
    QComboBox* SQLComboBox = nullptr;
    QComboBox* CTCSSComboBox = nullptr;
    QComboBox* DCSComboBox = nullptr;
    QLineEdit* V_SCREdit = nullptr;
    QGroupBox* DigitalGroupBox = nullptr;
    QCheckBox* DigiDecodeCheckBox = nullptr;
    QLabel* IFDIRLabel = nullptr;
    QComboBox* IFDIRComboBox = nullptr;
    QGroupBox* DcrNxdnGroupBox = nullptr;
    QLineEdit* DCR_EncCodeEdit = nullptr;
    QLineEdit* DCR_WCEdit = nullptr;
    QCheckBox* NXDN_RANCheckBox = nullptr;
    QLineEdit* NXDN_RANEdit = nullptr;
    QGroupBox* DmrGroupBox = nullptr;
    QComboBox* DMR_SlotComboBox = nullptr;
    QCheckBox* DMR_ColorCheckBox = nullptr;
    QLineEdit* DMR_ColorEdit = nullptr;
    QGroupBox* P25GroupBox = nullptr;
    QCheckBox* P25_NACCheckBox = nullptr;
    QLineEdit* P25_NACEdit = nullptr;
    QGroupBox* TTcGroupBox = nullptr;
    QComboBox* T_TC_SlotComboBox = nullptr;
    // Why the box being typed in is refused; hidden while every box is accepted.
    QLabel* ProblemLabel = nullptr;

    // Handlers, named after their control and event.
    void F_AUCheckBoxClick();
    void TitleEditExit();
    void ModeComboBoxChange(int index);
    void IFBWComboBoxChange(int index);
    void ProtectCheckBoxClick();
    void ATT_AMPComboBoxChange(int index);
    void OffsetMinusCheckBoxClick();
    void OffsetIndexComboBoxChange(int index);
    void OffsetFreqListButtonClick();
    void SQ_TypeComboBoxChange(int index);
    void NRComboBoxChange(int index);
    void AGCComboBoxChange(int index);
    void SQLComboBoxChange(int index);
    void CTCSSComboBoxChange(int index);
    void DCSComboBoxChange(int index);
    void V_SCREditExit();
    void DigiDecodeCheckBoxClick();
    void IFDIRComboBoxChange(int index);
    void DCR_EncCodeEditExit();
    void NXDN_RANCheckBoxClick();
    void NXDN_RANEditExit();
    void DMR_SlotComboBoxChange(int index);
    void DMR_ColorCheckBoxClick();
    void DMR_ColorEditExit();
    void P25_NACCheckBoxClick();
    void P25_NACEditExit();
    void T_TC_SlotComboBoxChange(int index);
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    // How a handler moves ReadState: a record never read becomes one the user set; what was
    // read stays as it was (main and detail fields alike).
    enum class Effect { MainField, DetailField };

    // Pointers into the dialog's working record.
    virtual SharedFields Fields() = 0;
    // Frequency that decides whether "AMP" is allowed.
    virtual std::int64_t AmpTestFrequency() = 0;
    // How messages name the record ("channel 02-04"), and what the user reads it with.
    virtual QString RecordLabel() const = 0;
    // Runs the band-plan rule on the working record with the store's region.
    virtual bool ApplyBandPlan() = 0;
    // OK: puts the working copy into the store; false (nothing stored) when it is still what
    // the dialog opened with.
    virtual bool StoreWorkingRecord() = 0;
    // The fields that differ among the records edited at once, as they would be after the
    // user's changes; none while the dialog edits one record.
    virtual editfields::FieldSet DifferingFields() { return {}; }
    // Blanks the dialog's own controls that differ among the records (after the shared ones).
    virtual void ShowOwnDiffering() {}

    // Lays the shared controls out around the dialog's own rows and buttons.
    // `passBox` goes beside "Protect" and `extraButton` left of OK; both may be null.
    void BuildLayout(QLabel* headLabel, QGridLayout* ownRows, QWidget* passBox, QWidget* extraButton);
    // Runs `exit` when the box, typed into, loses the focus to another control of this
    // dialog, and from OK when the box still holds the focus (Enter), so OK always stores
    // a completed box.
    void AddExitHandler(QLineEdit* box, std::function<void()> exit);
    // Sets every shared control from the working record, blank where DifferingFields says;
    // runs no handler.
    void LoadSharedControls();
    // Blanks the controls of the differing fields the user has not set.
    void ShowDiffering();
    // Mode, bandwidth, "Minus" and offset position from the record (after the band plan).
    void RefreshFromBandPlan();
    // The frequency handlers' band plan step: applies when "F-AU" is checked.
    void ApplyBandPlanIfChecked();
    // A change the user made with `control` is taken: moves ReadState and counts the
    // control's field as set.
    void TouchReadState(Effect effect, QWidget* control);
    // A record is taken into the dialog: whether it holds data decides how changes move
    // its ReadState. Starts with no field set.
    void RememberStartState(bool holdsData);
    // Records edited together: a parameter change is refused unless every one of them
    // sends its parameters.
    void AlsoRequireParamsSendable(bool sendable) { paramsSendable_ = paramsSendable_ && sendable; }
    void SwitchOffAutoBand();
    // The WC number rule, shared by the exit (channel) and change (search bank) handlers.
    void ApplyWcBox();

    static QLabel* MakeLabel(const QString& text, QWidget* buddy, QWidget* parent);
    // The controls a Tab reaches, in the order the layout shows them.
    static void CollectTabStops(QLayout* layout, QList<QWidget*>& order);
    static void SelectPosition(QComboBox* box, int position);

    TStore& Store;
    // The checked edit boxes; a refused box runs no handler.
    TFieldChecks& Checks() { return *checks_; }

    QLabel* TitleLabel = nullptr;
    QLabel* ModeLabel = nullptr;
    QLabel* IFBWLabel = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool knownEmptyAtStart_ = false;
    editfields::FieldSet touched_;
    editfields::FieldSet blank_;
    // Whether a write sends this record's parameters once the user changes one of them.
    bool paramsSendable_ = true;
    // The working record's parameters after the last change taken.
    TParamBlock accepted_{};
    // A change to a parameter a write would never send is put back, with the reason.
    bool RefuseUnsendableParam();
    void CreateControls();
    void ConnectHandlers();
    void SetList(QComboBox* box, std::uint8_t* field, int index, Effect effect);
    void SetCheck(std::uint8_t* field, QCheckBox* box, Effect effect);
    void StoreOffsetChoice(QWidget* control);
    // A box checked as the user types, where an empty blank box is accepted (it sets nothing).
    void AddCheck(QLineEdit* box, TFieldChecks::Problem problem);
    bool BlankAndEmpty(const QLineEdit* box) const;
    // Completes the box being typed in and every box whose text was set from outside.
    void CompleteEdits();
    bool SetFromOutside(const QLineEdit* box) const;
    // What the boxes show now is the dialog's own: after a record is loaded or a box completed.
    void SettleEditBoxes();
    void RunExitHandler(QLineEdit* box);
    QComboBox* MakeList(const char* name, std::span<const std::string_view> items);
    QCheckBox* MakeCheck(const char* name, const QString& text);
    QLineEdit* MakeEdit(const char* name);

    std::map<QLineEdit*, std::function<void()>> exitHandlers_;
    std::map<const QLineEdit*, QString> settled_;
    TFieldChecks* checks_ = nullptr;
    std::function<void()> storedHook_;
    std::function<void()> offsetListHook_;
};
