/*
 * Decides whether drawn geometry touches a selection prism and reports each touched drawable once.
 * Primitives enter the detector, which turns them into polylines, polygons, triangles or faces and
 * classes their points into 27 zones around the prism; a table indexed by the zones of both
 * segment ends answers hit, miss or undecided. Undecided segments go through the feed connector to
 * the prism intersector, whose output shares the detector's sink, so a hit shows there either as
 * an empty polyline or as clipped geometry. The selector takes any such arrival as a selection and
 * sets a bit on the drawable, which the detector reads back to stop early. The rectangle must be
 * set through the setters, since they keep the detector and its intersector in step.
 */
#include "kit/gi/simplifier/rect_selection.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/line2d.h"
#include "kit/ge/plane_fitting.h"
#include "kit/ge/polygon_containment.h"
#include "kit/ge/prism_section.h"
#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/gi/raster_image.h"
#include "kit/rx/error.h"

QV_RX_DEFINE_MEMBERS(QvGiSelector, QvGiConveyorNode, qvGiNewStage<QvGiSelector>)
QV_RX_DEFINE_MEMBERS(QvGiRectIntersDetector, QvGiConveyorNode, qvGiNewStage<QvGiRectIntersDetector>)

// ---- Selector ----------------------------------------------------------------------------

void QvGiSelector::selected() {
  // Without a context or a current drawable there is nothing to report, so the primitive is
  // dropped. The bit is set even when no reactor is attached, and only after the reactor has
  // returned, so inside onSelected the drawable does not yet count as reported.
  QvGiConveyorContext* context = drawContext();
  const QvGiDrawableDesc* desc = context != nullptr ? context->currentDrawableDesc() : nullptr;
  if (desc == nullptr || (desc->selectionFlags & kQvGiSelectionDone) != 0) return;
  if (reactor_ != nullptr) reactor_->onSelected(*desc);
  desc->selectionFlags |= kQvGiSelectionDone;
}

// Not reported on arrival like the primitives below: the base simplifier gets it first, so a
// report depends on what that sends back through the other callbacks.
void QvGiSelector::onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                           std::uint32_t first, std::uint32_t count) {
  QvGiGeometrySimplifier::onPline(polyline, transform, first, count);
}
// The arguments are ignored on purpose: the detector signals a hit with a polyline of zero points,
// and a check on the count here would lose it.
void QvGiSelector::onPolyline(std::int32_t, const QvGePoint3d*, const QvGeVector3d*,
                              const QvGeVector3d*, std::int32_t) { selected(); }
void QvGiSelector::onPolygon(std::int32_t, const QvGePoint3d*, const QvGeVector3d*,
                             const QvGeVector3d*) { selected(); }
void QvGiSelector::onXline(const QvGePoint3d&, const QvGePoint3d&) { selected(); }
void QvGiSelector::onRay(const QvGePoint3d&, const QvGePoint3d&) { selected(); }
void QvGiSelector::onMesh(std::int32_t, std::int32_t, const QvGePoint3d*, const QvGiEdgeAttributes*,
                          const QvGiFaceAttributes*, const QvGiVertexAttributes*) { selected(); }
void QvGiSelector::onShell(std::int32_t, const QvGePoint3d*, std::int32_t, const std::int32_t*,
                           const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                           const QvGiVertexAttributes*) { selected(); }
void QvGiSelector::onCircle3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&,
                                   const QvGeVector3d*) { selected(); }
void QvGiSelector::onCircle(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d*) {
  selected();
}
void QvGiSelector::onArc3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&,
                                std::int32_t, const QvGeVector3d*) { selected(); }
void QvGiSelector::onArc(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d&,
                         double, std::int32_t, const QvGeVector3d*) { selected(); }
void QvGiSelector::onEllipArc(const QvGeEllipArc3d&, const QvGePoint3d*, std::int32_t,
                              const QvGeVector3d*) { selected(); }
void QvGiSelector::onNurbs(const QvGeNurbCurve3d&) { selected(); }
void QvGiSelector::onText(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,
                          const char16_t*, std::int32_t, bool, const QvGiTextStyle*,
                          const QvGeVector3d*) { selected(); }
void QvGiSelector::onShape(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,
                           std::int32_t, const QvGiTextStyle*, const QvGeVector3d*) { selected(); }
void QvGiSelector::onRasterImage(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,
                                 const QvGiRasterImage*, const QvGePoint2d*, std::uint32_t, bool,
                                 double, double, double) { selected(); }
