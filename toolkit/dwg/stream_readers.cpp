/*
 * Three independent readers work on an HctStream: one fills it from the current bit reader, one
 * takes two doubles from it, and one takes a text line ended by CR, LF or two such bytes.
 */
#include "toolkit/dwg/detail/stream_readers.h"

#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/stream.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/codec/raw_double.h"

namespace {
constexpr uint32_t kCopyPiece = 512;
}

int hctStreamCopyFromBits(HctStream* stream, uint32_t byteCount) {
  // The product is taken in 64 bits, since in 32 bits a count of 536,870,912 would wrap to 0 and
  // pass.
  if (uint64_t{byteCount} * 8 > hctBitsLeft()) {
    hctReportFatal(5);
    hctCurrentBitReader()->damaged = 1;
    return 0;
  }
  uint8_t piece[kCopyPiece];
  int ok = 1;
  while (byteCount > 0) {
    const uint32_t n = byteCount < kCopyPiece ? byteCount : kCopyPiece;
    hctReadBytes(piece, n);
    // After a failed write the loop reads on without writing, so the bit reader still moves past
    // all byteCount bytes.
    if (ok == 1) ok = hctStreamWrite(stream, piece, n);
    byteCount -= n;
  }
  return ok;
}

int hctStreamReadPoint2d(HctStream* stream, double out[2]) {
  uint8_t bytes[16];
  if (hctStreamRead(stream, bytes, sizeof bytes) != 1) return 0;
  out[0] = hctDoubleFromBytes(bytes);
  out[1] = hctDoubleFromBytes(bytes + 8);
  return 1;
}

// A line that fills size bytes before its end comes back with *endFlag 0 and no terminating zero.
uint32_t hctStreamReadLine(HctStream* stream, char* buffer, uint32_t size, int* endFlag) {
  *endFlag = 0;
  uint32_t count = 0;
  uint8_t byte;
  while (count < size && hctStreamGetByte(stream, &byte) == 1) {
    buffer[count++] = static_cast<char>(byte);
    if (byte != '\r' && byte != '\n') continue;
    *endFlag = 1;
    uint8_t next;
    // A second CR or LF belongs to the same line end; another byte goes back for the next call.
    if (hctStreamGetByte(stream, &next) == 1 && next != '\r' && next != '\n')
      hctStreamUngetByte(stream, next);
    // The zero takes the place of the line end and is counted: "AB" with CR LF returns 3.
    buffer[count - 1] = '\0';
    return count;
  }
  if (count < size && count > 0) buffer[count] = '\0';  // the stream ended inside a line
  return count;
}
