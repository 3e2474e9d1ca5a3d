// The per-entity walk: set-up of a call, the visibility and property steps for every
// entity of the list, the routing of each kind to its drawing routine, and clean-up.
#include "toolkit/render/detail/entity_dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/zeroed_alloc.h"
#include "toolkit/render/detail/block_frames.h"
#include "toolkit/render/detail/draw_order.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/hatch_draw.h"
#include "toolkit/render/detail/image_draw.h"
#include "toolkit/render/detail/leader_draw.h"
#include "toolkit/render/detail/mline_draw.h"
#include "toolkit/render/detail/mtext_kept_contents.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/detail/ole_frame.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/proxy_draw.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/solid_draw.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/detail/tolerance_draw.h"
#include "toolkit/render/view_draw.h"
#include "toolkit/render/detail/view_matrix.h"
#include "toolkit/render/view_setup.h"

namespace {

// Squared length of normal x direction below which a record sees the block in plan.
constexpr double kPlanTolerance = 2e-12;
// The renderer switch that lets the layout driver go on (HctRenderState::switches).
constexpr int kLayoutDriverSwitch = 1;

// Process-wide: whether what reaches no record may be left undrawn (hctUseUndrawnEntities).
bool gUndrawnEntities = true;

// What the walk does after an entity.
enum class Next { go, endList, fail };

bool isLayerFrozen(const HctLayerRecord& layer) { return (layer.flags & kHctLayerFrozen) != 0; }
bool isLayerOff(const HctLayerRecord& layer) { return layer.colour < 0; }

HctPoint3d unitRow(const HctMatrix& m, int row) {
  HctPoint4d v{m.m[row][0], m.m[row][1], m.m[row][2], 1.0};
  hctNormalize3d(&v);
  return {v.x, v.y, v.z};
}

// Plan bit i: the block normal is parallel to record i's view direction.
uint64_t planBits(const HctWalk* walk) {
  const HctPoint3d n = unitRow(walk->transform, 2);
  uint64_t bits = 0;
  for (int32_t i = 0; i < walk->recordCount; ++i) {
    HctPoint4d d = walk->view->records[i].direction;
    hctNormalize3d(&d);
    const double cx = n.y * d.z - n.z * d.y, cy = n.z * d.x - n.x * d.z, cz = n.x * d.y - n.y * d.x;
    if (cx * cx + cy * cy + cz * cz < kPlanTolerance) bits |= uint64_t{1} << i;
  }
  return bits;
}

// The drawing's first layer: the one the layout driver stored, else (stored now for the
// fetch's layer-"0" rule) the first record of the table.
HctHandle firstLayerHandle(HctWalk* walk) {
  if (!hctHandleIsNull(walk->view->firstLayer)) return walk->view->firstLayer;
  HctLayerRecord first;
  hctRewindLayers(walk->drawing);
  if (hctNextLayer(walk->drawing, &first)) walk->view->firstLayer = first.handle;
  return walk->view->firstLayer;
}

// Set-up of a call: matrices, working scales, plan bits, minimum width, LTSCALE for the
// block's scale and the text precision.
void setUp(HctWalk* walk) {
  HctViewState* view = walk->view;
  HctRenderState* state = hctRenderState();
  walk->savedPlanBits = view->planBits;
  walk->savedMinimumWidth = view->minimumWidth;
  walk->savedTextPrecision = view->textPrecision;
  walk->savedCurveScale = view->curveScale;
  walk->savedCurrentEntity = state->currentEntity;
  walk->savedDepthGuard = view->blockDepthGuard;
  view->blockDepthGuard = walk->call->depth;
  walk->recordCount = std::clamp<int32_t>(view->recordCount, 0, kHctMaxViewportRecords);
  walk->firstLayer = firstLayerHandle(walk);
  view->planBits = planBits(walk);
  hctRecordMatrices(walk->drawing, &walk->transform, walk->matrices);
  double maxScale = 1e-300;
  for (int32_t i = 0; i < walk->recordCount; ++i) {
    walk->savedWorkingScale[i] = view->records[i].workingScale;
    const double scale = hctViewportScale(walk->matrices[i]);
    view->records[i].workingScale = scale;
    if (std::isfinite(scale)) maxScale = std::max(maxScale, scale);
  }
  // precisionFactor is the device units per unit of the view's rectangle (below 1 while the
  // display-list cache records in its finer virtual units).
  view->minimumWidth = 3.0 / (maxScale * view->precisionFactor);
  view->curveScale = maxScale * view->precisionFactor;
  view->textPrecision = maxScale * state->sizeFactor * view->precisionFactor * 0.2;
  if (walk->header) {
    walk->savedLtscale = walk->header->ltscale;
    const double stored = view->storedLtscale > 0.0 ? view->storedLtscale : walk->header->ltscale;
    const double blockScale = hctViewportScale(walk->transform);
    if (std::isfinite(blockScale) && blockScale > 0.0 && std::isfinite(stored / blockScale)) {
      walk->header->ltscale = stored / blockScale;
    }
  }
  if (walk->call->depth == 0) view->firstViewportSeen = 0;
}

void cleanUp(HctWalk* walk) {
  HctViewState* view = walk->view;
  for (int32_t i = 0; i < walk->recordCount; ++i) {
    view->records[i].workingScale = walk->savedWorkingScale[i];
  }
  if (walk->header) walk->header->ltscale = walk->savedLtscale;
  view->planBits = walk->savedPlanBits;
  view->minimumWidth = walk->savedMinimumWidth;
  view->textPrecision = walk->savedTextPrecision;
  view->curveScale = walk->savedCurveScale;
  view->blockDepthGuard = walk->savedDepthGuard;
  HctRenderState* state = hctRenderState();
  state->currentEntity = walk->savedCurrentEntity;
  state->extentsExclusion &= static_cast<uint8_t>(~1u);
  hctWalkFreeOrder(walk);
}

// Ends a walk that was set up, as it returns or as a host it calls throws: the view, the
// drawing's header and the renderer get back what the walk changed, the walk outside it is
// the innermost again, and the walk is freed.
class WalkEnd {
 public:
  explicit WalkEnd(HctWalk* walk) : walk_(walk) {}
  ~WalkEnd() {
    walk_->view->skipMask = walk_->call->skipMask;
    cleanUp(walk_);
    hctRenderState()->innermostWalk = walk_->outer;
    hctSysFree(walk_);
  }
  WalkEnd(const WalkEnd&) = delete;
  WalkEnd& operator=(const WalkEnd&) = delete;

