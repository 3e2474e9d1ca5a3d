/*
 * Clips drawing primitives against a prism, an XY boundary with optional lower and upper Z planes,
 * and sends on the part that is kept. Polylines and polygons are cut directly; curves are sampled
 * first, and one found whole is forwarded as its original call, so exact geometry survives. Text
 * and shapes are drawn back into this same object to learn whether their outlines get cut, and cut
 * ones are replayed from a recording. The flags seen_ and cut_ carry that verdict from the
 * primitive handlers to clipOutlines, while samples_ and pieces_ are scratch storage that nested
 * calls overwrite.
 */
#include "kit/gi/conveyor/ortho_prism_intersector.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/context.h"
#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/gi/conveyor/style_font.h"
#include "kit/gi/raster_image.h"
#include "kit/gi/text_style.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvGiOrthoPrismIntersector, QvGiConveyorNode,
                     qvGiNewStage<QvGiOrthoPrismIntersector>)

namespace {

// One tolerance serves three tests: the length of an extrusion, the height spread of points, and
// the XY length of a line in clipLine.
constexpr double kFlat = 1e-10;
// The arcKind values that make clipCurve close the sampled outline; with other values the samples
// stay open.
constexpr std::int32_t kSector = 1, kChord = 2;

// Narrows [e0, e1] of z + e dz to the kept side of the plane c; false when nothing is left
// (a flat extrusion lying exactly on the plane is kept).
bool narrowExtrusion(double z, double dz, double c, bool keepBelow, double& e0, double& e1) {
  // Without a Z component there is nothing to divide by, so the range is left alone and the height
  // alone decides.
  if (dz == 0.0) return z == c || (keepBelow ? z < c : z > c);
  const double t = (c - z) / dz;
  // The direction of the sweep decides which end moves. With z = 0, dz = 10 and c = 4, t is 0.4:
  // keeping below lowers e1 to 0.4, keeping above raises e0 to 0.4. A downward sweep swaps the
  // two.
  if (keepBelow == (dz > 0.0)) e1 = std::min(e1, t);
  else e0 = std::max(e0, t);
  // Equality counts as kept, so a sweep that only touches the plane leaves a range of zero length
  // rather than nothing.
  return e0 <= e1;
}

// A null extrusion and one of nearly zero length are treated alike, as no extrusion.
bool isExtruded(const QvGeVector3d* extrusion) {
  return extrusion != nullptr && !extrusion->isZeroWithin({kFlat, kFlat});
}

// All points at one height (within the flatness tolerance).
bool isFlat(std::int32_t count, const QvGePoint3d* points) {
  // Needs at least one point, because both iterators are dereferenced below; callers check the
  // count first.
  const auto [low, high] = std::minmax_element(
      points, points + count, [](const QvGePoint3d& a, const QvGePoint3d& b) { return a.z < b.z; });
  return high->z - low->z <= kFlat;
}


}  // namespace

QvGiOrthoPrismIntersector::QvGiOrthoPrismIntersector() = default;

void QvGiOrthoPrismIntersector::setBoundaryArray(const QvArray<QvGePoint2d>& points,
                                                 bool clipLower, double lower, bool clipUpper,
                                                 double upper) {
  // prism_ has no on/off flags for its planes, so an absent plane is passed as the matching
  // sentinel value.
  prism_.setBoundary(points, clipLower ? lower : QvGiPrismClip::kNoLower,
                     clipUpper ? upper : QvGiPrismClip::kNoUpper);
  // These copies must change together with prism_: cutExtrusion reads the flags and heights here,
  // while the other clipping goes through prism_. They also let boundary() return a height whose
  // plane is switched off.
  boundary_ = points;
  clipLower_ = clipLower;
  lower_ = lower;
  clipUpper_ = clipUpper;
  upper_ = upper;
  repointSources();
}

void QvGiPrismStage::setBoundary(std::int32_t count, const QvGePoint2d* points, bool clipLower,
                                 double lower, bool clipUpper, double upper) {
  QvArray<QvGePoint2d> array;
  // A null array gives an empty boundary, whatever the count says.
  for (std::int32_t i = 0; i < count && points != nullptr; ++i) array.append(points[i]);
  setBoundaryArray(array, clipLower, lower, clipUpper, upper);
}

