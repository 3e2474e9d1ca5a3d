// Colours as the texts a user types and reads: "BYLAYER", "BYBLOCK", "RGB:r,g,b", an index
// or one of the seven first colours' names.
#pragma once

#include "kit/db/core/object/color.h"
#include "kit/rx/wide_string.h"

// "BYLAYER", "BYBLOCK", "RGB:10,20,30", an index ("7"); empty for any other method.
QvString qvColorToText(const QvCmColor& color);
// Reads a colour text (surrounding double quotes and case do not count): by layer, by block,
// "RGB:" with three components in 0..255, "RED" to "MAGENTA" (indexes 1 to 6) or an index in
// 0..256 (the first comma-separated token). Code 5 for any other text; color is unchanged.
void qvColorFromText(const QvString& text, QvCmColor& color);
