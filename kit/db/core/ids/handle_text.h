// Handles as text: upper-case hexadecimal without leading zeros, as DXF files and audit lines
// spell them.
#pragma once

#include "kit/db/core/ids/handle.h"
#include "kit/rx/wide_string.h"

// "0" for the null handle.
QvString qvHandleHexText(QvDbHandle handle);
// The text read as hexadecimal up to its end or a 0 unit; characters outside 0-9, A-F and a-f
// count as the digit 0, and only the last 16 digits count (64 bits, wrapping around).
QvDbHandle qvHandleFromHexText(const QvString& text);
// The same for a narrow text (null gives 0).
QvDbHandle qvHandleFromHexText(const char* text);
