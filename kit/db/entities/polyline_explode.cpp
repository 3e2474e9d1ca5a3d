// Polylines taken apart: a lightweight or 2D polyline into the lines and arcs of its segments,
// a 3D polyline into the lines of its segments (control points of a spline frame left out).
#include <cmath>
#include <vector>

#include "kit/db/entities/arc.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/tolerance.h"

namespace {

// The same limit that segmentKind uses, so a segment drawn as a line because of its bulge is also
// exploded into a line.
constexpr double kStraightBulge = 1e-10;

constexpr int kControlPoint = 1;

// What the pieces of a planar polyline take from it: its plane, elevation and thickness.
template <class Impl>
QvGePoint3d worldPoint(const Impl& impl, const QvGePoint2d& point) {
  return impl.planeToWorld(QvGePoint3d(point.x, point.y, impl.elevation));
}

// An arc when the bulge is finite and above 1e-10 and the chord is not too short to bend.
bool bends(const QvGePoint2d& start, const QvGePoint2d& end, double bulge) {
  // Half the chord is measured against the tolerance. A segment refused here still becomes a line
  // piece, possibly of no length, so the number of pieces does not depend on the bulges.
  return std::isfinite(bulge) && std::fabs(bulge) > kStraightBulge &&
         (end - start).length() / 2 > qvGeDefaultTolerance.equalVector;
}

template <class Impl>
QvRxObjectPtr arcPiece(const Impl& impl, const QvGePoint2d& start, const QvGePoint2d& end,
                       double bulge) {
  const QvGeCircArc2d flat(start, end, bulge);
  // The direction from the centre to the segment's start vertex, measured in the polyline's plane;
  // both angles of the arc are derived from it.
  const double from = (start - flat.center()).polarAngle();
  // The bulge is the tangent of a quarter of the sweep: 1 gives 4 · atan(1) = π, a half circle.
  // The sign is dropped here and decides only the direction below.
  const double sweep = std::fabs(4.0 * std::atan(bulge));
  QvSmartPtr<QvDbArc> arc = QvDbArc::newInstance();
  arc->assignNormal(impl.normal);
  arc->assignCenter(worldPoint(impl, flat.center()));
  arc->assignRadius(flat.radius());
  // The arc entity runs counterclockwise, so a negative bulge swaps its ends. From (0,0) to (2,0)
  // the centre is (1,0) and the start lies at π: bulge 1 gives π to 2π, bulge -1 gives 0 to π. In
  // the second case the arc's start point is the segment's end vertex.
  arc->assignStartAngle(bulge > 0 ? from : from - sweep);
  arc->assignEndAngle(bulge > 0 ? from + sweep : from);
  arc->assignThickness(impl.thicknessValue);
  return QvRxObjectPtr(arc);
}

template <class Impl>
QvRxObjectPtr linePiece(const Impl& impl, const QvGePoint2d& start, const QvGePoint2d& end) {
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  // The end points go in as world points, while the normal and thickness give the line the same
  // extrusion as the polyline.
  line->assignStartPoint(worldPoint(impl, start));
  line->assignEndPoint(worldPoint(impl, end));
  line->assignNormal(impl.normal);
  line->assignThickness(impl.thicknessValue);
  return QvRxObjectPtr(line);
}

template <class Impl>
QvRxObjectPtr segmentPiece(const Impl& impl, const QvGePoint2d& start, const QvGePoint2d& end, double bulge) {
  return bends(start, end, bulge) ? arcPiece(impl, start, end, bulge) : linePiece(impl, start, end);
}

// The segments of count vertices: one per vertex when closed, else one fewer; a single vertex
// gives one segment of no length.
std::size_t segmentCount(std::size_t count, bool closed) { return count == 1 ? 1 : closed ? count : count - 1; }

void appendWithProperties(QvArray<QvRxObjectPtr>& pieces, QvRxObjectPtr piece, const QvDbEntity& source) {
  // The cast is unchecked, so a piece must be an entity; the arcs and lines made in these
  // functions are.
  static_cast<QvDbEntity*>(piece.get())->copyPropertiesFrom(&source, true);
  pieces.append(piece);
}

}  // namespace

QvResultCode QvDb2dPolyline::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  // Vertices are gathered first because each segment needs its successor and a closed polyline
  // needs its first vertex again at the end. The bulge stays with the vertex where its segment
  // starts.
  std::vector<std::pair<QvGePoint2d, double>> taken;
  for (QvDbObjectIteratorPtr it = iterateVertices(); !it->done(); it->step()) {
    QvDb2dVertexPtr vertex = QvDb2dVertexPtr::cast(it->entity(kQvDbForRead).get());
    // Skipping a control point here joins the vertices on either side of it directly.
    if (!vertex || vertex->vertexKind() == kControlPoint) continue;
    taken.emplace_back(QvGePoint2d(vertex->position().x, vertex->position().y), vertex->bulge());
  }
  // Returns before anything is appended. On success the new pieces are added after whatever the
  // caller's array already holds.
  if (taken.empty()) return eQvGeDegenerateGeometry;
  const std::size_t segments = segmentCount(taken.size(), isClosedCurve());
  for (std::size_t i = 0; i < segments; ++i) {
    const auto& [start, bulge] = taken[i];
    // The remainder leads the last vertex of a closed polyline back to the first. With one vertex,
    // (0 + 1) % 1 is 0, so start and end coincide and bends turns the segment into a line of no
    // length.
    appendWithProperties(pieces, segmentPiece(*polylineImpl(), start, taken[(i + 1) % taken.size()].first, bulge), *this);
  }
  return eQvOk;
}

QvResultCode QvDb3dPolyline::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  std::vector<QvGePoint3d> taken;
  for (QvDbObjectIteratorPtr it = iterateVertices(); !it->done(); it->step()) {
    QvSmartPtr<QvDb3dPolylineVertex> vertex = QvSmartPtr<QvDb3dPolylineVertex>::cast(it->entity(kQvDbForRead).get());
    // Positions are used as they are, because the vertices of a 3D polyline share no plane or
    // elevation that would need converting.
    if (vertex && vertex->vertexKind() != kControlPoint) taken.push_back(vertex->position());
  }
  if (taken.empty()) return eQvGeDegenerateGeometry;
  const std::size_t segments = segmentCount(taken.size(), isClosedCurve());
  for (std::size_t i = 0; i < segments; ++i) {
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignStartPoint(taken[i]);
    // Wraps to the first vertex for the closing segment; a single vertex gives a line from the
    // point to itself.
    line->assignEndPoint(taken[(i + 1) % taken.size()]);
    appendWithProperties(pieces, QvRxObjectPtr(line), *this);
  }
  return eQvOk;
}

QvResultCode QvDbPolyline::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  const QvDbPolylineImpl& impl = *polylineImpl();
  const std::size_t count = impl.points.size();
  if (count == 0) return eQvGeDegenerateGeometry;
  const std::size_t segments = segmentCount(count, impl.closed);
  for (std::size_t i = 0; i < segments; ++i) {
    // The bulge array can be empty when all segments are straight, so a missing entry counts as 0
    // and gives a line.
    const double bulge = i < impl.bulges.size() ? impl.bulges[i] : 0.0;
    // Works straight from the stored arrays, with no vertex objects to open, but shares
    // segmentPiece with the 2D polyline, so equal geometry gives equal pieces.
    appendWithProperties(pieces, segmentPiece(impl, impl.points[i], impl.points[(i + 1) % count], bulge), *this);
  }
  return eQvOk;
}
