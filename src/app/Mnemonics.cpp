// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QWidget>

#include <functional>
#include <optional>

QString ShownCaption(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;  // "&x" shows x, "&&" shows '&'
        out += caption[i];
    }
    return out;
}

QChar MnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toUpper();
        ++i;
    }
    return {};
}

QSet<QChar> MenuLetters(const QMenuBar* bar)
{
    QSet<QChar> letters;
    if (bar)
        for (const QAction* a : bar->actions())
            if (const QChar c = MnemonicOf(a->text()); !c.isNull())
                letters.insert(c);
    return letters;
}

namespace {

// The position of the letter to mark: word starts first, then any letter; -1 for none.
qsizetype PickLetter(const QString& caption, const QSet<QChar>& taken)
{
    const auto free = [&](qsizetype i) {
        const QChar c = caption[i];
        return c.isLetter() && c.unicode() < 128 && !taken.contains(c.toUpper());
    };
    for (qsizetype i = 0; i < caption.size(); ++i)
        if ((i == 0 || caption[i - 1].isSpace()) && free(i))
            return i;
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (free(i))
            return i;
    return -1;
}

// The caption a control shows, and a way to give it a marked one; null for controls that
// take no mark (radio items of a display, labels that name no box).
struct Captioned {
    QString text;
    std::function<void(const QString&)> set;
};

std::optional<Captioned> CaptionOf(QWidget* w)
{
    if (qobject_cast<QRadioButton*>(w))
        return std::nullopt;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return Captioned{b->text(), [b](const QString& t) { b->setText(t); }};
    if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && l->textFormat() != Qt::RichText)
        return Captioned{l->text(), [l](const QString& t) { l->setText(t); }};
    return std::nullopt;
}

}  // namespace

void AddMnemonics(QWidget* scope, QSet<QChar>& taken)
{
    QList<QWidget*> controls{scope};
    controls += scope->findChildren<QWidget*>();
    // Letters already given in the scope stay theirs.
    for (QWidget* w : controls)
        if (const auto c = CaptionOf(w); c && !MnemonicOf(c->text).isNull())
            taken.insert(MnemonicOf(c->text));
    for (QWidget* w : controls) {
        const auto c = CaptionOf(w);
        if (!c || c->text.contains(QLatin1Char('&')))
            continue;
        const qsizetype at = PickLetter(c->text, taken);
        if (at < 0)
            continue;
        taken.insert(c->text[at].toUpper());
        c->set(c->text.left(at) + QLatin1Char('&') + c->text.mid(at));
    }
}
