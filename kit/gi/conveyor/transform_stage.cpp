/*
 * Carries each primitive through one matrix by the cheapest route the matrix allows. setMatrix
 * sorts the matrix into a kind and re-points the sources when the route changes; intakeGeometry
 * then answers where they send: past the stage, into the embedded translation stage, or into the
 * full transform. The translation stage copies its offset from its owner's matrix and borrows the
 * owner's sink, so the matrix has to be stored before the owner is attached. Point arrays go on in
 * member buffers that the next primitive overwrites, so a receiver has to copy what it wants to
 * keep.
 */
#include "kit/gi/conveyor/transform_stage.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

// The optimizer is abstract and so has no creation function to register, unlike the two concrete
// stages below it.
QV_RX_DEFINE_MEMBERS(QvGiXformOptimizer, QvGiConveyorNode, nullptr)
QV_RX_DEFINE_MEMBERS(QvGiTranslationXform, QvGiXformOptimizer, qvGiNewStage<QvGiTranslationXform>)
QV_RX_DEFINE_MEMBERS(QvGiXform, QvGiConveyorNode, qvGiNewStage<QvGiXform>)

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// With this tolerance a diagonal entry has to be exactly 1.0, because the doubles next to 1 are
// about 1e-16 away; an entry that should be 0 may be off by up to 1e-25.
const QvGeTolerance kTight{1e-25, 1e-25};

// There is no tolerance here: the test keeps unitNormal from dividing by zero, and a vector of
// length 1e-30 still counts as a direction.
bool isZero(const QvGeVector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

bool isIdentity(const QvGeTransform3d& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(m.entry[r][c] - (r == c ? 1.0 : 0.0)) > kTight.equalVector) return false;
  return true;
}

// The translation column is left out, so a matrix that only moves by (5, 0, 0) passes here but
// fails isIdentity.
bool hasUnitAxes(const QvGeTransform3d& m) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (std::fabs(m.entry[r][c] - (r == c ? 1.0 : 0.0)) > kTight.equalVector) return false;
  return true;
}

}  // namespace

// QvGiTranslationXform

void QvGiTranslationXform::setEnabled(bool enabled) {
  // Re-pointing is needed only on a real change; a new offset alone is picked up by the next
  // primitive.
  if (enabled == enabled_) return;
  // The flag has to be stored before the sources are re-pointed, because intakeGeometry answers
  // from it.
  enabled_ = enabled;
  repointSources();
}

void QvGiTranslationXform::setOffset(const QvGeVector3d& offset) {
  // The owner goes first: while it is set, the source and sink methods forward to it, and the
  // stage has to stand on its own before its sources are re-pointed.
  owner_ = nullptr;
  offset_ = offset;
  // An offset within the default tolerance of zero is still stored, but it switches the stage off,
  // so such a small shift is not applied.
  setEnabled(!offset.isZeroWithin(qvGeDefaultTolerance));
}

bool QvGiTranslationXform::setMatrix(const QvGeTransform3d& matrix) {
  setOffset(matrix.translationPart());
  return enabled_;
}

void QvGiTranslationXform::attachOwner(QvGiXform* owner) {
  owner_ = owner;
  // The offset is a copy, so the owner has to attach again after each change of its translation.
  // When unbound, the stage keeps the last offset but is switched off.
  if (owner != nullptr) offset_ = owner->matrix().translationPart();
  setEnabled(owner != nullptr);
}

QvGiConveyorGeometry& QvGiTranslationXform::optimizedGeometry() {
  // The qualified call stores the sink in this stage's own base; the overriding setSink would only
  // forward it back to the owner.
  if (owner_ != nullptr) QvGiConveyorNodeImpl::setSink(owner_->output().sink());
  return *this;
}

void QvGiTranslationXform::attachSource(::QvGiConveyorOutput& source) {
  if (owner_ != nullptr) return owner_->input().attachSource(source);
  QvGiConveyorNodeImpl::attachSource(source);
}

void QvGiTranslationXform::detachSource(::QvGiConveyorOutput& source) {
  if (owner_ != nullptr) return owner_->input().detachSource(source);
  QvGiConveyorNodeImpl::detachSource(source);
}

