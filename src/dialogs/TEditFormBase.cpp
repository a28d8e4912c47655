// SPDX-License-Identifier: GPL-3.0-or-later
#include "TEditFormBase.h"

#include "ChoiceLists.h"
#include "EditRules.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kAmpRefusedText = QStringLiteral("AMP cannot set under 18MHz.");
constexpr int kAmpPosition = 0;
constexpr int kAttOffPosition = 1;

// The mode fields of the working record, in the shape the mode pick rule expects.
struct ModeRefs {
    std::uint8_t& Dem_DModeEnable;
    std::uint8_t& DMode;
    std::uint8_t& AMode;
    std::uint8_t& IFBW;
    std::uint8_t& Dem_AutoBand;
    std::uint8_t& ReadState;
};

// The field each control sets; the frequency, F-AU and the buttons set none that records
// edited together share.
using editfields::Field;
constexpr std::pair<std::string_view, Field> kControlFields[] = {
    {"TitleEdit", Field::Title},
    {"ModeComboBox", Field::Mode},
    {"IFBWComboBox", Field::IFBW},
    {"ProtectCheckBox", Field::Protect},
    {"PassCheckBox", Field::Pass},
    {"ATT_AMPComboBox", Field::AttAmp},
    {"OffsetMinusCheckBox", Field::OffsetMinus},
    {"OffsetIndexComboBox", Field::OffsetIndex},
    {"SQ_TypeComboBox", Field::SqType},
    {"NRComboBox", Field::NoiseReduction},
    {"AGCComboBox", Field::Agc},
    {"SQLComboBox", Field::SqlType},
    {"CTCSSComboBox", Field::Ctcss},
    {"DCSComboBox", Field::Dcs},
    {"V_SCREdit", Field::VoiceScr},
    {"DigiDecodeCheckBox", Field::DigiDecode},
    {"IFDIRComboBox", Field::IfInvert},
    {"DCR_EncCodeEdit", Field::DcrCode},
    {"DCR_WCEdit", Field::DcrWhite},
    {"NXDN_RANCheckBox", Field::NxdnRanMute},
    {"NXDN_RANEdit", Field::NxdnRan},
    {"DMR_SlotComboBox", Field::DmrSlot},
    {"DMR_ColorCheckBox", Field::DmrColorMute},
    {"DMR_ColorEdit", Field::DmrColor},
    {"P25_NACCheckBox", Field::P25NacMute},
    {"P25_NACEdit", Field::P25Nac},
    {"T_TC_SlotComboBox", Field::TetraSlot},
};

std::optional<Field> FieldOf(const QObject* control)
{
    if (!control)
        return std::nullopt;
    const QString name = control->objectName();
    for (const auto& [controlName, field] : kControlFields)
        if (name == QLatin1String(controlName.data(), static_cast<qsizetype>(controlName.size())))
            return field;
    return std::nullopt;
}

const QString kDifferText = QStringLiteral("(differ)");

QString ToQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Asks for the room its fields want, not the few lines a scroll area asks for by default,
// and keeps the fields' smallest size where the screen has room for it (with the buttons):
// it scrolls only on a screen too small for them.
class FieldsArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        if (!widget())
            return QScrollArea::minimumSizeHint();
        const int frame = 2 * frameWidth();
        const QSize fields = widget()->minimumSizeHint() + QSize(frame, frame);
        const QScreen* screen = this->screen();
        const QSize room = screen ? screen->availableGeometry().size() * 3 / 4 : fields;
        return fields.width() <= room.width() && fields.height() <= room.height() ? fields
                                                                                   : QScrollArea::minimumSizeHint();
    }
};

}  // namespace

TEditFormBase::TEditFormBase(TStore& store, QWidget* parent) : QDialog(parent), Store(store)
{
    setModal(false);
    ShowMessage = [this](const QString& text) {
        QMessageBox::information(this, QStringLiteral("Kestrel DataUtility"), text, QMessageBox::Ok);
    };
    CreateControls();
    ConnectHandlers();
}

// ---- Building ----

QComboBox* TEditFormBase::MakeList(const char* name, std::span<const std::string_view> items)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    for (std::string_view item : items)
        box->addItem(ToQString(item));
    return box;
}

