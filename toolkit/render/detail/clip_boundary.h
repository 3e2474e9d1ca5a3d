// The clip boundary of a floating viewport clipped by an entity of its own: the entity's
// outline as 2D paper-space points.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"

struct HctBlob;
struct HctDrawing;
struct HctViewState;

// One polyline vertex of a boundary: its point and the bulge of the segment leaving it.
struct HctBoundaryVertex {
  double x, y;
  double bulge;
};

// The boundary of the entity with that handle in the current layout's block (the paper-space
// list for drawings without one) as a blob of 2D points (pairs of doubles): CIRCLE, ELLIPSE,
// SPLINE, LWPOLYLINE, POLYLINE (bulged segments as arcs) and REGION (hctRegionBoundaryPoints).
// The entity is marked as a clip boundary (its curves then use the curve segment setting)
// and written back. Null for another type, an entity that is not found, non-finite data, a
// boundary of fewer than three points or memory shortage.
HctBlob* hctBuildClipBoundary(HctDrawing* drawing, const HctHandle& entity);

// Appends the boundary of a polyline: the first vertex, then for every further vertex the
// arc from the one before when that one's bulge is at least 5e-5 in size (the arc's chords
// as hctArcSegmentCount gives them for the setting), else the vertex; after the last vertex
// the arc back to the first when its bulge asks for one. Vertices equal to the one before
// and non-finite ones are left out.
void hctPolylineBoundaryPoints(HctViewState* view, const std::vector<HctBoundaryVertex>& vertices,
                               int32_t setting, std::vector<HctPoint2d>* out);

// Appends the arc about centre from start to end angle (radians): its first point and the
// end of each chord.
void hctArcBoundaryPoints(HctViewState* view, double cx, double cy, double start, double end,
                          double radius, int32_t setting, std::vector<HctPoint2d>* out);

// Appends the outline of a REGION whose SAT text is satText (null: nothing): the chains the
// solid renderer draws for it with that segment setting (separate segments a chain each),
// each chain appended to the first other one ending where it starts or ends (coordinates
// equal within (|a| + |b| + 1) x 1e-6), then every chain left in order and, from the last
// chain to the first, each chain's first point, so that the run returns to its start. A text
// the solid renderer refuses appends nothing.
void hctRegionBoundaryPoints(HctBlob* satText, int32_t setting, std::vector<HctPoint2d>* out);
