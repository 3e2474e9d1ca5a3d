// Block references (INSERT with its rows and columns, DIMENSION through its anonymous
// block), the BLOCK entity that opens a block's list, attribute definitions and attributes.
#include <cmath>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/zeroed_alloc.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/detail/pending_xrefs.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/spatial_clip.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

// A DIMENSION rotation above this is not a rotation (unset).
constexpr double kUnsetRotation = 1e90;
// ATTDEF / ATTRIB flags.
constexpr uint8_t kAttributeInvisible = 0x01;
constexpr uint8_t kAttributeConstant = 0x02;

// The placement of one reference: rows and columns, scales, rotation and insertion point.
struct Placement {
  int32_t rows, columns;
  double rowSpacing, columnSpacing;
  double rotation;
  double xScale, yScale, zScale;
  HctPoint3d insertion;
};

bool finiteMatrix(const HctMatrix& m) {
  for (const auto& row : m.m) {
    for (double v : row) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

Placement insertPlacement(const HctInsertData& insert) {
  Placement p{};
  p.rows = insert.rowCount > 0 ? insert.rowCount : 1;
  p.columns = insert.columnCount > 0 ? insert.columnCount : 1;
  p.rowSpacing = insert.rowSpacing;
  p.columnSpacing = insert.columnSpacing;
  p.rotation = insert.rotation;
  p.xScale = insert.xScale;
  p.yScale = insert.yScale;
  p.zScale = insert.zScale == 0.0 ? 1.0 : insert.zScale;
  p.insertion = insert.insertion;
  return p;
}

Placement dimensionPlacement(const HctDimensionData& dimension) {
  Placement p{};
  p.rows = 1;
  p.columns = 1;
  p.rotation = dimension.insertionRotation;
  p.xScale = p.yScale = p.zScale = 1.0;
  p.insertion = dimension.point12;
  return p;
}

// V for cell (row, column): W pre-translated to the cell point, pre-rotated, pre-scaled.
HctMatrix cellMatrix(const HctMatrix& w, const Placement& p, int32_t row, int32_t column) {
  const double c = std::cos(p.rotation), s = std::sin(p.rotation);
  const double along = column * p.columnSpacing, across = row * p.rowSpacing;
  const HctPoint3d cell{p.insertion.x + along * c - across * s,
                        p.insertion.y + along * s + across * c, p.insertion.z};
  HctMatrix v = w;
  hctMatrixPreTranslate(cell, &v);
  if (p.rotation != 0.0) hctMatrixCompose(p.rotation, &v);
  hctMatrixScaleAbout(p.xScale, p.yScale, p.zScale, &v);
  return v;
}

// True when the block's list is already being walked by this walk or one around it.
bool blockInUse(const HctWalk* walk, const HctList* entities) {
  for (const HctWalk* w = walk; w; w = w->outer) {
    if (w->call->entityList == entities) return true;
  }
  return false;
}

// One walk of the block's list placed by v, one level deeper, inheriting the entity's
// resolved properties.
int32_t drawBlockOnce(HctWalk* walk, const HctBlockRecord& block, const HctMatrix& v) {
  const HctDrawCall& call = *walk->call;
  HctDrawCall inner{call.drawing, block.entities, v, walk->colour, walk->linetype,
                    walk->linetypeDrawing, walk->plotStyle, walk->lineWeight,
                    static_cast<int16_t>(call.depth + 1), call.xrefLevel, walk->skipMask,
                    call.pathChain, nullptr, 1};
  return hctDrawEntity(inner);
}

// The device length of one step between cells (along a row when across is false): the step
// placed by w, in drawing units, times the view's device scale; 0 when the view does not tell.
double deviceStep(const HctWalk* walk, const HctMatrix& w, const Placement& p, bool across) {
  const double scale = walk->view ? walk->view->curveScale : 0.0;
  if (!(scale > 0.0) || !std::isfinite(scale)) return 0.0;
  const double c = std::cos(p.rotation), s = std::sin(p.rotation);
  const double spacing = across ? p.rowSpacing : p.columnSpacing;
  const HctPoint3d from = p.insertion;
  const HctPoint3d to{from.x + spacing * (across ? -s : c), from.y + spacing * (across ? c : s), from.z};
  HctPoint3d a, b;
  hctTransformPoint3d(from, w, &a);
  hctTransformPoint3d(to, w, &b);
  const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)) * scale;
  return std::isfinite(length) ? length : 0.0;
}

