// Reading DXF objects: the object header, the dictionaries, groups and multiline styles,
// and the per-class rules of the other objects.
#include "toolkit/dxf/detail/object_reader.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/group_item.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/kept_names.h"
#include "toolkit/core/names.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/dxf/detail/caret_text.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/detail/proxy_encoding.h"
#include "toolkit/dxf/detail/record_groups.h"
#include "toolkit/core/table_records.h"

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
constexpr int16_t kMaxBoundaryPoints = 32767;  // the point count is 16-bit

// --- Reading groups ---------------------------------------------------------------------

// Appends bytes to one blob of the record, made on first use; the write cursor stays open
// until the object is finished.
struct BlobWriter {
  HctBlob** blob = nullptr;
  HctStream* stream = nullptr;

  bool write(const void* bytes, size_t count) {
    if (stream == nullptr) {
      if (*blob == nullptr) *blob = hctBlobNew(kHctDefaultChunkSize);
      stream = *blob != nullptr ? hctStreamOpenAppend(*blob) : nullptr;
      if (stream == nullptr) return false;
    }
    return hctStreamWrite(stream, bytes, count) == 1;
  }
  bool close() {
    const bool ok = stream == nullptr || hctStreamClose(stream) == 1;
    stream = nullptr;
    return ok;
  }
};

// One object being read: the reader, the current group and what the object collects.
struct ObjectReading {
  HctDxfState* state = nullptr;
  HctDxfReader* reader = nullptr;
  HctObjectRecord* record = nullptr;
  int16_t* hasXdata = nullptr;
  HctDxfReadResult result = kHctDxfReadOk;
  bool failed = false;  // memory shortage or a blob that could not be written
  int64_t hexExtra = 0;  // bytes the binary items kept as hex digits add to the data blob
  BlobWriter writers[2];

  const HctDxfGroup& group() const { return reader->group; }
  bool atEnd() const { return result != kHctDxfReadOk || reader->group.code == 0; }
  BlobWriter& writer(int index, HctBlob** blob) {
    writers[index].blob = blob;
    return writers[index];
  }
};

// Reads the next group below 1000; the groups of 1000 and above before it go into the
// extended-data buffer.
void advance(ObjectReading& r) {
  r.result = hctDxfReadGroup(r.reader);
  while (r.result == kHctDxfReadOk && r.reader->group.code >= 1000) {
    if (r.hasXdata != nullptr) *r.hasXdata = 1;
    bool readAhead = false;
    hctDxfAppendXdata(r.state, &readAhead);
    r.result = readAhead ? static_cast<HctDxfReadResult>(r.reader->lastResult) : hctDxfReadGroup(r.reader);
  }
}

// Moves on to the next group of the object unless the current one ends it.
bool advanceWithin(ObjectReading& r) {
  if (r.atEnd()) return false;
  advance(r);
  return !r.atEnd();
}

void appendHandle(ObjectReading& r, int writer, HctBlob** blob, const HctHandle& handle) {
  if (!r.writer(writer, blob).write(handle.bytes, sizeof handle.bytes)) r.failed = true;
}

// Appends the bytes of the current 310 group (hctDxfChunkBytes) to the blob.
void appendChunk(ObjectReading& r, int writer, HctBlob** blob) {
  HctDxfChunkText chunk;
  const std::span<const uint8_t> bytes = hctDxfChunkBytes(*r.reader, &chunk);
  if (!bytes.empty() && !r.writer(writer, blob).write(bytes.data(), bytes.size())) r.failed = true;
}

// A Julian date real: the day and the milliseconds of the day (truncated, saturating).
void julianStamp(double value, int32_t* day, int32_t* milliseconds) {
  const double whole = std::trunc(value);
  *day = hctDxfClampToInt32(whole);
  *milliseconds = hctDxfClampToInt32((value - whole) * kMillisecondsPerDay);
}

// The common object header: the group 0 (current), 5 handle, the reactors and extension
// dictionary (102), 330 owner. The group after it is left current.
void readHeader(ObjectReading& r) {
  advance(r);
  if (!r.atEnd() && r.group().code == 5) {
    r.record->handle = r.group().handle;
    advance(r);
  }
  while (!r.atEnd() && r.group().code == 102) {
    if (std::strcmp(r.group().text, "{ACAD_REACTORS") == 0) {
      if (!hctDxfReadReactors(r.state, &r.record->reactors, &r.record->reactorCount)) {
        r.failed = true;
        return;
      }
      r.result = static_cast<HctDxfReadResult>(r.reader->lastResult);
    } else if (std::strcmp(r.group().text, "{ACAD_XDICTIONARY") == 0) {
      if (advanceWithin(r) && r.group().code != 102) {
        r.record->extensionDictionary = r.group().handle;
        advance(r);
      }
      if (!r.atEnd() && r.group().code == 102) advance(r);  // the closing 102
    } else {
      advance(r);  // a closing or unknown 102
    }
  }
  if (!r.atEnd() && r.group().code == 330) {
    r.record->owner = r.group().handle;
    advance(r);
  }
}

// Ends the object: closes the blob cursors, sets the file back to the terminating group 0
// (the end of the file also ends it). True when the object is whole.
bool finish(ObjectReading& r) {
  for (BlobWriter& writer : r.writers) {
    if (!writer.close()) r.failed = true;
  }
  if (r.result == kHctDxfReadOk) hctDxfSeek(r.reader, r.reader->groupStart);
  return r.result != kHctDxfReadFailed && !r.failed;
}

