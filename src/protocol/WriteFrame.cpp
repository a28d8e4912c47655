// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteFrame.h"

#include "AnswerLine.h"
#include "OffsetList.h"

TQueuedCommand RegionQuery()
{
    TQueuedCommand region{"AZ", "[1](200)"};
    // Data made for another region must never replace what the receiver holds.
    region.StopUnanswered = "The receiver did not answer the region query (\"AZ\"), so its region could not be "
                            "checked against the data's: nothing was written.";
    return region;
}

// The finished list runs "AZ", "IX1", the offset entries when OffsetFreqSetCommand adds them to
// head, the records in their given order, and then "IX0". With no records, only the frame goes
// out.
TCommandList WrapWriteCommands(TCommandList records, bool& offsetFreqChanged, const TStore& store)
{
    // The frame goes around the records where they are: a full receiver's list is not
    // copied once more.
    TCommandList head{RegionQuery(), {"IX1", "[-1](200)"}};
    protocol::OffsetFreqSetCommand(offsetFreqChanged, store.OffsetFreqTable, store.Known.Offset, head);
    records.insert(records.begin(), std::make_move_iterator(head.begin()), std::make_move_iterator(head.end()));
    TQueuedCommand close{"IX0", "[-1](200)"};
    close.Closing = true;
    records.push_back(std::move(close));
    return records;
}

// Every return path except the adoption leaves `taken` false, so a caller can tell an adopted
// region from a matching one. The field must read 0..2, which are the indexes of kNames below.
std::optional<std::string> WriteRegionAnswer(std::string_view cut, TStore& store, bool& taken)
{
    taken = false;
    const std::int64_t v = protocol::FieldInt(cut, 1, 10);
    if (!protocol::InRange(v, 0, 2))
        return "The receiver's region answer (\"" + std::string(cut) +
               "\") could not be read, so its region could not be checked against the data's: nothing was written.";
    const auto region = static_cast<std::int32_t>(v);
    if (!store.Known.Region) {
        store.Region = region;
        store.Known.Region = true;
        taken = true;
        return std::nullopt;
    }
    // Example: the store knows 0 and the receiver answers 2. The message then names EURO. for the
    // receiver and USA for the data.
    if (region == store.Region)
        return std::nullopt;
    static const char* const kNames[] = {"USA", "JAPAN", "EURO."};
    return std::string("The receiver's region is ") + kNames[region] + ", the data's is " + kNames[store.Region] +
           ": nothing was written. Read the receiver first, or open data made for its region.";
}

// The recall's prefix is changed to the answer's form: "SS07" becomes "SR07", and any other recall
// keeps its digits behind "MR", so "MR0512" stays as it is. The text after "RX " must begin with
// that name. A recall shorter than four characters never matches.
bool ReceiveStateNames(std::string_view line, std::string_view recall)
{
    if (recall.size() < 4)
        return false;
    const std::string name = (recall.starts_with("SS") ? std::string("SR") : std::string("MR")) +
                             std::string(recall.substr(2));
    const auto at = protocol::FindKeyAt(line, "RX ");
    return at && line.substr(*at + 3).starts_with(name);
}
