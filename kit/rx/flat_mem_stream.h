// A stream over a buffer the caller owns: nothing is copied or freed, nothing grows.
#pragma once

#include <cstdint>

#include "kit/rx/stream_buf.h"

class QvFlatMemStream : public QvStreamBuf {
 public:
  // A stream over buffer whose position starts at start and whose length is start + size.
  // Byte n of the stream is byte n of the buffer, so the buffer must hold start + size bytes.
  // Code 9 when start + size overflows.
  static QvSmartPtr<QvFlatMemStream> newStream(void* buffer, std::uint64_t size,
                                               std::uint64_t start = 0);

  QvFlatMemStream(void* buffer, std::uint64_t end, std::uint64_t position)
      : buffer_(static_cast<std::uint8_t*>(buffer)), end_(end), position_(position) {}

  std::uint64_t position() override { return position_; }
  std::uint64_t length() override { return end_; }
  std::uint64_t seek(std::int64_t offset, int origin) override;
  // Reading or writing past the end fails with code 46 before anything moves.
  void getBytes(void* destination, std::uint32_t count) override;
  void putBytes(const void* source, std::uint32_t count) override;
  // Code 46 when start or end lies beyond the length; nothing when start >= end.
  void copyDataTo(QvStreamBuf* destination, std::uint64_t start = 0,
                  std::uint64_t end = 0) override;

 private:
  std::uint8_t* buffer_;
  std::uint64_t end_;
  std::uint64_t position_;
};