void QvGiSelector::onMetafile(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,
                              const QvRxObject*, bool, bool) { selected(); }

// ---- Rectangle intersection detector -----------------------------------------------------

namespace {

// Tells upright polygons, whose normal is perpendicular to Z, from those whose plane cuts the
// prism in an area.
const QvGeVector3d kZ{0, 0, 1};

// Two ends beyond the same side of one axis keep the whole segment beyond it, so it cannot reach
// the prism. Ends on opposite sides (0 and 2) prove nothing.
int sameOuterSide(int a, int b) { return (a == 0 && b == 0) || (a == 2 && b == 2); }

QvGePoint2d flat(const QvGePoint3d& p) { return {p.x, p.y}; }

// Zero-length edges, as repeated vertices make them, never count as meeting; their neighbours in
// the polygon still cover the point.
bool segmentsMeet(const QvGePoint2d& a0, const QvGePoint2d& a1, const QvGePoint2d& b0,
                  const QvGePoint2d& b1) {
  if (a0.isWithinTolerance(a1) || b0.isWithinTolerance(b1)) return false;
  QvGePoint2d crossing;
  return QvGeLineSeg2d(a0, a1).intersectWith(QvGeLineSeg2d(b0, b1), crossing);
}

}  // namespace

QvGiRectIntersDetector::QvGiRectIntersDetector()
    : intersector_(QvGiOrthoPrismIntersector::newInstance()) {
  // Table values: 0 is a sure miss, 1 undecided, 2 a sure hit. Everything starts undecided, and
  // the later loops overwrite what can be settled from the zones alone.
  for (auto& row : zones_)
    for (std::int32_t& entry : row) entry = 1;
  for (int a = 0; a < 27; ++a)
    for (int b = 0; b < 27; ++b) {
      // Splits a zone number back into its x, y and z digits, the inverse of zone(): 22 gives 2,
      // 1, 1, which is beyond the upper x side and within the range in y and z.
      const int da[3] = {a / 9, (a / 3) % 3, a % 3}, db[3] = {b / 9, (b / 3) % 3, b % 3};
      if (sameOuterSide(da[0], db[0]) || sameOuterSide(da[1], db[1]) || sameOuterSide(da[2], db[2]))
        zones_[a][b] = 0;
    }
  // Zone 13 has the digits 1, 1, 1, the inside of the prism, so a segment with either end there
  // hits.
  for (int a = 0; a < 27; ++a) zones_[a][13] = zones_[13][a] = 2;
  // Pairs of zones facing each other across the prism: 4 and 22 along x, 10 and 16 along y, 12 and
  // 14 along z. The other two coordinates are in range at both ends and so all the way between,
  // which forces the segment through.
  for (auto [a, b] : {std::pair{4, 22}, {10, 16}, {12, 14}}) zones_[a][b] = zones_[b][a] = 2;
  feed_.setSink(nullptr);
  // This connection gives the feed the sink that the tests below call without a null check, so it
  // has to exist before the first primitive.
  intersector_->input().attachSource(feed_);
}

// One differing coordinate is enough: corners (0,0) and (5,0) keep the detector active. The answer
// also decides the intake geometry, so a change of it has to be followed by re-pointing the
// sources, as rewire() does.
bool QvGiRectIntersDetector::isActive() const {
  return !min_.isWithinTolerance(max_) || clipLower_ || clipUpper_;
}

// The detector simplifies curves itself but also passes geometry to the intersector, so both get
// the same deviation; the table and the draw context below are shared for the same reason.
void QvGiRectIntersDetector::attachDeviation(const QvGiDeviation* deviation) {
  setDeviation(deviation);
  intersector_->attachDeviation(deviation);
}

void QvGiRectIntersDetector::setDeviationTable(const QvGiDeviationTable& table) {
  setDeviation(table);
  intersector_->setDeviationTable(table);
}

void QvGiRectIntersDetector::setDrawContext(QvGiConveyorContext* context) {
  QvGiGeometrySimplifier::setDrawContext(context);
  intersector_->setDrawContext(context);
}

void QvGiRectIntersDetector::store(const QvGePoint2d* corners, bool clipLower, double lower,
                                   bool clipUpper, double upper) {
  min_ = corners[0];
  max_ = corners[1];
  clipLower_ = clipLower;
  lower_ = lower;
  clipUpper_ = clipUpper;
  upper_ = upper;
  // Each axis is ordered on its own, so any two opposite corners will do: (5,1) and (2,8) become
  // (2,1) and (5,8). zone() relies on the minimum not exceeding the maximum.
  if (min_.x > max_.x) std::swap(min_.x, max_.x);
  if (min_.y > max_.y) std::swap(min_.y, max_.y);
}

