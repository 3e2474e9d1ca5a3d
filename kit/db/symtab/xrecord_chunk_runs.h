// A DXF filer that takes a run of binary chunk items at once, straight into an xrecord's items.
#pragma once

#include <cstddef>

#include "kit/db/symtab/xrecord_items.h"

class QvXrecordChunkRuns {
 public:
  // The longest chunk an item holds.
  static constexpr std::size_t kMaxChunk = 255;

  // Takes the items after the current one while each is a binary chunk of code, of at most
  // kMaxChunk bytes, that the filer holds whole at hand, appending each to bytes as an item
  // (the code, low byte first, the chunk's length byte, its bytes as readBinaryChunk reads
  // them); answers how many it took. The items it leaves are read as ever.
  virtual std::size_t appendChunkRun(QvXrecordBytes& bytes, int code) = 0;

 protected:
  ~QvXrecordChunkRuns() = default;
};
