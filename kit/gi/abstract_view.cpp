/*
 * Copies view and viewport settings between objects, fits a view to extents, and converts between
 * a view and its stored camera form. Copying reads through the extension found on the source and
 * writes through the one it is called on. zoomExtents takes a box in eye coordinates, gets the
 * perspective fit from qvPerspectiveZoom or centres the box itself, and hands the result to
 * setView. QvStoredCamera::assign and seenTarget are inverse conversions that share the axes given
 * by planeToWorld.
 */
#include "kit/gi/abstract_view.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/line2d.h"
#include "kit/ge/plane.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/error.h"

QV_RX_DEFINE_MEMBERS(QvAbstractViewPE, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbAbstractViewportData, QvAbstractViewPE, nullptr)

namespace {

template <class Interface>
QvSmartPtr<Interface> extensionOf(QvRxObject* object) {
  const QvRxClass* wanted = Interface::staticClass();
  QvSmartPtr<Interface> found;
  // Callers use the result without a null test, so a failed lookup throws. object itself must not
  // be null, since the throw asks it for its class.
  if (wanted != nullptr) found = QvSmartPtr<Interface>::cast(object);
  if (!found) throw QvError_NotThatKindOfClass(object->runtimeClass(), wanted);
  return found;
}

// Fits the two sides of a frustum of half-angle tangent t around pairs (u, z): the apex of the
// narrowest such wedge holding every pair.
struct QvViewFrustumFit {
  explicit QvViewFrustumFit(double tangent) : t(tangent) {}
  void add(double u, double z) {
    // A pair lies inside the left side when its u - t z is at least that of the apex, so the
    // smallest value marks the pair touching that side. The right side mirrors this.
    const double a = u - t * z;
    if (a < leftMin) {
      leftMin = a;
      left = QvGePoint2d(u, z);
    }
    const double b = -u - t * z;
    if (b < rightMin) {
      rightMin = b;
      right = QvGePoint2d(u, z);
    }
  }
  QvGePoint2d apex() const {
    // Each side runs through its extreme pair. With t = 0.5 and pairs (-1, 0) and (1, 0) the sides
    // meet at (0, 2), where the half-width 0.5 * 2 just reaches 1. At t = 0 the sides are parallel
    // and the origin is returned.
    const QvGeLine2d leftSide(left, QvGeVector2d(-t, -1));
    const QvGeLine2d rightSide(right, QvGeVector2d(t, -1));
    QvGePoint2d meet(0, 0);
    if (!leftSide.intersectWith(rightSide, meet)) return QvGePoint2d(0, 0);
    return meet;
  }

  double t;
  // Large enough for the first add to set both sides; apex needs at least one add before it.
  double leftMin = 1e200, rightMin = 1e200;
  QvGePoint2d left, right;
};

// The eight corners of box: its base plus each sum of a subset of its three sides.
void cornersOf(const QvGeBoundBlock3d& box, QvGePoint3d corners[8]) {
  QvGePoint3d base;
  QvGeVector3d e1, e2, e3;
  box.getBaseAndSides(base, e1, e2, e3);
  const QvGeVector3d sums[8] = {QvGeVector3d(), e1, e2, e3, e1 + e2, e1 + e3, e2 + e3, e1 + e2 + e3};
  for (int k = 0; k < 8; ++k) corners[k] = base + sums[k];
}

}  // namespace

