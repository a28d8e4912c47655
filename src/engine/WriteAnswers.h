// SPDX-License-Identifier: GPL-3.0-or-later
// The answers every write shares, whatever it writes: the region ("AZ"), checked against the
// data's before anything changes, and the receive state after a recall, which must name the
// record just recalled or the record is given up.
#pragma once

#include "Store.h"

#include <functional>
#include <string_view>

class CommandEngine;

// True when the line is one of them (claimed). `lastRecall` is the write's latest recall
// command; `regionTaken` is called when the data took the receiver's region.
bool WriteFrameAnswer(std::string_view line, CommandEngine& engine, TStore& store, std::string_view lastRecall,
                      const std::function<void(int region)>& regionTaken);
