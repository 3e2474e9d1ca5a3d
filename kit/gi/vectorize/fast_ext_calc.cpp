/*
 * Measures primitives by adding each one's own box, in model coordinates, to the box for the
 * current transform depth: base_ when nothing is pushed, otherwise the last of levels_. The
 * transform stack and levels_ grow and shrink together, so pushes and pops must pair. A pop
 * carries its level's box into world coordinates and merges it into base_, so extents() does not
 * see what was drawn under a transform until that transform is popped. setExtents raises
 * extentsGiven_, which turns later primitives away until drawDrawable lowers it.
 */
#include "kit/gi/vectorize/fast_ext_calc.h"

#include <cmath>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gi/drawable.h"
#include "kit/gi/text_style.h"
#include "kit/rx/wide_string.h"

namespace {

// A thickness, or the diagonal of a text box, up to this length counts as zero.
constexpr double kThin = 1e-10;
// The arc kind whose shape also reaches the centre, so the centre has to join the box.
constexpr std::int32_t kSectorArc = 1;

// The arc through three points; false, the points added to box instead, when they define none.
bool arcThrough(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c, QvGeCircArc3d& arc,
                QvGeExtents3d& box) {
  int status = 0;
  arc.setThroughPoints(a, b, c, status);
  if (status == 0) return true;
  // A nonzero status means there is no arc to bound. Callers pass current() as box, so the bare
  // points are measured, without thickness, and the caller just returns.
  box.addPoint(a).addPoint(b).addPoint(c);
  return false;
}

}  // namespace

QvGeTransform3d QvGiTransformedWorldDraw::modelToWorldTransform() const {
  return transforms_.empty() ? QvGeTransform3d() : transforms_.back().toWorld;
}

QvGeTransform3d QvGiTransformedWorldDraw::worldToModelTransform() const {
  if (transforms_.empty()) return QvGeTransform3d();
  const Entry& top = transforms_.back();
  // The inverse is cached in mutable fields because this method is const. An entry's toWorld never
  // changes after the push, so the cache needs no invalidation.
  if (!top.inverted) {
    top.toModel = top.toWorld.inverted();
    top.inverted = true;
  }
  return top.toModel;
}

void QvGiTransformedWorldDraw::pushModelTransform(const QvGeTransform3d& matrix) {
  // Each entry holds the full composition: pushing A, then B, stores A and A * B, so the top alone
  // leads from the innermost model coordinates to the world and a pop needs no recomputation.
  transforms_.push_back({transforms_.empty() ? matrix : transforms_.back().toWorld * matrix, {}, false});
}

void QvGiTransformedWorldDraw::pushModelTransformByNormal(const QvGeVector3d& normal) {
  // This is a virtual call, so a derived class that overrides pushModelTransform, as
  // QvGiFastExtCalc does to open a box, also sees transforms pushed by normal.
  pushModelTransform(QvGeTransform3d::planeToWorld(normal));
}

void QvGiTransformedWorldDraw::popModelTransform() {
  if (!transforms_.empty()) transforms_.pop_back();
}

bool QvGiFastExtCalc::extents(QvGeExtents3d& box) const {
  if (!base_.isValidExtents()) return false;
  box = base_;
  return true;
}

std::uint32_t QvGiFastExtCalc::regenerationKind() const { return kQvGiRegenExtents; }

void QvGiFastExtCalc::pushModelTransform(const QvGeTransform3d& matrix) {
  QvGiTransformedWorldDraw::pushModelTransform(matrix);
  levels_.emplace_back();
}

void QvGiFastExtCalc::popModelTransform() {
  if (levels_.empty()) {
    QvGiTransformedWorldDraw::popModelTransform();
    return;
  }
  // The transform must be read before the base class pops it. As it is already the full
  // composition, the result is in world coordinates and belongs in base_, not in the level below,
  // which has its own model coordinates. With translations of 10 and then 5 along x, a point drawn
  // at x = 1 reaches base_ at x = 16.
  QvGeExtents3d level = levels_.back();
  level.transformBy(modelToWorldTransform());
  base_.addExtents(level);
  levels_.pop_back();
  QvGiTransformedWorldDraw::popModelTransform();
}

// The box comes by value because it is widened here before it joins the current one. With
// thickness 2 and normal (0, 0, 1), a flat box at z = 0 grows to z = 0..2; a negative thickness
// grows it the other way.
void QvGiFastExtCalc::addThick(QvGeExtents3d box, const QvGeVector3d& normal) {
  const double thickness = QvGiSubEntityTraitsRecord::thickness();
  if (std::fabs(thickness) > kThin) box.addTranslatedBox(normal * thickness);
  current().addExtents(box);
}

