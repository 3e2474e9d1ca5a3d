/*
 * Converts one extended-data item between its memory form and its blob form, an 8-byte header
 * followed by the value. The writer derives the length from the group code where it can, and the
 * reader relies on the stored length. Callers read items in sequence from one stream until a read
 * returns 0.
 */
#include "toolkit/core/xdata_item.h"

#include <bit>
#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/stream.h"

// Item values are stored as the host holds them; blobs hold little-endian values.
static_assert(std::endian::native == std::endian::little, "extended-data values are stored little-endian");

namespace {

// Value length of an item by its code; -1 for codes whose item keeps its own length.
int fixedValueLength(int code) {
  if (code == 1001 || code == 1003 || code == 1005 || (code >= 1040 && code <= 1042)) return 8;
  if (code == 1002) return 1;
  if (code >= 1010 && code <= 1013) return 24;
  if (code == 1070) return 2;
  if (code == 1071) return 4;
  return -1;
}

}  // namespace

int hctWriteXdataItem(HctStream* stream, HctXdataItem* item) {
  if (stream == nullptr || item == nullptr) return 0;
  // Text is measured up to 255 bytes and stored without its NUL, which the reader puts back.
  int length = item->code == 1000 ? static_cast<int>(strnlen(item->value.text, kHctXdataValueCapacity - 1))
                                  : fixedValueLength(item->code);
  if (length < 0) length = item->length;
  if (length < 0 || length > kHctXdataValueCapacity) return 0;
  item->length = static_cast<int16_t>(length);
  uint8_t header[8] = {};
  // Low byte first: code 1071 is 0x042F, so the header starts 2F 04, then 04 00 for its length.
  header[0] = static_cast<uint8_t>(item->code & 0xFF);
  header[1] = static_cast<uint8_t>((item->code >> 8) & 0xFF);
  header[2] = static_cast<uint8_t>(length & 0xFF);
  header[3] = static_cast<uint8_t>((length >> 8) & 0xFF);
  return hctStreamWrite(stream, header, sizeof header) &&
         hctStreamWrite(stream, &item->value, static_cast<size_t>(length));
}

int hctReadXdataItem(HctStream* stream, HctXdataItem* item) {
  if (stream == nullptr || item == nullptr) return 0;
  uint8_t header[8];
  if (!hctStreamRead(stream, header, sizeof header)) return 0;
  auto code = static_cast<int16_t>(header[0] | (header[1] << 8));
  int length = header[2] | (header[3] << 8);
  // A text needs room for its terminator.
  int room = code == 1000 ? kHctXdataValueCapacity - 1 : kHctXdataValueCapacity;
  if (length > room) {
    hctReportFatal(5);
    return 0;
  }
  // The value goes into a zeroed local first, so a short read leaves the caller's item unchanged.
  decltype(item->value) value{};
  if (length > 0 && !hctStreamRead(stream, &value, static_cast<size_t>(length))) return 0;
  if (code == 1000) value.text[length] = '\0';
  item->code = code;
  item->length = code == 1004 ? static_cast<int16_t>(length) : 0;
  item->value = value;
  return 1;
}
