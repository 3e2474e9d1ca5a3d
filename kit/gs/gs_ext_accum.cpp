/*
 * Measures each primitive through the base accumulator into an empty box, grows that box by half
 * the line's width and merges it into the total. The drawing methods pick a reference point and
 * pass the base call to widened as a lambda; widened gets the margin from halfWidthAt, which needs
 * both the view and the draw context and gives 0 without them. A flag keeps a primitive that the
 * base class hands on to another entry from being grown twice. The functions at the end count the
 * users of the class, registering it for the first and unregistering it for the last.
 */
#include "kit/gs/gs_ext_accum.h"

#include <atomic>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/gi/polyline.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gs/base_view.h"

QV_RX_DEFINE_MEMBERS(QvGsExtAccum, QvGiExtAccum, qvGiNewStage<QvGsExtAccum>)

namespace {

// Null points give the origin; otherwise the array needs at least one element, since no count is
// looked at here.
QvGePoint3d firstOf(const QvGePoint3d* points) { return points != nullptr ? points[0] : QvGePoint3d(0, 0, 0); }

std::atomic<int> registrations{0};

}  // namespace

void QvGsExtAccum::setDrawContext(QvGiConveyorContext* context) {
  QvGiExtAccum::setDrawContext(context);
  // Kept here as well as in the base class, because halfWidthAt reads the lineweight from it for
  // each primitive.
  context_ = context;
}

double QvGsExtAccum::halfWidthAt(const QvGePoint3d& reference) {
  if (view_ == nullptr || context_ == nullptr) return 0.0;
  // The lineweight codes below 0 (by layer, by block, the default) are no widths: only a
  // drawing that leaves them unresolved meets them here, and it is not widened.
  const std::int32_t lineweight = context_->resolvedTraits().lineweight;
  if (lineweight < 0) return 0.0;
  const std::int32_t pixels = view_->lineweightToPixels(lineweight);
  if (pixels <= 1) return 0.0;
  const QvGeTransform3d toDevice = const_cast<QvGsBaseVectorizeView*>(view_)->worldToDeviceMatrix();
  // The up vector serves as a measuring stick: both its ends are mapped to the device and their
  // distance is the scale. It is laid at the reference point because under perspective the scale
  // differs from place to place.
  QvGePoint3d p = reference, q = reference + view_->upVector();
  const double unit = (q.applyTransform(toDevice) - p.applyTransform(toDevice)).length();
  // With 4 pixels and an up vector of length 1 that covers 2 device units, the margin is 0.5 * 4 /
  // 2 = 1 drawing unit. A stick that maps to zero length gives 0 instead of a division by zero.
  return unit > 0.0 ? 0.5 * pixels / unit : 0.0;
}

template <class Draw>
void QvGsExtAccum::widened(const QvGePoint3d& reference, Draw draw) {
  // A primitive the inner accumulator hands on to another entry is widened once, as itself.
  if (nested_) return draw();
  // The destructor clears the flag even when draw throws, so the next primitive counts as an
  // outermost one again.
  struct Nesting {
    bool& flag;
    explicit Nesting(bool& f) : flag(f) { flag = true; }
    ~Nesting() { flag = false; }
  } nesting(nested_);
  QvGeExtents3d collected;
  // The total is set aside and replaced by an empty box so that the margin reaches this primitive
  // alone; growing the total itself would add another margin with each primitive.
  extents(collected);
  setExtents(QvGeExtents3d());
  draw();
  QvGeExtents3d part;
  // When draw added nothing there is no box to grow, and the total goes back as it was.
  if (extents(part)) {
    const double e = halfWidthAt(reference);
    // The margin goes on all three axes whatever the line's direction: a part from (0,0,0) to
    // (10,0,0) with e = 0.5 becomes (-0.5,-0.5,-0.5) to (10.5,0.5,0.5).
    if (e > 0.0) part.set(part.minPoint() - QvGeVector3d(e, e, e), part.maxPoint() + QvGeVector3d(e, e, e));
    collected.addExtents(part);
  }
  setExtents(collected);
}

