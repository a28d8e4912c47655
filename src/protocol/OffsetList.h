// SPDX-License-Identifier: GPL-3.0-or-later
// The offset frequency list on the line: the queries of a read and the entries a write sends.
#pragma once

#include "QueuedCommand.h"
#include "Store.h"

#include <cstdint>
#include <string>

namespace protocol {

// Queues "OL01" .. "OL39" once per operation (with the first record that holds data).
// Returns the number of commands appended.
int AppendOffsetQueries(std::int32_t& cmdOLReceivedFlag, TCommandList& out);

// When offsetFreqChanged is set: clears it and appends "OL" nn " RF" compact MHz for each
// nn = 01..19 that is known (read, loaded or edited). Entries 0 and 20..39 are the
// receiver's own and are never sent. Returns the number of commands appended.
int OffsetFreqSetCommand(bool& offsetFreqChanged, const std::int32_t (&offsetFreqTable)[kOffsetCount],
                         const bool (&known)[kOffsetCount], TCommandList& out);

// The record name of offset entry nn in the outcome of an operation.
std::string OffsetRecordName(int nn);

}  // namespace protocol
