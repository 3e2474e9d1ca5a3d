#include "toolkit/render/detail/measured_mtext_skip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolkit/core/font.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/glyph_hull_cache.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

// Process-wide, as the renderer's state.
bool gSkipOn = true;
uint64_t gSkipped = 0;

// The sizing of the open scope and the procedures it stands in front of (the toolkit draws on
// one thread at a time).
HctMTextSizing* gSizing = nullptr;
HctGlyphProcs gUnder{};

// A stroke is sized through the glyph matrices of the sizing's records where the pass makes
// them.
void sizeSegment(HctDrawing*, const HctPoint3d& start, const HctPoint3d& end, const HctMatrix* transforms) {
  if (!gSizing->glyphStrokes || transforms == nullptr)
    gSizing->unsure = true;
  else
    hctSizeMTextStroke(gSizing, start, end, transforms);
}

// Whether the device points of a stroke's ends through device are finite (an end with a
// coordinate not finite is not finite on the device either); widens the stroke ends by them
// where the record gathers bounds.
[[gnu::always_inline]] inline bool widenInRecord(HctMTextSizing* sizing, const HctPoint3d& a, const HctPoint3d& b,
                                                 const HctMatrix& device, bool gathers) {
  const HctDeviceOffset ends[2] = {hctMeasuredDevicePoint(a, device), hctMeasuredDevicePoint(b, device)};
  for (const HctDeviceOffset& d : ends) {
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return false;
    if (gathers) hctWidenMeasuredSpan(&sizing->strokeEnds, d);
  }
  return true;
}