// Runs after the new boundary is stored, because isActive() reads the stored values; wasActive
// must therefore be taken before store(). The feed is attached anew so that it follows the
// intersector's state under the new boundary, and the detector's own sources are re-pointed only
// when it enters or leaves the chain.
void QvGiRectIntersDetector::rewire(bool wasActive) {
  intersector_->input().detachSource(feed_);
  intersector_->input().attachSource(feed_);
  intersector_->output().setSink(sink());
  if (wasActive != isActive()) repointSources();
}

void QvGiRectIntersDetector::setRectangle(const QvGePoint2d* corners, bool clipLower, double lower,
                                          bool clipUpper, double upper) {
  const bool wasActive = isActive();
  intersector_->setBoundary(2, corners, clipLower, lower, clipUpper, upper);
  store(corners, clipLower, lower, clipUpper, upper);
  rewire(wasActive);
}

void QvGiRectIntersDetector::setRectangleArray(const QvArray<QvGePoint2d>& points, bool clipLower,
                                               double lower, bool clipUpper, double upper) {
  // Checked before anything is changed, so a short array leaves the old rectangle in force.
  if (points.length() < 2) qvRaiseInvalidIndex();
  const bool wasActive = isActive();
  intersector_->setBoundaryArray(points, clipLower, lower, clipUpper, upper);
  store(points.begin(), clipLower, lower, clipUpper, upper);
  rewire(wasActive);
}

void QvGiRectIntersDetector::rectangle(QvArray<QvGePoint2d>& points, bool& clipLower, double& lower,
                                       bool& clipUpper, double& upper) const {
  points.resize(2);
  points.setAt(0, min_);
  points.setAt(1, max_);
  clipLower = clipLower_;
  clipUpper = clipUpper_;
  if (clipLower_) lower = lower_;
  if (clipUpper_) upper = upper_;
}

// The intersector writes straight to the same sink, bypassing the detector, so a new sink has to
// reach both or clipped segments would go to the old one.
void QvGiRectIntersDetector::setSink(QvGiConveyorGeometry* geometry) {
  QvGiConveyorNodeImpl::setSink(geometry);
  intersector_->output().setSink(geometry);
}

// Packs the position as three base-3 digits, x first: 0 below the range, 1 within, 2 above. The
// comparisons are strict, so points on the border count as inside, and without a plane on a side z
// never falls out there. With the rectangle (0,0) to (10,10) and no planes, the point (12,5,3)
// gives 9*2 + 3*1 + 1 = 22.
int QvGiRectIntersDetector::zone(const QvGePoint3d& p) const {
  const int x = p.x < min_.x ? 0 : p.x > max_.x ? 2 : 1;
  const int y = p.y < min_.y ? 0 : p.y > max_.y ? 2 : 1;
  const int z = clipLower_ && p.z < lower_ ? 0 : clipUpper_ && p.z > upper_ ? 2 : 1;
  return 9 * x + 3 * y + z;
}

void QvGiRectIntersDetector::hit() { destination().onPolyline(0, nullptr, nullptr, nullptr, -1); }

// Reads the bit that the selector sets on the drawable. Without a draw context, or with a sink
// that does not set the bit, this stays false and the tests simply go on.
bool QvGiRectIntersDetector::markedByLaterStage() const {
  QvGiConveyorContext* context = drawContext();
  const QvGiDrawableDesc* desc = context != nullptr ? context->currentDrawableDesc() : nullptr;
  return desc != nullptr && (desc->selectionFlags & kQvGiSelectionDone) != 0;
}

// A false result means only that no hit was proven here: clipped pieces may already have reached
// the sink. A single point hits when it lies inside; a closed outline adds the segment from the
// last point back to the first.
bool QvGiRectIntersDetector::polylineTest(std::int32_t count, const QvGePoint3d* points, bool closed) {
  if (count <= 0 || points == nullptr) return false;
  if (count == 1) return zone(points[0]) == 13;
  const std::int32_t segments = closed ? count : count - 1;
  auto ends = [&](std::int32_t i, QvGePoint3d& a, QvGePoint3d& b) {
    a = points[i];
    b = points[(i + 1) % count];
  };
  QvGePoint3d a, b;
  // The cheap pass over the whole outline comes first, so one sure hit anywhere spares the
  // clipping of every undecided segment.
  for (std::int32_t i = 0; i < segments; ++i) {
    ends(i, a, b);
    if (zones_[zone(a)][zone(b)] == 2) return true;
  }
  // Only undecided segments are clipped, one at a time, so that the bit can be looked at after
  // each and the rest skipped once the drawable is marked. The true result then makes the caller
  // send one more hit, which the selector ignores.
  for (std::int32_t i = 0; i < segments; ++i) {
    ends(i, a, b);
    if (zones_[zone(a)][zone(b)] != 1) continue;
    const QvGePoint3d segment[2] = {a, b};
    feed_.sink()->onPolyline(2, segment, nullptr, nullptr, -1);
    if (markedByLaterStage()) return true;
  }
  return false;
}

