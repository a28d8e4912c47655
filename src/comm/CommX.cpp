// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommX.h"

#include "CommFailure.h"
#include "CommSession.h"
#include "CommWorkers.h"
#include "LineSettings.h"
#include "ModemLines.h"
#include "PortMap.h"
#include "ReceiveWatch.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

using namespace kestrel::comm;

namespace {

constexpr const char* kOpenFailed = "Can not open the COM port";
// A long block waits while this many chunks are queued (256 KiB at the default chunk size):
// fewer hand-overs between the caller and the transmit worker per megabyte.
constexpr std::int32_t kMaxChunksInFlight = 128;
// At most this much of a block goes to the driver in one direct call (rounded down to whole
// chunks).
constexpr std::int32_t kDirectWriteBytes = 64 * 1024;
// How long a direct call of a long block waits in all for the driver to make room; events
// are handled between calls at about this pace.
constexpr int kLongWriteWaitMs = 10;

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::atomic<std::int32_t> g_openCloseWaitDivisor{1};

// The settling waits around opening and closing, scaled by the test divisor.
void OpenCloseWait(int ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(std::int64_t(ms) * 1000 / g_openCloseWaitDivisor.load()));
}

// Opens the device of COM<portNo> for exclusive use; throws "Can not open the COM port".
int OpenPortDevice(std::int32_t portNo)
{
    std::optional<std::string> device;
    std::string mapFailure;
    try {
        device = ResolvePort(portNo);
    } catch (const std::exception& e) {
        mapFailure = e.what();
    }
    if (!device)
        throw ECommError(kOpenFailed,
                         !mapFailure.empty() ? mapFailure : "COM" + std::to_string(portNo) + ": no such port");
    const int fd = ::open(device->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        RaiseOsFailure(kOpenFailed, LastOsFailure("open"), *device);
    if (!::isatty(fd)) {
        ::close(fd);
        throw ECommError(kOpenFailed, *device + ": not a serial device");
    }
    // flock first: TIOCEXCL on a device someone else holds would lock them out.
    if (::flock(fd, LOCK_EX | LOCK_NB) < 0) {
        const auto failure = LastOsFailure("flock");
        ::close(fd);
        RaiseOsFailure(kOpenFailed, failure, *device);
    }
    ::ioctl(fd, TIOCEXCL);  // keeps out later opens by other programs; root is not kept out
    return fd;
}

}  // namespace

// The component's hidden message object: lives on the window thread and turns the
// workers' notices into the component's events.
class CommMessageWindow : public QObject {
public:
    explicit CommMessageWindow(TCustomCommX* owner) : owner_(owner) {}

    bool event(QEvent* e) override
    {
        if (e->type() != NoticeEvent::eventType())
            return QObject::event(e);
        const auto* n = static_cast<NoticeEvent*>(e);
        owner_->HandleNotice(static_cast<int>(n->kind), n->generation, n->param);
        return true;
    }

private:
    TCustomCommX* owner_;
};

struct TCustomCommX::Impl {
    std::int32_t portNo = 1;
    std::int32_t bitRate = 9600;
    std::int32_t charSize = 8;
    TCommParityBits parity = cpbNone;
    TCommStopBits stopBit = csb1;
    TCommFlowCtrls flowCtrl = cfcRtsCts;
    std::int32_t timeOutTrans = 3000;
    std::int32_t timeOutReceive = 3000;
    char xonChar = 17;
    char xoffChar = 19;
    std::int32_t bufLenTrans = 2048;
    std::int32_t bufLenReceive = 2048;

    // The device's settings: read at open, changed field by field by the setters.
    termios dcb{};
    std::uint32_t flagWord = 0;
    std::uint16_t xonLim = 0;
    std::uint16_t xoffLim = 0;

    std::shared_ptr<LiveSettings> live = std::make_shared<LiveSettings>();
    std::shared_ptr<NoticeBridge> bridge = std::make_shared<NoticeBridge>();
    std::shared_ptr<ModemLineOps> modemOps = DefaultModemLineOps();
    std::unique_ptr<CommMessageWindow> window;

    std::shared_ptr<PortSession> session;  // set while open
    std::shared_ptr<TCommTransThread> transThread;
    std::shared_ptr<ReceiveWatch> receiveWatch;
    std::uint64_t nextGeneration = 1;

