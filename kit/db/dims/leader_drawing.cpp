// How a leader draws: in its dimension style's line colour, the hook line and the line carried
// under a text on top, the arrowhead (the DIMLDRBLK block, else a filled triangle) at the
// first vertex with the path trimmed under it, then the path, straight segment by segment or
// as a spline fitted through the vertices (its control frame too while SPLFRAME is on), and
// a frame round the linked text when DIMGAP is negative. A spline
// leader of two or three vertices is fitted as well (the toolkit's hctdraw draws those straight
// and fits only from four vertices on).
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/dims/arrowhead_blocks.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/leader.h"
#include "kit/db/dims/leader_frame_scale_data.h"
#include "kit/db/entities/explode_sink_variants.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/context.h"
#include "kit/gi/drawable.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"

namespace {

using Impl = QvDbLeaderImpl;
using Points = std::vector<QvGePoint3d>;

constexpr double kZero = 1e-10;
constexpr std::uint8_t kTextAnnotation = 0;
const QvGeVector3d kUnitX{1.0, 0.0, 0.0};
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};
// The built-in arrowhead: a triangle of unit length and a sixth of that to each side, its tip
// at the origin, pointing toward +X.
const QvGePoint3d kArrowTriangle[] = {{-1.0, 1.0 / 6.0, 0.0}, {0.0, 0.0, 0.0}, {-1.0, -1.0 / 6.0, 0.0}};

// The values of the leader's dimension style (with its overrides) the drawing uses.
struct Style {
  QvCmColor lineColor;
  double arrowSize = 0.0;
  double gap = 0.0;
  double scale = 1.0;
  std::int16_t textAbove = 0;
  QvDbObjectId arrowBlock;
};

Style styleOf(const QvDbLeader& leader) {
  const QvDbObjectId id = leader.leaderImpl()->dimStyleId;
  Style style;
  style.lineColor = qvEffectiveDIMCLRD(id, leader);
  style.scale = qvEffectiveDIMSCALE(id, leader);
  style.arrowSize = qvEffectiveDIMASZ(id, leader);
  if (std::fabs(style.scale) > kZero) style.arrowSize *= style.scale;
  style.gap = qvEffectiveDIMGAP(id, leader);
  style.textAbove = qvEffectiveDIMTAD(id, leader);
  style.arrowBlock = qvEffectiveDIMLDRBLK(id, leader);
  return style;
}

bool isZero(double value) { return std::fabs(value) <= kZero; }

// The per-scale values a drawing uses: an annotative leader's data for the scale the draw is
// made at, else its own; ratio scales the arrowhead (the default scale's factor over this one's).
struct Scale {
  Points vertices;
  QvGeVector3d direction;
  bool hookLineOnXDir = true;
  double ratio = 1.0;
};

// False when the leader is not drawn at the draw's scale.
bool activeScaleData(const QvDbLeader& leader, const QvGiCommonDraw& draw, Scale& scale) {
  const Impl& impl = *leader.leaderImpl();
  QvLeaderFrameScaleValues values;
  bool chosen = false;
  double ratio = 1.0;
  if (!qvLeaderFrameScaleValues(draw, leader, values, chosen, ratio)) return false;
  if (chosen)
    scale = {values.vertices, values.horizontalDirection, values.hookLineOnXDir, ratio};
  else
    scale = {impl.vertices, impl.horizontalDirection, impl.hookLineOnXDir, 1.0};
  return true;
}

// The hook line and the line under a text on top; answers whether a point was added (one, a copy
// of the last vertex). The hook line starts at the former last vertex moved by the arrow size
// and ends at the last point; under a text on top the last point moves on by the gap and the
// text's width, so that one segment runs on under the text.
bool addHookAndUnderline(const Impl& impl, const Scale& scale, const Style& style, Points& points) {
  const bool textOnTop = style.textAbove != 0 && impl.annotationType == kTextAnnotation;
  if (!impl.hookLinePresent && !textOnTop) return false;
  const QvGeVector3d& x = scale.direction;
  const double side = scale.hookLineOnXDir ? 1.0 : -1.0;
  points.push_back(points.back());
  const std::size_t last = points.size() - 1;
  if (impl.hookLinePresent) points[last - 1] = points[last - 1] + x * (style.arrowSize * side);
  if (textOnTop && style.gap > 0.0)
    points[last] = points[last] - x * ((std::fabs(style.gap) * style.scale + impl.textWidth) * side);
  return true;
}

// Whether the first segment leaves room for the arrowhead (twice its size).
bool hasRoomForArrow(const Impl& impl, const Style& style, const Points& points) {
  return impl.hasArrowhead && !isZero(style.arrowSize) &&
         points[0].distance(points[1]) >= 2.0 * style.arrowSize;
}