void QvGiTranslationXform::setSink(QvGiConveyorGeometry* geometry) {
  if (owner_ != nullptr) return owner_->output().setSink(geometry);
  QvGiConveyorNodeImpl::setSink(geometry);
}

QvGiConveyorGeometry* QvGiTranslationXform::sink() const {
  return owner_ != nullptr ? owner_->output().sink() : QvGiConveyorNodeImpl::sink();
}

const QvGePoint3d* QvGiTranslationXform::moved(std::int32_t count, const QvGePoint3d* points) {
  // A negative count is treated as 0. The result points into points_ and holds until the next
  // call, so one primitive can use only one moved array.
  points_.assign(points, points + std::max(count, 0));
  for (QvGePoint3d& p : points_) p = p + offset_;
  return points_.data();
}

void QvGiTranslationXform::onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                                   std::uint32_t first, std::uint32_t count) {
  QvGeTransform3d m = QvGeTransform3d::translation(offset_);
  // The given transform acts first and the offset second. With a scaling by 2 and an offset of
  // (10, 0, 0), the point (1, 0, 0) becomes (12, 0, 0); the other order would give (22, 0, 0).
  if (transform != nullptr) m = m * *transform;
  destination().onPline(polyline, &m, first, count);
}

void QvGiTranslationXform::onPolyline(std::int32_t count, const QvGePoint3d* points,
                                      const QvGeVector3d* normal, const QvGeVector3d* extrusion,
                                      std::int32_t marker) {
  destination().onPolyline(count, moved(count, points), normal, extrusion, marker);
}

void QvGiTranslationXform::onPolygon(std::int32_t count, const QvGePoint3d* points,
                                     const QvGeVector3d* normal, const QvGeVector3d* extrusion) {
  destination().onPolygon(count, moved(count, points), normal, extrusion);
}

void QvGiTranslationXform::onXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  // The second argument is a point on the line and not a direction, so both move; shifting only
  // one would turn the line.
  destination().onXline(first + offset_, second + offset_);
}

void QvGiTranslationXform::onRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  destination().onRay(base + offset_, through + offset_);
}

void QvGiTranslationXform::onMesh(std::int32_t rows, std::int32_t columns,
                                  const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
                                  const QvGiFaceAttributes* faces,
                                  const QvGiVertexAttributes* vertexData) {
  // Both factors are checked because two negative ones would give a positive product: 3 rows of 4
  // columns make 12 vertices, but -3 and -4 must make none.
  const std::int32_t count = rows > 0 && columns > 0 ? rows * columns : 0;
  destination().onMesh(rows, columns, moved(count, vertices), edges, faces, vertexData);
}

void QvGiTranslationXform::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                   std::int32_t faceListLength, const std::int32_t* faceList,
                                   const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                                   const QvGiVertexAttributes* vertexData) {
  destination().onShell(vertexCount, moved(vertexCount, vertices), faceListLength, faceList, edges,
                        faces, vertexData);
}

void QvGiTranslationXform::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                           const QvGePoint3d& third, const QvGeVector3d* extrusion) {
  destination().onCircle3Points(first + offset_, second + offset_, third + offset_, extrusion);
}

void QvGiTranslationXform::onCircle(const QvGePoint3d& center, double radius,
                                    const QvGeVector3d& normal, const QvGeVector3d* extrusion) {
  destination().onCircle(center + offset_, radius, normal, extrusion);
}

void QvGiTranslationXform::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                        const QvGePoint3d& end, std::int32_t arcKind,
                                        const QvGeVector3d* extrusion) {
  destination().onArc3Points(start + offset_, middle + offset_, end + offset_, arcKind, extrusion);
}

void QvGiTranslationXform::onArc(const QvGePoint3d& center, double radius,
                                 const QvGeVector3d& normal, const QvGeVector3d& startVector,
                                 double sweep, std::int32_t arcKind,
                                 const QvGeVector3d* extrusion) {
  destination().onArc(center + offset_, radius, normal, startVector, sweep, arcKind, extrusion);
}

