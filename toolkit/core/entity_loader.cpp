// The entity loader: entities of the two spaces and of each block, read through the
// reader's slot 7 and stored in their lists.
#include <cmath>
#include <cstring>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/context.h"
#include "toolkit/core/deferred_xdata.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/handle_map.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/list.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"

namespace {

constexpr int16_t kPendingViewportNoXdata = 287;
constexpr int16_t kPendingNotStored = 289;
constexpr int16_t kPendingXdata = 288;
// Upper bound of entities one list takes (a reader that never ends stops here).
constexpr int64_t kMaxEntitiesPerList = int64_t{1} << 28;

// The records one entity is read into, kept on the heap (HctEntityData is large).
struct EntityBuffers {
  HctEntityHeader* header = nullptr;
  HctEntityData* data = nullptr;
  bool make() {
    header = static_cast<HctEntityHeader*>(hctSysMalloc(sizeof(HctEntityHeader)));
    data = static_cast<HctEntityData*>(hctSysMalloc(sizeof(HctEntityData)));
    if (data != nullptr) std::memset(data, 0, sizeof(HctEntityData));
    return header != nullptr && data != nullptr;
  }
  ~EntityBuffers() {
    hctSysFree(header);
    hctSysFree(data);
  }
};

// Clears the header before the reader's next entity. The readers clear the data record
// themselves (the DXF reader the bytes of the kind it reads, the DWG readers the whole
// record before they decode), so it is left as it is: the 3 KB of the whole record would
// be cleared twice for every entity.
void clearBuffers(EntityBuffers* buffers) { std::memset(buffers->header, 0, sizeof(HctEntityHeader)); }

// The list an entity goes to; clears the paper-space flag of block entities.
HctList* targetList(HctDrawing* drawing, HctList* blockList, HctEntityHeader* header) {
  if (blockList != nullptr) {
    header->flags = static_cast<uint8_t>(header->flags & ~kHctEntFlagPaperSpace);
    return blockList;
  }
  return (header->flags & kHctEntFlagPaperSpace) != 0 ? drawing->paperSpace : drawing->modelSpace;
}

bool hasText(const char* text) { return text != nullptr && text[0] != '\0'; }

HctHandle layerNamed(HctDrawing* drawing, const char* name) { return hctLayerNamedOrNew(drawing, name); }

// A linetype by name; a name not found gives the BYLAYER linetype.
HctHandle linetypeNamed(HctDrawing* drawing, const char* name) {
  HctHandle handle;
  return hctFindLinetypeByName(drawing, name, &handle) ? handle : drawing->byLayerLinetype;
}

// The handle a table name resolves to, through the loader's cache of the name the last
// entity gave: entities mostly repeat their predecessor's layer and linetype. The tables
// only grow while a list loads, so a name once resolved keeps its handle.
HctHandle cachedReference(HctDrawing* drawing, HctReferenceTable table, const char* name,
                          HctHandle (*resolve)(HctDrawing*, const char*)) {
  HctReferenceCache& cache = drawing->referenceCaches[table];
  if (cache.position >= 0 && std::strcmp(cache.name, name) == 0) return cache.handle;
  const HctHandle handle = resolve(drawing, name);
  cache.position = -1;
  if (!hctHandleIsNull(handle) && std::strlen(name) < sizeof cache.name) {
    std::strcpy(cache.name, name);
    cache.handle = handle;
    cache.position = 0;
  }
  return handle;
}

// A text style by name: an empty name of an older file is "Standard"; a name not found
// (or empty) gives the first text style.
HctHandle textStyleNamed(HctDrawing* drawing, const char* name) {
  if (!hasText(name) && drawing->versionIndex < 5) name = "Standard";
  HctHandle handle;
  if (hasText(name) && hctFindTextStyleByName(drawing, name, &handle)) return handle;
  HctTextStyleRecord first;
  hctRewindTextStyles(drawing);
  return hctNextTextStyle(drawing, &first) ? first.handle : kHctNullHandle;
}

// The shape number a name gives that is a number from 1 to 255 (the name of a shape written
// while its font was missing); 0 for any other name.
uint8_t shapeNumberNamed(const char* name) {
  int number = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' || number > 255) return 0;
    number = number * 10 + (*c - '0');
  }
  return number <= 255 ? static_cast<uint8_t>(number) : 0;
}

