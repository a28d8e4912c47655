// SPDX-License-Identifier: GPL-3.0-or-later
// The last drawing of a style element, kept as a pixmap together with what it was drawn from.
// The desktop style fills its gradients with the help of a thread pool; a scroll bar or a
// progress bar redrawn the same at every log or progress update cost a millisecond and two
// thread hand-overs each time. With the cache an unchanged look is one copy of pixels, and a
// change the caller can place (the end of a bar's fill) redraws only that place.
#pragma once

#include <QPixmap>
#include <QRegion>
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
    // Where the drawing of key can differ from that of previous (both the widget's size), or
    // an empty region when it can differ anywhere.
    using ChangedArea = std::function<QRegion(const Key& previous, const Key& key)>;

    // Draws at (0, 0) of painter what draw() paints on a widget-sized transparent surface,
    // calling draw() only when the key or the size changed since the last time. With
    // changed, a new key redraws only where changed() places the difference: each of its
    // rectangles drawn alone on a surface of its own size, so that no clip the style sets
    // can reach past it. The first few such redraws after each whole drawing, and every
    // kPartCheckEvery-th after them, are checked against a whole drawing; one that differs
    // turns them off until the style or font changes.
    void paint(QPainter& painter, const QWidget& widget, const Key& key, const std::function<void(QPainter&)>& draw,
               const ChangedArea& changed = {});
    // Forgets the drawing (the next paint draws anew).
    void clear();
    // Whether a drawing of key is held: painting it again would change no pixel.
    bool holds(const Key& key) const { return !pixmap_.isNull() && key == key_; }
    // Forgets it on a new style or font: they can change the look without changing the key.
    void clearOnLookChange(const QEvent& event);
    // Whether the event is such a change (for other drawings kept beside this one).
    static bool changesLook(const QEvent& event);
    // A rectangle's pixels as part of a key.
    static void addRect(Key& key, const QRect& rect);
    // How many times draw() ran on the whole surface, and on parts of it (for tests).
    int renders() const { return renders_; }
    int partialRenders() const { return partialRenders_; }
    bool partsTrusted() const { return partsTrusted_; }

    // Partial redraws checked against a whole drawing after each whole drawing, and how
    // often one is checked after them.
    static constexpr int kPartChecks = 3;
    static constexpr int kPartCheckEvery = 32;

private:
    QPixmap drawWhole(const QSize& size, qreal dpr, const std::function<void(QPainter&)>& draw);
    bool drawParts(const QRegion& area, const std::function<void(QPainter&)>& draw);

    Key key_;
    QPixmap pixmap_;
    int renders_ = 0;
    int partialRenders_ = 0;
    int checksLeft_ = 0;
    bool partsTrusted_ = true;
};
