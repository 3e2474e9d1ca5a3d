// The value formats of the drawing dump (hctDumpDrawing): the shared spellings of
// common/dump_text, and the toolkit's handles in them.
#pragma once

#include <string>

#include "common/dump_text/dump_text.h"
#include "toolkit/core/handle.h"

// A handle in upper-case hexadecimal without leading zeros; the null handle prints as "0".
std::string hctDumpHandle(const HctHandle& handle);