// A DXF SHAPE's shape, by its name: the shape file holding the name gives the style and the
// number (the text library's search); a name that is a number is that shape of the style group
// 340 gave. Without either the number is 0, drawn as nothing, and the style that of a shape
// file that could not be read, else of one that was; its draw then tells every shape file that
// could not be read missing (no missing font is told for a name no file holds when every one
// was read). Without the search, or a shape file,
// the style is the one the entity names (textStyleNamed).
void resolveShape(HctDrawing* drawing, const HctEntityNames& names, HctShapeData* shape) {
  HctTextStyleRecord given;
  const int32_t error = hctGetLastError();
  const bool styleGiven = !hctHandleIsNull(shape->style) && hctGetTextStyleByHandle(drawing, shape->style, &given) == 1;
  if (!styleGiven) shape->style = textStyleNamed(drawing, names.textStyle);
  const char* name = names.shape;
  if (hasText(name)) {
    HctHandle style{};
    int16_t number = 0;
    const HctShapeByNameProc find = hctReaderHooks().shapeByName;
    const bool found = find != nullptr && find(drawing, name, &style, &number) == 1;
    if (found) {
      shape->style = style;
      shape->shapeNumber = static_cast<uint8_t>(number & 0xFF);
    } else if (styleGiven && shapeNumberNamed(name) != 0) {
      shape->shapeNumber = shapeNumberNamed(name);
    } else if (find != nullptr && !hctHandleIsNull(style)) {
      shape->style = style;
    }
  }
  hctSetLastError(error);
}

// The text-style field of the types that have one but SHAPE (resolveShape), else null.
HctHandle* textStyleField(HctDrawing* drawing, int32_t type, HctEntityData* data) {
  switch (type) {
    case kHctEntText: return &data->text.style;
    case kHctEntAttdef: return &data->attdef.base.style;
    case kHctEntAttrib: return &data->attrib.base.style;
    case kHctEntMText: return &data->mtext.style;
    default: break;
  }
  return type != 0 && type == drawing->classNumbers.numbers[kHctClassRText] ? &data->rtext.style : nullptr;
}

// The polyline whose vertices and SEQEND the DXF loader is reading (they inherit from it),
// or the insert whose attributes it is reading.
struct SequenceOwner {
  int32_t type = 0;
  HctHandle layer{}, linetype{};
  int16_t colour = 256;
  uint8_t paperSpace = 0;
};

// DXF sources: the table names the reader kept for the entity become handles.
void resolveNames(HctDrawing* drawing, int32_t type, HctEntityHeader* header, HctEntityData* data,
                  SequenceOwner* owner) {
  HctEntityNames names{};
  const HctEntityNameSource source = hctReaderHooks().entityName;
  if (source == nullptr || !source(drawing, &names)) return;
  if (hasText(names.layer)) header->layer = cachedReference(drawing, kHctRefLayer, names.layer, layerNamed);
  if (hasText(names.linetype))
    header->linetype = cachedReference(drawing, kHctRefLinetype, names.linetype, linetypeNamed);
  if (type == kHctEntShape)
    resolveShape(drawing, names, &data->shape);
  else if (HctHandle* style = textStyleField(drawing, type, data))
    *style = textStyleNamed(drawing, names.textStyle);
  HctHandle block;
  const bool haveBlock = hasText(names.block) && hctFindBlockByName(drawing, names.block, &block);
  if (type == kHctEntInsert && haveBlock) data->insert.block = block;
  if (type == kHctEntDimension) {
    if (haveBlock) data->dimension.block = block;
    if (hasText(names.dimStyle)) hctFindDimStyleByName(drawing, names.dimStyle, &data->dimension.dimStyle);
  }
  if (type == kHctEntLeader && hasText(names.dimStyle))
    hctFindDimStyleByName(drawing, names.dimStyle, &data->leader.dimStyle);
  const uint8_t paper = header->flags & kHctEntFlagPaperSpace;
  if ((type == kHctEntVertex || type == kHctEntSeqEnd) && owner->type == kHctEntPolyline) {
    header->layer = owner->layer;
    header->linetype = owner->linetype;
    if (type == kHctEntSeqEnd || header->colour == 256) header->colour = owner->colour;
    header->flags = static_cast<uint8_t>((header->flags & ~kHctEntFlagPaperSpace) | owner->paperSpace);
  } else if (type == kHctEntSeqEnd && owner->type == kHctEntInsert) {
    header->flags = static_cast<uint8_t>((header->flags & ~kHctEntFlagPaperSpace) | owner->paperSpace);
  }
  if (type == kHctEntPolyline || type == kHctEntInsert)
    *owner = SequenceOwner{type, header->layer, header->linetype, header->colour, paper};
  else if (type == kHctEntSeqEnd)
    *owner = SequenceOwner{};
}

