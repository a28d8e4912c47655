// SPDX-License-Identifier: GPL-3.0-or-later
// How the serial component turns a failed system call into what it reports: one table
// sorts OS errors into kinds, one path raises them.
#pragma once

#include "CommX.h"

#include <string>

namespace kestrel::comm {

enum class OsErrorKind { Busy, Permission, Gone, Other };

// Stands for a hang-up that comes without an errno: end of file on a tty, POLLHUP.
constexpr int kHangUp = -1;

OsErrorKind ClassifyOsError(int err);

// A failed call: which one, and errno right after it.
struct OsFailure {
    const char* call = "";
    int err = 0;

    OsErrorKind kind() const { return ClassifyOsError(err); }
    std::string reason() const;  // the system's own wording
    // What the user reads when opening <device> failed this way.
    std::string openDetail(const std::string& device) const;
};

// Reads errno; call it straight after the failing call.
OsFailure LastOsFailure(const char* call);

// The component's error for a failed call; callers see an ECommError with the same
// message and detail, and may ask which call failed.
class ECommOsError : public ECommError {
public:
    ECommOsError(const std::string& message, std::string detail, const OsFailure& failure)
        : ECommError(message, std::move(detail)), failure_(failure)
    {
    }
    const OsFailure& failure() const { return failure_; }

private:
    OsFailure failure_;
};

// The one way an OS failure leaves the component. With a device the detail is the open
// failure's text for it; otherwise the system's wording.
[[noreturn]] void RaiseOsFailure(const char* message, const OsFailure& failure, const std::string& device = {});

// True when a descriptor of this process has device open: a refused open of a device
// this program still holds (an earlier connection never closed) is not another program's.
bool OpenInThisProcess(const std::string& device);

}  // namespace kestrel::comm
