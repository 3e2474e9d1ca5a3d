/*
 * Collects the curves a wire body draws, sorts them into one chain and turns the chain into a
 * database entity. The draw callbacks bring each curve into world coordinates and store a copy in
 * segments, which the later steps share. qvEntityFromSegments then orders the curves, checks that
 * they join and picks the entity. The order matters: the fill methods take a vertex from the start
 * of each curve and rely on the next curve starting where it ends.
 */
#include "kit/modeler/wire_polyline.h"

#include <cmath>

#include "kit/db/entities/spline.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/plane_fitting.h"
#include "kit/modeler/render/brep_renderer.h"
#include "kit/rx/error.h"

namespace {

// Ends of the drawn curves meet within this.
constexpr QvGeTolerance kEndTolerance{1e-8, 1e-8};

// Joining, closing and the chain check all use this one test, so they agree on which ends touch.
bool meets(const QvGePoint3d& a, const QvGePoint3d& b) { return a.equalsWithin(b, kEndTolerance); }

QvGePoint3d startOf(const QvGeCurve3d& curve) {
  QvGePoint3d p;
  curve.hasStartPoint(p);
  return p;
}

QvGePoint3d endOf(const QvGeCurve3d& curve) {
  QvGePoint3d p;
  curve.hasEndPoint(p);
  return p;
}

// Whether the chain ends where it starts.
bool chainCloses(const std::vector<std::unique_ptr<QvGeCurve3d>>& curves) {
  return !curves.empty() && meets(startOf(*curves.front()), endOf(*curves.back()));
}

}  // namespace

// Neighbouring points share an end, so 4 points give 3 segments; a count of 1, 0 or less gives
// none.
void PolylineFromSATBuilder::Segments::onPolyline(std::int32_t count, const QvGePoint3d* points) {
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    curves.push_back(std::make_unique<QvGeLineSeg3d>(points[i], points[i + 1]));
    ++lineCount;
  }
}

void PolylineFromSATBuilder::Segments::onEllipArc(const QvGeEllipArc3d& arc) {
  curves.push_back(std::make_unique<QvGeEllipArc3d>(arc));
  ++arcCount;
}

// nurbsCount has to rise with every NURBS curve stored, because qvEntityFromSegments relies on it
// to know that one is in the list.
void PolylineFromSATBuilder::Segments::onNurbs(const QvGeNurbCurve3d& curve) {
  curves.push_back(std::make_unique<QvGeNurbCurve3d>(curve));
  ++nurbsCount;
}

// Grows the chain in place, one position per turn, by taking the first remaining curve that
// touches either end. Drawn as b-c, a-b, c-d, the chain starts as b-c; a-b ends at b and goes to
// the front, then c-d goes to the back.
void PolylineFromSATBuilder::Segments::orderSegments() {
  const std::size_t m = curves.size();
  if (m == 0) throw QvError_InvalidIndex();
  // The chain holds positions 0 to i - 1; its end is the curve at i - 1.
  for (std::size_t i = 1; i < m; ++i) {
    const QvGePoint3d end = endOf(*curves[i - 1]);
    const QvGePoint3d first = startOf(*curves.front());
    // When no curve fits, the one at i counts as the chain's new end. Later curves go in before or
    // after that pair, never between, so the gap remains for isChained to find.
    for (std::size_t k = i; k < m; ++k) {
      const QvGePoint3d sk = startOf(*curves[k]);
      const QvGePoint3d ek = endOf(*curves[k]);
      // The back of the chain is tried first; a curve that could go at either end is appended.
      const bool append = meets(end, sk) || meets(end, ek);
      const bool front = !append && (meets(first, ek) || meets(first, sk));
      if (!append && !front) continue;
      // A curve to append must start at the chain's end: after a-b, a curve c-b is turned into
      // b-c. One that touches with both its ends is left as drawn.
      if (meets(end, ek) && !meets(end, sk)) curves[k]->reverseParameter();
      // A curve put in front must end where the chain starts, so one that touches with its start
      // is turned round.
      if (front && !meets(first, ek)) curves[k]->reverseParameter();
      std::unique_ptr<QvGeCurve3d> taken = std::move(curves[k]);
      curves.erase(curves.begin() + std::ptrdiff_t(k));
      // k is never below i, so the erase leaves the chain's positions alone. Either insertion
      // makes the chain fill positions 0 to i, as the next turn expects.
      curves.insert(curves.begin() + (append ? std::ptrdiff_t(i) : 0), std::move(taken));
      break;
    }
  }
}

