// How the trace and the 2D solid draw: one shell, filled in the plane of the normal while
// FILLMODE is on. The solid's outline runs corner 0, 1, 3, 2 and is split into two triangles
// where it crosses itself; the trace is always the one four-sided face of its corners.
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/entities/solid.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/line3d.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/rx_class.h"

namespace {

constexpr double kNoThickness = 1e-10;

// Face lists of the flat shapes; P0..P3 are the outline points, X (index 4) a crossing.
constexpr std::int32_t kTriangle[] = {3, 0, 1, 2};
constexpr std::int32_t kQuad[] = {4, 0, 1, 2, 3};
constexpr std::int32_t kCrossedSides[] = {3, 0, 1, 4, 3, 4, 2, 3};  // P0-P3 crosses P1-P2
constexpr std::int32_t kCrossedEnds[] = {3, 0, 4, 3, 3, 4, 1, 2};   // P0-P1 crosses P3-P2

// The same shapes as prisms: bottom points 0..3, top points 4..7, the crossing 8 and 9.
constexpr std::int32_t kTrianglePrism[] = {3, 0, 1, 2, 4, 0, 1, 5, 4, 4, 0, 2, 6, 4,
                                           4, 1, 2, 6, 5, 3, 4, 5, 6};
constexpr std::int32_t kQuadPrism[] = {4, 0, 1, 2, 3, 4, 0, 1, 5, 4, 4, 4, 5, 6, 7, 4,
                                       2, 3, 7, 6, 4, 0, 3, 7, 4, 4, 1, 2, 6, 5};
constexpr std::int32_t kCrossedSidesPrism[] = {
    3, 0, 1, 8, 3, 4, 5, 9, 4, 0, 8, 9, 4, 4, 0, 1, 5, 4, 4, 1, 8, 9, 5, 4,
    8, 2, 6, 9, 4, 2, 3, 7, 6, 4, 3, 8, 9, 7, 3, 8, 2, 3, 3, 6, 7, 9};
constexpr std::int32_t kCrossedEndsPrism[] = {
    3, 0, 8, 3, 3, 4, 9, 7, 4, 0, 8, 9, 4, 4, 8, 3, 7, 9, 4, 3, 0, 4, 7, 3,
    8, 1, 2, 3, 9, 5, 6, 4, 8, 1, 5, 9, 4, 1, 2, 6, 5, 4, 2, 8, 9, 6};

constexpr std::int32_t kTraceFace[] = {4, 0, 1, 3, 2};
constexpr std::int32_t kTracePrism[] = {4, 0, 1, 3, 2, 4, 0, 1, 5, 4, 4, 4, 5, 7, 6, 4,
                                        2, 3, 7, 6, 4, 0, 4, 6, 2, 4, 1, 5, 7, 3};

struct Shell {
  std::vector<QvGePoint3d> vertices;
  std::span<const std::int32_t> faces;
};

bool isThick(double thickness) { return std::fabs(thickness) > kNoThickness; }

bool crossing(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c,
              const QvGePoint3d& d, QvGePoint3d& at) {
  return QvGeLineSeg3d(a, b).intersectWith(QvGeLineSeg3d(c, d), at);
}

// Bottom points, then the tops along v (the shell's vertex count is twice the bottom count).
void addTops(std::vector<QvGePoint3d>& points, const QvGeVector3d& v) {
  const std::size_t bottom = points.size();
  for (std::size_t i = 0; i < bottom; ++i) points.push_back(points[i] + v);
}

Shell solidShell(const std::array<QvGePoint3d, 4>& corners, double thickness,
                 const QvGeVector3d& normal) {
  const QvGePoint3d& p0 = corners[0];
  const QvGePoint3d& p1 = corners[1];
  const bool three = corners[3] == p0;
  const QvGePoint3d p2 = three ? corners[2] : corners[3];
  const QvGePoint3d p3 = corners[2];
  const bool thick = isThick(thickness);
  const QvGeVector3d v = normal * thickness;
  if (three) {
    Shell shell{{p0, p1, p2}, kTriangle};
    if (thick) {
      shell.vertices.push_back(QvGePoint3d());  // positions 3 and 7: no face uses them
      addTops(shell.vertices, v);
      shell.faces = kTrianglePrism;
    }
    return shell;
  }
  Shell shell{{p0, p1, p2, p3}, thick ? std::span<const std::int32_t>(kQuadPrism) : kQuad};
  QvGePoint3d x;
  const bool sides = crossing(p0, p3, p1, p2, x);
  const bool ends = !sides && crossing(p0, p1, p3, p2, x);
  const bool folded = !thick && (p0 == p3 || p1 == p2 || p0 == p1 || p3 == p2);
  if (folded || (!sides && !ends)) {
    if (thick) addTops(shell.vertices, v);
    return shell;
  }
  if (thick) {
    addTops(shell.vertices, v);
    shell.vertices.push_back(x);
    shell.vertices.push_back(x + v);
    shell.faces = sides ? std::span<const std::int32_t>(kCrossedSidesPrism) : kCrossedEndsPrism;
  } else {
    shell.vertices.push_back(x);
    shell.faces = sides ? std::span<const std::int32_t>(kCrossedSides) : kCrossedEnds;
  }
  return shell;
}

Shell traceShell(const std::array<QvGePoint3d, 4>& corners, double thickness,
                 const QvGeVector3d& normal) {
  Shell shell{{corners.begin(), corners.end()}, kTraceFace};
  if (isThick(thickness)) {
    addTops(shell.vertices, normal * thickness);
    shell.faces = kTracePrism;
  }
  return shell;
}

// The box of the corners and, with a thickness, of their copies along it.
void handOverExtents(QvGiWorldDraw& draw, const std::array<QvGePoint3d, 4>& corners,
                     double thickness, const QvGeVector3d& normal) {
  QvGeExtents3d box;
  for (const QvGePoint3d& corner : corners) {
    box.addPoint(corner);
    if (isThick(thickness)) box.addPoint(corner + normal * thickness);
  }
  draw.geometry().setExtents(box.minPoint(), box.maxPoint());
}

}  // namespace

// Both draw one shell; only the solid reorders its corners and looks for a crossing, and
// only the trace clears the selection marker.
bool QvDbTrace::drawWorld(QvGiWorldDraw* draw) const {
  const QvDbTraceImpl& impl = *traceImpl();
  if (draw->regenerationKind() == kQvGiRegenExtents) {
    handOverExtents(*draw, impl.corners, impl.thickness(), impl.normal);
    return true;
  }
  const bool solid = runtimeClass()->isDescendantOf(QvDbSolid::staticClass());
  QvGiSubEntityTraits& traits = draw->subEntityTraits();
  QvDbDatabase* base = database() != nullptr ? database() : draw->context()->database();
  if (base != nullptr) traits.setLinetype(base->continuousLinetypeId().stub());
  if (!solid) traits.setSelectionMarker(-1);
  if (base != nullptr && !base->valueFILLMODE()) {
    traits.setFillType(kQvGiFillNever);
  } else {
    traits.setFillPlane(&impl.normal);
    traits.setFillType(kQvGiFillAlways);
  }
  const Shell shell = solid ? solidShell(impl.corners, impl.thickness(), impl.normal)
                            : traceShell(impl.corners, impl.thickness(), impl.normal);
  draw->geometry().drawShell(std::int32_t(shell.vertices.size()), shell.vertices.data(),
                             std::int32_t(shell.faces.size()), shell.faces.data());
  traits.setFillPlane(nullptr);
  return true;
}
