// What each group code holds: the kind of its value in a DXF file and in a stored
// group-item blob (the form an XRECORD keeps its data in). One table, in group_codes.cpp,
// gives both for every code; the DXF kinds are spread from it into kHctDxfCodeKinds, which
// the DXF readers index inline for every group they read.
#pragma once

#include <array>
#include <cstdint>

// Value classes of group codes, as stored in a blob.
enum class HctGroupValueKind : uint8_t {
  Unknown,   // not decodable
  Text,      // 2-byte length n, marker byte 0xC0, n bytes
  Binary,    // 1-byte length n, n bytes
  Point,     // three 64-bit reals
  Int16,     // 2 bytes
  Int32,     // 4 bytes
  Real,      // 8 bytes
  Handle,    // 8 bytes in HctHandle order
  HandleReversed,  // 8 bytes in reversed order (codes 330 and 340)
  Byte,      // 1 byte, a signed 16-bit value in the item
};

// How a DXF group's value is held.
enum class HctDxfValueKind : uint8_t {
  text,
  real,       // 64-bit real
  int16,      // 16-bit integer
  int32,      // 32-bit integer
  int64,      // 64-bit integer (kept in int32 when it fits, and as text in ASCII files)
  boolean,    // 290-299: one byte in binary files, kept as a 16-bit integer
  handle,     // hexadecimal handle text, also kept as text
  binaryHex,  // binary files: a chunk turned into upper-case hexadecimal text
  binaryRaw,  // binary files: group 1004, a chunk kept as raw bytes
};

// The class of a group code in a blob as the item reader decodes it; Unknown for codes it
// refuses (every code above 1071 among them).
HctGroupValueKind hctGroupValueKind(int code);

// The last code the table describes; codes above it are text in DXF files.
inline constexpr uint16_t kHctDxfLastKindCode = 1071;

// A code's value kind in ASCII and in binary DXF files.
struct HctDxfCodeKinds {
  HctDxfValueKind dxf;
  HctDxfValueKind dxfBinary;
};
// The kinds of every code from 0 to kHctDxfLastKindCode.
extern const std::array<HctDxfCodeKinds, kHctDxfLastKindCode + 1> kHctDxfCodeKinds;

// The value kind of a DXF group code. binaryFile selects the chunk kinds for 310-319 and
// 1004. Codes above 1071 are text.
inline HctDxfValueKind hctDxfValueKind(uint16_t code, bool binaryFile) {
  if (code > kHctDxfLastKindCode) return HctDxfValueKind::text;
  const HctDxfCodeKinds& kinds = kHctDxfCodeKinds[code];
  return binaryFile ? kinds.dxfBinary : kinds.dxf;
}
