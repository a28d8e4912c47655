// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimLink.h"

namespace sim {

// pending_ holds an unfinished line across calls. Each CR emits a line, even an empty one, which
// CommandKey names "EMPTY". Characters past kMaxLine are dropped until the next CR. For example,
// feeding "AB\r\nC" returns ["AB"] and keeps "C" pending.
std::vector<std::string> LineAssembler::Feed(std::string_view bytes)
{
    std::vector<std::string> lines;
    for (char c : bytes) {
        if (c == '\r') {
            lines.push_back(std::move(pending_));
            pending_.clear();
        } else if (c != '\n' && pending_.size() < kMaxLine) {
            pending_.push_back(c);
        }
    }
    return lines;
}

// A one-character command gives a one-character key.
std::string CommandKey(std::string_view command)
{
    if (command.empty())
        return "EMPTY";
    return std::string(command.substr(0, 2));
}

// opt_ is declared before rng_, so opt_.seed is already set when rng_ is seeded.
FaultyReceiver::FaultyReceiver(Receiver& receiver, FaultOptions options)
    : receiver_(receiver), opt_(std::move(options)), rng_(opt_.seed)
{
}

namespace {
bool StartsWithKey(const std::string& line)
{
    return line.size() >= 2 && line[0] >= 'A' && line[0] <= 'Z' && line[1] >= 'A' && line[1] <= 'Z';
}
}  // namespace

namespace {

// "RX MRbbcc" -> the next channel, "RX SRbb" -> the next bank; other lines as they are.
std::string NextRecord(const std::string& line)
{
    // Replaces the width-digit number at `at` with (n + 1) mod modulo, zero-padded. For example
    // "RX MR0349" becomes "RX MR0300", wrapping within the same bank.
    auto number = [&](std::size_t at, std::size_t width, int modulo) {
        if (line.size() < at + width)
            return line;
        const int n = std::stoi(line.substr(at, width));
        std::string digits = std::to_string((n + 1) % modulo);
        digits.insert(0, width - digits.size(), '0');
        return line.substr(0, at) + digits + line.substr(at + width);
    };
    if (line.rfind("RX MR", 0) == 0 && line.size() >= 9)
        return number(7, 2, 50);
    if (line.rfind("RX SR", 0) == 0 && line.size() >= 7)
        return number(5, 2, 40);
    return line;
}

}  // namespace

// A command that is ignored under LinkRestore::Ignore returns before anything is counted or
// handled. A refused command never reaches the receiver. Hand edits count every arrival, while
// losses count only the commands that get past the no-answer options.
std::vector<std::string> FaultyReceiver::Answer(std::string_view command)
{
    const std::string key = CommandKey(command);
    std::vector<std::string> answers;
    const bool restore = key == "BK" && command.size() > 2 && command.substr(2) != "99";
    if (restore && opt_.linkRestore == FaultOptions::LinkRestore::Ignore)
        return {};
    if (opt_.error.count(key) || (restore && opt_.linkRestore == FaultOptions::LinkRestore::Refuse))
        answers = {receiver_.options().error};
    else
        answers = receiver_.Handle(command);
    if (const auto it = opt_.handEdit.find(key); it != opt_.handEdit.end()) {
        if (const auto edit = it->second.find(++arrived_[key]); edit != it->second.end())
            receiver_.HandEdit(edit->second);
    }
    if (opt_.noAnswer.count(key))
        return {};
    if (command.size() == 2 && opt_.noQueryAnswer.count(key))
        return {};
    // seen_ grows only here, so the occurrence numbers in `lose` skip commands that were left
    // unanswered above.
    const int nth = ++seen_[key];
    if (const auto it = opt_.lose.find(key); it != opt_.lose.end() && it->second.count(nth))
        return {};
    if (opt_.otherRx && key == "RX")
        for (auto& line : answers)
            line = NextRecord(line);

    std::vector<std::string> out;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (auto& line : answers) {
        if (opt_.garbageRate > 0 && chance(rng_) < opt_.garbageRate)
            out.push_back(Noise());
        // Counts answer lines across all commands; dropped lines are counted, inserted noise lines
        // are not.
        ++answersSoFar_;
        if (opt_.dropEvery > 0 && answersSoFar_ % opt_.dropEvery == 0)
            continue;
        if (!opt_.prefix.empty() && StartsWithKey(line))
            line.insert(0, opt_.prefix);
        out.push_back(std::move(line));
    }
    return out;
}

// Noise looks like line trouble, never like an answer: no capital letters (no key), no "?"
// (no refusal) and never a lone blank (no acknowledgement).
std::string FaultyReceiver::Noise()
{
    static constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyz0123456789#$%&*+-./:;<=>@[]^_{|}~";
    std::uniform_int_distribution<int> length(3, 24);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(kChars.size()) - 1);
    // Each noise line is 3 to 24 characters drawn from kChars.
    std::string s(length(rng_), ' ');
    for (auto& c : s)
        c = kChars[pick(rng_)];
    return s;
}

}  // namespace sim
