// SPDX-License-Identifier: GPL-3.0-or-later
#include "UpdatePacer.h"

#include <utility>

UpdatePacer::UpdatePacer(int intervalMs, std::function<void()> update, QObject* parent)
    : QObject(parent), interval_(intervalMs), update_(std::move(update))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &UpdatePacer::RunNow);
}

void UpdatePacer::Request()
{
    // A fiftieth of the interval early still counts as after it: a pause of the same length
    // between two changes (the wait before each send) comes a fraction of a millisecond
    // short now and then, and would otherwise cost a wake-up of its own.
    const qint64 since = last_.isValid() ? last_.nsecsElapsed() : -1;
    const qint64 intervalNs = qint64(interval_) * 1000000;
    if (since < 0 || since >= intervalNs - intervalNs / 50) {
        RunNow();
        return;
    }
    if (!timer_.isActive())
        timer_.start(int((intervalNs - since) / 1000000) + interval_ / 2);
}

void UpdatePacer::RunNow()
{
    timer_.stop();
    last_.start();
    update_();
}
