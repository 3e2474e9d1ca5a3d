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

int SatInput::get() {
  if (failed_) return -1;
  if (pushedBack_) {
    pushedBack_ = false;
    ++taken_;
    return last_;
  }
  if (position_ == length_) {
    if (ended_) return last_ = -1;
    length_ = read_ ? std::min(read_(buffer_, kRefill), kRefill) : 0;
    position_ = 0;
    if (length_ == 0) {
      ended_ = true;
      return last_ = -1;
    }
  }
  ++taken_;
  return last_ = static_cast<unsigned char>(buffer_[position_++]);
}

void SatInput::unget() {
  if (last_ < 0 || pushedBack_) return;
  pushedBack_ = true;
  --taken_;
}

int SatInput::skipWhiteAndPeek() {
  int c;
  do c = get();
  while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
  unget();
  return c;
}
