// The objects of the known classes other than dictionaries, layouts and DIMASSOC, and the
// raw form of undecoded classes.
#include <cstdint>
#include <cstring>

#include "toolkit/dwg/detail/object_decoders.h"

namespace {

// Decodes the type-specific part of c.record for one object from the current bit reader, whose
// position the functions share: reads must follow file order, since each one starts where the last
// ended. The usual path is data fields first, then hctReadObjectHandles for the common handles,
// then any handles the type adds. Variable-length data end up in blobs that the record's fields
// point to. Failure is not returned: it shows as a damaged reader, which also ends the loops, or
// as c.failed.
constexpr int16_t kR2000 = kHctVersionR2000;
// Longest raw byte run a count may declare (its bit count must fit 32 bits).
constexpr uint32_t kMaxRawBytes = UINT32_MAX / 8;

// A BL byte count and that many bytes into a new blob (no blob for 0). A count beyond the
// data left marks the reader damaged.
uint32_t readByteBlock(HctObjectDecoding& c, HctBlob** blob) {
  uint32_t count = 0;
  if (hctReadCount(&count, 8) != 1 || count == 0) return 0;
  // The product count * 8 below is formed in 32 bits: 536870911 bytes give 4294967288 bits and
  // still fit, one byte more would wrap to 0.
  if (count > kMaxRawBytes) {
    hctMarkReaderDamaged();
    return 0;
  }
  HctBlobOut out;
  hctCopyBitsToBlob(&out, count * 8, 4096);
  // A copy that damaged the reader makes no blob, yet the declared count is still returned.
  if (hctBitReaderDamaged() == 0) hctFinishObjectBlob(c, out, blob);
  return count;
}

// 2RD into two reals.
void readPoint2Raw(HctPoint2d* out) { hctReadPoint2(out); }

// Twelve BD read row by row (three rows of four) and stored column by column.
void readTransform(double out[12]) {
  // The value at row 1, column 2 is the seventh one read and goes to out[7]; the fourth column
  // ends up in out[9] to out[11].
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) out[column * 3 + row] = hctReadBD();
}

}  // namespace

void hctDecodeXrecord(HctObjectDecoding& c) {
  HctXrecordData& x = c.record->data.xrecord;
  const uint32_t bytes = readByteBlock(c, &x.data);
  // The size is in bits, so 5 bytes give 40. It follows the blob and not the count, because
  // readByteBlock can return a count without having made a blob.
  x.dataSize = static_cast<int32_t>(x.data != nullptr ? bytes * 8 : 0);
  // Older files do not hold this field; reading it there would consume bits that belong to what
  // follows.
  if (c.info.versionIndex >= kR2000) x.cloning = hctReadBitShort();
  hctReadObjectHandles(c.st, c.record);
}

void hctDecodeIdBuffer(HctObjectDecoding& c) {
  HctIdBufferData& ids = c.record->data.idBuffer;
  // The byte is dropped, but it must be consumed or the count after it would be read eight bits
  // early.
  hctReadRawChar();
  ids.idCount = hctReadCountedHandles(c, &ids.ids);
}

void hctDecodeDictionaryVar(HctObjectDecoding& c) {
  HctDictionaryVarData& var = c.record->data.dictionaryVar;
  var.schema = hctReadRawChar();
  hctReadTextField(var.value, sizeof var.value);
  hctReadObjectHandles(c.st, c.record);
}

void hctDecodeImageDefReactor(HctObjectDecoding& c) {
  HctImageDefReactorData& reactor = c.record->data.imageDefReactor;
  reactor.classVersion = hctReadBitLong();
  hctReadObjectHandles(c.st, c.record);
  // The blob copies the eight bytes of the record's owner handle, so it is built after the common
  // handles have been read.
  HctBlobOut out;
  out.bytes(c.record->owner.bytes, 8);
  hctFinishObjectBlob(c, out, &reactor.owner);
}

void hctDecodeImageDef(HctObjectDecoding& c) {
  HctImageDefData& def = c.record->data.imageDef;
  def.classVersion = hctReadBitLong();
  readPoint2Raw(&def.sizeInPixels);
  hctReadTextField(def.fileName, sizeof def.fileName);
  def.loaded = static_cast<int16_t>(hctReadBit());
  def.resolutionUnits = hctReadRawChar();
  readPoint2Raw(&def.pixelSize);
  hctReadObjectHandles(c.st, c.record);
}

void hctDecodeLayerIndex(HctObjectDecoding& c) {
  HctLayerIndexData& index = c.record->data.layerIndex;
  index.timeStamp1 = hctReadBitLong();
  index.timeStamp2 = hctReadBitLong();
  uint32_t count = 0;
  // A zero BL and the length of an empty T each shrink to a 2-bit code, hence 4: with 40 bits
  // left, at most 10 entries can be real.
  hctReadCount(&count, 4);  // per entry at least a BL and an empty T
  if (count != 0) {
    HctBlobOut names;
    char name[256];
    for (uint32_t i = 0; i < count && hctBitReaderDamaged() == 0; ++i) {
      names.i32(hctReadBitLong());
      hctReadTextField(name, sizeof name);
      const size_t length = std::strlen(name);
      // Names are packed without a terminator, so the length must precede them: "WALLS" takes 4 +
      // 2 + 5 = 11 bytes. The 256-byte buffer keeps the length within 16 bits.
      names.i16(static_cast<int16_t>(length));
      names.bytes(name, length);
    }
    hctFinishObjectBlob(c, names, &index.entryNames);
  }
  hctReadObjectHandles(c.st, c.record);
  // The handles reuse the count of the names, so handle i belongs to name i.
  hctReadHandleList(c, count, &index.entryHandles);
  index.entryCount = static_cast<int32_t>(count);
}

