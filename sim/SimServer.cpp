// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "SimJson.h"

namespace sim {

namespace {

// The signal handler writes the signal number into this pipe as one byte, and Run polls the read
// end, so signals are handled in the main loop.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int sig)
{
    // errno is saved and restored because the handler may interrupt code that is about to read
    // errno, and the write can change it.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] auto n = write(g_signalPipe[1], &b, 1);
    errno = saved;
}

bool InstallSignals()
{
    if (pipe(g_signalPipe) != 0)
        return false;
    for (int fd : g_signalPipe) {
        // A non-blocking write end makes the handler's write fail rather than block when the pipe
        // is full. A non-blocking read end lets Run drain the pipe until read fails.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        sigaction(sig, &sa, nullptr);
    // Ignoring SIGPIPE makes a write to a closed peer fail with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

// Answers pile up only while nobody reads the device; beyond this the oldest are dropped.
constexpr std::size_t kMaxOutBuffer = 1 << 20;

}  // namespace

Server::Server(SimOptions options, Memory memory)
    : opt_(std::move(options)), receiver_(std::move(memory), opt_.receiver), faulty_(receiver_, opt_.faults)
{
}

Server::~Server()
{
    if (log_)
        std::fclose(log_);
}

bool Server::Start()
{
    std::string error;
    if (!opt_.log.empty()) {
        log_ = std::fopen(opt_.log.c_str(), "a");
        if (!log_) {
            std::fprintf(stderr, "kestrel-receiver-sim: cannot open log %s: %s\n", opt_.log.c_str(),
                         std::strerror(errno));
            return false;
        }
    }
    if (!InstallSignals()) {
        std::fprintf(stderr, "kestrel-receiver-sim: cannot install signal handlers\n");
        return false;
    }
    // The steps run in order and stop at the first failure: the terminal first, then the COM link
    // to its device, then the optional extra link.
    if (!pty_.Open(error) || !comLink_.RegisterCom(opt_.com, pty_.devicePath(), error) ||
        (!opt_.link.empty() && !extraLink_.Create(opt_.link, pty_.devicePath(), error))) {
        std::fprintf(stderr, "kestrel-receiver-sim: %s\n", error.c_str());
        return false;
    }
    // stdout is flushed at once so that a process reading it sees the port as soon as it exists.
    std::printf("port COM%d %s\n", comLink_.number(), pty_.devicePath().c_str());
    std::fflush(stdout);
    return true;
}

int Server::Run()
{
    if (!Start())
        return 1;
    for (;;) {
        pollfd fds[2] = {{g_signalPipe[0], POLLIN, 0}, {-1, 0, 0}};
        // While quiet, or after Disconnect closed the terminal, only the signal pipe is polled.
        // This keeps a hung-up master from waking the loop constantly.
        const bool quiet = Clock::now() < masterQuietUntil_;
        if (pty_.isOpen() && !quiet) {
            fds[1].fd = pty_.master();
            fds[1].events = POLLIN | (outBuffer_.empty() ? 0 : POLLOUT);
        }
        const int n = poll(fds, 2, PollTimeoutMs());
        if (n < 0 && errno != EINTR) {
            std::perror("kestrel-receiver-sim: poll");
            return 1;
        }
        if (fds[0].revents & POLLIN) {
            unsigned char sig = 0;
            // Every queued signal byte is read. SIGUSR1 dumps memory and keeps running, while
            // SIGINT, SIGTERM and SIGHUP dump and end with 0.
            while (read(g_signalPipe[0], &sig, 1) == 1) {
                if (sig == SIGUSR1) {
                    Dump();
                } else {
                    Dump();
                    return 0;
                }
            }
        }
        if (fds[1].fd >= 0 && (fds[1].revents & POLLIN))
            OnReadable();
        else if (fds[1].fd >= 0 && (fds[1].revents & (POLLHUP | POLLERR)))
            masterQuietUntil_ = Clock::now() + std::chrono::milliseconds(100);  // no busy loop
        FlushDue();
        WriteOut();
        // Closing the master discards what the device side has not read yet, so the last
        // answers are given a moment to arrive (the kernel hands them over asynchronously)
        // and to be read before the device goes.
        if (disconnectPending_ && pending_.empty() && outBuffer_.empty()) {
            const auto now = Clock::now();
            if (lastWrite_ + std::chrono::milliseconds(100) <= now &&
                (pty_.UnreadBytes() == 0 || now >= disconnectDeadline_))
                Disconnect();
        }
    }
}

int Server::PollTimeoutMs() const
{
    int timeout = -1;
    if (!pending_.empty()) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(pending_.front().due - Clock::now());
        // The extra millisecond makes up for the truncating cast, so the front answer is due when
        // poll returns; for example 2.4 ms left becomes 2 + 1 = 3.
        timeout = static_cast<int>(std::max<long long>(0, wait.count() + 1));
    }
    if (Clock::now() < masterQuietUntil_)
        timeout = timeout < 0 ? 100 : std::min(timeout, 100);
    if (!outBuffer_.empty())
        timeout = timeout < 0 ? 100 : std::min(timeout, 100);
    // With a disconnect waiting, the loop wakes at least every 10 ms to recheck the unread bytes
    // and the deadline.
    if (disconnectPending_)
        timeout = timeout < 0 ? 10 : std::min(timeout, 10);
    return timeout;
}

void Server::OnReadable()
{
    char buf[4096];
    const ssize_t n = read(pty_.master(), buf, sizeof buf);
    if (n <= 0) {
        // End of file or a real error pauses polling for 100 ms; EAGAIN and EINTR just wait for
        // the next round.
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            masterQuietUntil_ = Clock::now() + std::chrono::milliseconds(100);
        return;
    }
    // Once a disconnect is pending, further commands are dropped without an answer.
    for (const std::string& line : assembler_.Feed(std::string_view(buf, static_cast<std::size_t>(n))))
        if (!disconnectPending_)
            OnCommand(line);
}

bool Server::TooSoon() const
{
    if (opt_.minGapMs <= 0)
        return false;
    // With a gap set, a command is lost while answers are still queued or within minGapMs after
    // the last answer left.
    return !pending_.empty() || Clock::now() < lastAnswer_ + std::chrono::milliseconds(opt_.minGapMs);
}

void Server::OnCommand(const std::string& command)
{
    Log('>', command);
    if (TooSoon()) {
        // Not taken at all: no effect and no answer, as a receiver still busy with the last.
        if (log_) {
            std::fprintf(log_, "# lost, too soon after the last answer\n");
            std::fflush(log_);
        }
        return;
    }
    ++commands_;
    auto due = Clock::now() + std::chrono::milliseconds(opt_.delayMs);
    // The due time never comes before the last queued answer's, so answers leave in the order of
    // their commands even if delayMs changes.
    if (!pending_.empty() && pending_.back().due > due)
        due = pending_.back().due;
    for (auto& line : faulty_.Answer(command))
        pending_.push_back({due, std::move(line)});
    if (opt_.disconnectAfter > 0 && commands_ >= opt_.disconnectAfter && !disconnectPending_) {
        disconnectPending_ = true;
        // The deadline, 2 s after the last answer is due, bounds how long Run waits for the device
        // side to read before closing.
        disconnectDeadline_ = due + std::chrono::seconds(2);
    }
}

void Server::FlushDue()
{
    const auto now = Clock::now();
    const std::string end = opt_.crlf ? "\r\n" : "\r";
    while (!pending_.empty() && pending_.front().due <= now) {
        Log('<', pending_.front().line);
        lastAnswer_ = now;
        outBuffer_ += pending_.front().line + end;
        pending_.pop_front();
    }
    // Trimming keeps the newest kMaxOutBuffer bytes, which may cut into the middle of a line.
    if (outBuffer_.size() > kMaxOutBuffer)
        outBuffer_.erase(0, outBuffer_.size() - kMaxOutBuffer);
}

void Server::WriteOut()
{
    while (!outBuffer_.empty() && pty_.isOpen()) {
        const ssize_t n = write(pty_.master(), outBuffer_.data(), outBuffer_.size());
        // A partial write removes only the bytes taken, and the rest stays queued for the next
        // POLLOUT.
        if (n <= 0)
            return;  // EAGAIN: the device's queue is full; poll says when to go on
        outBuffer_.erase(0, static_cast<std::size_t>(n));
        lastWrite_ = Clock::now();
    }
}

void Server::Disconnect()
{
    disconnectPending_ = false;
    // Closing the terminal and removing both links makes the port disappear; Run keeps going
    // afterwards and only a signal ends it.
    pty_.Close();
    comLink_.Remove();
    extraLink_.Remove();
    if (log_) {
        std::fprintf(log_, "# disconnected after %ld commands\n", commands_);
        std::fflush(log_);
    }
    std::printf("disconnected\n");
    std::fflush(stdout);
}

void Server::Dump()
{
    // Without a dump path, a signal dumps nothing.
    if (opt_.dump.empty())
        return;
    std::string error;
    if (!SaveMemory(opt_.dump, receiver_.memory(), error)) {
        std::fprintf(stderr, "kestrel-receiver-sim: cannot write %s: %s\n", opt_.dump.c_str(), error.c_str());
        return;
    }
    std::printf("dumped %s\n", opt_.dump.c_str());
    std::fflush(stdout);
}

void Server::Log(char direction, const std::string& text)
{
    if (!log_)
        return;
    std::fprintf(log_, "%c %s\n", direction, text.c_str());
    std::fflush(log_);
}

}  // namespace sim
