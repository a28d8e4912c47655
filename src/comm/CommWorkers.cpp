// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommWorkers.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

namespace kestrel::comm {

namespace {

std::atomic<int> g_liveWorkers{0};
// Chunks one write may take: 32 of the default 2048 bytes are 64 KiB.
constexpr int kMaxChunksPerWrite = 32;


template <class Worker>
void StartDetached(const std::shared_ptr<Worker>& self, void (Worker::*body)())
{
    // Counted before the thread exists, so that nobody sees a running worker uncounted.
    ++g_liveWorkers;
    try {
        std::thread([self, body] {
            struct Ended {
                ~Ended() { --g_liveWorkers; }
            } ended;
            ((*self).*body)();
        }).detach();
    } catch (...) {
        --g_liveWorkers;
        throw;
    }
}

}  // namespace

int LiveWorkerCount()
{
    return g_liveWorkers.load();
}

WakeFd::WakeFd() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

WakeFd::~WakeFd()
{
    ::close(fd_);
}

void WakeFd::signal()
{
    const std::uint64_t one = 1;
    // Fails only when the counter is saturated, and then the worker is awake anyway.
    [[maybe_unused]] auto n = ::write(fd_, &one, sizeof one);
}

void WakeFd::drain()
{
    std::uint64_t value = 0;
    [[maybe_unused]] auto n = ::read(fd_, &value, sizeof value);
}

// ---- transmit worker ------------------------------------------------------------------

TCommTransThread::TCommTransThread(std::shared_ptr<PortSession> session, std::shared_ptr<LiveSettings> live,
                                   std::shared_ptr<NoticeBridge> bridge)
    : session_(std::move(session)), live_(std::move(live)), bridge_(std::move(bridge))
{
}

void TCommTransThread::Start()
{
    StartDetached(shared_from_this(), &TCommTransThread::Execute);
}

void TCommTransThread::PostChunk(std::unique_ptr<std::uint8_t[]> block, std::int32_t size)
{
    {
        std::lock_guard lock(queueMu_);
        queue_.push_back(Chunk{std::move(block), size});
    }
    queueCv_.notify_one();
}

void TCommTransThread::Terminate()
{
    {
        std::lock_guard lock(queueMu_);
        Terminated = true;
    }
    queueCv_.notify_one();
    wake_.signal();
}

void TCommTransThread::DiscardQueued()
{
    std::deque<Chunk> dropped;
    {
        std::lock_guard lock(queueMu_);
        dropped.swap(queue_);
        carried_ = 0;
    }
    for (const auto& c : dropped)
        session_->finishChunk(c.size);
}

bool TCommTransThread::TakeChunk(Chunk& out)
{
    std::lock_guard lock(queueMu_);
    if (queue_.empty())
        return false;
    out = std::move(queue_.front());
    queue_.pop_front();
    out.done = std::min(carried_, out.size);
    carried_ -= out.done;
    return true;
}

void TCommTransThread::Execute()
{
    for (;;) {
        {
            std::unique_lock lock(queueMu_);
            queueCv_.wait(lock, [this] { return !queue_.empty() || Terminated.load(); });
        }
        // A burst is every chunk taken between two waits for the queue.
        bool burst = false;
        Chunk chunk;
        while (TakeChunk(chunk)) {
            if (!Stopping() && !session_->gone.load()) {
                if (!burst) {
                    burst = true;
                    BeginBurst();
                }
                WriteChunk(chunk);
            }
            chunk.block.reset();
            session_->finishChunk(chunk.size);
        }
        if (burst)
            EndBurst();
        if (Terminated)
            break;
    }
    DiscardQueued();
}

void TCommTransThread::WriteChunk(const Chunk& chunk)
{
    using Clock = std::chrono::steady_clock;
    const std::int32_t timeout = live_->timeOutTrans.load();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout > 0 ? timeout : 0);
    std::int32_t done = chunk.done;
    while (done < chunk.size && !Stopping()) {
        std::shared_lock lock(session_->fdLock);
        const int fd = session_->fd;
        if (fd < 0)
            return;
        ssize_t n = 0;
        int err = 0;
        {
            std::lock_guard c1(session_->critical1);
            // The chunks queued behind this one go along in the same call: one system
            // call for many chunks, the bytes still in their order. The queue lock keeps
            // them from being discarded meanwhile; the write itself never blocks.
            std::lock_guard q(queueMu_);
            iovec iov[kMaxChunksPerWrite];
            int count = 0;
            iov[count++] = {chunk.block.get() + done, static_cast<size_t>(chunk.size - done)};
            std::int32_t skip = carried_;
            for (auto it = queue_.begin(); it != queue_.end() && count < kMaxChunksPerWrite; ++it) {
                if (skip >= it->size) {
                    skip -= it->size;
                    continue;
                }
                iov[count++] = {it->block.get() + skip, static_cast<size_t>(it->size - skip)};
                skip = 0;
            }
            n = ::writev(fd, iov, count);
            err = errno;
            if (n > chunk.size - done) {
                carried_ += static_cast<std::int32_t>(n - (chunk.size - done));
                n = chunk.size - done;
            }
        }
        if (n > 0) {
            done += static_cast<std::int32_t>(n);
            continue;
        }
        if (n < 0 && err == EINTR)
            continue;
        if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
            int waitMs = -1;
            if (timeout > 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0) {
                    lock.unlock();
                    // The driver took nothing for the whole write time-out: the rest of
                    // this chunk is dropped, and the caller learns it.
                    ReportError(kCommErrTransTimeout);
                    return;
                }
                waitMs = static_cast<int>(left.count()) + 1;
            }
            pollfd p[2] = {{fd, POLLOUT, 0}, {wake_.fd(), POLLIN, 0}};
            const int r = ::poll(p, 2, waitMs);
            if (r > 0 && (p[1].revents & POLLIN))
                wake_.drain();
            if (r > 0 && (p[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
                lock.unlock();
                ReportGone(OsFailure{"poll", kHangUp});
                return;
            }
            continue;
        }
        // A write of nothing without an error counts as a hang-up.
        const OsFailure failure{"write", n < 0 ? err : kHangUp};
        lock.unlock();
        ReportLineErrors();
        // Any other failure means the device takes no more data (EIO once it is gone);
        // it is reported once, not for every chunk that follows.
        ReportGone(failure);
        return;
    }
}