// Prepares an object operation: the state of the drawing, the extended-data buffer emptied
// and the group 0 of the object read. False when the drawing has no reader state, the
// arguments are null, or no object group follows.
bool begin(HctDrawing* drawing, void* record, void* hasXdata, ObjectReading* r) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr || record == nullptr) return false;
  *r = ObjectReading{};
  r->state = state;
  r->reader = &state->reader;
  r->record = static_cast<HctObjectRecord*>(record);
  r->hasXdata = static_cast<int16_t*>(hasXdata);
  hctDxfClearXdata(state);
  if (r->hasXdata != nullptr) *r->hasXdata = 0;
  r->result = hctDxfReadGroup(r->reader);
  return r->result == kHctDxfReadOk && r->group().code == 0;
}

// Returns the operation's result: on failure the record's blobs are freed.
int32_t complete(HctDrawing* drawing, ObjectReading& r) {
  if (finish(r)) return 1;
  hctFreeObjectData(drawing, r.record);
  return 0;
}

// Skips the rest of the object: groups up to the next group 0.
void skipRest(ObjectReading& r) {
  while (!r.atEnd()) advance(r);
}

// --- Group maps ---------------------------------------------------------------------------

using R = HctObjectRecord;
#define OBJ(code, kind, member) \
  HctDxfMapEntry { code, HctDxfField::kind, offsetof(R, member), sizeof(R::member) }
#define OBJ_TEXT(code, member) \
  HctDxfMapEntry { code, HctDxfField::text, offsetof(R, member), sizeof(static_cast<R*>(nullptr)->member) }
#define OBJ_NAME(code, member) \
  HctDxfMapEntry { code, HctDxfField::name, offsetof(R, member), sizeof(static_cast<R*>(nullptr)->member) }
#define OBJ_REAL(code, member) OBJ(code, real, member)

// Plot settings, inside PLOTSETTINGS and LAYOUT objects (sorted by code).
#define PLOT_SETTINGS_MAP(p)                                                                               \
  OBJ_TEXT(1, p.pageSetupName), OBJ_TEXT(2, p.printerName), OBJ_TEXT(4, p.paperSizeName),                \
      OBJ_TEXT(6, p.plotViewName), OBJ_TEXT(7, p.currentStyleSheet), OBJ_REAL(40, p.leftMargin),        \
      OBJ_REAL(41, p.bottomMargin), OBJ_REAL(42, p.rightMargin), OBJ_REAL(43, p.topMargin),             \
      OBJ_REAL(44, p.paperWidth), OBJ_REAL(45, p.paperHeight), OBJ_REAL(46, p.plotOriginX),             \
      OBJ_REAL(47, p.plotOriginY), OBJ_REAL(48, p.windowMinX), OBJ_REAL(49, p.windowMinY),              \
      OBJ(70, int16Value, p.plotLayoutFlags), OBJ(72, int16Value, p.paperUnits),                        \
      OBJ(73, int16Value, p.plotRotation), OBJ(74, int16Value, p.plotType), OBJ(75, int16Value, p.scaleType), \
      OBJ_REAL(140, p.windowMaxX), OBJ_REAL(141, p.windowMaxY), OBJ_REAL(142, p.realWorldUnits),        \
      OBJ_REAL(143, p.drawingUnits), OBJ_REAL(147, p.scaleFactor), OBJ_REAL(148, p.paperImageOriginX),  \
      OBJ_REAL(149, p.paperImageOriginY)

constexpr HctDxfMapEntry kPlotSettingsMap[] = {PLOT_SETTINGS_MAP(data.plotSettings)};
constexpr HctDxfMapEntry kLayoutPlotSettingsMap[] = {PLOT_SETTINGS_MAP(data.layout.plotSettings)};

#define L data.layout
constexpr HctDxfMapEntry kLayoutMap[] = {
    OBJ_TEXT(1, L.name),         OBJ_REAL(10, L.limitsMin.x),     OBJ_REAL(11, L.limitsMax.x),
    OBJ_REAL(12, L.insertionBase.x), OBJ_REAL(13, L.ucsOrigin.x), OBJ_REAL(14, L.extentsMin.x),
    OBJ_REAL(15, L.extentsMax.x), OBJ_REAL(16, L.ucsXAxis.x),     OBJ_REAL(17, L.ucsYAxis.x),
    OBJ_REAL(20, L.limitsMin.y), OBJ_REAL(21, L.limitsMax.y),     OBJ_REAL(22, L.insertionBase.y),
    OBJ_REAL(23, L.ucsOrigin.y), OBJ_REAL(24, L.extentsMin.y),    OBJ_REAL(25, L.extentsMax.y),
    OBJ_REAL(26, L.ucsXAxis.y),  OBJ_REAL(27, L.ucsYAxis.y),      OBJ_REAL(32, L.insertionBase.z),
    OBJ_REAL(33, L.ucsOrigin.z), OBJ_REAL(34, L.extentsMin.z),    OBJ_REAL(35, L.extentsMax.z),
    OBJ_REAL(36, L.ucsXAxis.z),  OBJ_REAL(37, L.ucsYAxis.z),      OBJ(70, int16Value, L.flags),
    OBJ(71, int16Value, L.tabOrder), OBJ(76, int16Value, L.ucsOrthoType), OBJ_REAL(146, L.elevation),
    OBJ(330, handle, L.paperSpaceBlock), OBJ(331, handle, L.activeViewport), OBJ(345, handle, L.namedUcs),
    OBJ(346, handle, L.baseUcs)};
