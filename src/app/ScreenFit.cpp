// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

// Example: available area 0,0 1920×1040, margins 8,31,8,8, frame at 100,50 sized 2000×1200. The
// contents 1984×1161 are cut to the room 1904×1001, and the frame grows back to 1920×1040. Its
// right edge 2019 is past 1919, so it moves to x 0; its bottom 1089 is past 1039, so it moves to y
// 0.
QRect FitFrameToScreen(const QRect& frame, const QMargins& margins, const QSize& minimum, const QRect& available)
{
    const QSize room = available.marginsRemoved(margins).size();
    // Never below the smallest size the layout allows: past that the window still opens
    // at the screen's corner with what fits.
    const QSize contents(std::max(minimum.width(), std::min(frame.marginsRemoved(margins).width(), room.width())),
                         std::max(minimum.height(), std::min(frame.marginsRemoved(margins).height(), room.height())));
    // The right and bottom edges are pulled in first and the left and top edges last. So when the
    // minimum size leaves the frame larger than the area, its top-left corner stays on screen.
    QRect out(frame.topLeft(), contents.grownBy(margins));
    if (out.right() > available.right())
        out.moveRight(available.right());
    if (out.bottom() > available.bottom())
        out.moveBottom(available.bottom());
    if (out.left() < available.left())
        out.moveLeft(available.left());
    if (out.top() < available.top())
        out.moveTop(available.top());
    return out;
}

void FitToScreen(QWidget* window)
{
    // With no screen at all, the window is left as it is.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // The frame's thickness on each side, read from the gap between the frame and the inner
    // geometry.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const QRect fitted = FitFrameToScreen(frame, margins, window->minimumSize(), screen->availableGeometry());
    if (fitted == frame)
        return;
    const QRect contents = fitted.marginsRemoved(margins);
    // resize() takes the contents size and move() takes the frame's top-left corner, which is why
    // the margins are removed for one and not for the other.
    if (contents.size() != inner.size())
        window->resize(contents.size());
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft());
}

bool ScreenFitter::eventFilter(QObject* watched, QEvent* event)
{
    // Only the Show event of widgets is handled; each event is passed on to the base filter, so it
    // is never swallowed.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        // Only top-level plain windows and dialogs are fitted; tool windows, popups and other
        // window types are left where they are.
        if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog))
            FitToScreen(w);
    }
    return QObject::eventFilter(watched, event);
}
