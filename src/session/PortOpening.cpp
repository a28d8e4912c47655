// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortOpening.h"

#include "CommX.h"

namespace kestrel::session {

namespace {
constexpr int kReopenPauseMs = 200;
constexpr int kSettleMs = 500;
}  // namespace

void OpenReceiverPort(TCustomCommX& comm, const WaitFn& wait, const std::function<void()>& opened)
{
    // The port's Tag says it is held by a "COM Open" of this program.
    if (comm.Tag != 0) {
        comm.PortClose();
        comm.Tag = 0;
        wait(kReopenPauseMs);
    }
    comm.setStopBit(csb1);
    comm.setBitRate(115200);
    comm.setFlowCtrl(cfcNone);
    comm.PortOpen();
    comm.Tag = comm.PortNo();
    if (opened)
        opened();
    wait(kSettleMs);
}

void CloseReceiverPort(TCustomCommX& comm, const WaitFn& wait)
{
    wait(kComCloseWaitMs);
    comm.PortClose();
    comm.Tag = 0;
}

}  // namespace kestrel::session