#undef L

constexpr HctDxfMapEntry kImageDefMap[] = {
    OBJ_TEXT(1, data.imageDef.fileName),          OBJ_REAL(10, data.imageDef.sizeInPixels.x),
    OBJ_REAL(11, data.imageDef.pixelSize.x),      OBJ_REAL(20, data.imageDef.sizeInPixels.y),
    OBJ_REAL(21, data.imageDef.pixelSize.y),      OBJ(90, int32Value, data.imageDef.classVersion),
    OBJ(280, int16Value, data.imageDef.loaded),   OBJ(281, int16Value, data.imageDef.resolutionUnits)};
constexpr HctDxfMapEntry kRasterVariablesMap[] = {
    OBJ(70, int16Value, data.rasterVariables.displayFrame), OBJ(71, int16Value, data.rasterVariables.displayQuality),
    OBJ(72, int16Value, data.rasterVariables.units), OBJ(90, int32Value, data.rasterVariables.classVersion)};
constexpr HctDxfMapEntry kWipeoutVariablesMap[] = {OBJ(70, int16Value, data.wipeoutVariables.displayFrame)};
constexpr HctDxfMapEntry kVbaProjectMap[] = {OBJ(90, int32Value, data.vbaProject.byteCount)};
constexpr HctDxfMapEntry kDictionaryWithDefaultMap[] = {
    OBJ(281, int16Value, data.dictionaryWithDefault.cloning), OBJ(340, handle, data.dictionaryWithDefault.defaultEntry)};
constexpr HctDxfMapEntry kDimAssocMap[] = {OBJ(70, int16Value, data.dimAssoc.transSpace),
                                           OBJ(71, int16Value, data.dimAssoc.rotatedType),
                                           OBJ(90, int32Value, data.dimAssoc.associativity)};

template <size_t N>
HctDxfRecordMap mapOf(const HctDxfMapEntry (&entries)[N]) {
  return HctDxfRecordMap{entries, N, -1, -1};
}

// Stores the current group by the map; false when the map does not name it.
bool storeMapped(ObjectReading& r, const HctDxfRecordMap& map) {
  const HctDxfMapEntry* entry = hctDxfFindEntry(map, r.group().code);
  if (entry == nullptr) return false;
  hctDxfStoreField(r.state, *entry, r.record);
  return true;
}

// Reads the object's groups to its end through the map and an optional rule for the
// groups the map leaves: rule returns true when it has already read on.
template <typename Rule>
void readMapped(ObjectReading& r, const HctDxfRecordMap& map, Rule rule) {
  while (!r.atEnd() && !r.failed) {
    if (rule(r)) continue;
    storeMapped(r, map);
    advance(r);
  }
}

void readMapped(ObjectReading& r, const HctDxfRecordMap& map) {
  readMapped(r, map, [](ObjectReading&) { return false; });
}

// Appends a dictionary entry: the current group's text as the name, the next group's
// handle. An entry cut short by the object's end is dropped. True (read on).
bool dictionaryEntry(ObjectReading& r, int32_t* count, HctBlob** entries) {
  HctDictionaryEntry entry{};
  hctDxfCopyText(entry.name, sizeof entry.name, r.group().text);
  if (!advanceWithin(r)) return true;
  entry.handle = r.group().handle;
  if (!r.writer(0, entries).write(&entry, sizeof entry)) r.failed = true;
  ++*count;
  advance(r);
  return true;
}

// --- Other objects ----------------------------------------------------------------------

// XRECORD: each group becomes a group-code item.
bool xrecordGroup(ObjectReading& r) {
  HctXrecordData& x = r.record->data.xrecord;
  const HctDxfGroup& g = r.group();
  const int code = g.code;
  if (code == 280) {
    x.cloning = hctDxfGroupInt16(g);
    advance(r);
    return true;
  }
  // The item's value is written back by its code's kind: a text up to its NUL, a number or
  // point from its first bytes. Clearing those bytes, not the whole text room, gives the item
  // a cleared one would give.
  constexpr size_t kClearedValueBytes = 32;
  static_assert(kClearedValueBytes > sizeof(HctGroupItem{}.value.point), "a point is followed by a NUL");
  HctGroupItem item;
  item.code = static_cast<int16_t>(code);
  item.length = 0;
  std::memset(&item.value, 0, kClearedValueBytes);
  bool readOn = false;
  bool hexDigits = false;
  if ((code >= 1 && code <= 9) || code == 102) {
    hctDxfCopyText(item.value.text, sizeof item.value.text, g.text, HctTextKind::other);
    // A text file writes a control character of a text as a caret and a letter ("^J" a line feed).
    if (r.reader->binary == 0) hctDxfDecodeCarets(item.value.text, r.reader->textCodePage);
  } else if (code >= 10 && code <= 19) {
    item.value.point[0] = hctDxfGroupReal(g);
    for (int i = 1; i < 3 && advanceWithin(r); ++i) item.value.point[i] = hctDxfGroupReal(r.group());
    readOn = r.atEnd();
  } else if ((code >= 40 && code <= 59) || (code >= 140 && code <= 147)) {
    item.value.real = hctDxfGroupReal(g);
  } else if ((code >= 60 && code <= 79) || (code >= 170 && code <= 175)) {
    item.value.int16 = hctDxfGroupInt16(g);
  } else if (code >= 90 && code <= 99) {
    item.value.int32 = hctDxfGroupInt32(g);
  } else if (code >= 310 && code <= 319 && r.reader->chunkBytes != 0) {
    item.length = g.binaryLength;  // a binary file's chunk: the bytes it was read as
    std::memcpy(item.value.bytes, g.binary, g.binaryLength);
  } else if (code >= 310 && code <= 319) {
    hexDigits = true;  // kept as its digits: decoded when something reads the record's data
  } else if (code >= 330 && code <= 369) {
    item.value.handle = g.handle;
  } else {
    advance(r);
    return true;  // not kept (100, 300-309, ...)
  }
  BlobWriter& writer = r.writer(0, &x.data);
  int32_t extra = 0;
  const int written = !writer.write(nullptr, 0) ? 0
                      : hexDigits ? hctWriteGroupHexItem(writer.stream, item.code, g.text, &extra)
                                  : hctWriteGroupItem(writer.stream, &item);
  if (written != 1) r.failed = true;
  r.hexExtra += extra;
  if (!readOn) advance(r);
  return true;
}

