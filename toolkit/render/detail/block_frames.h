// The frames block references add to a measuring pass. Such a pass only gathers the bounds
// of what it draws. The references of one block with one linear placement (the same
// rotation, scales and view) and the same properties send the same block points through the
// same linear part of their device matrix; only the translation each adds differs. The first
// such reference is drawn while the box of its device points before that translation is
// kept; each later one widens the bounds by that box moved by its own translation. Adding
// one number to several keeps their order, so each corner rounds as the point it comes from
// would: the bounds come out the same bits as drawing the reference. A reference whose
// bounds hang on more than its points (linetype patterns and wide pieces, which are culled
// or clipped on the device, fills, texts, nested references, thickness, extents taken from
// the visible pieces, clip polygons) is drawn every time; so is a reference that is the only
// one its block lists and places a single cell: no other could use its frame.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

struct HctBlockRecord;
struct HctWalk;

// Draws the block once placed by v (drawCell, the walk's own drawing of a cell). In a
// measuring pass a reference at the top of the layout's walk goes through its block's kept
// frame when one serves, or keeps one while drawCell draws it. drawCell's result, or 1.
int32_t hctMeasureBlockCell(HctWalk* walk, const HctBlockRecord& block, const HctMatrix& v,
                            int32_t (*drawCell)(HctWalk*, const HctBlockRecord&, const HctMatrix&));

// Forgets the kept frames (a measuring pass begins: its view is new).
void hctForgetBlockFrames();

// Whether measuring passes keep and use frames (on at start; off, every reference is drawn).
void hctUseBlockFrames(bool on);

namespace hct_detail {
extern bool keepingFrame;
}  // namespace hct_detail

// Whether a frame is being kept: the drawing routines then call the three below. Once one of
// them finds the frame cannot be kept, this is false for the rest of the reference, which
// is then drawn as a reference without a frame is.
inline bool hctKeepingFrame() { return hct_detail::keepingFrame; }

// The drawing routines' side while a frame is kept (each does nothing otherwise).
// A segment a-b of the current entity was stroked in record slot with matrix m;
// widenedBefore is hctBoundsWidenings() from before the stroke, boundsFromEnds false when
// the bounds came from anything but a-b's ends (a thickness's edges, the visible pieces).
void hctFrameSawSegment(const HctPoint3d& a, const HctPoint3d& b, const HctMatrix& m, int32_t slot,
                        uint64_t widenedBefore, bool boundsFromEnds);
// An entity of kind type is about to be drawn at block depth depth (lwPolylineType: the
// drawing's class number of LWPOLYLINE).
void hctFrameSawEntity(uint16_t type, int16_t depth, uint16_t lwPolylineType);
// Something whose bounds hang on where it lies on the device is drawn: the frame is not kept.
void hctFrameSpoiled();
