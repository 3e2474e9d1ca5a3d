// The clip-node stack of a view (viewport outlines intersected with nested clip boundaries,
// one clipper polygon per viewport record) and the clip-record stack of clipped block
// references.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/render/detail/ring_place.h"
#include "toolkit/render/view_types.h"

struct HctBlob;

// Replaces the top node's polygon of record i by the clamped device rectangle of the
// record, intersected with the record's clip boundary when it has one. Returns 1; 0 when
// there is no node or record i is out of range, or memory is short (error 2 set; the
// polygon is then the rectangle or empty).
int32_t hctViewportClipPolygon(HctViewState* view, int32_t i);

// Reads a blob of points of doublesPerPoint (2 or 3) doubles each; a 2D point gets z 0.
// False when the blob is not a whole number of points, cannot be read or memory is short.
bool hctReadBlobPoints(HctBlob* blob, int doublesPerPoint, std::vector<HctPoint3d>* points);

// Pushes a node with one polygon per record in use. With a boundary blob (3D points, three
// doubles each) each polygon is the boundary, mapped by matrices[i] when given, intersected
// with the polygon below (the record's rectangle for the first node); records whose bit is
// set in keepBelow keep a copy of the polygon below instead. Without a boundary each polygon
// is the record's own clip polygon. Returns 1; 0 (nothing pushed, error 2) on memory
// shortage or a boundary blob whose size is not a whole number of points.
int32_t hctPushClipNode(HctViewState* view, HctBlob* boundary, const HctMatrix* matrices,
                        uint64_t keepBelow = 0);

// A number that changes whenever a clip polygon is built, replaced or freed; the renderer
// state keeps it (0 without one).
uint64_t hctClipGeneration();

// hctClipBounds of polygon, the clip polygon of record slot (0 to kHctMaxViewportRecords - 1)
// in view's newest clip node, found when the clip polygons last changed and kept in the
// renderer's work areas (an entry a record) until they change again: the fills ask for them
// glyph by glyph. The renderer state must exist.
const HctClipBounds& hctClipNodeBounds(const HctViewState* view, int32_t slot, const HctPolygon& polygon);

// Pops and frees the newest clip node; nothing happens on an empty stack.
void hctPopClipNode(HctViewState* view);

// 1 when a clip is in force: the newest node has a node below it.
inline int32_t hctClipInForce(const HctViewState* view) {
  return view && view->clipNodes && view->clipNodes->next ? 1 : 0;
}

// Pops the newest clip record (and, for an outermost reference, its clip node); when no
// record remains the clip-active flag is cleared.
void hctPopClipRecord(HctViewState* view);