// The order of the steps carries the meaning of the result. Touching counts as overlap, and a
// lying wholly inside b also gives 1, through its vertices. Result 2 is left for b inside a with
// no contact between the borders: for a 10 by 10 square and a unit square at its centre, no corner
// of a is in b and no edges meet, but b[0] is in a.
int QvGiRectIntersDetector::overlap(const QvGePoint2d* a, int n, const QvGePoint2d* b, int m) {
  if (n <= 2 || m <= 2) return 0;
  auto extents = [](const QvGePoint2d* p, int count, QvGePoint2d& low, QvGePoint2d& high) {
    low = high = p[0];
    for (int i = 1; i < count; ++i) {
      low = {std::min(low.x, p[i].x), std::min(low.y, p[i].y)};
      high = {std::max(high.x, p[i].x), std::max(high.y, p[i].y)};
    }
  };
  QvGePoint2d aLow, aHigh, bLow, bHigh;
  extents(a, n, aLow, aHigh);
  extents(b, m, bLow, bHigh);
  if (aHigh.x < bLow.x || bHigh.x < aLow.x || aHigh.y < bLow.y || bHigh.y < aLow.y) return 0;
  for (int i = 0; i < n; ++i)
    if (qvGePointInPolygon2d(a[i], b, m) != kQvOutsidePolygon) return 1;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j)
      if (segmentsMeet(a[i], a[(i + 1) % n], b[j], b[(j + 1) % m])) return 1;
  // With no edges meeting, b is entirely inside or entirely outside a, so one of its vertices
  // speaks for all.
  return qvGePointInPolygon2d(b[0], a, n) != kQvOutsidePolygon ? 2 : 0;
}

// Both polygons of an area test must use the transform set here, or their 2D coordinates would not
// match.
bool QvGiRectIntersDetector::sectionInPlane(const QvGePoint3d& on, const QvGeVector3d& normal,
                                            QvArray<QvGePoint2d>& outline,
                                            QvGeTransform3d& toPlane) const {
  const QvGePlane plane(on, normal);
  toPlane = QvGeTransform3d::worldToPlaneOfPlane(plane);
  const QvGePoint2d corners[2] = {min_, max_};
  qvRectPrismSection(corners, 2, outline, plane, toPlane, clipLower_, lower_, clipUpper_, upper_);
  return !outline.isEmpty();
}

