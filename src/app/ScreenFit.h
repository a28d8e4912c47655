// SPDX-License-Identifier: GPL-3.0-or-later
// Every window and dialog opens inside the screen's available area, whatever the scale:
// larger than the area, it is made smaller (its layout scrolls or squeezes); reaching past
// an edge, it is moved in.
#pragma once

#include <QObject>
#include <QRect>

// Where a window with the frame `frame` (its contents plus `margins` of frame) and the
// smallest contents size `minimum` goes on a screen whose available area is `available`.
QRect FitFrameToScreen(const QRect& frame, const QMargins& margins, const QSize& minimum, const QRect& available);

// Fits `window` (a top-level widget) to the available area of its screen now.
class QWidget;
void FitToScreen(QWidget* window);

// Fits each top-level window and dialog of the application as it is shown.
class ScreenFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
