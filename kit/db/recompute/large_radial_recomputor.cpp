/*
 * Builds the drawing of a jogged radius dimension from its stored points. buildDimBlock copies the
 * world points into an engine, flattens them into the dimension plane and runs the steps in a
 * fixed order: jog, text, break, lines, arrowhead. Later steps read what earlier ones left in the
 * engine, such as lineDirection, jogStart, lineEnd and the break points, so they cannot be
 * swapped. The measurement has to be computed beforehand, because it decides whether lines are
 * drawn at all.
 */
#include "kit/db/recompute/large_radial_recomputor.h"

#include <cmath>
#include <numbers>

#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/recompute/radial_engine.h"
#include "kit/db/recompute/radial_recomputor.h"
#include "kit/db/text/mtext.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kPi = std::numbers::pi;

bool nearZero(double v) { return std::abs(v) <= 1e-10; }

}  // namespace

void QvRadialLargeRecomputorEngine::transformToPlane(const QvGeTransform3d& matrix) {
  for (QvGePoint3d* p : {&center, &radiusPoint, &displacedCenter, &jogVertex}) p->applyTransform(matrix).z = 0.0;
}

// Finds the jog's two corners by cutting both parallel legs with the slanted line through
// jogVertex. With center (0,0), radiusPoint (10,0), displacedCenter (4,3), jogVertex (6,1.5) and a
// right angle, lineDirection is (-1,0), jogStart (6,0) and jogEnd (6,3). arrowSize1 must be set
// first, as lineEnd depends on it.
void QvRadialLargeRecomputorEngine::computeJog() {
  QvGeVector3d v = center - radiusPoint;
  const double r = center.distance(radiusPoint);
  // A displaced centre beyond the radius on the centre's far side runs the legs the other way.
  QvGePoint3d p;
  // With center (0,0), radiusPoint (10,0) and displacedCenter (15,3), p is (0,3), 15 away against
  // a radius of 10; w is (-15,0), which points along v, so v turns to (10,0).
  if (r < center.distance(displacedCenter) &&
      qvIntersectLines(center, qvPerpendicular(v), displacedCenter, v, p) && r < p.distance(displacedCenter)) {
    const QvGeVector3d w = p - displacedCenter;
    if (w.length() > 1e-10 && w.isCodirectionalWith(v)) v = -v;
  }
  lineDirection = qvUnitOrSame(v);
  // The sign of the jog angle follows the side on which the displaced centre lies, so the jog
  // mirrors when that point changes sides.
  const double a = qvCcwAngle(lineDirection, center - displacedCenter);
  const QvGeVector3d jog = qvTurnedZ(lineDirection, a > kPi ? -jogAngle : jogAngle);
  // Parallel legs and jog leave the ends where they are.
  qvIntersectLines(radiusPoint, lineDirection, jogVertex, jog, jogStart);
  qvIntersectLines(displacedCenter, lineDirection, jogVertex, jog, jogEnd);
  lineEnd = radiusPoint + lineDirection * arrowSize1;
}

// Keeps the text upright by reversing a direction strictly between 90 and 270 degrees from the
// horizontal axis: 180 becomes 0, while exactly 90 stays.
void QvRadialLargeRecomputorEngine::updateTextDirection() {
  if (textRotated || textHorizontal) return;
  const QvGeVector3d p = center - radiusPoint;
  const double a = qvCcwAngle(horizontalX, p);
  textDirection = qvUnitOrSame(a > kPi / 2.0 && a < 4.71238898038469 ? -p : p);
}

// Lifts the text centre along the normal to the left of textDirection, which must be settled by
// then. A height of 3 and a gap of 1 move it 2.5, or 3.5 with a frame.
void QvRadialLargeRecomputorEngine::offsetTextAboveLine() {
  if (textRotated || textHorizontal || dimtad == 0) return;
  const QvGeVector3d n = qvUnitOrSame(QvGeVector3d(0.0, 0.0, 1.0).cross(textDirection));
  const double c = textHeight(false) / 2.0 + gap + (textFramed ? gap : 0.0);
  textLocation = textLocation + n * c;
  breakDimLine = false;
}

// Centres the text between the arrowhead and the jog: a leg of 8 with an arrowhead of 2 puts it 2
// + 3 = 5 from the radius point.
void QvRadialLargeRecomputorEngine::placeDefaultText() {
  const double l = jogStart.distance(radiusPoint);
  textLocation = radiusPoint + lineDirection * (arrowSize1 + (l - arrowSize1) / 2.0);
  offsetTextAboveLine();
  // These are the conditions under which offsetTextAboveLine leaves the text on the line, so the
  // line breaks exactly when the text still sits on it.
  breakDimLine = dimtad == 0 || textRotated || textHorizontal;
}