    // Writes from the window thread when nothing is queued or being written before it and
    // no half-duplex switching is asked for; the bytes written (0 when it cannot). Saves a
    // wake-up of the transmit worker per command. With waitMs it also waits, for at most that
    // long in all, while the driver makes room: a long block then goes out without a thread
    // hop for as long as the driver keeps taking it, and a slow, stopped or failing port is
    // left to the worker, which reports its time-outs and hang-ups.
    std::int32_t writeAtOnce(PortSession& session, const TCommTransThread& trans, const std::uint8_t* data,
                             std::int32_t size, int waitMs = 0)
    {
        using Clock = std::chrono::steady_clock;
        const TCommFlowCtrls flow = live->flowCtrl.load();
        if (flow == cfcHalfHigh || flow == cfcHalfLow || trans.MsgClearFlg.load() || session.gone.load() ||
            session.transCnt() != 0)
            return 0;
        std::shared_lock lock(session.fdLock);
        if (session.fd < 0)
            return 0;
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        std::int32_t done = 0;
        while (done < size) {
            ssize_t n = 0;
            int err = 0;
            {
                std::lock_guard c1(session.critical1);
                n = ::write(session.fd, data + done, static_cast<size_t>(size - done));
                err = errno;
            }
            if (n > 0) {
                done += static_cast<std::int32_t>(n);
                continue;
            }
            if (n < 0 && err == EINTR)
                continue;
            if (!(n < 0 && (err == EAGAIN || err == EWOULDBLOCK)))
                break;  // failing: the worker writes the rest and reports it
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{session.fd, POLLOUT, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
                break;
        }
        return done;
    }

    // Writes the changed image to the device; on failure the image goes back to what the
    // device has and the setting's error is raised.
    void writeDcb(const termios& changed, const char* message)
    {
        OsFailure failure;
        {
            std::shared_lock lock(session->fdLock);
            if (session->fd < 0)
                return;
            if (::tcsetattr(session->fd, TCSANOW, &changed) < 0)
                failure = LastOsFailure("tcsetattr");
        }
        if (failure.err)
            RaiseOsFailure(message, failure);
        dcb = changed;
    }

    // One setting on a copy of the image: edit refuses a value the device cannot take.
    template <class Edit>
    void changeDcb(const char* message, Edit edit)
    {
        if (!session)
            return;
        termios t = dcb;
        if (!edit(t))
            throw ECommError(message, "value not available on this device");
        writeDcb(t, message);
    }

    void setLine(int bits, bool on)
    {
        if (!session)
            return;
        std::shared_lock lock(session->fdLock);
        if (session->fd < 0)
            return;
        // No result to give: a device without modem lines, or a failing one, just keeps
        // its lines.
        session->modem->setLines(session->fd, bits, on);
    }

    bool lineOn(int bit)
    {
        if (!session)
            return false;
        std::shared_lock lock(session->fdLock);
        if (session->fd < 0)
            return false;
        int bits = 0;
        return session->modem->lineStatus(session->fd, bits) == 0 && (bits & bit) != 0;
    }

    void purge(int queue)
    {
        std::shared_lock lock(session->fdLock);
        if (session->fd < 0)
            return;
        std::lock_guard c1(session->critical1);
        ::tcflush(session->fd, queue);
    }
};

TCustomCommX::TCustomCommX(QObject* AOwner) : QObject(AOwner), d(std::make_shared<Impl>())
{
    d->window = std::make_unique<CommMessageWindow>(this);
    d->bridge->attach(d->window.get());
    d->live->flowCtrl = d->flowCtrl;
    d->live->timeOutTrans = d->timeOutTrans;
}

TCustomCommX::~TCustomCommX()
{
    try {
        PortClose();
    } catch (...) {
        // Closing cannot raise; nothing else here may throw out of a destructor.
    }
    d->bridge->detach();
    // Deleting the message object drops its pending notices.
    d->window.reset();
}

bool TCustomCommX::isOpen() const
{
    return d->session != nullptr;
}

int TCustomCommX::Handle() const
{
    return d->session ? d->session->fd : -1;
}

void TCustomCommX::setModemLineOps(std::shared_ptr<ModemLineOps> ops)
{
    d->modemOps = ops ? std::move(ops) : DefaultModemLineOps();
}

void TCustomCommX::ChunkQueued(std::int32_t) {}

// ---- open and close --------------------------------------------------------------------

void TCustomCommX::PortOpen()
{
    if (d->session)
        throw ECommError("Already opened the COM poer");
    const int fd = OpenPortDevice(d->portNo);
    d->session = std::make_shared<PortSession>(fd, d->nextGeneration++, d->modemOps);
    d->transThread.reset();
    d->receiveWatch.reset();
    try {
        if (d->bufLenReceive < 1 || d->bufLenTrans < 1)
            throw ECommError("Can not create COM buffer", "buffer lengths must be at least 1 byte");
        d->purge(TCOFLUSH);
        d->purge(TCIFLUSH);
        if (::tcgetattr(fd, &d->dcb) < 0)
            RaiseOsFailure(kOpenFailed, LastOsFailure("tcgetattr"));
        MakeRaw(d->dcb);  // goes to the device with the first setting
        // Each setting is written on its own, so that a refusal names the setting.
        setBitRate(d->bitRate);
        setCharSize(d->charSize);
        setParityBit(d->parity);
        setStopBit(d->stopBit);
        setFlowCtrl(d->flowCtrl);
        // Time-outs are kept by the component and used by its own reads and writes.
        setXonChar(d->xonChar);
        setXoffChar(d->xoffChar);
        StartWorkers();
    } catch (...) {
        PortClose();
        throw;
    }
    OpenCloseWait(100);
}

void TCustomCommX::StartWorkers()
{
    try {
        auto trans = std::make_shared<TCommTransThread>(d->session, d->live, d->bridge);
        trans->HalfWaitTim = HalfWaitTime(d->bitRate);
        trans->Start();
        d->transThread = std::move(trans);
    } catch (const std::exception& e) {
        throw ECommError("Can not create TX thread", e.what());
    }
    // Received bytes are watched for on this thread: a worker in between would cost a
    // wake-up on each side and a wait for every batch.
    try {
        const std::uint64_t generation = d->session->generation;
        auto watch = std::make_shared<ReceiveWatch>(d->session, [this, generation](Notice kind, std::int32_t param) {
            HandleNotice(static_cast<int>(kind), generation, param);
        });
        watch->Start();
        d->receiveWatch = std::move(watch);
    } catch (const std::exception& e) {
        throw ECommError("Can not create RX thread", e.what());
    }
}

void TCustomCommX::PortClose()
{
    if (!d->session)
        return;
    SetDtrSignal(false);
    SetRtsSignal(false);
    ClearTransBuf();
    ClearReceiveBuf();
    OpenCloseWait(100);
    // The transmit worker is told to stop and ends by itself; nobody waits for it. The
    // receive watch sends nothing more, also to a handler still running below.
    if (d->transThread)
        d->transThread->Terminate();
    if (d->receiveWatch)
        d->receiveWatch->Stop();
    const auto session = std::move(d->session);
    d->session.reset();
    d->transThread.reset();
    d->receiveWatch.reset();
    session->closeDevice();
    OpenCloseWait(200);
}

void TCustomCommX::SetOpenCloseWaitDivisor(std::int32_t divisor)
{
    g_openCloseWaitDivisor = std::max<std::int32_t>(1, divisor);
}

std::int32_t TCustomCommX::CloseWaitsMs()
{
    return (100 + 200) / g_openCloseWaitDivisor.load();
}

std::int32_t TCustomCommX::OpenCloseWaitDivisor()
{
    return g_openCloseWaitDivisor.load();
}

// ---- settings ---------------------------------------------------------------------------

std::int32_t TCustomCommX::PortNo() const
{
    return d->portNo;
}
void TCustomCommX::setPortNo(std::int32_t v)
{
    d->portNo = v;
    if (isOpen()) {
        PortClose();
        PortOpen();
    }
}

std::int32_t TCustomCommX::BitRate() const
{
    return d->bitRate;
}
void TCustomCommX::setBitRate(std::int32_t v)
{
    d->bitRate = v;
    if (d->transThread)
        d->transThread->HalfWaitTim = HalfWaitTime(v);
    d->changeDcb("Error at BitRate setting", [v](termios& t) { return SetBitRate(t, v); });
}

std::int32_t TCustomCommX::CharSize() const
{
    return d->charSize;
}
void TCustomCommX::setCharSize(std::int32_t v)
{
    d->charSize = v;
    d->changeDcb("Error at CharSize setting", [v](termios& t) { return SetCharSize(t, v); });
}

TCommParityBits TCustomCommX::ParityBit() const
{
    return d->parity;
}
void TCustomCommX::setParityBit(TCommParityBits v)
{
    d->parity = v;
    d->changeDcb("Error at ParityBit setting", [v](termios& t) { return SetParity(t, v); });
}

TCommStopBits TCustomCommX::StopBit() const
{
    return d->stopBit;
}
void TCustomCommX::setStopBit(TCommStopBits v)
{
    d->stopBit = v;
    d->changeDcb("Error at StopBit setting", [v](termios& t) { return SetStopBits(t, v); });
}

TCommFlowCtrls TCustomCommX::FlowCtrl() const
{
    return d->flowCtrl;
}
void TCustomCommX::setFlowCtrl(TCommFlowCtrls v)
{
    d->flowCtrl = v;
    d->live->flowCtrl = v;
    if (!isOpen())
        return;
    const std::uint32_t word = FlowCtrlFlagWord(v);
    const auto flow = FlowFromFlagWord(word);
    if (!flow)
        throw ECommError("Error at FlowCtrl setting", "DTR/DSR handshake is not available on Linux");
    d->changeDcb("Error at FlowCtrl setting", [&flow](termios& t) {
        SetFlow(t, *flow);
        return true;
    });
    d->flagWord = word;
    d->xonLim = d->xoffLim = XonXoffLimit(d->bufLenReceive);
    d->setLine(TIOCM_DTR, flow->dtrOn);
    if (!flow->crtscts)
        d->setLine(TIOCM_RTS, flow->rtsOn);
}

std::int32_t TCustomCommX::TimeOutTrans() const
{
    return d->timeOutTrans;
}
void TCustomCommX::setTimeOutTrans(std::int32_t v)
{
    d->timeOutTrans = v;
    d->live->timeOutTrans = v;
}

std::int32_t TCustomCommX::TimeOutReceive() const
{
    return d->timeOutReceive;
}
void TCustomCommX::setTimeOutReceive(std::int32_t v)
{
    d->timeOutReceive = v;
}

char TCustomCommX::XonChar() const
{
    return d->xonChar;
}
void TCustomCommX::setXonChar(char v)
{
    d->xonChar = v;
    d->changeDcb("Error at XonChar setting", [v](termios& t) {
        SetXonChar(t, v);
        return true;
    });
}

char TCustomCommX::XoffChar() const
{
    return d->xoffChar;
}
void TCustomCommX::setXoffChar(char v)
{
    d->xoffChar = v;
    d->changeDcb("Error at XoffChar setting", [v](termios& t) {
        SetXoffChar(t, v);
        return true;
    });
}

// Linux has no driver buffer sizes to set; the lengths bound the chunks and the XON/XOFF
// limits.
std::int32_t TCustomCommX::BufLenTrans() const
{
    return d->bufLenTrans;
}
void TCustomCommX::setBufLenTrans(std::int32_t v)
{
    d->bufLenTrans = v;
    if (isOpen() && v < 1)
        throw ECommError("Can not create COM buffer", "buffer length must be at least 1 byte");
}

std::int32_t TCustomCommX::BufLenReceive() const
{
    return d->bufLenReceive;
}
void TCustomCommX::setBufLenReceive(std::int32_t v)
{
    d->bufLenReceive = v;
    if (!isOpen())
        return;
    if (v < 1)
        throw ECommError("Can not create COM buffer", "buffer length must be at least 1 byte");
    setFlowCtrl(d->flowCtrl);
}

// ---- transmit -------------------------------------------------------------------------

bool TCustomCommX::TransChar(char c)
{
    return TransBlock(&c, 1);
}

bool TCustomCommX::TransString(const std::string& s)
{
    if (s.empty())
        return true;
    return TransBlock(s.data(), static_cast<std::int32_t>(s.size()));
}

bool TCustomCommX::TransBlock(const void* Data, std::int32_t BufSize)
{
    using Clock = std::chrono::steady_clock;
    if (BufSize == 0)
        return true;
    if (BufSize < 0 || Data == nullptr)
        return false;
    const auto* src = static_cast<const std::uint8_t*>(Data);
    std::int32_t remaining = BufSize;
    auto eventsHandled = Clock::now();
    bool longBlock = false;
    while (remaining > 0) {
        // Re-read every round: a handler run below may have closed or reopened the port.
        const auto session = d->session;
        const auto trans = d->transThread;
        if (!session || !trans)
            return false;
        const std::int32_t chunk = d->bufLenTrans;
        if (chunk < 1)
            return false;  // no chunk could ever be made
        if (session->transCnt() >= kMaxChunksInFlight) {
            QCoreApplication::processEvents();
            eventsHandled = Clock::now();
            // Woken as soon as the worker has written half of them, so the queue never
            // runs dry while we wait, and we are not woken for every chunk. Events are
            // still handled every 10 ms while the driver drains slowly (at 1 ms the wait
            // turned into a busy loop that took a core from the far end).
            session->waitForRoom(kMaxChunksInFlight / 2, 10);
            continue;
        }
        // While nothing is queued the driver takes what it can of the block in one call; the
        // chunks it took whole are done. Only what it leaves is handed to the transmit
        // worker, and the chunks after that queue behind it: a long block costs no thread
        // hop, and few system calls, until the driver is full. A block longer than the
        // worker may hold would wait for room anyway, so its caller waits for the driver
        // itself, to the block's end, as long as the driver keeps taking it.
        longBlock = longBlock || std::int64_t{remaining} > std::int64_t{kMaxChunksInFlight} * chunk;
        const std::int32_t slice = static_cast<std::int32_t>(
            std::min<std::int64_t>(remaining, std::int64_t{std::max(1, kDirectWriteBytes / chunk)} * chunk));
        std::int32_t written = d->writeAtOnce(*session, *trans, src, slice, longBlock ? kLongWriteWaitMs : 0);
        const bool sliceTaken = written == slice;
        std::int32_t size = std::min(remaining, chunk);
        while (written >= size && remaining > 0) {
            ChunkQueued(size);
            src += size;
            remaining -= size;
            written -= size;
            size = std::min(remaining, chunk);
        }
        if (remaining == 0)
            break;
        if (longBlock && sliceTaken) {
            // Slices are whole chunks, so a handler that sends meanwhile comes between chunks.
            if (Clock::now() - eventsHandled >= std::chrono::milliseconds(kLongWriteWaitMs)) {
                QCoreApplication::processEvents();
                eventsHandled = Clock::now();
            }
            continue;
        }
        // The chunk in hand: the driver took `written` of its bytes (none when it was full).
        const std::int32_t rest = size - written;
        std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[rest]);
        if (!block)
            return false;  // out of memory: say so rather than drop bytes
        std::memcpy(block.get(), src + written, static_cast<size_t>(rest));
        session->addPending(rest);
        trans->PostChunk(std::move(block), rest);
        ChunkQueued(size);
        src += size;
        remaining -= size;
    }
    return true;
}

