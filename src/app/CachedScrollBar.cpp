// SPDX-License-Identifier: GPL-3.0-or-later
#include "CachedScrollBar.h"

#include <QPainter>
#include <QStyleOptionSlider>

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

void CachedScrollBar::paintEvent(QPaintEvent* event)
{
    // Under the mouse or held, the look follows the pointer (which part is hovered or
    // pressed, known only to the stock bar): drawn as it comes.
    if (underMouse() || isSliderDown() || mouseGrabber() == this) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    // As the stock bar draws itself with no part hovered or pressed.
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    QStyle* s = style();
    // Everything else of the option the drawing reads, with the slider and groove as the pixels
    // they cover rather than the values that place them.
    StyleRenderCache::Key key;
    key << qint64(option.state) << qint64(option.orientation) << qint64(option.upsideDown)
        << qint64(palette().cacheKey()) << qint64(option.direction) << qint64(option.sliderPosition <= option.minimum)
        << qint64(option.sliderPosition >= option.maximum) << qint64(option.minimum == option.maximum);
    StyleRenderCache::addRect(key, option.rect);
    StyleRenderCache::addRect(key, s->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this));
    StyleRenderCache::addRect(key, s->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this));
    QPainter painter(this);
    cache_.paint(painter, *this, key,
                 [&](QPainter& on) { s->drawComplexControl(QStyle::CC_ScrollBar, &option, &on, this); });
}

void CachedScrollBar::changeEvent(QEvent* event)
{
    cache_.clearOnLookChange(*event);
    QScrollBar::changeEvent(event);
}
