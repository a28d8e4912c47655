// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptionProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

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
    QProgressBar::paintEvent(event);
    if (caption_.isEmpty())
        return;
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.textVisible = true;
    option.rect = style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, this);
    painter.drawControl(QStyle::CE_ProgressBarLabel, option);
}