// Cuts the last leg with the sides of the turned text box. Two hits give a gap, one means that the
// box covers an end of the leg, and none leaves the line whole.
void QvRadialLargeRecomputorEngine::breakLineAroundText() {
  textBreaksLine = false;
  if (!breakDimLine) return;
  const double hw = textWidth(true) / 2.0, hh = textHeight(true) / 2.0;
  const QvGePoint3d at = qvFlat(textLocation);
  const double xs[4] = {-hw, -hw, hw, hw}, ys[4] = {-hh, hh, hh, -hh};
  QvGePoint3d corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = at + qvTurnedZ({xs[i], ys[i], 0.0}, textRotation);
  const QvGeVector3d leg = radiusPoint - jogStart;
  const double length = leg.length();
  QvGePoint3d hits[4];
  int count = 0;
  for (int i = 0; i < 4; ++i) {  // left, top, right, bottom
    QvGePoint3d hit;
    if (!qvLineMeetsSegment(jogStart, leg, corners[i], corners[(i + 1) % 4], hit)) continue;
    const double along = (hit - jogStart).dot(leg) / (length > 0.0 ? length : 1.0);
    if (along < -1e-10 || along > length + 1e-10) continue;
    // Through a corner the two sides meeting there give the same point twice.
    if (count > 0 && hits[count - 1].distance(hit) <= 1e-10) continue;
    if (count == 3 && hits[0].distance(hit) <= 1e-10) continue;
    hits[count++] = hit;
  }
  if (count == 2) {
    // The hit farther from the radius point is the one on the jog side, and addLines joins it to
    // jogStart.
    const bool firstFarther = hits[0].distance(radiusPoint) > hits[1].distance(radiusPoint);
    breakStart = firstFarther ? hits[0] : hits[1];
    breakEnd = firstFarther ? hits[1] : hits[0];
    textBreaksLine = true;
    breakCount = 2;
  } else if (count == 1) {
    textBreaksLine = true;
    breakCount = 1;
    breakEnd = hits[0];
    // The piece that remains runs from the hit to the end of the leg farther from it.
    breakStart = hits[0].distance(jogStart) <= hits[0].distance(radiusPoint) ? lineEnd : jogStart;
  }
}

void QvRadialDimLargeRecomputor::readFromDimension(const QvDbDimension& dimension) {
  QvDimRecomputor::readFromDimension(dimension);
  const auto* large = dynamic_cast<const QvDbRadialDimensionLarge*>(&dimension);
  if (large == nullptr) qvRaise(eQvNotThatKindOfClass);
  circleCenter = large->circleCenter();
  radiusPoint = large->radiusPoint();
  displacedCenter = large->displacedCenter();
  jogVertex = large->jogVertex();
  jogAngle = dimension.valueDIMJOGANG();
  hasExtensionArc = qvReadRadialExtensionArc(dimension, extensionArcStart, extensionArcEnd);
}

void QvRadialDimLargeRecomputor::writeToDimension(QvDbDimension& dimension) const {
  auto* large = dynamic_cast<QvDbRadialDimensionLarge*>(&dimension);
  // The kind is tested before the base class writes, so a wrong kind raises with nothing changed.
  if (large == nullptr) qvRaise(eQvNotThatKindOfClass);
  // The build moves no point and keeps the text position: everything goes back as read.
  QvDimRecomputor::writeToDimension(dimension);
}

void QvRadialDimLargeRecomputor::computeMeasurement(const QvDimVars&) {
  measurement = circleCenter.distance(radiusPoint) * dimlfac;
}

void QvRadialDimLargeRecomputor::placeText(QvRadialLargeRecomputorEngine& engine, QvDbMText* text,
                                           const QvDimVars& vars) const {
  if (text == nullptr) return;
  // dimtih marks the text as rotated even at angle 0, which makes the direction and offset steps
  // return early.
  if (!nearZero(textRotation) || vars.dimtih != 0) {
    engine.textRotation = textRotation;
    engine.textRotated = true;
  }
  engine.updateTextDirection();
  if (userTextPosition) {
    engine.offsetTextAboveLine();
  } else {
    engine.placeDefaultText();
  }
  text->assignInsertionPoint(engine.textLocation);
  if (!nearZero(textRotation)) {
    text->assignXDirection(qvTurnedZ(engine.horizontalX, textRotation));
  } else if (vars.dimtih != 0) {
    text->assignRotationAngle(0.0);
  } else {
    text->assignXDirection(engine.textDirection);
  }
  // breakLineAroundText turns its box by this angle, so it is read back once the entity has its
  // final direction.
  engine.textRotation = text->rotationAngle();
}

