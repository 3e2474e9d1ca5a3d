/*
 * Reads a paged section as one unbroken stretch of bytes. getBytes checks the whole request, then
 * copies or zeroes it run by run; takeRun serves the held part and falls back to takeRunOfPart,
 * which asks partAt for the next. takeSpan hands out a pointer instead where the pages lie side by
 * side.
 */
#include "kit/db/dwg/dwg_paged_stream.h"

#include <algorithm>
#include <cstring>

#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

std::uint64_t QvDwgPagedStream::seek(std::int64_t offset, int origin) {
  position_ = qvCheckedSeek(position_, length(), offset, origin);
  return position_;
}

std::uint8_t QvDwgPagedStream::getByte() {
  std::uint8_t value = 0;
  getBytes(&value, 1);
  return value;
}

void QvDwgPagedStream::getBytes(void* destination, std::uint32_t count) {
  if (count == 0) return;
  const std::uint64_t size = length();
  // position_ is tested first, since moveTo does not check it and size - position_ would wrap.
  if (position_ > size || count > size - position_) throw QvError(eQvUnexpectedEof);
  auto* out = static_cast<std::uint8_t*>(destination);
  while (count != 0) {
    const Run run = takeRun(count);
    if (run.bytes == nullptr) {
      std::memset(out, 0, run.count);
    } else {
      std::memcpy(out, run.bytes, run.count);
    }
    out += run.count;
    count -= run.count;
  }
}

QvDwgPagedStream::Run QvDwgPagedStream::takeRunOfPart(std::uint32_t most) {
  if (most == 0 || position_ >= length()) throw QvError(eQvUnexpectedEof);
  const Part part = partAt(position_);
  // partAt gives bytes from position_ on, so the hold starts here, not at the part's start.
  heldStart_ = position_;
  heldEnd_ = part.end;
  heldBytes_ = part.bytes;
  const auto take = std::uint32_t(std::min<std::uint64_t>(most, part.end - position_));
  position_ += take;
  return {part.bytes, take};
}

const std::uint8_t* QvDwgPagedStream::takeSpan(std::uint32_t count) {
  const std::uint8_t* const start = sideBySideStart();
  const std::uint64_t size = length();
  if (start == nullptr || count == 0 || position_ > size || count > size - position_) return nullptr;
  const std::uint64_t end = position_ + count;
  // Visits the parts only to load their pages; position_ moves once all have succeeded.
  for (std::uint64_t at = position_; at < end;) at = partAt(at).end;
  position_ = end;
  return start + (end - count);
}
