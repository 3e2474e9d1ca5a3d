// SPLINE curves cut into chords span by span, and the walk's SPLINE routine.
#include "toolkit/render/detail/spline_output.h"

#include <algorithm>
#include <cmath>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/damaged_entities.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/spline_curve.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr int32_t kDefaultChordsPerSpan = 10;

// A curve ready to be sampled: arrays in one working block.
struct Curve {
  int32_t degree;
  int32_t controlCount;
  int32_t knotCount;
  HctPoint3d* controls;
  double* weights;  // null unless rational
  double* knots;    // null when there are none
};

// Where each chord goes: the device through the primitive output, an edge list or a
// point stream.
struct ChordSink {
  HctDrawing* drawing;
  const HctMatrix* blockMatrix;
  const HctMatrix* transforms;
  HctLinetypeRecord* linetype;
  HctDrawing* styleDrawing;
  const HctSplineOutput* output;
  HctStream* edges;  // append cursor on output->edges
  int32_t sequence;
  bool started;
};

void addChord(ChordSink* sink, HctPoint3d a, HctPoint3d b) {
  if (!hctIsFinitePoint(a) || !hctIsFinitePoint(b)) return;
  const HctSplineOutput* out = sink->output;
  if (!out) {
    hctEmitPrimitive(sink->drawing, a, b, sink->blockMatrix, sink->transforms, sink->linetype,
                     sink->styleDrawing, nullptr, sink->sequence, 0.0);
    return;
  }
  if (sink->edges) {
    const double edge[4] = {a.x, a.y, b.x, b.y};
    if (hctStreamWrite(sink->edges, edge, sizeof edge)) ++*out->edgeCount;
  }
  if (out->points) {
    const double first[2] = {a.x, a.y}, last[2] = {b.x, b.y};
    if (!sink->started) hctStreamWritePoint2d(out->points, first);
    hctStreamWritePoint2d(out->points, last);
  }
  sink->started = true;
}

// The control polygon: each control point joined to the next.
void controlPolygon(ChordSink* sink, const Curve& c) {
  for (int32_t k = 0; k + 1 < c.controlCount; ++k) addChord(sink, c.controls[k], c.controls[k + 1]);
}

HctPoint3d pointAt(const Curve& c, double t, int32_t span) {
  if (c.weights) return hctRationalDeBoor(c.degree, c.controls, c.weights, c.knots, t, span);
  return hctDeBoor(c.degree, c.controls, c.knots, t, span);
}

// Chords per span: the setting (10 for 0 or less), lowered so that the whole curve stays
// within kHctMaxSplineChords.
int32_t chordsPerSpan(const Curve& c, int32_t setting) {
  int32_t spans = 0;
  for (int32_t i = c.degree; i < c.controlCount; ++i) spans += c.knots[i + 1] > c.knots[i];
  const int32_t n = setting > 0 ? setting : kDefaultChordsPerSpan;
  if (spans == 0 || int64_t{spans} * n <= kHctMaxSplineChords) return n;
  return std::max(1, kHctMaxSplineChords / spans);
}

// Each span of the curve's domain [knots[degree], knots[controlCount]] that is not empty,
// cut into n chords.
void sampleSpans(ChordSink* sink, const Curve& c, int32_t setting) {
  const int32_t n = chordsPerSpan(c, setting);
  for (int32_t span = c.degree; span < c.controlCount; ++span) {
    const double t0 = c.knots[span], t1 = c.knots[span + 1];
    if (!(t1 > t0)) continue;
    HctPoint3d previous = pointAt(c, t0, span);
    for (int32_t k = 1; k <= n; ++k) {
      const double t = k == n ? t1 : t0 + k * (t1 - t0) / n;
      // The span's end is evaluated in the span itself (its half-open interval ends there).
      const HctPoint3d next = pointAt(c, t, span);
      addChord(sink, previous, next);
      previous = next;
    }
  }
}

bool weightsPositive(const Curve& c) {
  if (!c.weights) return true;
  for (int32_t k = 0; k < c.controlCount; ++k) {
    if (!(c.weights[k] > 0.0) || !std::isfinite(c.weights[k])) return false;
  }
  return true;
}

