// SPDX-License-Identifier: GPL-3.0-or-later
#include "OffsetList.h"

#include "AnswerLine.h"
#include "FreqText.h"

namespace protocol {

// The flag latches at 1 after the first call, so later detail chains in the same operation add
// nothing and return 0. Entry 0 is never queried: n runs 1..39, which gives 39 commands.
int AppendOffsetQueries(std::int32_t& cmdOLReceivedFlag, TCommandList& out)
{
    if (cmdOLReceivedFlag != 0)
        return 0;
    cmdOLReceivedFlag = 1;
    for (int n = 1; n <= 39; ++n)
        out.push_back({"OL" + TwoDigits(n), "[1](200)"});
    return 39;
}

int OffsetFreqSetCommand(bool& offsetFreqChanged, const std::int32_t (&offsetFreqTable)[kOffsetCount],
                         const bool (&known)[kOffsetCount], TCommandList& out)
{
    if (!offsetFreqChanged)
        return 0;
    offsetFreqChanged = false;
    int appended = 0;
    // Only entries 01..19 are written, and only those marked known, so a table slot never read or
    // loaded is not sent. For example, with only 03 and 07 known, two commands go out. The flag is
    // cleared even when no entry is known.
    for (int n = 1; n <= 19; ++n) {
        if (!known[n])
            continue;
        out.push_back({"OL" + TwoDigits(n) + " RF" + cmdfreq::MHzToDotStr(offsetFreqTable[n]), "[1](200)",
                       OffsetRecordName(n), true});
        ++appended;
    }
    return appended;
}

std::string OffsetRecordName(int nn)
{
    return "offset entry " + TwoDigits(nn);
}

}  // namespace protocol
