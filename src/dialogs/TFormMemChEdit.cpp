// SPDX-License-Identifier: GPL-3.0-or-later
#include "TFormMemChEdit.h"

#include "BandPlan.h"
#include "EditRules.h"

#include <algorithm>

#include <QCheckBox>
#include <QStringList>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

// The shared controls, TitleLabel included, already exist once the base constructor has run, so
// F-AU and the title can be placed in this dialog's own rows. BuildLayout then puts Pass beside
// Protect and Delete left of OK.
TFormMemChEdit::TFormMemChEdit(TStore& store, QWidget* parent) : TEditFormBase(store, parent)
{
    setObjectName(QStringLiteral("FormMemChEdit"));
    setWindowTitle(QStringLiteral("MemCh Edit"));

    BankChLabel = new QLabel(this);
    BankChLabel->setObjectName(QStringLiteral("BankChLabel"));
    RxFreqEdit = new QLineEdit(this);
    RxFreqEdit->setObjectName(QStringLiteral("RxFreqEdit"));
    PassCheckBox = new QCheckBox(QStringLiteral("Pass"), this);
    PassCheckBox->setObjectName(QStringLiteral("PassCheckBox"));
    DeleteButton = new QPushButton(QStringLiteral("Delete"), this);
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));

    auto* rows = new QGridLayout;
    rows->addWidget(MakeLabel(QStringLiteral("RxFreq:"), RxFreqEdit, this), 0, 0);
    rows->addWidget(RxFreqEdit, 0, 1);
    rows->addWidget(F_AUCheckBox, 0, 2);
    rows->addWidget(TitleLabel, 1, 0);
    rows->addWidget(TitleEdit, 1, 1, 1, 2);
    rows->setColumnStretch(1, 1);
    BuildLayout(BankChLabel, rows, PassCheckBox, DeleteButton);

    connect(PassCheckBox, &QCheckBox::clicked, this, &TFormMemChEdit::PassCheckBoxClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TFormMemChEdit::DeleteButtonClick);
    // The frequency box is checked as the user types. A refused text runs no exit handler, so
    // RxFreqEditExit only ever sees empty or accepted text.
    Checks().Add(RxFreqEdit, [](const QString& t) { return editrules::FreqProblem(t, true); });
    AddExitHandler(RxFreqEdit, [this] { RxFreqEditExit(); });
    // The channel dialog applies the WC rule when the box is left; the search bank dialog applies
    // the same ApplyWcBox rule on each keystroke instead.
    AddExitHandler(DCR_WCEdit, [this] { DCR_WCEditExit(); });
}

SharedFields TFormMemChEdit::Fields()
{
    return BindSharedFields(MemChEditData, MemChEditData.MemFlag_ProtectFlag);
}

bool TFormMemChEdit::ApplyBandPlan()
{
    return MemCh_F_AU_Apply(MemChEditData, Store.Region);
}

QString TFormMemChEdit::RecordLabel() const
{
    // Formats zero-padded two-digit numbers: bank 3, channel 7 gives "channel 03-07".
    const auto name = [this](int ch) {
        return QStringLiteral("channel %1-%2").arg(EditBank, 2, 10, QLatin1Char('0')).arg(ch, 2, 10, QLatin1Char('0'));
    };
    // Of several channels, the one a parameter change is refused for.
    for (std::size_t i = 0; i < many_.size() && i < manyChs_.size(); ++i)
        if (!readstate::ParamsKnown(many_[i].ReadState))
            return name(manyChs_[i]);
    return name(EditCh);
}

std::int64_t TFormMemChEdit::AmpTestFrequency()
{
    // AMP goes to every channel edited at once: the lowest frequency decides.
    std::int64_t lowest = MemChEditData.RxFreq;
    // Channels at 10 and 50 (RxFreq units) give 10, so one low channel is enough to refuse AMP for
    // all of them.
    for (const TMemChElement& r : many_)
        lowest = std::min(lowest, r.RxFreq);
    return lowest;
}

editfields::FieldSet TFormMemChEdit::DifferingFields()
{
    if (!EditsMany())
        return {};
    // As OK would leave them: the user's fields taken, each channel's rules applied.
    std::vector<TMemChElement> after = many_;
    for (TMemChElement& r : after)
        editfields::TakeAll(MemChEditData, r, TouchedFields());
    return editfields::Differing(after);
}

