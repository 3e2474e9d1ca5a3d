/*
 * Turns a face's loops into curves with their corners, measures the signed area each loop bounds,
 * and reverses the loops that run the wrong way. Orienting goes through all three steps:
 * readProfile supplies the curves, loopArea gives size and direction, and the largest area picks
 * the outer loop. The curves are only read for measuring; the reversal acts on the face's own
 * loops.
 */
#include "kit/modeler/acis/acis_profile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"

namespace ACIS {

namespace {

constexpr double kNoLength = 1e-10;

}  // namespace

bool readProfile(Face& face, std::vector<ProfileLoop>& loops) {
  bool usable = true;
  walkChain(face.firstLoop(), [](Loop& loop) { return loop.next(); }, [&](Loop& loop) {
    ProfileLoop edges;
    walkRing(loop.startCoedge(), [](Coedge& coedge) { return coedge.next(); }, [&](Coedge& coedge) {
      Edge* edge = coedge.edge();
      std::unique_ptr<QvGeCurve3d> curve = edge != nullptr ? coedge.orientedCurve() : nullptr;
      if (curve == nullptr ||
          (curve->kind() != kLineSeg3d && curve->kind() != kEllipArc3d && curve->kind() != kNurbCurve3d)) {
        // The return leaves only this coedge: the walk goes on, and the failure is remembered in
        // usable until the end.
        usable = false;
        return;
      }
      // A reversed coedge swaps the edge's vertices, so that from and to follow the direction of
      // the loop.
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
    // A line gives only its start point and a curve 32 points without its end, since the next
    // edge's start supplies that corner. Curved areas are therefore approximate, a full circle
    // coming out about 0.6 percent small.
    const int steps = edge.isLine() ? 1 : kSamples;
    for (int i = 0; i < steps; ++i)
      points.push_back(edge.curve->evaluatePoint(range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / steps));
  }
  double twice = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Triangles are fanned from the first point. A unit square run counter-clockwise adds 0, 1, 1
    // and 0, so twice is 2 and the area 1; an empty loop gives 0.
    const QvGeVector3d a = points[i] - points.front(), b = points[(i + 1) % points.size()] - points.front();
    twice += a.cross(b).dot(normal);
  }
  return twice / 2;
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
  // Walked in the same order as readProfile does, so that loops[i] and areas[i] belong together.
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
