// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormOffsetFreq.h"

#include "FieldChecks.h"
#include "FreqText.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Entries 0..19 default to 0. Entries 20..39 hold the fixed ascending values shown in the disabled
// boxes.
constexpr std::int32_t kDefaultOffsets[kOffsetCount] = {
    0,        0,        0,        0,        0,        0,        0,        0,        0,         0,
    0,        0,        0,        0,        0,        0,        0,        0,        0,         0,
    100000,   4000000,  4600000,  5000000,  8000000,  9000000,  10000000, 15000000, 16000000,  16500000,
    18000000, 18450000, 20000000, 24100000, 37400000, 47200000, 48000000, 55000000, 126350000, 130000000};

constexpr int kFirstUserEntry = 1;
constexpr int kLastUserEntry = 19;

// Only entries 1..19 can be typed in. Entry 0 and entries 20..39 get disabled boxes, no checks and
// no exit handling.
bool IsUserEntry(int nn)
{
    return nn >= kFirstUserEntry && nn <= kLastUserEntry;
}

}  // namespace

TFormOffsetFreq::TFormOffsetFreq(TStore& store, bool& offsetFreqChanged, std::function<void()> rebuildOffsetLists,
                                 QWidget* parent)
    : QDialog(parent),
      OffsetFreqChanged(offsetFreqChanged),
      store_(store),
      rebuildOffsetLists_(std::move(rebuildOffsetLists))
{
    setObjectName(QStringLiteral("FormOffsetFreq"));
    setWindowTitle(QStringLiteral("Offset Freq List"));
    setModal(false);

    auto* grid = new QGridLayout;
    for (int nn = 0; nn < kOffsetCount; ++nn) {
        // Zero-padded to two digits: entry 7 gives "07" and the object names "OF07Label" and
        // "OF07Edit".
        const QString two = QStringLiteral("%1").arg(nn, 2, 10, QLatin1Char('0'));
        auto* label = new QLabel(two + QLatin1Char(':'), this);
        label->setObjectName(QStringLiteral("OF%1Label").arg(two));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("OF%1Edit").arg(two));
        // Disabled boxes still show their values.
        edit->setEnabled(IsUserEntry(nn));
        // The fixed MHz form stays readable however small the dialog gets.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000.000000")) + 8);
        label->setBuddy(edit);
        // Every box is filtered, but eventFilter acts only on entries 1..19.
        edit->installEventFilter(this);
        // Ten rows per column, with a label and edit pair per column. For example, entry 23 goes
        // to row 3 in grid columns 4 and 5.
        const int column = nn / 10, row = nn % 10;
        grid->addWidget(label, row, column * 2);
        grid->addWidget(edit, row, column * 2 + 1);
        OFLabels[nn] = label;
        OFEdits[nn] = edit;
    }

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("CANCEL"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    ClearButton = new QPushButton(QStringLiteral("List Initialize"), this);
    ClearButton->setObjectName(QStringLiteral("ClearButton"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    ProblemLabel = new QLabel(this);
    ProblemLabel->setObjectName(QStringLiteral("ProblemLabel"));
    checks_ = new TFieldChecks(BitBtn1, ProblemLabel, this);
    // While any user entry is refused, TFieldChecks keeps OK disabled.
    for (int nn = kFirstUserEntry; nn <= kLastUserEntry; ++nn)
        checks_->Add(OFEdits[nn], editrules::OffsetProblem);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ClearButton);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(ProblemLabel);
    layout->addLayout(buttons);

    // Runs once, from the constructor, so the store holds the defaults before the dialog is ever
    // shown.
    FormCreate();
}

void TFormOffsetFreq::FormCreate()
{
    OffsetFreq_Init();
    // At start-up the whole default table goes into the store, fixed entries included.
    for (int nn = 0; nn < kOffsetCount; ++nn)
        store_.OffsetFreqTable[nn] = OffsetTmp[nn];
    OffsetTmpChanged = false;
    // Setting the shared mark means the default table counts as unsent.
    OffsetFreqChanged = true;
}

void TFormOffsetFreq::FormShow()
{
    // Each non-spontaneous show reloads from the store, so edits from a previous opening that were
    // not confirmed with OK are gone. The boxes then hold stored values, so every mark is cleared.
    OffsetFreq_CopyToTmp();
    OffsetTmpChanged = false;
    OffsetTmpEdited.fill(false);
    OffsetFreq_Display();
    checks_->ClearAll();
}

void TFormOffsetFreq::OffsetFreq_Init()
{
    // kDefaultOffsets is declared with kOffsetCount entries, so it fills OffsetTmp exactly.
    std::copy(std::begin(kDefaultOffsets), std::end(kDefaultOffsets), OffsetTmp.begin());
}

void TFormOffsetFreq::OffsetFreq_CopyToTmp()
{
    std::copy(std::begin(store_.OffsetFreqTable), std::end(store_.OffsetFreqTable), OffsetTmp.begin());
}

void TFormOffsetFreq::OffsetFreq_CopyFromTmp()
{
    // Only the entries the user typed: one left alone may have been read meanwhile.
    for (int nn = kFirstUserEntry; nn <= kLastUserEntry; ++nn) {
        if (!OffsetTmpEdited[nn])
            continue;
        store_.OffsetFreqTable[nn] = OffsetTmp[nn];
        // A typed entry now counts as known.
        store_.Known.Offset[nn] = true;
    }
}

void TFormOffsetFreq::OffsetFreq_Display()
{
    for (int nn = 0; nn < kOffsetCount; ++nn)
        OFEdits[nn]->setText(QString::fromStdString(dlgfreq::MHzToDotStr(OffsetTmp[nn])));
}

void TFormOffsetFreq::OFEditExit(int nn)
{
    if (!IsUserEntry(nn))
        return;
    const std::int64_t v = InputStrToMHz(OFEdits[nn]->text().toLatin1().toStdString());
    // Refused text leaves OffsetTmpEdited untouched, so OK does not store it.
    if (v < 0 || v >= 1000000000)
        return;  // refused: the entry keeps its value and the box keeps the typed text
    // The receiver keeps offsets in 10 Hz steps; the entry holds what it will hold.
    const std::int64_t kept = v / 10 * 10;
    // Once set, the edited mark stays set. Retyping the value an entry already holds does not mark
    // it.
    OffsetTmpEdited[nn] = OffsetTmpEdited[nn] || kept != OffsetTmp[nn];
    OffsetTmp[nn] = static_cast<std::int32_t>(kept);
    OffsetTmpChanged = true;
    // The box is rewritten in the fixed form of the kept value. setText does not fire textEdited,
    // so the box's check is not run again.
    OFEdits[nn]->setText(QString::fromStdString(dlgfreq::MHzToDotStr(kept)));
}

void TFormOffsetFreq::BitBtn1Click()
{
    // If no entry was typed, OK only hides the dialog: no store write, no changed mark and no
    // rebuild.
    if (std::find(OffsetTmpEdited.begin(), OffsetTmpEdited.end(), true) != OffsetTmpEdited.end()) {
        OffsetFreq_CopyFromTmp();
        OffsetFreqChanged = true;
        if (rebuildOffsetLists_)
            rebuildOffsetLists_();
    }
    // The dialog is hidden, not destroyed. It is reused at the next show.
    hide();
}

void TFormOffsetFreq::BitBtn2Click()
{
    // Nothing is written; OffsetTmp is overwritten by the next FormShow.
    hide();
}

void TFormOffsetFreq::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as the window being restored by the window system, does not reload,
    // so entries being edited keep their text.
    if (!event->spontaneous())
        FormShow();
}

bool TFormOffsetFreq::eventFilter(QObject* watched, QEvent* event)
{
    // Any focus loss completes the entry, including a switch to another window.
    if (event->type() == QEvent::FocusOut) {
        for (int nn = kFirstUserEntry; nn <= kLastUserEntry; ++nn)
            if (watched == OFEdits[nn])
                OFEditExit(nn);
    }
    // The event is passed on, so the box still handles its own focus loss.
    return QDialog::eventFilter(watched, event);
}
