// SPDX-License-Identifier: GPL-3.0-or-later
// Paces a screen update to about one per interval at most. A change long enough after the last
// update shows at once, in the wake-up that brought it; a change sooner waits, and its
// update runs at the next change after the interval or, when none comes, half an interval
// later from a timer. While an operation sends a command about every interval, the updates
// thus ride on the wake-ups the operation has anyway instead of adding their own.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class UpdatePacer : public QObject {
public:
    UpdatePacer(int intervalMs, std::function<void()> update, QObject* parent = nullptr);

    // Something to show changed.
    void Request();
    // Runs the update now, whether or not a change waits.
    void RunNow();
    // A change waits for its update (the timer is armed only then).
    bool Pending() const { return timer_.isActive(); }

private:
    int interval_;
    std::function<void()> update_;
    QTimer timer_;
    QElapsedTimer last_;  // since the last update
};
