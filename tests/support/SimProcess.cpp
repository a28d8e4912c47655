// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace {
// Generous bound on every wait: only reached when the simulator is stuck or silent.
constexpr int kGuardMs = 10000;
// How long the destructor waits after SIGTERM before it sends SIGKILL.
constexpr int kEndGraceMs = 5000;

// argv and envp are made before fork: the test process may have threads, and the child
// may only exec.
struct ExecImage {
    std::vector<std::string> strings;
    std::vector<char*> argv;
    std::vector<char*> envp;

    ExecImage(const std::vector<std::string>& args, const std::string* runtimeDir)
    {
        // argv[0] is the simulator path, which execve also uses as the file to run.
        strings.push_back(KESTREL_SIM_PATH);
        strings.insert(strings.end(), args.begin(), args.end());
        // The first argCount strings become argv and the rest the environment.
        const std::size_t argCount = strings.size();
        // With a runtimeDir, every inherited XDG_RUNTIME_DIR entry is dropped and exactly one new
        // one added; 16 is the length of "XDG_RUNTIME_DIR=". With nullptr the environment passes
        // unchanged.
        for (char** e = environ; *e; ++e)
            if (!runtimeDir || std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0)
                strings.emplace_back(*e);
        if (runtimeDir)
            strings.push_back("XDG_RUNTIME_DIR=" + *runtimeDir);
        // Pointers are taken only after strings stops growing, because growth could move the
        // strings and their short-string buffers along with them.
        for (std::size_t i = 0; i < strings.size(); ++i)
            (i < argCount ? argv : envp).push_back(strings[i].data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
    }
};

// Starts the simulator with stdout (and stderr when asked) on a pipe; the pid, or -1.
pid_t Spawn(const ExecImage& image, bool withStderr, int& readEnd)
{
    int out[2];
    // O_CLOEXEC keeps the pipe out of any other program the test starts; dup2 clears the flag on
    // the child's descriptors 1 and 2.
    if (pipe2(out, O_CLOEXEC) != 0)
        return -1;
    // Taken before fork so the child can tell whether its parent has already gone.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // A test that dies (a sanitizer's abort) takes its simulator along, so that nothing
        // keeps the test runner's output pipe open.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died between fork and prctl, the death signal would never come; the parent
        // pid no longer matches, so the child quits.
        if (getppid() != parent)
            _exit(127);
        // The child reads /dev/null rather than the test's standard input.
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        if (withStderr)
            dup2(out[1], 2);
        execve(image.argv[0], image.argv.data(), image.envp.data());
        // Reached only when execve fails; _exit skips the atexit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // The parent drops the write end so a read sees end of file once the child closes its copies;
    // this also happens when fork failed.
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return -1;
    }
    readEnd = out[0];
    return pid;
}
}  // namespace

SimProcess::SimProcess(const std::string& runtimeDir, const std::vector<std::string>& args) : runtimeDir_(runtimeDir)
{
    const ExecImage image(args, &runtimeDir);
    // Only stdout goes to the pipe; stderr stays the test's own.
    pid_ = Spawn(image, false, stdout_);
}

SimProcess::~SimProcess()
{
    CloseDevice();
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Polls every 10 ms for up to kEndGraceMs; waitpid with WNOHANG returns 0 while the child
        // runs, and anything else ends the wait.
        for (int waited = 0; waited < kEndGraceMs; waited += 10) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) != 0) {
                pid_ = -1;
                break;
            }
            usleep(10000);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            // The blocking Wait reaps the killed child, so no zombie remains.
            Wait();
        }
    }
    if (stdout_ >= 0)
        close(stdout_);
}

bool SimProcess::WaitReadable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    // Times out after kGuardMs; a hang-up also counts as readable, and the read that follows then
    // returns 0 or fails.
    return poll(&p, 1, kGuardMs) == 1;
}

std::optional<std::string> SimProcess::StdoutLine()
{
    for (;;) {
        // Bytes after the newline stay buffered for the next call, so a read that brings several
        // lines loses none.
        const auto nl = stdoutBuffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = stdoutBuffer_.substr(0, nl);
            stdoutBuffer_.erase(0, nl + 1);
            return line;
        }
        char buf[256];
        if (stdout_ < 0 || !WaitReadable(stdout_))
            return std::nullopt;
        const ssize_t n = read(stdout_, buf, sizeof buf);
        if (n <= 0)
            return std::nullopt;
        stdoutBuffer_.append(buf, static_cast<std::size_t>(n));
    }
}

