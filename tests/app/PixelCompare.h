// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing a widget that copies a kept drawing with a stock one drawn directly.
#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace pixels {

// The kept drawing is laid over the window, so an antialiased edge may round a level or two
// apart from a widget drawn on the window directly; a stale or misplaced part differs by
// dozens of levels.
constexpr int kRounding = 2;

// The largest difference of one colour channel between two pictures (256 when their sizes
// differ).
inline int MaxChannelDifference(const QImage& x, const QImage& y)
{
    const QImage a = x.convertToFormat(QImage::Format_ARGB32);
    const QImage b = y.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int row = 0; row < a.height(); ++row)
        for (int col = 0; col < a.width(); ++col) {
            const QRgb p = a.pixel(col, row), q = b.pixel(col, row);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

}  // namespace pixels