// Every how many cells one is drawn along a line of count cells a step apart on the device:
// cells nearer than a device unit to one drawn add nothing the device shows (a multiple
// insert spaced finer than its pixels), so only one in each device unit is drawn, and the
// last cell of the line always.
int32_t cellStride(double step, int32_t count) {
  if (count <= 1 || !(step > 0.0) || step >= 1.0) return 1;
  const double stride = std::ceil(1.0 / step);
  return stride >= double(count) ? count : int32_t(stride);
}

// The next cell drawn after index along a line of count cells every stride.
int32_t nextCell(int32_t index, int32_t stride, int32_t count) {
  if (index == count - 1) return count;
  const int64_t next = int64_t(index) + stride;
  return next >= count ? count - 1 : int32_t(next);
}

// Draws the block once per cell, cells finer than the device thinned to one per device unit.
// 1; 0 when a recursive walk failed for memory.
int32_t drawCells(HctWalk* walk, const HctBlockRecord& block, const HctMatrix& w,
                  const Placement& p) {
  const HctDrawCall& call = *walk->call;
  if (!hctWalkMayEnterBlock(walk, block)) return 1;
  const HctReferenceClip clip = hctPushReferenceClip(walk, block, cellMatrix(w, p, 0, 0));
  if (clip == HctReferenceClip::kNothing) return 1;
  HctList* list = call.entityList;
  HctListNode* cursor = hctListCursor(list);
  HctRenderState* state = hctRenderState();
  const int64_t bound = state != nullptr && state->insertCellBound > 0 ? state->insertCellBound : kHctMaxInsertCells;
  int32_t result = 1;
  const int32_t rowStride = cellStride(deviceStep(walk, w, p, true), p.rows);
  const int32_t columnStride = cellStride(deviceStep(walk, w, p, false), p.columns);
  // The cells the thinning leaves to draw, for the count of those past the bound.
  const auto drawnAlong = [](int32_t count, int32_t stride) {
    return stride <= 1 ? int64_t(count) : int64_t((count - 1 + stride - 1) / stride) + 1;
  };
  const int64_t drawnColumns = drawnAlong(p.columns, columnStride);
  int64_t rowsDone = 0;
  for (int32_t r = 0; r < p.rows && result; r = nextCell(r, rowStride, p.rows), ++rowsDone) {
    int64_t columnsDone = 0;
    for (int32_t c = 0; c < p.columns && result; c = nextCell(c, columnStride, p.columns), ++columnsDone) {
      if (state->drawStopped) {
        result = 0;
        break;
      }
      if (++state->cellsDrawn > bound) {
        hctSetLastError(kHctErrBlockHeaderInvalid);
        hctCountCellsLeftOut((drawnAlong(p.rows, rowStride) - rowsDone) * drawnColumns - columnsDone, bound);
        r = p.rows - 1;
        break;
      }
      const HctMatrix v = cellMatrix(w, p, r, c);
      if (!finiteMatrix(v)) continue;
      result = drawBlockOnce(walk, block, v);
    }
  }
  hctListSetCursor(list, cursor);
  if (clip == HctReferenceClip::kPushed) hctPopClipRecord(walk->view);
  return result;
}

// The external-reference path of a BLOCK, with an extension and through the host's search.
void xrefPath(HctWalk* walk, char (&path)[kHctNameCapacity]) {
  static_assert(sizeof path == sizeof walk->data.block.xrefPath);
  std::memcpy(path, walk->data.block.xrefPath, sizeof path);
  path[sizeof path - 1] = '\0';
  if (!std::strstr(path, ".DWG") && !std::strstr(path, ".dwg") && !std::strstr(path, ".DXF") &&
      !std::strstr(path, ".dxf")) {
    const char* extension = hctSourceFormat(walk->view->root ? walk->view->root : walk->drawing) ==
                                    kHctSourceDwg
                                ? ".dwg"
                                : ".dxf";
    if (std::strlen(path) + 4 < sizeof path) std::strcat(path, extension);
  }
  const HctRenderState* state = hctRenderState();
  if (state->procs.findXrefFile) {
    char found[kHctNameCapacity] = {};
    state->procs.findXrefFile(path, found, hctUserValue(walk->drawing));
    found[sizeof found - 1] = '\0';
    if (found[0]) std::memcpy(path, found, sizeof path);
  }
}

void drawAttributeText(HctWalk* walk, const void* data) {
  hctDrawTextEntity(walk->drawing, &walk->entity, data, &walk->transform, walk->matrices);
}

