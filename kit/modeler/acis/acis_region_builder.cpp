// A one-face planar body bounded by a chain of kit curves: the region the modeler makes of
// drawing curves. Each curve becomes a curve record and an edge from its start point to the
// next curve's; the edges' coedges run round one loop of a forward face on the curves' plane.
// The records are made and linked through the topology's own constructors.
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/plane.h"
#include "kit/ge/plane_fitting.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_point_transform.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"

namespace ACIS {

namespace {

// The links the builder sets, by record (the slots of the records' rows).
enum : std::size_t {
  kBodyLump = 1,
  kLumpShell = 2, kLumpBody = 3,
  kShellFace = 3, kShellLump = 5,
  kFaceShell = 3,
};

QvGePoint3d startPointOf(const QvGeCurve3d& curve) {
  QvGePoint3d start;
  if (curve.hasStartPoint(start)) return start;
  QvGeInterval interval;
  curve.getInterval(interval);
  return curve.evaluatePoint(interval.lowerBound());
}

// The plane surface, a forward face of the loop on it, a shell and a lump, linked to the body.
void planarFaceBody(File& file, Body& body, Loop& loop, const QvGePlane& plane) {
  Plane* surface = file.make<Plane>(plane.pointOnPlane(), plane.normal());
  Face* face = file.make<Face>(&loop, static_cast<Entity*>(surface));
  Shell* shell = file.make<Shell>();
  shell->setLink(kShellFace, face);
  face->setLink(kFaceShell, shell);
  Lump* lump = file.make<Lump>();
  lump->setLink(kLumpShell, shell);
  shell->setLink(kShellLump, lump);
  lump->setLink(kLumpBody, &body);
  body.setLink(kBodyLump, lump);
}

}  // namespace

Curve* curveFromKitCurve(File& file, const QvGeCurve3d& curve) {
  switch (curve.kind()) {
    case kCircArc3d:
      return file.make<Ellipse>(QvGeEllipArc3d(static_cast<const QvGeCircArc3d&>(curve)));
    case kEllipArc3d: return file.make<Ellipse>(static_cast<const QvGeEllipArc3d&>(curve));
    case kLineSeg3d: {
      const auto& segment = static_cast<const QvGeLineSeg3d&>(curve);
      return file.make<Straight>(segment.basePoint(), segment.direction().unitCopy());
    }
    // A NURBS curve becomes an intersection curve of an exact subtype.
    case kNurbCurve3d: return file.make<Intcurve>(static_cast<const QvGeNurbCurve3d&>(curve));
    default: raise(ErrorCode::kBadToken);
  }
}

bool File::buildPlanarRegion(std::span<const QvGeCurve3d* const> curves) {
  clear();
  try {
    if (curves.empty()) raise(ErrorCode::kBadToken);
    Body* body = make<Body>();
    QvGePlane plane;
    if (qvPlaneOfCurves(curves.data(), int(curves.size()), plane) != kQvPlaneFitted) raise(ErrorCode::kBadToken);
    std::vector<Vertex*> vertices;
    for (const QvGeCurve3d* curve : curves) vertices.push_back(Vertex::atPosition(*this, startPointOf(*curve)));
    std::vector<Coedge*> coedges;
    for (std::size_t i = 0; i < curves.size(); ++i) {
      Curve* record = curveFromKitCurve(*this, *curves[i]);
      Edge* edge = make<Edge>(static_cast<Entity*>(record), vertices[i], vertices[(i + 1) % vertices.size()], false);
      coedges.push_back(make<Coedge>(edge, false));
    }
    planarFaceBody(*this, *body, *make<Loop>(std::span<Coedge* const>(coedges)), plane);
    rebuildIndexTables();
    return true;
  } catch (const ABException&) {
    clear();
    return false;
  }
}

}  // namespace ACIS