bool QvGiRectIntersDetector::polygonTest(std::int32_t count, const QvGePoint3d* points) {
  // The outline is tried first, but a polygon can cover the prism without any edge touching it, so
  // a false result leads on to the area test.
  if (polylineTest(count, points, true)) return true;
  if (count <= 0 || points == nullptr) return false;
  QvGeVector3d normal;
  // Points that yield no normal span no plane to cut the prism with, so the outline's answer
  // stands.
  if (qvNormalOfPoints(points, count, &normal) != 0) return false;
  if (!normal.isPerpendicularWith(kZ)) {
    QvArray<QvGePoint2d> outline;
    QvGeTransform3d toPlane;
    if (!sectionInPlane(points[0], normal, outline, toPlane)) return false;
    std::vector<QvGePoint2d> mapped;
    for (std::int32_t i = 0; i < count; ++i) {
      QvGePoint3d p = points[i];
      mapped.push_back(flat(p.applyTransform(toPlane)));
    }
    // The polygon's own plane is used rather than XY, so that a sloped polygon is compared with
    // the prism where it really passes through it, Z planes included.
    return overlap(mapped.data(), count, outline.begin(), int(outline.length())) != 0;
  }
  // Standing upright, the polygon covers a segment in XY: its two extreme kept edge ends.
  std::vector<QvGePoint3d> kept;
  auto keep = [&](const QvGePoint3d& x) {
    if (kept.size() < 2) return kept.push_back(x);
    const QvGePoint3d &a = kept[0], &b = kept[1];
    if ((x - a).dot(x - b) <= 0) return;
    if ((a - b).dot(a - x) > 0)
      kept[1] = x;
    else
      kept[0] = x;
  };
  // Called only when low lies strictly on one side of z and high at or beyond it, or the reverse,
  // so the heights differ and the division is sound. From z 2 to z 10, a cut at 4 gives t = 0.25.
  auto cut = [](const QvGePoint3d& low, const QvGePoint3d& high, double z) {
    const double t = (z - low.z) / (high.z - low.z);
    return low + (high - low) * t;
  };
  for (std::int32_t i = 0; i < count; ++i) {
    QvGePoint3d low = points[i], high = points[(i + 1) % count];
    if (low.z > high.z) std::swap(low, high);
    // Edges wholly below the lower plane or above the upper one add nothing; the others are
    // shortened to the part between the planes.
    if (clipLower_ && high.z < lower_) continue;
    if (clipUpper_ && low.z > upper_) continue;
    const QvGePoint3d from = clipLower_ && low.z < lower_ ? cut(low, high, lower_) : low;
    const QvGePoint3d to = clipUpper_ && high.z > upper_ ? cut(low, high, upper_) : high;
    keep(from);
    keep(to);
  }
  if (kept.empty()) return false;
  // Any height between the planes will do, since after the cuts only the XY position is left to
  // decide: the middle when both are in force, 1000 units to the inner side of a single one, 0
  // without any. Planes at 0 and 10 give 5.
  const double z = clipLower_ && clipUpper_ ? (lower_ + upper_) / 2
                   : clipLower_             ? lower_ + 1000
                   : clipUpper_             ? upper_ - 1000
                                            : 0.0;
  for (QvGePoint3d& p : kept) p.z = z;
  return polylineTest(std::int32_t(kept.size()), kept.data(), true);
}

void QvGiRectIntersDetector::onPolyline(std::int32_t count, const QvGePoint3d* points,
                                        const QvGeVector3d* normal, const QvGeVector3d* extrusion,
                                        std::int32_t marker) {
  // An extrusion straight along Z does not change the outline seen in XY, so without Z planes it
  // can be ignored and the polyline tested flat. Any sideways part, or a Z plane that the extruded
  // height might cross, needs the swept surface, which the base simplifier takes over.
  if (extrusion != nullptr && (extrusion->x != 0.0 || extrusion->y != 0.0 || clipLower_ || clipUpper_))
    return QvGiGeometrySimplifier::onPolyline(count, points, normal, extrusion, marker);
  if (polylineTest(count, points, false)) hit();
}

void QvGiRectIntersDetector::onPolygon(std::int32_t count, const QvGePoint3d* points,
                                       const QvGeVector3d* normal, const QvGeVector3d* extrusion) {
  if (extrusion != nullptr && (extrusion->x != 0.0 || extrusion->y != 0.0 || clipLower_ || clipUpper_))
    return QvGiGeometrySimplifier::onPolygon(count, points, normal, extrusion);
  if (polygonTest(count, points)) hit();
}

// An infinite line has no two ends to class into zones, so the intersector clips it, and what is
// left reaches the sink without a call to hit(). Rays go the same way.
void QvGiRectIntersDetector::onXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  feed_.sink()->onXline(first, second);
}

void QvGiRectIntersDetector::onRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  feed_.sink()->onRay(base, through);
}

void QvGiRectIntersDetector::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                                           const QvGeVector3d& v, const QvGiRasterImage* image,
                                           const QvGePoint2d* boundary, std::uint32_t boundaryCount,
                                           bool, double, double, double) {
  std::vector<QvGePoint2d> pixels;
  if (boundary == nullptr || boundaryCount == 0) {
    const double w = image != nullptr ? double(image->widthInPixels()) : 0.0;
    const double h = image != nullptr ? double(image->heightInPixels()) : 0.0;
    // Pixel centres lie on whole coordinates, so the full image reaches half a pixel beyond them:
    // 640 by 480 pixels span (-0.5,-0.5) to (639.5,479.5). Without an image the outline shrinks to
    // a single point.
    pixels = {{-0.5, -0.5}, {w - 0.5, h - 0.5}};
  } else {
    pixels.assign(boundary, boundary + boundaryCount);
  }
  // Two points, given or made above, are opposite corners of a rectangle; polygonTest needs all
  // four, in order around it.
  if (pixels.size() == 2) {
    const QvGePoint2d a = pixels[0], c = pixels[1];
    pixels = {a, {a.x, c.y}, c, {c.x, a.y}};
  }
  std::vector<QvGePoint3d> outline;
  // u and v are the steps of one pixel here, while in onMetafile they are the full sides of the
  // frame.
  for (const QvGePoint2d& p : pixels) outline.push_back(origin + u * p.x + v * p.y);
  if (polygonTest(std::int32_t(outline.size()), outline.data())) hit();
}

