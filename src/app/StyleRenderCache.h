// SPDX-License-Identifier: GPL-3.0-or-later
// The last drawing of a style element, kept as a pixmap together with what it was drawn from.
// The desktop style fills its gradients with the help of a thread pool; a scroll bar or a
// progress bar redrawn the same at every log or progress update cost a millisecond and two
// thread hand-overs each time. With the cache an unchanged look is one copy of pixels.
#pragma once

#include <QPixmap>
#include <QVector>

#include <functional>

class QEvent;
class QPainter;
class QRect;
class QWidget;

class StyleRenderCache {
public:
    // What the drawing depends on; equal keys mean equal pixels.
    using Key = QVector<qint64>;

    // Draws at (0, 0) of painter what draw() paints on a widget-sized transparent surface,
    // calling draw() only when the key or the size changed since the last time.
    void paint(QPainter& painter, const QWidget& widget, const Key& key, const std::function<void(QPainter&)>& draw);
    // Forgets the drawing (the next paint draws anew).
    void clear();
    // Forgets it on a new style or font: they can change the look without changing the key.
    void clearOnLookChange(const QEvent& event);
    // A rectangle's pixels as part of a key.
    static void addRect(Key& key, const QRect& rect);
    // How many times draw() ran (for tests).
    int renders() const { return renders_; }

private:
    Key key_;
    QPixmap pixmap_;
    int renders_ = 0;
};
