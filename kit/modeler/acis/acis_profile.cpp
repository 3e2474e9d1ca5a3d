#include "kit/modeler/acis/acis_profile.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kit/ge/line3d.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"

namespace ACIS {

namespace {

constexpr double kNoLength = 1e-10;
constexpr double kFullTurn = 6.2831853071795862;
// The link slots of a face's surface and an edge's curve.
constexpr std::size_t kFaceSurface = 5;
constexpr std::size_t kEdgeCurve = 4;

}  // namespace

bool readShape(File& model, const Shape& shape, const char* date) {
  if (!model.readModelText(shapeText(shape, date))) return false;
  // The text's records stand from the body on (a header record the reading adds comes first).
  const std::int64_t base = model.firstBody() != nullptr ? model.firstBody()->recordIndex() : 0;
  std::vector<std::pair<Entity*, const QvGeNurbSurface*>> faces;
  std::vector<std::pair<Entity*, const QvGeCurve3d*>> edges;
  for (std::size_t f = 0; f < shape.faces.size(); ++f)
    if (shape.faces[f].kitSurface) faces.emplace_back(model.entityAt(base + shapeFaceRecord(shape, f)), shape.faces[f].kitSurface.get());
  for (std::size_t e = 0; e < shape.edges.size(); ++e)
    if (shape.edges[e].kitCurve) edges.emplace_back(model.entityAt(base + shapeEdgeRecord(shape, e)), shape.edges[e].kitCurve.get());
  std::vector<Entity*> standIns;
  for (const auto& [entity, surface] : faces) {
    auto* face = dynamic_cast<Face*>(entity);
    if (face == nullptr) raise(ErrorCode::kBadToken);
    standIns.push_back(face->link(kFaceSurface));
    face->setLink(kFaceSurface, model.make<Spline>(*surface));
  }
  for (const auto& [entity, curve] : edges) {
    auto* edge = dynamic_cast<Edge*>(entity);
    if (edge == nullptr) raise(ErrorCode::kBadToken);
    edge->setLink(kEdgeCurve, curveFromKitCurve(model, *curve));
  }
  for (Entity* standIn : standIns) model.removeEntity(standIn);
  model.renumber();
  model.rebuildIndexTables();
  return true;
}

void ProfileEdge::reverse() {
  curve->reverseParameter();
  std::swap(from, to);
  // A closed edge's one corner goes where the turned curve now starts.
  if (from.equalsWithin(to)) {
    QvGeInterval range;
    curve->getInterval(range);
    from = to = curve->evaluatePoint(range.lowerBound());
  }
}

ProfileEdge ProfileEdge::movedBy(const QvGeTransform3d& motion) const {
  std::unique_ptr<QvGeCurve3d> moved(static_cast<QvGeCurve3d*>(curve->clone()));
  moved->applyTransform(motion);
  return {std::move(moved), qvTransformTimesPoint3d(motion, from), qvTransformTimesPoint3d(motion, to)};
}

bool readProfile(Face& face, std::vector<ProfileLoop>& loops) {
  bool usable = true;
  walkChain(face.firstLoop(), [](Loop& loop) { return loop.next(); }, [&](Loop& loop) {
    ProfileLoop edges;
    walkRing(loop.startCoedge(), [](Coedge& coedge) { return coedge.next(); }, [&](Coedge& coedge) {
      Edge* edge = coedge.edge();
      std::unique_ptr<QvGeCurve3d> curve = edge != nullptr ? coedge.orientedCurve() : nullptr;
      if (curve == nullptr ||
          (curve->kind() != kLineSeg3d && curve->kind() != kEllipArc3d && curve->kind() != kNurbCurve3d)) {
        usable = false;
        return;
      }
      const Vertex* start = coedge.isForward() ? edge->startVertex() : edge->endVertex();
      const Vertex* end = coedge.isForward() ? edge->endVertex() : edge->startVertex();
      if (start == nullptr || end == nullptr) {
        usable = false;
        return;
      }
      edges.push_back({std::move(curve), start->position(), end->position()});
      if (edges.back().isLine() && edges.back().from.distance(edges.back().to) <= kNoLength) usable = false;
    });
    if (edges.empty()) usable = false;
    loops.push_back(std::move(edges));
  });
  return usable && !loops.empty();
}

double loopArea(const ProfileLoop& loop, const QvGeVector3d& normal) {
  constexpr int kSamples = 32;
  std::vector<QvGePoint3d> points;
  for (const ProfileEdge& edge : loop) {
    QvGeInterval range;
    edge.curve->getInterval(range);
    const int steps = edge.isLine() ? 1 : kSamples;
    for (int i = 0; i < steps; ++i)
      points.push_back(edge.curve->evaluatePoint(range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / steps));
  }
  double twice = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QvGeVector3d a = points[i] - points.front(), b = points[(i + 1) % points.size()] - points.front();
    twice += a.cross(b).dot(normal);
  }
  return twice / 2;
}