void hctDecodeObjectPtr(HctObjectDecoding& c) {
  HctObjectPtrData& ptr = c.record->data.objectPtr;
  // This takes the rest of the object's data and so must precede the handles. On failure the
  // handles are still read, unlike in hctDecodeRawObject.
  if (hctReadRemainderBits(c.st, &ptr.data, &ptr.dataBitCount) != 1) c.failed = true;
  hctReadObjectHandles(c.st, c.record);
}

void hctDecodeRasterVariables(HctObjectDecoding& c) {
  HctRasterVariablesData& vars = c.record->data.rasterVariables;
  vars.classVersion = hctReadBitLong();
  vars.displayFrame = hctReadBitShort();
  vars.displayQuality = hctReadBitShort();
  vars.units = hctReadBitShort();
  hctReadObjectHandles(c.st, c.record);
}

void hctDecodeSortEntsTable(HctObjectDecoding& c) {
  HctSortEntsTableData& table = c.record->data.sortEntsTable;
  uint32_t count = 0;
  hctReadCount(&count, 16);  // a sort handle in the data and an entity handle after them
  if (count != 0) {
    HctBlobOut sort;
    for (uint32_t i = 0; i < count && hctBitReaderDamaged() == 0; ++i) {
      HctHandle handle{};
      hctReadHandle(&handle);
      // Handles are stored at their full eight bytes whatever their length in the file, so entry i
      // starts at byte i * 8.
      sort.bytes(handle.bytes, 8);
    }
    hctFinishObjectBlob(c, sort, &table.sortHandles);
  }
  hctReadObjectHandles(c.st, c.record);
  // The block handle lies between the common handles and the entity list; reading it later would
  // shift each entity against its sort handle.
  hctReadRelativeHandle(&c.st.handle, &table.block);
  hctReadHandleList(c, count, &table.entityHandles);
  table.sortCount = static_cast<int32_t>(count);
}

void hctDecodeSpatialFilter(HctObjectDecoding& c) {
  HctSpatialFilterData& f = c.record->data.spatialFilter;
  const int16_t points = hctReadBitShort();
  // A point is two raw 64-bit doubles, so 10 points need 1280 bits. A negative or impossible count
  // ends decoding before anything is stored.
  if (points < 0 || uint64_t(points) * 128 > hctBitsLeft()) {
    hctMarkReaderDamaged();
    return;
  }
  f.pointCount = points;
  if (points != 0) {
    HctBlobOut boundary;
    for (int16_t i = 0; i < points && hctBitReaderDamaged() == 0; ++i) {
      double p[2];
      hctReadPoint2dRaw(p);
      boundary.point2(p);
    }
    hctFinishObjectBlob(c, boundary, &f.boundary);
  }
  hctReadPoint(&f.extrusion);
  hctReadPoint(&f.clipOrigin);
  f.displayBoundary = hctReadBitShort();
  f.frontClipOn = hctReadBitShort();
  // The distance is in the file only when its flag is set; an unconditional read would swallow the
  // next field.
  if (f.frontClipOn != 0) f.frontDistance = hctReadBD();
  f.backClipOn = hctReadBitShort();
  if (f.backClipOn != 0) f.backDistance = hctReadBD();
  readTransform(f.inverseBlockTransform);
  readTransform(f.clipTransform);
  hctReadObjectHandles(c.st, c.record);
}

void hctDecodeSpatialIndex(HctObjectDecoding& c) {
  HctSpatialIndexData& index = c.record->data.spatialIndex;
  index.timeStamp1 = hctReadBitLong();
  index.timeStamp2 = hctReadBitLong();
  for (double& value : index.reals) value = hctReadBD();
  index.dataByteCount = static_cast<int32_t>(readByteBlock(c, &index.data));
  // The flag is used only after the handles, but has to be read here, or its bits would become
  // part of trailingData.
  const int32_t flag = hctReadBitLong();
  if (hctReadRemainderBits(c.st, &index.trailingData, &index.trailingBitCount) != 1) c.failed = true;
  hctReadObjectHandles(c.st, c.record);
  // A non-zero flag announces one more handle after the common ones; it is read and not kept.
  if (flag != 0) {
    HctHandle extra{};
    hctReadRelativeHandle(&c.st.handle, &extra);
  }
}

void hctDecodePlaceholder(HctObjectDecoding& c) { hctReadObjectHandles(c.st, c.record); }

void hctDecodeVbaProject(HctObjectDecoding& c) {
  HctVbaProjectData& vba = c.record->data.vbaProject;
  vba.byteCount = static_cast<int32_t>(readByteBlock(c, &vba.data));
  hctReadObjectHandles(c.st, c.record);
}

void hctDecodeWipeoutVariables(HctObjectDecoding& c) {
  c.record->data.wipeoutVariables.displayFrame = hctReadBitShort();
  hctReadObjectHandles(c.st, c.record);
}

void hctDecodeRawObject(HctObjectDecoding& c) {
  HctProxyObjectData& p = c.record->data.proxy;
  if (hctReadRemainderBits(c.st, &p.data, &p.dataBitCount) != 1) {
    c.failed = true;
    return;
  }
  if (hctBitsLeft() < 8) return;  // the object's data end with its own bits: no handles
  hctReadObjectHandles(c.st, c.record);
  // Handles left over after the common ones are kept as a list with their number, since their
  // meaning is unknown for an undecoded class.
  hctReadRemainderHandles(&p.handles, &p.handleCount);
}