void QvGiOrthoPrismIntersector::boundary(QvArray<QvGePoint2d>& points, bool& clipLower,
                                         double& lower, bool& clipUpper, double& upper) const {
  points = boundary_;
  clipLower = clipLower_;
  lower = lower_;
  clipUpper = clipUpper_;
  upper = upper_;
}

// Clips into the given sink, not out(), so clipSamples can do a trial run first. True means the
// polyline counts as whole, and clipSamples then forwards the original primitive; empty input also
// counts as whole and sends nothing.
bool QvGiOrthoPrismIntersector::clipPolylineInto(QvGiConveyorGeometry& sink, std::int32_t count,
                                                 const QvGePoint3d* points,
                                                 const QvGeVector3d* normal,
                                                 const QvGeVector3d* extrusion,
                                                 std::int32_t marker) {
  if (count <= 0 || points == nullptr) return true;
  if (!isExtruded(extrusion)) {
    QvGiPolylineClipReactor reactor(sink, normal, extrusion, marker);
    return prism_.clipPolyline(count, points, reactor) == QvGiPrismClip::kEndedInside;
  }
  if (!isFlat(count, points)) {
    // Not flat: every segment swept along the extrusion is a face of its own.
    bool whole = true;
    for (std::int32_t i = 0; i + 1 < count; ++i) {
      const QvGePoint3d face[4] = {points[i], points[i + 1], points[i + 1] + *extrusion,
                                   points[i] + *extrusion};
      pieces_.clear();
      // The clip call stands first so that it still runs after an earlier face was cut; the other
      // order would short-circuit and lose the remaining faces. pieces_ is emptied per face
      // because sendPieces sends all it holds.
      whole = !prism_.clipPolygon(4, face, pieces_) && whole;
      // The sweep is already built into the four corners, so no extrusion goes along.
      sendPieces(sink, nullptr, nullptr);
    }
    return whole;
  }
  ExtrusionCut cut;
  // No part of the sweep lies between the Z planes, so nothing is sent and the result is not
  // whole.
  if (!cutExtrusion(points[0].z, *extrusion, cut)) return false;
  // The caller's own extrusion is passed when the planes took nothing off. Otherwise the reactor
  // gets pointers into cut, which is declared before it and so outlives it.
  QvGiPolylineClipReactor reactor(sink, normal, cut.shortened ? &cut.extrusion : extrusion,
                                  marker, cut.lifted ? &cut.z : nullptr);
  std::vector<QvGePoint3d> raised;
  // A shortened sweep is never reported as whole, even if the polyline itself was not cut;
  // otherwise clipSamples would forward the primitive with its full extrusion.
  return prism_.clipPolyline(count, lifted(count, points, cut, raised), reactor) ==
             QvGiPrismClip::kEndedInside &&
         !cut.shortened;
}

// Returns either the caller's points or a copy held in storage, so storage has to live as long as
// the result is used.
const QvGePoint3d* QvGiOrthoPrismIntersector::lifted(std::int32_t count,
                                                    const QvGePoint3d* points,
                                                    const ExtrusionCut& cut,
                                                    std::vector<QvGePoint3d>& storage) {
  if (!cut.lifted) return points;
  storage.assign(points, points + count);
  for (QvGePoint3d& p : storage) p.z = cut.z;
  return storage.data();
}

