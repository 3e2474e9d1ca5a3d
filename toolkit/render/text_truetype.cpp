// The glyph stroker's TrueType routine: outlines from the device's glyphOutline procedure,
// drawn as lines or filled as one set of rings (hctFillLoops) through the area fill.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/render_internal.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/text/glyph_stroker.h"

namespace {

// One contour entry: a segment as two 2D points.
struct ContourSegment {
  double x0, y0, x1, y1;
};

bool finiteSegment(const ContourSegment& s) {
  return std::isfinite(s.x0) && std::isfinite(s.y0) && std::isfinite(s.x1) && std::isfinite(s.y1);
}

// Where a glyph drawn at another size than its font's goes: each point p becomes
// origin + scale x p (a fallback font's glyphs in a shape font's text).
struct GlyphPlacement {
  double x, y, scaleX, scaleY;
};

ContourSegment placed(const ContourSegment& s, const GlyphPlacement* placement) {
  if (placement == nullptr) return s;
  const GlyphPlacement& p = *placement;
  return {p.x + p.scaleX * s.x0, p.y + p.scaleY * s.y0, p.x + p.scaleX * s.x1, p.y + p.scaleY * s.y1};
}

// Calls visit(segment) for the contour's entries, placed: at most count, and never more
// than the blob holds (a short blob ends the contour).
template <typename Visit>
void forEachSegment(HctBlob* blob, int32_t count, Visit visit, const GlyphPlacement* placement = nullptr) {
  if (blob == nullptr || count <= 0) return;
  HctStream* stream = hctStreamOpenRead(blob);
  if (stream == nullptr) return;
  ContourSegment segment{};
  for (int32_t i = 0; i < count && hctStreamRead(stream, &segment, sizeof segment) == 1; ++i) {
    const ContourSegment point = placed(segment, placement);
    if (finiteSegment(point)) visit(point);
  }
  hctStreamFree(stream);
}

int32_t entryCount(const HctGlyphShape& shape, int32_t contour) {
  return shape.entryCounts != nullptr ? shape.entryCounts[contour] : 0;
}

HctBlob* contourBlob(const HctGlyphShape& shape, int32_t contour) {
  return shape.contours != nullptr ? shape.contours[contour] : nullptr;
}

bool samePoint(double x0, double y0, double x1, double y1) {
  return std::memcmp(&x0, &x1, sizeof x0) == 0 && std::memcmp(&y0, &y1, sizeof y0) == 0;
}

// Widens the box by both ends of every segment; a segment starting where the one before it
// ended (as contours run) widens it by its end alone.
void widenBox(const HctGlyphShape& shape, HctTextBox* box, const HctMatrix* boxMatrix,
              const GlyphPlacement* placement) {
  for (int32_t c = 0; c < shape.contourCount; ++c) {
    const ContourSegment* previous = nullptr;
    ContourSegment last{};
    forEachSegment(contourBlob(shape, c), entryCount(shape, c), [&](const ContourSegment& s) {
      if (previous == nullptr || !samePoint(s.x0, s.y0, last.x1, last.y1))
        hctExtendTextBoxByPoint(HctPoint3d{s.x0, s.y0, 0}, box, boxMatrix);
      hctExtendTextBoxByPoint(HctPoint3d{s.x1, s.y1, 0}, box, boxMatrix);
      last = s;
      previous = &last;
    }, placement);
  }
}

void strokeContours(HctDrawing* drawing, const HctGlyphShape& shape, const HctMatrix* transforms,
                    const GlyphPlacement* placement) {
  for (int32_t c = 0; c < shape.contourCount; ++c)
    forEachSegment(contourBlob(shape, c), entryCount(shape, c), [&](const ContourSegment& s) {
      HctPoint3d a{s.x0, s.y0, 0}, b{s.x1, s.y1, 0};
      hctEmitPrimitive(drawing, a, b, nullptr, transforms, nullptr, nullptr, nullptr, 0, 0.0);
    }, placement);
}

void releaseShape(HctGlyphShape& shape) {
  for (int32_t c = 0; shape.contours != nullptr && c < shape.contourCount; ++c) hctBlobFree(shape.contours[c]);
  hctSysFreeChecked(shape.contours);
  hctSysFreeChecked(shape.entryCounts);
}

}  // namespace

