// SPDX-License-Identifier: GPL-3.0-or-later
// State of one open port, shared by the component and its two workers, and the notices
// the workers hand to the window thread.
#pragma once

#include "CommFailure.h"
#include "CommX.h"
#include "ModemLines.h"

#include <QEvent>
#include <QObject>

#include <linux/serial.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace kestrel::comm {

// Settings the workers read while the window thread may change them.
struct LiveSettings {
    std::atomic<TCommFlowCtrls> flowCtrl{cfcRtsCts};
    std::atomic<std::int32_t> timeOutTrans{3000};
};

struct LineErrorReport {
    std::int32_t flags = 0;  // overrun 0x2, parity 0x4, framing 0x8
    bool brk = false;
};

// The descriptor is used only under a shared lock of fdLock and closed under the exclusive
// lock, so no worker can ever use a closed (and possibly reused) descriptor number.
class PortSession {
public:
    PortSession(int fd, std::uint64_t generation, std::shared_ptr<ModemLineOps> modem);
    ~PortSession();
    PortSession(const PortSession&) = delete;
    PortSession& operator=(const PortSession&) = delete;

    const std::uint64_t generation;
    const std::shared_ptr<ModemLineOps> modem;

    std::shared_mutex fdLock;
    int fd;  // guarded by fdLock; -1 once closed

    // Releases exclusive use and closes the descriptor; waits only for a worker's current
    // system call, which its wake-up descriptor interrupts.
    void closeDevice();

    std::mutex critical1;  // a write against an output purge

    void addPending(std::int32_t bytes);
    void finishChunk(std::int32_t bytes);
    // Waits until fewer than `chunks` chunks are pending or `ms` passed.
    void waitForRoom(std::int32_t chunks, int ms);
    std::int32_t transBufLen();
    std::int32_t transCnt();

    // Bytes waiting to be taken (read ahead and in the driver's input queue); 0 when
    // closed, -1 when the device fails.
    std::int32_t inputLength();

    // The receive watch reads a batch as it wakes, one system call where a count and a
    // read would take two; ReceiveBlock takes those bytes first. Reads only while nothing
    // is held; returns the bytes read (0 when there were none or the read failed). The
    // bytes read ahead are touched only on the component's thread, where both run.
    std::int32_t readAhead();
    std::int32_t aheadLength();
    std::int32_t takeAhead(std::uint8_t* out, std::int32_t max);
    void dropAhead();
    // errno of the last failed inputLength.
    int inputError() const { return inputErr_.load(); }

    // Line-error and break counters since the last call (TIOCGICOUNT where the driver has it).
    LineErrorReport takeLineErrors();

    // Bytes taken from the device by ReceiveBlock; tells the receive watch whether a
    // handler read anything.
    std::atomic<std::uint64_t> bytesRead{0};

    std::atomic<bool> gone{false};
    // Marks the device gone and keeps the first failure that said so. True for exactly
    // one caller: the one that reports the vanished device.
    bool markGone(const OsFailure& failure);
    // The failure that made the device gone; err 0 while it is not.
    OsFailure goneFailure();

private:
    std::mutex critical2_;
    std::condition_variable chunkFinished_;
    std::int32_t transBufLen_ = 0;
    std::int32_t transCnt_ = 0;
    std::int32_t roomWanted_ = 0;  // a waiter's threshold; 0 while nobody waits

    std::mutex errMu_;
    bool haveBase_ = false;
    serial_icounter_struct base_{};
    std::atomic<bool> haveICount_{true};
    std::atomic<int> inputErr_{0};
    std::vector<std::uint8_t> ahead_;
    std::size_t aheadAt_ = 0;
    std::size_t aheadEnd_ = 0;
    std::mutex goneMu_;
    OsFailure goneFailure_;
    bool goneReported_ = false;
};

enum class Notice : int { Received = 0x500, Break = 0x501, LineError = 0x502 };

class NoticeEvent : public QEvent {
public:
    NoticeEvent(Notice kind, std::uint64_t generation, std::int32_t param);
    static QEvent::Type eventType();

    const Notice kind;
    const std::uint64_t generation;
    const std::int32_t param;
};

// Route from the transmit worker to the component's message object on the window thread.
// Posting happens under a lock that the component takes to detach, so the worker never
// posts to a destroyed object; it never waits for the window thread.
class NoticeBridge {
public:
    void attach(QObject* target);
    void detach();
    // Returns at once.
    void post(Notice kind, std::uint64_t generation, std::int32_t param);

private:
    std::mutex mu_;
    QObject* target_ = nullptr;
};

}  // namespace kestrel::comm