QCheckBox* TEditFormBase::MakeCheck(const char* name, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLineEdit* TEditFormBase::MakeEdit(const char* name)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLabel* TEditFormBase::MakeLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

void TEditFormBase::SelectPosition(QComboBox* box, int position)
{
    box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
}

void TEditFormBase::CreateControls()
{
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("CANCEL"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    F_AUCheckBox = MakeCheck("F_AUCheckBox", QStringLiteral("F-AU"));
    TitleEdit = MakeEdit("TitleEdit");
    // The dialogs store 12 characters: the box takes no more, so nothing typed is cut unseen.
    TitleEdit->setMaxLength(protocol::kTitleChars);
    ModeComboBox = MakeList("ModeComboBox", ModeItems);
    ModeComboBox->setCurrentIndex(-1);
    IFBWComboBox = MakeList("IFBWComboBox", {});
    ProtectCheckBox = MakeCheck("ProtectCheckBox", QStringLiteral("Protect"));
    ATT_AMPComboBox = MakeList("ATT_AMPComboBox", ATT_AMPList.Items);
    OffsetMinusCheckBox = MakeCheck("OffsetMinusCheckBox", QStringLiteral("Minus"));
    OffsetIndexComboBox = MakeList("OffsetIndexComboBox", {});
    OffsetFreqListButton = new QPushButton(QStringLiteral("OffsetFreqList"), this);
    OffsetFreqListButton->setObjectName(QStringLiteral("OffsetFreqListButton"));
    SQ_TypeComboBox = MakeList("SQ_TypeComboBox", SQ_TypeList.Items);
    NRComboBox = MakeList("NRComboBox", NRList.Items);
    AGCComboBox = MakeList("AGCComboBox", AGCList.Items);

    SQLComboBox = MakeList("SQLComboBox", SQLList.Items);
    CTCSSComboBox = MakeList("CTCSSComboBox", CTCSSList.Items);
    DCSComboBox = MakeList("DCSComboBox", DCSList.Items);
    V_SCREdit = MakeEdit("V_SCREdit");

    DigiDecodeCheckBox = MakeCheck("DigiDecodeCheckBox", QStringLiteral("Dig.Decode"));
    IFDIRComboBox = MakeList("IFDIRComboBox", IFDIRList.Items);
    DCR_EncCodeEdit = MakeEdit("DCR_EncCodeEdit");
    DCR_WCEdit = MakeEdit("DCR_WCEdit");
    NXDN_RANCheckBox = MakeCheck("NXDN_RANCheckBox", QStringLiteral("NXDN_RAN:"));
    NXDN_RANEdit = MakeEdit("NXDN_RANEdit");
    NXDN_RANEdit->setAccessibleName(QStringLiteral("NXDN_RAN"));
    DMR_SlotComboBox = MakeList("DMR_SlotComboBox", DMR_SlotList.Items);
    DMR_ColorCheckBox = MakeCheck("DMR_ColorCheckBox", QStringLiteral("ColorCode:"));
    DMR_ColorEdit = MakeEdit("DMR_ColorEdit");
    DMR_ColorEdit->setAccessibleName(QStringLiteral("ColorCode"));
    P25_NACCheckBox = MakeCheck("P25_NACCheckBox", QStringLiteral("NAC:"));
    P25_NACEdit = MakeEdit("P25_NACEdit");
    P25_NACEdit->setAccessibleName(QStringLiteral("NAC"));
    T_TC_SlotComboBox = MakeList("T_TC_SlotComboBox", T_TC_SlotList.Items);

    const std::pair<QComboBox*, const FixedChoiceList*> initial[] = {
        {ATT_AMPComboBox, &ATT_AMPList},
        {SQ_TypeComboBox, &SQ_TypeList},
        {NRComboBox, &NRList},
        {AGCComboBox, &AGCList},
        {SQLComboBox, &SQLList},
        {CTCSSComboBox, &CTCSSList},
        {DCSComboBox, &DCSList},
        {IFDIRComboBox, &IFDIRList},
        {DMR_SlotComboBox, &DMR_SlotList},
        {T_TC_SlotComboBox, &T_TC_SlotList},
    };
    for (const auto& [box, list] : initial)
        SelectPosition(box, list->Initial);

    TitleLabel = MakeLabel(QStringLiteral("Title:"), TitleEdit, this);
    ModeLabel = MakeLabel(QStringLiteral("Mode:"), ModeComboBox, this);
    IFBWLabel = MakeLabel(QStringLiteral("IFBW:"), IFBWComboBox, this);
}

void TEditFormBase::BuildLayout(QLabel* headLabel, QGridLayout* ownRows, QWidget* passBox, QWidget* extraButton)
{
    auto* left = new QGridLayout;
    int row = 0;
    left->addWidget(headLabel, row++, 0, 1, 4);
    left->addLayout(ownRows, row++, 0, 1, 4);
    left->addWidget(ModeLabel, row, 0);
    left->addWidget(ModeComboBox, row, 1);
    left->addWidget(IFBWLabel, row, 2);
    left->addWidget(IFBWComboBox, row++, 3);
    left->addWidget(MakeLabel(QStringLiteral("ATT/AMP:"), ATT_AMPComboBox, this), row, 0);
    left->addWidget(ATT_AMPComboBox, row, 1);
    left->addWidget(ProtectCheckBox, row, 2);
    if (passBox)
        left->addWidget(passBox, row, 3);
    ++row;
    auto* offsetRow = new QHBoxLayout;
    offsetRow->addWidget(OffsetMinusCheckBox);
    offsetRow->addWidget(OffsetIndexComboBox, 1);
    offsetRow->addWidget(OffsetFreqListButton);
    left->addWidget(MakeLabel(QStringLiteral("Offset:"), OffsetIndexComboBox, this), row, 0);
    left->addLayout(offsetRow, row++, 1, 1, 3);
    left->addWidget(MakeLabel(QStringLiteral("SQ Type:"), SQ_TypeComboBox, this), row, 0);
    left->addWidget(SQ_TypeComboBox, row, 1);
    left->addWidget(MakeLabel(QStringLiteral("NR:"), NRComboBox, this), row, 2);
    left->addWidget(NRComboBox, row++, 3);
    left->addWidget(MakeLabel(QStringLiteral("AGC:"), AGCComboBox, this), row, 0);
    left->addWidget(AGCComboBox, row++, 1);

    ToneCodeGroupBox = new QGroupBox(QStringLiteral("TONE/CODE"), this);
    ToneCodeGroupBox->setObjectName(QStringLiteral("ToneCodeGroupBox"));
    auto* tone = new QGridLayout(ToneCodeGroupBox);
    tone->addWidget(MakeLabel(QStringLiteral("SQL:"), SQLComboBox, this), 0, 0);
    tone->addWidget(SQLComboBox, 0, 1);
    tone->addWidget(MakeLabel(QStringLiteral("CTCSS/RTN:"), CTCSSComboBox, this), 0, 2);
    tone->addWidget(CTCSSComboBox, 0, 3);
    tone->addWidget(MakeLabel(QStringLiteral("DCS:"), DCSComboBox, this), 1, 0);
    tone->addWidget(DCSComboBox, 1, 1);
    tone->addWidget(MakeLabel(QStringLiteral("V.SCR:"), V_SCREdit, this), 1, 2);
    tone->addWidget(V_SCREdit, 1, 3);
    left->addWidget(ToneCodeGroupBox, row++, 0, 1, 4);
    left->setRowStretch(row, 1);

    DigitalGroupBox = new QGroupBox(QStringLiteral("DIGITAL"), this);
    DigitalGroupBox->setObjectName(QStringLiteral("DigitalGroupBox"));
    auto* digital = new QVBoxLayout(DigitalGroupBox);
    auto* digitalTop = new QHBoxLayout;
    digitalTop->addWidget(DigiDecodeCheckBox);
    IFDIRLabel = MakeLabel(QStringLiteral("IF Dir:"), IFDIRComboBox, this);
    digitalTop->addWidget(IFDIRLabel);
    digitalTop->addWidget(IFDIRComboBox);
    digitalTop->addStretch(1);
    IFDIRLabel->setVisible(false);
    IFDIRComboBox->setVisible(false);
    digital->addLayout(digitalTop);

    DcrNxdnGroupBox = new QGroupBox(QStringLiteral("DCR / NXDN"), DigitalGroupBox);
    DcrNxdnGroupBox->setObjectName(QStringLiteral("DcrNxdnGroupBox"));
    auto* dcr = new QGridLayout(DcrNxdnGroupBox);
    dcr->addWidget(MakeLabel(QStringLiteral("ENC.Code:"), DCR_EncCodeEdit, this), 0, 0);
    dcr->addWidget(DCR_EncCodeEdit, 0, 1);
    dcr->addWidget(MakeLabel(QStringLiteral("WC (000=Auto):"), DCR_WCEdit, this), 1, 0);
    dcr->addWidget(DCR_WCEdit, 1, 1);
    dcr->addWidget(NXDN_RANCheckBox, 2, 0);
    dcr->addWidget(NXDN_RANEdit, 2, 1);
    digital->addWidget(DcrNxdnGroupBox);

    DmrGroupBox = new QGroupBox(QStringLiteral("DMR"), DigitalGroupBox);
    DmrGroupBox->setObjectName(QStringLiteral("DmrGroupBox"));
    auto* dmr = new QGridLayout(DmrGroupBox);
    dmr->addWidget(MakeLabel(QStringLiteral("SLOT:"), DMR_SlotComboBox, this), 0, 0);
    dmr->addWidget(DMR_SlotComboBox, 0, 1);
    dmr->addWidget(DMR_ColorCheckBox, 1, 0);
    dmr->addWidget(DMR_ColorEdit, 1, 1);
    digital->addWidget(DmrGroupBox);

    P25GroupBox = new QGroupBox(QStringLiteral("P25"), DigitalGroupBox);
    P25GroupBox->setObjectName(QStringLiteral("P25GroupBox"));
    auto* p25 = new QGridLayout(P25GroupBox);
    p25->addWidget(P25_NACCheckBox, 0, 0);
    p25->addWidget(P25_NACEdit, 0, 1);
    digital->addWidget(P25GroupBox);

    TTcGroupBox = new QGroupBox(QStringLiteral("T-TC"), DigitalGroupBox);
    TTcGroupBox->setObjectName(QStringLiteral("TTcGroupBox"));
    auto* ttc = new QGridLayout(TTcGroupBox);
    ttc->addWidget(MakeLabel(QStringLiteral("SLOT:"), T_TC_SlotComboBox, this), 0, 0);
    ttc->addWidget(T_TC_SlotComboBox, 0, 1);
    digital->addWidget(TTcGroupBox);
    digital->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addWidget(DigitalGroupBox, 2);

    auto* buttons = new QHBoxLayout;
    if (extraButton)
        buttons->addWidget(extraButton);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    // On a small screen at a large scale the fields scroll and the buttons stay in view.
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("FieldsPanel"));
    columns->setContentsMargins(0, 0, 0, 0);  // the dialog's own margins surround it
    fields->setLayout(columns);
    auto* scroll = new FieldsArea(this);
    scroll->setObjectName(QStringLiteral("FieldsScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes from field to field, not to the area
    scroll->setWidget(fields);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(scroll, 1);
    outer->addWidget(ProblemLabel);
    outer->addLayout(buttons);
    // The first size shows every field: a window's default size is capped at two thirds of
    // the screen, which the scroll area would otherwise take. The screen bounds it as shown.
    ensurePolished();
    resize(sizeHint());

    // Tab follows the layout as it reads, top to bottom and left to right, ending at the
    // buttons, rather than the order the controls were made in.
    QList<QWidget*> order;
    CollectTabStops(columns, order);
    CollectTabStops(buttons, order);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TEditFormBase::CollectTabStops(QLayout* layout, QList<QWidget*>& order)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            if (qobject_cast<QGroupBox*>(w) && w->layout())
                CollectTabStops(w->layout(), order);
            else if (w->focusPolicy() & Qt::TabFocus)
                order << w;
        } else if (QLayout* inner = item->layout()) {
            CollectTabStops(inner, order);
        }
    }
}

void TEditFormBase::ConnectHandlers()
{
    const std::pair<QComboBox*, void (TEditFormBase::*)(int)> lists[] = {
        {ModeComboBox, &TEditFormBase::ModeComboBoxChange},
        {IFBWComboBox, &TEditFormBase::IFBWComboBoxChange},
        {ATT_AMPComboBox, &TEditFormBase::ATT_AMPComboBoxChange},
        {OffsetIndexComboBox, &TEditFormBase::OffsetIndexComboBoxChange},
        {SQ_TypeComboBox, &TEditFormBase::SQ_TypeComboBoxChange},
        {NRComboBox, &TEditFormBase::NRComboBoxChange},
        {AGCComboBox, &TEditFormBase::AGCComboBoxChange},
        {SQLComboBox, &TEditFormBase::SQLComboBoxChange},
        {CTCSSComboBox, &TEditFormBase::CTCSSComboBoxChange},
        {DCSComboBox, &TEditFormBase::DCSComboBoxChange},
        {IFDIRComboBox, &TEditFormBase::IFDIRComboBoxChange},
        {DMR_SlotComboBox, &TEditFormBase::DMR_SlotComboBoxChange},
        {T_TC_SlotComboBox, &TEditFormBase::T_TC_SlotComboBoxChange},
    };
    for (const auto& [box, handler] : lists)
        connect(box, &QComboBox::activated, this, handler);

    const std::pair<QAbstractButton*, void (TEditFormBase::*)()> clicks[] = {
        {F_AUCheckBox, &TEditFormBase::F_AUCheckBoxClick},
        {ProtectCheckBox, &TEditFormBase::ProtectCheckBoxClick},
        {OffsetMinusCheckBox, &TEditFormBase::OffsetMinusCheckBoxClick},
        {OffsetFreqListButton, &TEditFormBase::OffsetFreqListButtonClick},
        {DigiDecodeCheckBox, &TEditFormBase::DigiDecodeCheckBoxClick},
        {NXDN_RANCheckBox, &TEditFormBase::NXDN_RANCheckBoxClick},
        {DMR_ColorCheckBox, &TEditFormBase::DMR_ColorCheckBoxClick},
        {P25_NACCheckBox, &TEditFormBase::P25_NACCheckBoxClick},
        {BitBtn1, &TEditFormBase::BitBtn1Click},
        {BitBtn2, &TEditFormBase::BitBtn2Click},
    };
    for (const auto& [button, handler] : clicks)
        connect(button, &QAbstractButton::clicked, this, handler);

    ProblemLabel = new QLabel(this);
    ProblemLabel->setObjectName(QStringLiteral("ProblemLabel"));
    checks_ = new TFieldChecks(BitBtn1, ProblemLabel, this);
    AddCheck(V_SCREdit, editrules::VoiceScrProblem);
    AddCheck(DCR_EncCodeEdit, [](const QString& t) { return editrules::NumberProblem(t, 32767); });
    AddCheck(DCR_WCEdit, [](const QString& t) { return editrules::NumberProblem(t, 511); });
    AddCheck(NXDN_RANEdit, [](const QString& t) { return editrules::NumberProblem(t, 64); });
    AddCheck(DMR_ColorEdit, [](const QString& t) { return editrules::NumberProblem(t, 16); });
    AddCheck(P25_NACEdit, editrules::NacProblem);

    AddExitHandler(TitleEdit, [this] { TitleEditExit(); });
    AddExitHandler(V_SCREdit, [this] { V_SCREditExit(); });
    AddExitHandler(DCR_EncCodeEdit, [this] { DCR_EncCodeEditExit(); });
    AddExitHandler(NXDN_RANEdit, [this] { NXDN_RANEditExit(); });
    AddExitHandler(DMR_ColorEdit, [this] { DMR_ColorEditExit(); });
    AddExitHandler(P25_NACEdit, [this] { P25_NACEditExit(); });
}

void TEditFormBase::AddCheck(QLineEdit* box, TFieldChecks::Problem problem)
{
    checks_->Add(box, [this, box, problem = std::move(problem)](const QString& text) {
        return BlankAndEmpty(box) && text.isEmpty() ? QString() : problem(text);
    });
}

bool TEditFormBase::BlankAndEmpty(const QLineEdit* box) const
{
    const std::optional<Field> field = FieldOf(box);
    return field && editfields::Has(blank_, *field) && box->text().isEmpty();
}

// ---- Exit handling ----

void TEditFormBase::AddExitHandler(QLineEdit* box, std::function<void()> exit)
{
    exitHandlers_[box] = std::move(exit);
    box->installEventFilter(this);
}

bool TEditFormBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        QWidget* next = QApplication::focusWidget();
        // Only a move to another control of this dialog completes the box; switching to
        // another window leaves it being typed in, as does hiding the dialog.
        if (box && next && next != box && isAncestorOf(next))
            RunExitHandler(box);
    }
    return QDialog::eventFilter(watched, event);
}