// Sampled from its spans; a curve of degree 1, or one whose degree, knots or weights cannot
// make a curve (then told damaged), as its control polygon.
void drawCurve(ChordSink* sink, const Curve& c, int32_t setting) {
  const bool sampled = c.degree > 1 && weightsPositive(c) &&
                       hctSplineKnotsValid(c.degree, c.controlCount, c.knots, c.knotCount);
  if (sampled) {
    sampleSpans(sink, c, setting);
    return;
  }
  if (c.degree != 1) hctNoteDamagedEntity();
  controlPolygon(sink, c);
}

// Bytes the record's counts need in its data blob.
int64_t dataBytes(const HctSplineData& s) {
  const int64_t perControl = (s.flags & kHctSplineRational) ? 32 : 24;
  return int64_t{s.knotCount} * 8 + int64_t{s.controlCount} * perControl +
         int64_t{s.fitCount} * 24;
}

// Reads knots, control points (and weights) and fit points from the data blob into the
// working arrays (knots may be null when not wanted).
bool readData(const HctSplineData& s, double* knots, HctPoint3d* controls, double* weights,
              HctPoint3d* fit) {
  HctStream* stream = hctStreamOpenRead(s.data);
  bool ok = stream != nullptr;
  double skipped = 0.0;
  for (int32_t k = 0; ok && k < s.knotCount; ++k) {
    ok = hctStreamReadReal(stream, knots ? &knots[k] : &skipped);
  }
  for (int32_t k = 0; ok && k < s.controlCount; ++k) {
    ok = hctStreamReadRealArray(stream, &controls[k].x, 3);
    if (ok && weights) ok = hctStreamReadReal(stream, &weights[k]);
  }
  for (int32_t k = 0; ok && fit && k < s.fitCount; ++k) {
    ok = hctStreamReadRealArray(stream, &fit[k].x, 3);
  }
  hctStreamFree(stream);
  return ok;
}

int32_t outOfMemory(int32_t code) {
  hctSetLastError(code);
  hctReportFatal(2);
  return 0;
}

// A cubic through the fit points. 1, or 0 with the error set.
int32_t drawFitted(ChordSink* sink, HctPoint3d* fit, int32_t fitCount, int32_t setting) {
  if (fitCount < 2) return 1;
  const size_t n = static_cast<size_t>(fitCount);
  auto* block = static_cast<double*>(hctSysMalloc(sizeof(HctPoint3d) * (n + 2) +
                                                  sizeof(double) * (n + 6)));
  if (!block) return outOfMemory(kHctErrMemory274);
  Curve c{3, fitCount + 2, fitCount + 6, reinterpret_cast<HctPoint3d*>(block), nullptr,
          block + 3 * (n + 2)};
  const HctFitResult fitted = hctFitSplineThroughPoints(fit, fitCount, c.controls, c.knots);
  if (fitted == HctFitResult::Done) drawCurve(sink, c, setting);
  hctSysFree(block);
  if (fitted == HctFitResult::NoMemory) return outOfMemory(kHctErrMemory274);
  if (fitted == HctFitResult::Failed) {
    hctSetLastError(kHctErrSplineMemory);
    return 0;
  }
  return 1;
}