void QvGsExtAccum::onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                           std::uint32_t firstSegment, std::uint32_t segmentCount) {
  // The reference is the transform's translation, not a vertex of the polyline; without a
  // transform it is the default point.
  const QvGePoint3d reference = transform != nullptr ? QvGePoint3d(0, 0, 0) + transform->translationPart() : QvGePoint3d();
  widened(reference, [&] { QvGiExtAccum::onPline(polyline, transform, firstSegment, segmentCount); });
}

void QvGsExtAccum::onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                              const QvGeVector3d* extrusion, std::int32_t baseMarker) {
  // Capturing by reference is enough, as widened runs the lambda before it returns.
  widened(firstOf(points), [&] { QvGiExtAccum::onPolyline(count, points, normal, extrusion, baseMarker); });
}

void QvGsExtAccum::onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                             const QvGeVector3d* extrusion) {
  widened(firstOf(points), [&] { QvGiExtAccum::onPolygon(count, points, normal, extrusion); });
}

void QvGsExtAccum::onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                          const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                          const QvGiVertexAttributes* vertexData) {
  widened(firstOf(vertices), [&] { QvGiExtAccum::onMesh(rows, columns, vertices, edges, faces, vertexData); });
}

void QvGsExtAccum::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
                           const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
                           const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) {
  widened(firstOf(vertices), [&] {
    QvGiExtAccum::onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
  });
}

void QvGsExtAccum::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second, const QvGePoint3d& third,
                                   const QvGeVector3d* extrusion) {
  widened(first, [&] { QvGiExtAccum::onCircle3Points(first, second, third, extrusion); });
}

void QvGsExtAccum::onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                            const QvGeVector3d* extrusion) {
  // The scale at the center stands for the whole circle, although the center is not on the curve.
  widened(center, [&] { QvGiExtAccum::onCircle(center, radius, normal, extrusion); });
}

void QvGsExtAccum::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                                std::int32_t arcKind, const QvGeVector3d* extrusion) {
  widened(start, [&] { QvGiExtAccum::onArc3Points(start, middle, end, arcKind, extrusion); });
}

void QvGsExtAccum::onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                         const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
                         const QvGeVector3d* extrusion) {
  widened(center,
          [&] { QvGiExtAccum::onArc(center, radius, normal, startVector, sweep, arcKind, extrusion); });
}

void QvGsExtAccum::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                              const QvGeVector3d* extrusion) {
  widened(arc.center(), [&] { QvGiExtAccum::onEllipArc(arc, endPoints, arcKind, extrusion); });
}

void QvGsExtAccum::onNurbs(const QvGeNurbCurve3d& curve) {
  widened(curve.startPoint(), [&] { QvGiExtAccum::onNurbs(curve); });
}

void QvGsExtAccum::onText(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
                          const char16_t* characters, std::int32_t count, bool raw, const QvGiTextStyle* style,
                          const QvGeVector3d* extrusion) {
  widened(position,
          [&] { QvGiExtAccum::onText(position, direction, up, characters, count, raw, style, extrusion); });
}

void QvGsExtAccum::onShape(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
                           std::int32_t shapeNumber, const QvGiTextStyle* style, const QvGeVector3d* extrusion) {
  widened(position, [&] { QvGiExtAccum::onShape(position, direction, up, shapeNumber, style, extrusion); });
}

bool qvRegisterGsExtAccum() {
  // A refused call leaves the count alone, so only a call that returned true is to be matched by
  // an unregistering one.
  if (QvGiExtAccum::staticClass() == nullptr) return false;
  if (registrations++ == 0) QvGsExtAccum::registerClass();
  return true;
}

void qvUnregisterGsExtAccum() {
  if (--registrations > 0) return;
  // An extra call takes the count from 0 to -1; setting it back to 0 lets the next registration
  // find 0 and register the class.
  registrations = 0;
  if (QvGsExtAccum::staticClass() != nullptr) QvGsExtAccum::unregisterClass();
}