bool finitePoint(const HctPoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// widenInRecord of the stroke in every record of a sizing that is not for record 0 alone (no
// record gathers bounds where its strokes are thin); where it has none, whether the ends are
// finite (the drawing notes nothing of a stroke whose ends are not).
// Out of line: record 0's strokes keep their short path.
[[gnu::noinline]] bool widenInRecords(HctMTextSizing* sizing, const HctPoint3d& a, const HctPoint3d& b,
                                      const HctMatrix* transforms) {
  const std::vector<HctMTextSizedRecord>& records = *sizing->records;
  if (records.empty()) return finitePoint(a) && finitePoint(b);
  return std::all_of(records.begin(), records.end(), [&](const HctMTextSizedRecord& record) {
    return widenInRecord(sizing, a, b, transforms != nullptr ? transforms[record.slot] : record.device, false);
  });
}

// Widens the sizing's stroke ends by the device points of a stroke's ends in every record of
// the sizing, through the record's slot of transforms (null: a and b are block coordinates,
// taken through the record's device matrix); false (the sizing unsure) where strokes are not
// measured thin, or an end is not finite on a record's device (or, where the sizing has no
// records, not finite).
// (Inline: each stroke asks it.)
[[gnu::always_inline]] inline bool widenByStroke(HctMTextSizing* sizing, const HctPoint3d& a, const HctPoint3d& b,
                                                 const HctMatrix* transforms) {
  if (sizing->thin) {
    if (sizing->bounds != nullptr) {
      if (widenInRecord(sizing, a, b, transforms != nullptr ? transforms[0] : sizing->device, true)) return true;
    } else if (widenInRecords(sizing, a, b, transforms)) {
      return true;
    }
  }
  sizing->unsure = true;
  return false;
}

// An arc is sized as the renderer's arc procedure draws it (hctDrawArc): with the pen up and
// no box to widen nothing; else the chords, each widening the box where it is tracked, and
// with the pen down and matrices sized as strokes (without matrices nothing is drawn), in a
// run of the arc's own (its chain number taken where nothing is drawn too).
void sizeArc(HctDrawing* drawing, const HctPoint3d& centre, double startAngle, double endAngle, double radius,
             const HctMatrix* transforms, int16_t penDown, int32_t trackBox, HctTextBox* box,
             const HctMatrix* boxMatrix) {
  HctMTextSizing* sizing = gSizing;
  HctTextBox* const tracked = trackBox != 0 ? box : nullptr;
  if (penDown == 0 && tracked == nullptr) return;
  const bool strokes = penDown != 0 && transforms != nullptr;
  if (strokes && !sizing->glyphStrokes) {
    sizing->unsure = true;
    return;
  }
  HctArcChords chords = hctArcChords(drawing, transforms, centre, startAngle, endAngle, radius);
  if (chords.count == 0) return;
  sizing->runs->push_back(HctMTextStrokeRun{0, {}, true});
  HctMTextStrokeRun& run = sizing->runs->back();
  HctPoint3d start = chords.end();
  for (int32_t k = 0; k < chords.count; ++k) {
    const HctPoint3d end = chords.next();
    if (tracked != nullptr) hctExtendTextBox(start, end, tracked, boxMatrix);
    if (strokes) {
      if (!widenByStroke(sizing, start, end, transforms)) return;
      ++run.count;
      run.lastStart = start;
    }
    start = end;
  }
}

// Widens the box by the glyph-unit point (x, y) placed by local (glyph units to block
// coordinates); false where the point is not finite.
bool widenByPlaced(HctMeasuredBox* box, const HctMatrix& local, double x, double y) {
  const double(*m)[4] = local.m;
  const double u = x * m[0][0] + y * m[1][0] + m[3][0];
  const double v = x * m[0][1] + y * m[1][1] + m[3][1];
  if (!std::isfinite(u) || !std::isfinite(v)) return false;
  box->x0 = std::min(box->x0, u);
  box->y0 = std::min(box->y0, v);
  box->x1 = std::max(box->x1, u);
  box->y1 = std::max(box->y1, v);
  return true;
}

// A drawn glyph's kept hull, where it is filled at its font's own scale: its box placed at the
// pen through local (the glyph's matrix to block coordinates) widens the sizing's box by its
// four corners, whose box holds every point of the hull under the affine map. False where the
// drawing could not be sized so.
bool sizeDrawnGlyph(HctStrokeState* state, uint32_t code, HctFont* font, HctDrawing* drawing, const HctMatrix& local) {
  const HctRenderState* render = hctRenderState();
  if (render == nullptr || render->procs.glyphOutline == nullptr || state->scaleX != 1.0 || state->scaleY != 1.0)
    return false;
  HctGlyphShape shape{};
  const HctRingBox* hull = nullptr;
  if (!hctKeptFilledHull(render->procs.glyphOutline, code, &font->trueTypeRequest, hctUserValue(drawing), &shape,
                         &hull))
    return false;
  if (shape.hullCount > 0) {
    for (const double x : {hull->x0, hull->x1})
      for (const double y : {hull->y0, hull->y1})
        if (!widenByPlaced(&gSizing->box, local, state->penX + x, state->penY + y)) return false;
    ++gSizing->fills;
  }
  if (std::isfinite(shape.advance)) state->penX += shape.advance;
  return true;
}

// Whether the glyph's hull is held or kept, so that measuring it asks the host nothing.
bool answerKept(uint32_t code, HctFont* font, HctDrawing* drawing) {
  const HctRenderState* render = hctRenderState();
  if (render == nullptr || font == nullptr) return false;
  const HctGlyphOutlineProc proc = render->procs.glyphOutline;
  void* user = hctUserValue(drawing);
  if (hctHoldsHull(proc, code, &font->trueTypeRequest, user)) return true;
  HctGlyphShape shape{};
  const HctRingBox* hull = nullptr;
  return hctKeptGlyphHull(proc, code, &font->trueTypeRequest, user, &shape, &hull);
}

// A glyph drawn is sized; one measured is measured as the procedure below measures it (the
// stroker draws a glyph's over- and underlines after it, through the segment procedure) where
// that asks the host nothing: otherwise the sizing is unsure (the drawing after it asks).
void sizeTrueTypeChar(HctStrokeState* state, uint32_t code, HctFont* font, HctDrawing* drawing,
                      const HctMatrix* transforms, uint8_t textFlags, HctTextBox* box, const HctMatrix* boxMatrix,
                      uint8_t lineFlags, uint8_t drawFlag) {
  if (drawFlag == 0) {
    if (!answerKept(code, font, drawing)) {
      gSizing->unsure = true;
      return;
    }
    if (gUnder.outlineGlyph != nullptr)
      gUnder.outlineGlyph(state, code, font, drawing, transforms, textFlags, box, boxMatrix, lineFlags, drawFlag);
    return;
  }
  if (gSizing->unsure || state == nullptr || font == nullptr || boxMatrix == nullptr ||
      !sizeDrawnGlyph(state, code, font, drawing, *boxMatrix))
    gSizing->unsure = true;
}

}  // namespace

