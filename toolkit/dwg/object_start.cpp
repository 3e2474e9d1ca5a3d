#include "toolkit/dwg/detail/object_start.h"

#include <algorithm>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/stream.h"
#include "toolkit/codec/crc.h"
#include "toolkit/dwg/detail/stream_readers.h"
#include "toolkit/codec/xdata_reader.h"

namespace {

constexpr int16_t kAC1015 = 7;

// Where the object's data lie and how they are split into blocks.
struct ObjectLayout {
  HctBitFileBlocks blocks;
  uint32_t dataSize = 0;     // bytes of object data (CRC excluded)
  uint32_t firstLoad = 0;    // bytes of the first block
  uint64_t next = 0;         // file position after the object's CRC
};

// Reads the size words at position, where the file stands (a seek there only clears an
// end mark). false for a damaged size or one past the file.
bool readLayout(HctDwgFile* dwg, uint32_t position, ObjectLayout* out) {
  uint8_t words[4];
  if ((hctSysFeof(dwg->file) != 0 && hctSysFseek(dwg->file, position, 0) != 0) ||
      hctSysFread(words, 1, 2, dwg->file) != 2)
    return false;
  const uint32_t w1 = hctLoadU16(words);
  HctBitFileBlocks& b = out->blocks;
  b.file = dwg->file;
  b.fileSize = dwg->header.fileSize;  // measured once when the file was opened
  b.objectStart = position;
  if ((w1 & 0x8000) == 0) {
    b.dataStart = position + 2;
    b.blockCount = 1;
    out->dataSize = w1;
    out->firstLoad = w1;
  } else {
    if (hctSysFread(words + 2, 1, 2, dwg->file) != 2) return false;
    const uint32_t w2 = hctLoadU16(words + 2);
    if (w2 == 0 || w2 > INT16_MAX) return false;  // not a two-word size
    b.dataStart = position + 4;
    b.blockCount = static_cast<int16_t>(w2);
    b.largeObject = 1;
    out->dataSize = (w1 & 0x7FFF) + 32768 * w2;
    out->firstLoad = w1;  // the top bit counts as 32,768
  }
  b.firstBlockSize = out->firstLoad;
  out->next = uint64_t{b.dataStart} + out->dataSize + 2;
  return out->next <= dwg->header.fileSize;
}

// Copies the extended data into the state's buffer. false when a record is negative, does
// not fit or its handle is damaged.
bool readExtendedData(HctDwgFile* dwg, uint8_t* present) {
  uint32_t filled = 0;
  *present = 0;
  for (;;) {
    const int16_t size = hctReadBitShort();
    if (size == 0) break;
    if (size < 0 || hctBitReaderDamaged()) return false;
    const uint8_t code = hctReadRawChar();
    const uint32_t counter = code & 0x0F;
    const uint32_t need = 2 + 1 + counter + uint32_t(size);
    if (counter > 8 || filled + need + 2 > kHctObjectXdataSize) return false;
    uint8_t* p = dwg->xdata + filled;
    p[0] = static_cast<uint8_t>(size & 0xFF);
    p[1] = static_cast<uint8_t>(size >> 8);
    p[2] = code;
    if (hctReadBytes(p + 3, counter) != 1 || hctReadBytes(p + 3 + counter, uint32_t(size)) != 1)
      return false;
    filled += need;
    *present = 1;
  }
  dwg->xdata[filled] = 0;
  dwg->xdata[filled + 1] = 0;
  dwg->xdataFilled = filled + 2;
  return !hctBitReaderDamaged();
}

// Copies an entity's proxy graphics into a new blob. false when they cannot be read.
bool readProxyGraphics(HctBlob** out) {
  const uint32_t size = static_cast<uint32_t>(hctReadRawLong());
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* cursor = blob != nullptr ? hctStreamOpenWrite(blob) : nullptr;
  const int copied = cursor != nullptr ? hctStreamCopyFromBits(cursor, size) : 0;
  const int closed = cursor != nullptr ? hctStreamClose(cursor) : 0;
  if (copied != 1 || closed != 1) {
    hctBlobFree(blob);
    return false;
  }
  if (out != nullptr) *out = blob;
  else hctBlobFree(blob);
  return true;
}

// Loads the object's first block and sets the bit reader up over it.
bool loadObject(HctDwgFile* dwg, const ObjectLayout& layout) {
  const uint64_t inFile = dwg->header.fileSize - layout.blocks.dataStart;
  const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(layout.firstLoad, inFile));
  if (want > dwg->readBufferSize) return false;
  const size_t loaded = hctSysFread(dwg->readBuffer, 1, want, dwg->file);
  hctBitReaderOpenFile(&dwg->reader, dwg->readBuffer, dwg->readBufferSize,
                       static_cast<uint32_t>(loaded), layout.blocks);
  hctSetCurrentBitReader(&dwg->reader);
  return loaded == want;
}

}  // namespace