namespace {

// Fills the loops as one set of rings (see hctFillLoops), each point placed.
void fillLoops(HctDrawing* drawing, const HctMatrix* transforms, int32_t loopCount, const int16_t* edgeCounts,
               HctBlob* const* edgeBlobs, const GlyphPlacement* placement) {
  if (loopCount <= 0 || edgeCounts == nullptr || edgeBlobs == nullptr) return;
  int64_t total = 0;
  for (int32_t c = 0; c < loopCount; ++c) total += std::max<int32_t>(edgeCounts[c], 0);
  if (total == 0) return;
  auto* points = static_cast<HctPoint3d*>(hctSysMalloc(sizeof(HctPoint3d) * static_cast<size_t>(total)));
  auto* rings = static_cast<int32_t*>(hctSysMalloc(sizeof(int32_t) * static_cast<size_t>(loopCount)));
  if (points == nullptr || rings == nullptr) {
    hctSysFree(points);
    hctSysFree(rings);
    hctSetLastError(kHctErrGeneral);
    hctReportFatal(2);
    return;
  }
  int32_t used = 0, ringCount = 0;
  for (int32_t c = 0; c < loopCount; ++c) {
    const int32_t first = used;
    forEachSegment(edgeBlobs[c], edgeCounts[c], [&](const ContourSegment& s) {
      if (used < total) points[used++] = HctPoint3d{s.x0, s.y0, 0};
    }, placement);
    if (used - first >= 3)
      rings[ringCount++] = used - first;
    else
      used = first;  // a ring needs three corners
  }
  if (ringCount > 0) hctFillArea(drawing, points, rings, ringCount, transforms);
  hctSysFree(points);
  hctSysFree(rings);
}

// The scale the stroker asks a glyph to be drawn at (1 for a TrueType text's own glyphs).
bool scaledGlyph(const HctStrokeState& state) {
  return std::isfinite(state.scaleX) && std::isfinite(state.scaleY) && state.scaleX > 0 && state.scaleY > 0 &&
         (state.scaleX != 1.0 || state.scaleY != 1.0);
}

}  // namespace

void hctFillLoops(HctDrawing* drawing, const HctMatrix* transforms, int32_t loopCount, const int16_t* edgeCounts,
                  HctBlob* const* edgeBlobs) {
  fillLoops(drawing, transforms, loopCount, edgeCounts, edgeBlobs, nullptr);
}

void hctDrawTrueTypeChar(HctStrokeState* state, uint16_t code, HctFont* font, HctDrawing* drawing,
                         const HctMatrix* transforms, uint8_t /*textFlags*/, HctTextBox* box,
                         const HctMatrix* boxMatrix, uint8_t /*lineFlags*/, uint8_t drawFlag) {
  const HctRenderState* render = hctRenderState();
  if (render == nullptr || render->procs.glyphOutline == nullptr || state == nullptr || font == nullptr) return;
  HctGlyphShape shape{};
  // The host places the glyph at the frame's pen. A glyph drawn at a scale of its own is
  // asked for at the origin and placed here.
  HctStrokeState origin = *state;
  GlyphPlacement placement{state->penX, state->penY, state->scaleX, state->scaleY};
  const GlyphPlacement* placing = nullptr;
  if (scaledGlyph(*state)) {
    origin.penX = origin.penY = 0;
    placing = &placement;
  }
  HctTextFrame frame{origin.penX, origin.penY};
  if (render->procs.glyphOutline(code, &frame, &font->trueTypeRequest, &shape, hctUserValue(drawing)) != 0)
    return;
  if (shape.contourCount < 0 || (shape.contourCount > 0 && (shape.contours == nullptr || shape.entryCounts == nullptr)))
    shape.contourCount = 0;  // a record that does not hold what it counts draws nothing
  if (box != nullptr && boxMatrix != nullptr) widenBox(shape, box, boxMatrix, placing);
  if (drawFlag != 0) {
    if ((shape.kind & kHctGlyphFill) != 0)
      fillLoops(drawing, transforms, shape.contourCount, shape.entryCounts, shape.contours, placing);
    else if ((shape.kind & kHctGlyphStroke) != 0)
      strokeContours(drawing, shape, transforms, placing);
  }
  if ((shape.kind & kHctGlyphRendererOwns) != 0) releaseShape(shape);
  const double advance = placing != nullptr ? shape.advance * state->scaleX : shape.advance;
  if (std::isfinite(advance)) state->penX += advance;
}
