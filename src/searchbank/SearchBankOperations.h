// SPDX-License-Identifier: GPL-3.0-or-later
// The search bank operations without a window: the two reads and the two writes through
// the engine, the save and restore of the receiver's search link list around them (the
// restore is this family's end hook on the engine), and the two answer families.
#pragma once

#include "ParamAnswers.h"
#include "QueuedCommand.h"
#include "SearchBankLink.h"
#include "SearchBankRead.h"
#include "Store.h"
#include "WritePlan.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CommandEngine;
enum class OpId;

namespace sbank {

class TSearchBankOperations {
public:
    // `shared` is the state the memory operations share with these (squelch answers, the
    // offset list's sent mark, the offset query mark).
    TSearchBankOperations(CommandEngine& engine, TStore& store, protocol::TParamShared& shared);

    TSearchBankReadFamily& ReadFamily() { return read_; }
    // The saved search link list and the stage of its save and restore.
    TSearchLinkKeeper& Link() { return link_; }

    // Each returns false when the engine refused the start or the port did not open.
    bool ReadBank(int bank);
    bool ReadAllBanks();
    bool WriteBank(int bank);
    bool WriteAllBanks();
    // Writes just these banks, in the receiver's order, in one frame.
    bool WriteBanks(const std::vector<protocol::TPickedRecord>& banks);
    // Reads these banks back, named `name` in the outcome.
    bool ReadBanks(const std::vector<int>& banks, const std::string& name);
    // After the engine's Abort: a list already replaced is sent back first.
    void RestoreAfterAbort();

    bool SearchBankReadRes_1Line(std::string_view RxString);
    bool SearchBankWriteRes_1Line(std::string_view RxString);

private:
    // Tells the engine which records the read about to start may replace.
    void TargetRead(int first, int last);
    bool Start(OpId button, const std::function<TCommandList()>& commands);
    // A write: the user is asked first when it leaves banks out or writes them without
    // their parameters.
    bool StartWrite(OpId button, const std::function<TCommandList(protocol::TWriteTally*)>& commands);
    std::optional<TQueuedCommand> EndHook();
    // Also keeps a list that may not be back on the receiver in the store.
    std::optional<std::string> StopNote(bool lineLost);
    void KeepLinkInStore();

    CommandEngine& engine_;
    TStore& store_;
    protocol::TParamShared& shared_;
    TSearchLinkKeeper link_;
    TSearchBankReadFamily read_;
    OpId lastButton_;
    std::string lastRecall_;  // the write's latest "SS" command
};

}  // namespace sbank