// A spline of the record's own data: fitted when it has fit points only, else sampled
// from its knots (or the clamped default) and control points.
int32_t drawRecord(ChordSink* sink, const HctSplineData& s, int32_t setting) {
  if (dataBytes(s) > hctBlobSize(s.data)) {  // damaged: counts beyond the data
    hctNoteDamagedEntity();
    return 1;
  }
  const bool fitOnly = s.fitCount > 0 && s.controlCount == 0 && s.knotCount == 0;
  const int32_t degree = s.degree;
  const bool defaultKnots = s.knotCount == 0 && degree >= 1 && s.controlCount > degree &&
                            degree <= kHctMaxSplineDegree;
  const size_t knotSlots = defaultKnots ? s.controlCount + degree + 1 : s.knotCount;
  const size_t points = fitOnly ? s.fitCount : s.controlCount;
  const bool rational = (s.flags & kHctSplineRational) != 0;
  if (points == 0) return 1;
  auto* block = static_cast<double*>(hctSysMalloc(
      sizeof(double) * (knotSlots + (rational ? points : 0)) + sizeof(HctPoint3d) * points));
  if (!block) return outOfMemory(kHctErrSplineMemory);
  auto* controls = reinterpret_cast<HctPoint3d*>(block + knotSlots);
  double* weights = rational ? block + knotSlots + 3 * points : nullptr;
  int32_t result = 1;
  if (!readData(s, fitOnly ? nullptr : block, fitOnly ? nullptr : controls,
                fitOnly ? nullptr : weights, fitOnly ? controls : nullptr)) {
    hctNoteDamagedEntity();  // unreadable data: nothing to draw
  } else if (fitOnly) {
    result = drawFitted(sink, controls, hctDropRepeatedPoints(controls, s.fitCount), setting);
  } else {
    if (defaultKnots) hctSplineDefaultKnots(degree, s.controlCount, block);
    drawCurve(sink, Curve{degree, s.controlCount, static_cast<int32_t>(knotSlots), controls,
                          weights, knotSlots ? block : nullptr}, setting);
  }
  hctSysFree(block);
  return result;
}

}  // namespace

int32_t hctDrawSpline(HctDrawing* drawing, const HctSplineData* spline,
                      const HctMatrix* blockMatrix, const HctMatrix* transforms,
                      const HctPoint3d* fitPoints, int32_t fitCount,
                      HctLinetypeRecord* linetype, HctDrawing* styleDrawing,
                      int32_t chordsPerSpan, const HctSplineOutput* output) {
  if (!spline && fitCount <= 0) return 1;
  ChordSink sink{drawing, blockMatrix, transforms, linetype, styleDrawing, output,
                 nullptr, 0, false};
  if (output && output->edges && output->edgeCount) {
    sink.edges = hctStreamOpenAppend(output->edges);
    if (!sink.edges) return 1;  // a blob that disagrees with its chunks takes nothing
  }
  HctViewState* view = output ? nullptr : hctViewOf(drawing);
  if (!output) {
    if (!view || !transforms) return 1;
    sink.sequence = hctNextPatternSequence(drawing);
    view->restartPatternPerVertex = 0;
  }
  int32_t result = 1;
  if (fitCount > 0 && fitPoints) {
    const size_t bytes = sizeof(HctPoint3d) * static_cast<size_t>(fitCount);
    auto* copy = static_cast<HctPoint3d*>(hctSysMalloc(bytes));
    if (copy) {
      std::copy(fitPoints, fitPoints + fitCount, copy);
      result = drawFitted(&sink, copy, hctDropRepeatedPoints(copy, fitCount), chordsPerSpan);
    } else {
      result = outOfMemory(kHctErrMemory274);
    }
    hctSysFree(copy);
  } else {
    result = drawRecord(&sink, *spline, chordsPerSpan);
  }
  if (view) view->restartPatternPerVertex = 1;
  hctStreamClose(sink.edges);
  return result;
}

namespace {

// Whether the spline's chords would be its only trace: a spline drawn through its fit points
// alone may fail to fit them, which sets the last error.
bool splineOnlyStrokes(HctWalk* walk) {
  const HctSplineData& s = walk->data.spline;
  return !(s.fitCount > 0 && s.controlCount == 0 && s.knotCount == 0);
}

}  // namespace

void hctDrawSplineEntity(HctWalk* walk) {
  if (hctLeaveUndrawn(walk, splineOnlyStrokes)) {
    walk->view->restartPatternPerVertex = 1;  // as drawing the spline leaves it
    return;
  }
  hctDrawSpline(walk->drawing, &walk->data.spline, &walk->transform, walk->matrices, nullptr, 0,
                walk->linetype, walk->linetypeDrawing, hctEntitySegmentSetting(&walk->entity),
                nullptr);
}
