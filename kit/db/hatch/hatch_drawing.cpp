// Hatch fills through the drawing interfaces: the boundary flattened once, then stroked with
// the pattern's families or filled, every point placed in the hatch's plane.
#include "kit/db/hatch/hatch_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/hatch/hatch_loop_segments.h"
#include "kit/db/hatch/hatch_messages.h"
#include "kit/db/hatch/mpolygon.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/hatch/hatch_dashes.h"
#include "kit/ge/hatch/hatch_gradient.h"
#include "kit/ge/hatch/hatch_strokes.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/color_word.h"
#include "kit/rx/host_app_services.h"

namespace {

// The hatch's plane: 2D points at its elevation, placed by its normal.
class Plane {
 public:
  Plane(const QvDbHatchImpl& hatch, const QvGeVector2d& shift)
      : toWorld_(QvGeTransform3d::planeToWorld(hatch.planeNormal)), elevation_(hatch.planeElevation),
        shift_(shift) {}
  QvGePoint3d place(const QvGePoint2d& p) const {
    return qvTransformTimesPoint3d(toWorld_, QvGePoint3d(p.x + shift_.x, p.y + shift_.y, elevation_));
  }
  QvGePoint3d place(const QvGePoint3d& p) const { return place(QvGePoint2d(p.x, p.y)); }

 private:
  QvGeTransform3d toWorld_;
  double elevation_;
  QvGeVector2d shift_;
};

// Warns once per hatch and report, naming the owner by its handle.
void reportOnce(const QvDbHatchImpl& hatch, const QvDbEntity& owner, std::uint8_t bit, QvResultCode code) {
  if ((hatch.drawingReports & bit) != 0) return;
  hatch.drawingReports |= bit;
  QvDbDatabase* database = owner.database();
  if (database == nullptr || database->appServices() == nullptr) return;
  database->appServices()->warnCodeForObject(code, owner.objectId().handle(), QvString());
}

constexpr std::uint8_t kReportedDense = 0x1;
constexpr std::uint8_t kReportedGradient = 0x2;
constexpr std::uint8_t kReportedTooComplex = 0x4;

// Hands the dashes to the geometry as two-point polylines (a dot's two points are equal); past
// the piece limit it stops the stroking.
class DashDrawer : public QvGeHatchDashTaker {
 public:
  DashDrawer(const Plane& plane, QvGiWorldDraw& draw, const QvGeVector3d& normal)
      : plane_(plane), draw_(draw), normal_(normal) {}
  bool takeDash(const QvGePoint2d& start, const QvGePoint2d& end) override {
    if (pieces_ >= kQvHatchMostPieces) return false;
    ++pieces_;
    const QvGePoint3d ends[2] = {plane_.place(start), plane_.place(end)};
    draw_.geometry().drawPolyline(2, ends, &normal_);
    return true;
  }