bool TEditFormBase::SetFromOutside(const QLineEdit* box) const
{
    // Voice input and on-screen keyboards set the text through the accessibility interface,
    // which leaves the box unmodified: a text other than the one the dialog last showed is
    // the user's too.
    const auto shown = settled_.find(box);
    return shown != settled_.end() && box->text() != shown->second;
}

void TEditFormBase::SettleEditBoxes()
{
    for (const auto& [box, exit] : exitHandlers_)
        settled_[box] = box->text();
}

void TEditFormBase::RunExitHandler(QLineEdit* box)
{
    auto it = exitHandlers_.find(box);
    // A box the user has not typed into since it was loaded or last completed is left
    // alone: passing through it must not rewrite the record (a loaded frequency with
    // hertz below 10, a title without its padding, the band plan over the receiver's
    // settings).
    if (it == exitHandlers_.end() || (!box->isModified() && !SetFromOutside(box)))
        return;
    // A blank box of records that differ, left empty, sets nothing on any of them.
    if (BlankAndEmpty(box)) {
        box->setModified(false);
        settled_[box] = box->text();
        return;
    }
    // Text set from outside was never checked as it came in.
    if (checks_ && !box->isModified())
        checks_->Recheck(box);
    // Refused text stays in the box, marked; the record keeps its value until it is fixed.
    if (checks_ && checks_->Refused(box))
        return;
    box->setModified(false);
    it->second();
    settled_[box] = box->text();
}

