#include "kit/db/recompute/ordinate_recomputor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/recompute/recomputor_engine.h"
#include "kit/db/text/mtext.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

QvGePoint3d flat(QvGePoint3d p) {
  p.z = 0.0;
  return p;
}

// The point at x of the segment (x0, y0)-(x1, y1) when it lies within [ymin, ymax].
bool crossesVertical(double x0, double y0, double x1, double y1, double x, double ymin, double ymax, double& y) {
  if (x < x0 || x > x1 || std::abs(x1 - x0) <= 1e-10) return false;
  y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
  return y >= ymin && y <= ymax;
}

// A point turned about center by angle (about Z).
QvGePoint3d turnedAbout(const QvGePoint3d& p, const QvGePoint3d& center, double angle) {
  return center + qvTurnedZ(p - center, angle);
}

}  // namespace

std::vector<QvGePoint3d> qvClipSegmentByBox(QvGePoint3d start, QvGePoint3d end, const QvGePoint3d& min,
                                            const QvGePoint3d& max) {
  std::vector<QvGePoint3d> out;
  if (start.x > end.x) std::swap(start, end);
  double y = 0.0;
  for (double x : {min.x, max.x})
    if (crossesVertical(start.x, start.y, end.x, end.y, x, min.y, max.y, y)) out.push_back({x, y, 0.0});
  QvGePoint3d a = start, b = end;
  if (a.y > b.y) std::swap(a, b);
  double x = 0.0;
  for (double side : {min.y, max.y}) {
    if (!crossesVertical(a.y, a.x, b.y, b.x, side, min.x, max.x, x)) continue;
    const QvGePoint3d found{x, side, 0.0};
    if (std::none_of(out.begin(), out.end(), [&](const QvGePoint3d& p) { return p == found; })) out.push_back(found);
  }
  return out;
}

void QvOrdinateDimRecomputor::readFromDimension(const QvDbDimension& dimension) {
  QvDimRecomputor::readFromDimension(dimension);
  const auto* ordinate = dynamic_cast<const QvDbOrdinateDimension*>(&dimension);
  if (ordinate == nullptr) qvRaise(eQvNotThatKindOfClass);
  featurePoint = ordinate->featurePoint();
  leaderTip = ordinate->leaderTip();
  measuresX = ordinate->measuresX();
  definitionPoint = ordinate->ordinateOrigin();
}

void QvOrdinateDimRecomputor::writeToDimension(QvDbDimension& dimension) const {
  QvDimRecomputor::writeToDimension(dimension);
  auto* ordinate = dynamic_cast<QvDbOrdinateDimension*>(&dimension);
  if (ordinate == nullptr) qvRaise(eQvNotThatKindOfClass);
  ordinate->assignFeaturePoint(featurePoint);
  ordinate->assignLeaderTip(leaderTip);
  ordinate->assignOrdinateOrigin(definitionPoint);
  if (measuresX) {
    ordinate->assignMeasuresX();
  } else {
    ordinate->assignMeasuresY();
  }
}

void QvOrdinateDimRecomputor::computeMeasurement(const QvDimVars&) {
  const QvGeTransform3d toPlane = worldToPlane();
  const QvGePoint3d origin;
  const QvGePoint3d f = turnedAbout(QvGePoint3d(featurePoint).applyTransform(toPlane), origin, horizontalDirection);
  const QvGePoint3d o = turnedAbout(QvGePoint3d(definitionPoint).applyTransform(toPlane), origin, horizontalDirection);
  measurement = dimlfac * (measuresX ? std::abs(f.x - o.x) : std::abs(f.y - o.y));
}

