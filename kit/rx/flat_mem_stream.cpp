/*
 * Implements a fixed-length stream as bounds checks around memcpy, with position_ as the one piece
 * of state that moves.
 */
#include "kit/rx/flat_mem_stream.h"

#include <cstring>

#include "kit/rx/error.h"

QvSmartPtr<QvFlatMemStream> QvFlatMemStream::newStream(void* buffer, std::uint64_t size,
                                                       std::uint64_t start) {
  // Compared by subtraction, because start + size would wrap round before it could be tested.
  if (size > UINT64_MAX - start) qvRaise(eQvOutOfMemory);
  return QvRxObjectImpl<QvFlatMemStream>::createObject(buffer, start + size, start);
}

std::uint64_t QvFlatMemStream::seek(std::int64_t offset, int origin) {
  position_ = qvCheckedSeek(position_, end_, offset, origin);
  return position_;
}

void QvFlatMemStream::getBytes(void* destination, std::uint32_t count) {
  // The position is tested first: beyond the end, end_ - position_ would wrap to a huge number and
  // let the count pass.
  if (position_ > end_ || count > end_ - position_) qvRaise(eQvUnexpectedEof);
  if (count > 0) std::memcpy(destination, buffer_ + position_, count);
  position_ += count;
}

void QvFlatMemStream::putBytes(const void* source, std::uint32_t count) {
  if (position_ > end_ || count > end_ - position_) qvRaise(eQvUnexpectedEof);
  if (count > 0) std::memcpy(buffer_ + position_, source, count);
  position_ += count;
}

void QvFlatMemStream::copyDataTo(QvStreamBuf* destination, std::uint64_t start, std::uint64_t end) {
  if (destination == nullptr) qvRaise(eQvNullObjectPointer);
  // Both 0, the defaults, mean from the position to the end; position_ itself stays where it is.
  if (start == 0 && end == 0) {
    start = position_;
    end = end_;
  }
  if (start > end_ || end > end_) qvRaise(eQvUnexpectedEof);
  while (start < end) {  // putBytes takes at most 4 GB at a time
    auto chunk = std::uint32_t(std::min<std::uint64_t>(end - start, UINT32_MAX));
    destination->putBytes(buffer_ + start, chunk);
    start += chunk;
  }
}
