// SPDX-License-Identifier: GPL-3.0-or-later
// The memory channel and bank operations without a window: the three reads and the three
// writes through the engine, the two answer families they register, and the state they
// share with the search bank operations. The tab wires its buttons to these and redraws.
#pragma once

#include "MemoryRead.h"
#include "ParamAnswers.h"
#include "QueuedCommand.h"
#include "Store.h"
#include "WritePlan.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CommandEngine;
enum class OpId;

class TMemoryOperations {
public:
    TMemoryOperations(CommandEngine& engine, TStore& store);

    // State shared with the search bank operations and the offset list dialog.
    protocol::TParamShared& Shared() { return shared_; }
    TMemoryReadFamily& ReadFamily() { return read_; }

    // Each returns false when the engine refused the start or the port did not open.
    bool ReadChannel(int bank, int ch);
    bool ReadBank(int bank);
    bool ReadAllBanks();
    bool WriteChannel(int bank, int ch);
    bool WriteBank(int bank);
    bool WriteAllBanks();
    // Writes just these channels (index bank * 50 + channel), each as its pick says, in the
    // order given, in one frame.
    bool WriteChannels(const std::vector<protocol::TPickedRecord>& channels);
    // Reads these channels back, named `name` in the outcome.
    bool ReadChannels(const std::vector<std::pair<int, int>>& channels, const std::string& name);

    bool MemoryReadRes_1Line(std::string_view RxString);
    bool MemoryWriteRes_1Line(std::string_view RxString);

private:
    // Tells the engine which records the read about to start may replace.
    void TargetRead(int firstBank, int lastBank, int onlyCh, bool offsetsAgain);
    bool StartRead(OpId button, int busy, bool clearOffsetFlag, const TCommandList& commands);
    // `channels` fills the tally when given one; the user is asked first when a write leaves
    // channels out or writes them without their parameters.
    bool StartWrite(OpId button, int busy, const std::function<TCommandList(protocol::TWriteTally*)>& channels);

    CommandEngine& engine_;
    TStore& store_;
    protocol::TParamShared shared_;
    TMemoryReadFamily read_;
    std::string lastRecall_;  // the write's latest "MR" command
};