void TEditFormBase::CompleteEdits()
{
    if (auto* box = qobject_cast<QLineEdit*>(focusWidget()))
        RunExitHandler(box);
    // Boxes set from outside need not hold the focus; the frequency first, as the band plan
    // it applies may set others.
    std::vector<QLineEdit*> outside;
    for (const auto& [box, exit] : exitHandlers_)
        if (SetFromOutside(box))
            outside.push_back(box);
    std::stable_partition(outside.begin(), outside.end(), [](const QLineEdit* box) {
        return box->objectName().contains(QLatin1String("Freq"));
    });
    for (QLineEdit* box : outside)
        if (SetFromOutside(box))
            RunExitHandler(box);
}

// ---- Loading ----

void TEditFormBase::LoadSharedControls()
{
    const SharedFields f = Fields();
    TitleEdit->setText(QString::fromStdU16String(TitleText(*f.Title)));
    F_AUCheckBox->setChecked(f.Params->Dem_AutoBand == 1);
    RefreshFromBandPlan();
    ProtectCheckBox->setChecked(*f.ProtectFlag == 1);
    SelectPosition(ATT_AMPComboBox, f.Params->RF_ATT);

    const std::pair<QComboBox*, std::uint8_t> lists[] = {
        {SQ_TypeComboBox, f.Params->RF_SQ_N_L_Type},
        {NRComboBox, f.Params->Dem_DENOIS},
        {AGCComboBox, f.Params->RF_AGC},
        {SQLComboBox, f.Params->Dem_SQL_Type},
        {CTCSSComboBox, f.Params->CTCSS_CODE},
        {DCSComboBox, f.Params->DCS_CODE},
        {IFDIRComboBox, f.Params->RF_IF_Inv},
        {DMR_SlotComboBox, f.Params->Dem_DMR_Slot},
        {T_TC_SlotComboBox, f.Params->RF_TETRA_Slot},
    };
    for (const auto& [box, value] : lists)
        SelectPosition(box, value);

    const std::pair<QCheckBox*, std::uint8_t> checks[] = {
        {DigiDecodeCheckBox, f.Params->Dem_DigiDecode},
        {NXDN_RANCheckBox, f.Params->NXDN_RANCodeMute},
        {DMR_ColorCheckBox, f.Params->DMR_ColorCodeMute},
        {P25_NACCheckBox, f.Params->P25_NACCodeMute},
    };
    for (const auto& [box, value] : checks)
        box->setChecked(value == 1);

    V_SCREdit->setText(QString::number(f.Params->VoiceSCR * 10));
    DCR_EncCodeEdit->setText(QString::number(f.Params->DCR_CODE));
    DCR_WCEdit->setText(QString::number(f.Params->DCR_WHITE));
    NXDN_RANEdit->setText(QString::number(f.Params->NXDN_RANCode));
    DMR_ColorEdit->setText(QString::number(f.Params->DMR_ColorCode));
    P25_NACEdit->setText(editrules::NacText(f.Params->P25_NACCode));
    ShowDiffering();
    SettleEditBoxes();  // the dialogs load their own boxes before these
    checks_->ClearAll();
}

