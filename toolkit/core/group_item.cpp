/*
 * Converts group-code items between memory and their stored form, a two-byte code followed by a
 * value whose encoding is chosen by the code's kind. Reading takes the code first, since it
 * decides which helper decodes the rest. Writing checks the code, builds code and value in a local
 * buffer and hands them over together. A binary value may instead be stored as its hex digits: the
 * writer marks the code with kHexDigitsFlag, and the reader strips the flag and decodes the
 * digits, so callers get bytes in both cases.
 */
#include "toolkit/core/group_item.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/stream.h"

namespace {

constexpr uint8_t kTextMarker = 0xC0;
// Added to the stored code of a binary item kept as its hex digits.
constexpr int16_t kHexDigitsFlag = 0x4000;
// Most digits kept: those of kHctGroupBinaryCapacity bytes.
constexpr size_t kMaxHexDigits = 2 * kHctGroupBinaryCapacity;

// Both ends are inclusive, so {102, 102} admits the single code 102.
struct CodeRange {
  int first;
  int last;
};

// Codes the writer accepts (of those, only the ones the reader decodes are written).
constexpr CodeRange kWriteRanges[] = {
    {0, 9},     {10, 19},   {40, 79},   {90, 100},  {102, 102},
    {140, 147}, {170, 175}, {280, 289}, {300, 369}, {999, 1071},
};

bool writerAccepts(int code) {
  for (const CodeRange& r : kWriteRanges)
    if (code >= r.first && code <= r.last) return true;
  return false;
}

// The head is the length, low byte first, then one marker byte that is consumed to reach the text.
// Bytes 02 08 give 2050, the longest length accepted, which leaves the last place of the buffer
// for the NUL.
int readText(HctStream* stream, HctGroupItem* item) {
  uint8_t head[3];
  if (!hctStreamRead(stream, head, sizeof head)) return 0;
  int length = head[0] | (head[1] << 8);
  if (length >= kHctGroupTextCapacity) {
    hctReportFatal(5);
    return 0;
  }
  if (length > 0 && !hctStreamRead(stream, item->value.text, static_cast<size_t>(length))) return 0;
  item->value.text[length] = '\0';
  return 1;
}

int readBinary(HctStream* stream, HctGroupItem* item) {
  uint8_t length = 0;
  if (!hctStreamGetByte(stream, &length)) return 0;
  // No upper check is needed: a one-byte length is at most 255 and the buffer holds
  // kHctGroupTextCapacity bytes.
  if (length > 0 && !hctStreamRead(stream, item->value.bytes, length)) return 0;
  item->length = length;
  return 1;
}

// The digits of an item kept as hex, decoded in place into its bytes.
int readHexDigits(HctStream* stream, HctGroupItem* item) {
  uint8_t head[2];
  if (!hctStreamRead(stream, head, sizeof head)) return 0;
  const size_t length = static_cast<size_t>(head[0] | (head[1] << 8));
  if (length > kMaxHexDigits) {
    hctReportFatal(5);
    return 0;
  }
  if (length > 0 && !hctStreamRead(stream, item->value.text, length)) return 0;
  item->value.text[length] = '\0';
  int32_t count = 0;
  // text and bytes are members of one union, so the decoded bytes overwrite the digits from the
  // front. This relies on the decoder reading the digits at a place before it stores a byte there.
  hctHexToBytes(item->value.text, item->value.bytes, kHctGroupBinaryCapacity, &count);
  item->length = static_cast<int16_t>(count);
  return 1;
}

int readValue(HctStream* stream, HctGroupValueKind kind, HctGroupItem* item) {
  switch (kind) {
    case HctGroupValueKind::Text: return readText(stream, item);
    case HctGroupValueKind::Binary: return readBinary(stream, item);
    case HctGroupValueKind::Point: return hctStreamReadPoint3d(stream, item->value.point);
    case HctGroupValueKind::Int16: return hctStreamReadShort(stream, &item->value.int16);
    case HctGroupValueKind::Int32: return hctStreamReadLong(stream, &item->value.int32);
    case HctGroupValueKind::Real: return hctStreamReadReal(stream, &item->value.real);
    case HctGroupValueKind::Handle: return hctStreamRead(stream, item->value.handle.bytes, 8);
    case HctGroupValueKind::HandleReversed:
      if (!hctStreamRead(stream, item->value.handle.bytes, 8)) return 0;
      hctReverseHandleBytes(&item->value.handle);
      return 1;
    case HctGroupValueKind::Byte: {
      uint8_t byte = 0;
      if (!hctStreamGetByte(stream, &byte)) return 0;
      // Goes through int8_t so that the sign survives: a stored 0xFF becomes -1, not 255.
      item->value.int16 = static_cast<int8_t>(byte);
      return 1;
    }
    case HctGroupValueKind::Unknown: break;
  }
  return 0;
}

// The bytes of little-endian value at bytes; their count.
template <typename T>
size_t putLittleEndian(uint8_t* bytes, T value) {
  using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>>;
  // Shifting the unsigned bits gives the same byte order on any host and works for doubles too.
  // The int16_t code 310 (0x0136) is stored as 36 01.
  const auto bits = std::bit_cast<Bits>(value);
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  return sizeof(T);
}

// The room an item's code and value take at most: a text's, the longest.
constexpr size_t kItemRoom = sizeof(int16_t) + 3 + kHctGroupTextCapacity;

// The stored bytes of the item's value, of kind, put at bytes (room for kItemRoom less the
// code): a text as its length, the marker and its bytes, numbers little-endian; their count,
// 0 for a kind of no value.
size_t putValue(uint8_t* bytes, HctGroupValueKind kind, const HctGroupItem* item) {
  switch (kind) {
    case HctGroupValueKind::Text: {
      // The bound keeps a text without a NUL inside its array. At most 3 + 2050 bytes result,
      // which fits the room left after the code.
      const size_t length = strnlen(item->value.text, kHctGroupTextCapacity - 1);
      bytes[0] = static_cast<uint8_t>(length & 0xFF);
      bytes[1] = static_cast<uint8_t>(length >> 8);
      bytes[2] = kTextMarker;
      std::memcpy(bytes + 3, item->value.text, length);
      return 3 + length;
    }
    case HctGroupValueKind::Binary: {
      // The caller must have checked the length already: a negative one would turn into a huge
      // size_t here.
      const auto length = static_cast<size_t>(item->length);
      bytes[0] = static_cast<uint8_t>(length);
      std::memcpy(bytes + 1, item->value.bytes, length);
      return 1 + length;
    }
    case HctGroupValueKind::Point: {
      size_t count = 0;
      for (const double coordinate : item->value.point) count += putLittleEndian(bytes + count, coordinate);
      return count;
    }
    case HctGroupValueKind::Int16: return putLittleEndian(bytes, item->value.int16);
    case HctGroupValueKind::Int32: return putLittleEndian(bytes, item->value.int32);
    case HctGroupValueKind::Real: return putLittleEndian(bytes, item->value.real);
    case HctGroupValueKind::Handle:
      std::memcpy(bytes, item->value.handle.bytes, sizeof item->value.handle.bytes);
      return sizeof item->value.handle.bytes;
    case HctGroupValueKind::HandleReversed: {
      // Reverses a copy, because the item is const and must keep its handle in HctHandle order.
      HctHandle reversed = item->value.handle;
      hctReverseHandleBytes(&reversed);
      std::memcpy(bytes, reversed.bytes, sizeof reversed.bytes);
      return sizeof reversed.bytes;
    }
    case HctGroupValueKind::Byte: bytes[0] = static_cast<uint8_t>(item->value.int16); return 1;
    case HctGroupValueKind::Unknown: break;
  }
  return 0;
}

}  // namespace

