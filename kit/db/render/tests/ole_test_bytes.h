// Bytes for the OLE tests: little-endian values appended to a byte list, memory streams over
// a list and the bytes a stream holds.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/rx/memory_stream.h"

using OleBytes = std::vector<std::uint8_t>;

inline void olePutLittle(OleBytes& bytes, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
}

// A stream holding bytes, at its start.
inline QvMemoryStreamPtr oleStreamOf(const OleBytes& bytes) {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  if (!bytes.empty()) stream->putBytes(bytes.data(), std::uint32_t(bytes.size()));
  stream->rewind();
  return stream;
}

// The bytes of stream from its start to its position.
inline OleBytes oleBytesWritten(QvStreamBuf* stream) {
  OleBytes bytes(std::size_t(stream->position()));
  stream->rewind();
  if (!bytes.empty()) stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}