// Works on the fraction of the sweep that is kept, from 0 at the base to 1 at the far end. With z
// = 0, extrusion.z = 10 and planes at 2 and 7, the range becomes 0.2 to 0.7: the base moves to z =
// 2 and the new Z extent is 5. Sweeping down from z = 10 by -10 gives 0.3 to 0.8, base 7 and
// extent -5. When false is returned, cut is not filled in.
bool QvGiOrthoPrismIntersector::cutExtrusion(double z, const QvGeVector3d& extrusion,
                                             ExtrusionCut& cut) const {
  double e0 = 0.0, e1 = 1.0;
  if ((clipLower_ && !narrowExtrusion(z, extrusion.z, lower_, false, e0, e1)) ||
      (clipUpper_ && !narrowExtrusion(z, extrusion.z, upper_, true, e0, e1)))
    return false;
  // The base moves only if the start of the sweep is cut off; losing just the far end shortens the
  // extrusion and leaves the points where they are.
  cut.lifted = e0 > 0.0;
  cut.z = z + e0 * extrusion.z;
  cut.shortened = e0 > 0.0 || e1 < 1.0;
  cut.extrusion = QvGeVector3d(extrusion.x, extrusion.y, (e1 - e0) * extrusion.z);
  return true;
}

// Reads pieces_ without emptying it, so callers clear it before they clip. One polygon can go out
// as several, or as none.
void QvGiOrthoPrismIntersector::sendPieces(QvGiConveyorGeometry& sink,
                                           const QvGeVector3d* normal,
                                           const QvGeVector3d* extrusion) {
  for (const QvGiPrismClip::Polygon& piece : pieces_)
    sink.onPolygon(std::int32_t(piece.size()), piece.data(), normal, extrusion);
}

// Tests a curve through its sampled polyline. The send callback repeats the original call and is
// used when the curve is whole; a cut curve goes out as pieces of the polyline.
template <typename Send>
void QvGiOrthoPrismIntersector::clipCurve(const QvGeCurve3d& curve, std::uint32_t kind,
                                          const QvGePoint3d& center, std::int32_t arcKind,
                                          const QvGeVector3d* normal,
                                          const QvGeVector3d* extrusion, const Send& send) {
  seen_ = true;
  curve.samplePointsOverRange(nullptr, deviation_.deviation(kind, center), samples_, nullptr);
  if (samples_.isEmpty()) return send(out());  // nothing to measure it by
  // Taken as a copy because the appends below may move the array's storage.
  const QvGePoint3d first = samples_[0];
  // A sector is closed through the centre (start, ..., end, centre, start) and a chord directly
  // (start, ..., end, start), so the closing edges are clipped along with the curve.
  if (arcKind == kSector) samples_.append(center);
  if (arcKind == kSector || arcKind == kChord) samples_.append(first);
  clipSamples(normal, extrusion, send);
}

template <typename Send>
void QvGiOrthoPrismIntersector::clipSamples(const QvGeVector3d* normal,
                                            const QvGeVector3d* extrusion, const Send& send) {
  const std::int32_t count = std::int32_t(samples_.length());
  // The trial run goes to an empty sink, since whether the curve is whole is known only at the
  // end, when pieces would already have been sent. The second run repeats the clipping into out().
  if (clipPolylineInto(*qvGiEmptySink(), count, samples_.begin(), normal, extrusion, -1))
    return send(out());
  cut_ = true;
  clipPolylineInto(out(), count, samples_.begin(), normal, extrusion, -1);
}

// Decides between three outcomes: outlines drawn and uncut send the original call, outlines drawn
// and cut are replayed from the recording, and no outlines at all fall back to the box spanned by
// direction and up.
template <typename Draw, typename Send>
void QvGiOrthoPrismIntersector::clipOutlines(const QvGePoint3d& position,
                                             const QvGeVector3d& direction,
                                             const QvGeVector3d& up, const QvGiTextStyle* style,
                                             bool text, const Draw& draw, const Send& send) {
  QvGiContext* drawing = context_ != nullptr ? context_->giContext() : nullptr;
  // draw dereferences style, so it must not be null here. The looking_ test stops text met during
  // a look from starting another one, which would disturb the flags and the recording in use.
  if (drawing != nullptr && style != nullptr && !looking_) {
    bool drew = false, cutAway = false;
    std::uint64_t recorded = 0;
    {
      const Looking look(*this);
      // The object passes itself as the sink, so the outlines come back through its own handlers,
      // which set seen_ and cut_.
      draw(*drawing, *this);
      drew = seen_;
      cutAway = cut_;
      // The verdict and the recorded length are copied out before look is destroyed at the closing
      // brace; the sending below happens after that.
      recorded = recorder_.stream().position();
    }
    if (drew && !cutAway) return send(out());
    if (drew) return replayCut(*style, text, recorded);
  }
  // No outlines known (no context, or a font that draws nothing; a text within outlines being
  // looked at): the box decides.
  seen_ = true;
  // Filled only now, because curves drawn during the look use samples_ too. The first corner is
  // repeated to close the box.
  samples_.resize(0);
  for (const QvGePoint3d& p : {position, position + direction, position + direction + up,
                               position + up, position})
    samples_.append(p);
  clipSamples(nullptr, nullptr, send);
}