void TEditFormBase::ShowDiffering()
{
    blank_ = DifferingFields() & ~touched_;
    for (const auto& [name, field] : kControlFields) {
        auto* control = findChild<QWidget*>(QLatin1String(name.data(), static_cast<qsizetype>(name.size())));
        const bool blank = editfields::Has(blank_, field);
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            if (blank)
                list->setCurrentIndex(-1);
        } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
            box->setPlaceholderText(blank ? kDifferText : QString());
            // Text being typed stays; the box completes when the user leaves it.
            if (blank && !box->isModified())
                box->clear();
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            check->setTristate(blank);
            if (blank)
                check->setCheckState(Qt::PartiallyChecked);
        }
    }
    // A bandwidth position means another width in another mode: only one mode has a list.
    if (editfields::Has(blank_, Field::Mode))
        IFBWComboBox->setEnabled(false);
    ShowOwnDiffering();
}

void TEditFormBase::RefreshFromBandPlan()
{
    const SharedFields f = Fields();
    const int mode = ModePosition(f.Params->Dem_DModeEnable, f.Params->DMode, f.Params->AMode);
    SelectPosition(ModeComboBox, mode);
    // A mode the list does not hold shows no mode, and the bandwidth list then follows the
    // "no mode selected" row instead of keeping the previous record's items.
    IFBWComboBox_ItemSet(ModeComboBox->currentIndex(), f.Params->IFBW);
    OffsetMinusCheckBox->setChecked(OffsetMinus(f.Params->OffsetFreq));
    SelectPosition(OffsetIndexComboBox, OffsetPosition(f.Params->OffsetFreq));
}