// References the reader could not resolve take the drawing's defaults: the first layer
// and the BYLAYER linetype.
void defaultReferences(HctDrawing* drawing, HctEntityHeader* header) {
  if (hctHandleIsNull(header->layer)) {
    HctLayerRecord layer;
    hctRewindLayers(drawing);
    if (hctNextLayer(drawing, &layer)) header->layer = layer.handle;
  }
  if (hctHandleIsNull(header->linetype)) header->linetype = drawing->byLayerLinetype;
}

// Load mode 2 keeps only the fixed types whose filter flag is set.
bool filteredOut(const HctDrawing* drawing, int32_t type) {
  const HctContext* context = hctContext();
  if (drawing->loadMode != 2 || context == nullptr || type < 1 || type > 31) return false;
  return context->entityTypeFilter[type] == 0;
}

// "AC1012" DWG files give proxy entities the number of the class the classes step
// recorded for them (the zombie-entity class); such an entity becomes type 498. The type
// it has afterwards.
int32_t r13ProxyType(const HctDrawing* drawing, int32_t type, HctEntityHeader* header) {
  if (drawing->versionIndex != 5 || drawing->sourceFormat != kHctSourceDwg || drawing->zombieEntityClass == 0 ||
      type != drawing->zombieEntityClass)
    return type;
  header->type = kHctEntProxy;
  return kHctEntProxy;
}

// An entity whose handle an earlier record already holds takes a fresh handle above
// every handle met so far (the seed moves up), and the drawing counts the renaming:
// references to that handle keep naming its first holder. False when no handle is left.
bool renameDuplicateHandle(HctDrawing* drawing, HctEntityHeader* header) {
  if (hctHandleIsNull(header->handle) || hctLocateHandle(&drawing->handleMap, header->handle) == nullptr)
    return true;
  const HctContext* context = hctContext();
  if (context != nullptr && drawing->nextHandle < context->largestHandle) {
    drawing->nextHandle = context->largestHandle;
    hctHandleIncrement(&drawing->nextHandle);
  }
  if (!hctNewHandle(drawing, &header->handle)) return false;
  ++drawing->renamedHandles;
  return true;
}

// Prepares one entity read by the reader: its list (*list), the viewport check,
// its handle and its references. The pending error when it cannot be kept, else 0.
int16_t prepareEntity(HctDrawing* drawing, HctList* blockList, int32_t type, int16_t hasXdata,
                      HctEntityHeader* header, HctEntityData* data, SequenceOwner* owner, HctList** list) {
  if (drawing->sourceFormat != kHctSourceDwg) resolveNames(drawing, type, header, data, owner);
  *list = targetList(drawing, blockList, header);
  const bool assign = blockList != nullptr ? drawing->assignBlockHandles : drawing->assignSpaceHandles;
  if (type == kHctEntViewport && drawing->versionIndex < 7 && *list == drawing->paperSpace && hasXdata == 0 &&
      header->xdata == nullptr)
    return kPendingViewportNoXdata;
  if ((assign || (drawing->sourceFormat != kHctSourceDwg && hctHandleIsNull(header->handle))) &&
      !hctNewHandle(drawing, &header->handle))
    return kPendingNotStored;
  if (!renameDuplicateHandle(drawing, header)) return kPendingNotStored;
  defaultReferences(drawing, header);
  if (*list == nullptr) return kPendingNotStored;
  // Text drawings leave the extended data with the reader.
  if (drawing->sourceFormat != kHctSourceDwg && hasXdata != 0 && header->xdata == nullptr &&
      (!hctRecordXdata(drawing, &header->xdata) ||
       !hctCommitXdataReferences(drawing, HctXdataOwner::entity, header->handle, *list)))
    return kPendingXdata;
  // R13 and later DWG entities bring their items; the handles they name are checked later.
  if (drawing->sourceFormat == kHctSourceDwg && drawing->versionIndex >= 5 &&
      !hctDeferXdataHandles(drawing, HctXdataOwner::entity, header->handle, header->xdata, *list))
    return kPendingXdata;
  return 0;
}