void QvGiTranslationXform::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                                      std::int32_t arcKind, const QvGeVector3d* extrusion) {
  // The input is const, so a copy is moved. Only its centre changes; the axes and angles stay as
  // they are.
  QvGeEllipArc3d copy = arc;
  copy.setCenter(arc.center() + offset_);
  const QvGePoint3d ends[2] = {endPoints != nullptr ? endPoints[0] + offset_ : QvGePoint3d(),
                               endPoints != nullptr ? endPoints[1] + offset_ : QvGePoint3d()};
  destination().onEllipArc(copy, endPoints != nullptr ? ends : nullptr, arcKind, extrusion);
}

void QvGiTranslationXform::onNurbs(const QvGeNurbCurve3d& curve) {
  QvGeNurbCurve3d copy = curve;
  // Fit data is dropped before the move, so the receiver gets the curve without it, while the
  // caller's curve keeps its own.
  copy.discardFitData();
  copy.applyTransform(QvGeTransform3d::translation(offset_));
  destination().onNurbs(copy);
}

void QvGiTranslationXform::onText(const QvGePoint3d& position, const QvGeVector3d& direction,
                                  const QvGeVector3d& up, const char16_t* characters,
                                  std::int32_t count, bool raw, const QvGiTextStyle* style,
                                  const QvGeVector3d* extrusion) {
  destination().onText(position + offset_, direction, up, characters, count, raw, style, extrusion);
}

void QvGiTranslationXform::onShape(const QvGePoint3d& position, const QvGeVector3d& direction,
                                   const QvGeVector3d& up, std::int32_t shapeNumber,
                                   const QvGiTextStyle* style, const QvGeVector3d* extrusion) {
  destination().onShape(position + offset_, direction, up, shapeNumber, style, extrusion);
}

void QvGiTranslationXform::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                                         const QvGeVector3d& v, const QvGiRasterImage* image,
                                         const QvGePoint2d* boundary, std::uint32_t boundaryCount,
                                         bool transparency, double brightness, double contrast,
                                         double fade) {
  // Moving the origin moves the whole image, since u and v are vectors from it and the boundary is
  // two-dimensional.
  destination().onRasterImage(origin + offset_, u, v, image, boundary, boundaryCount, transparency,
                              brightness, contrast, fade);
}

void QvGiTranslationXform::onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u,
                                      const QvGeVector3d& v, const QvRxObject* metafile,
                                      bool deviceAligned, bool clippingAllowed) {
  destination().onMetafile(origin + offset_, u, v, metafile, deviceAligned, clippingAllowed);
}

// QvGiXform

QvGiXform::QvGiXform() = default;

namespace {

// Whether the two matrices differ in their translations alone (bit for bit elsewhere).
bool sameButTranslation(const QvGeTransform3d& a, const QvGeTransform3d& b) {
  // Entries [0][3], [1][3] and [2][3] are skipped, while the bottom row is compared in full.
  // Comparing bits makes 0.0 and -0.0 differ, which costs no more than a fresh classification.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if ((c != 3 || r == 3) && std::bit_cast<std::uint64_t>(a.entry[r][c]) != std::bit_cast<std::uint64_t>(b.entry[r][c]))
        return false;
  return true;
}

}  // namespace