// Reached only from clipOutlines after it found a drawing context, so context_ is not null here.
// size limits playback to what the look recorded.
void QvGiOrthoPrismIntersector::replayCut(const QvGiTextStyle& style, bool text, std::uint64_t size) {
  const auto replay = [&] {
    recorder_.stream().rewind();
    QvGiGeometryPlayer(recorder_.stream(), out()).play(size);
  };
  // Shapes are replayed with the current traits; only text gets a fill type of its own.
  if (!text) return replay();
  QvGiSubEntityTraits& traits = context_->subEntityTraits();
  // The destructor puts the old fill type back on leaving the function, also when playback throws.
  // It calls beforeGeometry after the change, just as the code below does before playback.
  struct Restore {
    QvGiConveyorContext& context;
    QvGiSubEntityTraits& traits;
    std::uint32_t fill;
    ~Restore() {
      traits.setFillType(fill);
      context.beforeGeometry();
    }
  } restore{*context_, traits, traits.fillType()};
  traits.setFillType(cutTextFill(style));
  context_->beforeGeometry();
  replay();
}

// With renderMode fixed at 0, a style with a shape font gives kOutlined and any other style gives
// kFilled.
std::uint32_t QvGiOrthoPrismIntersector::cutTextFill(const QvGiTextStyle& style) const {
  constexpr std::uint32_t kFilled = 1, kOutlined = 2;
  // The render mode of the view in force; the conveyor knows no view yet, which draws as 0.
  constexpr std::int32_t renderMode = 0;
  if (!qvGiHasShapeFont(style)) return kFilled;
  return renderMode <= 2 ? kOutlined : kFilled;
}

// Parameters are measured along p1 to p2, with p1 at 0 and p2 at 1. Which ends are finite selects
// the primitive: both give a segment, one gives a ray, none gives an infinite line.
void QvGiOrthoPrismIntersector::sendRange(const QvGePoint3d& p1, const QvGePoint3d& p2, double t0,
                                          double t1) {
  const QvGeVector3d d = p2 - p1;
  const auto at = [&](double t) { return p1 + d * t; };
  const bool lowFinite = t0 > QvGiPrismClip::kNoLower, highFinite = t1 < QvGiPrismClip::kNoUpper;
  if (lowFinite && highFinite) {
    const QvGePoint3d ends[2] = {at(t0), at(t1)};
    out().onPolyline(2, ends, nullptr, nullptr, -1);
  } else if (lowFinite) {
    // A ray needs a second point ahead of its base. p2 at parameter 1 serves while t0 is at most
    // 0; for a later start, such as t0 = 3, the point at 4 is used.
    out().onRay(at(t0), t0 > 0.0 ? at(t0) + d : p2);
  } else if (highFinite) {
    // This ray runs backwards from its upper end. p1 lies behind that end once t1 reaches 1; for a
    // smaller t1, such as -2, the point at -3 is used.
    out().onRay(at(t1), t1 >= 1.0 ? p1 : at(t1) - d);
  } else {
    out().onXline(p1, p2);
  }
}