namespace {

// Sizing for record 0 alone: against its gathered bounds, its strokes measured thin where they
// would be.
bool beginRecordZeroSizing(HctDrawing* drawing, const HctViewState* view, const HctMatrix& frame,
                           HctMTextSizing* sizing) {
  sizing->bounds = hctBoundsView(view, 0);
  if (sizing->bounds == nullptr) return false;
  hctMatrixMultiply(frame, view->records[0].matrix, &sizing->device);
  sizing->thin = hctBeginThinMeasure(drawing, &sizing->device, nullptr, &sizing->thinMeasure) &&
                 !sizing->thinMeasure.useOcs;
  return true;
}

// Sizing for the drawn records of [first, last] (last clamped to the records there are) where
// that is not record 0 drawn alone: each through its own matrix (none where none is drawn). No
// record there gathers bounds (hctBoundsView gathers in record 0 alone), so its strokes are
// measured thin where the segment code would take them as a run measured by their ends
// (hctBeginEndsMeasure, asked only that: each segment then only counts its tick).
void beginRecordsSizing(HctDrawing* drawing, const HctViewState* view, const HctMatrix& frame, int32_t first,
                        int32_t last, HctMTextSizing* sizing) {
  for (int32_t i = first; i <= last; ++i) {
    if (!hctRecordDrawn(view, i)) continue;
    HctMTextSizedRecord record{{}, i};
    hctMatrixMultiply(frame, view->records[i].matrix, &record.device);
    sizing->records->push_back(record);
  }
  HctEndsMeasure ends{};
  sizing->thin = hctBeginEndsMeasure(drawing, &frame, &ends) && !ends.useOcs;
}

}  // namespace

bool hctBeginMTextSizing(HctDrawing* drawing, const HctMatrix& frame, HctMTextSizing* sizing) {
  static std::vector<int16_t> colours;
  static std::vector<HctMTextStrokeRun> runs;
  static std::vector<HctMTextSizedRecord> records;
  static std::vector<HctMatrix> matrices;
  colours.clear();
  runs.clear();
  records.clear();
  sizing->colours = &colours;
  sizing->runs = &runs;
  sizing->records = &records;
  sizing->matrices = &matrices;
  const HctRenderState* state = hctRenderState();
  const HctViewState* view = hctViewOf(drawing);
  if (!gSkipOn || !hctMeasuredDrawUnseen(drawing, view) || state->currentEntity == nullptr ||
      !hctHandleIsNull(hctMTextFrameRequest().handle))
    return false;
  int32_t first = 0, last = -1;
  hctPrimitiveRecords(view, state->currentEntity, &first, &last);
  if (hctMeasuredInRecordZeroAlone(view, first, last)) return beginRecordZeroSizing(drawing, view, frame, sizing);
  beginRecordsSizing(drawing, view, frame, first, last, sizing);
  return true;
}

void HctMTextSizingScope::install(HctMTextSizing* sizing) {
  saved_ = gSizing;
  savedProcs_ = gUnder;
  gSizing = sizing;
  gUnder = hctSetGlyphProcs(HctGlyphProcs{sizeSegment, sizeArc, sizeTrueTypeChar, 0});
}