// ---- List operations ----

void TEditFormBase::IFBWComboBox_ItemSet(int mode, int index)
{
    const std::optional<IFBWChoice> choice = IFBWItemSet(mode, index);
    if (!choice)
        return;
    IFBWComboBox->clear();
    for (std::string_view item : choice->Items)
        IFBWComboBox->addItem(ToQString(item));
    SelectPosition(IFBWComboBox, choice->Selected);
    IFBWComboBox->setEnabled(choice->Enabled);
}

QStringList TEditFormBase::SetIFBWComboBoxItems(std::uint8_t AMode)
{
    QStringList labels;
    for (std::string_view label : IFBWTableLabels(AMode))
        labels << ToQString(label);
    return labels;
}

void TEditFormBase::SetOffsetIndexComboBoxItems()
{
    OffsetIndexComboBox->clear();
    for (const std::string& item : OffsetItems(Store.OffsetFreqTable))
        OffsetIndexComboBox->addItem(QString::fromStdString(item));
    // Keep showing the working record's offset rather than whatever the rebuild selected.
    SelectPosition(OffsetIndexComboBox, OffsetPosition(Fields().Params->OffsetFreq));
    if (editfields::Has(blank_, Field::OffsetIndex))
        OffsetIndexComboBox->setCurrentIndex(-1);
}

// ---- Handlers ----

void TEditFormBase::RememberStartState(bool holdsData)
{
    using namespace readstate;
    const std::uint8_t state = *Fields().ReadState;
    knownEmptyAtStart_ = !holdsData && (state == kMainRead || state == kFullyRead);
    // As TouchReadState moves it: what a record becomes once changed decides what a write sends.
    paramsSendable_ = knownEmptyAtStart_ || state == kFullyRead || state == kUserNew || state == kUserDeleted;
    accepted_ = *Fields().Params;
    touched_.reset();
    blank_.reset();
}

bool TEditFormBase::RefuseUnsendableParam()
{
    if (paramsSendable_)
        return false;
    *Fields().Params = accepted_;
    LoadSharedControls();
    if (ShowMessage)
        ShowMessage(QStringLiteral("The parameters of %1 were never read in full, so a write sends its main command "
                                   "only and this value would never reach the receiver (read the %2 first).")
                        .arg(RecordLabel(), RecordLabel().section(QLatin1Char(' '), 0, -2)));
    return true;
}

void TEditFormBase::TouchReadState(Effect effect, QWidget* control)
{
    if (effect == Effect::DetailField && RefuseUnsendableParam())
        return;
    if (const std::optional<Field> field = FieldOf(control)) {
        editfields::Add(touched_, *field);
        blank_.reset(static_cast<std::size_t>(*field));
        // Set by the user, the box now holds one value for all: no way back to "differ".
        if (auto* check = qobject_cast<QCheckBox*>(control))
            check->setTristate(false);
        if (auto* box = qobject_cast<QLineEdit*>(control))
            box->setPlaceholderText(QString());
    }
    // A change never claims more than the program knows of the receiver's record: the
    // parameters count as known only after a full read, so a change to one of them on a
    // record never read in full leaves its state, and the write sends the main command only.
    // A record the receiver is known not to hold (read as empty, or deleted here) is the
    // user's in every field, so its parameters go out with it.
    std::uint8_t& state = *Fields().ReadState;
    if (state == readstate::kUnknown)
        state = readstate::kUserMain;
    else if (state == readstate::kUserDeleted || knownEmptyAtStart_)
        state = readstate::kUserNew;
    accepted_ = *Fields().Params;
}

void TEditFormBase::SwitchOffAutoBand()
{
    Fields().Params->Dem_AutoBand = 0;
    F_AUCheckBox->setChecked(false);
}