// Polyline conversion: a simple 2D POLYLINE with its VERTEXes and SEQEND becomes one
// LWPOLYLINE unless a vertex repeats its predecessor, carries extended data or is an
// extra fit vertex; then the records are stored as they came.
constexpr int16_t kNotConvertedFlags = 0x02 | 0x04 | 0x08 | 0x10 | 0x40;
constexpr double kTiny = 1e-10;

struct CollectedVertex {
  HctEntityHeader header;
  HctVertexData vertex;
};

class PolylineCollector {
 public:
  explicit PolylineCollector(HctDrawing* drawing) : drawing_(drawing) {}
  ~PolylineCollector() {
    drop();
    hctSysFree(scratch_);
  }
  bool active() const { return active_; }

  // True when the entity starts a polyline this collector takes.
  bool starts(int32_t type, const HctEntityData& data) const {
    const HctContext* context = hctContext();
    return type == kHctEntPolyline && (data.polyline.flags & kNotConvertedFlags) == 0 && context != nullptr &&
           context->options.convertPolylines != 0 && hctClassLwPolyline(drawing_) != 0;
  }
  void start(HctList* list, const HctEntityHeader& header, const HctPolylineData& polyline) {
    active_ = true;
    keep_ = false;
    list_ = list;
    header_ = header;
    polyline_ = polyline;
    vertices_.clear();
  }
  // Takes a vertex; false when the polyline stays as it is (the caller flushes).
  bool take(const HctEntityHeader& header, const HctVertexData& vertex, bool hasXdata) {
    const bool repeats = !vertices_.empty() && std::memcmp(&vertices_.back().vertex.position, &vertex.position,
                                                           sizeof vertex.position) == 0;
    vertices_.push_back({header, vertex});
    keep_ = keep_ || repeats || hasXdata || (vertex.flags & 0x02) != 0;
    return !keep_;
  }
  // Stores what was collected as it came. 0, or the pending error.
  int16_t flush() {
    active_ = false;
    if (!scratch() || !append(header_, [&](HctEntityData* d) { d->polyline = polyline_; })) return fail();
    for (size_t i = 0; i < vertices_.size(); ++i) {
      if (!append(vertices_[i].header, [&](HctEntityData* d) { d->vertex = vertices_[i].vertex; })) {
        vertices_.erase(vertices_.begin(), vertices_.begin() + static_cast<std::ptrdiff_t>(i));
        return fail();
      }
    }
    vertices_.clear();
    return 0;
  }
  // At the SEQEND: the lightweight polyline (the vertices' and SEQEND's records are
  // dropped). 0, or the pending error.
  int16_t convert() {
    active_ = false;
    HctEntityHeader header = header_;
    HctEntityData* data = scratch() ? scratch_ : nullptr;
    if (data == nullptr) return fail();
    std::memset(data, 0, sizeof *data);
    header.type = hctClassLwPolyline(drawing_);
    HctLwPolylineData& lw = data->lwPolyline;
    lw.vertexCount = static_cast<int32_t>(vertices_.size());
    if ((header.flags & kHctEntFlagExtruded) != 0) lw.flags |= kHctLwExtrusionGiven;
    if (std::fabs(header.thickness) >= kTiny) lw.flags |= kHctLwThicknessGiven;
    else header.thickness = 0.0;
    if (std::fabs(polyline_.elevation) >= kTiny) {
      lw.flags |= kHctLwElevationGiven;
      lw.elevation = polyline_.elevation;
    }
    if ((polyline_.flags & 0x01) != 0) lw.flags |= kHctLwClosed;
    if ((polyline_.flags & 0x80) != 0) lw.flags |= kHctLwLinetypeGenerated;
    bool bulges = false, widths = polyline_.defaultStartWidth != polyline_.defaultEndWidth;
    for (const CollectedVertex& v : vertices_) {
      bulges = bulges || v.vertex.bulge != 0.0;
      widths = widths || startWidth(v.vertex) != polyline_.defaultStartWidth ||
               endWidth(v.vertex) != polyline_.defaultStartWidth;
    }
    if (bulges) lw.flags |= kHctLwBulges;
    if (widths) {
      lw.flags |= kHctLwWidths;
    } else if (polyline_.defaultStartWidth >= kTiny) {
      lw.flags |= kHctLwConstantWidthGiven;
      lw.constantWidth = polyline_.defaultStartWidth;
    }
    if (!vertices_.empty() && !writeVertices(&lw)) return fail();
    if (!hctAppendEntity(drawing_, list_, &header, data)) {
      hctBlobFree(lw.vertices);
      return fail();
    }
    header_ = HctEntityHeader{};  // now owned by the stored entity
    polyline_ = HctPolylineData{};
    drop();
    return 0;
  }