void QvGiOrthoPrismIntersector::clipLine(const QvGePoint3d& p1, const QvGePoint3d& p2,
                                         double from) {
  // Nothing infinite lies wholly inside a prism.
  seen_ = cut_ = true;
  // from is 0 for a ray and kNoLower for an infinite line; neither has an upper end. Since cut_ is
  // set above, a line among text outlines makes the text count as cut.
  double t0 = from, t1 = QvGiPrismClip::kNoUpper;
  const QvGeVector3d d = p2 - p1;
  const int rc = prism_.clipSegment(p1, d, t0, t1);
  if (rc == QvGiPrismClip::kRejected) return;
  if (rc == QvGiPrismClip::kWhollyInside) return sendRange(p1, p2, t0, t1);
  const std::vector<double>& crossings = prism_.crossings();
  // A line along Z is a single point in XY, so splitting it at crossings would mean nothing. An
  // odd number of crossings puts that point inside the boundary, and the whole range from t0 to t1
  // is sent.
  if (QvGeVector2d(d.x, d.y).length() <= kFlat) {
    // Along Z: the crossings are those of a probe from the line's foot; it is inside or not.
    if (crossings.size() % 2 == 1) sendRange(p1, p2, t0, t1);
    return;
  }
  // Every inside run goes on alone; an infinite line starts outside.
  const auto firstAbove = std::lower_bound(crossings.begin(), crossings.end(), t0);
  // An odd number of crossings before t0 means the range starts inside; the binary search relies
  // on ascending order. With crossings 2, 5, 8, 11 and a range of 3 to 9, one lies before 3, so 3
  // to 5 is sent in the loop and 8 to 9 by the last line.
  bool inside = (firstAbove - crossings.begin()) % 2 == 1;
  double start = t0;
  for (auto c = firstAbove; c != crossings.end() && *c < t1; ++c) {
    if (inside) sendRange(p1, p2, start, *c);
    inside = !inside;
    start = *c;
  }
  if (inside) sendRange(p1, p2, start, t1);
}

// The primitives.

void QvGiOrthoPrismIntersector::onPolyline(std::int32_t count, const QvGePoint3d* points,
                                           const QvGeVector3d* normal,
                                           const QvGeVector3d* extrusion, std::int32_t marker) {
  seen_ = true;
  // The clip call comes before cut_ so that it runs even when cut_ is already set. cut_ is only
  // ever raised here, so one cut primitive marks a whole text.
  cut_ = !clipPolylineInto(out(), count, points, normal, extrusion, marker) || cut_;
}

void QvGiOrthoPrismIntersector::onPolygon(std::int32_t count, const QvGePoint3d* points,
                                          const QvGeVector3d* normal,
                                          const QvGeVector3d* extrusion) {
  seen_ = true;
  pieces_.clear();
  if (count < 3 || points == nullptr || !isExtruded(extrusion) || !isFlat(count, points)) {
    cut_ = prism_.clipPolygon(count, points, pieces_) || cut_;
    return sendPieces(out(), normal, extrusion);
  }
  // A flat polygon swept along its extrusion: the sweep is cut at the Z planes, the polygon
  // lifted to where the kept sweep starts.
  ExtrusionCut cut;
  // The polygon's sweep misses the kept heights entirely: nothing goes out, but it still counts as
  // cut.
  if (!cutExtrusion(points[0].z, *extrusion, cut)) {
    cut_ = true;
    return;
  }
  std::vector<QvGePoint3d> raised;
  // clipPolygon comes first in the chain because it fills pieces_, which are sent whatever the
  // other terms say. A sweep shortened by a plane counts as cut even if the outline is whole.
  cut_ = prism_.clipPolygon(count, lifted(count, points, cut, raised), pieces_) || cut.shortened ||
         cut_;
  sendPieces(out(), normal, cut.shortened ? &cut.extrusion : extrusion);
}

void QvGiOrthoPrismIntersector::onXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  clipLine(first, second, QvGiPrismClip::kNoLower);
}

void QvGiOrthoPrismIntersector::onRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  // The ray starts at base, parameter 0, and through only gives its direction.
  clipLine(base, through, 0.0);
}