void QvOrdinateDimRecomputor::buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) {
  // O1-O2: the points in the plane and the leader axis.
  const double g = std::abs(qvScaled(vars, vars.dimgap));
  const QvGeTransform3d toPlane = worldToPlane(), toWorld = planeToWorld();
  QvGePoint3d t = QvGePoint3d(leaderTip).applyTransform(toPlane);
  const double tz = t.z;
  t.z = 0.0;
  const QvGePoint3d f = flat(QvGePoint3d(featurePoint).applyTransform(toPlane));
  QvGeVector3d hx, hy;
  horizontalAxes(hx, hy);
  QvGeVector3d a = measuresX ? hy : hx;
  // O3-O6: a points from the text side towards the feature point; the frame turns it onto +X.
  const QvGePoint3d s = userTextPosition ? flat(textPosition) : t;
  if (a.dot(s - f) >= 0.0) a = -a;
  const double axisAngle = std::atan2(a.y, a.x);
  auto toFrame = [&](const QvGePoint3d& p) { return turnedAbout(p, t, -axisAngle); };
  const bool aboveLine = vars.dimtad >= 1 && std::abs(textRotation) <= 1e-10;
  const double s2 = 2.0 * qvScaled(vars, vars.dimasz);
  // O7-O8: the engine, the text and its direction.
  QvRecomputorEngine engine;
  engine.setTextParams(vars.dimjust, vars.dimtad, qvScaled(vars, vars.dimgap));
  QvSmartPtr<QvDbMText> text = createTextEntity(vars);
  engine.textLocation = flat(textPosition);
  setUpInspection(engine, vars);
  if (text) measureText(engine, text.get(), false);
  QvGeVector3d d = measuresX && std::abs(textRotation) <= 1e-10 ? hy : hx;
  d = qvTurnedZ(d, textRotation);
  const double textAngle = std::atan2(d.y, d.x);
  double w = 0.0;
  const QvGeVector3d up = qvPerpendicular(d);
  const double lift = engine.textHeight(true) / 2.0 + (engine.textFramed ? g : 0.0);
  // The crossing points of the leader axis through center with the text box around center.
  auto crossings = [&](const QvGePoint3d& center, double from, double to) {
    const double h = engine.textHeight(true);
    w = engine.textWidth(false);
    const QvGePoint3d min{center.x - (w / 2.0 + g), center.y - h / 2.0, 0.0};
    const QvGePoint3d max{center.x + w / 2.0 + g, center.y + h / 2.0, 0.0};
    const double diagonal = min.distance(max);
    const QvGeVector3d axis = qvTurnedZ(a, -textAngle);
    std::vector<QvGePoint3d> points =
        qvClipSegmentByBox(center + axis * (from * diagonal), center + axis * (to * diagonal), min, max);
    for (QvGePoint3d& p : points) p = turnedAbout(p, center, textAngle);
    return points;
  };
  if (text && !userTextPosition) {  // O9: the box edge facing the feature point on the leader end
    const std::vector<QvGePoint3d> points = crossings(t, 0.0, 1.1);
    if (points.size() == 1) {
      QvGePoint3d placed = t + (t - points[0]);
      if (aboveLine) placed = placed + up * lift;
      textPosition = {placed.x, placed.y, textPosition.z};
    }
  }
  if (text) {  // O10
    text->assignInsertionPoint(flat(textPosition));
    text->assignXDirection(d);
    engine.textLocation = flat(textPosition);
    engine.textDirection = d;
  }
  if (userTextPosition && vars.dimtmove != 2 && text) {  // O11: the leader ends on the text box
    const std::vector<QvGePoint3d> points = crossings(flat(textPosition), -1.1, 1.1);
    if (!points.empty()) {
      t = *std::min_element(points.begin(), points.end(), [&](const QvGePoint3d& p, const QvGePoint3d& q) {
        return p.distance(f) < q.distance(f);
      });
      if (aboveLine) t = t - up * lift;
    }
  }
  if (userTextPosition) leaderTip = QvGePoint3d(t.x, t.y, tz).applyTransform(toWorld);  // O12
  const QvGePoint3d tf = toFrame(t), ff = toFrame(f);
  const QvGePoint3d j{tf.x + s2, tf.y, 0.0};
  QvGePoint3d k{j.x, ff.y, 0.0};
  // O13: the knee and the leader end.
  const double exo = qvScaled(vars, vars.dimexo);
  if (ff.x - exo > tf.x + 2.0 * s2) {
    k.x = tf.x + 2.0 * s2;
  } else {
    k.x -= 0.1 * g;
  }
  if (ff.x - k.x < s2) k.x = ff.x - s2;
  QvGePoint3d e = tf;
  if (aboveLine) e.x -= w + g;
  // O14: three lines, back out of the frame.
  auto back = [&](const QvGePoint3d& p) { return turnedAbout(p, t, axisAngle); };
  auto line = [&](const QvGePoint3d& from, const QvGePoint3d& to) {
    entities.push_back(makeLine(back(from), back(to), vars.dimclre, vars.dimlwe, extLine2LinetypeId));
  };
  QvGePoint3d first{ff.x - exo, ff.y, 0.0};
  if (dimfxlon && exo + dimfxl < std::abs(k.x - ff.x)) first = {k.x + dimfxl, k.y, 0.0};
  line(first, k);
  line(k, j);
  line(j, e);
  // O15-O16: the text and its frame, the definition points.
  appendText(vars, engine, text.get(), entities);
  // The definition points keep the heights of the points they mark (the lines lie at 0).
  addDefinitionPoint(QvGePoint3d(featurePoint).applyTransform(toPlane), entities);
  addDefinitionPoint({t.x, t.y, tz}, entities);
  addDefinitionPoint(QvGePoint3d(definitionPoint).applyTransform(toPlane), entities);
}

// A scale keeps the feature point and the leader end.
void QvOrdinateDimRecomputor::takeScalePoints(const QvGePoint3d* points) {
  featurePoint = points[0];
  leaderTip = points[1];
}
void QvOrdinateDimRecomputor::giveScalePoints(QvGePoint3d* points) const {
  points[0] = featurePoint;
  points[1] = leaderTip;
}
