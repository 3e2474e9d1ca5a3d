// A planar region swept straight into a solid. The profile's loops are read as kit curves in
// the direction of their coedges and turned, where needed, to run counter-clockwise about the
// sweep (holes clockwise). The solid is then written as a shape: the base cap on the profile's
// plane facing against the sweep, the top cap moved by the sweep facing along it, and one side
// face per profile edge whose loop runs along the base edge, up the next corner's vertical
// edge, back along the top edge and down the corner's own, so that every face looks outwards.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_profile.h"
#include "kit/modeler/acis/acis_shape_text.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"
#include "kit/rx/raise.h"

namespace ACIS {

namespace {

constexpr double kNoLength = 1e-10;
constexpr char kSweepDate[] = "Fri Dec 18 12:00:00 2026";

ShapeTriple triple(const QvGePoint3d& point) { return shapeTriple(point); }
ShapeTriple triple(const QvGeVector3d& vector) { return shapeTriple(vector); }

// The shape's edge along the profile edge moved by shift.
int addEdge(Shape& shape, const ProfileEdge& edge, const QvGeVector3d& shift) {
  return addProfileEdge(shape, edge.movedBy(QvGeTransform3d::translation(shift)));
}

// The surface an edge sweeps along the unit direction, and whether the face must turn it round
// to look outwards (to the right of the edge seen from the sweep's end).
std::string sideSurface(const ProfileEdge& edge, const QvGeVector3d& sweep, bool& reversed) {
  const QvGeEllipArc3d* arc = edge.arc();
  if (arc == nullptr) {
    const QvGeVector3d along = edge.to - edge.from;
    reversed = false;
    return Shape::planeSurface(triple(edge.from), triple(along.cross(sweep).unitCopy()),
                               triple(along.unitCopy()));
  }
  // A forward cylinder looks away from its axis.
  const double t = arc->startAngle();
  const QvGeVector3d major = arc->majorAxis() * arc->majorRadius(), minor = arc->minorAxis() * arc->minorRadius();
  const QvGeVector3d tangent = minor * std::cos(t) - major * std::sin(t);
  const QvGeVector3d radial = major * std::cos(t) + minor * std::sin(t);
  reversed = tangent.cross(sweep).dot(radial) < 0;
  return "cone-surface " + satNumbers(triple(arc->center())) + " " + satNumbers(triple(sweep)) + " " +
         satNumbers(triple(major)) + " " + satNumber(arc->minorRadius() / arc->majorRadius()) + " I I 0 1 " +
         satNumber(arc->majorRadius()) + " forward I I I I";
}

// A loop of one closed elliptic edge sweeps a cylinder bounded by the two caps' edges alone;
// any other loop has a vertical edge at each corner (a closed NURBS edge its seam).
bool needsVerticals(const ProfileLoop& loop) { return loop.size() > 1 || loop.front().nurbs() != nullptr; }

// The side faces of one loop, given its base, top and vertical edges (none for a loop of one
// closed elliptic edge). A NURBS edge sweeps a spline surface facing along its tangent x the
// sweep, which is outwards.
void addSideFaces(std::vector<ShapeFace>& faces, const ProfileLoop& loop, const QvGeVector3d& offset,
                  const std::vector<int>& base, const std::vector<int>& top, const std::vector<int>& vertical) {
  const std::size_t count = loop.size();
  const QvGeVector3d sweep = offset.unitCopy();
  for (std::size_t i = 0; i < count; ++i) {
    bool reversed = false;
    std::shared_ptr<const QvGeNurbSurface> spline;
    if (const QvGeNurbCurve3d* nurbs = loop[i].nurbs())
      spline = std::make_shared<const QvGeNurbSurface>(translationalSurface(*nurbs, offset));
    std::string surface = spline ? std::string() : sideSurface(loop[i], sweep, reversed);
    if (vertical.empty()) {
      faces.push_back({std::move(surface), reversed, {{{base[i], false}}, {{top[i], true}}}});
      continue;
    }
    faces.push_back({std::move(surface), reversed,
                     {{{base[i], false}, {vertical[(i + 1) % count], false}, {top[i], true}, {vertical[i], true}}},
                     spline});
  }
}

// The shape of the loops swept by the vector; the loops run counter-clockwise about it.
Shape sweptShape(const std::vector<ProfileLoop>& loops, const QvGeVector3d& offset) {
  const QvGeVector3d sweep = offset.unitCopy();
  const QvGePoint3d root = loops.front().front().from;
  const ShapeTriple reference = triple(sweep.somePerpendicular());
  Shape shape;
  ShapeFace baseCap{Shape::planeSurface(triple(root), triple(-sweep), reference), false, {}};
  ShapeFace topCap{Shape::planeSurface(triple(root + offset), triple(sweep), reference), false, {}};
  std::vector<ShapeFace> sides;
  for (const ProfileLoop& loop : loops) {
    std::vector<int> base, top, vertical;
    for (const ProfileEdge& edge : loop) base.push_back(addEdge(shape, edge, QvGeVector3d()));
    for (const ProfileEdge& edge : loop) top.push_back(addEdge(shape, edge, offset));
    if (needsVerticals(loop)) {
      for (const ProfileEdge& edge : loop) {
        shape.straightEdge(triple(edge.from), triple(edge.from + offset), false);
        vertical.push_back(int(shape.edges.size()) - 1);
      }
    }
    std::vector<ShapeCoedge> baseLoop, topLoop;
    for (auto at = base.rbegin(); at != base.rend(); ++at) baseLoop.push_back({*at, true});
    for (int edge : top) topLoop.push_back({edge, false});
    baseCap.loops.push_back(std::move(baseLoop));
    topCap.loops.push_back(std::move(topLoop));
    addSideFaces(sides, loop, offset, base, top, vertical);
  }
  shape.faces.push_back(std::move(baseCap));
  for (ShapeFace& face : sides) shape.faces.push_back(std::move(face));
  shape.faces.push_back(std::move(topCap));
  return shape;
}

// The lump's profile face swept by height (in drawing units, through the body's transform when
// it has one) added to the shape as a lump of its own; false for a face the sweep refuses.
bool sweepLump(Face& face, double height, const QvGeTransform3d* placed, Shape& shape) {
  QvGeVector3d normal;
  if (!face.planeNormal(&normal) || normal.isZeroWithin()) return false;
  normal = normal.unitCopy();
  const double scale = placed != nullptr ? qvTransformTimesVector3d(*placed, normal).length() : 1.0;
  if (!(scale > 0)) return false;
  std::vector<ProfileLoop> loops;
  try {
    if (!readProfile(face, loops)) return false;
  } catch (const ABException&) {
    return false;
  }
  // The loops run counter-clockwise about the face's normal; a downward sweep turns them.
  if (height < 0) reverseLoops(loops);
  shape.appendLump(sweptShape(loops, normal * (height / scale)));
  return true;
}

}  // namespace

bool File::extrude(double height, double taper) {
  // The solid is written as a shape's text and read in.
  QV_NOT_BUILT_NOOP("the extrusion made through the topology calls: side loops on sibling coedges (makeSibling), "
                    "faces inserted after the base (insertAfter), spline faces' pcurves (buildBoundaryPcurve, "
                    "buildLinePcurve)");
  if (std::abs(taper) > kNoLength || !(std::abs(height) > kNoLength) || !std::isfinite(height)) return false;
  const auto* body = dynamic_cast<const Body*>(firstBody());
  if (body == nullptr || !body->isPlanarRegion() || body->firstLump() == nullptr) return false;
  QvGeTransform3d placed;
  const bool hasTransform = body->transformMatrix(placed);
  Shape shape;
  bool usable = true;
  walkChain(body->firstLump(), [](Lump& lump) { return lump.next(); }, [&](Lump& lump) {
    if (usable) usable = sweepLump(*lump.firstShell()->firstFace(), height, hasTransform ? &placed : nullptr, shape);
  });
  if (!usable || !readShape(*this, shape, kSweepDate)) return false;
  if (hasTransform) dynamic_cast<Body&>(*firstBody()).setTransform(placed);
  rebuildIndexTables();
  return true;
}

}  // namespace ACIS
