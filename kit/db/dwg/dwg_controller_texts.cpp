/*
 * Reads and writes texts as a byte count followed by the characters. Both readers share one path:
 * the count is decoded and checked for its sign, the bytes are fetched in steps, and a terminator
 * is left off before the conversion to a wide string. The writers convert to narrow characters
 * first, because the count is in bytes of the code page.
 */
#include "kit/db/dwg/dwg_controller_texts.h"

#include <algorithm>
#include <cstdint>

#include "kit/db/core/object/core_messages.h"
#include "kit/rx/ansi_string.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// bytes is 2 or 4; the result is wider than either so that a negative count survives for the
// caller to test.
std::int64_t readCount(QvStreamBuf& stream, int bytes) {
  std::uint8_t b[4] = {};
  stream.getBytes(b, std::uint32_t(bytes));
  // The cast restores the sign: the bytes FF FF give -1, not 65535.
  if (bytes == 2) return std::int16_t(b[0] | b[1] << 8);
  return std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                      std::uint32_t(b[3]) << 24);
}

void writeCount(QvStreamBuf& stream, std::uint32_t count, int bytes) {
  // With two bytes only the low half of count is written, so the caller has to keep it in range.
  const std::uint8_t b[4] = {std::uint8_t(count), std::uint8_t(count >> 8),
                             std::uint8_t(count >> 16), std::uint8_t(count >> 24)};
  stream.putBytes(b, std::uint32_t(bytes));
}

// count bytes of the stream; the buffer grows only with what was read, so a count far beyond
// the stream fails in the stream without a large allocation first.
QvArray<char> readRun(QvStreamBuf& stream, std::uint32_t count) {
  constexpr std::uint32_t kChunk = 1 << 16;
  QvArray<char> bytes;
  for (std::uint32_t done = 0; done < count;) {
    // A count of 100000 is read as 65536 bytes and then 34464.
    const std::uint32_t step = std::min(kChunk, count - done);
    bytes.resize(done + step);
    stream.getBytes(bytes.mutableData() + done, step);
    done += step;
  }
  return bytes;
}

QvString readText(QvStreamBuf& stream, int countBytes, bool terminated, QvCodePageId codePage) {
  const std::int64_t count = readCount(stream, countBytes);
  if (count < 0) qvRaise(eQvObjectImproperlyRead);
  const QvArray<char> bytes = readRun(stream, std::uint32_t(count));
  // All count bytes have been consumed by now, terminator included, so the stream stands after the
  // text even when the result is empty, as for a count of 1.
  const std::int64_t length = terminated ? count - 1 : count;
  if (length <= 0) return QvString();
  return QvString(bytes.begin(), int(length), codePage);
}

}  // namespace

QvString qvDwgReadShortText(QvStreamBuf& stream, QvCodePageId drawingCodePage) {
  return readText(stream, 2, true, drawingCodePage);
}

void qvDwgWriteShortText(QvStreamBuf& stream, const QvString& text, QvCodePageId drawingCodePage) {
  const QvAnsiString narrow(text, drawingCodePage);
  // Checked before anything is written. The longest text has 32766 bytes, which with the zero
  // makes 32767, the largest signed 16-bit count.
  if (narrow.length() >= 0x7FFF) qvRaise(eQvOutOfRange);
  writeCount(stream, std::uint32_t(narrow.length() + 1), 2);
  stream.putBytes(narrow.c_str(), std::uint32_t(narrow.length() + 1));
}

QvString qvDwgReadLongText(QvStreamBuf& stream) {
  return readText(stream, 4, false, kQvCodePageThreadAnsi);
}

void qvDwgWriteLongText(QvStreamBuf& stream, const QvString& text) {
  const QvAnsiString narrow(text, kQvCodePageThreadAnsi);
  writeCount(stream, std::uint32_t(narrow.length()), 4);
  stream.putBytes(narrow.c_str(), std::uint32_t(narrow.length()));
}
