// SPDX-License-Identifier: GPL-3.0-or-later
// The frame around every write: the region query, the write mode on and off, and the offset
// list before any record when it changed.
#pragma once

#include "QueuedCommand.h"
#include "Store.h"

#include <cstdint>

// The opening commands, the offset commands (when the list changed) and the closing "IX0"
// around a write's record commands; clears offsetFreqChanged when it queues the list.
TCommandList WrapWriteCommands(TCommandList records, bool& offsetFreqChanged,
                               const std::int32_t (&offsetFreqTable)[kOffsetCount]);
