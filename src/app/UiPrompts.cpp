// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiPrompts.h"

#include "CommX.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Each hook lives in a function-local static, built on first use, so a setter can run at any time,
// even before the first box. An empty std::function means the default box is shown.
UiPrompts::MessageHook& messageHook()
{
    static UiPrompts::MessageHook hook;
    return hook;
}

UiPrompts::FileDialogHook& fileDialogHook()
{
    static UiPrompts::FileDialogHook hook;
    return hook;
}

UiPrompts::QuestionHook& questionHook()
{
    static UiPrompts::QuestionHook hook;
    return hook;
}

UiPrompts::ChoiceHook& choiceHook()
{
    static UiPrompts::ChoiceHook hook;
    return hook;
}

UiPrompts::TextHook& textHook()
{
    static UiPrompts::TextHook hook;
    return hook;
}

// More lines than this and a question's list scrolls.
constexpr int kLinesInBox = 16;

void showDefaultBox(QWidget* parent, const UiMessage& m)
{
    // Error messages get the critical icon; every other kind passed here shows no icon.
    QMessageBox box(m.kind == UiMessage::Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QStringLiteral("Kestrel DataUtility"), m.text, QMessageBox::Ok, parent);
    if (!m.detail.isEmpty())
        box.setDetailedText(m.detail);
    // Enter closes the box: the focus would otherwise rest on "Show Details...".
    QPushButton* ok = qobject_cast<QPushButton*>(box.button(QMessageBox::Ok));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // This is posted with a zero delay, so it runs inside exec's event loop once the box is up.
    // The Ok button is the context object, so the call is dropped if the button is gone first.
    QTimer::singleShot(0, ok, [ok] { ok->setFocus(Qt::OtherFocusReason); });
    box.exec();
}

// A question with a long list (the records Write Changes would write): the list scrolls in a
// box of its own, so the buttons stay on the screen however long it is. The list is the last
// paragraph.
bool askLongQuestion(QWidget* parent, const QString& question)
{
    // The question is split at its last blank line. For example, "Write these 3...?\n\nEach
    // record...\n\nCh 1: ..." gives the first two paragraphs as the head and the records as the
    // list. Without a blank line, the head is empty and the whole question goes into the list.
    const qsizetype split = question.lastIndexOf(QStringLiteral("\n\n"));
    const QString head = split < 0 ? QString() : question.left(split);
    const QString list = split < 0 ? question : question.mid(split + 2);
    QDialog box(parent);
    box.setObjectName(QStringLiteral("LongQuestion"));
    box.setWindowTitle(QStringLiteral("Kestrel DataUtility"));
    auto* layout = new QVBoxLayout(&box);
    auto* text = new QLabel(head, &box);
    text->setObjectName(QStringLiteral("QuestionText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    auto* listBox = new QPlainTextEdit(list, &box);
    listBox->setObjectName(QStringLiteral("QuestionList"));
    listBox->setReadOnly(true);
    listBox->setAccessibleName(QStringLiteral("Records"));
    listBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(listBox, 1);
    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* goOn = buttons->addButton(QStringLiteral("Go on"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    goOn->setObjectName(QStringLiteral("GoOnButton"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // Cancel is the default, so Enter declines, as in the short form of the question.
    cancel->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    box.resize(560, 480);
    // Only Go on accepts. Cancel, Escape or closing the window all count as no.
    return box.exec() == QDialog::Accepted;
}

}  // namespace

namespace UiPrompts {

void setMessageHook(MessageHook hook)
{
    messageHook() = std::move(hook);
}
void setFileDialogHook(FileDialogHook hook)
{
    fileDialogHook() = std::move(hook);
}
void setQuestionHook(QuestionHook hook)
{
    questionHook() = std::move(hook);
}

void setChoiceHook(ChoiceHook hook)
{
    choiceHook() = std::move(hook);
}

void setTextHook(TextHook hook)
{
    textHook() = std::move(hook);
}

// Information and Error messages take this path: to the hook when one is set, otherwise to the
// modal default box.
static void show(QWidget* parent, const UiMessage& m)
{
    if (messageHook())
        messageHook()(parent, m);
    else
        showDefaultBox(parent, m);
}

void showMessage(QWidget* parent, const QString& text)
{
    show(parent, UiMessage{UiMessage::Kind::Information, text, {}});
}

void showError(QWidget* parent, const QString& text, const QString& detail)
{
    show(parent, UiMessage{UiMessage::Kind::Error, text, detail});
}

void showCommError(QWidget* parent, const ECommError& e)
{
    showError(parent, QString::fromStdString(e.what()), QString::fromStdString(e.detail()));
}

void showOutcome(QWidget* parent, const QString& text, const QString& detail)
{
    const UiMessage m{UiMessage::Kind::Outcome, text, detail};
    // With a hook, an outcome goes to it like any other message.
    if (messageHook()) {
        messageHook()(parent, m);
        return;
    }
    // Without a hook, the warning box is made on the heap and shown without a modal loop, so the
    // call returns at once. WA_DeleteOnClose frees the box when the user closes it.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kestrel DataUtility"), text, QMessageBox::Ok,
                                parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    if (!detail.isEmpty())
        box->setDetailedText(detail);
    box->setDefaultButton(QMessageBox::Ok);
    box->show();
}

bool askToGoOn(QWidget* parent, const QString& question)
{
    if (questionHook())
        return questionHook()(parent, question);
    // A question with more than 16 line breaks goes to the scrolling dialog. For example, 17
    // breaks scroll, while 16 stay in a message box.
    if (question.count(QLatin1Char('\n')) > kLinesInBox)
        return askLongQuestion(parent, question);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kestrel DataUtility"), question, QMessageBox::NoButton,
                    parent);
    QPushButton* goOn = box.addButton(QStringLiteral("Go on"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.exec();
    // Any button other than Go on, and closing the box, give false.
    return box.clickedButton() == goOn;
}

int askChoice(QWidget* parent, const QString& question, const QStringList& choices)
{
    if (choiceHook())
        return choiceHook()(parent, question, choices);
    if (questionHook())
        return questionHook()(parent, question) ? std::min<int>(1, int(choices.size()) - 1) : int(choices.size()) - 1;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kestrel DataUtility"), question, QMessageBox::NoButton,
                    parent);
    QList<QPushButton*> buttons;
    for (int i = 0; i < choices.size(); ++i)
        buttons << box.addButton(choices[i], i + 1 == choices.size() ? QMessageBox::RejectRole
                                                                      : QMessageBox::AcceptRole);
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.last());
    box.exec();
    // indexOf gives -1 when the clicked button is none of the choices, for example when nothing
    // was clicked.
    const int index = int(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    return index;
}

QString askText(QWidget* parent, const QString& question, const QString& initial)
{
    if (textHook())
        return textHook()(parent, question, initial);
    bool ok = false;
    const QString text = QInputDialog::getText(parent, QStringLiteral("Kestrel DataUtility"), question,
                                               QLineEdit::Normal, initial, &ok);
    // On cancel, ok stays false and a null QString comes back, which callers can tell from an
    // accepted empty entry by isNull.
    return ok ? text : QString();
}

QString runFileDialog(QFileDialog& dialog)
{
    if (fileDialogHook())
        return fileDialogHook()(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty text instead of failing when nothing was selected.
    return dialog.selectedFiles().value(0);
}

}  // namespace UiPrompts
