// Fuzzes the entity decoders: the input, after a two-byte prefix, is decoded as one entity
// of every fixed DWG type, of the known entity classes, of a proxy (498) and of an unknown
// class, over a memory window that ends exactly with the input.
//
// Input: byte 0 chooses the version (R13, R14, R2000), byte 1 where the handle data
// start (in eighths of the data), the rest is the entity data after the object start.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "toolkit/codec/bit_reader.h"
#include "toolkit/dwg/detail/entity_decoding.h"
#include "toolkit/dwg/fuzz/fuzz_window.h"

namespace {

void decodeAs(const HctEntityFileInfo& info, uint16_t type, const uint8_t* data, size_t size,
              uint32_t handleStart) {
  HctBitReader reader;
  hctBitReaderOpenMemory(&reader, data, static_cast<uint32_t>(size));
  hctSetCurrentBitReader(&reader);
  HctEntityRead st;
  st.chain = HctEntityChain::kFromMode;
  st.handle = hctHandleFromU32(0x2A);
  st.dwgType = type;
  st.handleStart = handleStart;
  HctEntityHeader header;
  auto data2 = std::make_unique<HctEntityData>();
  if (hctDecodeEntityRecord(info, &st, &header, data2.get(), nullptr) == HctEntityResult::kDecoded)
    hctFreeDecodedEntity(info, &header, data2.get());
  hctSetCurrentBitReader(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 16) return 0;
  HctEntityFileInfo info;
  info.versionIndex = dwg_fuzz::versionIndexFrom(data[0]);
  dwg_fuzz::numberKnownClasses(&info.classes);
  info.adpartClass = 600;
  const dwg_fuzz::Window copy(data + 2, size - 2);
  const uint8_t* window = copy.data();
  const size_t length = copy.size();
  const uint32_t handleStart = static_cast<uint32_t>(length * 8 * (data[1] % 9) / 8);
  for (uint16_t type = 1; type <= 47; ++type) decodeAs(info, type, window, length, handleStart);
  for (uint16_t type : {498, 500, 501, 502, 503, 504, 505, 506, 600, 700})
    decodeAs(info, type, window, length, handleStart);
  return 0;
}
