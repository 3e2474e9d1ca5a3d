/*
 * Turns curve entities, taken strictly in the order given, into closed loops of kit curves. For
 * each entity qvChainCurveEntities has curvesOfEntity append the matching kit curves to the
 * current chain, then compares the entity's own start and end points with the chain's to see
 * whether it closes, goes on or breaks off. Entities are neither sorted nor turned round to make
 * them meet, so the caller has to list them end to start.
 */
#include "kit/modeler/modeler_curve_chains.h"

#include <cmath>
#include <numbers>

#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/spline.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/plane.h"
#include "kit/ge/plane_fitting.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// kSkipped marks a polyline without vertices, which the chaining passes over as if it were not in
// the list.
enum class EntityCurves { kSkipped, kNone, kMade };

QvGeCircArc3d arcOf(const QvDbArc& arc) {
  QvGePoint3d start;
  arc.startPoint(start);
  // Angles count from the start point, which serves as the reference direction: an arc from 30 to
  // 90 degrees becomes one from 0 to 60.
  return QvGeCircArc3d(arc.center(), arc.normal(), start - arc.center(), arc.radius(), 0.0,
                       arc.endAngle() - arc.startAngle());
}

// The lines (and, for a 2D polyline, arcs) of an exploded polyline as kit curves.
void curvesOfPieces(const QvDbEntity& polyline, bool withArcs, QvGeCurveLoop& chain) {
  QvArray<QvRxObjectPtr> pieces;
  // The chain then stays as it was; a closed polyline standing alone would leave it empty, which
  // liesInOnePlane refuses.
  if (polyline.explode(pieces) != eQvOk) return;
  for (int i = 0; i < pieces.length(); ++i) {
    if (const auto* line = dynamic_cast<const QvDbLine*>(pieces[i].get())) {
      QvGePoint3d start, end;
      line->startPoint(start);
      line->endPoint(end);
      chain.push_back(std::make_unique<QvGeLineSeg3d>(start, end));
    } else if (const auto* arc = dynamic_cast<const QvDbArc*>(pieces[i].get()); arc != nullptr && withArcs) {
      chain.push_back(std::make_unique<QvGeCircArc3d>(arcOf(*arc)));
    }
  }
}

// Every curve of a 2D polyline starts at its vertex: one whose end is at its vertex is turned.
void alignToVertices(const QvDb2dPolyline& polyline, QvGeCurveLoop& chain, std::size_t first) {
  const QvDbObjectIteratorPtr vertices = polyline.iterateVertices();
  // Vertex i is paired with the curve at first + i, leaving curves of earlier entities alone. An
  // open polyline of three vertices has two curves, so the walk stops before its last vertex.
  std::size_t at = first;
  for (vertices->start(); !vertices->done() && at < chain.size(); vertices->step(), ++at) {
    const QvDbObjectPtr opened = vertices->entity(kQvDbForRead);
    const auto* vertex = dynamic_cast<const QvDb2dVertex*>(opened.get());
    if (vertex == nullptr) continue;
    const QvGePoint3d position = polyline.worldPointOfVertex(*vertex);
    QvGePoint3d start, end;
    QvGeCurve3d& curve = *chain[at];
    if (!curve.hasStartPoint(start) || !curve.hasEndPoint(end)) continue;
    // An arc from (1,0) to (0,0) at vertex (0,0) is turned to start there. A curve with both ends
    // at the vertex, or neither, is left alone.
    if (!position.equalsWithin(start) && position.equalsWithin(end)) curve.reverseParameter();
  }
}

bool hasVertices(const QvDbEntity& polyline) {
  QvGePoint3d start;
  return dynamic_cast<const QvDbCurve&>(polyline).startPoint(start) == eQvOk;
}