void TEditFormBase::ApplyBandPlanIfChecked()
{
    const bool applied = F_AUCheckBox->isChecked() && ApplyBandPlan();
    TouchReadState(Effect::MainField, nullptr);  // the frequency and F-AU belong to one record
    if (applied)
        RefreshFromBandPlan();
}

void TEditFormBase::F_AUCheckBoxClick()
{
    Fields().Params->Dem_AutoBand = F_AUCheckBox->isChecked() ? 1 : 0;
    // Unchecking keeps the settings the band plan gave.
    ApplyBandPlanIfChecked();
}

void TEditFormBase::TitleEditExit()
{
    // The receiver keeps 8-bit titles: a character it cannot hold would arrive as "?".
    const QString typed = TitleEdit->text();
    const auto foreign = std::find_if(typed.begin(), typed.end(), [](QChar c) { return c.unicode() > 0xFF; });
    if (foreign != typed.end()) {
        if (ShowMessage)
            ShowMessage(QStringLiteral("The title cannot hold \"%1\": the receiver takes Latin-1 characters "
                                       "only. The title stays as it was.")
                            .arg(*foreign));
        const std::u16string kept = TitleText(*Fields().Title);
        TitleEdit->setText(QString::fromUtf16(kept.data(), static_cast<qsizetype>(kept.size())));
        return;
    }
    const QString text = editrules::TitleBoxText(typed);
    TitleEdit->setText(text);
    editrules::StoreTitle(*Fields().Title, text);
    TouchReadState(Effect::MainField, TitleEdit);
}

void TEditFormBase::ModeComboBoxChange(int index)
{
    const SharedFields f = Fields();
    ModeRefs mode{f.Params->Dem_DModeEnable, f.Params->DMode, f.Params->AMode, f.Params->IFBW,
                  f.Params->Dem_AutoBand,    *f.ReadState};
    TouchReadState(Effect::MainField, ModeComboBox);
    if (!ApplyModePick(mode, index))
        return;
    IFBWComboBox_ItemSet(index, f.Params->IFBW);
    F_AUCheckBox->setChecked(false);
    // Records edited together may get different bandwidths from the one mode.
    ShowDiffering();
}

void TEditFormBase::IFBWComboBoxChange(int index)
{
    if (index < 0)
        return;
    // The bandwidth goes out with the parameters ("IF").
    Fields().Params->IFBW = static_cast<std::uint8_t>(index);
    if (RefuseUnsendableParam())
        return;
    SwitchOffAutoBand();
    TouchReadState(Effect::MainField, IFBWComboBox);
}

void TEditFormBase::ATT_AMPComboBoxChange(int index)
{
    if (index < 0)
        return;
    if (index == kAmpPosition && editrules::AmpRefused(AmpTestFrequency())) {
        ShowMessage(kAmpRefusedText);
        ATT_AMPComboBox->setCurrentIndex(kAttOffPosition);
        index = kAttOffPosition;
    }
    // ATT/AMP goes out with the parameters ("AT").
    Fields().Params->RF_ATT = static_cast<std::uint8_t>(index);
    if (RefuseUnsendableParam())
        return;
    TouchReadState(Effect::MainField, ATT_AMPComboBox);
}

void TEditFormBase::StoreOffsetChoice(QWidget* control)
{
    std::int16_t& offset = Fields().Params->OffsetFreq;
    int position = OffsetIndexComboBox->currentIndex();
    // Without a selection (the list is empty before the first offset answer) "Minus"
    // turns only the direction of the offset the record already holds.
    if (position < 0)
        position = OffsetPosition(offset);
    // A blank "Minus" (records edited together differ) keeps this record's direction.
    const bool minus = OffsetMinusCheckBox->checkState() == Qt::PartiallyChecked ? OffsetMinus(offset)
                                                                                : OffsetMinusCheckBox->isChecked();
    offset = OffsetFreqFromChoice(position, minus);
    TouchReadState(Effect::DetailField, control);
}

void TEditFormBase::OffsetMinusCheckBoxClick()
{
    StoreOffsetChoice(OffsetMinusCheckBox);
}
void TEditFormBase::OffsetIndexComboBoxChange(int)
{
    StoreOffsetChoice(OffsetIndexComboBox);
}

void TEditFormBase::OffsetFreqListButtonClick()
{
    if (offsetListHook_)
        offsetListHook_();
}

void TEditFormBase::SetList(QComboBox* box, std::uint8_t* field, int index, Effect effect)
{
    if (index < 0)
        return;
    *field = static_cast<std::uint8_t>(index);
    TouchReadState(effect, box);
}

void TEditFormBase::SetCheck(std::uint8_t* field, QCheckBox* box, Effect effect)
{
    *field = box->isChecked() ? 1 : 0;
    TouchReadState(effect, box);
}

