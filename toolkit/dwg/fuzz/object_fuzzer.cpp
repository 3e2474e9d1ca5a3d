// Fuzzes the object decoders: the input, after a four-byte prefix, is decoded as one object
// of every fixed object type, of every known object class, of a proxy object (499), of a
// declared class the toolkit does not decode and of an undeclared class, over a memory
// window that ends exactly with the input. The data bits are also read as the solid-model
// text of an "ADPART" entity.
//
// Input: byte 0 chooses the version (R13, R14, R2000), bytes 1 and 2 where the handle data
// start (in bits, little-endian, cut to the data), byte 3 the reactor count (0 to 3); the
// rest is the object's data after its object start.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_records.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/dwg/fuzz/fuzz_window.h"
#include "toolkit/dwg/detail/object_decoding.h"

namespace {

constexpr uint16_t kUndecodedClass = 600;

void decodeAs(const HctObjectFileInfo& info, uint16_t type, const uint8_t* data, uint32_t size,
              uint32_t handleStart, uint32_t reactors) {
  HctBitReader reader;
  hctBitReaderOpenMemory(&reader, data, size);
  hctSetCurrentBitReader(&reader);
  HctObjectRead st;
  st.handle = hctHandleFromU32(0x2A);
  st.dwgType = type;
  st.handleStart = handleStart;
  st.reactorCount = reactors;
  auto record = std::make_unique<HctObjectRecord>();
  if (hctDecodeObjectRecord(info, st, record.get()) == HctObjectResult::kDecoded)
    hctFreeDecodedObject(info, record.get());
  hctSetCurrentBitReader(nullptr);
}

void readAsSolidText(const uint8_t* data, size_t size) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctBlob* text = hctBlobNew(kHctDefaultChunkSize);
  HctStream* in = blob != nullptr ? hctStreamOpenWrite(blob) : nullptr;
  if (in != nullptr && size != 0) hctStreamWrite(in, data, size);
  if (in != nullptr) hctStreamClose(in);
  HctStream* out = text != nullptr ? hctStreamOpenWrite(text) : nullptr;
  if (out != nullptr) {
    hctReadSolidText(blob, out);
    hctStreamClose(out);
  }
  hctBlobFree(text);
  hctBlobFree(blob);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 1 << 16) return 0;
  HctObjectFileInfo info;
  info.versionIndex = dwg_fuzz::versionIndexFrom(data[0]);
  dwg_fuzz::numberKnownClasses(&info.classes);
  for (uint16_t number = 500; number <= kUndecodedClass; ++number) {
    HctClassRecord record{};
    record.classNumber = number;
    hctNoteObjectClass(&info, record);
  }
  const dwg_fuzz::Window copy(data + 4, size - 4);
  const uint8_t* window = copy.data();
  const size_t length = copy.size();
  const uint32_t bits = static_cast<uint32_t>(length * 8);
  const uint32_t wanted = uint32_t{data[1]} | uint32_t{data[2]} << 8;
  const uint32_t handleStart = wanted < bits ? wanted : bits;
  const uint32_t reactors = data[3] % 4;
  for (uint16_t type : {42, 72, 73, 79, 499, 601, 700})
    decodeAs(info, type, window, static_cast<uint32_t>(length), handleStart, reactors);
  for (int k = kHctClassXrecord; k < kHctKnownClassCount; ++k)
    decodeAs(info, static_cast<uint16_t>(500 + k), window, static_cast<uint32_t>(length), handleStart, reactors);
  readAsSolidText(window, length);
  return 0;
}