// Checks neighbours only, so it is meaningful after orderSegments; a single curve counts as
// chained.
bool PolylineFromSATBuilder::Segments::isChained() const {
  for (std::size_t i = 1; i < curves.size(); ++i)
    if (!meets(startOf(*curves[i]), endOf(*curves[i - 1]))) return false;
  return true;
}

void PolylineFromSATBuilder::fill3dPolyline(QvDb3dPolyline& polyline) const {
  const auto& curves = segments.curves;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    if (curves[i]->kind() != kLineSeg3d) continue;
    QvSmartPtr<QvDb3dPolylineVertex> vertex = QvDb3dPolylineVertex::newInstance();
    // A segment gives only its start, since its end is the start of the next one; the last segment
    // adds its end as well. A closed square therefore has five vertices, the last on the first.
    vertex->assignPosition(startOf(*curves[i]));
    polyline.appendVertexEntity(vertex.get());
    if (i + 1 == curves.size()) {
      QvSmartPtr<QvDb3dPolylineVertex> last = QvDb3dPolylineVertex::newInstance();
      last->assignPosition(endOf(*curves[i]));
      polyline.appendVertexEntity(last.get());
    }
  }
  if (chainCloses(curves)) polyline.markClosed();
}

// Works in two passes: the first gathers points to find the plane, the second turns each curve
// into a vertex in that plane's coordinates.
void PolylineFromSATBuilder::fillLwPolyline(QvDbPolyline& polyline) const {
  const auto& curves = segments.curves;
  QvGePoint3dArray points;
  for (const auto& curve : curves) {
    if (curve->kind() == kLineSeg3d) {
      points.append(startOf(*curve));
    } else if (curve->kind() == kEllipArc3d) {
      QvGePoint3dArray samples;
      // The two ends of an arc do not fix its plane, so points along it are taken too.
      curve->samplePointsByCountNoParams(5, samples);
      for (const QvGePoint3d& p : samples) points.append(p);
    }
  }
  // The chain's far end too: without it two straight edges give two points, and the plane
  // guessed through them can miss the third corner.
  if (!curves.empty() && curves.back()->kind() == kLineSeg3d) points.append(endOf(*curves.back()));
  QvGePlane plane;
  if (qvFitPlaneToPoints(points.isEmpty() ? nullptr : &points[0], int(points.length()), plane) != 0 && !points.isEmpty()) {
    // No plane could be fitted, as for points on one line. Any plane through that line will do, so
    // the normal is taken perpendicular to the direction from the first point to the last one that
    // differs from it.
    for (std::size_t i = points.length() - 1; i >= 1; --i) {
      if (points[i].equalsWithin(points[0])) continue;
      plane = QvGePlane(points[0], (points[i] - points[0]).somePerpendicular());
      break;
    }
  }
  const QvGeVector3d normal = plane.normal();
  polyline.assignNormal(normal);
  QvGeTransform3d toPlane;
  toPlane.makeWorldToPlane(normal);
  double elevation = 0.0;
  for (std::size_t j = 0; j < curves.size(); ++j) {
    QvGePoint3d p = startOf(*curves[j]);
    QvGePoint3d q = endOf(*curves[j]);
    p.applyTransform(toPlane);
    q.applyTransform(toPlane);
    // Vertices are stored as x and y only; their common height along the normal is taken from the
    // first curve's start.
    if (j == 0) elevation = p.z;
    const QvGeCurve3d& curve = *curves[j];
    if (curve.kind() == kLineSeg3d) {
      polyline.insertVertex(polyline.vertexCount(), QvGePoint2d(p.x, p.y), 0.0, -1.0, -1.0);
    } else if (curve.kind() == kEllipArc3d) {
      const auto& arc = static_cast<const QvGeEllipArc3d&>(curve);
      // A bulge is the tangent of a quarter of the arc's sweep: a quarter circle gives tan(pi / 8)
      // = 0.414214.
      double bulge = std::tan((arc.endAngle() - arc.startAngle()) / 4.0);
      // The sign of a bulge is relative to the polyline's normal, so an arc that turns about the
      // opposite direction gets a negative one.
      if (!arc.normal().isCodirectionalWith(normal)) bulge = -bulge;
      polyline.insertVertex(polyline.vertexCount(), QvGePoint2d(p.x, p.y), bulge, -1.0, -1.0);
    }
    if (j + 1 == curves.size()) polyline.insertVertex(polyline.vertexCount(), QvGePoint2d(q.x, q.y), 0.0, -1.0, -1.0);
  }
  polyline.assignElevation(elevation);
  if (!curves.empty()) polyline.assignClosed(chainCloses(curves));
}

