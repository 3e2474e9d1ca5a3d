/*
 * Places a record's text bits behind its data bits and finds them again from the end. The trailer
 * writer puts the size after the text and the flag last, so the locator can start at the final bit
 * and step back. Append and split apply these two to whole bit arrays.
 */
#include "kit/db/dwg/dwg_text_trailer.h"

#include "kit/db/core/object/core_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr std::uint32_t kHighCountFlag = 0x8000;

// The raw short at bit at, the stream's position left where it is.
std::uint16_t rawShortAt(const QvDwgStream& in, std::uint32_t at) {
  return __builtin_bswap16(std::uint16_t(in.bitsAt(at, 16)));
}

}  // namespace

void qvWriteTextStreamTrailer(QvDwgStream& out, const std::uint8_t* text, std::uint32_t count) {
  if (count == 0) return out.writeBoolean(false);
  out.putBitRun(text, count);
  const bool high = count >= kHighCountFlag;
  // For count 0x12345 the high short is 2 and the low one 0xA345, which is 0x2345 with the flag;
  // the locator adds 2 << 15 to 0x2345.
  if (high) out.writeRawShort(std::int16_t(count >> 15));
  out.writeRawShort(std::int16_t((count & 0x7FFF) | (high ? kHighCountFlag : 0)));
  out.writeBoolean(true);
}

QvDwgTextStreamPlace qvLocateTextStream(const QvDwgStream& in, std::uint32_t dataStart,
                                        std::uint32_t end) {
  if (end <= dataStart) qvRaise(eQvObjectImproperlyRead);
  // The trailer is read where it lies, the stream's position left alone.
  QvDwgTextStreamPlace place{end - 1, end - 1};
  if (in.bitsAt(end - 1, 1) != 0) {
    // Room is tested before each step back, since these unsigned positions would wrap below zero.
    if (end - 1 - dataStart < 16) qvRaise(eQvObjectImproperlyRead);
    place.sizeStart = end - 17;
    const std::uint16_t low = rawShortAt(in, place.sizeStart);
    std::uint32_t count = low & 0x7FFF;
    if (low & kHighCountFlag) {
      if (place.sizeStart - dataStart < 16) qvRaise(eQvObjectImproperlyRead);
      place.sizeStart -= 16;
      count += std::uint32_t(rawShortAt(in, place.sizeStart)) << 15;
    }
    if (count > place.sizeStart - dataStart) qvRaise(eQvObjectImproperlyRead);
    place.textStart = place.sizeStart - count;
  }
  return place;
}

void qvAppendStringStream(QvDwgBitArray& data, const QvDwgBitArray& text) {
  // The text goes on as a bare pointer and a bit count, so its bytes must cover that count.
  if (std::uint64_t(text.bytes.length()) * 8 < text.bitCount) qvRaiseInvalidIndex();
  QvDwgStream out;
  out.attachBuffer(&data.bytes);
  out.seek(data.bitCount, 0);
  qvWriteTextStreamTrailer(out, text.bytes.begin(), text.bitCount);
  data.bitCount = out.position();
  out.finishBuffer();
}

QvDwgBitArray qvAppendStringStreamCopy(const QvDwgBitArray& data, const QvDwgBitArray& text) {
  QvDwgBitArray copy = data;
  qvAppendStringStream(copy, text);
  return copy;
}

void qvSplitStringStream(QvDwgBitArray& data, QvDwgBitArray& text) {
  QvDwgStream in;
  in.attachBits(&data);
  const QvDwgTextStreamPlace place = qvLocateTextStream(in, 0, data.bitCount);
  in.seek(place.textStart, 0);
  in.setEndMark(place.sizeStart);
  // Taken before data is shortened, because in reads from data's own bytes.
  in.takeBits(text);
  data.bitCount = place.textStart;
  data.bytes.resize((place.textStart + 7) / 8);
  // Clears the text bits left in the last kept byte: with textStart 13, rest is 5 and the mask
  // 0xF8 keeps the top five bits.
  if (const unsigned rest = place.textStart % 8)
    data.bytes.at(place.textStart / 8) &= std::uint8_t(0xFF00 >> rest);
}