 private:
  const Plane& plane_;
  QvGiWorldDraw& draw_;
  QvGeVector3d normal_;
  std::uint32_t pieces_ = 0;
};

void drawLoops(const QvGeHatchBoundary& boundary, const Plane& plane, const QvGeVector3d& normal,
               QvGiWorldDraw& draw) {
  std::vector<QvGePoint3d> points;
  for (std::size_t i = 0; i < boundary.segments.size(); ++i) {
    const QvGeHatchSegment& segment = boundary.segments[i];
    if (points.empty()) points.push_back(plane.place(segment.start));
    points.push_back(plane.place(segment.end));
    const bool last = i + 1 == boundary.segments.size() || boundary.segments[i + 1].loop != segment.loop;
    if (last) {
      draw.geometry().drawPolyline(static_cast<std::int32_t>(points.size()), points.data(), &normal);
      points.clear();
    }
  }
}

// Whether the boundary is one chained loop whose mesh covers exactly its own area (so it
// does not cross itself); its corners then, in order, at height 0.
bool simpleLoop(const QvGeHatchBoundary& boundary, const QvGeHatchFillMesh& mesh, std::vector<QvGePoint3d>& corners) {
  if (boundary.loopFlags.size() != 1 || boundary.segments.size() < 3) return false;
  double loopArea = 0.0;
  for (std::size_t i = 0; i < boundary.segments.size(); ++i) {
    const QvGeHatchSegment& segment = boundary.segments[i];
    const QvGeHatchSegment& next = boundary.segments[(i + 1) % boundary.segments.size()];
    if (segment.end.x != next.start.x || segment.end.y != next.start.y) return false;
    loopArea += segment.start.x * segment.end.y - segment.end.x * segment.start.y;
    corners.emplace_back(segment.start.x, segment.start.y, 0.0);
  }
  double meshArea = 0.0;
  for (std::size_t f = 0; f + 3 < mesh.faces.size(); f += 4) {
    const QvGePoint3d& a = mesh.vertices[static_cast<std::size_t>(mesh.faces[f + 1])];
    const QvGePoint3d& b = mesh.vertices[static_cast<std::size_t>(mesh.faces[f + 2])];
    const QvGePoint3d& c = mesh.vertices[static_cast<std::size_t>(mesh.faces[f + 3])];
    meshArea += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  loopArea = std::fabs(loopArea) / 2;
  if (std::fabs(loopArea - meshArea) <= 1e-9 * std::max(1.0, loopArea)) return true;
  corners.clear();
  return false;
}

// The gradient of a hatch over the box of the mesh; false when the hatch has fewer than two
// gradient colours or a gradient name of no known kind. A colour neither by red, green and
// blue nor by palette index counts as black.
bool gradientOf(const QvDbHatchImpl& hatch, const QvGeHatchFillMesh& mesh, QvGeHatchGradient& gradient) {
  if (hatch.gradientColors.length() < 2) return false;
  gradient.kind = qvGeHatchGradientKind(hatch.gradientName, gradient.inverted);
  if (gradient.kind == QvGeHatchGradientKind::kUnknown) return false;
  gradient.angle = std::isfinite(hatch.patternAngle) ? hatch.patternAngle : 0.0;
  gradient.shift = std::isfinite(hatch.gradientShift) ? hatch.gradientShift : 0.0;
  for (int end = 0; end < 2; ++end) {
    const QvCmColor& color = hatch.gradientColors[end];
    const bool known = color.colorMethod() == kQvColorByColor || color.colorMethod() == kQvColorByAci;
    gradient.ends[end][0] = known ? color.red() : 0;
    gradient.ends[end][1] = known ? color.green() : 0;
    gradient.ends[end][2] = known ? color.blue() : 0;
  }
  gradient.spanMesh(mesh);
  return true;
}

// The shading of a gradient over the mesh: a colour at each vertex and the triangles split
// where a blend strays; false for a gradient without two colours or of an unknown kind, which
// is reported and drawn as a solid fill in its first colour (the entity's without one).
bool shadeGradient(const QvDbHatchImpl& hatch, const QvDbEntity& owner, const Plane& plane, QvGiWorldDraw& draw,
                   QvGeHatchFillMesh& mesh, std::vector<std::uint32_t>& colors) {
  QvGeHatchGradient gradient;
  if (!gradientOf(hatch, mesh, gradient)) {
    reportOnce(hatch, owner, kReportedGradient, eQvHatchGradientDrawnSolid);
    if (!hatch.gradientColors.isEmpty())
      draw.subEntityTraits().setTrueColor(hatch.gradientColors[0].entityColor());
    return false;
  }
  const QvGePoint2d middle((gradient.low.x + gradient.high.x) / 2, (gradient.low.y + gradient.high.y) / 2);
  double deviation = draw.deviation(0, plane.place(middle));
  // Without a deviation, pieces stop shrinking at a thousandth of the fill's size.
  if (!(deviation > 0.0) || !std::isfinite(deviation))
    deviation = std::hypot(gradient.high.x - gradient.low.x, gradient.high.y - gradient.low.y) / 1000;
  qvGeShadeHatchGradient(gradient, deviation, mesh, colors);
  return true;
}

void drawSolid(const QvDbHatchImpl& hatch, const QvDbEntity& owner, const QvGeHatchBoundary& boundary,
               const Plane& plane, QvGiWorldDraw& draw) {
  QvGiSubEntityTraits& traits = draw.subEntityTraits();
  QvDbDatabase* base = owner.database() != nullptr ? owner.database() : draw.context()->database();
  if (base != nullptr && !base->valueFILLMODE()) {
    drawLoops(boundary, plane, hatch.planeNormal, draw);
    return;
  }
  QvGeHatchFillMesh mesh;
  if (!qvGeFillHatch(boundary, static_cast<QvGeHatchStyle>(hatch.islandStyle), qvGeDefaultTolerance, mesh)) {
    reportOnce(hatch, owner, kReportedTooComplex, eQvHatchFillTooComplex);
    drawLoops(boundary, plane, hatch.planeNormal, draw);
    return;
  }
  if (mesh.faces.empty()) return;
  std::vector<std::uint32_t> colors;
  // Exploded pieces carry no colours of their own: a gradient explodes as its plain fill.
  const bool exploding = draw.regenerationKind() == kQvGiRegenExplode;
  const bool shaded = hatch.gradientFill && !exploding && shadeGradient(hatch, owner, plane, draw, mesh, colors);
  std::vector<QvGePoint3d> corners;
  std::vector<std::int32_t> face;
  if (!shaded && simpleLoop(boundary, mesh, corners)) {
    // One simple loop fills as one face (as the toolkit's copy draws it), not as triangles; an
    // explode makes one solid of it when it has at most four corners.
    face.push_back(static_cast<std::int32_t>(corners.size()));
    for (std::size_t i = 0; i < corners.size(); ++i) face.push_back(static_cast<std::int32_t>(i));
  } else {
    corners.assign(mesh.vertices.begin(), mesh.vertices.end());
    face = std::move(mesh.faces);
  }
  for (QvGePoint3d& corner : corners) corner = plane.place(corner);
  QvGiVertexAttributes shading;
  shading.trueColors = colors.data();
  traits.setFillPlane(&hatch.planeNormal);
  traits.setFillType(kQvGiFillAlways);
  draw.geometry().drawShell(static_cast<std::int32_t>(corners.size()), corners.data(),
                            static_cast<std::int32_t>(face.size()), face.data(), nullptr, nullptr,
                            shaded ? &shading : nullptr);
  traits.setFillPlane(nullptr);
}

// The host's MAXHATCHDENSITY (outside a database only the piece limit holds).
std::uint32_t densityLimit(const QvDbEntity& owner) {
  QvDbDatabase* database = owner.database();
  if (database == nullptr || database->appServices() == nullptr) return kQvHatchMostPieces;
  const std::int64_t limit = database->appServices()->readMAXHATCHDENSITY();
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(limit, 0, kQvHatchMostPieces));
}

void drawPattern(const QvDbHatchImpl& hatch, const QvDbEntity& owner, const QvGeHatchBoundary& boundary,
                 const Plane& plane, QvGiWorldDraw& draw) {
  QvGeHatchDashOptions options;
  options.style = static_cast<QvGeHatchStyle>(hatch.islandStyle);
  options.densityLimit = densityLimit(owner);
  DashDrawer drawer(plane, draw, hatch.planeNormal);
  const std::span<const QvHatchPatternLine> lines(hatch.patternLines.begin(), hatch.patternLines.end());
  const QvGeHatchDashResult result = qvGeStrokeHatchWithDashes(lines, boundary, options, drawer);
  if (result.stopped) drawLoops(boundary, plane, hatch.planeNormal, draw);
  if (result.stopped || result.denseFamilies > 0) reportOnce(hatch, owner, kReportedDense, eQvHatchPatternTooDense);
}

}  // namespace

