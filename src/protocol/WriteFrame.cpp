// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteFrame.h"

#include "OffsetList.h"

TCommandList WrapWriteCommands(TCommandList records, bool& offsetFreqChanged,
                               const std::int32_t (&offsetFreqTable)[kOffsetCount])
{
    TCommandList out{{"AZ", "[1](200)"}, {"IX1", "[-1](200)"}};
    protocol::OffsetFreqSetCommand(offsetFreqChanged, offsetFreqTable, out);
    out.insert(out.end(), records.begin(), records.end());
    out.push_back({"IX0", "[-1](200)"});
    return out;
}
