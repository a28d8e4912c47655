// SPDX-License-Identifier: GPL-3.0-or-later
// The frame around every write: the region query, the write mode on and off, and the offset
// list before any record when it changed.
#pragma once

#include "QueuedCommand.h"
#include "Store.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The opening commands, the known offset entries (when the list changed) and the closing
// "IX0" around a write's record commands; clears offsetFreqChanged when it queues the list.
// "IX0" goes out even after an Abort, so the receiver never stays in write mode.
TCommandList WrapWriteCommands(TCommandList records, bool& offsetFreqChanged, const TStore& store);
// The region query that opens a write: unanswered or refused, it stops the write before any
// set command goes out.
TQueuedCommand RegionQuery();
// The most commands that frame adds: "AZ", "IX1", the offset entries 01..19 and "IX0".
constexpr std::size_t kWriteFrameCommandsMax = 2 + 19 + 1;

// The region answer of a write (`cut` begins with "AZ"). A region the store did not know is
// taken (`taken` is set); one that differs from the store's known region gives the message
// that stops the write before it changes anything.
std::optional<std::string> WriteRegionAnswer(std::string_view cut, TStore& store, bool& taken);

// Whether a receive-state answer names the record a write's recall selected: `recall` is the
// recall command ("MR0512", "SS07"), the answer names it as "MR0512" or "SR07".
bool ReceiveStateNames(std::string_view line, std::string_view recall);