void QvGiOrthoPrismIntersector::onCircle3Points(const QvGePoint3d& first,
                                                const QvGePoint3d& second,
                                                const QvGePoint3d& third,
                                                const QvGeVector3d* extrusion) {
  const QvGeCircArc3d through(first, second, third);
  // The arc through three points ends at the third, as onArc3Points uses it, so a full circle is
  // rebuilt from its centre, normal and radius before sampling.
  const QvGeCircArc3d circle(through.center(), through.normal(), through.radius());
  const QvGeVector3d normal = circle.normal();
  clipCurve(circle, kCircleDeviation, circle.center(), 0, &normal, extrusion,
            [&](QvGiConveyorGeometry& g) { g.onCircle3Points(first, second, third, extrusion); });
}

void QvGiOrthoPrismIntersector::onCircle(const QvGePoint3d& center, double radius,
                                         const QvGeVector3d& normal,
                                         const QvGeVector3d* extrusion) {
  const QvGeCircArc3d circle(center, normal, radius);
  clipCurve(circle, kCircleDeviation, center, 0, &normal, extrusion,
            [&](QvGiConveyorGeometry& g) { g.onCircle(center, radius, normal, extrusion); });
}

void QvGiOrthoPrismIntersector::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                             const QvGePoint3d& end, std::int32_t arcKind,
                                             const QvGeVector3d* extrusion) {
  const QvGeCircArc3d arc(start, middle, end);
  const QvGeVector3d normal = arc.normal();
  clipCurve(arc, kCircleDeviation, arc.center(), arcKind, &normal, extrusion,
            [&](QvGiConveyorGeometry& g) { g.onArc3Points(start, middle, end, arcKind, extrusion); });
}

void QvGiOrthoPrismIntersector::onArc(const QvGePoint3d& center, double radius,
                                      const QvGeVector3d& normal, const QvGeVector3d& startVector,
                                      double sweep, std::int32_t arcKind,
                                      const QvGeVector3d* extrusion) {
  // The two angles are given in ascending order for either sign: a sweep of -1.5 becomes -1.5 to
  // 0, and 1.5 becomes 0 to 1.5. The callback still forwards the signed sweep.
  const QvGeCircArc3d arc(center, normal, startVector, radius, std::min(0.0, sweep),
                          std::max(0.0, sweep));
  clipCurve(arc, kCircleDeviation, center, arcKind, &normal, extrusion,
            [&](QvGiConveyorGeometry& g) {
              g.onArc(center, radius, normal, startVector, sweep, arcKind, extrusion);
            });
}

void QvGiOrthoPrismIntersector::onEllipArc(const QvGeEllipArc3d& arc,
                                           const QvGePoint3d* endPoints, std::int32_t arcKind,
                                           const QvGeVector3d* extrusion) {
  const QvGeVector3d normal = arc.normal();
  clipCurve(arc, kCircleDeviation, arc.center(), arcKind, &normal, extrusion,
            [&](QvGiConveyorGeometry& g) { g.onEllipArc(arc, endPoints, arcKind, extrusion); });
}

void QvGiOrthoPrismIntersector::onNurbs(const QvGeNurbCurve3d& curve) {
  QvGeInterval range;
  curve.getInterval(range);
  // A NURBS curve has no centre, so its start point is where the sampling deviation is asked for.
  const QvGePoint3d at = curve.evaluatePoint(range.lowerBound());
  clipCurve(curve, kCurveDeviation, at, 0, nullptr, nullptr,
            [&](QvGiConveyorGeometry& g) { g.onNurbs(curve); });
}

void QvGiOrthoPrismIntersector::onText(const QvGePoint3d& position, const QvGeVector3d& direction,
                                       const QvGeVector3d& up, const char16_t* characters,
                                       std::int32_t count, bool raw, const QvGiTextStyle* style,
                                       const QvGeVector3d* extrusion) {
  // The first callback produces the outlines for the look and the second forwards the text itself.
  // Only the first dereferences style, and clipOutlines calls it only when style is not null.
  clipOutlines(
      position, direction, up, style, true,
      [&](QvGiContext& drawing, QvGiConveyorGeometry& g) {
        drawing.drawText(g, position, direction, up, characters, count, raw, *style, extrusion);
      },
      [&](QvGiConveyorGeometry& g) {
        g.onText(position, direction, up, characters, count, raw, style, extrusion);
      });
}

