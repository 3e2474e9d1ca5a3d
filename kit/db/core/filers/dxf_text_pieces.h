// Texts of 250 characters or more go to DXF in pieces of that many characters, codes never cut.
#pragma once

#include <vector>

#include "kit/rx/wide_string.h"

inline constexpr int kQvDxfTextPieceLength = 250;

// text's pieces in order: text alone when shorter than a piece. raw: "%%" codes are not kept
// whole.
std::vector<QvString> qvDxfTextPieces(const QvString& text, bool raw);
