// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusLine.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

TStatusLine::TStatusLine(QWidget* parent) : QStatusBar(parent)
{
    // The tooltip follows every message change, including the empty text when the message is
    // cleared.
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& text) { setToolTip(text); });
}

QRect TStatusLine::MessageRect() const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // 6 px from the left edge and 12 from the right are the starting bounds. Each visible child
    // then narrows the side it sits on, with a 2 px gap except beside the grip. Example: width 400
    // and a permanent widget at x 300 give a rect from 6 to 298, 292 px wide.
    int left = 6;
    int right = width() - 12;
    // While a message shows, the only visible children are the permanent widgets and the grip.
    for (const QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible())
            continue;
        const bool grip = qobject_cast<const QSizeGrip*>(w) != nullptr;
        // In right-to-left layout the children sit on the left, so the message starts after the
        // rightmost of them.
        if (rtl)
            left = std::max(left, w->geometry().right() + 1 + (grip ? 0 : 2));
        else
            right = std::min(right, w->x() - (grip ? 0 : 2));
    }
    // Clamped to zero so that crowded children never give a negative width.
    return QRect(left, 0, std::max(0, right - left), height());
}

QString TStatusLine::ShownMessage() const
{
    return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, MessageRect().width());
}

void TStatusLine::paintEvent(QPaintEvent* event)
{
    // With no message, the stock bar paints the temporary widgets itself.
    if (currentMessage().isEmpty()) {
        QStatusBar::paintEvent(event);
        return;
    }
    // As the stock bar paints, but with the message elided.
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &opt, &p, this);
    // The grip is skipped, and each frame reaches 2 px beyond the widget sideways and 1 px
    // vertically. A frame outside the area being repainted is not drawn.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || qobject_cast<QSizeGrip*>(w))
            continue;
        const QRect frame = w->geometry().adjusted(-2, -1, 2, 1);
        if (!event->rect().intersects(frame))
            continue;
        QStyleOption item(0);
        item.rect = frame;
        item.palette = palette();
        item.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &item, &p, w);
    }
    p.setPen(palette().windowText().color());
    // Uses the same rect whose width ShownMessage() elides to, so the drawn text fits it exactly.
    p.drawText(MessageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, ShownMessage());
}
