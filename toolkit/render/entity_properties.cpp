// Property resolution of the entity being drawn: layer, linetype, colour and line weight,
// each with its BYBLOCK / BYLAYER rule.
#include <cstring>

#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"
#include "toolkit/core/names.h"
#include "toolkit/core/plot_style.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

// Pattern lengths at or below this count as "no pattern".
constexpr double kNoPatternLength = 1e-12;
// Length of the one dash that stands for a linetype without a pattern.
constexpr double kLongDash = 1e30;

// The drawing's first linetype handle: the one the layout driver stored, else the first
// record of the table.
HctHandle firstLinetypeHandle(HctWalk* walk) {
  // The stored handle is used directly, so the table is read only when the view is null or holds a
  // null handle.
  if (walk->view && !hctHandleIsNull(walk->view->firstLinetype)) return walk->view->firstLinetype;
  HctLinetypeRecord* first = hctWalkFirstLinetype(walk);
  return first->handle;
}

// Reads a linetype into the walk's cache unless it already holds it. The cache, or null
// when the record cannot be read.
HctLinetypeRecord* cachedLinetype(HctWalk* walk, HctDrawing* owner, const HctHandle& handle) {
  // The owning drawing is part of the key because the same handle value can name different records
  // in two drawings.
  if (walk->linetypeCached && walk->linetypeCacheDrawing == owner &&
      walk->linetypeCache.handle == handle) {
    return &walk->linetypeCache;
  }
  // The flag drops before the read, since a failed read may leave the record partly overwritten.
  // There is one slot, so a pointer returned earlier shows the new linetype after the next miss.
  walk->linetypeCached = 0;
  if (!hctGetLinetypeByHandle(owner, handle, &walk->linetypeCache)) return nullptr;
  walk->linetypeCached = 1;
  walk->linetypeCacheDrawing = owner;
  return &walk->linetypeCache;
}

}  // namespace

// Resolves one level only: with inherited 3 and layer colour 5, BYBLOCK gives 3, BYLAYER gives 5
// and an explicit 1 stays 1. A layer that is off passes its negative colour through.
int16_t hctResolveColour(int16_t entityColour, int16_t inherited, int16_t layerColour) {
  if (entityColour == kHctColourByBlock) return inherited;
  if (entityColour == kHctColourByLayer) return layerColour;
  return entityColour;
}

int16_t hctWalkColour(const HctWalk* walk, int16_t colour) {
  return hctResolveColour(colour, walk->call->colour, walk->layer.colour);
}

void hctSelectMappedColour(HctDrawing* drawing, int16_t colour) {
  // A negative colour, such as that of a layer that is off, leaves the current selection
  // untouched.
  if (colour >= 0) hctSelectColor(drawing, hctMapColor(colour));
}

int16_t hctResolveLineweight(uint16_t type, int16_t code, int16_t inherited, int16_t layerCode,
                             int16_t defaultCode) {
  // Viewports ignore their own code, the block's and the layer's.
  if (type == kHctEntViewport) return defaultCode;
  int16_t resolved = code;
  if (resolved == kHctLineWeightByBlock) resolved = inherited;
  else if (resolved == kHctLineWeightByLayer) resolved = layerCode;
  // Tested separately, not as another else, because the inherited or layer code may itself be the
  // default marker. BYBLOCK inside a block whose weight is the default marker, with defaultCode
  // 25, gives 25.
  if (resolved == kHctLineWeightDefault) resolved = defaultCode;
  return resolved;
}

// A negative colour means the layer is off and hides it in both passes. The plot flag and the
// Defpoints name, matched without regard to case, count only outside the measuring pass, so such
// layers still add to what is measured.
bool hctLayerLeftOff(const HctLayerRecord& layer, bool measuring) {
  if (layer.colour < 0) return true;
  return !measuring && (layer.plotFlag == 0 || hctStrCmpNoCase(layer.name, "Defpoints") == 0);
}

