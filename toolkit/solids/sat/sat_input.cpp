/*
 * Supplies the slow paths of SatInput, entered when the characters read ahead run out or the
 * stream has failed.
 */
#include "toolkit/solids/sat/sat_input.h"

#include <algorithm>
#include <cstring>

SatReadText satTextReader(std::string_view text, size_t chunk) {
  if (chunk == 0) chunk = SatInput::kRefill;
  return [text, chunk, offset = size_t{0}](char* buffer, size_t capacity) mutable {
    const size_t n = std::min({chunk, capacity, text.size() - offset});
    std::memcpy(buffer, text.data() + offset, n);
    offset += n;
    return n;
  };
}

int SatInput::getSlowly() {
  if (failed_) return -1;
  if (!ended_) {
    // Counts the finished buffer before length_ is overwritten, which keeps bytesRead right.
    refilled_ += length_;
    length_ = read_ ? std::min(read_(buffer_, kRefill), kRefill) : 0;
    position_ = 0;
    ended_ = length_ == 0;
  }
  if (ended_) {
    canUnget_ = false;
    return -1;
  }
  canUnget_ = true;
  return static_cast<unsigned char>(ahead_[position_++]);
}

int SatInput::skipWhiteSlowly() {
  int c;
  do c = get();
  while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
  // Leaves the character found for the next get; after -1 it does nothing.
  unget();
  return c;
}