// The X axis of the leader's plane.
QvGeVector3d planeXAxis(const QvGeVector3d& normal) {
  if (normal == kUnitZ) return kUnitX;
  QvGeVector3d axis = kUnitX;
  axis.applyTransform(QvGeTransform3d::planeToWorld(normal));
  return axis;
}

QvDbBlockTableRecordPtr arrowBlockRecord(const Style& style) {
  if (style.arrowBlock.isNull()) return {};
  return QvDbBlockTableRecordPtr::cast(style.arrowBlock.safeOpenObject(kQvDbForRead).get());
}

void drawArrowhead(const QvDbLeader& leader, const Style& style, const Points& points, QvGiCommonDraw& draw,
                   QvGiGeometry& geometry) {
  const Impl& impl = *leader.leaderImpl();
  if (!hasRoomForArrow(impl, style, points)) return;
  const double angle = planeXAxis(impl.normal).angleAroundReference(points[0] - points[1], impl.normal);
  const double s = style.arrowSize;
  if (const QvDbBlockTableRecordPtr block = arrowBlockRecord(style)) {
    QvDbBlockReferencePtr arrow = QvDbBlockReference::newInstance();
    arrow->setBlockTableRecord(style.arrowBlock);
    arrow->assignLayerId(leader.layerId());
    arrow->assignColor(style.lineColor);
    arrow->setPosition(points[0]);
    arrow->setScaleFactors({s, s, s});
    arrow->setNormal(impl.normal);
    arrow->setRotation(angle);
    geometry.drawDrawable(arrow.get());
    return;
  }
  const QvGeTransform3d place = QvGeTransform3d::translation(points[0].asVector()) *
                                QvGeTransform3d::uniformScaling(s) * QvGeTransform3d::planeToWorld(impl.normal) *
                                QvGeTransform3d::rotation(angle, kUnitZ);
  QvGePoint3d triangle[3];
  for (int i = 0; i < 3; ++i) triangle[i] = QvGePoint3d(kArrowTriangle[i]).applyTransform(place);
  const QvDbDatabase* database = draw.context()->database();
  const bool fill = database == nullptr || database->valueFILLMODE();
  if (fill && draw.regenerationKind() != kQvGiRegenExplode) {
    // A filled arrowhead shows its outline under the fill, from the tip round (an explode makes
    // the one solid).
    const QvGePoint3d outline[] = {triangle[1], triangle[2], triangle[0], triangle[1]};
    geometry.drawPolyline(4, outline, &impl.normal);
  }
  draw.subEntityTraits().setFillType(fill ? kQvGiFillAlways : kQvGiFillNever);
  geometry.drawPolygon(3, triangle);
}

// The path starts at the arrowhead's back, unless the arrowhead is one a line runs through.
void trimUnderArrowhead(const Impl& impl, const Style& style, Points& points) {
  if (!hasRoomForArrow(impl, style, points)) return;
  if (!style.arrowBlock.isNull() && qvIsNonTrimmingArrowhead(qvArrowheadNameOfId(style.arrowBlock))) return;
  points[0] = points[0] - (points[0] - points[1]).unitCopy() * style.arrowSize;
}

void drawSegment(QvGiGeometry& geometry, const QvGePoint3d& from, const QvGePoint3d& to, const QvGeVector3d& normal) {
  const QvGePoint3d segment[] = {from, to};
  geometry.drawPolyline(2, segment, &normal);
}

// The point added after the vertices runs straight; the spline ends where it starts.
void drawSplinePath(const QvDbLeader& leader, const Scale& scale, Points points, bool added, QvGiCommonDraw& draw,
                    QvGiGeometry& geometry) {
  const Impl& impl = *leader.leaderImpl();
  if (added) {
    drawSegment(geometry, points[points.size() - 2], points.back(), impl.normal);
    points.pop_back();
  }
  QvGeNurbCurve3d curve;
  if (!qvFitLeaderSpline(impl, scale.direction, scale.hookLineOnXDir, points, curve)) return;
  geometry.drawNurbs(curve);
  QvDbDatabase* database = leader.database() != nullptr ? leader.database() : draw.context()->database();
  if (draw.regenerationKind() == kQvGiRegenExplode || database == nullptr || !database->valueSPLFRAME()) return;
  QvGePoint3dArray controls;
  for (int i = 0; i < curve.controlPointCount(); ++i) controls.append(curve.controlPointAt(i));
  draw.subEntityTraits().setLinetype(database->continuousLinetypeId().stub());
  geometry.drawPolyline(std::int32_t(controls.length()), controls.begin());
}

