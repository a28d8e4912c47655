// SPDX-License-Identifier: GPL-3.0-or-later
// The receive side of the data window without its windows: the line assembly, the command
// engine on a hand-driven clock, and every answer family wired the way the tabs wire them.
// Used by the fuzz entries, which feed it arbitrary bytes and then check that the engine
// and the store are still in a state the program can have.
#pragma once

#include "CommandEngine.h"
#include "FakeEngine.h"
#include "GroupOperations.h"
#include "MemoryRead.h"
#include "ParamAnswers.h"
#include "RxLineBuffer.h"
#include "SearchBankLink.h"
#include "SearchBankRead.h"
#include "Store.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzzrig {

// Ends the process with a message: the fuzzer records the input, a replay run fails.
[[noreturn]] void Fail(const std::string& what);

// Every field either still holds the blank template's value or lies in the range that its
// answer parser accepts. Returns the first violation, empty when there is none.
std::string CheckChannel(const TMemChElement& c, const TMemChElement& blank);
std::string CheckSearchBank(const TSearchBankElement& b, const TSearchBankElement& blank);
std::string CheckStore(const TStore& store);

// A command queued by a parser must name a bank and channel that exist.
std::string CheckQueued(std::string_view command);

class ReceiveRig {
public:
    ReceiveRig();
    ~ReceiveRig();

    // Starts one operation of every family (reads and writes of all four tabs), so that
    // every answer family is offered every line.
    void StartEveryFamily();

    // One received byte through the line assembly; a completed answer line goes to the
    // engine's dispatcher. Returns true when a line was completed.
    bool PushByte(std::uint8_t d);
    void Tick() { timer_->Fire(); }

    // Engine and family state that must hold after every line.
    void CheckEngine() const;

    TStore& Store() { return *store_; }
    CommandEngine& Engine() { return *engine_; }
    const sbank::TSearchLinkKeeper& Link() const { return link_; }

private:
    std::unique_ptr<TStore> store_;
    VirtualClock clock_;
    FakeHost host_{clock_};
    FakeTimer* timer_ = nullptr;  // owned by the engine
    std::unique_ptr<CommandEngine> engine_;
    protocol::TParamShared shared_;
    std::unique_ptr<TMemoryReadFamily> memRead_;
    sbank::TSearchLinkKeeper link_;
    std::unique_ptr<sbank::TSearchBankReadFamily> sbRead_;
    std::unique_ptr<groups::GroupOperations> scan_;
    std::unique_ptr<groups::GroupOperations> search_;
    RxLineBuffer rx_;
};

}  // namespace fuzzrig
