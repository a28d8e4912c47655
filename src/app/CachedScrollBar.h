// SPDX-License-Identifier: GPL-3.0-or-later
// A scroll bar that redraws through the style only when its look can have changed: the
// traffic log's bars are repainted at every log update while the slider, at the end of a
// long log, stays where it is to the pixel.
#pragma once

#include "StyleRenderCache.h"

#include <QScrollBar>

class QStyleOptionSlider;

class CachedScrollBar : public QScrollBar {
public:
    explicit CachedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    const StyleRenderCache& renderCache() const { return cache_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A new value or range that moves no pixel of the bar asks for no repaint.
    void sliderChange(SliderChange change) override;

private:
    // Whether the stock bar is drawn as it comes (the look follows the pointer).
    bool drawnLive() const;
    // What the drawing of the bar depends on, with the option it is drawn from.
    StyleRenderCache::Key KeyOf(QStyleOptionSlider& option) const;

    StyleRenderCache cache_;
    bool lookCheckPosted_ = false;
};