void HctMTextSizingScope::uninstall() {
  hctSetGlyphProcs(gUnder);
  gSizing = saved_;
  gUnder = savedProcs_;
}

void hctSizeMTextStroke(HctMTextSizing* sizing, const HctPoint3d& a, const HctPoint3d& b,
                        const HctMatrix* transforms) {
  if (!widenByStroke(sizing, a, b, transforms)) return;
  std::vector<HctMTextStrokeRun>& runs = *sizing->runs;
  if (runs.empty() || runs.back().arc) runs.push_back(HctMTextStrokeRun{0, {}, false});
  ++runs.back().count;
  runs.back().lastStart = a;
}

namespace {

// hctMTextBoxInside of a sizing that is not for record 0 alone (no record gathers bounds). Out
// of line: record 0's sizings keep their short path.
[[gnu::noinline]] bool boxInsideRecords(const HctMTextSizing& sizing, const HctMeasuredBox& box) {
  constexpr double reach = kHctMeasuredFiniteReach;
  return std::all_of(sizing.records->begin(), sizing.records->end(), [&](const HctMTextSizedRecord& record) {
    return hctMeasuredBoxWithin(box, record.device, -reach, -reach, reach, reach);
  });
}

}  // namespace

bool hctMTextBoxInside(const HctMTextSizing& sizing, const HctMeasuredBox& box) {
  if (sizing.bounds != nullptr) return hctMeasuredBoxInside(box, sizing.device, *sizing.bounds);  // record 0 alone
  return boxInsideRecords(sizing, box);
}

namespace {

// Whether the stroke ends found so far lie inside the bounds or on their edge (an arc drawn
// with the pen up has none). Asked while the sizing is not unsure, where every widening of the
// ends comes with a counted stroke: ends not widened are no strokes. (Ends are widened only
// where strokes are measured thin, in record 0 alone, whose bounds the sizing holds.)
bool strokesInside(const HctMTextSizing& sizing) {
  const HctMeasuredSpan& ends = sizing.strokeEnds;
  return ends.lowX > ends.highX || hctMeasuredSpanInside(ends, *sizing.bounds);
}

bool runsCountable(const std::vector<HctMTextStrokeRun>& runs) {
  return std::all_of(runs.begin(), runs.end(),
                     [](const HctMTextStrokeRun& run) { return run.count <= static_cast<uint64_t>(INT32_MAX); });
}

}  // namespace

bool hctMTextSizedInside(HctMTextSizing* sizing) {
  const HctMeasuredBox& box = sizing->box;
  if (!sizing->unsure && ((box.x0 <= box.x1 && !hctMTextBoxInside(*sizing, box)) || !strokesInside(*sizing)))
    sizing->unsure = true;
  return !sizing->unsure;
}

bool hctMeasuredMTextAddsNothing(HctDrawing* drawing, HctMTextSizing* sizing) {
  if (!hctMTextSizedInside(sizing)) return false;
  if (!runsCountable(*sizing->runs)) return false;
  HctViewState* view = hctViewOf(drawing);
  hctCountTicks(drawing, view, sizing->fills);
  const auto records = static_cast<int32_t>(sizing->records->size());
  for (const HctMTextStrokeRun& run : *sizing->runs) {
    const int32_t sequence = run.arc ? hctNextPatternSequence(drawing) : 0;
    const auto count = static_cast<int32_t>(run.count);
    if (sizing->bounds != nullptr)
      hctEmitThinMeasuredWithin(sizing->thinMeasure, run.lastStart, count, sequence);
    else
      hctEmitThinCountedInRecords(drawing, view, run.lastStart, count, records, sequence);
  }
  ++gSkipped;
  return true;
}

int32_t hctMTextSizingSlots(const HctMTextSizing& sizing) {
  return sizing.records->empty() ? 1 : sizing.records->back().slot + 1;
}

void hctUseMeasuredMTextSkip(bool on) { gSkipOn = on; }

uint64_t hctMeasuredMTextsSkipped() { return gSkipped; }
