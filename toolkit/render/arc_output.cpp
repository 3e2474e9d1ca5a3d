#include "toolkit/render/detail/arc_output.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/header.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/text/glyph_stroker.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Smallest pattern length (drawing units) that a linetype fit is made for.
constexpr double kShortestFitPattern = 0.00001;
// A pattern rest below this is a whole number of patterns already.
constexpr double kFitTolerance = 0.0001;
// Most segments per circle the automatic count gives.
constexpr int32_t kAutoSegmentCap = 64;
// Points of the chords handed on in one run.
constexpr int32_t kArcRunPoints = 65;
// How far, in device units, the chords of an arc fitted to the page lie from it at most.
constexpr double kChordDeviation = 0.5;

double headerLtscale(const HctDrawing* drawing) {
  return drawing && drawing->header ? drawing->header->ltscale : 1.0;
}

// Stretches or compresses the current entity's linetype scale so that a whole number of
// patterns spans chainLength.
void fitLinetypeToArc(const HctDrawing* drawing, const HctLinetypeRecord& linetype,
                      double chainLength) {
  HctRenderState* state = hctRenderState();
  if (!state || !state->currentEntity) return;
  // The dispatcher's header copy of the entity is writable; the fit lasts for the entity.
  auto* entity = const_cast<HctEntityHeader*>(state->currentEntity);
  const double ltscale = headerLtscale(drawing);
  const double pattern = ltscale * entity->linetypeScale * linetype.patternLength;
  if (!(pattern > kShortestFitPattern) || !std::isfinite(pattern)) return;
  double k = std::trunc(chainLength / pattern);
  const double rest = std::fabs(pattern * k - chainLength);
  if (k == 0.0 || !(rest > kFitTolerance)) return;
  if (rest >= pattern / 4.0 || k == 1.0) k += 1.0;
  const double scale = chainLength / (k * linetype.patternLength * ltscale);
  if (std::isfinite(scale) && scale > 0.0) entity->linetypeScale = scale;
}

// Segments per full circle for the product of a radius and a scale to the device (see
// hctAutoCircleSegments).
int32_t autoSegments(double product) {
  if (!(product > 0.0)) return 4;  // also NaN
  const double n = std::trunc(kTwoPi * std::sqrt(product));
  if (!(n < kAutoSegmentCap)) return kAutoSegmentCap;  // also infinity
  const int32_t segments = static_cast<int32_t>(n) / 4 * 4;
  return std::max(segments, 4);
}

// The most a record's matrix stretches a length on the device, whose points are x and y of
// p M: the root of the larger eigenvalue of the 2 x 2 product of the matrix's linear part
// with itself.
double deviceStretch(const HctMatrix& m) {
  double p = 0.0, q = 0.0, r = 0.0;
  for (int i = 0; i < 3; ++i) {
    p += m.m[i][0] * m.m[i][0];
    q += m.m[i][0] * m.m[i][1];
    r += m.m[i][1] * m.m[i][1];
  }
  const double half = (p - r) / 2.0;
  return std::sqrt((p + r) / 2.0 + std::sqrt(half * half + q * q));
}

// Segments per full circle of an arc drawn for the page with a fixed arc setting: the
// setting's count, or fewer where the circle is small on the device (its radius as long as
// the most stretching record drawn makes it): the fewest, a multiple of 4, whose chords stay
// within half a device unit of the circle (while the display-list cache records in its finer
// units, half a unit of the device it is replayed on). The setting's count stands for
// viewport clip boundaries, during a measuring pass (whose frame the page is zoomed to) and
// without matrices.
int32_t pageSegmentsPerCircle(HctDrawing* drawing, const HctMatrix* transforms, double radius,
                              int32_t setting) {
  const int32_t fixed = 4 * setting;
  const HctViewState* view = hctViewOf(drawing);
  const HctRenderState* state = hctRenderState();
  if (!view || !state || !transforms || state->measuringPass || !(view->precisionFactor > 0.0)) {
    return fixed;
  }
  const HctEntityHeader* entity = state->currentEntity;
  if (entity && (entity->flags & kHctEntFlagClipBoundary)) return fixed;
  int32_t first = 0, last = 0;
  hctRecordRange(view, entity && (entity->flags & kHctEntFlagPaperSpace), &first, &last);
  last = std::min<int32_t>(last, kHctMaxViewportRecords - 1);
  double stretch = 0.0;
  for (int32_t slot = std::max(first, 0); slot <= last; ++slot) {
    const double s = deviceStretch(transforms[slot]);
    if (!std::isfinite(s)) return fixed;
    stretch = std::max(stretch, s);
  }
  const double deviceRadius = std::fabs(radius) * stretch * view->precisionFactor;
  if (!(deviceRadius > kChordDeviation)) return std::min(4, fixed);
  // A chord of angle t lies r (1 - cos(t / 2)) inside the circle at its middle.
  const double perCircle = std::ceil(kTwoPi / (2.0 * std::acos(1.0 - kChordDeviation / deviceRadius)));
  if (!(perCircle < fixed)) return fixed;  // also NaN
  const int32_t segments = (static_cast<int32_t>(perCircle) + 3) / 4 * 4;
  return std::clamp(segments, 4, fixed);
}

}  // namespace

