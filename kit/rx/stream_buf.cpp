/*
 * Defaults that let a derived stream supply only the operations it supports: position and rewind
 * go through seek, the end test through position and length, single bytes and copies through the
 * block calls, and the rest raise eQvNotApplicable. The free functions hold the seek arithmetic,
 * which refuses a target outside the stream instead of wrapping around or clamping.
 */
#include "kit/rx/stream_buf.h"

#include <algorithm>
#include <vector>

#include "kit/rx/error.h"

QV_RX_DEFINE_MEMBERS(QvStreamBuf, QvRxObject, nullptr)

QvString QvStreamBuf::fileName() { qvRaise(eQvNotApplicable); }

bool QvStreamBuf::isEof() { return position() >= length(); }

// A seek by 0 from the current position moves nothing and returns where the stream stands.
std::uint64_t QvStreamBuf::position() { return seek(0, kQvSeekFromCurrent); }

std::uint64_t QvStreamBuf::length() { qvRaise(eQvNotApplicable); }

void QvStreamBuf::truncate() { qvRaise(eQvNotApplicable); }

void QvStreamBuf::rewind() { seek(0, kQvSeekFromStart); }

std::uint64_t QvStreamBuf::seek(std::int64_t, int) { qvRaise(eQvNotApplicable); }

std::uint8_t QvStreamBuf::getByte() {
  std::uint8_t value = 0;
  getBytes(&value, 1);
  return value;
}

void QvStreamBuf::getBytes(void*, std::uint32_t) { qvRaise(eQvNotApplicable); }

void QvStreamBuf::putByte(std::uint8_t value) { putBytes(&value, 1); }

void QvStreamBuf::putBytes(const void*, std::uint32_t) { qvRaise(eQvNotApplicable); }

void QvStreamBuf::copyDataTo(QvStreamBuf* destination, std::uint64_t start, std::uint64_t end) {
  if (destination == nullptr) qvRaise(eQvNullObjectPointer);
  if (start == 0 && end == 0) {
    start = position();
    end = length();
  } else {
    if (start > end) qvRaise(eQvInvalidInput);
    // Both checks come before the first write, so a refused range leaves nothing in destination.
    if (end > length()) qvRaise(eQvUnexpectedEof);
    seek(std::int64_t(start), kQvSeekFromStart);
  }
  std::uint64_t left = end - start;
  // No larger than the copy needs: 10000 bytes go as 4096, 4096 and 1808, and an empty range skips
  // the loop.
  std::vector<std::uint8_t> buffer(std::size_t(std::min<std::uint64_t>(left, 4096)));
  while (left > 0) {
    auto chunk = std::uint32_t(std::min<std::uint64_t>(left, buffer.size()));
    getBytes(buffer.data(), chunk);
    destination->putBytes(buffer.data(), chunk);
    left -= chunk;
  }
}

bool qvSeekTarget(std::uint64_t base, std::int64_t offset, std::uint64_t limit,
                  std::uint64_t& target) {
  if (base > limit) return false;
  if (offset < 0) {
    // The magnitude of offset, computed without overflowing at INT64_MIN.
    std::uint64_t back = std::uint64_t(-(offset + 1)) + 1;
    if (back > base) return false;
    target = base - back;
    return true;
  }
  // Compared with the room left because base + offset could wrap; the first check keeps limit -
  // base from going below 0. With base 90 and limit 100, offset 10 is taken and 11 refused.
  if (std::uint64_t(offset) > limit - base) return false;
  target = base + std::uint64_t(offset);
  return true;
}

bool qvSeekBase(int origin, std::uint64_t position, std::uint64_t end, std::uint64_t& base) {
  if (origin == kQvSeekFromStart)
    base = 0;
  else if (origin == kQvSeekFromCurrent)
    base = position;
  else if (origin == kQvSeekFromEnd)
    base = end;
  else
    return false;
  return true;
}

std::uint64_t qvCheckedSeek(std::uint64_t position, std::uint64_t end, std::int64_t offset,
                            int origin) {
  std::uint64_t base = 0;
  if (!qvSeekBase(origin, position, end, base)) qvRaise(eQvInvalidInput);
  // position is this function's own copy, reused for the target.
  if (!qvSeekTarget(base, offset, end, position)) qvRaise(eQvUnexpectedEof);
  return position;
}
