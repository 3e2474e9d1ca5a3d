// The kit's one in-memory stream: pages of equal size in a list. Written data never moves;
// the stream grows by appending pages and shrinks only by truncate.
#pragma once

#include <cstdint>

#include "kit/rx/stream_buf.h"

class QvMemoryStream : public QvStreamBuf {
  QV_RX_DECLARE_MEMBERS(QvMemoryStream)

  // Bytes per page.
  virtual std::uint32_t pageDataSize() const = 0;
  // The size of the pages made from now on (at least 1; 0 is taken as 1).
  virtual void setPageDataSize(std::uint32_t size) = 0;
  // Adds pages until the pages hold at least size bytes; returns the capacity. Code 9 when the
  // memory cannot be had.
  virtual std::uint64_t reserve(std::uint64_t size) = 0;

  // A new empty stream whose pages hold pageSize bytes (0 is taken as 1).
  static QvSmartPtr<QvMemoryStream> newStream(std::uint32_t pageSize = 1024);
};

using QvMemoryStreamPtr = QvSmartPtr<QvMemoryStream>;
