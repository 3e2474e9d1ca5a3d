#include "kit/modeler/acis/acis_profile.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/ge/line3d.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"

namespace ACIS {

namespace {

constexpr double kNoLength = 1e-10;
constexpr double kFullTurn = 6.2831853071795862;

}  // namespace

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
      if (curve == nullptr || (curve->kind() != kLineSeg3d && curve->kind() != kEllipArc3d)) {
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
      if (edges.back().arc() == nullptr && edges.back().from.distance(edges.back().to) <= kNoLength) usable = false;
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
    const int steps = edge.arc() != nullptr ? kSamples : 1;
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

int addProfileEdge(Shape& shape, const ProfileEdge& edge) {
  const ShapeTriple from = shapeTriple(edge.from), to = shapeTriple(edge.to);
  if (const QvGeEllipArc3d* arc = edge.arc()) {
    // A closed edge runs from its ellipse's angle 0, its one corner there.
    if (arc->endAngle() - arc->startAngle() >= kFullTurn - kNoLength) {
      const int corner = shape.vertex(shapeTriple(arc->center() + arc->majorAxis() * arc->majorRadius()));
      shape.edges.push_back({corner, corner, 0, kFullTurn, ellipseCurveText(*arc)});
    } else {
      shape.edges.push_back({shape.vertex(from), shape.vertex(to), arc->startAngle(), arc->endAngle(), ellipseCurveText(*arc)});
    }
  }
  else
    shape.straightEdge(from, to, false);
  return int(shape.edges.size()) - 1;
}

}  // namespace ACIS