void QvRadialDimLargeRecomputor::addLines(QvRadialLargeRecomputorEngine& engine, QvDimEntityList& entities,
                                          const QvDimVars& vars) const {
  const double a = qvScaled(vars, vars.dimasz);
  // A flipped arrowhead sits outside the arc with a stub behind it. For radius point (10,0),
  // direction (-1,0) and size 1, the stub runs from (11,0) to (12,0), and the last leg now reaches
  // the arc itself.
  if (flipArrow1 && a > 0.0) {
    engine.lineDirection = -engine.lineDirection;
    entities.push_back(dimLine(engine.radiusPoint + engine.lineDirection * a,
                               engine.radiusPoint + engine.lineDirection * (2.0 * a), vars));
    engine.lineEnd = engine.radiusPoint;
  }
  entities.push_back(dimLine(engine.displacedCenter, engine.jogEnd, vars));
  entities.push_back(dimLine(engine.jogStart, engine.jogEnd, vars));
  if (!engine.textBreaksLine) {
    entities.push_back(dimLine(engine.jogStart, engine.lineEnd, vars));
  } else if (engine.breakCount != 2) {
    entities.push_back(dimLine(engine.breakStart, engine.breakEnd, vars));
  } else {
    entities.push_back(dimLine(engine.jogStart, engine.breakStart, vars));
    entities.push_back(dimLine(engine.breakEnd, engine.lineEnd, vars));
  }
}

void QvRadialDimLargeRecomputor::buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) {
  QvRadialLargeRecomputorEngine engine;
  engine.center = circleCenter;
  engine.radiusPoint = radiusPoint;
  engine.displacedCenter = displacedCenter;
  engine.jogVertex = jogVertex;
  engine.transformToPlane(worldToPlane());
  horizontalAxes(engine.horizontalX, engine.horizontalY);
  engine.jogAngle = jogAngle;
  engine.dimtad = vars.dimtad;
  engine.gap = std::abs(qvScaled(vars, vars.dimgap));
  engine.textFramed = vars.dimgap < 0.0;
  QvSmartPtr<QvDbMText> text = createTextEntity(vars);
  engine.textLocation = qvFlat(textPosition);
  setUpInspection(engine, vars);
  measureText(engine, text.get(), false);
  const QvDbObjectId block = vars.dimsah != 0 ? vars.dimblk1 : vars.dimblk;
  engine.arrowSize1 = isZeroLengthArrow(openableBlock(block)) ? 0.0 : qvScaled(vars, vars.dimasz);
  // A circle of no size, or points that are not numbers, keep their text and points only.
  degenerate = !std::isfinite(measurement) || nearZero(measurement);
  if (!degenerate) {
    engine.computeJog();
    placeText(engine, text.get(), vars);
    engine.breakLineAroundText();
    addLines(engine, entities, vars);
    // Must follow addLines, which may have reversed lineDirection for a flipped arrowhead.
    addArrowhead1(engine.radiusPoint, engine.lineDirection, entities, vars);
  }
  if (degenerate && text) {
    text->assignInsertionPoint(qvFlat(textPosition));
    entities.push_back(QvSmartPtr<QvDbEntity>(text.get()));
    addTextFrame(vars, *text, entities);
  } else if (!degenerate) {
    appendText(vars, engine, text.get(), entities);
  }
  const double r = engine.center.distance(engine.radiusPoint);
  // The call in this test also fills the arc angles that makeArc uses.
  if (!degenerate && hasExtensionArc &&
      qvRadialExtensionArc(engine.center, r, engine.radiusPoint, extensionArcStart, extensionArcEnd,
                           qvScaled(vars, vars.dimexe), qvScaled(vars, vars.dimexo), engine.extensionArcStart,
                           engine.extensionArcEnd))
    entities.push_back(
        makeArc(engine.center, r, engine.extensionArcStart, engine.extensionArcEnd, vars.dimclre, vars.dimlwe));
  if (text) text->assignAttachmentKeepingText(textAttachPoint);
  for (const QvGePoint3d& at : {engine.radiusPoint, engine.displacedCenter, engine.jogVertex})
    addDefinitionPoint(at, entities);
}

// A scale keeps the point on the curve, the displaced centre and the jog.
void QvRadialDimLargeRecomputor::takeScalePoints(const QvGePoint3d* points) {
  // giveScalePoints must keep this same order of the three slots.
  radiusPoint = points[0];
  displacedCenter = points[1];
  jogVertex = points[2];
}
void QvRadialDimLargeRecomputor::giveScalePoints(QvGePoint3d* points) const {
  points[0] = radiusPoint;
  points[1] = displacedCenter;
  points[2] = jogVertex;
}
