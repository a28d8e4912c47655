// SPDX-License-Identifier: GPL-3.0-or-later
// Every message box and file dialog of the shell goes through here, so that tests can
// answer them instead of a person (the default shows the real, modal box).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QFileDialog;
class QWidget;
class ECommError;

struct UiMessage {
    // Outcome: the end of an operation that went wrong, shown without blocking.
    enum class Kind { Information, Error, Outcome };
    Kind kind = Kind::Information;
    QString text;
    QString detail;  // shown as the box's detailed text when not empty
};

namespace UiPrompts {

using MessageHook = std::function<void(QWidget* parent, const UiMessage&)>;
// Returns the chosen file, or an empty text when the user cancels.
using FileDialogHook = std::function<QString(QFileDialog& dialog)>;
// Returns true to go on.
using QuestionHook = std::function<bool(QWidget* parent, const QString& question)>;
// Returns the index of the chosen answer, or -1 when the box was closed.
using ChoiceHook = std::function<int(QWidget* parent, const QString& question, const QStringList& choices)>;

// Returns the text entered, or a null text when the user cancels.
using TextHook = std::function<QString(QWidget* parent, const QString& question, const QString& initial)>;

// Replace the default boxes (tests); an empty hook restores the default.
void setMessageHook(MessageHook hook);
void setFileDialogHook(FileDialogHook hook);
void setQuestionHook(QuestionHook hook);
void setChoiceHook(ChoiceHook hook);
void setTextHook(TextHook hook);

// A plain message box with one text.
void showMessage(QWidget* parent, const QString& text);
// An error box with a message and, when given, the reason as detail.
void showError(QWidget* parent, const QString& text, const QString& detail = {});
// The error box of the serial component: its message, the operating system's reason.
void showCommError(QWidget* parent, const ECommError& e);

// What became of an operation that went wrong: a warning box that does not block, so the
// window and any operation behind it go on; the details hold the whole account.
void showOutcome(QWidget* parent, const QString& text, const QString& detail);
// A question with "Go on" and "Cancel" (the default); true for "Go on".
bool askToGoOn(QWidget* parent, const QString& question);
// A question with several answers, the last of them "Cancel" (the default); the index of
// the answer, -1 when the box was closed. Without a choice hook but with a question hook,
// the question hook answers: going on is the second answer, not going on the last.
int askChoice(QWidget* parent, const QString& question, const QStringList& choices);

// A one-line text box under the question, with OK and Cancel; a null text when cancelled.
QString askText(QWidget* parent, const QString& question, const QString& initial = {});

// Runs a file dialog; the chosen file or an empty text.
QString runFileDialog(QFileDialog& dialog);

}  // namespace UiPrompts
