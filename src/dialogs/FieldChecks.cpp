// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldChecks.h"

#include "EditRules.h"
#include "FreqText.h"
#include "IntText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace {

// A reddish tint of the box's own base colour, so it reads in light and dark themes.
QPalette Marked(const QPalette& base)
{
    QPalette p = base;
    const QColor b = base.color(QPalette::Base);
    const QColor red(220, 40, 40);
    // Weights the base colour 3 to 2 against the red. A white base (255,255,255) becomes
    // (241,169,169).
    const auto mix = [](int a, int c) { return (a * 3 + c * 2) / 5; };
    p.setColor(QPalette::Base, QColor(mix(b.red(), red.red()), mix(b.green(), red.green()), mix(b.blue(), red.blue())));
    return p;
}

// What the readers give for text that is no number; every range here starts at 0.
constexpr std::int64_t kUnread = -1;

}  // namespace

TFieldChecks::TFieldChecks(QPushButton* ok, QLabel* problemLine, QObject* parent)
    : QObject(parent), ok_(ok), problemLine_(problemLine)
{
    if (problemLine_) {
        problemLine_->setWordWrap(true);
        problemLine_->hide();
    }
}

void TFieldChecks::Add(QLineEdit* box, Problem problem)
{
    // Adding a box a second time replaces its check.
    problems_[box] = std::move(problem);
    plainToolTips_[box] = box->toolTip();
    // textEdited fires only for the user's own edits, not for setText, so text the dialog sets has
    // to be checked through Recheck.
    connect(box, &QLineEdit::textEdited, this, [this, box] { Recheck(box); });
}

bool TFieldChecks::Refused(const QLineEdit* box) const
{
    return refused_.count(box) != 0;
}

bool TFieldChecks::AnyRefused() const
{
    return !refused_.empty();
}

void TFieldChecks::Recheck(QLineEdit* box)
{
    const auto it = problems_.find(box);
    // A box that was never added is left unmarked.
    if (it == problems_.end())
        return;
    Show(box, it->second(box->text()));
}

void TFieldChecks::ClearAll()
{
    for (const auto& [box, problem] : problems_)
        Show(box, QString());
    if (ok_)
        ok_->setEnabled(true);
}

void TFieldChecks::Show(QLineEdit* box, const QString& problem)
{
    // This is read before the erase, so the palette and tooltip are restored only for a box that
    // was actually marked.
    const bool wasRefused = Refused(box);
    if (problem.isEmpty()) {
        refused_.erase(box);
        if (wasRefused) {
            box->setPalette(QPalette());
            box->setToolTip(plainToolTips_[box]);
            box->setAccessibleDescription(QString());
        }
    } else {
        refused_[box] = problem;
        // The tint comes from the parent's palette rather than the box's own, so marking a box
        // that is already marked does not redden it further.
        box->setPalette(Marked(box->parentWidget() ? box->parentWidget()->palette() : box->palette()));
        box->setToolTip(problem);
        box->setAccessibleDescription(problem);
    }
    UpdateSummary();
}

void TFieldChecks::UpdateSummary()
{
    if (ok_)
        ok_->setEnabled(refused_.empty());
    if (!problemLine_)
        return;
    if (refused_.empty()) {
        problemLine_->clear();
        problemLine_->hide();
        return;
    }
    // The box being typed in first, else any refused one.
    const QLineEdit* shown = nullptr;
    // std::map orders the boxes by pointer. The first refused box is taken and then replaced by
    // any box that has focus, so shown is never null here, because refused_ is not empty.
    for (const auto& [box, problem] : refused_) {
        if (!shown || box->hasFocus())
            shown = box;
    }
    problemLine_->setText(refused_[shown]);
    problemLine_->show();
}

namespace editrules {

QString FreqProblem(const QString& text, bool emptyMeansNone)
{
    // Trimming makes a box holding only spaces count as empty.
    if (emptyMeansNone && text.trimmed().isEmpty())
        return {};
    if (FreqFromInput(text) >= 0)
        return {};
    return emptyMeansNone ? QStringLiteral("Enter a frequency from 0.1 to 3000 MHz (empty: no frequency).")
                          : QStringLiteral("Enter a frequency from 0.1 to 3000 MHz.");
}

QString NumberProblem(const QString& text, int max)
{
    // Text that is no number gives kUnread, which fails v >= 0.
    const std::int64_t v = ReadInt(text.toStdString(), kUnread);
    if (v >= 0 && v <= max)
        return {};
    return QStringLiteral("Enter a whole number from 0 to %1.").arg(max);
}

QString NacProblem(const QString& text)
{
    const std::int64_t v = ReadHex(text.toStdString(), kUnread);
    if (v >= 0 && v <= 0xFFF)
        return {};
    return QStringLiteral("Enter a hexadecimal number from 000 to FFF.");
}

QString VoiceScrProblem(const QString& text)
{
    const std::int64_t v = ReadInt(text.toStdString(), kUnread);
    // The upper bound is 7010 rather than 7001 because VoiceScrFromInput cuts to a multiple of 10:
    // 7009 is stored as 7000.
    if (v >= 2000 && v < 7010)
        return {};
    return QStringLiteral("Enter a voice scrambler frequency from 2000 to 7000 Hz (steps of 10 Hz).");
}

QString OffsetProblem(const QString& text)
{
    // 1000000000 is the first value refused. The same bound is used in
    // TFormOffsetFreq::OFEditExit, so a box is marked exactly when its entry would not be taken.
    const std::int64_t v = InputStrToMHz(text.toStdString());
    if (v >= 0 && v < 1000000000)
        return {};
    return QStringLiteral("Enter an offset from 0 to 999.999999 MHz.");
}

}  // namespace editrules
