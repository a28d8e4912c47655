// SPDX-License-Identifier: GPL-3.0-or-later
// A progress bar whose text is given whole (a caption) instead of a format. The bar's own
// text stays off: with it on, every new value had the style measure the text (a shaping run
// of the font engine) only to decide whether to repaint. The caption is drawn over the bar
// as the style draws a bar's text, on a copy of the bar's last drawing while the filled part
// covers the same pixels.
#pragma once

#include "StyleRenderCache.h"

#include <QProgressBar>

class QStyleOptionProgressBar;

class CaptionProgressBar : public QProgressBar {
public:
    explicit CaptionProgressBar(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString text() const override { return caption_; }
    const StyleRenderCache& renderCache() const { return cache_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool placesCaptionAlone(const QStyleOptionProgressBar& option);

    QString caption_;
    StyleRenderCache cache_;
    // Where the style puts any caption on the bar drawn as captionPlaceKey_ says; null when
    // the style lays the bar out by each caption's width.
    StyleRenderCache::Key captionPlaceKey_;
    QRect captionPlace_;
    // Whether the bar's parts lie as with a text shown when the text is off.
    bool barLaidOutAlike_ = false;
};
