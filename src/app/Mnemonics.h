// SPDX-License-Identifier: GPL-3.0-or-later
// Alt+letter keys for the captions of a window, given without changing a word of them.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

class QMenuBar;
class QWidget;

// The caption as shown: mnemonic marks taken out ("&&" shows one '&').
QString ShownCaption(const QString& caption);
// The letter a caption's mark stands for (upper case), or a null character.
QChar MnemonicOf(const QString& caption);
// The letters of the menu bar's titles, which Alt+letter opens.
QSet<QChar> MenuLetters(const QMenuBar* bar);
// Gives the buttons, check boxes and labels with a buddy inside `scope` that have none yet a
// letter no other control of the scope (nor `taken`) has: a word's first letter when one is
// free, else another letter of the caption. Captions without letters, or with a '&' of their
// own, stay as they are; so does every shown caption. The letters given join `taken`.
void AddMnemonics(QWidget* scope, QSet<QChar>& taken);
