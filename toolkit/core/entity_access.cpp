#include "toolkit/core/entity_access.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "toolkit/core/blob.h"
#include "toolkit/core/block_lookup.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/entity_field_table.h"
#include "toolkit/core/handle_map.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/list.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_records.h"

namespace {


// Presence bits of the packed form.
enum : uint8_t {
  kHasThickness = 0x01,
  kHasColour = 0x02,
  kHasExtrusion = 0x04,
  kHasXdata = 0x08,
  kHasLinetypeScale = 0x10,
  kHasXdataSize = 0x20,
  kHasReactors = 0x40,
  kHasExtensionDictionary = 0x80,
};
constexpr uint8_t kHasPlotStyle = 0x01;

// Fixed part: type, handle, flags, presence A and B, variable-part length.
constexpr size_t kFixedSize = 2 + 8 + 1 + 1 + 1 + 2;
// Largest variable part: every optional field, handles at full length.
constexpr size_t kMaxVariableSize = 8 + 2 + 24 + sizeof(void*) + 8 + 4 + 4 + sizeof(void*) + 9 + 9 + 2 + 1 + 16 + 2;

// --- Type layouts ---------------------------------------------------------------------------

// One text field stored up to its terminator.
struct TextField {
  size_t offset;
  size_t capacity;
};

// Text fields of a type, in their order at the end of its layout (none: count 0).
struct TextLayout {
  int count;
  TextField fields[3];
};

TextLayout textLayout(int type) {
  switch (type) {
    case kHctEntText: return {1, {{offsetof(HctTextData, text), kHctTextCapacity}}};
    case kHctEntAttdef:
      return {3,
              {{offsetof(HctAttdefData, prompt), kHctAttdefTextCapacity},
               {offsetof(HctAttdefData, tag), kHctAttdefTextCapacity},
               {offsetof(HctAttdefData, defaultValue), kHctAttdefTextCapacity}}};
    case kHctEntAttrib:
      return {2,
              {{offsetof(HctAttribData, tag), kHctAttribTagCapacity},
               {offsetof(HctAttribData, value), kHctAttribValueCapacity}}};
    case kHctEntDimension: return {1, {{offsetof(HctDimensionData, userText), kHctDimensionTextCapacity}}};
    case kHctEntMText: return {1, {{offsetof(HctMTextData, shortText), kHctMTextShortCapacity}}};
    case kHctEntTolerance: return {1, {{offsetof(HctToleranceData, text), kHctToleranceTextCapacity}}};
    default: return {0, {}};
  }
}

// Fixed data sizes of type codes 1 to 35.
constexpr size_t kFixedDataSizes[kHctLastFixedEntityType + 1] = {
    0,                          sizeof(HctLineData),      sizeof(HctPointData),     sizeof(HctCircleData),
    sizeof(HctShapeData),       sizeof(HctEllipseData),   sizeof(HctSplineData),    sizeof(HctTextData),
    sizeof(HctArcData),         sizeof(HctTraceData),     sizeof(HctSolidModelData), sizeof(HctTraceData),
    sizeof(HctBlockData),       0,                        sizeof(HctInsertData),    sizeof(HctAttdefData),
    sizeof(HctAttribData),      0,                        0,                        sizeof(HctPolylineData),
    sizeof(HctVertexData),      sizeof(HctLineData),      sizeof(Hct3dFaceData),    sizeof(HctDimensionData),
    sizeof(HctViewportData),    sizeof(HctSolidModelData), sizeof(HctRayData),      sizeof(HctRayData),
    sizeof(HctMTextData),       sizeof(HctLeaderData),    sizeof(HctToleranceData), sizeof(HctMLineData),
    0,                          0,                        0,                        sizeof(HctSolidModelData),
};

// The class-numbered entity layouts the toolkit decodes.
enum class ClassLayout { None, Ole2Frame, LwPolyline, Hatch, Image, Wipeout, RText, ArcAlignedText, Proxy };

ClassLayout classLayout(const HctDrawing* drawing, int type) {
  if (type < kHctEntProxy) return ClassLayout::None;
  if (drawing != nullptr && type > kHctEntProxy) {
    const uint16_t* n = drawing->classNumbers.numbers;
    if (type == n[kHctClassOle2Frame]) return ClassLayout::Ole2Frame;
    if (type == n[kHctClassLwPolyline]) return ClassLayout::LwPolyline;
    if (type == n[kHctClassHatch]) return ClassLayout::Hatch;
    if (type == n[kHctClassImage]) return ClassLayout::Image;
    if (type == n[kHctClassWipeout]) return ClassLayout::Wipeout;
    if (type == n[kHctClassRText]) return ClassLayout::RText;
    if (type == n[kHctClassArcAlignedText]) return ClassLayout::ArcAlignedText;
  }
  return ClassLayout::Proxy;
}

// The type data as bytes (the whole union, not only its one-byte view member).
const uint8_t* bytesOf(const HctEntityData* data) { return reinterpret_cast<const uint8_t*>(data); }
uint8_t* bytesOf(HctEntityData* data) { return reinterpret_cast<uint8_t*>(data); }

// True for a vertex that keeps only its position (and flags).
bool isPlainVertex(const HctVertexData& v) {
  return v.startWidthGiven == 0 && v.endWidthGiven == 0 && v.bulge == 0.0 && v.tangentDirection == 0.0 &&
         (v.flags & 0xC0) == 0;
}

// --- Packing -------------------------------------------------------------------------------------

// A bounded writer over the node image being built.
struct Writer {
  uint8_t* bytes;
  size_t capacity;
  size_t size;
  void put(const void* source, size_t count) {
    if (size + count > capacity) {
      size = capacity + 1;  // marks an overflow; never reached with the sizes above
      return;
    }
    std::memcpy(bytes + size, source, count);
    size += count;
  }
  template <class T>
  void value(const T& v) { put(&v, sizeof v); }
  bool ok() const { return size <= capacity; }
};

// The handle's significant trailing bytes.
void putHandleBytes(Writer& w, const HctHandle& handle, int16_t count) {
  w.put(handle.bytes + (8 - count), static_cast<size_t>(count));
}

void putCountedHandle(Writer& w, const HctHandle& handle) {
  const int16_t count = hctHandleSignificantBytes(&handle);
  w.value(static_cast<uint8_t>(count));
  putHandleBytes(w, handle, count);
}

// Writes the type data by its rules; returns false when the type data is missing though
// the type has a layout.
bool packData(const HctDrawing* drawing, int type, const HctEntityData* data, Writer& w) {
  const size_t size = hctEntityDataSize(drawing, type);
  const size_t lengthAt = w.size;
  w.value(static_cast<uint16_t>(0));
  if (size == 0) return true;
  if (data == nullptr) return false;
  const size_t start = w.size;
  const TextLayout texts = textLayout(type);
  if (type == kHctEntVertex && isPlainVertex(data->vertex)) {
    const HctVertexData& v = data->vertex;
    if (v.flags == 0 && v.position.z == 0.0) w.put(&v.position, 2 * sizeof(double));
    else w.put(bytesOf(data), offsetof(HctVertexData, flags) + sizeof v.flags);
  } else if (texts.count > 0) {
    w.put(bytesOf(data), texts.fields[0].offset);
    for (int i = 0; i < texts.count; ++i) {
      const char* text = reinterpret_cast<const char*>(bytesOf(data) + texts.fields[i].offset);
      const size_t length = strnlen(text, texts.fields[i].capacity - 1);
      w.put(text, length);
      w.value(static_cast<uint8_t>(0));
    }
  } else {
    w.put(bytesOf(data), size);
  }
  const auto length = static_cast<uint16_t>(w.size - start);
  std::memcpy(w.bytes + lengthAt, &length, sizeof length);
  return true;
}

// Bytes of the largest node image: the link fields, the packed header at its longest and the
// whole data record.
constexpr size_t kImageCapacity = sizeof(HctListNode) + kFixedSize + kMaxVariableSize + sizeof(HctEntityData);

// The thread's buffer node images are built in before they are copied into their nodes, made
// the first time an entity is stored (every stored entity is built there, and a fresh block of
// this size for each cost more than the packing). Null on memory shortage.
struct SysFree {
  void operator()(uint8_t* bytes) const { hctSysFree(bytes); }
};
uint8_t* imageScratch() {
  thread_local std::unique_ptr<uint8_t, SysFree> scratch;
  if (!scratch) scratch.reset(static_cast<uint8_t*>(hctSysMalloc(kImageCapacity)));
  return scratch.get();
}

// Builds the whole node image (room for the link fields, then the packed entity) in the thread's
// image buffer, valid until the next image is built. Null on memory shortage or missing data;
// *size receives the image's size.
uint8_t* buildImage(const HctDrawing* drawing, const HctEntityHeader& given, const HctEntityData* data,
                    size_t* size) {
  HctEntityHeader h = given;
  hctUpdateExtrusionFlag(&h);
  // Every byte up to the final size is written below; the link fields are not copied.
  uint8_t* image = imageScratch();
  if (image == nullptr) return nullptr;
  Writer w{image, kImageCapacity, sizeof(HctListNode) + kFixedSize};
  uint8_t a = 0;
  uint8_t b = 0;
  if (h.thickness != 0.0) { a |= kHasThickness; w.value(h.thickness); }
  if (h.colour != kHctColourByLayer) { a |= kHasColour; w.value(h.colour); }
  if (h.flags & kHctEntFlagExtruded) { a |= kHasExtrusion; w.value(h.extrusion); }
  if (h.xdata != nullptr) { a |= kHasXdata; w.value(h.xdata); }
  if (h.linetypeScale != 1.0) { a |= kHasLinetypeScale; w.value(h.linetypeScale); }
  if (h.xdataSize != 0) { a |= kHasXdataSize; w.value(h.xdataSize); }
  if (h.reactors != nullptr) { a |= kHasReactors; w.value(h.reactorCount); w.value(h.reactors); }
  if (!hctHandleIsNull(h.extensionDictionary)) { a |= kHasExtensionDictionary; putCountedHandle(w, h.extensionDictionary); }
  if (!hctHandleIsNull(h.plotStyle)) { b |= kHasPlotStyle; putCountedHandle(w, h.plotStyle); }
  w.value(h.lineWeight);
  const int16_t layerBytes = hctHandleSignificantBytes(&h.layer);
  const int16_t linetypeBytes = hctHandleSignificantBytes(&h.linetype);
  w.value(static_cast<uint8_t>((layerBytes << 4) | linetypeBytes));
  putHandleBytes(w, h.layer, layerBytes);
  putHandleBytes(w, h.linetype, linetypeBytes);
  const size_t dataLengthEnd = w.size + sizeof(uint16_t);
  if (!packData(drawing, h.type, data, w) || !w.ok()) return nullptr;
  // Fixed part.
  Writer fixed{image, kImageCapacity, sizeof(HctListNode)};
  fixed.value(h.type);
  fixed.value(h.handle);
  fixed.value(h.flags);
  fixed.value(a);
  fixed.value(b);
  fixed.value(static_cast<uint16_t>(dataLengthEnd - sizeof(HctListNode) - kFixedSize));
  *size = w.size;
  return image;
}

// --- Unpacking -----------------------------------------------------------------------------------

// A bounded reader over a node's payload.
struct Reader {
  const uint8_t* bytes;
  size_t size;
  size_t at;
  bool get(void* destination, size_t count) {
    if (count > size - at) return false;
    std::memcpy(destination, bytes + at, count);
    at += count;
    return true;
  }
  template <class T>
  bool value(T* v) { return get(v, sizeof *v); }
};

// The last count bytes of the handle; its first ones are zero. Byte by byte: a handle's
// count is one or two bytes for most, where a copy of unknown length costs a call.
bool getHandleBytes(Reader& r, HctHandle* handle, int count) {
  *handle = kHctNullHandle;
  if (count < 0 || count > 8 || static_cast<size_t>(count) > r.size - r.at) return false;
  for (int i = 0; i < count; ++i) handle->bytes[8 - count + i] = r.bytes[r.at + static_cast<size_t>(i)];
  r.at += static_cast<size_t>(count);
  return true;
}

bool getCountedHandle(Reader& r, HctHandle* handle) {
  uint8_t count = 0;
  return r.value(&count) && getHandleBytes(r, handle, count);
}

bool unpackHeader(Reader& r, HctEntityHeader* h, uint16_t* dataLength) {
  *h = HctEntityHeader{};
  h->colour = kHctColourByLayer;
  h->extrusion = {0.0, 0.0, 1.0};
  h->linetypeScale = 1.0;
  uint8_t a = 0;
  uint8_t b = 0;
  uint16_t variableLength = 0;
  if (!r.value(&h->type) || !r.value(&h->handle) || !r.value(&h->flags) || !r.value(&a) || !r.value(&b) ||
      !r.value(&variableLength))
    return false;
  if (variableLength > r.size - r.at) return false;
  const size_t variableEnd = r.at + variableLength;
  bool ok = true;
  if (a & kHasThickness) ok = ok && r.value(&h->thickness);
  if (a & kHasColour) ok = ok && r.value(&h->colour);
  if (a & kHasExtrusion) ok = ok && r.value(&h->extrusion);
  else h->flags &= static_cast<uint8_t>(~kHctEntFlagExtruded);
  if (a & kHasXdata) ok = ok && r.value(&h->xdata);
  if (a & kHasLinetypeScale) ok = ok && r.value(&h->linetypeScale);
  if (a & kHasXdataSize) ok = ok && r.value(&h->xdataSize);
  if (a & kHasReactors) ok = ok && r.value(&h->reactorCount) && r.value(&h->reactors);
  if (a & kHasExtensionDictionary) ok = ok && getCountedHandle(r, &h->extensionDictionary);
  if (b & kHasPlotStyle) ok = ok && getCountedHandle(r, &h->plotStyle);
  uint8_t counts = 0;
  ok = ok && r.value(&h->lineWeight) && r.value(&counts) && getHandleBytes(r, &h->layer, counts >> 4) &&
       getHandleBytes(r, &h->linetype, counts & 0x0F) && r.value(dataLength);
  return ok && r.at == variableEnd && *dataLength <= r.size - r.at;
}

// The type, handle and presence bits A of a node's fixed part; false for a node too short
// to hold it.
bool peekFixedPart(const HctListNode* node, uint16_t* type, HctHandle* handle, uint8_t* presence) {
  Reader r{hctNodePayload(node), hctNodePayloadSize(node), 0};
  uint8_t flags = 0;
  return r.value(type) && r.value(handle) && r.value(&flags) && r.value(presence);
}

// The bytes of the data record a stored entity of length packed bytes leaves cleared where
// its unpacking does not fill them (entities are read one after another into one buffer, so
// clearing all 3 KB for each would cost more than the unpacking): a fixed type's own layout
// (none for the types without data, such as ENDBLK and SEQEND; a type with texts but the
// bytes of its text fields past their terminators); none for a class's record without
// texts, packed whole as its own layout, which the copy fills; the whole record for the
// others.
size_t clearedBytes(int type, uint16_t length) {
  if (type >= 0 && type <= kHctLastFixedEntityType) return kFixedDataSizes[type];
  return length > 0 && textLayout(type).count == 0 ? 0 : sizeof(HctEntityData);
}

// Unpacks the fixed fields and the texts of a type with texts (length packed bytes, within
// the reader). Each text is copied with its terminator; the bytes of its field past the
// terminator keep what the buffer held (a text is read up to its terminator, and clearing
// a few kilobytes of fields for each text read cost more than the unpacking); the cleared
// bytes past the last field are cleared. False, with nothing written and the reader where
// it was, for a packed form that does not fit the layout.
bool unpackTexts(Reader& r, const TextLayout& texts, size_t cleared, uint16_t length, HctEntityData* data) {
  const size_t fixed = texts.fields[0].offset;
  if (fixed > length) return false;
  const size_t end = r.at + length;
  size_t stored[3] = {};
  size_t at = r.at + fixed;
  for (int i = 0; i < texts.count; ++i) {
    const size_t left = end - at;
    stored[i] = strnlen(reinterpret_cast<const char*>(r.bytes + at), left);
    if (stored[i] == left || stored[i] >= texts.fields[i].capacity) return false;
    at += stored[i] + 1;
  }
  if (at != end) return false;
  std::memcpy(bytesOf(data), r.bytes + r.at, fixed);
  at = r.at + fixed;
  for (int i = 0; i < texts.count; ++i) {
    std::memcpy(bytesOf(data) + texts.fields[i].offset, r.bytes + at, stored[i] + 1);
    at += stored[i] + 1;
  }
  const TextField& last = texts.fields[texts.count - 1];
  if (cleared > last.offset + last.capacity)
    std::memset(bytesOf(data) + last.offset + last.capacity, 0, cleared - last.offset - last.capacity);
  r.at = end;
  return true;
}

bool unpackData(Reader& r, int type, uint16_t length, HctEntityData* data) {
  const size_t cleared = clearedBytes(type, length);
  const TextLayout texts = textLayout(type);
  if (texts.count == 0 && length <= sizeof *data && r.get(bytesOf(data), length)) {
    // The copy filled the first length bytes: only the cleared bytes past them are cleared.
    if (cleared > length) std::memset(bytesOf(data) + length, 0, cleared - length);
    return true;
  }
  if (texts.count > 0 && length <= sizeof *data && length <= r.size - r.at &&
      unpackTexts(r, texts, cleared, length, data))
    return true;
  // A packed form that does not fit: read as far as it goes into a cleared record.
  std::memset(data, 0, cleared);
  if (length > sizeof *data || texts.count == 0) return false;
  // Fixed fields, then each text up to its terminator, back into its field.
  const size_t end = r.at + length;
  if (texts.fields[0].offset > length || !r.get(bytesOf(data), texts.fields[0].offset)) return false;
  for (int i = 0; i < texts.count; ++i) {
    const size_t left = end - r.at;
    const auto* text = r.bytes + r.at;
    const size_t stored = strnlen(reinterpret_cast<const char*>(text), left);
    if (stored == left || stored >= texts.fields[i].capacity) return false;
    std::memcpy(bytesOf(data) + texts.fields[i].offset, text, stored);
    r.at += stored + 1;
  }
  return r.at == end;
}

// --- Blobs of an entity ------------------------------------------------------------------------

// The blob fields of an entity's header and type data.
struct BlobFields {
  HctBlob** fields[8];
  int count;
  void add(HctBlob** field) { fields[count++] = field; }
};

BlobFields blobFields(const HctDrawing* drawing, HctEntityHeader* h, HctEntityData* d) {
  BlobFields f{};
  f.add(&h->xdata);
  f.add(&h->reactors);
  if (d == nullptr) return f;
  switch (h->type) {
    case kHctEntSpline: f.add(&d->spline.data); break;
    case kHctEntRegion:
    case kHctEnt3dSolid:
    case kHctEntBody:
      f.add(&d->solidModel.satText);
      f.add(&d->solidModel.remainder);
      break;
    case kHctEntViewport: f.add(&d->viewport.frozenLayers); break;
    case kHctEntMText: f.add(&d->mtext.longText); break;
    case kHctEntAttdef: f.add(&d->attdef.base.multiline); break;
    case kHctEntAttrib: f.add(&d->attrib.base.multiline); break;
    case kHctEntLeader: f.add(&d->leader.points); break;
    case kHctEntMLine: f.add(&d->mline.vertices); break;
    default: break;
  }
  switch (classLayout(drawing, h->type)) {
    case ClassLayout::Ole2Frame: f.add(&d->ole2Frame.data); break;
    case ClassLayout::LwPolyline:
      f.add(&d->lwPolyline.vertices);
      f.add(&d->lwPolyline.graphics);
      break;
    case ClassLayout::Hatch:
      f.add(&d->hatch.paths);
      f.add(&d->hatch.definitionLines);
      f.add(&d->hatch.boundaryObjects);
      f.add(&d->hatch.seedPoints);
      break;
    case ClassLayout::Image:
    case ClassLayout::Wipeout:
      f.add(&d->image.clipVertices);
      f.add(&d->image.graphics);
      break;
    case ClassLayout::RText: f.add(&d->rtext.graphics); break;
    case ClassLayout::ArcAlignedText: f.add(&d->arcAlignedText.graphics); break;
    case ClassLayout::Proxy:
      f.add(&d->proxy.graphics);
      f.add(&d->proxy.data);
      f.add(&d->proxy.handles);
      f.add(&d->proxy.solidModelText);
      break;
    case ClassLayout::None: break;
  }
  return f;
}

// True when freeing an entity of the type needs its type data: a blob (or the host's image
// data) is kept there. room is any entity data record: only the places of fields are taken.
bool freeingNeedsData(const HctDrawing* drawing, uint16_t type, HctEntityData* room) {
  HctEntityHeader probe{};
  probe.type = type;
  constexpr int kHeaderBlobs = 2;  // the header's extended data and reactors
  return blobFields(drawing, &probe, room).count > kHeaderBlobs;
}

bool blobUsedBy(const BlobFields& f, const HctBlob* blob) {
  for (int i = 0; i < f.count; ++i)
    if (*f.fields[i] == blob) return true;
  return false;
}

// Frees the old entity's blobs that the new one does not refer to.
void freeUnusedBlobs(HctDrawing* drawing, HctEntityHeader* oldHeader, HctEntityData* oldData,
                     const HctEntityHeader& newHeader, const HctEntityData* newData) {
  HctEntityHeader keptHeader = newHeader;
  HctEntityData* keptData = nullptr;
  HctEntityData copy;
  if (newData != nullptr) {
    copy = *newData;
    keptData = &copy;
  }
  const BlobFields kept = blobFields(drawing, &keptHeader, keptData);
  const BlobFields old = blobFields(drawing, oldHeader, oldData);
  for (int i = 0; i < old.count; ++i)
    if (*old.fields[i] != nullptr && !blobUsedBy(kept, *old.fields[i])) hctReleaseBlob(old.fields[i]);
}

// --- Inserts and the viewport index -------------------------------------------------------------

// The block record an INSERT refers to, in the drawing's block list.
HctBlockRecord* insertBlock(HctDrawing* drawing, const HctEntityData* data) {
  if (data == nullptr) return nullptr;
  hctNoteBlockTableWrite(drawing);  // the caller may edit the record's inserts
  HctListNode* node = hctNodeInList(drawing, drawing->blocks, data->insert.block, false);
  return node != nullptr ? reinterpret_cast<HctBlockRecord*>(hctNodePayload(node)) : nullptr;
}

bool addToInserts(HctBlockRecord* block, const HctHandle& handle) {
  const bool created = block->inserts == nullptr;
  if (created && (block->inserts = hctBlobNew(kHctInsertListChunkSize)) == nullptr) return false;
  HctStream* stream = hctStreamOpenAppend(block->inserts);
  bool ok = stream != nullptr && hctStreamWriteHandle(stream, &handle);
  if (stream != nullptr) ok = hctStreamClose(stream) && ok;
  if (!ok && created) hctReleaseBlob(&block->inserts);
  return ok;
}

// Offset of the first occurrence of handle in a blob of handles; -1 when absent. Walks
// the chunks without allocating.
int32_t handleOffset(const HctBlob* blob, const HctHandle& handle) {
  HctHandle gathered{};
  size_t have = 0;
  int32_t at = 0;
  for (const HctListNode* chunk = hctListHead(blob->chunks); chunk != nullptr && at < blob->total;
       chunk = chunk->next) {
    const size_t size = hctNodePayloadSize(chunk);
    for (size_t i = 0; i < size && at < blob->total; ++i, ++at) {
      gathered.bytes[have++] = hctNodePayload(chunk)[i];
      if (have < sizeof gathered.bytes) continue;
      if (gathered == handle) return at + 1 - static_cast<int32_t>(sizeof gathered.bytes);
      have = 0;
    }
  }
  return -1;
}

// Removes the first occurrence of handle from the inserts blob (rebuilt without it and
// without the null handles of earlier removals). When memory is short the occurrence is
// overwritten with the null handle instead, so that no stale reference stays.
void removeFromInserts(HctBlockRecord* block, const HctHandle& handle) {
  if (block == nullptr || block->inserts == nullptr) return;
  HctBlob* rebuilt = hctBlobNew(kHctInsertListChunkSize);
  HctStream* in = rebuilt != nullptr ? hctStreamOpenRead(block->inserts) : nullptr;
  HctStream* out = in != nullptr ? hctStreamOpenWrite(rebuilt) : nullptr;
  bool ok = in != nullptr && out != nullptr;
  bool removed = false;
  HctHandle each;
  while (ok && hctStreamRead(in, &each, sizeof each)) {
    if (!removed && each == handle) removed = true;
    else if (!hctHandleIsNull(each)) ok = hctStreamWriteHandle(out, &each);
  }
  hctStreamFree(in);
  if (out != nullptr) ok = hctStreamClose(out) && ok;
  if (ok) {
    hctBlobFree(block->inserts);
    block->inserts = rebuilt;
    return;
  }
  hctBlobFree(rebuilt);
  if (const int32_t offset = handleOffset(block->inserts, handle); offset >= 0)
    hctBlobWriteAt(block->inserts, offset, kHctNullHandle.bytes, sizeof kHctNullHandle.bytes);
}

// The viewport index entry of an entity node.
HctListNode* viewportEntry(HctDrawing* drawing, const HctListNode* entity) {
  for (HctListNode* node = hctListHead(drawing->viewportIndex); node != nullptr; node = node->next)
    if (reinterpret_cast<HctViewportIndexEntry*>(hctNodePayload(node))->node == entity) return node;
  return nullptr;
}

bool tracksViewport(const HctDrawing* drawing, const HctList* list, int type) {
  return type == kHctEntViewport && list != nullptr && list == drawing->paperSpace;
}

void clearKnownClassProxyBit(HctDrawing* drawing, int type) {
  ClassLayout layout = classLayout(drawing, type);
  if (layout != ClassLayout::None && layout != ClassLayout::Proxy)
    hctClearClassProxyBit(drawing, static_cast<uint16_t>(type));
}

// Counts a stored solid-model entity and a stored entity of a class or a proxy: a drawing
// that never stored one has none to look at.
void countStored(HctDrawing* drawing, int type) {
  if (type == kHctEntRegion || type == kHctEnt3dSolid || type == kHctEntBody) ++drawing->solidsStored;
  if (type >= kHctEntProxy) ++drawing->classEntitiesStored;
}

// The packed entity in a new node that is not linked or registered yet. Null with
// packError when the entity cannot be packed or the node made.
HctListNode* makeNode(const HctDrawing* drawing, HctList* list, const HctEntityHeader& h, const HctEntityData* d,
                      int packError) {
  size_t size = 0;
  uint8_t* image = buildImage(drawing, h, d, &size);
  HctListNode* node = image != nullptr ? hctListAppendRecord(image, size, list, 0, nullptr) : nullptr;
  if (node == nullptr) hctSetLastError(packError);
  return node;
}

// Adds the entries that follow an entity: its viewport index entry (a paper-space
// VIEWPORT; viewport 1 first) and its place in its block's inserts (an INSERT). False,
// with nothing added, when one cannot be made (viewportError or 223).
bool addSideEntries(HctDrawing* drawing, const HctList* list, const HctEntityHeader& h, const HctEntityData* d,
                    HctListNode* node, int viewportError) {
  HctListNode* entry = nullptr;
  if (tracksViewport(drawing, list, h.type)) {
    HctViewportIndexEntry value{h.handle, d != nullptr ? d->viewport.vpEntHeader : kHctNullHandle, node};
    entry = hctListAppendCopy(&value, sizeof value, drawing->viewportIndex);
    if (entry == nullptr) {
      hctSetLastError(viewportError);
      return false;
    }
    if (d != nullptr && d->viewport.number == 1) hctListInsertFront(drawing->viewportIndex,
                                                                    hctListUnlinkNode(drawing->viewportIndex, entry));
  }
  if (h.type == kHctEntInsert && !addToInserts(insertBlock(drawing, d), h.handle)) {
    if (entry != nullptr) hctListFreeNode(hctListUnlinkNode(drawing->viewportIndex, entry));
    hctSetLastError(kHctErrRecordMemory);
    return false;
  }
  return true;
}

// Removes the entries that follow an entity node (only the first inserts occurrence).
void removeSideEntries(HctDrawing* drawing, const HctList* list, const HctEntityHeader& h, const HctEntityData* d,
                       const HctListNode* node) {
  if (tracksViewport(drawing, list, h.type))
    if (HctListNode* entry = viewportEntry(drawing, node); entry != nullptr)
      hctListFreeNode(hctListUnlinkNode(drawing->viewportIndex, entry));
  if (h.type == kHctEntInsert) removeFromInserts(insertBlock(drawing, d), h.handle);
}

// Packs an entity, links it by placement mode and registers it, with its side entries.
HctListNode* storeEntity(HctDrawing* drawing, HctList* list, const HctEntityHeader& h, const HctEntityData* d,
                         int mode, HctListNode* reference) {
  if (hctHandleIsNull(h.handle)) {
    hctSetLastError(kHctErrAddNullHandle);
    return nullptr;
  }
  if (h.type == kHctEntInsert && insertBlock(drawing, d) == nullptr) {
    hctSetLastError(kHctErrInsertMissingBlock);
    return nullptr;
  }
  HctListNode* node = makeNode(drawing, list, h, d, kHctErrRecordMemory);
  if (node == nullptr) return nullptr;
  const int registered = hctRegisterHandle(&drawing->handleMap, h.handle, node);
  if (registered != 1) {
    hctListFreeNode(node);
    hctSetLastError(registered == 2 ? kHctErrAddDuplicateHandle : kHctErrBtree);
    return nullptr;
  }
  if (!hctListLinkByMode(list, node, mode, reference)) {
    hctUnregisterHandle(&drawing->handleMap, h.handle);
    hctListFreeNode(node);
    hctSetLastError(kHctErrRecordMemory);
    return nullptr;
  }
  if (!addSideEntries(drawing, list, h, d, node, kHctErrRecordMemory)) {
    const int32_t code = hctGetLastError();
    hctListFreeNode(hctListUnlinkNode(list, node));
    hctUnregisterHandle(&drawing->handleMap, h.handle);
    hctSetLastError(code);
    return nullptr;
  }
  clearKnownClassProxyBit(drawing, h.type);
  countStored(drawing, h.type);
  hctSetLastError(kHctErrNone);
  return node;
}

}  // namespace