 private:
  HctWalk* walk_;
};

// Progress at depth 0: the reported value rises in steps of 5 up to 100.
void reportProgress(HctWalk* walk) {
  HctViewState* view = walk->view;
  const HctRenderState* state = hctRenderState();
  if (state->procs.viewProgress) {
    const int64_t total = view->totalEntities;
    const int64_t percent = total > 0 ? int64_t{view->drawnEntities} * 100 / total : 0;
    int32_t reported = view->progress;
    while (percent >= reported + 5 && reported < 100) reported += 5;
    reported = std::min(reported, 100);
    if (reported != view->progress) {
      view->progress = static_cast<int16_t>(reported);
      state->procs.viewProgress(view->progress, hctUserValue(walk->drawing));
    }
  }
  ++view->drawnEntities;
}

// Whether the entity is passed over for its space: paper-space entities (and the layout
// block's) outside paper mode, and paper-space entities of an external reference's pass.
bool skippedForSpace(const HctWalk* walk) {
  const bool paperFlag = (walk->entity.flags & kHctEntFlagPaperSpace) != 0;
  const HctViewState* view = walk->view;
  if (!view->paperMode && (paperFlag || view->layoutBlockFlag)) return true;
  return paperFlag && hctRenderState()->xrefPass;
}

bool passesKindFilter(uint16_t type) {
  return type < 32 || type == kHctEntBody || type >= kHctEntProxy;
}

bool exemptFromVisibility(uint16_t type) {
  return type == kHctEntBlock || type == kHctEntEndBlk || type == kHctEntViewport;
}

bool drawnWhenLayerOff(uint16_t type) {
  return type == kHctEntBlock || type == kHctEntEndBlk || type == kHctEntInsert ||
         type == kHctEntPolyline;
}

// Whether an entity about to be routed is drawn itself: not a block's bounds, a block
// reference or a viewport (their entities count), nor a polyline its layer leaves out.
bool drawnItself(const HctWalk* walk) {
  const uint16_t type = walk->entity.type;
  if (type == kHctEntPolyline) return !walk->layerLeftOff;
  return type != kHctEntBlock && type != kHctEntEndBlk && type != kHctEntInsert && type != kHctEntViewport;
}

// Notes the entity about to be routed, drawn itself, in the draw's layer tally: as drawn when
// it reaches a viewport record its layer is not frozen in, as frozen when the viewports it
// reaches all freeze its layer. Once one entity is drawn the tally needs no more.
void tallyRouted(const HctWalk* walk, const HctRenderState* state) {
  if (state->layerTally.drawn || state->measuringPass || !drawnItself(walk)) return;
  const HctRecordReach reach = hctWalkEntityReach(walk);
  if (reach == HctRecordReach::drawn) hctCountDrawnEntity();
  else if (reach == HctRecordReach::frozen) hctCountHiddenByLayer(HctLayerHiding::frozen);
}

// Counts the entity just read, left out for its frozen layer, unless it would show nowhere.
void countFrozen(const HctWalk* walk) {
  if (hctWalkEntityReach(walk) != HctRecordReach::none) hctCountHiddenByLayer(HctLayerHiding::frozen);
}

// A VIEWPORT its layer leaves out (why: frozen or off). The first met at the top level is the
// sheet, which is never outlined: one on a layer that is off still counts as the sheet met.
// A later one is counted as left out by its layer: its outline is not drawn, and it frames
// nothing of the page.
void passHiddenViewport(HctWalk* walk, HctLayerHiding why) {
  HctViewState* view = walk->view;
  if (walk->call->depth != 0 || view->firstViewportSeen) hctCountHiddenByLayer(why);
  else if (why == HctLayerHiding::off) view->firstViewportSeen = 1;
}

// An entity skipped as a whole takes the entities that belong to it along.
void skipWithSequence(HctWalk* walk) {
  const uint16_t type = walk->entity.type;
  if (type == kHctEntPolyline || (type == kHctEntInsert && walk->data.insert.hasAttributes)) {
    hctWalkSkipSequence(walk);
  }
}

// The entity's own coordinate system (its extrusion) joins the view's transform.
void applyObjectSystem(HctWalk* walk) {
  const HctEntityHeader& e = walk->entity;
  HctViewState* view = walk->view;
  view->entityZAxis = {walk->transform.m[2][0], walk->transform.m[2][1], walk->transform.m[2][2]};
  if (!(e.flags & kHctEntFlagExtruded) || e.type == kHctEntLine || e.type == kHctEnt3dLine) return;
  HctMatrix ocs;
  hctArbitraryAxisMatrix(e.extrusion, &ocs);
  HctMatrix entityMatrix;
  hctMatrixMultiply(ocs, walk->transform, &entityMatrix);
  hctRenderState()->currentMatrix = ocs;
  view->entityZAxis = {entityMatrix.m[2][0], entityMatrix.m[2][1], entityMatrix.m[2][2]};
}

bool mtextDrawnAsStrokes(HctWalk* walk) {
  const HctMTextToDraw drawn(walk->drawing, walk->entity, walk->data.mtext);
  return hctMTextDrawnAsStrokes(walk->drawing, drawn.mtext());
}

// The routing table: one routine per kind; kinds not listed draw nothing yet.
Next route(HctWalk* walk) {
  const uint16_t type = walk->entity.type;
  HctDrawing* drawing = walk->drawing;
  if (hctKeepingFrame()) hctFrameSawEntity(type, walk->call->depth, hctClassLwPolyline(drawing));
  switch (type) {
    case kHctEntLine:
    case kHctEnt3dLine: hctDrawLineEntity(walk); break;
    case kHctEntPoint: hctDrawPointEntity(walk); break;
    case kHctEntCircle: hctDrawCircleEntity(walk); break;
    case kHctEntArc: hctDrawArcEntity(walk); break;
    case kHctEntEllipse: hctDrawEllipseEntity(walk); break;
    case kHctEntTrace:
    case kHctEntSolid: hctDrawSolidEntity(walk); break;
    case kHctEnt3dFace: hctDraw3dFaceEntity(walk); break;
    case kHctEntRay:
    case kHctEntXLine: hctDrawInfiniteLine(walk); break;
    case kHctEntViewport: hctDrawViewportEntity(walk); break;
    case kHctEntPolyline:
      if (!hctDrawPolylineEntity(walk)) return Next::fail;
      break;
    case kHctEntText:
    case kHctEntShape:
      if (hctLeaveUndrawn(walk, hctWalkTextDrawnAsStrokes)) break;
      hctDrawTextEntity(drawing, &walk->entity, &walk->data, &walk->transform, walk->matrices);
      break;
    case kHctEntAttdef: hctDrawAttdefEntity(walk); break;
    case kHctEntAttrib: hctDrawAttribEntity(walk); break;
    case kHctEntInsert:
    case kHctEntDimension:
      if (!hctDrawBlockReference(walk)) return Next::fail;
      break;
    case kHctEntBlock:
      if (!hctWalkBlockEntity(walk)) return Next::endList;
      break;
    // Drawn inside the POLYLINE walk; a stray VERTEX draws nothing.
    case kHctEntVertex: break;
    case kHctEntSpline: hctDrawSplineEntity(walk); break;
    case kHctEntMText:
      if (hctLeaveUndrawn(walk, mtextDrawnAsStrokes)) break;
      if (!hctDrawMTextEntity(drawing, walk->entity, &walk->data, walk->transform, walk->colour, walk->layer.colour,
                              walk->call->colour, hctWalkLineweight(walk, walk->data.mtext.leaderMarks.lineWeight)))
        return Next::fail;
      break;
    case kHctEntLeader:
      if (!hctDrawLeader(walk)) return Next::fail;
      break;
    case kHctEntMLine:
      if (!hctDrawMlineEntity(walk)) return Next::fail;
      break;
    case kHctEntTolerance:
      if (!hctDrawTolerance(walk)) return Next::fail;
      break;
    case kHctEntRegion:
    case kHctEnt3dSolid:
    case kHctEntBody: hctDrawAcisEntity(walk); break;
    default:
      // LWPOLYLINE, RTEXT, IMAGE, WIPEOUT and OLE2FRAME are drawn here; ARCALIGNEDTEXT and the
      // other classes from their graphics; HATCH only while FILLMODE is on.
      if (type == 0) break;
      if (type == hctClassHatch(drawing)) {
        if ((!walk->header || walk->header->fillmode != 0) && !hctDrawHatchEntity(walk)) return Next::fail;
        break;
      }
      if (type == hctClassLwPolyline(drawing)) {
        if (!hctDrawPolylineEntity(walk)) return Next::fail;
      } else if (type == hctClassRText(drawing)) {
        if (!hctDrawMTextEntity(drawing, walk->entity, &walk->data, walk->transform, walk->colour, walk->layer.colour,
                                walk->call->colour, walk->lineWeight))
          return Next::fail;
      } else if (type == hctClassImage(drawing)) {
        hctDrawImage(drawing, walk->call->entityList, &walk->entity, &walk->data.image,
                     walk->matrices);
      } else if (type == hctClassWipeout(drawing)) {
        hctDrawWipeout(walk);
      } else if (type == hctClassOle2Frame(drawing)) {
        hctDrawOleFrame(drawing, walk->data.ole2Frame, walk->matrices);
      } else if (!hctDrawClassGraphics(walk)) {
        return Next::fail;
      }
      break;
  }
  return Next::go;
}

// Draws the entity just read: space, layer, linetype and visibility tests, colour, line
// weight and plot style, then its coordinate system and the drawing routine of its type.
Next drawOne(HctWalk* walk) {
  HctEntityHeader& e = walk->entity;
  HctViewState* view = walk->view;
  HctRenderState* state = hctRenderState();
  const uint16_t type = e.type;
  if (type == kHctEntSeqEnd) {
    view->attributesPending = 0;
    return Next::go;
  }
  if (skippedForSpace(walk)) {
    skipWithSequence(walk);
    return Next::go;
  }
  if (type == kHctEntAttrib && e.layer == walk->firstLayer && view->attributesPending) {
    e.layer = view->insertLayer;
  }
  hctWalkResolveLayer(walk);
  const HctLayerRecord& layer = walk->layer;
  if ((type == kHctEntInsert || type == kHctEntDimension) && isLayerFrozen(layer)) {
    countFrozen(walk);
    if (type == kHctEntInsert && walk->data.insert.hasAttributes) hctWalkSkipSequence(walk);
    view->attributesPending = 0;
    return Next::go;
  }
  hctWalkResolveLinetype(walk);
  if (!passesKindFilter(type)) return Next::go;
  if (!exemptFromVisibility(type) &&
      ((e.flags & kHctEntFlagInvisible) || isLayerFrozen(layer))) {
    if (!(e.flags & kHctEntFlagInvisible)) countFrozen(walk);
    skipWithSequence(walk);
    return Next::go;
  }
  walk->skipMask |= hctLayerFrozenMask(walk->drawing, e.layer);
  view->skipMask = walk->skipMask;
  walk->colour = hctResolveColour(e.colour, walk->call->colour, layer.colour);
  if (type == kHctEntAttrib && view->attributesPending &&
      (e.colour == kHctColourByBlock ||
       (e.colour == kHctColourByLayer && e.layer == walk->firstLayer))) {
    walk->colour = view->insertColour;  // the INSERT's colour is its attributes' BYBLOCK
  }
  walk->lineWeight = hctResolveLineweight(type, e.lineWeight, walk->call->lineWeight,
                                          layer.lineWeight,
                                          static_cast<int16_t>(state->defaultLineweight));
  hctWalkResolvePlotStyle(walk);
  if (state->procs.entityDraw) {
    state->procs.entityDraw(&e, &walk->data, walk->colour, walk->linetype,
                            const_cast<HctPlotStyle*>(walk->plotStyle),
                            hctUserValue(walk->drawing));
  }
  if (type == kHctEntViewport && isLayerFrozen(layer)) {
    passHiddenViewport(walk, HctLayerHiding::frozen);
    return Next::go;
  }
  hctSelectLineweight(walk->drawing, walk->lineWeight);
  if (walk->colour >= 0) hctSelectColor(walk->drawing, hctMapColor(walk->colour));
  hctWalkLongDash(walk);
  if (walk->layerLeftOff && !drawnWhenLayerOff(type)) {
    // A viewport on a layer that is on but does not plot keeps its place on the page.
    if (type == kHctEntViewport && !isLayerOff(layer)) hctDrawViewportEntity(walk);
    else if (type == kHctEntViewport) passHiddenViewport(walk, HctLayerHiding::off);
    else hctCountLayerLeftOff(walk);
    return Next::go;
  }
  tallyRouted(walk, state);
  state->currentEntity = &walk->entity;
  applyObjectSystem(walk);
  return route(walk);
}

}  // namespace