void PolylineFromSATBuilder::drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                                          std::int32_t) {
  const QvGeTransform3d m = modelToWorldTransform();
  // A negative count is taken as 0, as the range would otherwise end before it starts.
  std::vector<QvGePoint3d> world(points, points + (count > 0 ? count : 0));
  for (QvGePoint3d& p : world) p.applyTransform(m);
  segments.onPolyline(count, world.data());
}

void PolylineFromSATBuilder::drawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) {
  drawEllipArc(QvGeEllipArc3d(QvGeCircArc3d(center, normal, radius)), nullptr, 0);
}

void PolylineFromSATBuilder::drawCircle3Points(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c) {
  const QvGeCircArc3d through(a, b, c);
  // Only centre, normal and radius are carried over, which gives the whole circle; drawArc3Points
  // passes the three-point arc on unchanged.
  drawEllipArc(QvGeEllipArc3d(QvGeCircArc3d(through.center(), through.normal(), through.radius())), nullptr, 0);
}

void PolylineFromSATBuilder::drawArc3Points(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c,
                                            std::int32_t) {
  drawEllipArc(QvGeEllipArc3d(QvGeCircArc3d(a, b, c)), nullptr, 0);
}

void PolylineFromSATBuilder::drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d*, std::int32_t) {
  QvGeEllipArc3d world(arc);
  // Circles and three-point arcs arrive here untransformed, so the model transform is applied just
  // once.
  world.applyTransform(modelToWorldTransform());
  segments.onEllipArc(world);
}

void PolylineFromSATBuilder::drawNurbs(const QvGeNurbCurve3d& curve) {
  QvGeNurbCurve3d world(curve);
  world.applyTransform(modelToWorldTransform());
  segments.onNurbs(world);
}

QvDbEntityPtr qvEntityFromSegments(PolylineFromSATBuilder& builder, std::int32_t type) {
  PolylineFromSATBuilder::Segments& segments = builder.segments;
  segments.orderSegments();
  if (!segments.isChained()) return QvDbEntityPtr();
  if (segments.nurbsCount > 0) {
    const QvGeNurbCurve3d* nurbs = nullptr;
    for (const auto& curve : segments.curves)
      if (curve->kind() == kNurbCurve3d) {
        // The first NURBS curve in chain order defines the spline, in the direction that
        // orderSegments gave it.
        nurbs = static_cast<const QvGeNurbCurve3d*>(curve.get());
        break;
      }
    int degree = 0;
    bool rational = false;
    bool periodic = false;
    QvGeKnotVector knots;
    QvGePoint3dArray controlPoints;
    QvGeDoubleArray weights;
    nurbs->getDefinition(degree, rational, periodic, knots, controlPoints, weights);
    QvSmartPtr<QvDbSpline> spline = QvDbSpline::newInstance();
    spline->assignNurbs(degree, rational, nurbs->isClosed(), periodic, controlPoints, knots, weights,
                        qvGeDefaultTolerance.equalPoint);
    return QvDbEntityPtr(spline);
  }
  if (type == 16) {
    QvSmartPtr<QvDb3dPolyline> polyline = QvDb3dPolyline::newInstance();
    builder.fill3dPolyline(*polyline);
    return QvDbEntityPtr(polyline);
  }
  QvSmartPtr<QvDbPolyline> polyline = QvDbPolyline::newInstance();
  builder.fillLwPolyline(*polyline);
  return QvDbEntityPtr(polyline);
}

QvDbEntityPtr qvEntityFromWireBody(QvModelerGeometry* body, std::int32_t type) {
  PolylineFromSATBuilder builder;
  QvBrBrep brep;
  // A null body is never asked for its brep. In both failing cases the builder stays empty and
  // orderSegments throws.
  if (body != nullptr && body->brepOfBody(brep)) {
    QvBrepRendererImpl renderer;
    renderer.setBrepSource(&brep);
    renderer.draw(&builder, kQvBrepDrawAllEdges, nullptr);
  }
  // A body that drew nothing (none, or one that cannot be walked) is refused by the ordering.
  return qvEntityFromSegments(builder, type);
}
