// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each input goes through the image read, save and reread check.
    FuzzImageOnce(data, size);
    return 0;
}