void QvGiRectIntersDetector::onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u,
                                        const QvGeVector3d& v, const QvRxObject*, bool, bool) {
  const QvGePoint3d outline[4] = {origin, origin + u, origin + u + v, origin + v};
  if (polygonTest(4, outline)) hit();
}

void QvGiRectIntersDetector::polylineOut(std::int32_t count, const QvGePoint3d* points) {
  if (polylineTest(count, points, false)) hit();
}

void QvGiRectIntersDetector::triangleOut(const std::int32_t* indices, const QvGeVector3d*) {
  QvGePoint3d corners[3];
  for (int i = 0; i < 3; ++i) {
    // Indices come from outside and are checked before use, so a bad one raises an error instead
    // of reading past the vertices.
    if (indices[i] < 0 || indices[i] >= vertexCount()) qvRaiseInvalidIndex();
    corners[i] = vertices()[indices[i]];
  }
  if (polygonTest(3, corners)) hit();
}

void QvGiRectIntersDetector::faceOut(std::int32_t recordLength, const std::int32_t* record,
                                     const QvGeVector3d* normalGiven) {
  if (recordLength <= 0 || record == nullptr) return;
  // The loops of the record: the outer one first, then the holes.
  std::vector<std::vector<QvGePoint3d>> loops;
  // Each loop is a count followed by that many vertex indices; the sign of the count is dropped,
  // since position alone tells the outer loop from the holes. In {4,0,1,2,3,-3,4,5,6} the loops
  // start at 0 and 5, and the second ends at 5 + 3 = 8, the last valid position. A zero count is
  // refused, which also keeps the loop advancing.
  for (std::int32_t at = 0; at < recordLength;) {
    const std::int32_t n = std::abs(record[at]);
    if (n == 0 || at + n > recordLength - 1) qvRaiseInvalidIndex();
    std::vector<QvGePoint3d> loop;
    for (std::int32_t k = 1; k <= n; ++k) {
      const std::int32_t index = record[at + k];
      if (index < 0 || index >= vertexCount()) qvRaiseInvalidIndex();
      loop.push_back(vertices()[index]);
    }
    loops.push_back(std::move(loop));
    at += n + 1;
  }
  const std::vector<QvGePoint3d>& outer = loops[0];
  const std::int32_t n = std::int32_t(outer.size());
  if (polylineTest(n, outer.data(), true)) return hit();
  QvGeVector3d normal;
  if (normalGiven != nullptr)
    normal = *normalGiven;
  else if (qvNormalOfPoints(outer.data(), n, &normal) != 0)
    return;
  // An upright face goes whole to the intersector with its holes, and any part left after clipping
  // signals the hit. The full vertex array goes along because the record's indices refer to it.
  if (normal.isPerpendicularWith(kZ)) {
    feed_.sink()->onShell(vertexCount(), vertices(), recordLength, record, nullptr, nullptr, nullptr);
    return;
  }
  QvArray<QvGePoint2d> outline;
  QvGeTransform3d toPlane;
  if (n == 0 || !sectionInPlane(outer[0], normal, outline, toPlane)) return;
  auto mapped = [&](const std::vector<QvGePoint3d>& loop) {
    std::vector<QvGePoint2d> out;
    for (QvGePoint3d p : loop) out.push_back(flat(p.applyTransform(toPlane)));
    return out;
  };
  const std::vector<QvGePoint2d> outer2d = mapped(outer);
  const int result = overlap(outer2d.data(), n, outline.begin(), int(outline.length()));
  if (result == 0) return;
  // Result 2 means the section lies inside the outer loop without touching it, so it may still
  // fall into a hole. Only a hole that contains the whole section makes a miss; if a hole's border
  // touches or crosses the section, some of the face is in the prism.
  if (result == 2)
    for (std::size_t h = 1; h < loops.size(); ++h) {
      const std::vector<QvGePoint2d> hole = mapped(loops[h]);
      if (overlap(hole.data(), int(hole.size()), outline.begin(), int(outline.length())) == 2) return;
    }
  hit();
}
