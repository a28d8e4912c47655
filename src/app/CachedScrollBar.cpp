// SPDX-License-Identifier: GPL-3.0-or-later
#include "CachedScrollBar.h"

#include <QPainter>
#include <QStyleOptionSlider>

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

bool CachedScrollBar::drawnLive() const
{
    // Under the mouse or held, the look follows the pointer (which part is hovered or
    // pressed, known only to the stock bar).
    return underMouse() || isSliderDown() || mouseGrabber() == this;
}

StyleRenderCache::Key CachedScrollBar::KeyOf(QStyleOptionSlider& option) const
{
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
    return key;
}

void CachedScrollBar::paintEvent(QPaintEvent* event)
{
    if (drawnLive()) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    const StyleRenderCache::Key key = KeyOf(option);
    QPainter painter(this);
    cache_.paint(painter, *this, key,
                 [&](QPainter& on) { style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &on, this); });
}

void CachedScrollBar::sliderChange(SliderChange change)
{
    // A bar that shows itself for a while after a change (transient bars) is left to the
    // stock one.
    if (!isVisible() || drawnLive() || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
        QScrollBar::sliderChange(change);
        return;
    }
    // Judged once the caller's changes are all made: a range and then a value set one after
    // the other pass through a look that is never shown.
    if (lookCheckPosted_)
        return;
    lookCheckPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            lookCheckPosted_ = false;
            QStyleOptionSlider option;
            if (!cache_.holds(KeyOf(option)))
                update();
        },
        Qt::QueuedConnection);
}

void CachedScrollBar::changeEvent(QEvent* event)
{
    cache_.clearOnLookChange(*event);
    QScrollBar::changeEvent(event);
}