void readXrecord(ObjectReading& r) {
  r.reader->chunkBytes = r.reader->binary;  // xrecordGroup keeps a binary file's chunks as their bytes
  readMapped(r, HctDxfRecordMap{}, xrecordGroup);
  r.reader->chunkBytes = 0;
  r.writers[0].close();
  HctXrecordData& x = r.record->data.xrecord;
  // The size of the items as read, with their bytes decoded.
  const int64_t bytes = hctBlobSize(x.data) - r.hexExtra;
  x.dataSize = bytes > INT32_MAX / 8 ? INT32_MAX : static_cast<int32_t>(bytes * 8);
}

void readIdBuffer(ObjectReading& r) {
  HctIdBufferData& ids = r.record->data.idBuffer;
  readMapped(r, HctDxfRecordMap{}, [&ids](ObjectReading& o) {
    if (o.group().code != 330) return false;
    appendHandle(o, 0, &ids.ids, o.group().handle);
    ++ids.idCount;
    advance(o);
    return true;
  });
}

// Skips the subclass markers (100) before values read by position.
void skipSubclassMarkers(ObjectReading& r) {
  while (!r.atEnd() && r.group().code == 100) advance(r);
}

void readDictionaryVar(ObjectReading& r) {
  HctDictionaryVarData& var = r.record->data.dictionaryVar;
  skipSubclassMarkers(r);
  if (r.atEnd()) return;
  var.schema = hctDxfGroupInt16(r.group());
  if (!advanceWithin(r)) return;
  hctDxfCopyText(var.value, sizeof var.value, r.group().text, HctTextKind::other);
  skipRest(r);
}

void readImageDefReactor(ObjectReading& r) {
  HctImageDefReactorData& reactor = r.record->data.imageDefReactor;
  skipSubclassMarkers(r);
  if (r.atEnd()) return;
  reactor.classVersion = hctDxfGroupInt32(r.group());
  if (!advanceWithin(r)) return;
  appendHandle(r, 0, &reactor.owner, r.group().handle);
  skipRest(r);
}

void readLayerIndex(ObjectReading& r) {
  HctLayerIndexData& index = r.record->data.layerIndex;
  readMapped(r, HctDxfRecordMap{}, [&index](ObjectReading& o) {
    if (o.group().code == 40) {
      julianStamp(hctDxfGroupReal(o.group()), &index.timeStamp1, &index.timeStamp2);
      advance(o);
      return true;
    }
    if (o.group().code != 8) return false;
    char name[kHctRecordNameCapacity];
    hctKeepName(o.state->drawing, name, sizeof name, o.group().text);
    if (!advanceWithin(o)) return true;
    const HctHandle handle = o.group().handle;
    if (!advanceWithin(o)) return true;
    const int32_t value = hctDxfGroupInt32(o.group());
    appendHandle(o, 0, &index.entryHandles, handle);
    BlobWriter& names = o.writer(1, &index.entryNames);
    if (!names.write(&value, sizeof value) || hctStreamWriteString(names.stream, name) != 1) o.failed = true;
    ++index.entryCount;
    advance(o);
    return true;
  });
}

void readSortEntsTable(ObjectReading& r) {
  HctSortEntsTableData& table = r.record->data.sortEntsTable;
  readMapped(r, HctDxfRecordMap{}, [&table](ObjectReading& o) {
    if (o.group().code == 330) {
      table.block = o.group().handle;
      advance(o);
      return true;
    }
    if (o.group().code != 331) return false;
    const HctHandle entity = o.group().handle;
    if (!advanceWithin(o)) return true;  // a pair cut short is dropped
    appendHandle(o, 0, &table.entityHandles, entity);
    appendHandle(o, 1, &table.sortHandles, o.group().handle);
    ++table.sortCount;
    advance(o);
    return true;
  });
}

// The two transforms of a spatial filter: 24 reals from the current group on, each
// transform three rows of four, stored column by column. Reals the object lacks stay 0.
void spatialFilterTransforms(ObjectReading& r, HctSpatialFilterData* filter) {
  for (int i = 0; i < 24 && !r.atEnd(); ++i) {
    double* transform = i < 12 ? filter->inverseBlockTransform : filter->clipTransform;
    const int row = (i % 12) / 4;
    const int column = i % 4;
    transform[column * 3 + row] = hctDxfGroupReal(r.group());
    advance(r);
  }
}

