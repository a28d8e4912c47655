// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommSession.h"

#include <QCoreApplication>

#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>

namespace kestrel::comm {

// Reading the counters once here sets the base, so the first later call reports only what changed
// since open.
PortSession::PortSession(int fd_, std::uint64_t generation_, std::shared_ptr<ModemLineOps> modem_)
    : generation(generation_), modem(std::move(modem_)), fd(fd_)
{
    takeLineErrors();  // counters start from the state at open
}

PortSession::~PortSession()
{
    closeDevice();
}

void PortSession::closeDevice()
{
    // The exclusive lock waits until no worker holds the descriptor; after fd is set to -1, a
    // second call returns at once.
    std::unique_lock lock(fdLock);
    if (fd < 0)
        return;
    ::ioctl(fd, TIOCNXCL);  // the flag would outlive us on a pty whose master stays open
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}

bool PortSession::markGone(const OsFailure& failure)
{
    // Set before taking the lock, so every caller sees the device as gone. Only the first caller's
    // failure is stored.
    gone = true;
    std::lock_guard lock(goneMu_);
    if (goneReported_)
        return false;
    goneReported_ = true;
    goneFailure_ = failure;
    return true;
}

OsFailure PortSession::goneFailure()
{
    std::lock_guard lock(goneMu_);
    return goneFailure_;
}

void PortSession::addPending(std::int32_t bytes)
{
    // Each pending write counts its bytes and one chunk.
    std::lock_guard lock(critical2_);
    transBufLen_ += bytes;
    transCnt_ += 1;
}

void PortSession::finishChunk(std::int32_t bytes)
{
    bool room = false;
    {
        std::lock_guard lock(critical2_);
        // Both counters are clamped at zero, so an extra finish cannot make them negative.
        transBufLen_ = transBufLen_ > bytes ? transBufLen_ - bytes : 0;
        transCnt_ = transCnt_ > 0 ? transCnt_ - 1 : 0;
        // While nobody waits, roomWanted_ is 0, and a count below 0 never holds, so no one is
        // woken.
        room = transCnt_ < roomWanted_;
    }
    // Only the waiter's threshold wakes it: a wake per written chunk cost a thread switch
    // each while a long block drains.
    if (room)
        chunkFinished_.notify_all();
}

void PortSession::waitForRoom(std::int32_t chunks, int ms)
{
    std::unique_lock lock(critical2_);
    // The threshold tells finishChunk when to notify. The predicate is checked before the wait, so
    // the call returns at once when there is already room.
    roomWanted_ = chunks;
    chunkFinished_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return transCnt_ < chunks; });
    roomWanted_ = 0;
}

std::int32_t PortSession::transBufLen()
{
    std::lock_guard lock(critical2_);
    return transBufLen_;
}

std::int32_t PortSession::transCnt()
{
    std::lock_guard lock(critical2_);
    return transCnt_;
}

std::int32_t PortSession::inputLength()
{
    // Bytes already read ahead count too. They are read before the lock is taken; a failing count
    // records errno and returns -1.
    const std::int32_t held = aheadLength();
    std::shared_lock lock(fdLock);
    if (fd < 0)
        return 0;
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) < 0) {
        inputErr_ = errno;
        return -1;
    }
    return held + n;
}

std::int32_t PortSession::readAhead()
{
    // A batch larger than this stays in the driver and is counted there.
    constexpr std::size_t kAheadBytes = 16384;
    // Reads only when nothing is held, so bytes not yet taken are never overwritten.
    if (aheadAt_ != aheadEnd_)
        return 0;
    ahead_.resize(kAheadBytes);
    std::shared_lock lock(fdLock);
    if (fd < 0)
        return 0;
    ssize_t n = 0;
    // An interrupted read is retried. Example: a read of 200 bytes leaves the held range at
    // 0..200.
    do
        n = ::read(fd, ahead_.data(), ahead_.size());
    while (n < 0 && errno == EINTR);
    // Nothing read or a failure: the caller counts and polls, which tells which.
    if (n <= 0)
        return 0;
    aheadAt_ = 0;
    aheadEnd_ = static_cast<std::size_t>(n);
    return static_cast<std::int32_t>(n);
}

std::int32_t PortSession::aheadLength()
{
    return static_cast<std::int32_t>(aheadEnd_ - aheadAt_);
}

std::int32_t PortSession::takeAhead(std::uint8_t* out, std::int32_t max)
{
    // A negative max counts as 0; at most the held bytes are copied.
    const std::size_t n = std::min(aheadEnd_ - aheadAt_, static_cast<std::size_t>(std::max(0, max)));
    if (n == 0)
        return 0;
    std::memcpy(out, ahead_.data() + aheadAt_, n);
    aheadAt_ += n;
    return static_cast<std::int32_t>(n);
}

void PortSession::dropAhead()
{
    aheadAt_ = aheadEnd_ = 0;
}

LineErrorReport PortSession::takeLineErrors()
{
    // Once counters proved missing, the call returns an empty report without a system call.
    if (!haveICount_.load())
        return {};
    serial_icounter_struct now{};
    {
        std::shared_lock lock(fdLock);
        if (fd < 0)
            return {};
        // Any other error also gives an empty report, but the counters are asked for again next
        // time.
        if (const int err = modem->lineCounters(fd, now)) {
            // Pseudo-terminals and some drivers keep no counters: stop asking.
            if (err == ENOTTY || err == EINVAL)
                haveICount_ = false;
            return {};
        }
    }
    std::lock_guard lock(errMu_);
    LineErrorReport r;
    if (haveBase_) {
        // Driver overruns and buffer overruns both set the overrun flag; the first snapshot has no
        // base and reports nothing.
        if (now.overrun != base_.overrun || now.buf_overrun != base_.buf_overrun)
            r.flags |= kCommErrOverrun;
        if (now.parity != base_.parity)
            r.flags |= kCommErrParity;
        if (now.frame != base_.frame)
            r.flags |= kCommErrFrame;
        r.brk = now.brk != base_.brk;
    }
    base_ = now;
    haveBase_ = true;
    return r;
}

NoticeEvent::NoticeEvent(Notice kind_, std::uint64_t generation_, std::int32_t param_)
    : QEvent(eventType()), kind(kind_), generation(generation_), param(param_)
{
}

QEvent::Type NoticeEvent::eventType()
{
    // Registered once, on first use; every NoticeEvent shares this type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void NoticeBridge::attach(QObject* target)
{
    std::lock_guard lock(mu_);
    target_ = target;
}

void NoticeBridge::detach()
{
    std::lock_guard lock(mu_);
    target_ = nullptr;
}

void NoticeBridge::post(Notice kind, std::uint64_t generation, std::int32_t param)
{
    std::lock_guard lock(mu_);
    // With no target or no application instance, the notice is dropped; otherwise Qt takes
    // ownership of the posted event.
    if (!target_ || !QCoreApplication::instance())
        return;
    QCoreApplication::postEvent(target_, new NoticeEvent(kind, generation, param));
}

}  // namespace kestrel::comm
