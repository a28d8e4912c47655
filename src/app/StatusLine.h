// SPDX-License-Identifier: GPL-3.0-or-later
// The data window's status line: a message too long for the room beside the permanent
// widgets ends in "…" instead of being cut off mid-letter; the whole text is its tooltip.
#pragma once

#include <QStatusBar>

class TStatusLine : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusLine(QWidget* parent = nullptr);

    // The message as drawn now: elided to the room it has.
    QString ShownMessage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the message goes: from the left edge to the first permanent widget (or the size
    // grip), as the stock status bar places it.
    QRect MessageRect() const;
};