void TCommTransThread::SetRts(bool on)
{
    std::shared_lock lock(session_->fdLock);
    if (session_->fd < 0)
        return;
    // A device without modem lines simply has no RTS to switch.
    session_->modem->setLines(session_->fd, TIOCM_RTS, on);
}

void TCommTransThread::BeginBurst()
{
    const auto flow = live_->flowCtrl.load();
    if (flow != cfcHalfHigh && flow != cfcHalfLow)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SetRts(flow == cfcHalfHigh);
    std::this_thread::sleep_for(std::chrono::milliseconds(HalfWaitTim.load()));
}

void TCommTransThread::EndBurst()
{
    const auto flow = live_->flowCtrl.load();
    if (flow != cfcHalfHigh && flow != cfcHalfLow)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(HalfWaitTim.load()));
    SetRts(flow != cfcHalfHigh);
}

// Reports go out without waiting: ClearTransBuf waits for this worker on the window
// thread, so a synchronous report could wait on it in turn.
void TCommTransThread::ReportError(std::int32_t flags)
{
    bridge_->post(Notice::LineError, session_->generation, flags);
}

void TCommTransThread::ReportLineErrors()
{
    const auto errs = session_->takeLineErrors();
    if (errs.flags)
        ReportError(errs.flags);
}

void TCommTransThread::ReportGone(const OsFailure& failure)
{
    if (session_->markGone(failure))
        ReportError(kCommErrIo);
}

}  // namespace kestrel::comm