size_t hctEntityDataSize(const HctDrawing* drawing, int type) {
  if (type >= 0 && type <= kHctLastFixedEntityType) return kFixedDataSizes[type];
  switch (classLayout(drawing, type)) {
    case ClassLayout::Ole2Frame: return sizeof(HctOle2FrameData);
    case ClassLayout::LwPolyline: return sizeof(HctLwPolylineData);
    case ClassLayout::Hatch: return sizeof(HctHatchData);
    case ClassLayout::Image: return sizeof(HctImageData);
    case ClassLayout::Wipeout: return kHctWipeoutDataSize;
    case ClassLayout::RText: return sizeof(HctRTextData);
    case ClassLayout::ArcAlignedText: return sizeof(HctArcAlignedTextData);
    case ClassLayout::Proxy: return sizeof(HctProxyEntityData);
    case ClassLayout::None: return 0;
  }
  return 0;
}

int hctReadEntityRecord(const HctListNode* node, HctEntityHeader* header, HctEntityData* data,
                        HctListNode** next) {
  if (node == nullptr || header == nullptr) return 0;
  Reader r{hctNodePayload(node), hctNodePayloadSize(node), 0};
  uint16_t dataLength = 0;
  HctEntityHeader h;
  if (!unpackHeader(r, &h, &dataLength)) return 0;
  if (data != nullptr) {
    if (!unpackData(r, h.type, dataLength, data)) return 0;
    if (h.type == kHctEntViewport) data->viewport.drawn = 0;
  }
  *header = h;
  if (next != nullptr) *next = node->next;
  return 1;
}

