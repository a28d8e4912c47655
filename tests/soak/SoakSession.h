// SPDX-License-Identifier: GPL-3.0-or-later
// One soak session from a seed: a random receiver memory in the simulator, random faults,
// random user actions through the command line's receiver session, then the checks of what
// the receiver holds against what the program says it did.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace soak {

// The same seed gives the same sequence on every platform (std::mt19937_64 is specified;
// the distributions are not, so none is used).
class TRng {
public:
    explicit TRng(std::uint64_t seed) : g_(seed) {}
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(g_() % static_cast<std::uint64_t>(n)); }
    int Range(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(double p) { return static_cast<double>(g_() >> 11) * 0x1.0p-53 < p; }
    std::uint64_t Next() { return g_(); }
    template <class T>
    const T& Pick(const std::vector<T>& v)
    {
        return v[static_cast<std::size_t>(Below(static_cast<int>(v.size())))];
    }

private:
    std::mt19937_64 g_;
};

struct TSessionResult {
    std::map<std::string, int> ops;     // actions run, by kind
    std::map<std::string, int> faults;  // simulator faults injected, by kind
    std::vector<std::string> failures;  // invariants that did not hold
    std::string setup;                  // the start image, faults and pacing, in words
    std::vector<std::string> account;   // what happened, when a check failed
};

struct TSessionOptions {
    std::uint64_t seed = 1;
    bool verbose = false;  // the actions and outcomes on standard error
};

// Runs one session; failures of the rig itself (the simulator did not start) count as
// failures too.
TSessionResult RunSession(const TSessionOptions& options);

}  // namespace soak
