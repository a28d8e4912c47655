// SPDX-License-Identifier: GPL-3.0-or-later
// Between the receiver and the line: assembling command lines from received bytes, and the
// fault injection applied to the answers.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "SimReceiver.h"

namespace sim {

// Splits received bytes into command lines. CR ends a line; LF is ignored wherever it stands,
// so CR LF and CR alone both work. Overlong lines are cut to kMaxLine characters.
class LineAssembler {
public:
    static constexpr std::size_t kMaxLine = 4096;
    std::vector<std::string> Feed(std::string_view bytes);

private:
    std::string pending_;
};

// The key a fault option names a command by: its first two characters, or "EMPTY" for the
// empty command.
std::string CommandKey(std::string_view command);

struct FaultOptions {
    std::set<std::string> noAnswer;  // keys never answered (the command still takes effect)
    std::set<std::string> noQueryAnswer;  // keys not answered when asked alone (their set commands are)
    std::set<std::string> error;     // keys refused with the error answer, without effect
    // Per key, the occurrences (1-based) whose answer is lost; the command still takes effect.
    std::map<std::string, std::set<int>> lose;
    // Per key and occurrence (1-based), edits made at the receiver after that command took
    // effect, before its answer goes out.
    std::map<std::string, std::map<int, std::vector<std::string>>> handEdit;
    bool otherRx = false;  // receive-state answers name the next record instead of the selected one
    // What becomes of a "BK" that sets a list other than "99" (the program's restore of a
    // saved search link list): kept, refused with the error answer, or left unanswered;
    // refused and unanswered ones take no effect.
    enum class LinkRestore { Take, Refuse, Ignore };
    LinkRestore linkRestore = LinkRestore::Take;
    double garbageRate = 0.0;        // chance of a noise line in front of each answer line
    int dropEvery = 0;               // drop every n-th answer line (0: never)
    std::string prefix;              // two characters in front of every keyed answer line
    std::uint32_t seed = 1;
};

// The receiver as seen through a faulty line.
class FaultyReceiver {
public:
    FaultyReceiver(Receiver& receiver, FaultOptions options);
    // The lines actually sent for one command (without line ends).
    std::vector<std::string> Answer(std::string_view command);

private:
    std::string Noise();

    Receiver& receiver_;
    FaultOptions opt_;
    std::mt19937 rng_;
    long answersSoFar_ = 0;
    std::map<std::string, int> seen_;  // commands so far, per key
    std::map<std::string, int> arrived_;  // commands so far, per key, answered or not
};

}  // namespace sim
