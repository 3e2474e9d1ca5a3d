// Little-endian values of the OLE records, read from and written to a stream byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/rx/stream_buf.h"

template <class T>
T qvOleReadLittle(QvStreamBuf* stream) {
  std::uint8_t bytes[sizeof(T)];
  stream->getBytes(bytes, sizeof bytes);
  std::uint64_t value = 0;
  for (std::size_t i = sizeof bytes; i-- > 0;) value = (value << 8) | bytes[i];
  return T(value);
}

template <class T>
void qvOleWriteLittle(QvStreamBuf* stream, T value) {
  std::uint8_t bytes[sizeof(T)];
  for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = std::uint8_t(std::uint64_t(value) >> (8 * i));
  stream->putBytes(bytes, sizeof bytes);
}