bool spatialFilterGroup(ObjectReading& r) {
  HctSpatialFilterData& f = r.record->data.spatialFilter;
  const HctDxfGroup& g = r.group();
  switch (g.code) {
    case 70: f.pointCount = hctDxfGroupInt16(g); break;
    case 10: {  // the boundary: consecutive 10 / 20 pairs
      int16_t points = 0;
      while (!r.atEnd() && r.group().code == 10) {
        const double x = hctDxfGroupReal(r.group());
        double y = 0.0;
        advance(r);
        if (!r.atEnd() && r.group().code == 20) {
          y = hctDxfGroupReal(r.group());
          advance(r);
        }
        if (points == kMaxBoundaryPoints) continue;
        const double point[2] = {x, y};
        if (!r.writer(0, &f.boundary).write(point, sizeof point)) r.failed = true;
        ++points;
      }
      f.pointCount = points;  // the points kept, whatever the 70 group said
      return true;
    }
    case 11: f.clipOrigin.x = g.real; break;
    case 21: f.clipOrigin.y = g.real; break;
    case 31: f.clipOrigin.z = g.real; break;
    case 210: f.extrusion.x = g.real; break;
    case 220: f.extrusion.y = g.real; break;
    case 230: f.extrusion.z = g.real; break;
    case 71: f.displayBoundary = hctDxfGroupInt16(g); break;
    case 72:
    case 73: {
      const bool front = g.code == 72;
      (front ? f.frontClipOn : f.backClipOn) = hctDxfGroupInt16(g);
      advance(r);
      if (!r.atEnd() && r.group().code == (front ? 40 : 41) && (front ? f.frontClipOn : f.backClipOn) != 0) {
        (front ? f.frontDistance : f.backDistance) = hctDxfGroupReal(r.group());
        advance(r);
      }
      return true;
    }
    case 40: spatialFilterTransforms(r, &f); return true;
    default: return false;
  }
  advance(r);
  return true;
}

void readSpatialFilter(ObjectReading& r) {
  HctSpatialFilterData& f = r.record->data.spatialFilter;
  f.extrusion = {0.0, 0.0, 1.0};
  f.displayBoundary = 1;
  readMapped(r, HctDxfRecordMap{}, spatialFilterGroup);
}

void readSpatialIndex(ObjectReading& r) {
  HctSpatialIndexData& index = r.record->data.spatialIndex;
  readMapped(r, HctDxfRecordMap{}, [&index](ObjectReading& o) {
    const HctDxfGroup& g = o.group();
    if (g.code == 40) {  // the stamp, one further group, then six reals
      julianStamp(hctDxfGroupReal(g), &index.timeStamp1, &index.timeStamp2);
      if (!advanceWithin(o)) return true;
      for (double& value : index.reals) {
        if (!advanceWithin(o)) return true;
        value = hctDxfGroupReal(o.group());
      }
      advance(o);
      return true;
    }
    if (g.code == 90) index.dataByteCount = hctDxfGroupInt32(g);
    else if (g.code == 310) appendChunk(o, 0, &index.data);
    else return false;
    advance(o);
    return true;
  });
}

void readDictionaryWithDefault(ObjectReading& r) {
  HctDictionaryWithDefaultData& d = r.record->data.dictionaryWithDefault;
  readMapped(r, mapOf(kDictionaryWithDefaultMap), [&d](ObjectReading& o) {
    return o.group().code == 3 && dictionaryEntry(o, &d.entryCount, &d.entries);
  });
}

void readVbaProject(ObjectReading& r) {
  HctVbaProjectData& vba = r.record->data.vbaProject;
  readMapped(r, mapOf(kVbaProjectMap), [&vba](ObjectReading& o) {
    if (o.group().code != 310) return false;
    appendChunk(o, 0, &vba.data);
    advance(o);
    return true;
  });
}

void readLayout(ObjectReading& r) {
  bool plotSettings = false;
  readMapped(r, mapOf(kLayoutMap), [&plotSettings](ObjectReading& o) {
    if (o.group().code == 100) {
      plotSettings = std::strcmp(o.group().text, "AcDbPlotSettings") == 0;
      advance(o);
      return true;
    }
    if (!plotSettings) return false;
    storeMapped(o, mapOf(kLayoutPlotSettingsMap));
    advance(o);
    return true;
  });
}