bool TFormMemChEdit::StoreWorkingRecord()
{
    // EditBank and EditCh stay -1 until a load succeeds, so OK before any load stores nothing.
    if (EditBank < 0 || EditBank >= kMemBankCount || EditCh < 0 || EditCh >= kMemChPerBank)
        return false;
    // Several channels: the stored hook applies the fields the user set to each; a field
    // picked with the value the first channel already has counts too.
    if (EditsMany())
        return TouchedFields().any();
    // A single unchanged channel returns false, so nothing is written.
    if (MemChEditData == opened_)
        return false;
    Store.MemChData[EditBank][EditCh] = MemChEditData;
    return true;
}

void TFormMemChEdit::EditStart_MemCh(int bk, int ch, int ow)
{
    // ow 0 starts a fresh single-channel edit and forgets any earlier group. A refresh (ow 1, from
    // Delete) keeps the group as it is.
    if (ow == 0) {
        manyChs_.clear();
        many_.clear();
    }
    LoadChannel(bk, ch, ow);
}

void TFormMemChEdit::EditStart_MemChs(int bk, const std::vector<int>& chs)
{
    const bool valid = bk >= 0 && bk < kMemBankCount && !chs.empty() &&
                       std::all_of(chs.begin(), chs.end(), [](int ch) { return ch >= 0 && ch < kMemChPerBank; });
    // An empty, out-of-range or one-channel selection falls back to single editing. For example,
    // {5} edits channel 5 alone, and an empty list passes -1, which LoadChannel refuses by
    // disabling OK.
    if (!valid || chs.size() < 2) {
        EditStart_MemCh(bk, chs.empty() ? -1 : chs.front(), 0);
        return;
    }
    // many_ must be filled before LoadChannel, whose fresh-load step folds each channel's
    // sendability into the dialog. The first channel becomes the working record.
    manyChs_ = chs;
    many_.clear();
    for (int ch : chs)
        many_.push_back(Store.MemChData[bk][ch]);
    LoadChannel(bk, chs.front(), 0);
}

QString TFormMemChEdit::Place() const
{
    if (!EditsMany())
        return QStringLiteral("Bank:%1 Ch:%2").arg(EditBank).arg(EditCh);
    // Runs of neighbouring channels as "first-last".
    QStringList runs;
    // Only ascending neighbours join a run: {2,3,4,7} gives "2-4, 7" and "(4 channels)".
    for (std::size_t i = 0; i < manyChs_.size();) {
        std::size_t j = i;
        while (j + 1 < manyChs_.size() && manyChs_[j + 1] == manyChs_[j] + 1)
            ++j;
        runs << (j == i ? QString::number(manyChs_[i]) : QStringLiteral("%1-%2").arg(manyChs_[i]).arg(manyChs_[j]));
        i = j + 1;
    }
    return QStringLiteral("Bank:%1 Ch:%2 (%3 channels)")
        .arg(EditBank)
        .arg(runs.join(QStringLiteral(", ")))
        .arg(manyChs_.size());
}

void TFormMemChEdit::EnableOwnControls(bool one)
{
    RxFreqEdit->setEnabled(one);
    RxFreqEdit->setPlaceholderText(one ? QString() : QStringLiteral("(each its own)"));
    F_AUCheckBox->setEnabled(one);
    // Drops any partly checked state left by an earlier group before the controls are reloaded.
    F_AUCheckBox->setTristate(false);
    DeleteButton->setEnabled(one);
}