int hctWriteGroupItem(HctStream* stream, const HctGroupItem* item) {
  if (stream == nullptr) {
    hctSetLastError(kHctErrWriteNullBlob);
    return 0;
  }
  if (item == nullptr) return 0;
  // A code has to pass both tests, the accepted ranges and the reader's own classification, so
  // nothing is written that hctReadGroupItem would refuse as unknown.
  HctGroupValueKind kind = writerAccepts(item->code) ? hctGroupValueKind(item->code) : HctGroupValueKind::Unknown;
  if (kind == HctGroupValueKind::Unknown) {
    hctSetLastError(kHctErrUnknownXrecordWrite);
    return 0;
  }
  if (kind == HctGroupValueKind::Binary && (item->length < 0 || item->length > kHctGroupBinaryCapacity)) return 0;
  // The code and the value go into the stream in one write.
  uint8_t bytes[kItemRoom];
  // Here code is the number of bytes the group code took, 2, and so the offset at which the value
  // starts.
  const size_t code = putLittleEndian(bytes, item->code);
  return hctStreamWrite(stream, bytes, code + putValue(bytes + code, kind, item));
}

int hctReadGroupItem(HctStream* stream, HctGroupItem* item) {
  if (stream == nullptr) {
    hctSetLastError(kHctErrReadNullBlob);
    return 0;
  }
  if (item == nullptr) return 0;
  int16_t code = 0;
  if (!hctStreamReadShort(stream, &code)) return 0;
  // The flag lies above every code the writer accepts (the highest is 1071, 0x042F), so it can be
  // removed without loss: 0x4136 gives back 310.
  const bool hexDigits = (code & kHexDigitsFlag) != 0;
  if (hexDigits) code = static_cast<int16_t>(code & ~kHexDigitsFlag);
  HctGroupValueKind kind = hctGroupValueKind(code);
  if (hexDigits && kind != HctGroupValueKind::Binary) kind = HctGroupValueKind::Unknown;
  if (kind == HctGroupValueKind::Unknown) {
    hctSetLastError(kHctErrUnknownXrecordRead);
    return 0;
  }
  // The item is left untouched until the code is known to be valid. Length starts at 0 and stays
  // so for kinds other than binary.
  item->code = code;
  item->length = 0;
  return hexDigits ? readHexDigits(stream, item) : readValue(stream, kind, item);
}