void QvGiFastExtCalc::addPoints(std::int32_t count, const QvGePoint3d* points) {
  if (points == nullptr) return;
  for (std::int32_t i = 0; i < count; ++i) current().addPoint(points[i]);
}

void QvGiFastExtCalc::drawCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                        const QvGePoint3d& third) {
  QvGeCircArc3d arc;
  // The flag is tested first because arcThrough itself adds points to the current box when it
  // fails.
  if (extentsGiven_ || !arcThrough(first, second, third, arc, current())) return;
  QvGeExtents3d box;
  // A circle is rebuilt from centre, normal and radius so that the whole turn is bounded, not just
  // the arc through the three points.
  QvGeCircArc3d(arc.center(), arc.normal(), arc.radius()).boundingExtents(box);
  addThick(box, arc.normal());
}

void QvGiFastExtCalc::drawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) {
  if (extentsGiven_) return;
  QvGeExtents3d box;
  QvGeCircArc3d(center, normal, radius).boundingExtents(box);
  addThick(box, normal);
}

void QvGiFastExtCalc::drawArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                     const QvGePoint3d& end, std::int32_t arcKind) {
  QvGeCircArc3d arc;
  if (extentsGiven_ || !arcThrough(start, middle, end, arc, current())) return;
  QvGeExtents3d box;
  arc.boundingExtents(box);
  if (arcKind == kSectorArc) box.addPoint(arc.center());
  addThick(box, arc.normal());
}

void QvGiFastExtCalc::drawArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                              const QvGeVector3d& startVector, double sweep, std::int32_t arcKind) {
  if (extentsGiven_) return;
  QvGeExtents3d box;
  QvGeCircArc3d(center, normal, startVector, radius, 0.0, sweep).boundingExtents(box);
  // For radius 10 about the origin, an arc from 30 to 60 degrees spans about 5..8.66 in x and y;
  // as a sector it spans 0..8.66.
  if (arcKind == kSectorArc) box.addPoint(center);
  addThick(box, normal);
}

void QvGiFastExtCalc::drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                                   std::int32_t) {
  if (extentsGiven_ || points == nullptr || count <= 0) return;
  // Without a normal there is no direction to extrude along, so thickness is ignored and the
  // points go straight into the current box.
  if (normal == nullptr || std::fabs(QvGiSubEntityTraitsRecord::thickness()) <= kThin) {
    addPoints(count, points);
    return;
  }
  // A box of its own keeps the thickness from shifting what the current box already holds.
  QvGeExtents3d box;
  for (std::int32_t i = 0; i < count; ++i) box.addPoint(points[i]);
  addThick(box, *normal);
}

void QvGiFastExtCalc::drawPolygon(std::int32_t count, const QvGePoint3d* points) {
  if (!extentsGiven_) addPoints(count, points);
}

void QvGiFastExtCalc::drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment,
                                std::uint32_t segmentCount) {
  if (extentsGiven_) return;
  // Segments are measured by a temporary accumulator in the same model coordinates. Its box is
  // merged only when it reports one, so a pline that yields nothing leaves the current box alone.
  QvGiExtAccum accumulator;
  accumulator.onPline(polyline, nullptr, firstSegment, segmentCount);
  QvGeExtents3d box;
  if (accumulator.extents(box)) current().addExtents(box);
}

void QvGiFastExtCalc::drawMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                               const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                               const QvGiVertexAttributes*) {
  if (extentsGiven_ || rows <= 0 || columns <= 0) return;
  // The product is taken in 64 bits: 65536 rows by 65536 columns would overflow 32 bits. A count
  // beyond INT32_MAX adds nothing.
  const long long count = static_cast<long long>(rows) * columns;
  if (count > INT32_MAX) return;
  addPoints(std::int32_t(count), vertices);
}