int32_t hctWalkNextInList(HctWalk* walk) {
  return hctFetchEntity(walk->drawing, walk->call->entityList, walk->call->depth, &walk->entity,
                        &walk->data);
}

int32_t hctWalkFetch(HctWalk* walk) {
  return walk->order ? hctWalkNextOrdered(walk) : hctWalkNextInList(walk);
}

void hctWalkRebuildMatrices(HctWalk* walk) {
  hctRecordMatrices(walk->drawing, &walk->transform, walk->matrices);
}

bool hctWalkPaperSide(const HctWalk* walk) {
  return (walk->entity.flags & kHctEntFlagPaperSpace) != 0;
}

void hctUseUndrawnEntities(bool on) { gUndrawnEntities = on; }

bool hctWalkShowsEntity(HctWalk* walk) {
  if (skippedForSpace(walk)) return false;
  hctWalkResolveLayer(walk);
  const uint16_t type = walk->entity.type;
  const bool hidden = (walk->entity.flags & kHctEntFlagInvisible) != 0 || isLayerFrozen(walk->layer);
  if (hidden && !exemptFromVisibility(type)) return false;
  return !walk->layerLeftOff || drawnWhenLayerOff(type);
}

HctRecordReach hctWalkEntityReach(const HctWalk* walk) {
  const HctViewState* view = walk->view;
  int32_t first = 0, last = -1;
  hctPrimitiveRecords(view, &walk->entity, &first, &last);
  HctRecordReach reach = HctRecordReach::none;
  for (int32_t i = first; i <= last; ++i) {
    if (!hctRecordOnPage(view, i)) continue;
    if (hctRecordDrawn(view, i)) return HctRecordReach::drawn;
    if ((view->enabledMask & (uint64_t{1} << i)) != 0) reach = HctRecordReach::frozen;
  }
  return reach;
}

