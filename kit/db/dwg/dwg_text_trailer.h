// The text stream at the end of a 2007-format record's data part and the trailer that sizes
// it, read backwards from the data part's end E:
//   no texts:   one 0 bit;
//   otherwise:  the text bits, [raw short count >> 15 when count >= 0x8000],
//               raw short (count & 0x7FFF) | (0x8000 when the high short is there), one 1 bit.
#pragma once

#include <cstdint>

#include "kit/db/dwg/dwg_bit_array.h"
#include "kit/db/dwg/dwg_stream.h"

// Where a data part's text stream lies: its bits run from textStart to sizeStart.
struct QvDwgTextStreamPlace {
  std::uint32_t textStart = 0;
  std::uint32_t sizeStart = 0;
};

// Writes count bits of text (stream order) and their trailer at the stream's position.
void qvWriteTextStreamTrailer(QvDwgStream& out, const std::uint8_t* text, std::uint32_t count);
// Finds the text stream of the data part that ends at bit end and whose fields start at bit
// dataStart, reading the trailer where it lies through in (its position is left alone). Code 83
// when the trailer does not fit between dataStart and end or its count runs before dataStart.
QvDwgTextStreamPlace qvLocateTextStream(const QvDwgStream& in, std::uint32_t dataStart,
                                        std::uint32_t end);

// Appends the text stream with its trailer to data bits (kept inside the data of an older
// file's record).
void qvAppendStringStream(QvDwgBitArray& data, const QvDwgBitArray& text);
// The same into a copy of data.
QvDwgBitArray qvAppendStringStreamCopy(const QvDwgBitArray& data, const QvDwgBitArray& text);
// Cuts an appended text stream (found from the end) off data into text; data keeps the bits
// before it. Code 83 when the trailer is damaged.
void qvSplitStringStream(QvDwgBitArray& data, QvDwgBitArray& text);
