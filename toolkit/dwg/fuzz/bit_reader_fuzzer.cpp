// Fuzzes the DWG bit reader: reads every code in a data-driven sequence until the bits run
// out, over a memory window, a blob stream source or an object split in file blocks; then
// walks the same bytes as extended data in each of its three forms.
//
// Input: byte 0 chooses the source, byte 1 the program length L (1 to 32), the next L
// bytes are the program (one operation per byte, cycled), the rest is the data.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/dwg/fuzz/fuzz_window.h"
#include "toolkit/dwg/detail/stream_readers.h"
#include "toolkit/codec/xdata_reader.h"

namespace {

constexpr int kMaxSteps = 20000;

// Runs one operation; param is the upper bits of the program byte.
void runOperation(int op, uint32_t param, HctStream* sink) {
  double d[3], e[3];
  const double defaults[3] = {1.0, -2.0, 0.5};
  HctHandle h;
  HctHandleRef ref;
  static char text[65536];
  static uint8_t bytes[8 * 64];
  uint32_t count;
  switch (op) {
    case 0: hctReadBit(); break;
    case 1: hctReadBitPair(); break;
    case 2: hctReadBitShort(); break;
    case 3: hctReadRawChar(); break;
    case 4: hctReadRawShort(); break;
    case 5: hctReadBitLong(); break;
    case 6: hctReadRawLong(); break;
    case 7: hctReadRawDouble(d); break;
    case 8: hctReadBitDouble(d); break;
    case 9: hctReadBitDoubleDefault(d, 1.0); break;
    case 10: hctReadPoint3d(d); break;
    case 11: hctReadPoint2dRaw(d); break;
    case 12: hctReadPointDefault(d, defaults); break;
    case 13: hctReadFlaggedPoint(d); break;
    case 14: hctReadLinePoints(d, e); break;
    case 15: hctReadBytes(bytes, param * 64 / 8); break;
    case 16: hctReadText(text, param == 7 ? 65535 : param * 40); break;
    case 17: hctReadHandle(&h); break;
    case 18: hctReadHandleRef(&ref); break;
    case 19: {
      const HctHandle base = hctHandleFromU64(0xFFFFFFFFFFFFFFF0ull + param);
      hctReadRelativeHandle(&base, &h);
      break;
    }
    case 20: hctReadCount(&count, param); break;
    case 21: hctSkipBits(param * 997 + 1); break;
    case 22: hctBitTell(); break;
    case 23: hctStreamCopyFromBits(sink, param * 300); break;
    default: break;
  }
}

void readBits(const uint8_t* program, size_t programLength) {
  HctBlob* sinkBlob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* sink = hctStreamOpenWrite(sinkBlob);
  for (int step = 0; step < kMaxSteps && hctBitsLeft() > 0; ++step) {
    const uint8_t code = program[static_cast<size_t>(step) % programLength];
    runOperation(code % 24, code >> 5, sink);
  }
  hctStreamClose(sink);
  hctBlobFree(sinkBlob);
}

void fromMemory(const uint8_t* program, size_t programLength, const uint8_t* data, size_t size) {
  HctBitReader reader;
  hctBitReaderOpenMemory(&reader, data, static_cast<uint32_t>(size));
  hctSetCurrentBitReader(&reader);
  readBits(program, programLength);
  hctSetCurrentBitReader(nullptr);
}

void fromStream(const uint8_t* program, size_t programLength, const uint8_t* data, size_t size) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = hctStreamOpenWrite(blob);
  hctStreamWrite(out, data, size);
  hctStreamClose(out);
  HctStream* in = hctStreamOpenRead(blob);
  // A small buffer: refills happen every few bytes.
  std::vector<uint8_t> buffer(37);
  HctBitReader reader;
  hctBitReaderOpenStream(&reader, buffer.data(), static_cast<uint32_t>(buffer.size()), in,
                         static_cast<uint32_t>(size) + 16);
  hctSetCurrentBitReader(&reader);
  readBits(program, programLength);
  hctSetCurrentBitReader(nullptr);
  hctStreamFree(in);
  hctBlobFree(blob);
}

void fromFileBlocks(const uint8_t* program, size_t programLength, const uint8_t* data,
                    size_t size) {
  if (size == 0) return;
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return;
  static std::vector<uint8_t> buffer(kHctReadBufferSize);
  HctBitFileBlocks blocks;
  blocks.file = file;
  blocks.firstBlockSize = static_cast<uint32_t>(size < 40000 ? size : 40000);
  // Claims blocks beyond the data too: those reads come short or empty.
  const size_t claimed = 1 + (size - blocks.firstBlockSize) / 32768 + (size & 1);
  blocks.blockCount = static_cast<int16_t>(claimed < 2000 ? claimed : 2000);
  std::memcpy(buffer.data(), data, blocks.firstBlockSize);
  HctBitReader reader;
  hctBitReaderOpenFile(&reader, buffer.data(), kHctReadBufferSize, blocks.firstBlockSize, blocks);
  hctSetCurrentBitReader(&reader);
  readBits(program, programLength);
  hctSetCurrentBitReader(nullptr);
  std::fclose(file);
}

void walkXdata(const uint8_t* data, size_t size) {
  for (HctXdataForm form : {HctXdataForm::kR13, HctXdataForm::kOlder, HctXdataForm::kText}) {
    HctXdataBuffer buffer;
    buffer.data = data;
    buffer.filled = static_cast<uint32_t>(size < kHctXdataBufferSize ? size : kHctXdataBufferSize);
    buffer.form = form;
    hctRewindXdata(&buffer);
    HctXdataItem item;
    for (int i = 0; i < 40000 && hctNextXdataItem(&buffer, &item) == 1; ++i) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 3) return 0;
  const uint8_t mode = input[0];
  const size_t programLength = 1 + input[1] % 32;
  if (size < 2 + programLength) return 0;
  const uint8_t* program = input + 2;
  const uint8_t* data = program + programLength;
  const size_t dataSize = size - 2 - programLength;
  const dwg_fuzz::Window copy(data, dataSize);
  const uint8_t* bytes = copy.data();
  switch (mode % 3) {
    case 0: fromMemory(program, programLength, bytes, dataSize); break;
    case 1: fromStream(program, programLength, bytes, dataSize); break;
    default: fromFileBlocks(program, programLength, bytes, dataSize); break;
  }
  walkXdata(bytes, dataSize);
  return 0;
}
