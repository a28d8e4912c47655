// SPDX-License-Identifier: GPL-3.0-or-later
// The offset frequency list on the line: the queries of a read and the entries a write sends.
#pragma once

#include "QueuedCommand.h"
#include "Store.h"

#include <cstdint>

namespace protocol {

// Queues "OL01" .. "OL39" once per operation (with the first record that holds data).
// Returns the number of commands appended.
int AppendOffsetQueries(std::int32_t& cmdOLReceivedFlag, TCommandList& out);

// When offsetFreqChanged is set: clears it and appends "OL" nn " RF" compact MHz for
// nn = 01..19. Entries 0 and 20..39 are the receiver's own and are never sent.
// Returns the number of commands appended.
int OffsetFreqSetCommand(bool& offsetFreqChanged, const std::int32_t (&offsetFreqTable)[kOffsetCount],
                         TCommandList& out);

}  // namespace protocol
