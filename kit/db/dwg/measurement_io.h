// A byte stream that stores nothing and only counts, so that a writer learns how many bytes a
// part of a file will take before writing it. It only appends: seeking, truncating and asking
// the file name give code 4; reading gives nothing (getByte answers 0).
#pragma once

#include <cstdint>

#include "kit/rx/stream_buf.h"

class QvMeasurementIo : public QvStreamBuf {
 public:
  void putByte(std::uint8_t) override { advance(1); }
  void putBytes(const void*, std::uint32_t count) override { advance(count); }
  std::uint64_t position() override { return position_; }
  std::uint64_t length() override { return furthest_ - start_; }
  bool isEof() override { return position_ == furthest_; }
  std::uint8_t getByte() override { return 0; }
  void getBytes(void*, std::uint32_t) override {}

 private:
  void advance(std::uint32_t count) {
    position_ += count;
    if (position_ > furthest_) furthest_ = position_;
  }

  std::uint32_t start_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t furthest_ = 0;
};
