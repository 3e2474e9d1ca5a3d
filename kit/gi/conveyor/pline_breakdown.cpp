/*
 * Walks the requested segments once, in order, and turns them into calls on the given geometry.
 * Straight segments gather in a run that goes out as one polyline when an arc, a dot, a gap or the
 * end of the walk interrupts it, so the output keeps the segment order. The normal and the
 * extrusion are worked out once, before the walk.
 */
#include "kit/gi/conveyor/pline_breakdown.h"

#include <cmath>
#include <vector>

#include "kit/gi/polyline.h"

namespace {

// Exact, with no tolerance: ends that differ in the last bit start a new polyline.
bool samePoint(const QvGePoint3d& a, const QvGePoint3d& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

void qvGiBreakPline(const QvGiPolyline& pline, const QvGeTransform3d* transform,
                    std::uint32_t firstSegment, std::uint32_t segmentCount,
                    QvGiConveyorGeometry& geometry) {
  const std::uint32_t vertices = pline.vertexCount();
  if (vertices == 0) return;
  const std::uint64_t count =
      segmentCount != 0 ? segmentCount : (pline.closed() ? vertices : vertices - 1);
  QvGeTransform3d toPlane;  // the polyline's own plane into the world
  // Only the dots use toPlane: their vertices are read as 2D points, line and arc segments in 3D.
  if (!pline.planeNormal().isParallelWith(qvGeZAxis3d) || pline.planeNormal().z < 0.0)
    toPlane.makePlaneToWorld(pline.planeNormal());
  QvGeVector3d normal = pline.planeNormal();
  if (transform != nullptr) normal = normal.applyTransform(*transform).unitCopy();
  const QvGeVector3d thick = normal * pline.thicknessValue();
  const QvGeVector3d* extrusion = std::fabs(pline.thicknessValue()) > 1e-10 ? &thick : nullptr;
  const auto placed = [&](QvGePoint3d p) {
    return transform != nullptr ? qvTransformTimesPoint3d(*transform, p) : p;
  };
  std::vector<QvGePoint3d> run;
  const auto flush = [&] {
    if (run.size() >= 2)
      geometry.onPolyline(std::int32_t(run.size()), run.data(), &normal, extrusion, -1);
    run.clear();
  };
  // 64 bits, since firstSegment + count may pass the 32-bit range and would wrap.
  for (std::uint64_t i = firstSegment; i < std::uint64_t(firstSegment) + count; ++i) {
    const std::uint32_t at = std::uint32_t(i);
    switch (pline.segmentKindAt(at)) {
      case QvGiPolyline::kLine: {
        QvGeLineSeg3d segment;
        pline.lineSegment3dAt(at, segment);
        const QvGePoint3d start = placed(segment.startPoint());
        // In a closed square whose ends match, the first line adds two points and the other three
        // one each: a single five-point polyline.
        if (run.empty() || !samePoint(run.back(), start)) {
          flush();
          run.push_back(start);
        }
        run.push_back(placed(segment.endPoint()));
        break;
      }
      case QvGiPolyline::kArc: {
        flush();
        QvGeCircArc3d arc;
        pline.arcSegment3dAt(at, arc);
        if (transform != nullptr) arc.applyTransform(*transform);
        geometry.onArc(arc.center(), arc.radius(), arc.normal(), arc.startPoint() - arc.center(),
              arc.endAngle() - arc.startAngle(), 0, extrusion);
        break;
      }
      case QvGiPolyline::kCoincidentVertices:
      case QvGiPolyline::kSinglePoint: {
        flush();
        QvGePoint2d vertex;
        pline.vertexPoint2dAt(at, vertex);
        const QvGePoint3d dot =
            placed(qvTransformTimesPoint3d(toPlane, {vertex.x, vertex.y, pline.elevationValue()}));
        const QvGePoint3d both[2] = {dot, dot};
        geometry.onPolyline(2, both, &normal, extrusion, -1);
        break;
      }
      default:
        // The loop ends here, and the last flush still sends the run gathered so far.
        i = std::uint64_t(firstSegment) + count;  // past the end
    }
  }
  flush();
}
