// SPDX-License-Identifier: GPL-3.0-or-later
// Checked input for the edit boxes of a dialog: while the text of a box is one its field
// cannot take, the box is marked, the reason (naming what is allowed) shows at the box and
// under the fields, and OK stays disabled. The record keeps its old value meanwhile: a
// dialog runs a box's handler only for accepted text.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QLabel;
class QLineEdit;
class QPushButton;

class TFieldChecks : public QObject {
    Q_OBJECT
public:
    // Why text is refused, naming what is allowed; empty when the text is accepted.
    using Problem = std::function<QString(const QString& text)>;

    TFieldChecks(QPushButton* ok, QLabel* problemLine, QObject* parent);

    // Checks box at every edit of the user's.
    void Add(QLineEdit* box, Problem problem);
    bool Refused(const QLineEdit* box) const;
    bool AnyRefused() const;
    // Checks box as it reads now (after the dialog changed its text).
    void Recheck(QLineEdit* box);
    // Every box shows a stored value again (a record was loaded): no marks, OK enabled.
    void ClearAll();

private:
    void Show(QLineEdit* box, const QString& problem);
    void UpdateSummary();

    QPushButton* ok_;
    QLabel* problemLine_;
    std::map<QLineEdit*, Problem> problems_;
    std::map<const QLineEdit*, QString> refused_;
    std::map<const QLineEdit*, QString> plainToolTips_;
};

namespace editrules {

// The reasons of the dialogs' boxes; empty when the text is accepted.
// A frequency from 0.1 to 3000 MHz; an empty box is accepted where emptyMeansNone.
QString FreqProblem(const QString& text, bool emptyMeansNone);
// A whole decimal number from 0 to max.
QString NumberProblem(const QString& text, int max);
// The NAC: hexadecimal 0 to FFF.
QString NacProblem(const QString& text);
// V.SCR: 2000 to 7000 Hz.
QString VoiceScrProblem(const QString& text);
// An offset: 0 to 999.999999 MHz.
QString OffsetProblem(const QString& text);

}  // namespace editrules