int32_t hctWalkResolveLayer(HctWalk* walk) {
  if (walk->layerCached && walk->layer.handle == walk->entity.layer) return 1;
  // Cleared first so that a failed read cannot leave a half-filled record marked as valid. On
  // failure the function returns 0 and layerLeftOff keeps its earlier value.
  walk->layerCached = 0;
  if (!hctGetLayerByHandle(walk->drawing, walk->entity.layer, &walk->layer)) return 0;
  walk->layerCached = 1;
  const HctRenderState* state = hctRenderState();
  walk->layerLeftOff = hctLayerLeftOff(walk->layer, state && state->measuringPass) ? 1 : 0;
  return 1;
}

// The order decides which reason is reported when several apply: frozen, then off, then not
// plotted. A frozen layer with a negative colour is reported as frozen.
std::optional<HctLayerHiding> hctLayerHiding(const HctLayerRecord& layer) {
  if (layer.flags & kHctLayerFrozen) return HctLayerHiding::frozen;
  if (layer.colour < 0) return HctLayerHiding::off;
  if (hctLayerLeftOff(layer, false)) return HctLayerHiding::notPlotted;
  return std::nullopt;
}

void hctCountLayerLeftOff(const HctWalk* walk) {
  // Entities whose reach is none are left out of the count.
  if (hctWalkEntityReach(walk) == HctRecordReach::none) return;
  hctCountHiddenByLayer(walk->layer.colour < 0 ? HctLayerHiding::off : HctLayerHiding::notPlotted);
}

void hctWalkResolveLinetype(HctWalk* walk) {
  const HctHandle& handle = walk->entity.linetype;
  HctDrawing* drawing = walk->drawing;
  if (!hctHandleIsNull(drawing->byBlockLinetype) && handle == drawing->byBlockLinetype) {
    // BYBLOCK borrows the caller's record and its drawing, without going through the cache. A null
    // drawing in the call means the one being walked.
    walk->linetype = walk->call->linetype;
    walk->linetypeDrawing = walk->call->linetypeDrawing ? walk->call->linetypeDrawing : drawing;
    return;
  }
  if (!hctHandleIsNull(drawing->byLayerLinetype) && handle == drawing->byLayerLinetype) {
    // The layer's linetype handle belongs to the drawing that owns the layer, so it is looked up
    // there and that drawing is kept beside the record. An unreadable record leaves walk->linetype
    // null.
    HctDrawing* owner = walk->layer.owner ? walk->layer.owner : drawing;
    walk->linetype = cachedLinetype(walk, owner, walk->layer.linetype);
    walk->linetypeDrawing = owner;
    return;
  }
  walk->linetype = cachedLinetype(walk, drawing, handle);
  walk->linetypeDrawing = drawing;
}

void hctWalkLongDash(HctWalk* walk) {
  HctLinetypeRecord* linetype = walk->linetype;
  if (!linetype || linetype->patternLength > kNoPatternLength) return;
  // The drawing's first linetype keeps its empty pattern. Other linetypes without a pattern become
  // one dash of 1e30, longer than practical geometry, so they run through the pattern code yet
  // come out unbroken.
  if (linetype->handle == firstLinetypeHandle(walk)) return;
  // The change is made on a copy, as the source may be the shared cache or the caller's record.
  // The test avoids copying longDash onto itself.
  if (linetype != &walk->longDash) std::memcpy(&walk->longDash, linetype, sizeof walk->longDash);
  walk->longDash.patternLength = kLongDash;
  walk->longDash.dashCount = 1;
  std::memset(walk->longDash.dashes, 0, sizeof walk->longDash.dashes);
  walk->longDash.dashes[0].length = kLongDash;
  walk->longDash.dashes[0].scale = 1.0;
  walk->linetype = &walk->longDash;
}

