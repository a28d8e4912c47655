// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModemLines.h"

#include <sys/ioctl.h>

#include <cerrno>

namespace kestrel::comm {

int ModemLineOps::setLines(int fd, int tiocmBits, bool on)
{
    // TIOCMBIS raises only the given bits and TIOCMBIC lowers only those bits, leaving the other
    // lines as they are. errno is read right after the failing call.
    return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &tiocmBits) < 0 ? errno : 0;
}

int ModemLineOps::lineStatus(int fd, int& tiocmBits)
{
    // Cleared first so that a caller sees no lines when the call fails.
    tiocmBits = 0;
    return ::ioctl(fd, TIOCMGET, &tiocmBits) < 0 ? errno : 0;
}

int ModemLineOps::setBreak(int fd, bool on)
{
    return ::ioctl(fd, on ? TIOCSBRK : TIOCCBRK) < 0 ? errno : 0;
}

int ModemLineOps::lineCounters(int fd, serial_icounter_struct& counters)
{
    counters = {};
    return ::ioctl(fd, TIOCGICOUNT, &counters) < 0 ? errno : 0;
}

std::shared_ptr<ModemLineOps> DefaultModemLineOps()
{
    // One instance is made on the first call and shared by every caller afterwards.
    static const auto ops = std::make_shared<ModemLineOps>();
    return ops;
}

bool IsNoModemLines(int err)
{
    return err == ENOTTY || err == EINVAL;
}

}  // namespace kestrel::comm