int hctRewindEntities(HctList* list) {
  if (list == nullptr) return 0;
  hctListRewind(list);
  return 1;
}

int hctNextEntity(HctList* list, HctEntityHeader* header, HctEntityData* data) {
  HctListNode* node = hctListCursor(list);
  if (node == nullptr) return 0;
  if (!hctReadEntityRecord(node, header, data, nullptr)) return 0;
  hctListSetCursor(list, node->next);
  return 1;
}

int hctGetEntityByHandle(HctDrawing* drawing, HctList* list, const HctHandle& handle, HctEntityHeader* header,
                         HctEntityData* data) {
  HctListNode* node = hctNodeInList(drawing, list, handle, false);
  if (node == nullptr) return 0;
  hctListSetCursor(list, node);
  return hctNextEntity(list, header, data);
}

int hctAppendEntity(HctDrawing* drawing, HctList* list, const HctEntityHeader* header, const HctEntityData* data) {
  if (drawing == nullptr || list == nullptr || header == nullptr) return 0;
  return storeEntity(drawing, list, *header, data, -2, nullptr) ? 1 : 0;
}

int hctAddEntity(HctDrawing* drawing, HctList* list, const HctEntityHeader* header, const HctEntityData* data,
                 const HctHandle* neighbour) {
  if (drawing == nullptr || list == nullptr || header == nullptr) return 0;
  int mode = -1;
  HctListNode* before = nullptr;
  if (neighbour != nullptr && !hctHandleIsNull(*neighbour)) {
    HctListNode* node = hctNodeInList(drawing, list, *neighbour, false);
    if (node == nullptr) return 0;
    hctListSetCursor(list, node->next);
    before = node->next;
    mode = before != nullptr ? -3 : -2;
  }
  return storeEntity(drawing, list, *header, data, mode, before) ? 1 : 0;
}

