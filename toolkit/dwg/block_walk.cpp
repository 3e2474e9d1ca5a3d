/*
 * Steps through the block records that a drawing's control object lists and decodes each into an
 * HctBlockRecord, leaving what belongs to the block's entities, such as its begin, first, last and
 * end handles, in the walk. The walk holds the position and a small cache of handles, refilled
 * from the control object when the position leaves it. It must be reset before use. The reading
 * calls share one current bit reader, so the order of reads has to follow the order of the stored
 * data exactly.
 */
#include "toolkit/dwg/detail/block_walk.h"

#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/dwg/detail/control_objects.h"
#include "toolkit/dwg/detail/table_frame.h"
#include "toolkit/dwg/detail/table_readers.h"

namespace {

constexpr int16_t kAC1015 = 7;
constexpr uint32_t kPreviewPiece = 512;

// Reads count preview bytes into a new blob (pieces of 512). The blob, or null when
// there are none or memory is short (the bytes are consumed either way).
HctBlob* readPreview(uint32_t count) {
  if (count == 0) return nullptr;
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = blob != nullptr ? hctStreamOpenWrite(blob) : nullptr;
  uint8_t piece[kPreviewPiece];
  // Goes on reading without a stream so that the fields after the preview stay aligned; 1300 bytes
  // are taken as 512, 512 and 276. A damaged reader ends the loop early, however large the count.
  while (count > 0 && !hctBitReaderDamaged()) {
    const uint32_t n = count < kPreviewPiece ? count : kPreviewPiece;
    hctReadBytes(piece, n);
    if (stream != nullptr) hctStreamWrite(stream, piece, n);
    count -= n;
  }
  if (stream == nullptr || hctStreamClose(stream) != 1) {
    if (blob != nullptr) hctBlobFree(blob);
    return nullptr;
  }
  return blob;
}

int failBlock(HctBlockRecord* out) {
  hctFreeBlockRecordBlobs(out);
  return 0;
}

}  // namespace

// The count is that of the non-null entries, since hctRewindBlockControl compares it with an index
// that skips null handles.
void hctResetBlockWalk(HctDwgBlockWalk* walk, const HctHandle& control, uint32_t count) {
  *walk = HctDwgBlockWalk{};
  walk->control = control;
  walk->blockCount = count;
}

int hctRewindBlockControl(HctDwgFile* dwg, HctDwgBlockWalk* walk) {
  walk->cacheCount = 0;
  walk->cacheFirst = walk->nextIndex;
  ++walk->controlReads;
  uint32_t listed = 0;
  if (hctReadControlObject(dwg, walk->control, 0, &listed) != 1) return 0;
  // With entries A, null, B, C, a block count of 3 and nextIndex 1, A is passed over as index 0,
  // and B and C go into the cache as indexes 1 and 2.
  uint32_t index = 0;  // index among the non-null entries
  for (uint32_t i = 0; i < listed && walk->cacheCount < kHctBlockCacheSize; ++i) {
    HctHandle entry;
    hctReadHandle(&entry);
    if (hctBitReaderDamaged()) return 0;
    if (hctHandleIsNull(entry)) continue;
    if (index >= walk->blockCount) break;
    if (index >= walk->nextIndex) walk->cache[walk->cacheCount++] = entry;
    ++index;
  }
  return walk->cacheCount > 0 ? 1 : 0;
}

// Does not advance the walk: asking again gives the same handle. Only hctDwgNextBlock moves
// nextIndex.
int hctDwgNextBlockHandle(HctDwgFile* dwg, HctDwgBlockWalk* walk, HctHandle* handle) {
  *handle = HctHandle{};
  if (walk->nextIndex >= walk->blockCount) return 0;
  // The first comparison keeps the unsigned subtraction in the second from wrapping round.
  const bool cached = walk->nextIndex >= walk->cacheFirst &&
                      walk->nextIndex - walk->cacheFirst < walk->cacheCount;
  if (!cached && hctRewindBlockControl(dwg, walk) != 1) return 0;
  *handle = walk->cache[walk->nextIndex - walk->cacheFirst];
  return 1;
}