void TCustomCommX::ClearTransBuf()
{
    const auto session = d->session;
    if (!session)
        return;
    const auto trans = d->transThread;
    if (!trans) {
        d->purge(TCOFLUSH);
        return;
    }
    trans->MsgClearFlg = true;
    trans->DiscardQueued();
    trans->Wake();
    for (;;) {
        d->purge(TCOFLUSH);
        if (session->transBufLen() == 0)
            break;
        SleepMs(1);
    }
    trans->MsgClearFlg = false;
}

std::int32_t TCustomCommX::GetTransLength()
{
    return d->session ? d->session->transBufLen() : 0;
}

// ---- receive ----------------------------------------------------------------------------

std::int32_t TCustomCommX::ReceiveChar()
{
    std::uint8_t b = 0;
    return ReceiveBlock(&b, 1) == 1 ? b : -1;
}

std::int32_t TCustomCommX::ReceiveBlock(void* Buf, std::int32_t MaxSize)
{
    const auto session = d->session;
    if (!session || !d->receiveWatch || Buf == nullptr)
        return -1;
    if (MaxSize <= 0)
        return 0;
    auto* out = static_cast<std::uint8_t*>(Buf);
    // What the receive watch read ahead comes first, then the driver's queue.
    std::int32_t got = session->takeAhead(out, MaxSize);
    session->bytesRead += static_cast<std::uint64_t>(got);
    if (got >= MaxSize)
        return got;
    using Clock = std::chrono::steady_clock;
    const std::int32_t timeout = d->timeOutReceive;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout > 0 ? timeout : 0);
    for (;;) {
        ssize_t n = 0;
        int err = 0;
        {
            std::shared_lock lock(session->fdLock);
            if (session->fd < 0)
                return -1;
            n = ::read(session->fd, out + got, static_cast<size_t>(MaxSize - got));
            err = errno;
        }
        if (n > 0) {
            got += static_cast<std::int32_t>(n);
            session->bytesRead += static_cast<std::uint64_t>(n);
            if (got >= MaxSize)
                return got;
            continue;
        }
        if (n < 0 && err == EINTR)
            continue;
        if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
            // The read time-out ends the read with what it has, as a device would.
            if (timeout > 0 && Clock::now() >= deadline)
                return got;
            QCoreApplication::processEvents();
            if (d->session != session)
                return -1;  // closed (or reopened) meanwhile
            {
                std::shared_lock lock(session->fdLock);
                if (session->fd < 0)
                    return -1;
                pollfd p{session->fd, POLLIN, 0};
                ::poll(&p, 1, 1);
            }
            if (d->session != session)
                return -1;
            continue;
        }
        // End of file (hung-up tty) or a failure: give up now rather than poll a dead
        // device for ever.
        const auto errs = session->takeLineErrors();
        if (errs.flags)
            HandleNotice(static_cast<int>(Notice::LineError), session->generation, errs.flags);
        const OsFailure failure{"read", n == 0 ? kHangUp : err};
        if (failure.kind() == OsErrorKind::Gone && session->markGone(failure))
            HandleNotice(static_cast<int>(Notice::LineError), session->generation, kCommErrIo);
        return got > 0 ? got : -1;
    }
}