int hctWriteEntity(HctDrawing* drawing, HctList* list, const HctHandle& handle, const HctEntityHeader* header,
                   const HctEntityData* data) {
  if (drawing == nullptr || header == nullptr) return 0;
  if (list == nullptr) {
    hctSetLastError(kHctErrDeleteFromNullList);
    return 0;
  }
  HctListNode* old = hctLocateHandle(&drawing->handleMap, handle);
  if (old == nullptr) {
    hctSetLastError(kHctErrFindEntityToReplace);
    return 0;
  }
  if (old->owner != list) {
    hctSetLastError(kHctErrSetCurrentNode);
    return 0;
  }
  HctEntityHeader oldHeader;
  auto* oldData = static_cast<HctEntityData*>(hctSysMalloc(sizeof(HctEntityData)));
  if (oldData == nullptr || !hctReadEntityRecord(old, &oldHeader, oldData, nullptr)) {
    hctSysFree(oldData);
    hctSetLastError(kHctErrReplaceEntityAdd);
    return 0;
  }
  HctEntityHeader fresh = *header;
  fresh.handle = oldHeader.handle;
  // Everything the new entity needs is made first; the old one stays until nothing can fail.
  HctListNode* made = nullptr;
  if (fresh.type == kHctEntInsert && insertBlock(drawing, data) == nullptr) {
    hctSetLastError(kHctErrInsertMissingBlock);
  } else if ((made = makeNode(drawing, list, fresh, data, kHctErrReplaceEntityAdd)) != nullptr &&
             !addSideEntries(drawing, list, fresh, data, made, kHctErrVpentListUpdate)) {
    hctListFreeNode(made);
    made = nullptr;
  }
  if (made == nullptr) {
    hctSysFree(oldData);
    return 0;
  }
  const bool cursorOnOld = hctListCursor(list) == old;
  hctListInsertBefore(list, old, made);
  hctListUnlinkNode(list, old);
  hctRepointHandle(&drawing->handleMap, fresh.handle, made);
  removeSideEntries(drawing, list, oldHeader, oldData, old);
  hctListFreeNode(old);
  if (oldHeader.type == fresh.type) freeUnusedBlobs(drawing, &oldHeader, oldData, fresh, data);
  else hctFreeEntityData(drawing, &oldHeader, oldData);
  hctSysFree(oldData);
  if (cursorOnOld) hctListSetCursor(list, made);
  clearKnownClassProxyBit(drawing, fresh.type);
  countStored(drawing, fresh.type);
  hctSetLastError(kHctErrNone);
  return 1;
}

