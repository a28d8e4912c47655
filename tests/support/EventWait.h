// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting in tests without sleeping: the event loop runs until a condition holds or a
// time limit passes. Qt Test's own waits sleep 10 ms between rounds of events, which holds
// back every timer tick and received line of an operation under test.
#pragma once

#include <functional>

namespace testwait {

// Runs the event loop until done() holds or timeoutMs passed; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

}  // namespace testwait