 private:
  double startWidth(const HctVertexData& v) const {
    return v.startWidthGiven != 0 ? v.startWidth : polyline_.defaultStartWidth;
  }
  double endWidth(const HctVertexData& v) const {
    return v.endWidthGiven != 0 ? v.endWidth : polyline_.defaultEndWidth;
  }
  bool writeVertices(HctLwPolylineData* lw) {
    HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
    HctStream* out = blob != nullptr ? hctStreamOpenWrite(blob) : nullptr;
    bool ok = out != nullptr;
    for (const CollectedVertex& v : vertices_) {
      if (!ok) break;
      double values[5] = {v.vertex.position.x, v.vertex.position.y, v.vertex.bulge, startWidth(v.vertex),
                          endWidth(v.vertex)};
      ok = hctStreamWrite(out, values, 2 * sizeof(double)) == 1;
      if (ok && (lw->flags & kHctLwBulges) != 0) ok = hctStreamWrite(out, &values[2], sizeof(double)) == 1;
      if (ok && (lw->flags & kHctLwWidths) != 0) ok = hctStreamWrite(out, &values[3], 2 * sizeof(double)) == 1;
    }
    if (out != nullptr && hctStreamClose(out) != 1) ok = false;
    if (!ok) {
      hctBlobFree(blob);
      return false;
    }
    lw->vertices = blob;
    return true;
  }
  bool scratch() {
    if (scratch_ == nullptr) scratch_ = static_cast<HctEntityData*>(hctSysMalloc(sizeof(HctEntityData)));
    if (scratch_ == nullptr) hctReportFatal(2);
    return scratch_ != nullptr;
  }
  template <typename Fill>
  bool append(HctEntityHeader& header, Fill fill) {
    std::memset(scratch_, 0, sizeof *scratch_);
    fill(scratch_);
    if (!hctAppendEntity(drawing_, list_, &header, scratch_)) return false;
    header = HctEntityHeader{};  // its blobs now belong to the stored entity
    return true;
  }
  int16_t fail() {
    drop();
    return kPendingNotStored;
  }
  // Frees the blobs of every record still held.
  void drop() {
    HctEntityData none{};
    hctFreeEntityData(drawing_, &header_, &none);
    header_ = HctEntityHeader{};
    for (CollectedVertex& v : vertices_) hctFreeEntityData(drawing_, &v.header, &none);
    vertices_.clear();
    active_ = false;
  }

  HctDrawing* drawing_;
  bool active_ = false, keep_ = false;
  HctList* list_ = nullptr;
  HctEntityHeader header_{};
  HctPolylineData polyline_{};
  std::vector<CollectedVertex> vertices_;
  HctEntityData* scratch_ = nullptr;
};

