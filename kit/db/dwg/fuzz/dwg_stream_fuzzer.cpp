// Fuzzes the readers of the DWG bit stream: a value-kind program taken from the input reads the
// rest of the input until an error or the end. No read may move past the end mark; whatever is
// left then survives takeBits and putBits unchanged.
//
// Input: byte 0 gives the program length L (1 to 32), the next L bytes are the program (one
// value kind per byte, cycled; the upper bits are a parameter), the rest is the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/dwg/dwg_text_trailer.h"
#include "kit/rx/error.h"

namespace {

constexpr int kMaxSteps = 20000;
constexpr int kKinds = 24;

void readKind(QvDwgStream& s, QvDwgR21Stream& wide, int kind, unsigned param) {
  std::uint64_t handle = 0;
  QvGePoint3d a, b;
  std::uint8_t bytes[128];
  switch (kind) {
    case 0: s.readBoolean(); break;
    case 1: s.readTwoBits(); break;
    case 2: s.readUInt8(); break;
    case 3: s.readRawShort(); break;
    case 4: s.readRawLong(); break;
    case 5: s.readRawDouble(); break;
    case 6: s.readInt16(); break;
    case 7: s.readInt32(); break;
    case 8: s.readInt64(); break;
    case 9: s.readDouble(); break;
    case 10: s.readDoubleWithDefault(param * 0.5); break;
    case 11: s.readHandleWithCode(handle); break;
    case 12: s.readString(); break;
    case 13: wide.readString(); break;
    case 14: s.readPoint2d(); break;
    case 15: s.readPoint3d(); break;
    case 16: s.readScale3d(); break;
    case 17: s.readLinePoints(a, b); break;
    case 18: s.readPoint3dWithDefault(QvGePoint3d(1, 2, param)); break;
    case 19: s.readReference(); break;
    case 20: s.readBytes(bytes, param * 8); break;
    case 21: s.readBits(1 + param * 5); break;
    case 22: s.seek(-std::int64_t(param) * 3, 1); break;
    default: s.setEndMark(s.endMark() - param); break;
  }
}

// takeBits of what is left, putBits into a fresh buffer at an odd position, take again: the
// same bits come back.
void checkBitRoundTrip(QvDwgStream& s) {
  QvDwgBitArray taken;
  s.takeBits(taken);
  QvArray<std::uint8_t> bytes;
  QvDwgStream out;
  out.attachBuffer(&bytes);
  out.writeBits(5, 3);
  out.putBits(taken);
  const std::uint32_t end = out.position();
  out.finishBuffer();
  QvDwgStream in;
  in.init(&bytes);
  in.setEndMark(end);
  in.readBits(3);
  QvDwgBitArray again;
  in.takeBits(again);
  if (again.bitCount != taken.bitCount || again.bytes.length() != taken.bytes.length()) std::abort();
  for (std::uint32_t k = 0; k < taken.bytes.length(); ++k)
    if (again.bytes[k] != taken.bytes[k]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1 << 20)) return 0;
  const size_t length = 1 + data[0] % 32;
  if (size < 1 + length) return 0;
  const std::uint8_t* program = data + 1;
  QvArray<std::uint8_t> record;
  record.insertRange(record.end(), data + 1 + length, data + size);

  QvDwgStream s;
  s.init(&record);
  QvDwgR21Stream wide;
  wide.init(&record);
  try {
    for (int step = 0; step < kMaxSteps; ++step) {
      const std::uint8_t op = program[step % length];
      const std::uint32_t before = s.position();
      readKind(s, wide, op % kKinds, op / kKinds);
      if (s.position() > before && s.position() > s.endMark()) std::abort();
    }
  } catch (const QvError&) {
  }
  try {
    if (s.position() <= s.endMark()) checkBitRoundTrip(s);
    QvDwgBitArray bits{record, std::uint32_t(record.length() * 8)}, text;
    qvSplitStringStream(bits, text);
  } catch (const QvError&) {
  }
  return 0;
}
