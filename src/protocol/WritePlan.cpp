// SPDX-License-Identifier: GPL-3.0-or-later
#include "WritePlan.h"

#include "ParamAnswers.h"
#include "Records.h"

#include <algorithm>

namespace protocol {

// Each picked field is mapped to its answer key, and fields with no key add nothing. The result
// keeps the order of `params`: the loop walks it and takes each command whose first two characters
// are among the keys.
TCommandList PickParamCommands(TCommandList params, const TWritePick& pick)
{
    if (pick.Whole)
        return params;
    std::vector<std::string> keys;
    for (const std::string& field : pick.Fields) {
        const auto key = AnswerKeyOf(field);
        if (!key)
            continue;
        // One squelch field brings all three of its commands. The auto-band flag brings only the
        // bandwidth command "IF".
        if (*key == "DI")
            keys.insert(keys.end(), {"CI", "SI", "DI"});
        else if (*key == "AU")
            keys.push_back("IF");
        else
            keys.emplace_back(*key);
    }
    // Example: a pick of only the auto-band field gives the "IF" command, and then "RX" is put in
    // front of it. A pick with no matching command stays empty, "RX" included.
    TCommandList out;
    for (TQueuedCommand& c : params) {
        const std::string key = c.Command.substr(0, 2);
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            out.push_back(std::move(c));
    }
    // The receive state goes first: it proves the recall took before anything is set.
    if (!out.empty() && !params.empty() && params.front().Command == "RX")
        out.insert(out.begin(), std::move(params.front()));
    return out;
}

// Without data, every known state deletes except kUserMain, which is skipped. With data, the
// states read in full or newly made by the user get the full write, and the rest get the main
// command only.
WriteAction RecordWriteAction(std::uint8_t readState, bool holdsData)
{
    using namespace readstate;
    switch (readState) {
    case kMainRead: return holdsData ? WriteAction::MainOnly : WriteAction::Delete;
    case kFullyRead: return holdsData ? WriteAction::Full : WriteAction::Delete;
    case kUserDeleted: return holdsData ? WriteAction::MainOnly : WriteAction::Delete;
    case kUserMain: return holdsData ? WriteAction::MainOnly : WriteAction::Skip;
    case kUserNew: return holdsData ? WriteAction::Full : WriteAction::Delete;
    default: return WriteAction::Skip;  // never read, or a state no version of the program sets
    }
}

// Full writes are only counted. The notice names just the records it leaves out, writes without
// parameters, or deletes.
void TWriteTally::Count(WriteAction a, const std::string& record)
{
    switch (a) {
    case WriteAction::Skip:
        ++Skipped;
        SkippedNames.push_back(record);
        break;
    case WriteAction::Delete:
        ++Deleted;
        DeletedNames.push_back(record);
        break;
    case WriteAction::MainOnly:
        ++MainOnly;
        MainOnlyNames.push_back(record);
        break;
    case WriteAction::Full: ++Full; break;
    }
}

// The other tally's names are appended after this tally's own, so summing kinds one after another
// keeps the names in that order.
TWriteTally& TWriteTally::operator+=(const TWriteTally& o)
{
    Full += o.Full;
    MainOnly += o.MainOnly;
    Deleted += o.Deleted;
    Skipped += o.Skipped;
    SkippedNames.insert(SkippedNames.end(), o.SkippedNames.begin(), o.SkippedNames.end());
    MainOnlyNames.insert(MainOnlyNames.end(), o.MainOnlyNames.begin(), o.MainOnlyNames.end());
    DeletedNames.insert(DeletedNames.end(), o.DeletedNames.begin(), o.DeletedNames.end());
    return *this;
}

// Example: twelve names give the first ten joined by ", ", followed by " and 2 more". An empty
// list gives an empty string.
std::string NameList(const std::vector<std::string>& names)
{
    // A long list is cut, so that the notice stays readable.
    constexpr std::size_t kNamed = 10;
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
        out += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > kNamed)
        out += " and " + std::to_string(names.size() - kNamed) + " more";
    return out;
}

// Example with "search bank" and "search banks": Skipped 2, MainOnly 0 and Deleted 1 give two
// lines, "2 search banks not written..." and then "1 search bank deleted...". With Skipped and
// MainOnly both 0, the result is empty even when Deleted is not.
std::string SkipNotice(const TWriteTally& tally, const std::string& one, const std::string& many)
{
    const auto count = [&](int n) { return std::to_string(n) + " " + (n == 1 ? one : many); };
    // Named, so the user can read them first.
    const auto named = [](const std::vector<std::string>& names) {
        return names.empty() ? std::string() : ": " + NameList(names);
    };
    std::string out;
    if (tally.Skipped > 0)
        out += count(tally.Skipped) + " not written: never read (the receiver keeps what it holds there)" +
               named(tally.SkippedNames) + ".\n";
    if (tally.MainOnly > 0)
        out += count(tally.MainOnly) + " written without parameters: never read in full (the receiver keeps its own)" +
               named(tally.MainOnlyNames) + ".\n";
    // Asked about what is left out, the user also learns what will be deleted.
    if (!out.empty() && tally.Deleted > 0)
        out += count(tally.Deleted) + " deleted on the receiver: read as empty or deleted by you" +
               named(tally.DeletedNames) + ".\n";
    return out;
}

}  // namespace protocol
