// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's "COM Open" and "COM Close" on the serial component, as the windows and the
// command line both run them. Open: a port this program still holds is closed first, with the
// pause the receiver needs between two openings; then the receiver's line settings
// (115200 bit/s, one stop bit, no flow control), the open, and the settling wait before the
// first command. Close: a wait for the last answer, then the close.
#pragma once

#include <functional>

class TCustomCommX;

namespace kestrel::session {

// "COM Close" waits this long before it closes the port.
constexpr int kComCloseWaitMs = 500;

// Waits the given milliseconds the way the front end waits (its events keep running).
using WaitFn = std::function<void(int ms)>;

// Throws ECommError when the port does not open; the port is then not held. `opened` runs
// right after the open, before the settling wait, so that nothing the receiver sends during
// the wait is missed by a front end that starts afresh there.
void OpenReceiverPort(TCustomCommX& comm, const WaitFn& wait, const std::function<void()>& opened = {});

// Closes the port after kComCloseWaitMs; it is then not held.
void CloseReceiverPort(TCustomCommX& comm, const WaitFn& wait);

}  // namespace kestrel::session