// DIMASSOC: the flags, then point references opened by each group 1.
void readDimAssoc(ObjectReading& r) {
  HctDimAssocData& d = r.record->data.dimAssoc;
  std::memset(&d, 0, sizeof d);
  readMapped(r, mapOf(kDimAssocMap), [&d](ObjectReading& o) {
    const HctDxfGroup& g = o.group();
    if (g.code == 330) {
      o.record->owner = g.handle;  // the record's first handle
      advance(o);
      return true;
    }
    if (g.code == 1) {
      if (d.referenceCount < kHctDimAssocMaxReferences) {
        hctDxfCopyText(d.references[d.referenceCount].className, kHctNameCapacity, g.text);
      }
      ++d.referenceCount;
      advance(o);
      return true;
    }
    if (d.referenceCount == 0 || d.referenceCount > kHctDimAssocMaxReferences) return false;
    HctDimAssocReference& ref = d.references[d.referenceCount - 1];
    auto addObject = [](int32_t* count, HctHandle* objects, const HctHandle& handle) {
      if (*count < kHctDimAssocMaxObjects) objects[*count] = handle;
      if (*count < INT32_MAX) ++*count;
    };
    switch (g.code) {
      case 72: ref.snapType = static_cast<uint8_t>(hctDxfGroupInt16(g)); break;
      case 331: addObject(&ref.mainCount, ref.mainObjects, g.handle); break;
      case 332: addObject(&ref.intersectionCount, ref.intersectionObjects, g.handle); break;
      case 301:
      case 302: {  // a handle as hexadecimal text
        HctHandle handle = kHctNullHandle;
        if (std::strlen(g.text) <= 16) hctHexToHandle(g.text, &handle);
        if (g.code == 301) addObject(&ref.mainCount, ref.mainObjects, handle);
        else addObject(&ref.intersectionCount, ref.intersectionObjects, handle);
        break;
      }
      case 40: ref.nearParameter = g.real; break;
      case 10: ref.snapPoint.x = g.real; break;
      case 20: ref.snapPoint.y = g.real; break;
      case 30: ref.snapPoint.z = g.real; break;
      case 75: ref.hasLastReference = static_cast<uint8_t>(hctDxfGroupInt16(g)); break;
      default: return false;
    }
    advance(o);
    return true;
  });
  if (d.referenceCount > kHctDimAssocMaxReferences) d.referenceCount = kHctDimAssocMaxReferences;
}

// True when id is the drawing's number of one of the object classes decoded here.
bool isDecodedObjectClass(const HctDrawing* drawing, int32_t id) {
  for (int known = kHctClassXrecord; known <= kHctClassDimAssoc; ++known) {
    if (id > 0 && drawing->classNumbers.numbers[known] == id) return true;
  }
  return false;
}

// The type a proxy object takes from its class id: the id, unless the id would choose
// another object layout (the fixed object types, numbers out of range): then 499.
uint16_t proxyType(int32_t id) {
  if (id <= 0 || id > UINT16_MAX || id == kHctObjDictionary || id == kHctObjMlineStyle || id == kHctObjGroup) {
    return kHctObjProxy;
  }
  return static_cast<uint16_t>(id);
}

// ACAD_PROXY_OBJECT and ACAD_ZOMBIE_OBJECT: the proxy's values up to its handles, then the
// handle references (9 bytes each: the handle and its kind).
void readProxyObject(HctDrawing* drawing, ObjectReading& r) {
  HctProxyObjectData& p = r.record->data.proxy;
  r.record->type = kHctDxfProxyObjectType;
  auto isHandleGroup = [](uint16_t code) { return code == 330 || code == 340 || code == 350 || code == 360; };
  while (!r.atEnd() && !r.failed && !isHandleGroup(r.group().code)) {
    const HctDxfGroup& g = r.group();
    switch (g.code) {
      case 70: p.dataFormat = hctDxfGroupInt16(g); break;
      case 93: p.dataBitCount = hctDxfGroupInt32(g); break;
      case 95: p.dataVersion = hctDxfGroupInt32(g); break;
      case 310: appendChunk(r, 0, &p.data); break;
      case 91: {
        const int32_t id = hctDxfGroupInt32(g);
        p.classNumber = id;
        if (!isDecodedObjectClass(drawing, id)) r.record->type = proxyType(id);
        break;
      }
      default: break;
    }
    advance(r);
  }
  while (!r.atEnd() && !r.failed && isHandleGroup(r.group().code)) {
    uint8_t entry[9];
    std::memcpy(entry, r.group().handle.bytes, 8);
    entry[8] = static_cast<uint8_t>((r.group().code - 320) / 10);
    if (!r.writer(1, &p.handles).write(entry, sizeof entry)) r.failed = true;
    ++p.handleCount;
    advance(r);
  }
  if (!r.atEnd() && r.group().code == 94) advance(r);
  skipRest(r);
  if (!r.writers[0].close()) r.failed = true;
  // The bit count never claims more bits than the data holds.
  const int64_t bits = hctBlobSize(p.data) * 8;
  if (p.dataBitCount < 0 || p.dataBitCount > bits) p.dataBitCount = static_cast<int32_t>(bits);
}

// An object of a declared class the toolkit does not decode: type 499, its groups in
// proxy data. False when the drawing does not declare the class.
bool readClassObject(HctDrawing* drawing, ObjectReading& r, const char* name) {
  HctClassRecord found{};
  if (!hctFindClassByName(drawing, name, &found)) return false;
  HctProxyObjectData& p = r.record->data.proxy;
  r.record->type = kHctObjProxy;
  p.classNumber = found.classNumber;
  p.dataFormat = 1;
  HctDxfProxyEncoder encoder;
  if (!hctDxfProxyBegin(&encoder)) {
    r.failed = true;
    return true;
  }
  encoder.handlePart = true;  // objects have no AcDbEntity marker: handles are kept throughout
  while (!r.atEnd()) {
    const HctDxfProxyStep step = hctDxfProxyEncodeGroup(r.state, &encoder);
    if (step == HctDxfProxyStep::failed) {
      hctDxfProxyAbandon(&encoder);
      r.failed = true;
      return true;
    }
    if (step == HctDxfProxyStep::readAhead) r.result = static_cast<HctDxfReadResult>(r.reader->lastResult);
    else advance(r);
  }
  if (!hctDxfProxyEnd(&encoder, &p.data, &p.dataBitCount, &p.handles, &p.handleCount)) r.failed = true;
  return true;
}