int hctWriteGroupHexItem(HctStream* stream, int16_t code, const char* hexText,
                         int32_t* storedExtra) {
  // Cleared first so that the early returns below report no extra bytes.
  if (storedExtra != nullptr) *storedExtra = 0;
  if (stream == nullptr) {
    hctSetLastError(kHctErrWriteNullBlob);
    return 0;
  }
  if (hexText == nullptr) return 0;
  if (!writerAccepts(code) || hctGroupValueKind(code) != HctGroupValueKind::Binary) {
    hctSetLastError(kHctErrUnknownXrecordWrite);
    return 0;
  }
  size_t length = std::strlen(hexText);
  // Cutting keeps the count odd or even, because an odd count's first digit forms a byte alone and
  // a change would shift every pair. 601 digits become 509 and 600 become 510; both give 255
  // bytes.
  if (length > kMaxHexDigits) length = length % 2 == 1 ? kMaxHexDigits - 1 : kMaxHexDigits;
  const uint8_t head[2] = {static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
  // Compares two length bytes plus the digits with one length byte plus the decoded bytes. Five
  // digits take 7 bytes against 4, so the extra is 3.
  if (storedExtra != nullptr) {
    *storedExtra = static_cast<int32_t>(sizeof head + length) - 1 - static_cast<int32_t>((length + 1) / 2);
  }
  return hctStreamPutShort(stream, static_cast<int16_t>(code | kHexDigitsFlag)) &&
         hctStreamWrite(stream, head, sizeof head) && hctStreamWrite(stream, hexText, length);
}