QvPerspectiveZoom qvPerspectiveZoom(const QvGeBoundBlock3d& box, const QvGeTransform3d& eyeToWorld, double width,
                                    double height, double lens) {
  // Only the proportion of width to height counts, as their common scale cancels in kx and ky. A
  // field of 3 by 4 with lens 42 gives f = 5, kx = 0.6 and ky = 0.8, the field size per unit of
  // distance.
  const double f = lens * std::sqrt(width * width + height * height) / 42.0;
  const double kx = width / f, ky = height / f;
  QvViewFrustumFit horizontal(kx / 2), vertical(ky / 2);
  QvGePoint3d corners[8];
  cornersOf(box, corners);
  for (const QvGePoint3d& corner : corners) {
    horizontal.add(corner.x, corner.z);
    vertical.add(corner.y, corner.z);
  }
  const QvGePoint2d h = horizontal.apex();
  const QvGePoint2d v = vertical.apex();
  // The two fits can ask for different depths. The larger z satisfies both, because moving back
  // along z only widens what each wedge covers.
  const QvGePoint3d camera = QvGePoint3d(h.x, v.x, std::max(h.y, v.y)).applyTransform(eyeToWorld);
  const QvGePlane viewPlane(QvGePoint3d(0, 0, 0).applyTransform(eyeToWorld), eyeToWorld.axisZ());
  QvPerspectiveZoom zoom;
  // The target stays in the plane through the origin of the eye frame, and the field is measured
  // there: at distance 10, kx = 0.6 and ky = 0.8 give 6 by 8.
  zoom.target = camera.projectedOnto(viewPlane);
  const double distance = (zoom.target - camera).length();
  zoom.width = distance * kx;
  zoom.height = distance * ky;
  return zoom;
}

QvAbstractViewPEPtr qvAbstractViewOf(QvRxObject* object) { return extensionOf<QvAbstractViewPE>(object); }

QvDbAbstractViewportDataPtr qvViewportDataOf(QvRxObject* object) {
  return extensionOf<QvDbAbstractViewportData>(object);
}

QvGeTransform3d qvEyeToWorld(const QvGePoint3d& target, const QvGeVector3d& direction, const QvGeVector3d& up) {
  QvGeVector3d y = up;
  y.normalizeInPlace();
  QvGeVector3d z = direction;
  z.normalizeInPlace();
  QvGeTransform3d frame;
  // The x axis is not normalised: it has unit length only when up and direction are perpendicular,
  // and parallel ones make the frame singular.
  frame.setFromFrame(target, y.cross(z), y, z);
  return frame;
}

void QvAbstractViewPE::frozenLayers(QvRxObject*, std::vector<QvDbStub*>&) const {}

void QvAbstractViewPE::setFrozenLayers(QvRxObject*, const std::vector<QvDbStub*>&) const {}

void QvAbstractViewPE::setViewFrom(QvRxObject* destination, QvRxObject* source) const {
  const QvAbstractViewPEPtr from = qvAbstractViewOf(source);
  const QvGeVector2d offset = from->viewCenterOffset(source);
  const bool perspective = from->isPerspective(source);
  const double height = from->fieldHeight(source);
  const double width = from->fieldWidth(source);
  const QvGeVector3d up = from->upVector(source);
  const QvGeVector3d direction = from->direction(source);
  const QvGePoint3d target = from->target(source);
  setView(destination, target, direction, up, width, height, perspective, offset);
  setLensLength(destination, from->lensLength(source));
  const QvGePoint2d upperRight = from->upperRightCorner(source);
  const QvGePoint2d lowerLeft = from->lowerLeftCorner(source);
  setViewport(destination, lowerLeft, upperRight);
  setFrontClipOn(destination, from->isFrontClipOn(source));
  setBackClipOn(destination, from->isBackClipOn(source));
  setFrontClipAtEye(destination, from->isFrontClipAtEye(source));
  const double front = from->frontClipDistance(source);
  double back = from->backClipDistance(source);
  const double slack = qvGeDefaultTolerance.equalPoint * std::max(front, back);
  // Distances that agree within the slack are stored with back 0. The slack is relative: for
  // distances of 100 it is 100 times equalPoint.
  if (back - front >= -slack && back - front <= slack) back = 0.0;
  setFrontClipDistance(destination, front);
  setBackClipDistance(destination, back);
  setElevation(destination, from->elevation(source));
  setRenderMode(destination, from->renderMode(source));
}

