// SPDX-License-Identifier: GPL-3.0-or-later
// Watches an open port for received bytes on the window thread itself and calls the
// component's handler there: one wake-up per batch of bytes, no thread in between, and
// batches are handled strictly one after the other because only this thread reads.
#pragma once

#include "CommSession.h"

#include <QObject>

#include <cstdint>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace kestrel::comm {

class ReceiveWatch : public QObject, public std::enable_shared_from_this<ReceiveWatch> {
public:
    // notice(kind, param) runs the component's handling of a notice (its OnReceive,
    // OnBreak or OnError) on this thread.
    using NoticeFn = std::function<void(Notice kind, std::int32_t param)>;
    ReceiveWatch(std::shared_ptr<PortSession> session, NoticeFn notice);
    ~ReceiveWatch() override;

    // Begins watching; call once the owner holds this object.
    void Start();
    // No more notices after this, also from a handler still running below.
    void Stop();
    // The received bytes were thrown away: what arrives next is new, however much it is.
    void Cleared();

private:
    enum class Mode { Watch, Leftover, Quiet, Gone };
    void Readable();
    short PollNow() const;
    void Step(short revents, std::int32_t avail);
    void Arm();
    void ReportGone(const OsFailure& failure);

    const std::shared_ptr<PortSession> session_;
    const NoticeFn notice_;
    class ReadNotifier;
    ReadNotifier* notifier_ = nullptr;
    QTimer* idle_ = nullptr;
    Mode mode_ = Mode::Watch;
    std::int32_t leftover_ = 0;
    std::uint64_t readMark_ = 0;
    bool stopped_ = false;
    bool handling_ = false;
};

}  // namespace kestrel::comm
