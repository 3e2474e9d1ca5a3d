#include "toolkit/render/detail/text_glyph_procs.h"

#include <cmath>

#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr int16_t kPrimitiveText = 7;

// The glyph segments of the text whose scope is open.
HctGlyphSegments gSegments;

// A glyph's stroke as hctEmitPrimitive draws it without a linetype. In a text's scope, the
// first stroke drawn with a set of transforms asks hctBeginThinMeasure whether its strokes
// only widen the bounds of a measuring pass by their ends, and else hctBeginThinDraw whether
// they are stroked in one record alone: where they are, those strokes are measured as
// hctEmitThinMeasured measures them or drawn as hctEmitThinDrawn draws them, nothing they
// look up changing while one text is drawn.
void emitGlyphSegment(HctDrawing* drawing, const HctPoint3d& start, const HctPoint3d& end,
                      const HctMatrix* transforms) {
  HctGlyphSegments& segments = gSegments;
  if (segments.open) {
    if (segments.drawing != drawing || segments.transforms != transforms) {
      segments.drawing = drawing;
      segments.transforms = transforms;
      segments.measured = hctBeginThinMeasure(drawing, transforms, nullptr, &segments.measure);
      segments.drawn = !segments.measured && hctBeginThinDraw(drawing, transforms, nullptr, &segments.draw);
    }
    if (segments.measured) {
      hctEmitThinMeasured(segments.measure, start, end, 0);
      return;
    }
    if (segments.drawn) {
      hctEmitThinDrawn(segments.draw, start, end, 0);
      return;
    }
  }
  HctPoint3d a = start, b = end;
  hctEmitPrimitive(drawing, a, b, nullptr, transforms, nullptr, nullptr, nullptr, 0, 0.0);
}

void drawGlyphArc(HctDrawing* drawing, const HctPoint3d& centre, double startAngle, double endAngle, double radius,
                  const HctMatrix* transforms, int16_t penDown, int32_t trackBox, HctTextBox* box,
                  const HctMatrix* boxMatrix) {
  HctTextBox* tracked = trackBox != 0 ? box : nullptr;
  if (penDown == 0 && tracked == nullptr) return;
  hctDrawArc(drawing, centre, startAngle, endAngle, radius, nullptr, transforms, penDown != 0 ? 1 : 0, nullptr,
             nullptr, tracked, boxMatrix);
}

}  // namespace

HctGlyphProcs hctRendererGlyphProcs() {
  return HctGlyphProcs{emitGlyphSegment, drawGlyphArc, hctDrawTrueTypeChar, 0};
}

HctTextDrawScope::HctTextDrawScope(HctDrawing* drawing, double curveFactor)
    : drawing_(drawing), savedProcs_(hctSetGlyphProcs(hctRendererGlyphProcs())), savedKind_(0),
      savedCurveScale_(0), savedSegments_(gSegments), measuredRings_(drawing) {
  gSegments = HctGlyphSegments{};
  gSegments.open = true;
  hctResetPositionStack();
  if (HctRenderState* state = hctRenderState()) {
    savedKind_ = state->primitiveKind;
    state->primitiveKind = kPrimitiveText;
  }
  if (HctViewState* view = hctViewOf(drawing_)) {
    savedCurveScale_ = view->curveScale;
    if (std::isfinite(curveFactor) && curveFactor > 0) view->curveScale *= curveFactor;
  }
}

HctTextDrawScope::~HctTextDrawScope() {
  if (HctViewState* view = hctViewOf(drawing_)) view->curveScale = savedCurveScale_;
  if (HctRenderState* state = hctRenderState()) state->primitiveKind = savedKind_;
  hctSetGlyphProcs(savedProcs_);
  gSegments = savedSegments_;
}
