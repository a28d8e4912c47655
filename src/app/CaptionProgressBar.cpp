// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptionProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include <algorithm>

namespace {

// The filled length in half pixels, and whether it falls exactly on one: a style that
// rounds, truncates or rounds up the filled part changes its pixels only where this changes.
StyleRenderCache::Key FillKey(const QStyleOptionProgressBar& option)
{
    const qint64 span = qint64(option.maximum) - option.minimum;
    const qint64 done = std::clamp<qint64>(qint64(option.progress) - option.minimum, 0, span);
    const qint64 length = (option.state & QStyle::State_Horizontal) ? option.rect.width() : option.rect.height();
    const qint64 halves = done * length * 2;
    return {halves / span, halves % span == 0};
}

}  // namespace

CaptionProgressBar::CaptionProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
}

void CaptionProgressBar::setCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

void CaptionProgressBar::paintEvent(QPaintEvent* event)
{
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    // A bar without a range is a busy indicator, animated by the style: drawn as it comes.
    if (option.minimum >= option.maximum) {
        QProgressBar::paintEvent(event);
    } else {
        StyleRenderCache::Key key = FillKey(option);
        key << qint64(option.state) << qint64(option.invertedAppearance) << qint64(option.bottomToTop)
            << qint64(option.direction) << qint64(palette().cacheKey());
        StyleRenderCache::addRect(key, option.rect);
        QPainter painter(this);
        // What the stock bar draws with its text off (textVisible is false here).
        cache_.paint(painter, *this, key,
                     [&](QPainter& on) { style()->drawControl(QStyle::CE_ProgressBar, &option, &on, this); });
    }
    if (caption_.isEmpty())
        return;
    QStylePainter painter(this);
    option.textVisible = true;
    option.rect = style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, this);
    painter.drawControl(QStyle::CE_ProgressBarLabel, option);
}

void CaptionProgressBar::changeEvent(QEvent* event)
{
    cache_.clearOnLookChange(*event);
    QProgressBar::changeEvent(event);
}
