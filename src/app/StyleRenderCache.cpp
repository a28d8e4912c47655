// SPDX-License-Identifier: GPL-3.0-or-later
#include "StyleRenderCache.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

void StyleRenderCache::paint(QPainter& painter, const QWidget& widget, const Key& key,
                             const std::function<void(QPainter&)>& draw)
{
    const qreal dpr = widget.devicePixelRatioF();
    const QSize size = widget.size() * dpr;
    if (pixmap_.isNull() || pixmap_.size() != size || pixmap_.devicePixelRatio() != dpr || key != key_) {
        pixmap_ = QPixmap(size);
        pixmap_.setDevicePixelRatio(dpr);
        pixmap_.fill(Qt::transparent);
        QPainter on(&pixmap_);
        draw(on);
        key_ = key;
        ++renders_;
    }
    painter.drawPixmap(0, 0, pixmap_);
}

void StyleRenderCache::clear()
{
    pixmap_ = QPixmap();
    key_.clear();
}

void StyleRenderCache::clearOnLookChange(const QEvent& event)
{
    if (event.type() == QEvent::StyleChange || event.type() == QEvent::FontChange)
        clear();
}

void StyleRenderCache::addRect(Key& key, const QRect& rect)
{
    key << rect.x() << rect.y() << rect.width() << rect.height();
}