void QvGiOrthoPrismIntersector::onShape(const QvGePoint3d& position,
                                        const QvGeVector3d& direction, const QvGeVector3d& up,
                                        std::int32_t shapeNumber, const QvGiTextStyle* style,
                                        const QvGeVector3d* extrusion) {
  clipOutlines(
      position, direction, up, style, false,
      [&](QvGiContext& drawing, QvGiConveyorGeometry& g) {
        // The shape is drawn as a single raw character whose code is the shape number, narrowed to
        // 16 bits.
        drawing.drawTextRaw(g, position, direction, up, char16_t(shapeNumber), *style, extrusion);
      },
      [&](QvGiConveyorGeometry& g) {
        g.onShape(position, direction, up, shapeNumber, style, extrusion);
      });
}

void QvGiOrthoPrismIntersector::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                                              const QvGeVector3d& v, const QvGiRasterImage* image,
                                              const QvGePoint2d* boundary,
                                              std::uint32_t boundaryCount, bool transparency,
                                              double brightness, double contrast, double fade) {
  seen_ = true;
  if (image == nullptr) return;  // no pixels: nothing to show
  // Pixel coordinates: x along u, y down the rows (along -v) from the top row's centre line.
  const double w = image->widthInPixels(), h = image->heightInPixels();
  QvGeTransform3d toDrawing, toPixels;
  // Maps pixel (0, 0) to the middle of the top left pixel. With h = 100 that is origin + 0.5u +
  // 99.5v, and row 99 comes to origin + 0.5u + 0.5v.
  toDrawing.setFromFrame(origin + u * 0.5 + v * (h - 0.5), u, -v, u.cross(v));
  if (!toDrawing.invertAffine(toPixels, 1e-300)) return;  // u and v span no area
  std::vector<QvGePoint2d> outline;
  // Without a boundary the full pixel rectangle is used. Two points are opposite corners: (1, 2)
  // and (5, 6) become (1, 2), (1, 6), (5, 6), (5, 2). Longer boundaries are taken as they are.
  if (boundaryCount == 0 || boundary == nullptr) outline = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  else if (boundaryCount == 2)
    outline = {boundary[0], {boundary[0].x, boundary[1].y}, boundary[1],
               {boundary[1].x, boundary[0].y}};
  else
    outline.assign(boundary, boundary + boundaryCount);
  std::vector<QvGePoint3d> placed;
  for (const QvGePoint2d& p : outline)
    placed.push_back(qvTransformTimesPoint3d(toDrawing, {p.x, p.y, 0.0}));
  pieces_.clear();
  // Only the outline is clipped, in drawing space; the pixels stay untouched. An image wholly
  // outside leaves no pieces, so the loop below sends nothing.
  cut_ = prism_.clipPolygon(std::int32_t(placed.size()), placed.data(), pieces_) || cut_;
  std::vector<QvGePoint2d> kept;
  for (const QvGiPrismClip::Polygon& piece : pieces_) {
    kept.clear();
    for (const QvGePoint3d& p : piece) {
      // Pieces go back to pixel coordinates, the form the boundary argument has. The third
      // coordinate can be dropped because the outline was placed in the image's own plane.
      const QvGePoint3d pixel = qvTransformTimesPoint3d(toPixels, p);
      kept.emplace_back(pixel.x, pixel.y);
    }
    // The image goes out once per kept piece, with that piece as its boundary and the same
    // placement and pixels.
    out().onRasterImage(origin, u, v, image, kept.data(), std::uint32_t(kept.size()),
                        transparency, brightness, contrast, fade);
  }
}

void QvGiOrthoPrismIntersector::onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u,
                                           const QvGeVector3d& v, const QvRxObject* metafile,
                                           bool deviceAligned, bool clippingAllowed) {
  // Passed on as it came, without a test against the prism and without touching seen_ or cut_.
  out().onMetafile(origin, u, v, metafile, deviceAligned, clippingAllowed);
}
