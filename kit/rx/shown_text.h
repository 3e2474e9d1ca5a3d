// The beginning of a text as a warning line shows it: one plain line, whatever the text holds.
#pragma once

#include "kit/rx/wide_string.h"

// The first units units of text ("..." after them when there are more), less the high half of a
// surrogate pair the cut would part from its low one, each control character written as an
// escape: "\r", "\n", "\t", else "\xHH".
QvString qvShownTextBeginning(const QvString& text, int units);