void TCustomCommX::ClearReceiveBuf()
{
    if (!d->session)
        return;
    d->purge(TCIFLUSH);
    d->session->dropAhead();
    if (d->receiveWatch)
        d->receiveWatch->Cleared();
}

std::int32_t TCustomCommX::GetReceiveLength()
{
    if (!d->session)
        return 0;
    return std::max(0, d->session->inputLength());
}

// ---- modem lines ------------------------------------------------------------------------

void TCustomCommX::SetRtsSignal(bool Signal)
{
    d->setLine(TIOCM_RTS, Signal);
}
void TCustomCommX::SetDtrSignal(bool Signal)
{
    d->setLine(TIOCM_DTR, Signal);
}
bool TCustomCommX::IsCtsSignal()
{
    return d->lineOn(TIOCM_CTS);
}
bool TCustomCommX::IsDsrSignal()
{
    return d->lineOn(TIOCM_DSR);
}
bool TCustomCommX::IsRingSignal()
{
    return d->lineOn(TIOCM_RNG);
}
bool TCustomCommX::IsRlsdSignal()
{
    return d->lineOn(TIOCM_CAR);
}

void TCustomCommX::SendBreak()
{
    const auto session = d->session;
    if (!session)
        return;
    const auto setBreak = [&](bool on) {
        std::shared_lock lock(session->fdLock);
        if (session->fd >= 0)
            session->modem->setBreak(session->fd, on);
    };
    setBreak(true);
    SleepMs(300);
    setBreak(false);
}

// ---- notices from the workers ----------------------------------------------------------

void TCustomCommX::HandleNotice(int Kind, std::uint64_t Generation, std::int32_t Param)
{
    // A notice of an earlier opening, delivered after a close, is dropped.
    if (!d->session || d->session->generation != Generation)
        return;
    switch (static_cast<Notice>(Kind)) {
    case Notice::Received:
        if (OnReceive) {
            // The watch passes the bytes it has just counted; more may have come since.
            if (Param > 0)
                OnReceive(this, Param);
        }
        break;
    case Notice::Break:
        if (OnBreak)
            OnBreak(this);
        break;
    case Notice::LineError:
        if (OnError)
            OnError(this, Param);
        break;
    }
}