void QvAbstractViewPE::setUcsFrom(QvRxObject* destination, QvRxObject* source) const {
  const QvAbstractViewPEPtr from = qvAbstractViewOf(source);
  // Without a UCS in the source the destination keeps its own, elevation included.
  if (!from->hasUcs(source)) return;
  const std::int32_t kind = from->orthoUcsKind(source);
  // The first form that applies wins: an orthographic kind, then a named record that isLiveRecord
  // accepts, then the plain origin and axes.
  if (kind >= 1) {
    setOrthoUcs(destination, kind);
  } else if (QvDbStub* named = from->namedUcs(source); isLiveRecord(named)) {
    setNamedUcs(destination, named);
  } else {
    QvGePoint3d origin;
    QvGeVector3d xAxis(0, 0, 0), yAxis(0, 0, 0);
    from->ucs(source, origin, xAxis, yAxis);
    setUcs(destination, origin, xAxis, yAxis);
  }
  setElevation(destination, from->elevation(source));
}

QvGeTransform3d QvAbstractViewPE::eyeToWorld(QvRxObject* view) const {
  return qvEyeToWorld(target(view), direction(view), upVector(view));
}

QvGeTransform3d QvAbstractViewPE::worldToEye(QvRxObject* view) const { return eyeToWorld(view).invertInPlace(); }

bool QvAbstractViewPE::zoomExtents(QvRxObject* view, const QvGeBoundBlock3d* given) const {
  const bool perspective = isPerspective(view);
  QvGeBoundBlock3d box;
  if (given != nullptr) {
    box = *given;
  } else {
    if (!viewExtents(view, box)) return false;
    if (!perspective) box.setToBox(true);
  }
  const QvGePoint3d oldTarget = target(view);
  const QvGeVector3d direction = this->direction(view);
  const QvGeTransform3d toWorld = eyeToWorld(view);
  const QvGePlane viewPlane(oldTarget, direction);
  QvGePoint3d newTarget;
  double width = 0.0, height = 0.0;
  if (perspective) {
    const QvPerspectiveZoom zoom = qvPerspectiveZoom(box, toWorld, fieldWidth(view), fieldHeight(view), lensLength(view));
    newTarget = zoom.target;
    width = zoom.width;
    height = zoom.height;
  } else {
    if (!box.isBox()) box.setToBox(true);
    const QvGePoint3d low = box.minPoint();
    const QvGePoint3d high = box.maxPoint();
    // Infinite corners would make the midpoint inf - inf, a NaN; clamped ones keep it finite. Only
    // the centre uses the clamped values.
    const auto clampLow = [](double v) { return std::max(v, -1e101); };
    const auto clampHigh = [](double v) { return std::min(v, 1e101); };
    const QvGePoint3d a(clampLow(low.x), clampLow(low.y), clampLow(low.z));
    const QvGePoint3d b(clampHigh(high.x), clampHigh(high.y), clampHigh(high.z));
    QvGePoint3d centre = a + (b - a) / 2;
    newTarget = centre.applyTransform(toWorld).projectedOnto(viewPlane);
    // Adds a margin of two percent, so an extent of 100 gets 102; the perspective branch adds
    // none.
    width = (high.x - low.x) * 1.02;
    height = (high.y - low.y) * 1.02;
  }
  const QvGeVector3d up = upVector(view);
  const QvGeVector3d xAxis = up.cross(direction);
  // The offset is the target's position from the world origin along the view axes: target (5, 3,
  // 0) with direction z and up y gives (5, 3).
  const QvGeVector2d offset(newTarget.asVector().dot(xAxis), newTarget.asVector().dot(up));
  setView(view, newTarget, direction, up, width, height, perspective, offset);
  return true;
}