void orientLoops(std::vector<ProfileLoop>& loops, const QvGeVector3d& normal) {
  double outer = 0;
  for (const ProfileLoop& loop : loops) {
    const double area = loopArea(loop, normal);
    if (std::abs(area) > std::abs(outer)) outer = area;
  }
  if (outer < 0) reverseLoops(loops);
}

void reverseLoops(std::vector<ProfileLoop>& loops) {
  for (ProfileLoop& loop : loops) {
    std::reverse(loop.begin(), loop.end());
    for (ProfileEdge& edge : loop) edge.reverse();
  }
}

std::string ellipseCurveText(const QvGeEllipArc3d& arc) {
  return "ellipse-curve " + satNumbers(shapeTriple(arc.center())) + " " + satNumbers(shapeTriple(arc.normal())) + " " +
         satNumbers(shapeTriple(arc.majorAxis() * arc.majorRadius())) + " " +
         satNumber(arc.minorRadius() / arc.majorRadius()) + " I I";
}

QvGeNurbSurface translationalSurface(const QvGeNurbCurve3d& curve, const QvGeVector3d& offset) {
  const int count = curve.controlPointCount();
  const bool rational = curve.isRational();
  QvArray<QvGePoint3d> points;
  QvArray<double> weights;
  for (int i = 0; i < count; ++i) {
    points.append(curve.controlPointAt(i));
    points.append(curve.controlPointAt(i) + offset);
    if (!rational) continue;
    weights.append(curve.weightAt(i));
    weights.append(curve.weightAt(i));
  }
  QvGeDoubleArray along;
  for (const double knot : {0.0, 0.0, 1.0, 1.0}) along.append(knot);
  QvGeNurbSurface surface;
  surface.setDefinition(curve.degree(), 1, rational ? 8 : 0, 0, count, 2, points, weights, curve.knotVector(),
                        QvGeKnotVector(along, 1e-9));
  return surface;
}

int addProfileEdge(Shape& shape, const ProfileEdge& edge) {
  const ShapeTriple from = shapeTriple(edge.from), to = shapeTriple(edge.to);
  if (const QvGeNurbCurve3d* nurbs = edge.nurbs()) {
    QvGeInterval range;
    nurbs->getInterval(range);
    shape.edges.push_back({shape.vertex(from), shape.vertex(to), range.lowerBound(), range.upperBound(), std::string(),
                           std::make_shared<const QvGeNurbCurve3d>(*nurbs)});
    return int(shape.edges.size()) - 1;
  }
  if (const QvGeEllipArc3d* arc = edge.arc()) {
    // A closed edge runs from its ellipse's angle 0, its one corner there.
    if (arc->endAngle() - arc->startAngle() >= kFullTurn - kNoLength) {
      // The edge's own corner where it lies there (a corner on an axis stays exactly where it
      // is when the edge is turned about that axis).
      const QvGePoint3d start = arc->center() + arc->majorAxis() * arc->majorRadius();
      const int corner = shape.vertex(shapeTriple(start.distance(edge.from) <= 1e-9 ? edge.from : start));
      shape.edges.push_back({corner, corner, 0, kFullTurn, ellipseCurveText(*arc)});
    } else {
      shape.edges.push_back({shape.vertex(from), shape.vertex(to), arc->startAngle(), arc->endAngle(), ellipseCurveText(*arc)});
    }
  }
  else
    shape.straightEdge(from, to, false);
  return int(shape.edges.size()) - 1;
}

// The loops of the profile face made to run counter-clockwise about the unit normal where they
// bound it and clockwise round its holes (the loop bounding most taken as the outer one);
// false when the face's edges cannot be read.
bool orientProfileLoops(Face& face, const QvGeVector3d& normal) {
  std::vector<ProfileLoop> profile;
  try {
    if (!readProfile(face, profile)) return false;
  } catch (const ABException&) {
    return false;
  }
  std::vector<Loop*> loops;
  walkChain(face.firstLoop(), [](Loop& loop) { return loop.next(); }, [&](Loop& loop) { loops.push_back(&loop); });
  if (loops.size() != profile.size() || loops.empty()) return false;
  std::vector<double> areas;
  for (const ProfileLoop& loop : profile) areas.push_back(loopArea(loop, normal));
  const std::size_t outer = std::size_t(
      std::max_element(areas.begin(), areas.end(), [](double a, double b) { return std::abs(a) < std::abs(b); }) -
      areas.begin());
  for (std::size_t i = 0; i < loops.size(); ++i)
    if ((i == outer) != (areas[i] > 0)) loops[i]->reverse();
  return true;
}

}  // namespace ACIS