int hctDeleteEntity(HctDrawing* drawing, HctList* list, const HctHandle& handle, bool freeData) {
  if (drawing == nullptr) return 0;
  if (list == nullptr) {
    hctSetLastError(kHctErrDeleteFromNullList);
    return 0;
  }
  HctListNode* node = hctNodeInList(drawing, list, handle, false);
  HctEntityHeader h;
  auto* d = static_cast<HctEntityData*>(hctSysMalloc(sizeof(HctEntityData)));
  if (node == nullptr || d == nullptr || !hctReadEntityRecord(node, &h, d, nullptr)) {
    hctSysFree(d);
    hctSetLastError(kHctErrEntityNotInList);
    return 0;
  }
  if (hctListUnlinkNode(list, node) == nullptr) {
    hctSysFree(d);
    hctSetLastError(kHctErrDeleteEntity);
    return 0;
  }
  removeSideEntries(drawing, list, h, d, node);
  hctListFreeNode(node);
  hctUnregisterHandle(&drawing->handleMap, h.handle);
  hctNoteBlockTableWrite(drawing);  // the handle no longer names what it named
  int result = 1;
  if (freeData) result = hctFreeEntityData(drawing, &h, d);
  hctSysFree(d);
  if (result) hctSetLastError(kHctErrNone);
  return result;
}