void QvGiXform::setMatrix(const QvGeTransform3d& matrix) {
  // The kind, mirroring and scale come from the axes, and only the identity's from the
  // translation too: a matrix moving the axes of a non-identity one elsewhere keeps them.
  if (kind_ != kIdentity && sameButTranslation(matrix, matrix_) && !isIdentity(matrix)) {
    matrix_ = matrix;
    // Attaching again copies the new translation into the offset, and has to follow the assignment
    // of matrix_, which it reads.
    if (kind_ == kTranslation) translation_.attachOwner(this);
    return;
  }
  const Kind before = kind_;
  matrix_ = matrix;
  // A negative determinant means the axes change handedness: axes (-1, 0, 0), (0, 1, 0), (0, 0, 1)
  // give -1. onShell uses this to reverse its loops.
  mirror_ = matrix.determinant3() < 0.0;
  const double largest = matrix.largestAxisScale();
  // The order of the tests matters. The identity also has unit axes, so it is taken out first, and
  // a pure translation would also count as uniform, so hasUnitAxes is asked before settling on
  // kUniform. Perpendicular axes of lengths 2, 2 and 2 give kUniform with scale_ 2; lengths 2, 3
  // and 1 give kOrthogonal.
  if (isIdentity(matrix)) {
    kind_ = kIdentity;
  } else if (matrix.hasDegenerateAxes(kTight)) {
    kind_ = kDegenerate;
  } else if (!matrix.isScaledOrthogonal(kTight)) {
    kind_ = kSkewed;
  } else if (!matrix.isUniformScaledOrthogonal({1e-10, 1e-25 * largest})) {
    kind_ = kOrthogonal;
  } else if (hasUnitAxes(matrix)) {
    kind_ = kTranslation;
    translation_.attachOwner(this);
  } else {
    kind_ = kUniform;
    // This is the one place that sets scale_, so it can be relied on only while the kind is
    // kUniform; other kinds leave an earlier value in it.
    scale_ = largest;
  }
  // Kinds that share the full transform are folded into 1, so going from kUniform to kSkewed
  // re-points nothing, while going from kIdentity (0) to kTranslation (5) does. The comparison
  // comes last because intakeGeometry reads the new kind_.
  const auto routed = [](Kind k) { return k == kIdentity || k == kTranslation ? int(k) : 1; };
  if (routed(before) != routed(kind_)) repointSources();
}

QvGiConveyorGeometry* QvGiXform::intakeGeometry() {
  if (kind_ == kIdentity) return nullptr;
  if (kind_ != kTranslation) return this;
  // Going through optimizedGeometry and not returning translation_ directly makes it take over
  // this stage's current sink first.
  return &translation_.optimizedGeometry();
}

const QvGePoint3d* QvGiXform::points(std::int32_t count, const QvGePoint3d* given) {
  // The array is reused by each primitive, so a second call would overwrite the first result; a
  // handler asks for one array at most.
  points_.assign(given, given + std::max(count, 0));
  for (QvGePoint3d& p : points_) p.applyTransform(matrix_);
  return points_.data();
}

const QvGeVector3d* QvGiXform::unitNormal(const QvGeVector3d* given) {
  if (given == nullptr) return nullptr;
  normal_ = vector(*given);
  // A degenerate matrix can flatten a normal to nothing. The receiver then gets no normal, where
  // the division below would produce NaN components.
  if (isZero(normal_)) return nullptr;
  normal_ = normal_ / normal_.length();
  return &normal_;
}

void QvGiXform::onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                        std::uint32_t first, std::uint32_t count) {
  // The polyline itself is not touched: its own transform acts first and the stage's matrix
  // second, in a local that lasts for the call.
  const QvGeTransform3d m = transform != nullptr ? matrix_ * *transform : matrix_;
  destination().onPline(polyline, &m, first, count);
}

void QvGiXform::onPolyline(std::int32_t count, const QvGePoint3d* given, const QvGeVector3d* normal,
                           const QvGeVector3d* extrusionGiven, std::int32_t marker) {
  const QvGeVector3d* n = unitNormal(normal);
  const QvGeVector3d* e = extrusion(extrusionGiven);
  destination().onPolyline(count, points(count, given), n, e, marker);
}

void QvGiXform::onPolygon(std::int32_t count, const QvGePoint3d* given, const QvGeVector3d* normal,
                          const QvGeVector3d* extrusionGiven) {
  const QvGeVector3d* n = unitNormal(normal);
  const QvGeVector3d* e = extrusion(extrusionGiven);
  destination().onPolygon(count, points(count, given), n, e);
}

void QvGiXform::onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                       const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                       const QvGiVertexAttributes* vertexData) {
  const std::int32_t count = rows > 0 && columns > 0 ? rows * columns : 0;
  // A grid has one face fewer than vertices in each direction: 3 rows of 4 columns give 12
  // vertices and 6 faces, and a single row gives none. The count tells movedFaces how many normals
  // to read.
  const std::int32_t faceCount = rows > 1 && columns > 1 ? (rows - 1) * (columns - 1) : 0;
  destination().onMesh(rows, columns, points(count, vertices), edges, movedFaces(faces, faceCount),
                       movedVertexData(vertexData, count));
}

