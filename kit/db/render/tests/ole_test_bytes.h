// Bytes for the OLE tests: little-endian values appended to a byte list, OLE data records,
// memory streams over a list and the bytes a stream holds.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/ge/point3d.h"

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

// The model-space flag's place in an OLE data record.
inline constexpr std::size_t kOleFlagAt = 102;

// An OLE data record: bytes 0x81 0x56, the stored corners, words 0x1234 and 0xFEDC, the
// model-space flag, then a handler part of item number item (header values 256, item, 1, 3,
// 4) holding data.
inline OleBytes oleRecord(const std::array<QvGePoint3d, 4>& stored, std::uint32_t flag, std::uint32_t item,
                          const OleBytes& data) {
  OleBytes bytes = {0x81, 0x56};
  for (const QvGePoint3d& p : stored) {
    for (double v : {p.x, p.y, p.z}) {
      std::uint64_t word = 0;
      std::memcpy(&word, &v, sizeof word);
      olePutLittle(bytes, word, 8);
    }
  }
  olePutLittle(bytes, 0x1234, 2);
  olePutLittle(bytes, 0xFEDC, 2);
  olePutLittle(bytes, flag, 4);
  for (std::uint32_t v : {256u, item, 1u}) olePutLittle(bytes, v, 4);
  olePutLittle(bytes, 3, 2);
  olePutLittle(bytes, 4, 4);
  olePutLittle(bytes, data.size(), 4);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}
