// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptionProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include <algorithm>

namespace {

qint64 BarLength(const QStyleOptionProgressBar& option)
{
    return (option.state & QStyle::State_Horizontal) ? option.rect.width() : option.rect.height();
}

// The filled length in half pixels, and whether it falls exactly on one: a style that
// rounds, truncates or rounds up the filled part changes its pixels only where this changes.
StyleRenderCache::Key FillKey(const QStyleOptionProgressBar& option)
{
    const qint64 span = qint64(option.maximum) - option.minimum;
    const qint64 done = std::clamp<qint64>(qint64(option.progress) - option.minimum, 0, span);
    const qint64 halves = done * BarLength(option) * 2;
    return {halves / span, halves % span == 0};
}

// What places the bar's parts besides its text: its size, state, direction and alignment.
StyleRenderCache::Key LayoutKey(const QStyleOptionProgressBar& option)
{
    StyleRenderCache::Key key{qint64(option.state), qint64(option.direction), qint64(option.textAlignment),
                              qint64(option.invertedAppearance), qint64(option.bottomToTop)};
    StyleRenderCache::addRect(key, option.rect);
    return key;
}

// Where a new fill can change the bar: around the old and the new end of the filled part,
// counted from either end of the bar (which one depends on direction and inversion), a
// bar's thickness (a style's chunk) or at least kEndMargin pixels to each side. Anything
// else of the key changed, or a bar empty or full on either side, changes it anywhere.
QRegion FillChange(const QStyleOptionProgressBar& option, const StyleRenderCache::Key& previous,
                   const StyleRenderCache::Key& key)
{
    constexpr int kEndMargin = 8;
    if (previous.size() != key.size() || key.size() < 2 ||
        !std::equal(key.begin() + 2, key.end(), previous.begin() + 2))
        return {};
    const QRect& bar = option.rect;
    const bool horizontal = option.state & QStyle::State_Horizontal;
    const qint64 length = BarLength(option);
    const auto inside = [length](qint64 halves) { return halves > 0 && halves < 2 * length; };
    if (!inside(previous[0]) || !inside(key[0]))
        return {};
    const qint64 margin = std::max<qint64>(kEndMargin, horizontal ? bar.height() : bar.width());
    const qint64 from = std::max<qint64>(0, std::min(previous[0], key[0]) / 2 - margin);
    const qint64 to = std::min(length, (std::max(previous[0], key[0]) + 1) / 2 + margin);
    const int a = int(from), n = int(to - from);
    if (horizontal)
        return QRegion(bar.left() + a, bar.top(), n, bar.height()) +
               QRegion(bar.right() + 1 - a - n, bar.top(), n, bar.height());
    return QRegion(bar.left(), bar.top() + a, bar.width(), n) +
           QRegion(bar.left(), bar.bottom() + 1 - a - n, bar.width(), n);
}

}  // namespace

CaptionProgressBar::CaptionProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
    setAccessibleName(QStringLiteral("Progress"));
}

void CaptionProgressBar::setCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    // The bar's own text is off, so a screen reader reads the caption here.
    setAccessibleDescription(caption);
    update();
}

void CaptionProgressBar::paintEvent(QPaintEvent* event)
{
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    // As a stock bar with its text on: the style may lay the bar out around the text.
    option.textVisible = true;
    QRect place;  // where the caption goes, when known without measuring it
    // A bar without a range is a busy indicator, animated by the style: drawn as it comes.
    if (option.minimum >= option.maximum) {
        QProgressBar::paintEvent(event);
    } else if (!placesCaptionAlone(option)) {
        // The style fits the bar to each caption's width: nothing to keep.
        QStylePainter painter(this);
        painter.drawControl(QStyle::CE_ProgressBar, option);
        return;
    } else {
        StyleRenderCache::Key key = FillKey(option);
        key << LayoutKey(option) << qint64(palette().cacheKey());
        place = captionPlace_;
        QPainter painter(this);
        // The bar as the stock one draws it, without the caption: that is drawn over it. With
        // the text off when that lays the bar out the same: a style measures a visible text
        // (even an empty one) for every part it places.
        QStyleOptionProgressBar bare = option;
        bare.text.clear();
        bare.textVisible = !barLaidOutAlike_;
        cache_.paint(
            painter, *this, key, [&](QPainter& on) { style()->drawControl(QStyle::CE_ProgressBar, &bare, &on, this); },
            [&](const StyleRenderCache::Key& previous, const StyleRenderCache::Key& now) {
                return FillChange(bare, previous, now);
            });
    }
    if (caption_.isEmpty())
        return;
    QStylePainter painter(this);
    option.rect = place.isNull() ? style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, this) : place;
    painter.drawControl(QStyle::CE_ProgressBarLabel, option);
}

// A style may lay the bar out by the width of its text, measuring it (a shaping run of the
// font engine) at every new caption, or independently of it, as the desktop style does. An
// empty caption on an empty bar and an over-wide one on a full bar tell which; parts that
// stay in place between them are kept until the bar's size, state or look changes.
bool CaptionProgressBar::placesCaptionAlone(const QStyleOptionProgressBar& option)
{
    const StyleRenderCache::Key key = LayoutKey(option);
    if (key != captionPlaceKey_) {
        captionPlaceKey_ = key;
        const auto places = [&](const QString& text, int progress, bool textVisible = true) {
            QStyleOptionProgressBar probe = option;
            probe.text = text;
            probe.progress = progress;
            probe.textVisible = textVisible;
            QVector<QRect> rects;
            for (QStyle::SubElement part :
                 {QStyle::SE_ProgressBarLabel, QStyle::SE_ProgressBarGroove, QStyle::SE_ProgressBarContents})
                rects << style()->subElementRect(part, &probe, this);
            return rects;
        };
        const QVector<QRect> forEmpty = places(QString(), option.minimum);
        const QVector<QRect> forWide = places(QString(option.rect.width() / 2 + 8, QLatin1Char('M')), option.maximum);
        captionPlace_ = forEmpty == forWide ? forEmpty.front() : QRect();
        barLaidOutAlike_ = places(QString(), option.minimum, false).mid(1) == forEmpty.mid(1);
    }
    return !captionPlace_.isNull();
}

void CaptionProgressBar::changeEvent(QEvent* event)
{
    cache_.clearOnLookChange(*event);
    if (StyleRenderCache::changesLook(*event))
        captionPlaceKey_.clear();
    QProgressBar::changeEvent(event);
}