void QvGiXform::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                        std::int32_t faceListLength, const std::int32_t* faceList,
                        const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                        const QvGiVertexAttributes* vertexData) {
  const QvGePoint3d* moved = points(vertexCount, vertices);
  std::int32_t loops = 0;
  // Each entry at this position is a count, followed by that many indices. A negative count is
  // stepped over by its size but takes no face record: the list 4, 0, 1, 2, 3, -3, 4, 5, 6 counts
  // one loop, so one face normal is read.
  for (std::int32_t at = 0; faceList != nullptr && at < faceListLength; at += std::abs(faceList[at]) + 1)
    loops += faceList[at] > 0;
  faces = movedFaces(faces, loops);
  vertexData = movedVertexData(vertexData, vertexCount);
  // Only a mirroring changes the order of the indices; otherwise the caller's list and edge record
  // go on without a copy.
  if (!mirror_ || faceList == nullptr || faceListLength <= 0) {
    destination().onShell(vertexCount, moved, faceListLength, faceList, edges, faces, vertexData);
    return;
  }
  edges = mirroredEdges(edges, faceList, faceListLength);
  faces_.assign(faceList, faceList + faceListLength);
  for (std::int32_t at = 0; at < faceListLength;) {
    const std::int32_t n = std::abs(faces_[std::size_t(at)]);
    // The count sits at the current position and the first index right after it, so the reversal
    // starts two further on: 4, 0, 1, 2, 3 becomes 4, 0, 3, 2, 1. Loops of two indices or fewer
    // stay as they are, and the end is held inside the list in case the last count runs past it.
    const std::int32_t first = at + 2, last = std::min(at + n, faceListLength - 1);
    if (first < last) std::reverse(faces_.begin() + first, faces_.begin() + last + 1);
    at += n + 1;
  }
  destination().onShell(vertexCount, moved, faceListLength, faces_.data(), edges, faces, vertexData);
}

void QvGiXform::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                const QvGePoint3d& third, const QvGeVector3d* extrusionGiven) {
  if (kind_ == kIdentity) return destination().onCircle3Points(first, second, third, extrusionGiven);
  // A uniform scaling maps circles to circles, so the circle through the three moved points is the
  // moved circle.
  if (kind_ == kUniform)
    return destination().onCircle3Points(point(first), point(second), point(third),
                                         extrusion(extrusionGiven));
  QvGeCircArc3d circle;
  int status = 0;
  circle.setThroughPoints(first, second, third, status);
  // No circle passes through the points, for example when they lie on one line, so the moved
  // points go on as an open polyline.
  if (status != 0) {
    const QvGePoint3d three[3] = {first, second, third};
    return destination().onPolyline(3, points(3, three), nullptr, extrusion(extrusionGiven), -1);
  }
  // The angles are set to a full turn so that the whole circle is sent, wherever the three points
  // lie on it.
  circle.setAngles(0, kTwoPi);
  sendEllipse(QvGeEllipArc3d(circle), nullptr, 0, extrusionGiven);
}

void QvGiXform::setOutputFrame(const QvGeTransform3d* frame) {
  // The frame counts only if it can be inverted, since onCircle needs both directions; null or a
  // failed inversion switches the framing off. The frame is copied, so the caller need not keep
  // it.
  framed_ = frame != nullptr && frame->invertAffine(frameInverse_, 1e-300);
  if (framed_) frame_ = *frame;
}