void hctInitNewEntity(HctDrawing* drawing, uint16_t type, HctEntityHeader* header, HctEntityData* data) {
  if (header == nullptr) return;
  HctEntityHeader& h = *header;
  h = HctEntityHeader{};
  h.type = type;
  h.colour = kHctColourByLayer;
  h.extrusion = {0.0, 0.0, 1.0};
  h.linetypeScale = 1.0;
  h.lineWeight = kHctLineWeightByLayer;
  HctHandle firstTextStyle{}, firstDimStyle{}, firstMlineStyle{};
  if (drawing != nullptr) {
    if (HctListNode* first = hctListHead(drawing->layers); first != nullptr)
      h.layer = reinterpret_cast<HctLayerRecord*>(hctNodePayload(first))->handle;
    h.linetype = drawing->byLayerLinetype;
    if (HctListNode* first = hctListHead(drawing->textStyles); first != nullptr)
      firstTextStyle = reinterpret_cast<HctTextStyleRecord*>(hctNodePayload(first))->handle;
    if (HctListNode* first = hctListHead(drawing->dimStyles); first != nullptr)
      firstDimStyle = reinterpret_cast<HctDimStyleRecord*>(hctNodePayload(first))->handle;
    firstMlineStyle = hctFirstObjectOfType(drawing, kHctObjMlineStyle);
  }
  if (data == nullptr) return;
  std::memset(data, 0, sizeof *data);
  hctSetRowDefaults(type, data, HctRowDefaults::newEntity);
  switch (type) {
    case kHctEntSpline:
      data->spline.degree = 3;
      data->spline.knotTolerance = data->spline.controlTolerance = data->spline.fitTolerance = 1e-6;
      break;
    case kHctEntText: data->text.style = firstTextStyle; break;
    case kHctEntAttdef:
    case kHctEntAttrib: {
      HctAttributeBase& base = type == kHctEntAttdef ? data->attdef.base : data->attrib.base;
      base.height = 1.0;
      base.widthFactor = 1.0;
      base.style = firstTextStyle;
      break;
    }
    case kHctEntDimension:
      data->dimension.attachmentPoint = 5;
      data->dimension.lineSpacingStyle = 1;
      data->dimension.lineSpacingFactor = 1.0;
      break;
    case kHctEntMText:
      data->mtext.xAxisDirection = kHctXAxis;
      data->mtext.attachment = 1;
      data->mtext.drawingDirection = 1;
      data->mtext.style = firstTextStyle;
      data->mtext.lineSpacingStyle = 1;
      data->mtext.lineSpacingFactor = 1.0;
      data->mtext.backgroundColour = -1;
      data->mtext.backgroundScale = 1.5;
      break;
    case kHctEntLeader:
      data->leader.arrowhead = 1;
      data->leader.hookLineOnX = 1;
      data->leader.byBlockColour = 256;
      data->leader.xDirection = kHctXAxis;
      data->leader.dimStyle = firstDimStyle;
      break;
    case kHctEntTolerance:
      data->tolerance.xDirection = kHctXAxis;
      data->tolerance.dimStyle = firstDimStyle;
      break;
    case kHctEntMLine:
      data->mline.scale = 1.0;
      data->mline.style = firstMlineStyle;
      break;
    case kHctEntViewport:
      data->viewport.statusFlags = 32800;
      data->viewport.lensLength = 50.0;
      data->viewport.circleZoom = 100;
      data->viewport.snapSpacing = {0.5, 0.5};
      data->viewport.gridSpacing = {0.5, 0.5};
      data->viewport.viewHeight = 1.0;
      data->viewport.viewDirection.z = 1.0;
      break;
    default: break;
  }
  switch (classLayout(drawing, type)) {
    case ClassLayout::Image:
    case ClassLayout::Wipeout:
      data->image.uVector = kHctXAxis;
      data->image.vVector = {0.0, 1.0, 0.0};
      break;
    case ClassLayout::ArcAlignedText:
      data->arcAlignedText.xScale = 1.0;
      data->arcAlignedText.textSize = 0.2;
      data->arcAlignedText.charSpacing = 1.0;
      data->arcAlignedText.colour = 256;
      data->arcAlignedText.setting280 = 1;
      break;
    case ClassLayout::RText: data->rtext.height = 0.2; break;
    default: break;
  }
}

