// Texts of 250 characters or more go to DXF in chunks of that many characters, codes never cut.
#pragma once

#include <vector>

#include "kit/rx/wide_string.h"

inline constexpr int kQvDxfTextChunkLength = 250;

// text's chunks in order: text alone when shorter than a chunk. raw: "%%" codes are not kept
// whole.
std::vector<QvString> qvDxfTextChunks(const QvString& text, bool raw);
