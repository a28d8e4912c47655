// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventWait.h"

#include <QEventLoop>
#include <QTimer>

namespace testwait {

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    // The condition is looked at between events, never by sleeping: a 5 ms check costs
    // nothing next to the operation and adds at most 5 ms once, at its end.
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start(5);
    limit.start(timeoutMs);
    loop.exec();
    return done();
}

}  // namespace testwait