int16_t attmode(const HctWalk* walk) { return walk->header ? walk->header->attmode : 1; }

// Copies a text into a fixed field, cut to fit.
template <size_t N>
void copyText(char (&to)[N], const char* from) {
  const size_t length = strnlen(from, N - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

// The inserting layer (the layer of the INSERT whose block this is) into the record: it
// becomes the external drawing's layer "0".
void fillInsertingLayer(HctWalk* walk, HctPendingXref* record) {
  HctLayerRecord layer;
  if (!hctGetLayerByHandle(walk->drawing, walk->view->layerZeroSubstitute, &layer)) return;
  copyText(record->layerName, layer.name);
  record->layerColour = layer.colour;
  record->layerLineWeight = layer.lineWeight;
  record->layerPlotStyle = layer.plotStyle;
  HctDrawing* owner = layer.owner ? layer.owner : walk->drawing;
  hctGetLinetypeByHandle(owner, layer.linetype, &record->layerLinetype);
}

// Hands the external reference of this BLOCK to the layout driver, which draws it after the
// block in its own view. A reference to a drawing already in the path chain (one of its own
// parents) is not drawn. Always 0: the walk of the reference's block ends here.
int32_t queueXref(HctWalk* walk, const char* path) {
  const HctDrawCall& call = *walk->call;
  if (hctPathInChain(call.pathChain, path)) return 0;
  const HctRenderState* state = hctRenderState();
  if (std::strlen(path) >= sizeof(HctPendingXref::path)) {
    // A path the record cannot hold would name another file once cut: not drawn.
    if (state->procs.xrefFailed) state->procs.xrefFailed(path, hctUserValue(walk->drawing));
    return 0;
  }
  auto* record = static_cast<HctPendingXref*>(hctSysZeroAlloc(sizeof(HctPendingXref)));
  HctBlob* chain = hctBlobNew(kHctDefaultChunkSize);
  if (!record || !chain) {
    hctSysFree(record);
    hctBlobFree(chain);
    hctSetLastError(kHctErrGeneral);
    hctReportFatal(2);
    return 0;
  }
  copyText(record->path, path);
  record->transform = walk->transform;
  record->depth = call.depth;
  record->colour = call.colour;
  if (call.linetype) record->linetype = *call.linetype;
  record->hasPlotStyle = call.plotStyle ? 1 : 0;
  if (call.plotStyle) record->plotStyle = *call.plotStyle;
  record->lineWeight = call.lineWeight;
  record->layoutBlockFlag = walk->view->layoutBlockFlag;
  copyText(record->parentPrefix, state->xrefName);
  fillInsertingLayer(walk, record);
  copyText(record->blockName, walk->data.block.name);
  record->skipMask = call.skipMask;
  record->xrefLevel = call.xrefLevel;
  if (call.pathChain) hctCopyBlob(chain, call.pathChain);
  hctAppendPath(chain, path);
  record->pathChain = chain;
  record->clipRecords = hctCopyClipRecords(walk->view->clipRecords);
  record->insertDrawing = state->xrefDrawing;
  record->insertHandle = state->xrefInsert;
  if (!hctQueuePendingXref(walk->drawing, record)) hctReleasePendingXref(record);
  hctSysFree(record);
  return 0;
}

}  // namespace

bool hctWalkMayEnterBlock(HctWalk* walk, const HctBlockRecord& block) {
  if (!block.entities) return false;
  if (blockInUse(walk, block.entities)) {
    // A block that inserts itself, directly or through others.
    hctSetLastError(kHctErrBlockHeaderInvalid);
    return false;
  }
  if (walk->call->depth >= kHctMaxBlockDepth) {
    // Nesting past the bound: left out, and counted for the drawing's warnings.
    hctSetLastError(kHctErrBlockHeaderInvalid);
    hctCountDeepBlockReference();
    return false;
  }
  return true;
}

int32_t hctWalkDrawBlock(HctWalk* walk, const HctBlockRecord& block, const HctMatrix& placement) {
  if (!hctWalkMayEnterBlock(walk, block) || !finiteMatrix(placement)) return 1;
  HctList* list = walk->call->entityList;
  HctListNode* cursor = hctListCursor(list);
  const int32_t result = drawBlockOnce(walk, block, placement);
  hctListSetCursor(list, cursor);
  return result;
}

int32_t hctDrawBlockReference(HctWalk* walk) {
  HctViewState* view = walk->view;
  HctRenderState* state = hctRenderState();
  const HctEntityHeader& e = walk->entity;
  const bool isInsert = e.type == kHctEntInsert;
  const HctHandle substitute = view->layerZeroSubstitute;
  view->layerZeroSubstitute = e.layer;
  if (isInsert && walk->data.insert.hasAttributes) {
    view->attributesPending = 1;
    view->insertColour = walk->colour;
    view->insertSkipMask = walk->skipMask;
    view->insertLayer = e.layer;
  }
  const bool setLayoutFlag = !view->layoutBlockFlag && (e.flags & kHctEntFlagPaperSpace);
  if (setLayoutFlag) view->layoutBlockFlag = 1;
  const int16_t pdmode = walk->header ? walk->header->pdmode : 0;
  if (!isInsert && walk->header) walk->header->pdmode = 0;

  HctMatrix w = walk->transform;
  if (e.flags & kHctEntFlagExtruded) {
    HctMatrix ocs;
    hctArbitraryAxisMatrix(e.extrusion, &ocs);
    hctMatrixMultiply(ocs, walk->transform, &w);
  }
  view->xrefBlockFlag = 0;
  const HctHandle blockHandle = isInsert ? walk->data.insert.block : walk->data.dimension.block;
  HctBlockRecord block;
  int32_t result = 1;
  bool draw = hctGetBlockByHandle(walk->drawing, blockHandle, &block) != 0 && block.entities;
  Placement placement{};
  if (draw && isInsert) {
    placement = insertPlacement(walk->data.insert);
    if (block.flags & kHctBlockXref) {
      view->xrefBlockFlag = 1;
      // An overlay is drawn only from the root drawing; an unloaded reference (the mark
      // R2000 files store and the loader sets for R14 ones) not at all.
      if ((block.overlaid && walk->call->xrefLevel > 0) || block.loaded) draw = false;
      state->xrefDrawing = walk->drawing;
      state->xrefInsert = e.handle;
    }
  } else if (draw) {
    placement = dimensionPlacement(walk->data.dimension);
    draw = !(placement.rotation > kUnsetRotation) && std::isfinite(placement.rotation);
    state->dimensionBlock = 1;
    state->dimensionInsertion = placement.insertion;
  }
  // A block inserting itself directly is not drawn.
  if (draw && block.entities != walk->call->entityList) {
    result = drawCells(walk, block, w, placement);
  }
  state->dimensionBlock = 0;
  view->layerZeroSubstitute = substitute;
  if (!isInsert && walk->header) walk->header->pdmode = pdmode;
  if (setLayoutFlag) view->layoutBlockFlag = 0;
  view->xrefBlockFlag = 0;
  view->skipMask = walk->skipMask;
  return result;
}

int32_t hctWalkBlockEntity(HctWalk* walk) {
  HctViewState* view = walk->view;
  if (view->xrefBlockFlag) {
    char path[kHctNameCapacity];
    xrefPath(walk, path);
    if (hctSysAccess(path, 0) == 0) return queueXref(walk, path);
    hctSetLastError(kHctErrXrefOpen);
    const HctRenderState* state = hctRenderState();
    if (state->procs.xrefFailed) state->procs.xrefFailed(path, hctUserValue(walk->drawing));
  }
  const HctPoint3d& base = walk->data.block.basePoint;
  hctMatrixPreTranslate({-base.x, -base.y, -base.z}, &walk->transform);
  hctWalkRebuildMatrices(walk);
  return 1;
}

void hctDrawAttdefEntity(HctWalk* walk) {
  const HctAttdefData& attdef = walk->data.attdef;
  if (walk->call->depth > 0 || walk->call->xrefLevel > 0) {
    // Inside a block or an external drawing only a visible constant attribute shows (its
    // default value; the text routine chooses tag or value by the block depth).
    const int16_t mode = attmode(walk);
    const uint8_t flags = attdef.base.attributeFlags;
    if (!(flags & kAttributeConstant) || (flags & kAttributeInvisible) || (mode != 1 && mode != 2)) {
      return;
    }
  }
  drawAttributeText(walk, &attdef);
}

void hctDrawAttribEntity(HctWalk* walk) {
  // Its colour was resolved with the INSERT's colour as BYBLOCK (entity_dispatch.cpp).
  const int16_t mode = attmode(walk);
  const bool invisible = (walk->data.attrib.base.attributeFlags & kAttributeInvisible) != 0;
  if (mode == 2 || (mode == 1 && !invisible)) drawAttributeText(walk, &walk->data.attrib);
}
