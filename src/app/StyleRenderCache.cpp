// SPDX-License-Identifier: GPL-3.0-or-later
#include "StyleRenderCache.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

// The size is in device pixels and the ratio is set on the pixmap, so draw() paints in logical
// widget coordinates; the transparent fill is what draw() paints over.
QPixmap StyleRenderCache::drawWhole(const QSize& size, qreal dpr, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(size);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter on(&pixmap);
    draw(on);
    ++renders_;
    return pixmap;
}

bool StyleRenderCache::drawParts(const QRegion& area, const std::function<void(QPainter&)>& draw)
{
    const qreal dpr = pixmap_.devicePixelRatio();
    // The region is clipped to the cache's logical size; with nothing left, false sends paint() to
    // a whole drawing.
    const QRegion inside = area.intersected(QRect(QPoint(0, 0), pixmap_.deviceIndependentSize().toSize()));
    if (inside.isEmpty())
        return false;
    QPainter out(&pixmap_);
    // Source mode replaces the old pixels, transparency included, instead of blending the new part
    // over them.
    out.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : inside) {
        // Each rectangle gets a pixmap of its own, e.g. 10×20 logical at ratio 2 is 20×40 device
        // pixels. draw() is shifted so it paints in widget coordinates, and whatever it paints
        // outside the part is lost.
        QPixmap part(r.size() * dpr);
        part.setDevicePixelRatio(dpr);
        part.fill(Qt::transparent);
        {
            QPainter on(&part);
            on.translate(-r.topLeft());
            draw(on);
        }
        out.drawPixmap(r.topLeft(), part);
    }
    // Counted once per call, however many rectangles the region has.
    ++partialRenders_;
    return true;
}

void StyleRenderCache::paint(QPainter& painter, const QWidget& widget, const Key& key,
                             const std::function<void(QPainter&)>& draw, const ChangedArea& changed)
{
    const qreal dpr = widget.devicePixelRatioF();
    const QSize size = widget.size() * dpr;
    const bool sameSurface = !pixmap_.isNull() && pixmap_.size() == size && pixmap_.devicePixelRatio() == dpr;
    // Same size, ratio and key: the held pixels are copied and draw() does not run.
    if (sameSurface && key == key_) {
        painter.drawPixmap(0, 0, pixmap_);
        return;
    }
    // Parts are placed in whole logical pixels: only a whole ratio keeps their edges on
    // device pixels.
    const bool partsFit = partsTrusted_ && changed && sameSurface && dpr == std::floor(dpr);
    // If changed() returns an empty region, drawParts() returns false and the else branch draws
    // the whole surface.
    if (partsFit && drawParts(changed(key_, key), draw)) {
        // The first kPartChecks partial redraws after a whole drawing are checked, and after them
        // each one whose running count is a multiple of kPartCheckEvery. The count is not reset by
        // a whole drawing.
        if (checksLeft_ > 0 || partialRenders_ % kPartCheckEvery == 0) {
            checksLeft_ = std::max(0, checksLeft_ - 1);
            QPixmap whole = drawWhole(size, dpr, draw);
            // On a mismatch the whole drawing replaces the cache and partial redraws stay off
            // until clear() turns them back on.
            if (whole.toImage() != pixmap_.toImage()) {
                partsTrusted_ = false;
                pixmap_ = whole;
            }
        }
    } else {
        pixmap_ = drawWhole(size, dpr, draw);
        checksLeft_ = kPartChecks;
    }
    key_ = key;
    painter.drawPixmap(0, 0, pixmap_);
}

void StyleRenderCache::clear()
{
    pixmap_ = QPixmap();
    // A null pixmap already fails sameSurface; the key is cleared as well, so holds() is false.
    key_.clear();
    partsTrusted_ = true;
}

bool StyleRenderCache::changesLook(const QEvent& event)
{
    return event.type() == QEvent::StyleChange || event.type() == QEvent::FontChange;
}

void StyleRenderCache::clearOnLookChange(const QEvent& event)
{
    if (changesLook(event))
        clear();
}

void StyleRenderCache::addRect(Key& key, const QRect& rect)
{
    // Four values per rectangle, in the order x, y, width, height.
    key << rect.x() << rect.y() << rect.width() << rect.height();
}
