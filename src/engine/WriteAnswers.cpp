// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteAnswers.h"

#include "AnswerLine.h"
#include "CommandEngine.h"
#include "WriteFrame.h"

#include <string>

bool WriteFrameAnswer(std::string_view line, CommandEngine& engine, TStore& store, std::string_view lastRecall,
                      const std::function<void(int region)>& regionTaken)
{
    // A region answer is claimed wherever it stands in the line. A mismatch stops the operation;
    // otherwise regionTaken receives the store's region, but only if the data took it.
    if (const auto at = protocol::FindKeyAt(line, "AZ")) {
        bool taken = false;
        if (auto stop = WriteRegionAnswer(line.substr(*at), store, taken))
            engine.StopOperation(*stop);
        else if (taken && regionTaken)
            regionTaken(store.Region);
        return true;
    }
    const TQueuedCommand* current = engine.Current();
    // A receive-state line is claimed only while the current command is RX. If it names a record
    // other than lastRecall, that record is given up.
    if (!current || current->Command != "RX" || !protocol::FindKeyAt(line, "RX "))
        return false;
    if (!ReceiveStateNames(line, lastRecall))
        engine.DropCurrentRecord("the receiver answered the recall with another record (\"" + std::string(line) +
                                 "\")");
    return true;
}