// A negative DIMGAP frames the linked text: its box grown by |DIMGAP| on every side, in the
// annotation's direction. Nothing for a text that does not open (or is erased).
void drawTextFrame(const QvDbLeader& leader, const Scale& scale, const Style& style, QvGiGeometry& geometry) {
  const Impl& impl = *leader.leaderImpl();
  if (style.gap >= 0.0 || impl.annotationType != kTextAnnotation) return;
  const QvDbMTextPtr text = QvDbMTextPtr::cast(impl.annotationId.openObject(kQvDbForRead).get());
  if (!text) return;
  const QvDbMTextImpl& data = *text->mtextImpl();
  const QvMTextBox box = qvMTextBox(data);
  const QvGeVector3d along = data.xDirection.unitCopy();
  const QvGeVector3d up = data.planeNormal.cross(along).unitCopy();
  const auto corner = [&](double dx, double dy) {
    return data.insertionPoint + along * (box.left - data.insertionPoint.x + dx) +
           up * (box.top - data.insertionPoint.y + dy);
  };
  const double g = std::fabs(style.gap);
  const QvGeVector3d x = scale.direction.unitCopy();
  const QvGeVector3d y = impl.normal.cross(x).unitCopy();
  const QvGePoint3d topLeft = corner(0.0, 0.0), topRight = corner(box.width, 0.0);
  const QvGePoint3d bottomLeft = corner(0.0, -box.height), bottomRight = corner(box.width, -box.height);
  const QvGePoint3d outline[] = {topLeft - x * g + y * g, topRight + x * g + y * g, bottomRight + x * g - y * g,
                                 bottomLeft - x * g - y * g, topLeft - x * g + y * g};
  geometry.drawPolyline(5, outline, &impl.normal);
}

void drawLeader(const QvDbLeader& leader, QvGiCommonDraw& draw, QvGiGeometry& geometry) {
  const Impl& impl = *leader.leaderImpl();
  Scale scale;
  if (!activeScaleData(leader, draw, scale)) return;
  Points points = scale.vertices;
  if (points.size() < 2) return;
  Style style = styleOf(leader);
  style.arrowSize *= scale.ratio;
  QvGiSubEntityTraits& traits = draw.subEntityTraits();
  if (!style.lineColor.isByBlock())
    traits.setTrueColor(style.lineColor.trueColorValue());
  else if (impl.byBlockColorIndex != -1)
    traits.setColorIndex(std::uint16_t(impl.byBlockColorIndex));
  const bool added = addHookAndUnderline(impl, scale, style, points);
  drawArrowhead(leader, style, points, draw, geometry);
  trimUnderArrowhead(impl, style, points);
  if (impl.isSplinePath)
    drawSplinePath(leader, scale, points, added, draw, geometry);
  else
    for (std::size_t i = 0; i + 1 < points.size(); ++i) drawSegment(geometry, points[i], points[i + 1], impl.normal);
  drawTextFrame(leader, scale, style, geometry);
}

}  // namespace

bool qvFitLeaderSpline(const QvDbLeaderImpl& impl, const QvGeVector3d& direction, bool hookLineOnXDir,
                       std::vector<QvGePoint3d> points, QvGeNurbCurve3d& curve) {
  QvGeVector3d endTangent;
  if (impl.annotationId.isErased())
    endTangent = points.back() - points[points.size() - 2];
  else
    endTangent = hookLineOnXDir ? -direction : direction;
  QvGePoint3dArray kept;
  for (const QvGePoint3d& point : points)
    if (kept.isEmpty() || point != kept[kept.length() - 1]) kept.append(point);
  if (kept.length() < 2) return false;
  curve.setFitData(kept, kept[1] - kept[0], endTangent, qvGeDefaultTolerance);
  return true;
}

std::uint32_t QvDbLeader::setDrawTraits(QvGiDrawableTraits* traits) const {
  return QvDbEntity::setDrawTraits(traits) | kQvGiDrawPassesByBlock;
}

bool QvDbLeader::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  if (draw->regenerationKind() == kQvGiRegenExtents) {
    // The box of the active data's vertices: an annotative leader's at the current scale.
    const QvLeaderActiveData active(*this);
    if (active.values.vertices.empty()) return true;
    QvGePoint3d low(1e20, 1e20, 1e20), high(-1e20, -1e20, -1e20);
    for (const QvGePoint3d& point : active.values.vertices) {
      low = QvGePoint3d(std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z));
      high = QvGePoint3d(std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z));
    }
    draw->geometry().setExtents(low, high);
    return true;
  }
  // An annotative leader draws per viewport, at the viewport's scale (its viewport draw).
  if (qvDrawsPerScale(*draw, *this)) return false;
  drawLeader(*this, *draw, draw->geometry());
  return true;
}

void QvDbLeader::drawViewport(QvGiViewportDraw* draw) const {
  requireReadAccess();
  drawLeader(*this, *draw, draw->viewportGeometry());
}

QvResultCode QvDbLeader::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  QvGiDrawObjectForExplodeLeader sink;
  return sink.explodeEntity(*this, pieces);
}