int hctFreeEntityData(HctDrawing* drawing, HctEntityHeader* header, HctEntityData* data) {
  if (header == nullptr) return 0;
  ClassLayout layout = classLayout(drawing, header->type);
  if (data != nullptr && layout == ClassLayout::Image) {
    // Host data is the host's: it goes back through its procedure, never freed here.
    HctContext* context = hctContext();
    for (void*& hostData : data->image.hostData) {
      if (hostData != nullptr && context != nullptr && context->hostProcs.releaseImage != nullptr)
        context->hostProcs.releaseImage(hostData, drawing != nullptr ? drawing->userValue : nullptr);
      hostData = nullptr;
    }
  }
  const BlobFields fields = blobFields(drawing, header, data);
  bool ok = true;
  for (int i = 0; i < fields.count; ++i) ok = hctReleaseBlob(fields.fields[i]) && ok;
  if (!ok) {
    hctSetLastError(layout == ClassLayout::Proxy ? kHctErrDeleteProxyData : kHctErrDeleteEntityLongData);
    return 0;
  }
  return 1;
}

void hctFreeEntityList(HctDrawing* drawing, HctList* list) {
  if (list == nullptr) return;
  // The type data is read into the thread's own record: freeing takes no memory.
  thread_local HctEntityData room;
  for (HctListNode* node = hctListHead(list); node != nullptr; node = node->next) {
    // Most entities keep no blob: the fixed part says so, and only the handle is left to
    // take out of the map. Else the header, and the type data when it keeps a blob, say
    // what to free.
    HctEntityHeader header;
    uint8_t presence = 0;
    if (!peekFixedPart(node, &header.type, &header.handle, &presence)) continue;
    const bool withData = freeingNeedsData(drawing, header.type, &room);
    if (withData || (presence & (kHasXdata | kHasReactors)) != 0) {
      if (!hctReadEntityRecord(node, &header, withData ? &room : nullptr, nullptr)) continue;
      hctFreeEntityData(drawing, &header, withData ? &room : nullptr);
    }
    if (drawing != nullptr && hctLocateHandle(&drawing->handleMap, header.handle) == node)
      hctUnregisterHandle(&drawing->handleMap, header.handle);
  }
  if (drawing != nullptr && list == drawing->paperSpace) hctListClear(drawing->viewportIndex);
  hctListClear(list);
}