// Stores one prepared entity, through the polyline collector where it takes part.
// 0, or the pending error.
int16_t storeEntity(HctDrawing* drawing, PolylineCollector* collector, HctList* list, int32_t type,
                    int16_t hasXdata, HctEntityHeader* header, HctEntityData* data) {
  if (collector->active()) {
    if (type == kHctEntVertex) {
      const bool taken = collector->take(*header, data->vertex, hasXdata != 0 || header->xdata != nullptr);
      *header = HctEntityHeader{};  // the collector owns its blobs now
      return taken ? 0 : collector->flush();
    }
    if (type == kHctEntSeqEnd) {
      const int16_t pending = collector->convert();
      if (pending != 0) return pending;
      hctFreeEntityData(drawing, header, data);  // the SEQEND is not kept
      return 0;
    }
    if (const int16_t pending = collector->flush()) return pending;
  }
  if (collector->starts(type, *data)) {
    collector->start(list, *header, data->polyline);
    *header = HctEntityHeader{};  // the collector owns its blobs now
    return 0;
  }
  return hctAppendEntity(drawing, list, header, data) ? 0 : kPendingNotStored;
}

}  // namespace

HctHandle hctLayerNamedOrNew(HctDrawing* drawing, const char* name) {
  HctHandle handle;
  if (hctFindLayerByName(drawing, name, &handle)) return handle;
  HctLayerRecord record;
  hctInitLayerRecord(drawing, &record);
  hctCopyText(record.name, sizeof record.name, name);
  if (!hctNewHandle(drawing, &record.handle) || !hctAddLayer(drawing, &record)) return kHctNullHandle;
  return record.handle;
}

namespace {

// Whether the load ends at the entity just stored in list: a solid the context's judge
// accepts, in a list the drawing's block records list.
bool endsLoadAt(HctDrawing* drawing, const HctList* list, int32_t type, const HctEntityData& data) {
  HctContext* context = hctContext();
  if (context == nullptr || context->solidLoadStop == nullptr) return false;
  if (type != kHctEntRegion && type != kHctEnt3dSolid && type != kHctEntBody) return false;
  if (!context->solidLoadStop(data) || !hctListOfListedBlock(drawing, list)) return false;
  context->loadEndedAtSolid = 1;
  return true;
}

// While a list loads with a judge of stored solids: whether every list its entities go to is
// one the block records list (a block's own list; both space lists for the space entities),
// so that a solid the judge accepts ends the load unless storing it fails.
class ListedTargets {
 public:
  ListedTargets(HctDrawing* drawing, const HctList* blockList) : context_(hctContext()) {
    if (context_ == nullptr) return;
    const bool listed = blockList != nullptr ? hctListOfListedBlock(drawing, blockList)
                                             : hctListOfListedBlock(drawing, drawing->modelSpace) &&
                                                   hctListOfListedBlock(drawing, drawing->paperSpace);
    context_->solidStopListed = context_->solidLoadStop != nullptr && listed ? 1 : 0;
  }
  ~ListedTargets() {
    if (context_ != nullptr) context_->solidStopListed = 0;
  }
  ListedTargets(const ListedTargets&) = delete;
  ListedTargets& operator=(const ListedTargets&) = delete;

 private:
  HctContext* context_;
};

// A pending error ends the loader with that code (false); none lets it go on.
bool finishPending(HctDrawing* drawing, int16_t pending) {
  if (pending == 0) return true;
  drawing->pendingError = pending;
  hctSetLastError(pending);
  return false;
}

}  // namespace

