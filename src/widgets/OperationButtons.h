// SPDX-License-Identifier: GPL-3.0-or-later
// The data window's names of the buttons that start the engine's operations and of each
// tab's Abort button (their objectNames).
#pragma once

#include "CommandEngine.h"

const char* ButtonName(OpId op);         // e.g. "MemBankDetailReadButton"
const char* AbortButtonName(OpTab tab);  // e.g. "MemBankAbortButton"