void QvGiXform::onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                         const QvGeVector3d* extrusionGiven) {
  if (kind_ == kIdentity) return destination().onCircle(center, radius, normal, extrusionGiven);
  if (kind_ == kUniform) {
    normal_ = vector(normal).unitCopy(qvGeDefaultTolerance);
    // The moved normal is taken back to drawing coordinates, where the circle type derives a start
    // direction from it, and that direction is carried out through the frame again.
    if (framed_ && radius != 0.0) {
      // Where the circle's samples start in drawing coordinates, carried to the output.
      const QvGeVector3d drawn = qvTransformTimesVector3d(frameInverse_, vector(normal));
      const QvGeVector3d start =
          qvTransformTimesVector3d(frame_, QvGeCircArc3d(QvGePoint3d(), drawn, 1.0).referenceVector())
              .unitCopy(qvGeDefaultTolerance);
      // The receiver would derive its start from the output normal alone. If a Z normal starts at
      // X and the frame turns by 90 degrees about Z, the normal is unchanged but the drawn start
      // lands on Y, so a full-turn arc starting at Y is sent; without a turn the plain circle is
      // enough.
      if (!start.isCodirectionalWith(QvGeCircArc3d(QvGePoint3d(), normal_, 1.0).referenceVector()))
        return destination().onArc(point(center), radius * scale_, normal_, start, kTwoPi, 2,
                                   extrusion(extrusionGiven));
    }
    return destination().onCircle(point(center), radius * scale_, normal_, extrusion(extrusionGiven));
  }
  // A circle without size has no ellipse to build, so it becomes a polyline of its one moved
  // centre.
  if (radius == 0.0)
    return destination().onPolyline(1, points(1, &center), nullptr, extrusion(extrusionGiven), -1);
  QvGeEllipArc3d ellipse(QvGeCircArc3d(center, normal, radius));
  ellipse.applyTransform(matrix_);
  // The ends are taken after the transform, so they are in output coordinates; both are the start
  // point because the curve is closed.
  const QvGePoint3d ends[2] = {ellipse.startPoint(), ellipse.startPoint()};
  destination().onEllipArc(ellipse, ends, 0, extrusion(extrusionGiven));
}

void QvGiXform::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                             const QvGePoint3d& end, std::int32_t arcKind,
                             const QvGeVector3d* extrusionGiven) {
  if (kind_ == kIdentity)
    return destination().onArc3Points(start, middle, end, arcKind, extrusionGiven);
  if (kind_ == kUniform)
    return destination().onArc3Points(point(start), point(middle), point(end), arcKind,
                                      extrusion(extrusionGiven));
  QvGeCircArc3d arc;
  int status = 0;
  arc.setThroughPoints(start, middle, end, status);
  if (status != 0) {
    const QvGePoint3d four[4] = {start, middle, end, start};
    // Without an arc through the points, arc kind 0 gives the open path of 3 points; other kinds
    // add the start as a fourth point to close it.
    const std::int32_t count = arcKind != 0 ? 4 : 3;
    return destination().onPolyline(count, points(count, four), nullptr, extrusion(extrusionGiven),
                                    -1);
  }
  const QvGePoint3d ends[2] = {point(start), point(end)};
  sendEllipse(QvGeEllipArc3d(arc), ends, 0, extrusionGiven);
}

void QvGiXform::onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                      const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
                      const QvGeVector3d* extrusionGiven) {
  if (kind_ == kIdentity)
    return destination().onArc(center, radius, normal, startVector, sweep, arcKind, extrusionGiven);
  if (kind_ == kUniform) {
    const QvGeVector3d start = vector(startVector);
    // The normal is rebuilt from the moved start and the moved direction a quarter turn further
    // on, so that the same sweep still runs the right way under a mirroring. With x negated,
    // normal Z and start X become start (-1, 0, 0) and quarter (0, 1, 0), whose cross product is
    // (0, 0, -1); moving the normal alone would leave it at +Z and sweep backwards.
    normal_ = start.cross(vector(normal.cross(startVector)));
    return destination().onArc(point(center), radius * scale_, normal_, start, sweep, arcKind,
                               extrusion(extrusionGiven));
  }
  // Angles are measured from the start vector, so the arc runs from 0 to the sweep.
  const QvGeCircArc3d arc(center, normal, startVector, radius, 0.0, sweep);
  sendEllipse(QvGeEllipArc3d(arc), nullptr, arcKind, extrusionGiven);
}

void QvGiXform::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                           std::int32_t arcKind, const QvGeVector3d* extrusionGiven) {
  if (kind_ == kIdentity) return destination().onEllipArc(arc, endPoints, arcKind, extrusionGiven);
  // sendEllipse is given the curve in input coordinates but the ends already moved. Without end
  // points the array only holds fillers and null is passed on.
  const QvGePoint3d ends[2] = {endPoints != nullptr ? point(endPoints[0]) : QvGePoint3d(),
                               endPoints != nullptr ? point(endPoints[1]) : QvGePoint3d()};
  sendEllipse(arc, endPoints != nullptr ? ends : nullptr, arcKind, extrusionGiven);
}