bool hctWalkReachesNoRecord(const HctWalk* walk) {
  // Outside a paper layout without viewport records every entity reaches a record.
  const HctViewState* view = walk->view;
  if (!view->paperMode || view->recordCount > 1) return false;
  if (!gUndrawnEntities || hctKeepingFrame()) return false;
  // The current entity: a polyline's own header while its vertices are read.
  int32_t first = 0, last = -1;
  hctPrimitiveRecords(walk->view, hctRenderState()->currentEntity, &first, &last);
  return first > last;
}

bool hctWalkTextDrawnAsStrokes(HctWalk* walk) {
  return hctTextDrawnAsStrokes(walk->drawing, &walk->entity, &walk->data);
}

void hctWalkSegment(HctWalk* walk, HctPoint3d p0, HctPoint3d p1, const HctMatrix* matrices) {
  if (hctWalkDashed(walk)) {
    hctWalkDashedSegment(walk, p0, p1, matrices, nullptr, false);
    return;
  }
  int32_t first = 0, last = -1;
  hctRecordRange(walk->view, hctWalkPaperSide(walk), &first, &last);
  for (int32_t i = first; i <= last; ++i) {
    if (hctRecordDrawn(walk->view, i)) hctDrawViewportSegment(walk->drawing, p0, p1, matrices, i);
  }
}

