// SPDX-License-Identifier: GPL-3.0-or-later
// The question Write Changes asks when the receiver no longer holds a changed record as it
// was read: one row per record with its fields as they were, as the receiver holds them now
// and as you have them, and a choice per record of what to write.
#pragma once

#include "ChangeWriter.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QTreeWidget;

class TConflictDialog : public QDialog {
    Q_OBJECT
public:
    TConflictDialog(const std::vector<TWriteConflict>& conflicts, QWidget* parent = nullptr);

    // The choice of each record, in the order given; all "leave" once rejected.
    std::vector<ConflictChoice> Choices() const;
    QTreeWidget* List() const { return list_; }
    QComboBox* ChoiceBox(int record) const;

    // Runs the dialog modally (or the test hook, when set) and returns the choices.
    static std::vector<ConflictChoice> Ask(QWidget* parent, const std::vector<TWriteConflict>& conflicts);
    using Hook = std::function<std::vector<ConflictChoice>(TConflictDialog& dialog)>;
    static void SetTestHook(Hook hook);

private:
    QTreeWidget* list_ = nullptr;
    std::vector<QComboBox*> boxes_;
};
