// SPDX-License-Identifier: GPL-3.0-or-later
// What the data window tells the user about a running operation: which record the command
// just sent is about, the bar's text and the time left.
#pragma once

#include <QString>

#include <cstdint>
#include <string_view>

// The record a command line is about, for example "bank 12 of 40, channel 07" for a channel
// read; empty for a command that names no record (region, end of operation).
QString RecordOfCommand(std::string_view command);

// The time left when `done` of `total` commands took `elapsedMs`, rounded to whole seconds:
// "about 1 min 05 s left"; empty before the first command is done or after the last.
QString TimeLeftText(std::int32_t done, std::int32_t total, std::int64_t elapsedMs);

// The bar's text: "n / total", then the record and the time left where known.
QString ProgressBarText(std::int32_t done, std::int32_t total, const QString& record, const QString& timeLeft);
