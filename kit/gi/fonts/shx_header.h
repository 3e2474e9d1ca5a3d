// The header text every SHX file starts with, and the kind of file it names.
#pragma once

#include <cstddef>
#include <cstdint>

class QvStreamBuf;

// Where the header stops and what it says.
struct QvShxHeader {
  std::uint32_t kind = 0;      // 0 (no shape file), 0x01, 0x02, 0x04, 0x08 or 0x108
  std::size_t bodyStart = 0;   // the first byte after the header
};

// The header of the file whose first size bytes are bytes: the text up to and including the
// first 0x1A, looked for from byte 22 up to byte 40 (the first 40 bytes when there is none,
// the body then starting at 41). Fewer than 23 bytes are no shape file.
QvShxHeader qvShxHeaderOf(const std::uint8_t* bytes, std::size_t size);
// The kind of the stream's header; the stream is left at the body. Kind 0 when the stream is
// too short.
std::uint32_t qvShxHeaderKind(QvStreamBuf* stream);
