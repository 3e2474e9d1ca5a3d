// Bytes of a binary chunk (DXF groups 310-319, 1004): a shared, copy-on-write byte array.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kit/rx/shared_array.h"

using QvBinaryData = QvArray<std::uint8_t>;

// The most bytes one binary chunk item of extended data or of an xrecord holds (its length takes
// one byte).
inline constexpr std::size_t kQvMaxChunkItemBytes = 255;

// Calls piece(at, count) on the length bytes at bytes in runs of at most kQvMaxChunkItemBytes,
// in order: the items a longer chunk (a DXF line of more bytes) becomes, one after another.
template <class Piece>
void qvForEachChunkItem(const std::uint8_t* bytes, std::size_t length, Piece&& piece) {
  for (std::size_t at = 0; at < length; at += kQvMaxChunkItemBytes)
    piece(bytes + at, std::min(kQvMaxChunkItemBytes, length - at));
}