void QvDbAbstractViewportData::setViewportDataFrom(QvRxObject* destination, QvRxObject* source) const {
  const QvDbAbstractViewportDataPtr from = qvViewportDataOf(source);
  setUcsPerViewport(destination, from->ucsPerViewport(source));
  setUcsFollow(destination, from->ucsFollow(source));
  setUcsIconVisible(destination, from->isUcsIconVisible(source));
  setUcsIconAtOrigin(destination, from->isUcsIconAtOrigin(source));
  setCircleSides(destination, from->circleSides(source));
  setSnapOn(destination, from->isSnapOn(source));
  setIsometricSnap(destination, from->isIsometricSnap(source));
  setSnapAngle(destination, from->snapAngle(source));
  setSnapBase(destination, from->snapBase(source));
  setSnapIncrement(destination, from->snapIncrement(source));
  setSnapIsoPair(destination, from->snapIsoPair(source));
  setGridOn(destination, from->isGridOn(source));
  setGridIncrement(destination, from->gridIncrement(source));
}

namespace {

constexpr double kStoredZero = 1e-10;

bool isStoredZero(double x, double y) { return std::fabs(x) <= kStoredZero && std::fabs(y) <= kStoredZero; }

}  // namespace

QvGeVector3d QvStoredCamera::upVector() const {
  const QvGeTransform3d plane = QvGeTransform3d::planeToWorld(direction);
  QvGeVector3d up = plane.axisY();
  // For direction (0, 0, 1) the untwisted up is (0, 1, 0), and a twist of pi / 2 turns it
  // clockwise to (1, 0, 0).
  return up.rotateAboutAxis(-twist, direction);
}

QvGePoint3d QvStoredCamera::seenTarget() const {
  if (isStoredZero(centre.x, centre.y)) return target;
  const QvGeVector3d up = upVector();
  const QvGeVector3d xAxis = up.cross(direction).unitCopy();
  return target + xAxis * centre.x + up * centre.y;
}

void QvStoredCamera::assign(const QvGePoint3d& seen, const QvGeVector3d& viewDirection, const QvGeVector3d& up,
                            const QvGeVector2d& offset) {
  direction = viewDirection;
  QvGeVector3d xAxis = up.cross(viewDirection);
  if (isStoredZero(offset.x, offset.y)) {
    target = seen;
    centre = QvGePoint2d(0, 0);
  } else {
    xAxis.normalizeInPlace();
    // Seen point (4, 6, 0) with offset (3, 4), direction z and up y stores target (1, 2, 0), from
    // which seenTarget gets (4, 6, 0) back. up is not normalised here, so it must come with unit
    // length.
    target = seen - xAxis * offset.x - up * offset.y;
    centre = QvGePoint2d(offset.x, offset.y);
  }
  const QvGeVector3d reference = QvGeTransform3d::planeToWorld(viewDirection).axisX();
  // Measured from the view's x axis to the untwisted one, against the sense of the rotation in
  // upVector. Direction z and up (1, 0, 0) give xAxis (0, -1, 0) and so a twist of pi / 2.
  twist = xAxis.angleAroundReference(reference, viewDirection);
}

QvGeBoundBlock3d qvEyeBoxOf(const QvGePoint3d& a, const QvGePoint3d& b, const QvGeTransform3d& worldToEye) {
  QvGeBoundBlock3d box;
  // The bits of corner choose b over a for each axis: 5 takes b.x, a.y and b.z. All eight corners
  // are needed because a rotation can put the extremes at any of them; a unit square turned by 45
  // degrees has its two side corners at x = -0.707 and 0.707, while a and b both land on x = 0.
  for (int corner = 0; corner < 8; ++corner) {
    const QvGePoint3d p((corner & 1) != 0 ? b.x : a.x, (corner & 2) != 0 ? b.y : a.y, (corner & 4) != 0 ? b.z : a.z);
    const QvGePoint3d eye = QvGePoint3d(p).applyTransform(worldToEye);
    if (corner == 0)
      box.setMinMax(eye, eye);
    else
      box.extend(eye);
  }
  return box;
}