HctLinetypeRecord* hctWalkFirstLinetype(HctWalk* walk) {
  if (walk->firstLinetypeRead) return &walk->firstLinetype;
  // Set before reading, so a failed read is not retried. The result is never null: on failure it
  // is a zeroed record.
  walk->firstLinetypeRead = 1;
  std::memset(&walk->firstLinetype, 0, sizeof walk->firstLinetype);
  const HctViewState* view = walk->view;
  if (view && !hctHandleIsNull(view->firstLinetype) &&
      hctGetLinetypeByHandle(walk->drawing, view->firstLinetype, &walk->firstLinetype)) {
    return &walk->firstLinetype;
  }
  hctRewindLinetypes(walk->drawing);
  if (!hctNextLinetype(walk->drawing, &walk->firstLinetype)) {
    std::memset(&walk->firstLinetype, 0, sizeof walk->firstLinetype);
  }
  return &walk->firstLinetype;
}

namespace {

// The standard line-weight codes, in the order a plot style's line-weight index counts them.
constexpr int16_t kStandardLineweights[27] = {0,  5,  9,  10, 13, 15, 18,  20,  25,
                                              30, 35, 40, 45, 50, 53, 60,  65,  70,
                                              80, 90, 100, 106, 120, 140, 158, 200, 211};

// The line-weight code a plot style with a line-weight index gives.
int16_t plotStyleLineweight(const HctPlotStyle& style) {
  // The index counts from 1, so 1 gives 0, 5 gives 13 and 27 gives 211. Callers must rule out zero
  // and negative indexes first; anything above 27 gives 0.
  const int k = style.lineWeight;
  return k <= 27 ? kStandardLineweights[k - 1] : 0;
}

const HctPlotStyle* styleByHandle(const HctHandle& handle, const HctPlotStyleTable* table) {
  HctPlotStyle* style = nullptr;
  if (!table || hctHandleIsNull(handle)) return nullptr;
  return hctFindPlotStyleByHandle(handle, table, &style) ? style : nullptr;
}

}  // namespace

// Needs the layer, and in colour mode the entity's resolved colour, to be set beforehand. The
// style stays null when the view has no table or the layer is off.
void hctWalkResolvePlotStyle(HctWalk* walk) {
  walk->plotStyle = nullptr;
  const HctPlotStyleTable* table = walk->view->plotStyles;
  if (!table || walk->layer.colour < 0) return;
  const HctEntityHeader& e = walk->entity;
  const HctPlotStyle* style = nullptr;
  if (walk->header && walk->header->pstylemode) {
    if (walk->colour >= 1 && walk->colour <= 255 && table->colorMapBuilt) {
      // Colours 1 to 255 map to slots 0 to 254; other colours get no style.
      style = table->colorMap[walk->colour - 1];
    }
  } else if (e.flags & kHctEntFlagPlotStyleByLayer) {
    HctDrawing* owner = walk->layer.owner ? walk->layer.owner : walk->drawing;
    const HctViewState* ownerView = hctViewOf(owner);
    // The layer's style handle is looked up in the table of the drawing that owns the layer,
    // falling back to this view's table only if that drawing has no view.
    style = styleByHandle(walk->layer.plotStyle, ownerView ? ownerView->plotStyles : table);
  } else if (!(e.flags & kHctEntFlagPlotStyleDefault)) {
    style = styleByHandle(e.plotStyle, table);
  } else {
    // The remaining case inherits the style passed down with the draw call.
    style = walk->call->plotStyle;
  }
  walk->plotStyle = style;
  // A style with a line-weight index overrides the weight already in the walk; index 0 leaves it
  // alone.
  if (style && style->lineWeight > 0) walk->lineWeight = plotStyleLineweight(*style);
}

int16_t hctWalkLineweight(const HctWalk* walk, int16_t code) {
  const HctPlotStyle* style = walk->plotStyle;
  // The style wins over the given code, even for viewports, so plotStyle must belong to the
  // current entity before this is called.
  if (style && style->lineWeight > 0) return plotStyleLineweight(*style);
  return hctResolveLineweight(walk->entity.type, code, walk->call->lineWeight, walk->layer.lineWeight,
                              static_cast<int16_t>(hctRenderState()->defaultLineweight));
}