uint16_t hctBeginObject(HctDwgFile* dwg, HctHandle* handle, uint8_t* xdataFlag, int entityFlag,
                        HctBlob** proxyGraphics) {
  if (proxyGraphics != nullptr) *proxyGraphics = nullptr;
  if (xdataFlag != nullptr) *xdataFlag = 0;
  bool fromMap = dwg->sought != 0;
  dwg->sought = 0;
  const uint32_t objectsEnd = dwg->map.mapPosition != 0
                                  ? dwg->map.mapPosition
                                  : dwg->header.records[kHctSectionObjectMap].position;
  for (;;) {
    const int64_t position = hctSysFtell(dwg->file);
    if (position < 0 || position >= objectsEnd) return 0;
    ObjectLayout layout;
    if (!readLayout(dwg, static_cast<uint32_t>(position), &layout)) return 0;
    dwg->nextObjectPosition = static_cast<uint32_t>(layout.next);
    if (!loadObject(dwg, layout)) return 0;

    const uint16_t type = static_cast<uint16_t>(hctReadBitShort());
    if (dwg->versionIndex >= kAC1015) dwg->reader.bitSize = static_cast<uint32_t>(hctReadRawLong());
    HctHandle own{};
    hctReadHandle(&own);
    // An object found through the map must carry the handle the map gave it.
    if (fromMap && !(own == dwg->soughtObject)) return 0;
    fromMap = false;
    if (type == 0) {
      if (hctSysFseek(dwg->file, static_cast<int64_t>(layout.next), 0) != 0) return 0;
      continue;
    }
    dwg->currentObject = own;
    if (handle != nullptr) *handle = own;

    uint8_t present = 0;
    if (!readExtendedData(dwg, &present)) return 0;
    if (xdataFlag != nullptr) *xdataFlag = present;
    if (entityFlag != 0 && hctReadBit() == 1 && !readProxyGraphics(proxyGraphics)) return 0;
    if (dwg->versionIndex < kAC1015) dwg->reader.bitSize = static_cast<uint32_t>(hctReadRawLong());
    if (entityFlag == 0) {
      hctReadCount(&dwg->reader.reactorCount, 8);
      if (layout.blocks.blockCount == 1 && layout.dataSize < dwg->reader.bitSize / 8) return 0;
    }
    if (hctBitReaderDamaged()) {
      if (proxyGraphics != nullptr && *proxyGraphics != nullptr) {
        hctBlobFree(*proxyGraphics);
        *proxyGraphics = nullptr;
      }
      return 0;
    }
    return type;
  }
}

int hctObjectXdataBlob(const HctDwgFile* dwg, HctBlob** out) {
  *out = nullptr;
  if (dwg->xdata == nullptr || dwg->xdataFilled <= 2) return 1;
  HctXdataBuffer buffer;
  buffer.data = dwg->xdata;
  buffer.filled = dwg->xdataFilled < kHctObjectXdataSize ? dwg->xdataFilled : kHctObjectXdataSize;
  buffer.form = HctXdataForm::kR13;
  if (hctXdataToBlob(&buffer, nullptr, nullptr, out) == 1) return 1;
  hctSetLastError(kHctErrResolveEntityXdata);
  return 0;
}