void TEditFormBase::ProtectCheckBoxClick()
{
    SetCheck(Fields().ProtectFlag, ProtectCheckBox, Effect::MainField);
}
void TEditFormBase::SQ_TypeComboBoxChange(int i)
{
    SetList(SQ_TypeComboBox, &Fields().Params->RF_SQ_N_L_Type, i, Effect::DetailField);
}
void TEditFormBase::NRComboBoxChange(int i)
{
    SetList(NRComboBox, &Fields().Params->Dem_DENOIS, i, Effect::DetailField);
}
void TEditFormBase::AGCComboBoxChange(int i)
{
    SetList(AGCComboBox, &Fields().Params->RF_AGC, i, Effect::DetailField);
}
void TEditFormBase::SQLComboBoxChange(int i)
{
    SetList(SQLComboBox, &Fields().Params->Dem_SQL_Type, i, Effect::DetailField);
}
void TEditFormBase::CTCSSComboBoxChange(int i)
{
    SetList(CTCSSComboBox, &Fields().Params->CTCSS_CODE, i, Effect::DetailField);
}
void TEditFormBase::DCSComboBoxChange(int i)
{
    SetList(DCSComboBox, &Fields().Params->DCS_CODE, i, Effect::DetailField);
}
void TEditFormBase::IFDIRComboBoxChange(int i)
{
    SetList(IFDIRComboBox, &Fields().Params->RF_IF_Inv, i, Effect::DetailField);
}
void TEditFormBase::DMR_SlotComboBoxChange(int i)
{
    SetList(DMR_SlotComboBox, &Fields().Params->Dem_DMR_Slot, i, Effect::DetailField);
}
void TEditFormBase::T_TC_SlotComboBoxChange(int i)
{
    SetList(T_TC_SlotComboBox, &Fields().Params->RF_TETRA_Slot, i, Effect::DetailField);
}
void TEditFormBase::DigiDecodeCheckBoxClick()
{
    SetCheck(&Fields().Params->Dem_DigiDecode, DigiDecodeCheckBox, Effect::DetailField);
}
void TEditFormBase::NXDN_RANCheckBoxClick()
{
    SetCheck(&Fields().Params->NXDN_RANCodeMute, NXDN_RANCheckBox, Effect::DetailField);
}
void TEditFormBase::DMR_ColorCheckBoxClick()
{
    SetCheck(&Fields().Params->DMR_ColorCodeMute, DMR_ColorCheckBox, Effect::DetailField);
}
void TEditFormBase::P25_NACCheckBoxClick()
{
    SetCheck(&Fields().Params->P25_NACCodeMute, P25_NACCheckBox, Effect::DetailField);
}

void TEditFormBase::V_SCREditExit()
{
    const editrules::VoiceScrInput v = editrules::VoiceScrFromInput(V_SCREdit->text());
    // A valid text stays as typed, even when its last digit was cut off.
    if (v.replaced)
        V_SCREdit->setText(QString::number(v.stored * 10));
    Fields().Params->VoiceSCR = v.stored;
    TouchReadState(Effect::DetailField, V_SCREdit);
}

void TEditFormBase::DCR_EncCodeEditExit()
{
    const std::uint16_t v = editrules::NumberFromInput(DCR_EncCodeEdit->text(), 32767);
    Fields().Params->DCR_CODE = v;
    DCR_EncCodeEdit->setText(QString::number(v));
    TouchReadState(Effect::DetailField, DCR_EncCodeEdit);
}

void TEditFormBase::ApplyWcBox()
{
    const std::uint16_t v = editrules::NumberFromInput(DCR_WCEdit->text(), 511);
    Fields().Params->DCR_WHITE = v;
    const QString shown = QString::number(v);
    if (DCR_WCEdit->text() != shown)
        DCR_WCEdit->setText(shown);
    TouchReadState(Effect::DetailField, DCR_WCEdit);
}

void TEditFormBase::NXDN_RANEditExit()
{
    const std::uint16_t v = editrules::NumberFromInput(NXDN_RANEdit->text(), 64);
    Fields().Params->NXDN_RANCode = static_cast<std::uint8_t>(v);
    NXDN_RANEdit->setText(QString::number(v));
    TouchReadState(Effect::DetailField, NXDN_RANEdit);
}

void TEditFormBase::DMR_ColorEditExit()
{
    const std::uint16_t v = editrules::NumberFromInput(DMR_ColorEdit->text(), 16);
    Fields().Params->DMR_ColorCode = static_cast<std::uint8_t>(v);
    DMR_ColorEdit->setText(QString::number(v));
    TouchReadState(Effect::DetailField, DMR_ColorEdit);
}

void TEditFormBase::P25_NACEditExit()
{
    const std::uint16_t v = editrules::NacFromInput(P25_NACEdit->text());
    Fields().Params->P25_NACCode = v;
    P25_NACEdit->setText(editrules::NacText(v));
    TouchReadState(Effect::DetailField, P25_NACEdit);
}

void TEditFormBase::BitBtn1Click()
{
    if (!BitBtn1->isEnabled())
        return;
    // Enter clicks OK without moving the focus: complete the box being typed in first.
    CompleteEdits();
    // Only text set from outside can be refused here (typed text holds OK back): the dialog
    // stays open with the box marked.
    if (checks_ && checks_->AnyRefused())
        return;
    // OK without a change stores nothing: the record may have been read meanwhile.
    const bool stored = StoreWorkingRecord();
    hide();
    if (stored && storedHook_)
        storedHook_();
}

void TEditFormBase::BitBtn2Click()
{
    hide();
}