void QvGiFastExtCalc::drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                std::int32_t faceListLength, const std::int32_t* faceList,
                                const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                                const QvGiVertexAttributes*) {
  if (extentsGiven_ || vertices == nullptr || faceList == nullptr) return;
  for (std::int32_t at = 0; at < faceListLength;) {
    // Each face is a size followed by that many indices, and a negative size counts by its
    // magnitude. In {4, 0, 1, 2, 3, -3, 4, 5, 6} the first loop reads vertices 0 to 3 and the
    // second 4 to 6.
    const std::int32_t size = faceList[at] < 0 ? -faceList[at] : faceList[at];
    ++at;
    // The second bound stops a face whose size runs past the end of the list.
    for (std::int32_t k = 0; k < size && at < faceListLength; ++k, ++at)
      if (faceList[at] >= 0 && faceList[at] < vertexCount) current().addPoint(vertices[faceList[at]]);
  }
}

void QvGiFastExtCalc::drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal,
                                     const QvGeVector3d& direction, const char16_t* characters,
                                     std::int32_t count, bool raw, const QvGiTextStyle& style) {
  if (extentsGiven_) return;
  QvGePoint3d low, high;
  context()->textExtents(style, characters, count, raw, low, high, nullptr);
  // Backward text is mirrored about its low edge: a box of x = 0..5 becomes -5..0. Upside-down
  // text gets the same treatment in y below.
  if (style.isBackward()) {
    const double width = high.x - low.x;
    high.x = low.x;
    low.x -= width;
  }
  if (style.isUpsideDown()) {
    const double height = high.y - low.y;
    high.y = low.y;
    low.y -= height;
  }
  QvGeExtents3d box(low, high);
  if (low.distance(high) <= kThin) {
    if (low != QvGePoint3d()) current().addExtents(box);
    return;
  }
  const double thickness = QvGiSubEntityTraitsRecord::thickness();
  // The box is still in the text's own frame here, where the normal is z, so thickness must be
  // applied before the frame transform.
  if (std::fabs(thickness) > kThin) box.addTranslatedBox(QvGeVector3d(0, 0, thickness));
  // Unit axes keep the frame from scaling the measured box.
  const QvGeVector3d x = direction.unitCopy(), z = normal.unitCopy();
  QvGeTransform3d frame;
  frame.setFromFrame(position, x, z.cross(x), z);
  box.transformBy(frame);
  current().addExtents(box);
}

void QvGiFastExtCalc::drawText(const QvGePoint3d& position, const QvGeVector3d& normal,
                               const QvGeVector3d& direction, double height, double widthFactor,
                               double obliquingAngle, const QvString& text) {
  QvGiTextStyle style;
  context()->fillDefaultTextStyle(style);
  style.setTextSize(height);
  style.setXScale(widthFactor);
  style.setObliquingAngle(obliquingAngle);
  // All text measuring happens in drawTextStyled, which also tests extentsGiven_; here only the
  // style is put together.
  drawTextStyled(position, normal, direction, text.c_str(), -1, true, style);
}

void QvGiFastExtCalc::drawNurbs(const QvGeNurbCurve3d& curve) {
  if (extentsGiven_ || curve.controlPointCount() == 0) return;
  QvGeNurbCurve3d::PointArray points;
  curve.addSamplePoints(curve.startParameter(), curve.endParameter(), 0.0, points, nullptr);
  // The curve is measured by sampled points, and thickness plays no part.
  addPoints(std::int32_t(points.length()), points.begin());
}

void QvGiFastExtCalc::drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d*, std::int32_t arcKind) {
  if (extentsGiven_) return;
  QvGeExtents3d box;
  arc.boundingExtents(box);
  if (arcKind == kSectorArc) box.addPoint(arc.center());
  addThick(box, arc.normal());
}

void QvGiFastExtCalc::drawDrawable(const QvGiDrawable* drawable) {
  if (extentsGiven_ || drawable == nullptr) return;
  QvGiDrawable::dispatchSetDrawTraits(*drawable, &subEntityTraits());
  QvGiDrawable::dispatchDrawWorld(*drawable, this);
  // Lowered after the nested drawable so that its precomputed extents stop only itself; whatever
  // its parent draws next is still measured.
  extentsGiven_ = false;
}

void QvGiFastExtCalc::drawWorldLine(const QvGePoint3d& first, const QvGePoint3d& second) {
  if (extentsGiven_) return;
  // These points are already in world coordinates; sent through current(), they would be
  // transformed again at the pop.
  base_.addPoint(first);
  base_.addPoint(second);
}

void QvGiFastExtCalc::setExtents(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint) {
  if (extentsGiven_) return;
  const QvGePoint3d corners[2] = {minPoint, maxPoint};
  drawPolyline(2, corners, nullptr, -1);
  // Raised only after the polyline, since drawPolyline returns at once while the flag is up.
  extentsGiven_ = true;
}