void hctWalkSkipSequence(HctWalk* walk) {
  // The sequence is read in list order also when the walk follows a draw order.
  hctSkipToSequenceEnd(walk->drawing, walk->call->entityList, &walk->entity, &walk->data);
  walk->inSequence = 0;
  walk->view->attributesPending = 0;
}

int32_t hctDrawEntity(const HctDrawCall& call) {
  HctDrawing* drawing = call.drawing;
  HctViewState* view = hctViewOf(drawing);
  HctRenderState* state = hctRenderState();
  if (!drawing || !call.entityList || !view || !state) return 1;
  // Every member before the record matrices starts at zero; those from them on are written
  // before they are read (a block reference's walk would otherwise clear some 13 KB that it
  // never reads).
  auto* walk = static_cast<HctWalk*>(hctSysMalloc(sizeof(HctWalk)));
  if (!walk) {
    hctSetLastError(kHctErrWalkBuffers);
    hctReportFatal(2);
    return 0;
  }
  std::memset(static_cast<void*>(walk), 0, offsetof(HctWalk, matrices));
  walk->call = &call;
  walk->drawing = drawing;
  walk->view = view;
  walk->header = hctHeaderOf(drawing);
  walk->transform = call.transform;
  walk->outer = state->innermostWalk;
  if (walk->outer == nullptr && call.depth == 0) {
    hctForgetBlockBoxes();
    hctForgetMTextColumns();
  }
  if (walk->outer == nullptr) hctForgetBlockDrawOrders();
  state->innermostWalk = walk;
  setUp(walk);
  const WalkEnd end(walk);
  int32_t result = 1;
  if (call.sortTable && call.sortTable->count > 0 && call.sortTable->entries) {
    if (!hctWalkOrderNodes(walk, call.sortTable)) result = 0;
  } else {
    hctRewindEntities(call.entityList);
  }
  while (result && state->switches[kLayoutDriverSwitch] != 0) {
    walk->skipMask = view->attributesPending ? view->insertSkipMask : call.skipMask;
    view->skipMask = walk->skipMask;
    if (call.depth == 0) reportProgress(walk);
    if (hctDrawStopAsked(drawing)) {
      result = 0;
      break;
    }
    if (!hctWalkFetch(walk) || walk->entity.type == kHctEntEndBlk) break;
    const uint16_t type = walk->entity.type;
    if (type == kHctEntRay || type == kHctEntXLine) state->extentsExclusion |= 1;
    else state->extentsExclusion &= static_cast<uint8_t>(~1u);
    const Next next = drawOne(walk);
    if (next == Next::fail) result = 0;
    if (next == Next::endList) break;
  }
  return result;
}