// Object names of slot 2 with their known class (-1: read by their own rule).
struct ObjectRule {
  const char* name;
  int16_t known;
};
constexpr ObjectRule kObjectRules[] = {
    {"XRECORD", kHctClassXrecord},
    {"DIMASSOC", kHctClassDimAssoc},
    {"IDBUFFER", kHctClassIdBuffer},
    {"DICTIONARYVAR", kHctClassDictionaryVar},
    {"IMAGEDEF_REACTOR", kHctClassImageDefReactor},
    {"IMAGEDEF", kHctClassImageDef},
    {"LAYER_INDEX", kHctClassLayerIndex},
    {"OBJECT_PTR", kHctClassObjectPtr},
    {"RASTERVARIABLES", kHctClassRasterVariables},
    {"SPATIAL_FILTER", kHctClassSpatialFilter},
    {"SPATIAL_INDEX", kHctClassSpatialIndex},
    {"SORTENTSTABLE", kHctClassSortEntsTable},
    {"ACDBDICTIONARYWDFLT", kHctClassDictionaryWithDefault},
    {"ACDBPLACEHOLDER", kHctClassPlaceholder},
    {"LAYOUT", kHctClassLayout},
    {"PLOTSETTINGS", kHctClassPlotSettings},
    {"VBA_PROJECT", kHctClassVbaProject},
    {"WIPEOUTVARIABLES", kHctClassWipeoutVariables},
};

const ObjectRule* ruleOf(const char* name) {
  for (const ObjectRule& rule : kObjectRules) {
    if (std::strcmp(rule.name, name) == 0) return &rule;
  }
  return nullptr;
}

// Reads a known-class object's groups by its rule.
void readKnownObject(ObjectReading& r, int16_t known) {
  switch (known) {
    case kHctClassXrecord: readXrecord(r); break;
    case kHctClassDimAssoc: readDimAssoc(r); break;
    case kHctClassIdBuffer: readIdBuffer(r); break;
    case kHctClassDictionaryVar: readDictionaryVar(r); break;
    case kHctClassImageDefReactor: readImageDefReactor(r); break;
    case kHctClassImageDef: readMapped(r, mapOf(kImageDefMap)); break;
    case kHctClassLayerIndex: readLayerIndex(r); break;
    case kHctClassRasterVariables: readMapped(r, mapOf(kRasterVariablesMap)); break;
    case kHctClassSortEntsTable: readSortEntsTable(r); break;
    case kHctClassSpatialFilter: readSpatialFilter(r); break;
    case kHctClassSpatialIndex: readSpatialIndex(r); break;
    case kHctClassDictionaryWithDefault: readDictionaryWithDefault(r); break;
    case kHctClassPlotSettings: readMapped(r, mapOf(kPlotSettingsMap)); break;
    case kHctClassVbaProject: readVbaProject(r); break;
    case kHctClassWipeoutVariables: readMapped(r, mapOf(kWipeoutVariablesMap)); break;
    case kHctClassLayout: readLayout(r); break;
    default: skipRest(r); break;  // OBJECT_PTR, ACDBPLACEHOLDER: no data
  }
}

// --- MLINESTYLE -------------------------------------------------------------------------

#define M data.mlineStyle
constexpr HctDxfMapEntry kMlineStyleMap[] = {
    OBJ_NAME(2, M.name), OBJ_TEXT(3, M.description), OBJ(5, handle, handle), OBJ(51, angle, M.startAngle),
    OBJ(52, angle, M.endAngle), OBJ(62, int16Value, M.fillColour), OBJ(70, int16Value, M.flags),
    OBJ(71, byteValue, M.lineCount), OBJ(330, handle, owner), OBJ(360, handle, extensionDictionary)};
#undef M

// The linetype index of a multiline-style line: the by-layer and by-block markers, the
// position of the named linetype in the drawing's table, else previous.
int16_t linetypeIndex(HctDrawing* drawing, const char* name, int16_t previous) {
  if (hctStrCmpNoCase(name, "BYLAYER") == 0) return kHctDxfByLayerMarker;
  if (hctStrCmpNoCase(name, "BYBLOCK") == 0) return kHctDxfByBlockMarker;
  HctLinetypeRecord linetype;
  hctRewindLinetypes(drawing);
  for (int16_t index = 0; index < INT16_MAX && hctNextLinetype(drawing, &linetype); ++index) {
    if (hctStrCmpNoCase(linetype.name, name) == 0) return index;
  }
  return previous;
}

// The lines of a multiline style, from the current (first 49) group on.
void readMlineStyleLines(HctDrawing* drawing, ObjectReading& r) {
  HctMlineStyleData& style = r.record->data.mlineStyle;
  int16_t linetype = 0;
  uint8_t lines = 0;
  while (lines < style.lineCount && !r.atEnd() && !r.failed) {
    double offset = 0.0;
    int16_t colour = 0;
    for (int i = 0; i < 3 && !r.atEnd(); ++i) {
      const HctDxfGroup& g = r.group();
      if (g.code == 49) offset = g.real;
      else if (g.code == 62) colour = hctDxfGroupInt16(g);
      else if (g.code == 6) linetype = linetypeIndex(drawing, g.text, linetype);
      advance(r);
    }
    uint8_t entry[kHctMlineStyleLineSize] = {};
    std::memcpy(entry, &colour, 2);
    std::memcpy(entry + 2, &linetype, 2);
    std::memcpy(entry + 8, &offset, 8);
    if (!r.writer(0, &style.lines).write(entry, sizeof entry)) r.failed = true;
    ++lines;
  }
  style.lineCount = lines;  // the lines kept, so that the blob holds lineCount records
  skipRest(r);
}

}  // namespace