void TFormMemChEdit::LoadChannel(int bk, int ch, int ow)
{
    // A place out of range keeps the previous record and EditBank but disables OK.
    if (bk < 0 || bk >= kMemBankCount || ch < 0 || ch >= kMemChPerBank) {
        BitBtn1->setEnabled(false);
        return;
    }
    EditBank = bk;
    EditCh = ch;
    BitBtn1->setEnabled(true);
    const QString place = Place();
    setWindowTitle(place + QStringLiteral("  MemCh Edit"));
    if (ow == 0)
        MemChEditData = opened_ = Store.MemChData[bk][ch];
    BankChLabel->setText(place);

    // A channel holds data only when it is registered and its frequency is non-zero. After Delete
    // has zeroed RxFreq, the reloaded box is therefore empty.
    const bool hasFreq = MemChEditData.MemFlag_RegistedFlag != 0 && MemChEditData.RxFreq != 0;
    // Only a fresh load resets the touched fields and recomputes sendability as the AND over all
    // channels. A refresh keeps what the user has set.
    if (ow == 0) {
        RememberStartState(hasFreq);
        for (const TMemChElement& r : many_)
            AlsoRequireParamsSendable(readstate::ParamsKnown(r.ReadState));
    }
    EnableOwnControls(!EditsMany());
    RxFreqEdit->setText(hasFreq && !EditsMany() ? editrules::FreqBoxText(MemChEditData.RxFreq) : QString());
    PassCheckBox->setChecked(MemChEditData.MemFlag_Pass == 1);
    LoadSharedControls();
}

void TFormMemChEdit::ShowOwnDiffering()
{
    // A mode or bandwidth set turns F-AU off on every one of them.
    const editfields::FieldSet& set = TouchedFields();
    // A mode or bandwidth set by the user leaves F-AU plain, not partly checked.
    if (editfields::Has(set, editfields::Field::Mode) || editfields::Has(set, editfields::Field::IFBW)) {
        F_AUCheckBox->setTristate(false);
        return;
    }
    const auto otherAutoBand = [this](const TMemChElement& r) { return r.Dem_AutoBand != MemChEditData.Dem_AutoBand; };
    // Partly checked when any loaded channel's auto-band flag differs from the first channel's.
    if (std::any_of(many_.begin(), many_.end(), otherAutoBand)) {
        F_AUCheckBox->setTristate(true);
        F_AUCheckBox->setCheckState(Qt::PartiallyChecked);
    }
}

void TFormMemChEdit::FormShow()
{
    BitBtn1->setFocus();
}

void TFormMemChEdit::showEvent(QShowEvent* event)
{
    TEditFormBase::showEvent(event);
    // Only when the dialog becomes visible, not when the window system restores it.
    if (!event->spontaneous())
        FormShow();
}

void TFormMemChEdit::RxFreqEditExit()
{
    const QString text = RxFreqEdit->text();
    // An empty box unregisters the channel. An unparsable one (FreqFromInput below 0) does the
    // same and also clears the box.
    if (text.isEmpty()) {
        MemChEditData.MemFlag_RegistedFlag = 0;
        MemChEditData.RxFreq = 0;
        return;
    }
    const std::int64_t f = editrules::FreqFromInput(text);
    if (f < 0) {
        MemChEditData.MemFlag_RegistedFlag = 0;
        MemChEditData.RxFreq = 0;
        RxFreqEdit->clear();
        return;
    }
    // An accepted frequency is shown back in FreqBoxText form. The band plan then runs only if
    // F-AU is checked.
    MemChEditData.MemFlag_RegistedFlag = 1;
    MemChEditData.RxFreq = f;
    RxFreqEdit->setText(editrules::FreqBoxText(f));
    ApplyBandPlanIfChecked();
}

void TFormMemChEdit::PassCheckBoxClick()
{
    MemChEditData.MemFlag_Pass = PassCheckBox->isChecked() ? 1 : 0;
    TouchReadState(Effect::MainField, PassCheckBox);
}

void TFormMemChEdit::DCR_WCEditExit()
{
    ApplyWcBox();
}

void TFormMemChEdit::DeleteButtonClick()
{
    // Only the fields that make a channel empty; the rest, the in-use flag included, stay.
    MemChEditData.RxFreq = 0;
    SetBlankTitle(MemChEditData.Title);
    MemChEditData.Dem_AutoBand = 0;
    MemChEditData.Dem_DModeEnable = 0;
    MemChEditData.DMode = 0;
    MemChEditData.AMode = 0;
    // The deletion stays in the working record only. Reloading with ow 1 refreshes the controls
    // without copying the store, so CANCEL still discards it and OK stores it.
    MemChEditData.ReadState = readstate::kUserDeleted;
    EditStart_MemCh(EditBank, EditCh, 1);
}