void qvDrawHatchFill(const QvDbHatchImpl& hatch, const QvDbEntity& owner, QvGiWorldDraw& draw,
                     const QvGeVector2d& shift) {
  const QvGeHatchBoundary boundary = qvHatchBoundary(hatch);
  if (boundary.segments.empty()) return;
  const Plane plane(hatch, shift);
  if (draw.regenerationKind() == kQvGiRegenExtents) {
    QvGeExtents3d box;
    for (const QvGeHatchSegment& segment : boundary.segments) box.addPoint(plane.place(segment.start));
    draw.geometry().setExtents(box.minPoint(), box.maxPoint());
    return;
  }
  if (hatch.solidFill || hatch.gradientFill)
    drawSolid(hatch, owner, boundary, plane, draw);
  else
    drawPattern(hatch, owner, boundary, plane, draw);
}

void qvDrawHatchOutline(const QvDbHatchImpl& hatch, QvGiWorldDraw& draw, const QvGeVector2d& shift) {
  drawLoops(qvHatchBoundary(hatch), Plane(hatch, shift), hatch.planeNormal, draw);
}

bool QvDbHatch::drawWorld(QvGiWorldDraw* draw) const {
  qvDrawHatchFill(*hatchImpl(), *this, *draw);
  return true;
}

bool QvDbMPolygon::drawWorld(QvGiWorldDraw* draw) const {
  const QvDbMPolygonImpl& impl = *mpolygonImpl();
  const QvDbHatchImpl& fill = impl.fill();
  if (draw->regenerationKind() != kQvGiRegenExtents) {
    qvDrawHatchOutline(fill, *draw, fill.originOffset);
    draw->subEntityTraits().setTrueColor(impl.innerHatch->color().entityColor());
  }
  qvDrawHatchFill(fill, *this, *draw, fill.originOffset);
  return true;
}
