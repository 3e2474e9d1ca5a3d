// Fuzzes the table record decoders: the bit-coded records of R13 to R2000 (frame, fields
// and handles from a memory window) and the fixed-size records of the older layout.
//
// Input: byte 0 chooses the record kind (low nibble) and the version (bit 4: R2000, else
// R14; older layout: bits 5-6 give version index 1 to 4); the rest is the record's data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/dwg/detail/block_walk.h"
#include "toolkit/dwg/detail/table_frame.h"
#include "toolkit/dwg/detail/table_readers.h"

namespace {

// Frees the reactor blob a decoder may have attached. It also runs after a decode that failed,
// because the results are ignored, so each record starts as r{} with a null pointer.
template <class Record>
void release(Record* record) {
  if (record->reactors != nullptr) hctBlobFree(record->reactors);
}

// Decodes one bit-coded record in two steps: the frame is read first through the current bit
// reader, then the decoder for the same kind continues from that frame. Any other frame result
// skips the decoder.
void decodeBits(int kind, int16_t version, const uint8_t* data, uint32_t size) {
  HctBitReader reader;
  hctBitReaderOpenMemory(&reader, data, size);
  hctSetCurrentBitReader(&reader);
  // The order must match the cases of the switch below: entry 0 is the type for the layer case,
  // entry 9 the one for the default block record case.
  static const uint16_t types[] = {51, 57, 53, 61, 63, 65, 67, 69, 71, 49};
  // The kind is a nibble, so 10 to 15 wrap round to 0 to 5.
  const uint16_t type = types[kind % 10];
  HctTableFrame frame;
  if (hctReadTableFrame(type, hctHandleFromU32(0x2A), 2, &frame) == kHctFrameRead) {
    switch (kind % 10) {
      case 0: { HctLayerRecord r{}; hctDecodeLayer(version, frame, &r); release(&r); break; }
      case 1: { HctLinetypeRecord r{}; hctDecodeLinetype(version, frame, &r); release(&r); break; }
      case 2: { HctTextStyleRecord r{}; hctDecodeTextStyle(version, frame, &r); release(&r); break; }
      case 3: { HctViewRecord r{}; hctDecodeView(version, frame, &r); release(&r); break; }
      case 4: { HctUcsRecord r{}; hctDecodeUcs(version, frame, &r); release(&r); break; }
      case 5: { HctVportRecord r{}; hctDecodeVport(version, frame, &r); release(&r); break; }
      case 6: { HctAppIdRecord r{}; hctDecodeAppId(frame, &r); release(&r); break; }
      case 7: { HctDimStyleRecord r{}; hctDecodeDimStyle(version, nullptr, frame, &r); release(&r); break; }
      case 8: { HctVpEntHdrRecord r{}; hctDecodeVpEntHdr(frame, &r); break; }
      default: {
        HctDwgBlockWalk walk;
        HctBlockRecord r{};
        // Block records have their own clean-up, which runs only after a successful decode.
        if (hctDecodeBlockRecord(version, frame, &walk, &r) == 1) hctFreeBlockRecordBlobs(&r);
        break;
      }
    }
  }
  // The reader is a local, so the global pointer to it is cleared before it goes out of scope.
  hctSetCurrentBitReader(nullptr);
}

// Needs no frame or current bit reader: each decoder gets the raw bytes and their size directly.
// The kinds follow the same order as in decodeBits except the last two, where 8 is the block and 9
// the viewport entity header.
void decodeFixed(int kind, int16_t version, const uint8_t* data, uint32_t size) {
  int16_t index = 0;
  int32_t offset = 0;
  switch (kind % 10) {
    case 0: { HctLayerRecord r{}; hctR12DecodeLayer(data, size, version, &r, &index); break; }
    case 1: { HctLinetypeRecord r{}; hctR12DecodeLinetype(data, size, version, &r); break; }
    case 2: { HctTextStyleRecord r{}; hctR12DecodeTextStyle(data, size, version, &r); break; }
    case 3: { HctViewRecord r{}; hctR12DecodeView(data, size, version, &r); break; }
    case 4: { HctUcsRecord r{}; hctR12DecodeUcs(data, size, version, &r); break; }
    case 5: { HctVportRecord r{}; hctR12DecodeVport(data, size, version, &r); break; }
    case 6: { HctAppIdRecord r{}; hctR12DecodeAppId(data, size, version, &r); break; }
    case 7: { HctDimStyleRecord r{}; hctR12DecodeDimStyle(data, size, version, nullptr, &r); break; }
    case 8: { HctBlockRecord r{}; hctR12DecodeBlock(data, size, version, &r, &offset); break; }
    default: { HctVpEntHdrRecord r{}; hctR12DecodeVpEntHdr(data, size, version, &r); break; }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t choice = data[0];
  // An exact-size copy so that a read past the data is caught.
  std::vector<uint8_t> body(data + 1, data + size);
  const uint32_t n = static_cast<uint32_t>(body.size());
  const uint8_t* bytes = body.empty() ? nullptr : body.data();
  // Bit 7 chooses the layout. For example, 0x13 decodes kind 3 bit-coded with version index 7,
  // while 0xC5 decodes kind 5 fixed-size with index 1 + 2 = 3.
  if ((choice & 0x80) == 0) {
    decodeBits(choice & 0x0F, (choice & 0x10) != 0 ? 7 : 6, bytes, n);
  } else {
    decodeFixed(choice & 0x0F, static_cast<int16_t>(1 + ((choice >> 5) & 3)), bytes, n);
  }
  return 0;
}
