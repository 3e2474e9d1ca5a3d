// What the isolines of a body must satisfy: every piece that is not a whole circle ends on an
// edge of its own face or at a pole its face reaches without an edge: a cone's apex, a
// sphere's poles, each only where the face's loops touch it or run round it. A body without
// edges has no boundary to end on.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "kit/ge/brep_interfaces.h"
#include "kit/ge/brep_traversers.h"
#include "kit/ge/cone.h"
#include "kit/ge/sphere.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/tests/capture_draw.h"

// Every edge of the body as a polyline, finely sampled.
inline std::vector<std::vector<QvGePoint3d>> boundaryPolylines(const QvBrBrep& brep) {
  std::vector<std::vector<QvGePoint3d>> out;
  qvBrepEachEdge(brep, [&](const QvBrEdge& edge, int) {
    const std::unique_ptr<QvGeCurve3d> curve = edge.curveOfEdge();
    if (curve == nullptr) return;
    QvGePoint3dArray points;
    curve->samplePointsOverRange(nullptr, 1e-7, points, nullptr);
    out.emplace_back(points.begin(), points.end());
  });
  return out;
}

// The face's loops as polylines running the way the loops run, finely sampled; a loop on a
// curveless edge is its vertex's single point.
inline std::vector<std::vector<QvGePoint3d>> faceLoopPolylines(const QvBrFace& face) {
  std::vector<std::vector<QvGePoint3d>> out;
  qvBrepEachLoop(face, [&](const QvBrLoop& loop) {
    QvBrLoopEdgeTraverser walk;
    walk.attachToLoop(loop);
    for (int guard = 0; !walk.isFinished() && guard < 10000; walk.advance(), ++guard) {
      const std::unique_ptr<QvGeCurve3d> curve = walk.currentOrientedCurve();
      QvBrVertex vertex;
      if (curve == nullptr) {
        if (walk.currentEdge().startVertex(vertex)) out.push_back({vertex.point()});
        continue;
      }
      QvGePoint3dArray points;
      curve->samplePointsOverRange(nullptr, 1e-7, points, nullptr);
      out.emplace_back(points.begin(), points.end());
    }
  });
  return out;
}

// The poles of the face's surface: a cone's apex (circular or elliptic), a sphere's two poles.
inline std::vector<QvGePoint3d> surfacePoles(const QvGeSurface* surface) {
  std::vector<QvGePoint3d> out;
  if (const auto* cone = dynamic_cast<const QvGeCone*>(surface)) out.push_back(cone->apex());
  if (const auto* cone = dynamic_cast<const QvGeEllipCone*>(surface)) out.push_back(cone->apex());
  if (dynamic_cast<const QvGeSphere*>(surface) != nullptr)
    for (const double u : {-1.5707963267948966, 1.5707963267948966}) out.push_back(surface->evaluatePoint(QvGePoint2d(u, 0)));
  return out;
}

// The point of the polylines nearest to p, with the direction its polyline runs there.
struct NearestOnLoops {
  double distance = 1e300;
  QvGePoint3d point;
  QvGeVector3d along;
};

inline NearestOnLoops nearestOnLoops(const QvGePoint3d& p, const std::vector<std::vector<QvGePoint3d>>& lines) {
  NearestOnLoops best;
  for (const std::vector<QvGePoint3d>& line : lines) {
    if (line.size() == 1 && p.distance(line.front()) < best.distance) best = {p.distance(line.front()), line.front(), {}};
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const QvGeVector3d ab = line[i + 1] - line[i];
      const double length = ab.lengthSqrd();
      const double t = length > 0 ? std::clamp((p - line[i]).dot(ab) / length, 0.0, 1.0) : 0.0;
      const QvGePoint3d at = line[i] + ab * t;
      if (p.distance(at) < best.distance) best = {p.distance(at), at, ab};
    }
  }
  return best;
}

// The distance of p from the nearest of the polylines (a polyline of one point is a pole).
inline double nearest(const QvGePoint3d& p, const std::vector<std::vector<QvGePoint3d>>& lines) {
  return nearestOnLoops(p, lines).distance;
}

// The poles of its surface the face reaches: those its loops touch, and those the face runs
// round. No boundary point lies nearer a pole than the loops' point nearest to it, so the way
// from the pole to that point stays on one side of the loops: the pole's side is the face's
// when the face lies that way from the loop there (on its left, seen against the normal).
inline std::vector<QvGePoint3d> polesReached(const QvBrFace& face, double tolerance) {
  const std::unique_ptr<QvGeSurface> surface = face.surfaceOfFace();
  const std::vector<QvGePoint3d> poles = surfacePoles(surface.get());
  if (poles.empty()) return {};
  const std::vector<std::vector<QvGePoint3d>> loops = faceLoopPolylines(face);
  if (loops.empty()) return poles;
  const auto* side = dynamic_cast<const QvIBrFace*>(face.implementation());
  const double sense = side == nullptr || side->isForward() ? 1.0 : -1.0;
  std::vector<QvGePoint3d> out;
  for (const QvGePoint3d& pole : poles) {
    const NearestOnLoops near = nearestOnLoops(pole, loops);
    if (near.distance <= tolerance) {
      out.push_back(pole);
      continue;
    }
    QvArray<QvGeVector3d> derivatives;
    QvGeVector3d normal;
    surface->evaluateWithNormal(surface->parameterOf(near.point), 0, derivatives, normal);
    if ((normal * sense).cross(near.along).dot(pole - near.point) > 0) out.push_back(pole);
  }
  return out;
}

struct IsolineEnds {
  std::size_t open = 0, off = 0;
};

// The pieces drawn that are not closed, and how many of their ends lie more than the
// tolerance from their face's edges and the poles it reaches (a piece's face is told by its
// selection marker).
inline IsolineEnds isolineEnds(const QvBrBrep& brep, const CaptureDraw& draw, double tolerance = 1e-3) {
  const bool bounded = !boundaryPolylines(brep).empty();
  std::map<std::int32_t, std::vector<std::vector<QvGePoint3d>>> ends;  // by face marker
  qvBrepEachFace(brep, [&](const QvBrFace& face, int index) {
    std::vector<std::vector<QvGePoint3d>>& lines = ends[qvBrepFaceMarker(index)];
    lines = faceLoopPolylines(face);
    for (const QvGePoint3d& pole : polesReached(face, tolerance)) lines.push_back({pole});
  });
  QvGeTransform3d placement;
  if (brep.bodyTransform(placement))
    for (auto& [marker, lines] : ends)
      for (std::vector<QvGePoint3d>& line : lines)
        for (QvGePoint3d& p : line) p.applyTransform(placement);
  IsolineEnds out;
  for (const CapturedPrimitive& p : draw.primitives) {
    // Whole circles and closed polylines (the sampled sections of an elliptic cone) have no ends.
    if (p.kind == "circle" || p.kind == "circle3" || p.points.front().distance(p.points.back()) <= 1e-6 * tolerance) continue;
    ++out.open;
    const auto face = ends.find(p.marker);
    for (const QvGePoint3d& end : {p.points.front(), p.points.back()})
      out.off += bounded && (face == ends.end() || nearest(end, face->second) > tolerance);
  }
  return out;
}