int32_t hctEntitySegmentSetting(const HctEntityHeader* header) {
  if (header && (header->flags & kHctEntFlagClipBoundary)) return hctCurveSegments();
  return hctArcSegments();
}

int32_t hctAutoCircleSegments(const HctViewState* view, double radius) {
  const double scale = view ? view->curveScale : 0.0;
  return autoSegments(radius * scale);
}

int32_t hctArcSegmentCount(HctViewState* view, double sweep, double radius, int32_t setting) {
  if (!std::isfinite(sweep)) return 2;
  const int32_t clamped = std::clamp(setting, 0, kHctMaxSegmentSetting);
  const int32_t perCircle =
      clamped != 0 ? 4 * clamped : hctAutoCircleSegments(view, std::fabs(radius));
  const double turn = std::min(std::fabs(sweep), kTwoPi);
  const int32_t count = static_cast<int32_t>(std::trunc(turn / kTwoPi * perCircle + 0.5));
  return std::max(count, 2);
}

namespace {

// hctArcChords, inline where hctDrawArc draws its chords.
[[gnu::always_inline]] inline HctArcChords arcChords(HctDrawing* drawing, const HctMatrix* transforms,
                                                   const HctPoint3d& centre, double startAngle, double endAngle,
                                                   double radius) {
  if (!hctIsFinitePoint(centre) || !std::isfinite(startAngle) || !std::isfinite(endAngle) ||
      !std::isfinite(radius)) {
    return HctArcChords{};
  }
  const HctRenderState* state = hctRenderState();
  const double sweep = std::clamp(endAngle - startAngle, -kTwoPi, kTwoPi);
  const int32_t setting = std::clamp(
      hctEntitySegmentSetting(state ? state->currentEntity : nullptr), 0, kHctMaxSegmentSetting);
  int32_t n = hctArcSegmentCount(hctViewOf(drawing), sweep, radius, setting);
  if (setting != 0) {
    const int32_t perCircle = pageSegmentsPerCircle(drawing, transforms, radius, setting);
    const double turn = std::min(std::fabs(sweep), kTwoPi);
    n = std::max(static_cast<int32_t>(std::trunc(turn / kTwoPi * perCircle + 0.5)), 2);
  }
  const double step = sweep / n;
  return HctArcChords{n, sweep, centre, radius * std::cos(startAngle), radius * std::sin(startAngle),
                      std::cos(step), std::sin(step)};
}

}  // namespace

HctArcChords hctArcChords(HctDrawing* drawing, const HctMatrix* transforms, const HctPoint3d& centre,
                          double startAngle, double endAngle, double radius) {
  return arcChords(drawing, transforms, centre, startAngle, endAngle, radius);
}

void hctDrawArc(HctDrawing* drawing, const HctPoint3d& centre, double startAngle,
                double endAngle, double radius, const HctMatrix* blockTransform,
                const HctMatrix* transforms, int32_t drawFlag, HctLinetypeRecord* linetype,
                HctDrawing* owner, HctTextBox* box, const HctMatrix* boxMatrix) {
  HctArcChords chords = arcChords(drawing, transforms, centre, startAngle, endAngle, radius);
  const int32_t n = chords.count;
  if (n == 0) return;
  const double chainLength = std::fabs(radius) * std::fabs(chords.sweep);
  const int32_t chain = hctNextPatternSequence(drawing);
  if (linetype) fitLinetypeToArc(drawing, *linetype, chainLength);
  // The chords go out as runs of points; a run ends where the next one starts.
  HctPoint3d run[kArcRunPoints];
  run[0] = chords.end();
  int32_t points = 1;
  for (int32_t k = 0; k < n; ++k) {
    run[points] = chords.next();
    if (box) hctExtendTextBox(run[points - 1], run[points], box, boxMatrix);
    ++points;
    if (points < kArcRunPoints && k + 1 < n) continue;
    if (drawFlag) {
      hctEmitPointRun(drawing, run, points, blockTransform, transforms, linetype, owner, chain,
                      chainLength);
    }
    run[0] = run[points - 1];
    points = 1;
  }
}

void hctMovePointToward(HctPoint3d* point, const HctPoint3d& target, double distance) {
  if (!point) return;
  const double dx = target.x - point->x, dy = target.y - point->y, dz = target.z - point->z;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(distance)) return;
  const double f = distance / length;
  point->x += dx * f;
  point->y += dy * f;
  point->z += dz * f;
}

double hctDirectionAngle(const HctPoint3d& from, const HctPoint3d& to) {
  return hctAngleBetween(from, to);
}