bool SimProcess::ReadPortLine()
{
    const auto line = StdoutLine();
    if (!line || line->rfind("port COM", 0) != 0)
        return false;
    // For "port COM5 /dev/pts/3" the blank search starts at index 8 and finds index 9, so the
    // number is "5" and the device "/dev/pts/3"; a non-number parses as 0 and gives false.
    const auto blank = line->find(' ', 8);
    if (blank == std::string::npos)
        return false;
    com_ = std::atoi(line->substr(8, blank - 8).c_str());
    device_ = line->substr(blank + 1);
    return com_ > 0;
}

bool SimProcess::Ready()
{
    return ReadPortLine() && ReopenDevice();
}

bool SimProcess::ReopenDevice()
{
    CloseDevice();
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal.
    fd_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    termios t{};
    tcgetattr(fd_, &t);
    // Raw mode turns off echo, line buffering and CR/LF translation, so Answer sees the receiver's
    // CR as sent.
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
    return true;
}

void SimProcess::CloseDevice()
{
    if (fd_ >= 0)
        close(fd_);
    // With fd_ at -1, Send, Answer, ReadBytes and HungUp return at once.
    fd_ = -1;
}

void SimProcess::Send(const std::string& bytes)
{
    std::size_t done = 0;
    // write may take only part of the bytes, so the rest is sent again; an error or a zero-byte
    // write stops without reporting.
    while (fd_ >= 0 && done < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

std::optional<std::string> SimProcess::Answer()
{
    std::string line;
    for (;;) {
        char c;
        // One byte at a time so nothing after the CR is taken; a time-out or closed device
        // discards the partial line.
        if (fd_ < 0 || !WaitReadable(fd_) || read(fd_, &c, 1) != 1)
            return std::nullopt;
        if (c == '\r')
            return line;
        line.push_back(c);
    }
}

std::string SimProcess::ReadBytes(std::size_t count)
{
    std::string bytes;
    char buf[256];
    while (bytes.size() < count && fd_ >= 0 && WaitReadable(fd_)) {
        // Never asks for more than remains, so nothing past count is consumed; fewer bytes come
        // back when the device stays silent for the guard time.
        const ssize_t n = read(fd_, buf, std::min(sizeof buf, count - bytes.size()));
        if (n <= 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool SimProcess::HungUp()
{
    pollfd p{fd_, POLLIN, 0};
    if (fd_ < 0 || poll(&p, 1, kGuardMs) != 1)
        return false;
    if (p.revents & POLLHUP)
        return true;
    char c;
    const ssize_t n = read(fd_, &c, 1);
    // A pseudo-terminal whose other side has closed may report this as a read failing with EIO
    // rather than POLLHUP; a byte that does arrive is consumed and counts as no hang-up.
    return n == 0 || (n < 0 && errno == EIO);
}

void SimProcess::Signal(int sig)
{
    // Once the process is reaped, pid_ is -1, so no signal goes to a pid that may have been
    // reused.
    if (pid_ > 0)
        kill(pid_, sig);
}

int SimProcess::Wait()
{
    if (pid_ <= 0)
        return -1;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, 0);
    // Cleared even when waitpid fails, so the destructor neither signals nor waits again.
    pid_ = -1;
    if (r < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int RunSimToEnd(const std::vector<std::string>& args, std::string& output)
{
    // With no runtimeDir the environment passes unchanged, XDG_RUNTIME_DIR included.
    const ExecImage image(args, nullptr);
    int out = -1;
    const pid_t pid = Spawn(image, true, out);
    if (pid < 0)
        return -1;
    char buf[1024];
    for (;;) {
        pollfd p{out, POLLIN, 0};
        if (poll(&p, 1, kGuardMs) != 1) {
            kill(pid, SIGKILL);  // hung: the exit code below then reports failure
            break;
        }
        const ssize_t n = read(out, buf, sizeof buf);
        // End of file comes only when every holder of the pipe's write end has closed it.
        if (n <= 0)
            break;
        output.append(buf, static_cast<std::size_t>(n));
    }
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TempDir::TempDir()
{
    // mkdtemp fills in the XXXXXX in place and creates the directory; on failure path_ stays
    // empty.
    char tmpl[] = "/tmp/kestrel-sim-test-XXXXXX";
    if (mkdtemp(tmpl))
        path_ = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; an empty path means nothing was
    // created.
    if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
}