int hctLoadEntityList(HctDrawing* drawing, HctList* blockList) {
  const HctReaderOp next = drawing->readerTable != nullptr ? drawing->readerTable->ops[kHctSlotNextEntity] : nullptr;
  if (next == nullptr) return 1;
  const int32_t stepError = hctGetLastError();
  EntityBuffers buffers;
  if (!buffers.make()) {
    hctReportFatal(2);
    hctSetLastError(kHctErrGeneral);
    return 0;
  }
  drawing->pendingError = 0;
  for (HctReferenceCache& cache : drawing->referenceCaches) {
    cache.position = -1;
    cache.name[0] = '\0';
    cache.handle = kHctNullHandle;
  }
  // The size serves the drawing's own list's progress; a block's list asks only where the asking
  // moves the stream, which it always did.
  const bool sized = blockList == nullptr || hctSysFileSizeSeeks(drawing->file);
  const int64_t fileSize = drawing->file != nullptr && sized ? hctSysFileSize(drawing->file) : 0;
  int16_t lastPercent = -1;
  SequenceOwner owner;
  PolylineCollector collector(drawing);
  const ListedTargets listed(drawing, blockList);
  for (int64_t count = 0; count < kMaxEntitiesPerList; ++count) {
    clearBuffers(&buffers);
    int16_t hasXdata = 0;
    hctSetLastError(stepError);
    int32_t type = next(drawing, buffers.header, buffers.data, &hasXdata);
    if (type == 0) {
      const bool ended = hctGetLastError() == stepError;
      if (!collector.active() || !ended) return ended ? 1 : 0;
      return finishPending(drawing, collector.flush()) ? 1 : 0;
    }
    if (buffers.header->type == 0) buffers.header->type = static_cast<uint16_t>(type);
    if (filteredOut(drawing, type)) {
      hctFreeEntityData(drawing, buffers.header, buffers.data);
      continue;
    }
    type = r13ProxyType(drawing, type, buffers.header);
    HctList* list = nullptr;
    int16_t pending = prepareEntity(drawing, blockList, type, hasXdata, buffers.header, buffers.data, &owner, &list);
    if (pending == 0) {
      pending = storeEntity(drawing, &collector, list, type, hasXdata, buffers.header, buffers.data);
    }
    if (pending != 0) {
      hctFreeEntityData(drawing, buffers.header, buffers.data);
      return finishPending(drawing, pending);
    }
    if (endsLoadAt(drawing, list, type, *buffers.data)) return 0;
    if (blockList != nullptr && type == kHctEntEndBlk) return 1;
    if (blockList == nullptr && count % 10 == 9 && fileSize > 0) {
      const int64_t position = drawing->readPosition != nullptr ? *drawing->readPosition : hctSysFtell(drawing->file);
      int64_t percent = position * 100 / fileSize;
      percent = percent > 100 ? 100 : percent - percent % 5;
      if (percent != lastPercent) {
        lastPercent = static_cast<int16_t>(percent);
        hctReportProgress(drawing, static_cast<int16_t>(lastPercent / 4 + 46));
      }
    }
  }
  hctSetLastError(stepError);
  return 0;
}

int hctLoadBlockEntities(HctDrawing* drawing) {
  const HctReaderOp beginBlocks = drawing->readerTable->ops[kHctSlotBeginBlockHeaders];
  const HctReaderOp nextBlock = drawing->readerTable->ops[kHctSlotNextBlockHeader];
  const HctReaderOp beginEntities = drawing->readerTable->ops[kHctSlotBeginBlockEntities];
  if (nextBlock == nullptr || beginEntities == nullptr) return 1;
  const int32_t stepError = hctGetLastError();
  const int32_t total = hctBlockCount(drawing);
  if (beginBlocks != nullptr && !beginBlocks(drawing, nullptr, nullptr, nullptr)) return 0;
  // The reader gives the blocks again in table order; each one's entities follow it.
  for (int32_t k = 0; k < total; ++k) {
    HctBlockRecord record{};
    hctSetLastError(stepError);
    if (!nextBlock(drawing, &record, nullptr, nullptr)) return hctGetLastError() == stepError ? 1 : 0;
    hctBlobFree(record.preview);
    hctBlobFree(record.xdata);
    hctBlobFree(record.reactors);
    hctReportProgress(drawing, static_cast<int16_t>(71 + 25 * k / (total > 0 ? total : 1)));
    // DWG records carry their own handle (anonymous blocks share names); DXF blocks are
    // found by name (their BLOCK entity's handle is not the record's).
    HctHandle handle = drawing->sourceFormat == kHctSourceDwg ? record.handle : kHctNullHandle;
    HctBlockRecord stored;
    if ((hctHandleIsNull(handle) || !hctGetBlockByHandle(drawing, handle, &stored)) &&
        !hctFindBlockByName(drawing, record.name, &handle))
      continue;
    if (handle == drawing->modelSpaceBlock || handle == drawing->paperSpaceBlock) continue;
    HctList* list = hctSearchBlockByHandle(drawing, handle);
    hctSetLastError(stepError);
    if (list == nullptr) continue;
    if (!beginEntities(drawing, nullptr, nullptr, nullptr) || !hctLoadEntityList(drawing, list)) return 0;
  }
  return 1;
}
