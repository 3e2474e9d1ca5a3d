#include "toolkit/render/detail/measured_fill_skip.h"

#include <cmath>

#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/render/detail/measured_draw_unseen.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

// Process-wide, as the renderer's state.
bool gSkipOn = true;
uint64_t gSkipped = 0;

bool finitePoint(const HctPoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool finiteVertex(const HctVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Whether the current entity is a HATCH (always filled, whatever the fill mode says).
const HctEntityHeader* currentHatch(const HctDrawing* drawing, const HctRenderState& state) {
  const HctEntityHeader* entity = state.currentEntity;
  const uint16_t hatch = drawing->classNumbers.numbers[kHctClassHatch];
  return entity != nullptr && hatch != 0 && entity->type == hatch ? entity : nullptr;
}

// The matrix hctFillSolid places the corners by in record 0 (null: none): the record's, after
// the extrusion frame of an extruded entity (made in *framed).
const HctMatrix* deviceMatrix(const HctEntityHeader& entity, const HctMatrix* transforms, HctMatrix* framed) {
  if ((entity.flags & kHctEntFlagExtruded) == 0) return &transforms[0];
  HctMatrix frame;
  if (!hctArbitraryAxisMatrix(entity.extrusion, &frame)) return nullptr;
  hctMatrixMultiply(frame, transforms[0], framed);
  return framed;
}

bool inside(const HctVertex& v, const HctViewState& bounds) {
  return hctMeasuredSpanInside({v.x, v.y, v.x, v.y}, bounds);
}

}  // namespace

bool hctMeasuredSolidAddsNothing(HctDrawing* drawing, const HctPoint3d& c1, const HctPoint3d& c2,
                                 const HctPoint3d& c3, const HctPoint3d& c4, const HctMatrix* transforms) {
  const HctRenderState* state = hctRenderState();
  if (!gSkipOn || state == nullptr || state->measuringPass == 0 || transforms == nullptr) return false;
  HctViewState* view = hctViewOf(drawing);
  if (!hctMeasuredDrawUnseen(drawing, view)) return false;
  const HctEntityHeader* entity = currentHatch(drawing, *state);
  if (entity == nullptr || !hctMeasuredInRecordZeroAlone(view, *entity)) return false;
  const HctViewState* bounds = hctBoundsView(view, 0);
  if (bounds == nullptr || !finitePoint(c1) || !finitePoint(c2) || !finitePoint(c3) || !finitePoint(c4)) return false;
  HctMatrix framed;
  const HctMatrix* device = deviceMatrix(*entity, transforms, &framed);
  if (device == nullptr) return false;
  // The ring hctFillSolidInViewport fills. Its every finite point inside the bounds holds
  // those it keeps once duplicates are dropped.
  HctVertex ring[4];
  hctSolidRing(c1, c2, c3, c4, *device, ring);
  for (const HctVertex& v : ring) {
    if (finiteVertex(v) && !inside(v, *bounds)) return false;
  }
  int32_t count = 4;
  hctRemoveDuplicatePoints(ring, &count);
  // A ring of two points is stroked as a segment, which counts one more where both are finite;
  // its ends alone widen the bounds only where segments are measured by their ends.
  const bool stroked = count == 2 && finiteVertex(ring[0]) && finiteVertex(ring[1]);
  if (stroked && !hctSegmentsMeasuredByEnds()) return false;
  hctCountTicks(drawing, view, stroked ? 2 : 1);
  ++gSkipped;
  return true;
}

void hctUseMeasuredFillSkip(bool on) { gSkipOn = on; }

uint64_t hctMeasuredFillsSkipped() { return gSkipped; }
