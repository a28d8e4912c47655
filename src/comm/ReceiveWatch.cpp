// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReceiveWatch.h"

#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>

namespace kestrel::comm {

namespace {

// How long to wait before looking again when the port cannot tell us (unread input left
// behind by the handler, or a readable port with nothing to read).
constexpr int kIdlePollMs = 20;
constexpr std::int32_t kEventBreak = 0x40;

}  // namespace

// Takes its activation event itself: no signal in between on the path of every batch.
class ReceiveWatch::ReadNotifier : public QSocketNotifier {
public:
    ReadNotifier(int fd, ReceiveWatch* watch) : QSocketNotifier(fd, QSocketNotifier::Read, watch), watch_(watch) {}

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::SockAct)
            return QSocketNotifier::event(e);
        watch_->Readable();
        return true;
    }

private:
    ReceiveWatch* const watch_;
};

ReceiveWatch::ReceiveWatch(std::shared_ptr<PortSession> session, NoticeFn notice)
    : session_(std::move(session)), notice_(std::move(notice))
{
}

ReceiveWatch::~ReceiveWatch() = default;

void ReceiveWatch::Start()
{
    notifier_ = new ReadNotifier(session_->fd, this);
    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    connect(idle_, &QTimer::timeout, this, [this] {
        const std::int32_t avail = session_->inputLength();
        Step(session_->aheadLength() > 0 ? short{POLLIN} : short{0}, avail);
    });
}

void ReceiveWatch::Stop()
{
    stopped_ = true;
    if (notifier_)
        notifier_->setEnabled(false);
    if (idle_)
        idle_->stop();
}

void ReceiveWatch::Cleared()
{
    leftover_ = 0;
    if (mode_ != Mode::Leftover)
        return;
    mode_ = Mode::Watch;
    if (!handling_)
        Arm();
}

void ReceiveWatch::Readable()
{
    if (stopped_)
        return;
    if (handling_) {
        // A handler runs an event loop of its own: the bytes it has not read yet would wake
        // that loop again and again, so the watch rests until the handler returns.
        notifier_->setEnabled(false);
        return;
    }
    // A batch read at once tells enough; only when nothing comes does the port need a
    // count and a poll to tell a hang-up from a wake-up with nothing to read.
    if (const std::int32_t got = session_->readAhead(); got > 0) {
        Step(POLLIN, got);
        return;
    }
    const std::int32_t avail = session_->inputLength();
    Step(avail > 0 ? short{POLLIN} : PollNow(), avail);
}

short ReceiveWatch::PollNow() const
{
    std::shared_lock lock(session_->fdLock);
    if (session_->fd < 0)
        return 0;
    pollfd p{session_->fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 ? p.revents : short{0};
}

// One look at the port, as after each wake-up: line errors and breaks first, then the
// received bytes, which the handler reads before anything else is looked at.
void ReceiveWatch::Step(short revents, std::int32_t avail)
{
    if (stopped_ || handling_)
        return;
    // A handler may close the port (and drop the owner's hold on this object).
    const auto self = shared_from_this();
    const auto errs = session_->takeLineErrors();
    if (errs.flags)
        notice_(Notice::LineError, errs.flags);
    if (errs.brk && !stopped_)
        notice_(Notice::Break, kEventBreak);
    if (stopped_ || mode_ == Mode::Gone)
        return;
    if (errs.flags || errs.brk)
        avail = session_->inputLength();  // those handlers may have read

    bool notify = false;
    switch (mode_) {
    case Mode::Watch: notify = (revents & (POLLIN | POLLHUP)) && avail > 0; break;
    case Mode::Leftover:
        // Like a received-character event: the bytes a handler left unread do not count
        // again, new ones do; a read outside a notice resumes watching.
        notify = avail > leftover_;
        if (avail <= 0 || session_->bytesRead.load() != readMark_)
            mode_ = Mode::Watch;
        break;
    case Mode::Quiet: mode_ = Mode::Watch; break;
    case Mode::Gone: break;
    }
    if (notify) {
        const std::uint64_t before = session_->bytesRead.load();
        // No second notice while the handler runs, even if it lets events through. The
        // notifier stays on unless that happens: switching it off and on again costs the
        // event loop an extra wake-up per batch.
        handling_ = true;
        notice_(Notice::Received, avail);
        handling_ = false;
        if (stopped_)
            return;
        readMark_ = session_->bytesRead.load();
        // A handler that read something goes on watching: bytes still in the driver wake
        // the notifier, those read ahead the idle timer, so no count is needed then.
        const std::int32_t rest = readMark_ == before ? session_->inputLength() : session_->aheadLength();
        // Only a handler that read nothing waits for new bytes; what is left otherwise
        // (or came meanwhile) is announced as soon as the loop looks again.
        mode_ = (rest > 0 && readMark_ == before) ? Mode::Leftover : Mode::Watch;
        leftover_ = rest;
        if (rest >= 0 && !(revents & (POLLHUP | POLLERR | POLLNVAL))) {
            Arm();
            return;
        }
    }
    const bool failedAfterNotice = notify && leftover_ < 0;
    if (avail < 0 || failedAfterNotice || (revents & (POLLHUP | POLLERR | POLLNVAL))) {
        mode_ = Mode::Gone;  // nothing more to read until the port is closed
        ReportGone(avail < 0 || failedAfterNotice ? OsFailure{"ioctl(FIONREAD)", session_->inputError()}
                                                  : OsFailure{"poll", kHangUp});
    } else if (mode_ == Mode::Watch && (revents & POLLIN) && avail == 0) {
        mode_ = Mode::Quiet;  // readable yet empty: do not spin on it
    }
    Arm();
}

void ReceiveWatch::Arm()
{
    if (stopped_)
        return;
    notifier_->setEnabled(mode_ == Mode::Watch);
    if (mode_ == Mode::Leftover || mode_ == Mode::Quiet)
        idle_->start(kIdlePollMs);
    else if (mode_ == Mode::Watch && session_->aheadLength() > 0)
        idle_->start(0);  // bytes read ahead wake no notifier: look again at once
}

void ReceiveWatch::ReportGone(const OsFailure& failure)
{
    if (session_->markGone(failure))
        notice_(Notice::LineError, kCommErrIo);
}

}  // namespace kestrel::comm
