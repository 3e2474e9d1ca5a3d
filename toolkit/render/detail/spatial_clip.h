// Clipped block references: the outline of a spatial filter's boundary, drawing a chain of
// points as a closed outline, and pushing a filter onto a view's clip stacks.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"

struct HctBlob;
struct HctDrawing;
struct HctSpatialFilterData;
struct HctViewState;

// The filter's boundary as a blob of 3D points (three doubles each) in the block
// reference's space: every boundary point (two points: the four corners of the rectangle
// they span) mapped by inverse(clip transform) * inverse block transform, entries of
// magnitude up to 1e-12 read as 0. Null (nothing allocated) when the point count is below
// 1 or above what the boundary blob holds, a value is not finite, the clip transform is
// singular or memory is short. The caller frees the blob.
HctBlob* hctClipBoundaryOutline(const HctSpatialFilterData& filter);

// Draws count points as a closed chain (point i to i + 1, the last back to the first; one
// point gives one segment from it to itself) in the given device colour through
// hctEmitPrimitive with the per-record transforms. Nothing for no points or no transforms.
void hctDrawPointChain(HctDrawing* drawing, const HctPoint3d* points, int32_t count,
                       int16_t colour, const HctMatrix* transforms);

// hctDrawPointChain over a blob of 3D points (24 bytes each). 1 when something was drawn;
// 0 for an empty or null blob, a size that is not a whole number of points, or memory
// shortage.
int32_t hctDrawPointOutline(HctDrawing* drawing, HctBlob* points, int16_t colour,
                            const HctMatrix* transforms);

// Pushes the spatial filter filterHandle of filterDrawing as a clip record of the view of
// drawing. 0 (nothing pushed) when the filter cannot be read or its clipping is off. With a
// zero second handle (the outermost clipped reference) a clip node is pushed too: the
// boundary outline mapped by blockTransform * M(i) intersects the polygon below in every
// record whose view looks square onto the boundary (others keep the polygon below), and
// XCLIPFRAME draws the outline in colour 0. A boundary without an outline pushes a node
// that clips nothing. 1 when the record was pushed.
int32_t hctPushSpatialClip(HctDrawing* drawing, HctViewState* view, HctDrawing* filterDrawing,
                           const HctHandle& filterHandle, const HctHandle& secondHandle,
                           const HctMatrix& blockTransform);

struct HctBlockRecord;
struct HctWalk;

// What the spatial filter of the block reference being walked did before its cells.
enum class HctReferenceClip {
  kNone,      // no filter in force: draw the cells
  kPushed,    // a clip record was pushed: draw the cells, then hctPopClipRecord
  kNothing,   // a clipped reference of an empty block: draw nothing
};

// The first cell's spatial clip of the INSERT being walked (walk->entity) whose block is
// block and whose first cell transform is v. An ordinary block's clip is built at once with
// v pre-translated by the block's -(base point); an external reference's block pushes the
// record only (second handle: the INSERT's), its polygon is built when the external drawing
// is drawn.
HctReferenceClip hctPushReferenceClip(HctWalk* walk, const HctBlockRecord& block,
                                      const HctMatrix& v);
