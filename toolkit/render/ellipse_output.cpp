/*
 * Draws an ellipse or elliptical arc as a run of chords. The points are computed flat, around the
 * origin of the ellipse's own plane, and a frame matrix built from the extrusion and centre then
 * places them in the drawing. That frame is combined once with each viewport record's transform
 * and once with the block's, so a single set of points serves them all.
 */
#include <cmath>
#include <algorithm>
#include <numbers>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/runtime.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A NaN parameter fails both comparisons in ellipseSweep and would spread into every point, so
// such data is turned away before any geometry is computed.
bool finiteEllipse(const HctEllipseData& e) {
  return hctIsFinitePoint(e.center) && hctIsFinitePoint(e.majorAxis) && std::isfinite(e.ratio) &&
         std::isfinite(e.startParameter) && std::isfinite(e.endParameter);
}

// end - start raised by whole turns until positive, at most one full turn.
double ellipseSweep(double start, double end) {
  double sweep = end - start;
  // From 3pi/2 to pi/2 the difference is -pi: floor(0.5 + 1) adds one turn and gives pi. Equal
  // parameters give 0, which becomes a full turn, so they mean a whole ellipse.
  if (sweep <= 0.0) sweep += kTwoPi * std::floor(-sweep / kTwoPi + 1.0);
  if (sweep <= 0.0) sweep += kTwoPi;  // rounding left it at zero
  return std::min(sweep, kTwoPi);
}

// Rotation of the major axis in its plane: atan(y / x), plus pi when x < 0; +-pi/2 on the
// y axis.
double majorAxisAngle(const HctPoint3d& major) {
  if (major.x == 0.0) return major.y >= 0.0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  const double phi = std::atan(major.y / major.x);
  // atan covers only the right half-plane. For (-1, 1) it gives -pi/4, and adding pi gives the
  // true direction, 3pi/4.
  return major.x < 0.0 ? phi + std::numbers::pi : phi;
}

// The ellipse's own frame: its plane's axes (the entity's extrusion frame when it has one)
// placed at the centre; the major axis is returned in that frame.
HctMatrix ellipseFrame(const HctEllipseData& e, const HctEntityHeader* entity,
                       HctPoint3d* majorInFrame) {
  HctMatrix frame;
  hctMatrixSetIdentity(&frame);
  *majorInFrame = e.majorAxis;
  if (entity && (entity->flags & kHctEntFlagExtruded)) {
    hctArbitraryAxisMatrix(entity->extrusion, &frame);
    // The frame's rows are orthonormal: the transpose takes world directions into it.
    const HctPoint3d& m = e.majorAxis;
    majorInFrame->x = m.x * frame.m[0][0] + m.y * frame.m[0][1] + m.z * frame.m[0][2];
    majorInFrame->y = m.x * frame.m[1][0] + m.y * frame.m[1][1] + m.z * frame.m[1][2];
    majorInFrame->z = m.x * frame.m[2][0] + m.y * frame.m[2][1] + m.z * frame.m[2][2];
  }
  // The translation row applies after the rotation, so the centre is stored as it stands and not
  // turned into the frame as the major axis is.
  frame.m[3][0] = e.center.x;
  frame.m[3][1] = e.center.y;
  frame.m[3][2] = e.center.z;
  return frame;
}

}  // namespace

HctMatrix hctEllipseFrame(const HctEllipseData& ellipse, const HctEntityHeader* entity,
                          HctPoint3d* majorInFrame) {
  return ellipseFrame(ellipse, entity, majorInFrame);
}

// Replaces the contents of points with n + 1 points at z = 0, relative to the centre. The major
// axis must be the one ellipseFrame returned, since only its x and y are used.
double hctEllipseChordPoints(HctViewState* view, const HctEllipseData& ellipse,
                             const HctPoint3d& major, const HctEntityHeader* entity,
                             std::vector<HctPoint3d>* points) {
  points->clear();
  const double sweep = ellipseSweep(ellipse.startParameter, ellipse.endParameter);
  const double a = std::sqrt(major.x * major.x + major.y * major.y);
  const double b = a * ellipse.ratio;
  const double phi = majorAxisAngle(major);
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const int32_t n = hctArcSegmentCount(view, sweep, a, hctEntitySegmentSetting(entity));
  const double step = sweep / n;
  const double cosStep = std::cos(step), sinStep = std::sin(step);
  double c = std::cos(ellipse.startParameter), s = std::sin(ellipse.startParameter);
  auto pointAt = [&](double cosT, double sinT) {
    const double x = a * cosT, y = b * sinT;
    return HctPoint3d{x * cosPhi - y * sinPhi, x * sinPhi + y * cosPhi, 0.0};
  };
  points->reserve(static_cast<size_t>(n) + 1);
  points->push_back(pointAt(c, s));
  for (int32_t k = 0; k < n; ++k) {
    // Angle addition turns (c, s) by one step without new cos and sin calls. The new cosine waits
    // in nc because the next line still needs the old c.
    const double nc = c * cosStep - s * sinStep;
    s = c * sinStep + s * cosStep;
    c = nc;
    points->push_back(pointAt(c, s));
  }
  // This is the length of a circular arc of radius a, not the sum of the chords: a = 2 over a half
  // turn gives 2pi whatever the ratio.
  return a * sweep;
}

int32_t hctDrawEllipse(HctDrawing* drawing, const HctEllipseData* ellipse,
                       const HctMatrix* blockTransform, const HctMatrix* transforms,
                       HctLinetypeRecord* linetype, HctDrawing* owner) {
  HctViewState* view = hctViewOf(drawing);
  const HctRenderState* state = hctRenderState();
  // Input that cannot be drawn returns 1, the same as a finished draw; 0 is kept for failed
  // memory.
  if (!ellipse || !view || !state || !transforms || !finiteEllipse(*ellipse)) return 1;
  const HctEntityHeader* entity = state->currentEntity;
  HctPoint3d major{};
  const HctMatrix frame = ellipseFrame(*ellipse, entity, &major);

  auto* matrices =
      static_cast<HctMatrix*>(hctSysMalloc(sizeof(HctMatrix) * kHctMaxViewportRecords));
  if (!matrices) {
    hctSetLastError(kHctErrEllipseMatrices);
    hctReportFatal(2);
    return 0;
  }
  // Points are row vectors, so the frame stands on the left: it acts first, then the record's
  // transform.
  for (int32_t i = 0; i < view->recordCount && i < kHctMaxViewportRecords; ++i) {
    hctMatrixMultiply(frame, transforms[i], &matrices[i]);
  }
  HctMatrix placement = frame;
  if (blockTransform) hctMatrixMultiply(frame, *blockTransform, &placement);

  std::vector<HctPoint3d> points;
  const double chainLength = hctEllipseChordPoints(view, *ellipse, major, entity, &points);
  const int32_t chain = hctNextPatternSequence(drawing);
  hctEmitPointRun(drawing, points.data(), static_cast<int32_t>(points.size()), &placement, matrices,
                  linetype, owner, chain, chainLength);
  hctSysFree(matrices);
  return 1;
}