EntityCurves curvesOfEntity(const QvDbEntity& entity, QvGeCurveLoop& chain) {
  if (const auto* polyline = dynamic_cast<const QvDb2dPolyline*>(&entity)) {
    if (!hasVertices(*polyline)) return EntityCurves::kSkipped;
    const std::size_t first = chain.size();
    curvesOfPieces(*polyline, true, chain);
    alignToVertices(*polyline, chain, first);
  } else if (const auto* polyline3d = dynamic_cast<const QvDb3dPolyline*>(&entity)) {
    if (!hasVertices(*polyline3d)) return EntityCurves::kSkipped;
    curvesOfPieces(*polyline3d, false, chain);
  } else if (const auto* light = dynamic_cast<const QvDbPolyline*>(&entity)) {
    if (light->vertexCount() == 0) return EntityCurves::kSkipped;
    for (unsigned i = 0; i < light->vertexCount(); ++i) {
      // Segments of other kinds add no curve, so there can be fewer curves than vertices.
      if (light->segmentKind(i) == QvGiPolyline::kLine) {
        auto segment = std::make_unique<QvGeLineSeg3d>();
        light->lineSegment3d(i, *segment);
        chain.push_back(std::move(segment));
      } else if (light->segmentKind(i) == QvGiPolyline::kArc) {
        auto arc = std::make_unique<QvGeCircArc3d>();
        light->arcSegment3d(i, *arc);
        chain.push_back(std::move(arc));
      }
    }
  } else if (const auto* spline = dynamic_cast<const QvDbSpline*>(&entity)) {
    int degree = 0;
    bool rational = false, closed = false, periodic = false;
    QvGePoint3dArray controlPoints;
    QvGeKnotVector knots;
    QvGeDoubleArray weights;
    double tolerance = 0.0;
    spline->nurbsData(degree, rational, closed, periodic, controlPoints, knots, weights, tolerance);
    knots.setTolerance(1e-9);
    chain.push_back(std::make_unique<QvGeNurbCurve3d>(degree, knots, controlPoints, weights, periodic));
  } else if (const auto* ellipse = dynamic_cast<const QvDbEllipse*>(&entity)) {
    const double ratio = ellipse->radiusRatio();
    chain.push_back(std::make_unique<QvGeEllipArc3d>(
        ellipse->center(), ellipse->majorAxis().unitCopy(), ellipse->minorAxis().unitCopy(), ellipse->majorAxis().length(),
        ellipse->minorAxis().length(), qvEllipseAngle(ellipse->startAngle(), ratio), qvEllipseAngle(ellipse->endAngle(), ratio)));
  } else if (const auto* circle = dynamic_cast<const QvDbCircle*>(&entity)) {
    chain.push_back(std::make_unique<QvGeCircArc3d>(circle->center(), circle->normal(), circle->radius()));
  } else if (const auto* line = dynamic_cast<const QvDbLine*>(&entity)) {
    QvGePoint3d start, end;
    line->startPoint(start);
    line->endPoint(end);
    chain.push_back(std::make_unique<QvGeLineSeg3d>(start, end));
  } else if (const auto* arc = dynamic_cast<const QvDbArc*>(&entity)) {
    chain.push_back(std::make_unique<QvGeCircArc3d>(arcOf(*arc)));
  } else {
    return EntityCurves::kNone;
  }
  return EntityCurves::kMade;
}

bool liesInOnePlane(const QvGeCurveLoop& chain) {
  std::vector<const QvGeCurve3d*> curves;
  for (const auto& curve : chain) curves.push_back(curve.get());
  QvGePlane plane;
  // An empty chain has no plane and is refused like curves that do not share one.
  return !curves.empty() && qvPlaneOfCurves(curves.data(), int(curves.size()), plane) == kQvPlaneFitted;
}

}  // namespace

double qvEllipseAngle(double angle, double ratio) {
  // Without this the end of a full ellipse would gain a turn: for 2 pi the sine comes out a hair
  // below zero, the mapped angle is lifted to about 2 pi, and adding the turn gives 4 pi.
  if (std::abs(angle) < 1e-10 || std::abs(angle - kTwoPi) < 1e-10) return angle;
  // Whole turns are set aside and added back, as atan2 knows only one turn. With ratio 0.5, 45
  // degrees maps to about 26.6 and 405 to about 386.6; -90 is split into -360 and 270 and so stays
  // -90.
  const double turn = std::floor(angle / kTwoPi) * kTwoPi;
  double mapped = std::atan2(ratio * std::sin(angle), std::cos(angle));
  if (mapped < 0.0) mapped += kTwoPi;
  return turn + mapped;
}

QvResultCode qvChainCurveEntities(const std::vector<QvDbEntity*>& entities, std::vector<QvGeCurveLoop>& loops) {
  // Loops are gathered here first, so a refusal leaves the caller's list untouched; on success
  // they go behind what it already holds.
  std::vector<QvGeCurveLoop> closed;
  QvGeCurveLoop chain;
  QvGePoint3d chainStart, previousEnd, start, end;
  bool newChain = true;
  for (const QvDbEntity* entity : entities) {
    if (entity == nullptr) continue;
    const EntityCurves made = curvesOfEntity(*entity, chain);
    if (made == EntityCurves::kSkipped) continue;
    if (made == EntityCurves::kMade) {
      const auto& curve = dynamic_cast<const QvDbCurve&>(*entity);
      curve.startPoint(start);
      curve.endPoint(end);
    }
    if (newChain) chainStart = start;
    // A circle closes at once, its start being its end. Lines (0,0)-(1,0), (1,0)-(1,1) and
    // (1,1)-(0,0) close at the third, whose end meets the chain's start.
    if (end.equalsWithin(chainStart)) {
      if (!liesInOnePlane(chain)) return eQvInvalidInput;
      closed.push_back(std::move(chain));
      // A moved-from vector has no promised content, so it is emptied before the next chain uses
      // it.
      chain.clear();
      newChain = true;
    } else if (newChain) {
      newChain = false;
    } else if (!start.equalsWithin(previousEnd)) {
      // A gap ends the whole walk: the open chain and the entities after it are dropped, while
      // loops closed earlier are still delivered with eQvOk.
      break;
    }
    previousEnd = end;
  }
  for (QvGeCurveLoop& loop : closed) loops.push_back(std::move(loop));
  return eQvOk;
}