int hctReadBlockRecord(HctDwgFile* dwg, HctDwgBlockWalk* walk, const HctHandle& handle,
                       HctBlockRecord* out, uint8_t* xdataFlag) {
  hctInitBlockRecord(out);
  walk->blockEntity = walk->firstEntity = walk->lastEntity = walk->endBlockEntity = HctHandle{};
  HctTableFrame frame;
  const int begun = hctBeginTableFrame(dwg, handle, 0, xdataFlag, &frame);
  // An absent record counts as success with a placeholder, so the walk can go on past it; any
  // other failure returns 0.
  if (begun == kHctFrameAbsent) {
    out->placeholder = 1;
    out->handle = handle;
    return 1;
  }
  if (begun != kHctFrameRead) return 0;
  return hctDecodeBlockRecord(dwg->versionIndex, frame, walk, out);
}

int hctDecodeBlockRecord(int16_t versionIndex, const HctTableFrame& frame, HctDwgBlockWalk* walk,
                         HctBlockRecord* out) {
  // Repeated here because this function can also be called directly, with a frame already read and
  // the bit reader standing just behind it.
  hctInitBlockRecord(out);
  walk->blockEntity = walk->firstEntity = walk->lastEntity = walk->endBlockEntity = HctHandle{};
  const bool r2000 = versionIndex >= kAC1015;
  std::memcpy(out->name, frame.name, sizeof(out->name));
  std::memcpy(walk->name, frame.name, sizeof(walk->name));
  out->flags = frame.flags;
  out->xrefIndex = frame.xrefIndex;
  out->handle = frame.handle;
  out->reactorCount = frame.reactorCount;
  if (hctReadBit() != 0) out->flags |= kHctBlockAnonymous;
  if (hctReadBit() != 0) out->flags |= kHctBlockHasAttributes;
  if (hctReadBit() != 0) out->flags |= kHctBlockXref;
  out->overlaid = static_cast<uint8_t>(hctReadBit());
  if (r2000) out->loaded = static_cast<uint8_t>(hctReadBit());
  hctReadPoint3d(walk->basePoint);
  hctReadText(walk->xrefPath, kHctXrefPathCapacity - 1);
  uint32_t insertCount = 0;
  if (r2000) {
    // One non-zero byte per INSERT, closed by a zero byte; the data's end closes it too.
    while (hctReadRawChar() != 0 && !hctBitReaderDamaged()) ++insertCount;
    hctReadText(out->description, kHctBlockDescriptionCapacity - 1);
    uint32_t previewSize = 0;
    if (hctReadCount(&previewSize, 8) != 1) return 0;
    out->preview = readPreview(previewSize);
  }
  HctHandle owner;
  if (hctReadTableRecordHandles(out->handle, &owner, &out->extensionDictionary, frame.reactorCount,
                                &out->reactors) != 1)
    return failBlock(out);
  hctReadHandle(&walk->blockEntity);
  // For an external reference or an overlay no first and last handles are read, and both stay null
  // from the reset above.
  if ((out->flags & kHctBlockXref) == 0 && out->overlaid == 0) {
    hctReadHandle(&walk->firstEntity);
    hctReadHandle(&walk->lastEntity);
  }
  hctReadHandle(&walk->endBlockEntity);
  if (r2000) {
    // The handles are read only to get past them to the layout; three non-zero bytes counted above
    // mean three handles here.
    for (uint32_t i = 0; i < insertCount && !hctBitReaderDamaged(); ++i) {
      HctHandle insert;
      hctReadHandle(&insert);
    }
    hctReadHandle(&out->layout);
  }
  // One check covers the reads above that were not tested singly; failBlock then releases the
  // blobs already attached.
  if (hctBitReaderDamaged()) return failBlock(out);
  ++walk->recordsRead;
  if (!hctHandleIsNull(walk->blockEntity) && walk->blockEntity == walk->endBlockEntity)
    return failBlock(out);
  return 1;
}

int hctDwgNextBlock(HctDwgFile* dwg, HctDwgBlockWalk* walk, HctBlockRecord* out, uint8_t* xdataFlag) {
  HctHandle handle;
  if (hctDwgNextBlockHandle(dwg, walk, &handle) != 1) return 0;
  // Advanced before the record is read, so after a bad record the next call goes on with the one
  // behind it. If no handle could be fetched, the position stays.
  ++walk->nextIndex;
  return hctReadBlockRecord(dwg, walk, handle, out, xdataFlag);
}
