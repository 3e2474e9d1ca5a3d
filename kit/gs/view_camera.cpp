// The view's camera: its set-up and moves, the effective field, and the matrices from world
// to eye, eye to the normalized square and that square to the device.
#include <algorithm>
#include <cmath>

#include "kit/ge/geometry_error.h"
#include "kit/gi/context.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"
#include "kit/rx/raise.h"

namespace {

// The lens constant: a 50 mm lens sees a field whose diagonal is 42 units away.
constexpr double kLensDiagonal = 42.0;

// The limit itself counts as equal, and a NaN on either side compares as different.
bool within(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

bool sameVector(const QvGeVector3d& a, const QvGeVector3d& b, double tolerance) {
  return within(a.x, b.x, tolerance) && within(a.y, b.y, tolerance) && within(a.z, b.z, tolerance);
}

}  // namespace

void QvGsBaseVectorizeView::setView(const QvGePoint3d& position, const QvGePoint3d& target,
                                    const QvGeVector3d& up, double fieldWidth,
                                    double fieldHeight, std::int32_t projection) {
  // Raised before anything is changed. A single zero passes, since only the pair is tested.
  if (fieldWidth == 0.0 && fieldHeight == 0.0) qvRaise(eQvInvalidInput);
  const bool perspective = projection == kPerspectiveProjection;
  constexpr double kSame = 1e-100;
  // With a tolerance of 1e-100 this is practically exact equality. An unchanged camera keeps its
  // cached matrices and does not invalidate the view.
  if (sameVector(position - position_, QvGeVector3d(), kSame) &&
      sameVector(target - target_, QvGeVector3d(), kSame) && sameVector(up, up_, kSame) &&
      within(fieldWidth, width_, kSame) && within(fieldHeight, height_, kSame) &&
      perspective == isPerspective())
    return;
  // The eye vector runs from the target back to the position, so eye-space z grows towards the
  // viewer.
  QvGeVector3d eye = position - target;
  if (eye.length() <= qvGeDefaultTolerance.equalVector) {
    // A camera on its target looks nowhere; nothing is changed.
    qvGeErrorHandler(eQvInvalidInput);
    return;
  }
  dropMatrixCaches();
  position_ = position;
  target_ = target;
  up_ = up;
  eye_ = eye.normalizeInPlace();
  // An up of (0,1,0) and an eye of (0,0,1) give (1,0,0). The product is not normalized, so its
  // length is 1 only when up is a unit vector at right angles to the eye vector.
  xAxis_ = up_.cross(eye_);
  width_ = fieldWidth;
  height_ = fieldHeight;
  setFlags(perspective ? flags() | kPerspective : flags() & ~kPerspective);
  refreshCamera();
}

// The common end of the camera changes: it hands over the new frame, whose origin is the target,
// then updates culling and invalidates. It does not drop the cached matrices, so callers do that
// first.
void QvGsBaseVectorizeView::refreshCamera() {
  modelToViewProc().setEyeFrame(target_, xAxis_, up_, eye_);
  updateCullingVolume();
  invalidate();
}

void QvGsBaseVectorizeView::moveCamera(double dx, double dy, double dz) {
  dropMatrixCaches();
  // The shift is in the camera's own axes, and position and target both take it, so direction and
  // distance stay the same. A positive dz moves against the viewing direction.
  const QvGeVector3d shift = xAxis_ * dx + up_ * dy + eye_ * dz;
  position_ = position_ + shift;
  target_ = target_ + shift;
  refreshCamera();
}

void QvGsBaseVectorizeView::rollCamera(double angle) {
  dropMatrixCaches();
  up_.rotateAboutAxis(angle, eye_);
  xAxis_.rotateAboutAxis(angle, eye_);
  refreshCamera();
}

void QvGsBaseVectorizeView::orbitCamera(double aboutX, double aboutUp) { turnCamera(aboutX, aboutUp, false); }

void QvGsBaseVectorizeView::panCamera(double aboutX, double aboutUp) { turnCamera(aboutX, aboutUp, true); }

// The eye vector turned by a about the x axis (the up vector with it), then by b about the up
// vector (the x axis following); the position goes round the target, or for a pan the target
// round the position.
void QvGsBaseVectorizeView::turnCamera(double aboutX, double aboutUp, bool pan) {
  if (aboutX == 0.0 && aboutUp == 0.0) return;
  dropMatrixCaches();
  // Takes the offset from target to position. Rotation keeps its length, so the distance between
  // the two points survives both an orbit and a pan.
  const auto place = [&](const QvGeVector3d& v) {
    eye_ = v.unitCopy();
    if (pan)
      target_ = position_ - v;
    else
      position_ = target_ + v;
  };
  if (aboutX != 0.0) {
    QvGeVector3d v = position_ - target_;
    v.rotateAboutAxis(aboutX, xAxis_);
    up_.rotateAboutAxis(aboutX, xAxis_);
    place(v);
  }
  if (aboutUp != 0.0) {
    // Read afresh, because the first turn may already have moved one of the points.
    QvGeVector3d v = position_ - target_;
    v.rotateAboutAxis(aboutUp, up_);
    place(v);
    // Rebuilt from the unchanged up vector and the turned eye vector, which keeps the frame
    // right-handed.
    xAxis_ = up_.cross(eye_);
  }
  refreshCamera();
}

void QvGsBaseVectorizeView::setEnableFrontClip(bool on) {
  if (on == isFrontClipped()) return;
  setFlags(on ? flags() | kFrontClipped : flags() & ~kFrontClipped);
  invalidate();
}

void QvGsBaseVectorizeView::setEnableBackClip(bool on) {
  if (on == isBackClipped()) return;
  setFlags(on ? flags() | kBackClipped : flags() & ~kBackClipped);
  invalidate();
}

void QvGsBaseVectorizeView::setFrontClip(double distance) {
  if (distance == frontClip_) return;
  frontClip_ = distance;
  invalidate();
}

void QvGsBaseVectorizeView::setBackClip(double distance) {
  if (distance == backClip_) return;
  backClip_ = distance;
  invalidate();
}

void QvGsBaseVectorizeView::zoom(double factor) {
  // In render mode 0 with perspective, effectiveField derives the size from distance and lens.
  // Scaling width and height alike would cancel out there, so nothing is done.
  if (factor <= 0.0 || (renderMode_ == 0 && isPerspective())) return;
  dropMatrixCaches();
  width_ /= factor;
  height_ /= factor;
  refreshCamera();
}

void QvGsBaseVectorizeView::setLensLength(double length) {
  // Written as !(length > 0.0) so that NaN is turned away along with zero and negative lengths.
  if (length == lens_ || !(length > 0.0) || !std::isfinite(length)) return;
  lens_ = length;
  dropMatrixCaches();
  invalidate();
}

void QvGsBaseVectorizeView::setRenderMode(std::int32_t mode) {
  if (mode == renderMode_) return;
  renderMode_ = mode;
  // The effective field uses the lens in mode 0 only, so a change of mode can change the
  // projection.
  dropMatrixCaches();
  invalidate();
}

// ---- Field --------------------------------------------------------------------------------

std::uint32_t QvGsBaseVectorizeView::regenerationKind() const {
  noteViewDependency(QvGsAwareness::kRegenerationKind);
  return renderMode_ == -1 ? kQvGiRegenExtents : kQvGiRegenStandard;
}

double QvGsBaseVectorizeView::deviceAspectRatio() const {
  // The device height the window covers: a window from 0 to 1 on an 800 by 400 rectangle gives 400
  // here and 800 below, a ratio of 2.
  double a = (windowHigh_.y - windowLow_.y) * (rect_.yMax - rect_.yMin);
  double b = (windowHigh_.x - windowLow_.x) * (rect_.xMax - rect_.xMin);
  // Sizes within half a device unit of zero become 0.5, which keeps the division below finite for
  // an empty rectangle.
  if (std::fabs(a) <= 0.5) a = 0.5;
  if (std::fabs(b) <= 0.5) b = 0.5;
  return std::fabs(b / a);
}

void QvGsBaseVectorizeView::effectiveField(double& width, double& height) const {
  double w = width_, h = height_;
  if (renderMode_ == 0 && isPerspective()) {
    // Scales the field so that its diagonal is distance * 42 / lens. A 3 by 4 field at distance
    // 100 with lens 50 gives a = 16.8, so 50.4 by 67.2 with a diagonal of 84.
    const double a = (target_ - position_).length() * kLensDiagonal / (std::hypot(w, h) * lens_);
    w *= a;
    h *= a;
  }
  const double ratio = deviceAspectRatio();
  // The field is only ever widened to the device's shape, so what was asked for stays in sight. At
  // ratio 2, 10 by 10 becomes 20 by 10, and 30 by 10 becomes 30 by 15.
  width = w >= ratio * h ? w : ratio * h;
  height = ratio * h >= w ? h : w / ratio;
}

double QvGsBaseVectorizeView::fieldWidth() const {
  double width = 0, height = 0;
  effectiveField(width, height);
  return width;
}

double QvGsBaseVectorizeView::fieldHeight() const {
  double width = 0, height = 0;
  effectiveField(width, height);
  return height;
}

double QvGsBaseVectorizeView::focalLength() const {
  // The lens formula turned round: a field of 50.4 by 67.2 with lens 50 gives 84 * 50 / 42 = 100.
  return std::hypot(fieldWidth(), fieldHeight()) * lens_ / kLensDiagonal;
}

// ---- Matrices -----------------------------------------------------------------------------

QvGeTransform3d QvGsBaseVectorizeView::viewingMatrix() const {
  return const_cast<QvGsBaseVectorizeView*>(this)->modelToViewProc().worldToEye();
}

QvGeTransform3d QvGsBaseVectorizeView::projectionMatrix() const {
  QvGeTransform3d m;
  m(0, 0) = (windowHigh_.x - windowLow_.x) / fieldWidth();
  m(1, 1) = (windowHigh_.y - windowLow_.y) / fieldHeight();
  // The eye-space origin, which is the target, lands in the middle of the window.
  m(0, 3) = (windowLow_.x + windowHigh_.x) / 2;
  m(1, 3) = (windowLow_.y + windowHigh_.y) / 2;
  double zMin = 0.0, zMax = 0.0, lower = 0.0, upper = 0.0;
  if (!deviceRendersItself(&lower, &upper)) {
    // The device draws flat: the depth runs over the height of the field.
    double s = m(1, 1);
    // zMax stays 0 here, so the depth scale below comes out as s itself: the y scale, negated when
    // x alone is mirrored.
    if (m(0, 0) < 0 && m(1, 1) > 0) s = -s;
    zMin = 1.0 / s;
  } else {
    fitDepth(zMin, zMax, lower, upper);
  }
  // Maps zMax to 0 and zMin to 1. With zMin = -1 and zMax = 3 the scale is -0.25 and the offset
  // 0.75.
  m(2, 2) = 1.0 / (zMin - zMax);
  m(2, 3) = -zMax / (zMin - zMax);
  // Multiplied on the right, so perspective acts on the eye point first; fitDepth has put its two
  // ends through the same perspective.
  if (isPerspective()) m.postMultiplyBy(perspectiveMatrix());
  return m;
}

void QvGsBaseVectorizeView::fitDepth(double& zMin, double& zMax, double lower, double upper) const {
  double front = 0.0, back = 0.0;
  if (!depthRange(front, back)) {
    zMin = 0.0;
    zMax = 1.0;
    return;
  }
  // One unit of margin at either end keeps a flat model from giving an empty range: front = back =
  // 0 becomes -1 to 1.
  zMax = front + 1.0;
  zMin = back - 1.0;
  if (isBackClipped() && backClip_ > zMin) zMin = backClip_;
  if (isFrontClipped() && frontClip_ < zMax) zMax = frontClip_;
  if (isPerspective()) {
    // The viewer sits at z = focal length, and doPerspective cannot project a point at or beyond
    // it.
    zMax = std::min(zMax, focalLength());
    QvGePoint3d near(0, 0, zMin), far(0, 0, zMax);
    doPerspective(near);
    doPerspective(far);
    zMin = near.z;
    zMax = far.z;
  }
  // Both ends are held within the limits the device gave.
  zMax = std::max(std::min(zMax, upper), lower);
  zMin = std::min(std::max(zMin, lower), upper);
}

QvGeTransform3d QvGsBaseVectorizeView::perspectiveMatrix() const {
  QvGeTransform3d m;
  // Makes the homogeneous divisor 1 - z / f, the same one doPerspective uses. For a parallel view
  // the matrix stays the identity.
  if (isPerspective()) m(3, 2) = -1.0 / focalLength();
  return m;
}

// Leaves the limits untouched. screenMatrix passes null for both, so an implementation that writes
// them has to check first.
bool QvGsBaseVectorizeView::deviceRendersItself(double*, double*) const { return false; }

bool QvGsBaseVectorizeView::depthRange(double& front, double& back) const {
  QvGeExtents3d box;
  if (extAccum_ == nullptr || !extAccum_->extents(box)) return false;
  // The accumulated box is in output coordinates, so the inverse transform takes it back to eye
  // space, where the largest z is nearest the viewer.
  const QvGeExtents3d eye = qvGsEyeExtentsOf(box, eyeToOutputTransform().inverted());
  front = eye.maxPoint().z;
  back = eye.minPoint().z;
  return true;
}

QvGeTransform3d QvGsBaseVectorizeView::screenMatrix() const {
  QvGeTransform3d m;
  m(0, 0) = rect_.xMax - rect_.xMin;
  m(1, 1) = rect_.yMax - rect_.yMin;
  m(0, 3) = rect_.xMin;
  m(1, 3) = rect_.yMin;
  // Multiplied by the flat depth scale of projectionMatrix, this gives depth the same size of unit
  // as y on the device.
  if (!deviceRendersItself(nullptr, nullptr)) m(2, 2) = -std::fabs(rect_.yMax - rect_.yMin);
  return m;
}

QvGeTransform3d QvGsBaseVectorizeView::worldToDeviceMatrix() {
  if (!worldToDeviceValid_) {
    // Applied from right to left: world to eye, eye to normalized square, square to device. The
    // result is kept until the caches are dropped.
    worldToDevice_ = screenMatrix() * projectionMatrix() * viewingMatrix();
    worldToDeviceValid_ = true;
  }
  return worldToDevice_;
}

QvGeTransform3d QvGsBaseVectorizeView::objectToDeviceMatrix() {
  if (!objectToDeviceValid_) {
    objectToDevice_ = worldToDeviceMatrix() * modelToViewProc().modelToWorld();
    objectToDeviceValid_ = true;
  }
  return objectToDevice_;
}

bool QvGsBaseVectorizeView::doPerspective(QvGePoint3d& point) const {
  if (!isPerspective()) return false;
  const double f = focalLength();
  // A point level with the viewer or behind it is left as it was, and the caller is told so. With
  // f = 100, the point x = 10, z = 50 becomes x = 20, z = 100.
  if (f <= point.z) return false;
  const double scale = 1.0 / (1.0 - point.z / f);
  point = QvGePoint3d(point.x * scale, point.y * scale, point.z * scale);
  return true;
}

bool QvGsBaseVectorizeView::doInversePerspective(QvGePoint3d& point) const {
  if (!isPerspective()) return false;
  const double f = focalLength();
  // Depth -f is the limit that infinitely distant points project to, so it has no finite source.
  // Otherwise z = 100 with f = 100 returns to 50, and x = 20 to 10.
  if (std::fabs(f + point.z) <= 1e-10) return false;
  const double z = f * point.z / (f + point.z);
  const double scale = 1.0 - z / f;
  point = QvGePoint3d(point.x * scale, point.y * scale, z);
  return true;
}

// ---- Deviation ----------------------------------------------------------------------------

void QvGsBaseVectorizeView::pixelDensity(double& x, double& y) const {
  x = std::fabs((windowHigh_.x - windowLow_.x) / fieldWidth() * (rect_.xMax - rect_.xMin));
  y = std::fabs((windowHigh_.y - windowLow_.y) / fieldHeight() * (rect_.yMax - rect_.yMin));
}

double QvGsBaseVectorizeView::deviceUnitsPerDrawingUnit() const {
  double px = 0, py = 0;
  pixelDensity(px, py);
  return std::max(px, py);
}

double QvGsBaseVectorizeView::computeDeviation(std::uint32_t kind, const QvGePoint3d& point) const {
  // A rectangle without width or height has no pixels to measure by, so practically any deviation
  // is allowed.
  if (std::fabs(rect_.xMax - rect_.xMin) <= 1e-10 || std::fabs(rect_.yMax - rect_.yMin) <= 1e-10)
    return 1e100;
  double px = 0, py = 0;
  pixelDensity(px, py);
  if (kind == 0 && context() != nullptr) {
    double percent = context()->viewportCircleZoomPercent(viewportObject_);
    // Zero or more than 20000 counts as 100, which changes nothing. A value of 200 doubles the
    // density and so halves the deviation.
    if (percent == 0 || percent > 20000) percent = 100;
    px *= percent * 0.01;
    py *= percent * 0.01;
  }
  // Half a device unit on the denser axis: 20 units per drawing unit give 0.025.
  const double d = 0.5 / std::max(px, py);
  if (!isPerspective()) return d;
  QvGePoint3d eye = point;
  eye.applyTransform(viewingMatrix());
  // Perspective enlarges what is near, so the tolerance shrinks there: halfway to the viewer it is
  // half of d.
  return std::fabs((1.0 - eye.z / focalLength()) * d);
}

double QvGsBaseVectorizeView::deviation(std::uint32_t kind, const QvGePoint3d& point) const {
  // Noted before the fixed table is consulted, so the dependency is recorded whichever way the
  // answer is found. Kinds from 5 up note nothing and are computed on each call.
  if (kind < 5) noteViewDependency(QvGsAwareness::kDeviation << kind);
  if ((flags() & kFixedDeviations) != 0 && kind < 5) return deviations_[kind];
  return computeDeviation(kind, point);
}
