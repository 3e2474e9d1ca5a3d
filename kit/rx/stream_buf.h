// The kit's one byte-stream interface, with 64-bit positions. Drawing files, embedded data
// blocks and temporary buffers are all read and written through it. An operation a stream
// does not support fails with code 4 ("Not applicable").
#pragma once

#include <cstdint>

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

// Seek origins.
enum QvSeekOrigin : int { kQvSeekFromStart = 0, kQvSeekFromCurrent = 1, kQvSeekFromEnd = 2 };

class QvStreamBuf : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvStreamBuf)

  // The name of the underlying file.
  virtual QvString fileName();
  // True when the position has reached the length.
  virtual bool isEof();
  virtual std::uint64_t position();
  virtual std::uint64_t length();
  // Cuts the stream at the current position.
  virtual void truncate();
  // Moves to position 0.
  virtual void rewind();
  // Moves by offset from the origin and returns the new position.
  virtual std::uint64_t seek(std::int64_t offset, int origin);
  virtual std::uint8_t getByte();
  // Reads exactly count bytes into destination.
  virtual void getBytes(void* destination, std::uint32_t count);
  virtual void putByte(std::uint8_t value);
  virtual void putBytes(const void* source, std::uint32_t count);
  // Writes the bytes start to end of this stream to destination; start and end both 0 mean
  // from the current position to the end. Code 20 for a null destination.
  virtual void copyDataTo(QvStreamBuf* destination, std::uint64_t start = 0, std::uint64_t end = 0);
  // The share mode a file stream was opened with; 0 for other streams.
  virtual std::uint32_t storedFlags() { return 0; }
};

using QvStreamBufPtr = QvSmartPtr<QvStreamBuf>;

// The target of a seek, checked: base + offset within 0 to limit, or nothing.
bool qvSeekTarget(std::uint64_t base, std::int64_t offset, std::uint64_t limit,
                  std::uint64_t& target);
// The position an origin counts from: 0, the position or the end; false for another origin.
bool qvSeekBase(int origin, std::uint64_t position, std::uint64_t end, std::uint64_t& base);
// The new position of a stream at position with length end after seeking by offset from
// origin: code 5 for an origin other than 0, 1 or 2, code 46 for a target outside 0 to end.
std::uint64_t qvCheckedSeek(std::uint64_t position, std::uint64_t end, std::int64_t offset,
                            int origin);