int32_t hctDxfBeginObjects(HctDrawing* drawing, void*, void*, void*) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr || state->objectsStart <= 0) return 0;
  return hctDxfSeek(&state->reader, state->objectsStart);
}

int32_t hctDxfNextObjectKind(HctDrawing* drawing, void*, void*, void*) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr) return 0;
  HctDxfReader* reader = &state->reader;
  const int64_t position = hctDxfTell(reader);
  if (hctDxfReadGroup(reader) != kHctDxfReadOk) return 0;
  hctDxfSeek(reader, position);
  const char* name = reader->group.text;
  if (reader->group.code != 0) return kHctDxfObjectKindOther;
  if (!std::strcmp(name, "ENDSEC") || !std::strcmp(name, "EOF") || !std::strcmp(name, "SECTION")) return 0;
  if (!std::strcmp(name, "DICTIONARY")) return kHctObjDictionary;
  if (!std::strcmp(name, "MLINESTYLE")) return kHctObjMlineStyle;
  if (!std::strcmp(name, "CLASS")) return kHctDxfObjectKindClass;
  if (!std::strcmp(name, "GROUP")) return kHctObjGroup;
  const ObjectRule* rule = ruleOf(name);
  return rule != nullptr ? drawing->classNumbers.numbers[rule->known] : kHctDxfObjectKindOther;
}

int32_t hctDxfNextDictionary(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  ObjectReading r{};
  if (!begin(drawing, record, hasXdata, &r)) return 0;
  hctInitNewObject(drawing, kHctObjDictionary, r.record);
  readHeader(r);
  HctDictionaryData& d = r.record->data.dictionary;
  while (!r.atEnd() && !r.failed) {
    const HctDxfGroup& g = r.group();
    if (g.code == 3) {
      dictionaryEntry(r, &d.entryCount, &d.entries);
      continue;
    }
    if (g.code == 280) d.hardOwner = static_cast<uint8_t>(hctDxfGroupInt16(g));
    if (g.code == 281) d.cloning = hctDxfGroupInt16(g);
    advance(r);
  }
  return complete(drawing, r);
}

int32_t hctDxfNextGroup(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  ObjectReading r{};
  if (!begin(drawing, record, hasXdata, &r)) return 0;
  hctInitNewObject(drawing, kHctObjGroup, r.record);
  readHeader(r);
  HctGroupData& group = r.record->data.group;
  while (!r.atEnd() && !r.failed) {
    const HctDxfGroup& g = r.group();
    if (g.code == 340) {
      appendHandle(r, 0, &group.entities, g.handle);
      ++group.entityCount;
    } else if (g.code == 300) {
      hctDxfCopyText(group.name, sizeof group.name, g.text);
    } else if (g.code == 70) {
      group.unnamed = hctDxfGroupInt16(g);
    } else if (g.code == 71) {
      group.selectable = hctDxfGroupInt16(g);
    }
    advance(r);
  }
  return complete(drawing, r);
}

int32_t hctDxfNextMlineStyle(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  ObjectReading r{};
  if (!begin(drawing, record, hasXdata, &r)) return 0;
  hctInitNewObject(drawing, kHctObjMlineStyle, r.record);
  advance(r);
  const HctDxfRecordMap map = mapOf(kMlineStyleMap);
  while (!r.atEnd() && !r.failed && r.group().code != 49) {
    if (r.group().code == 102 && std::strcmp(r.group().text, "{ACAD_REACTORS") == 0) {
      if (!hctDxfReadReactors(r.state, &r.record->reactors, &r.record->reactorCount)) r.failed = true;
      r.result = static_cast<HctDxfReadResult>(r.reader->lastResult);
      continue;
    }
    storeMapped(r, map);
    advance(r);
  }
  readMlineStyleLines(drawing, r);
  return complete(drawing, r);
}

int32_t hctDxfNextObject(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  ObjectReading r{};
  if (!begin(drawing, record, hasXdata, &r)) return 0;
  char name[kHctNameCapacity];
  hctDxfCopyText(name, sizeof name, r.group().text);
  std::memset(r.record, 0, sizeof *r.record);
  const ObjectRule* rule = ruleOf(name);
  const bool proxy = !std::strcmp(name, "ACAD_PROXY_OBJECT") || !std::strcmp(name, "ACAD_ZOMBIE_OBJECT");
  const uint16_t type = rule != nullptr ? drawing->classNumbers.numbers[rule->known] : 0;
  if (rule != nullptr && type == 0) {  // a known class the file does not declare: skipped
    advance(r);
    skipRest(r);
    finish(r);
    return 0;
  }
  if (rule != nullptr) hctInitNewObject(drawing, type, r.record);
  readHeader(r);
  if (rule != nullptr) {
    readKnownObject(r, rule->known);
  } else if (proxy) {
    readProxyObject(drawing, r);
  } else if (!readClassObject(drawing, r, name)) {
    skipRest(r);
    finish(r);
    hctFreeObjectData(drawing, r.record);
    return 0;
  }
  return complete(drawing, r);
}
