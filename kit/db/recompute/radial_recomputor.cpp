/*
 * Turns a radial or diametric dimension into the entities of its block. Both kinds come down to
 * two points, definitionPoint (centre or near diameter point) and curvePoint (on the circle), so
 * most of the code is common and branches on dimType(), 4 for radial and 3 for diametric.
 * buildDimBlock makes a fresh engine for each run: setUpEngine fills it, placeText runs the
 * layout, and the add methods only then read its fields. The measurement has to be computed before
 * that, since a zero or non-finite one drops all but text and points. Layout can also change the
 * text position and leader distance held here, and writeToDimension carries the leader distance
 * back.
 */
#include "kit/db/recompute/radial_recomputor.h"

#include <cmath>
#include <numbers>

#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/entities/arc.h"
#include "kit/db/recompute/radial_engine.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/text/mtext.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// NaN compares false and so does not count as near zero; a caller that must catch it tests
// isfinite as well.
bool nearZero(double v) { return std::abs(v) <= 1e-10; }

QvGePoint3d flat(QvGePoint3d p) {
  p.z = 0.0;
  return p;
}

bool finitePoint(const QvGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }


}  // namespace

// The outputs are meaningful only on true: they stay untouched when the extension is off, and may
// hold a non-finite angle when the last test fails.
bool qvReadRadialExtensionArc(const QvDbDimension& dimension, double& start, double& end) {
  if (!dimension.radialExtensionOn()) return false;
  start = dimension.radialExtensionStart();
  end = dimension.radialExtensionEnd();
  return std::isfinite(start) && std::isfinite(end);
}

// The cast comes after the base read, so on a wrong kind of dimension this raises with the base
// fields already taken over.
void QvRadialDimRecomputor::readFromDimension(const QvDbDimension& dimension) {
  QvDimRecomputor::readFromDimension(dimension);
  const auto* radial = dynamic_cast<const QvDbRadialDimension*>(&dimension);
  if (radial == nullptr) qvRaise(eQvNotThatKindOfClass);
  curvePoint = radial->radiusPoint();
  definitionPoint = radial->circleCenter();
  leaderDistance = radial->leaderDistance();
  hasExtensionArc = qvReadRadialExtensionArc(dimension, extensionArcStart, extensionArcEnd);
}

void QvDiametricDimRecomputor::readFromDimension(const QvDbDimension& dimension) {
  QvDimRecomputor::readFromDimension(dimension);
  const auto* diametric = dynamic_cast<const QvDbDiametricDimension*>(&dimension);
  if (diametric == nullptr) qvRaise(eQvNotThatKindOfClass);
  curvePoint = diametric->farDiameterPoint();
  definitionPoint = diametric->nearDiameterPoint();
  leaderDistance = diametric->leaderDistance();
  hasExtensionArc = qvReadRadialExtensionArc(dimension, extensionArcStart, extensionArcEnd);
}

void QvRadialDimRecomputor::writeToDimension(QvDbDimension& dimension) const {
  auto* radial = dynamic_cast<QvDbRadialDimension*>(&dimension);
  auto* diametric = dynamic_cast<QvDbDiametricDimension*>(&dimension);
  // Checked before the base writes anything, so a mismatched dimension is left unmodified.
  if ((dimType() == 4 && radial == nullptr) || (dimType() == 3 && diametric == nullptr)) qvRaise(eQvNotThatKindOfClass);
  QvDimRecomputor::writeToDimension(dimension);
  // Without a layout that touched the leader distance, the stored one stays as it is.
  if (!leaderDistanceChanged) return;
  dimension.keepTextLocation();
  if (radial != nullptr) radial->assignLeaderDistance(leaderDistance);
  if (diametric != nullptr) diametric->assignLeaderDistance(leaderDistance);
}

void QvRadialDimRecomputor::computeMeasurement(const QvDimVars&) {
  // The same formula gives a radius or a diameter, depending on what definitionPoint is. From
  // (2,0) to (5,4) the distance is 5; with dimlfac 2 the measurement is 10.
  measurement = definitionPoint.distance(curvePoint) * dimlfac;
}

void QvRadialDimRecomputor::setUpEngine(QvRadialRecomputorEngine& engine, QvDbMText* text, const QvDimVars& vars) {
  engine.extLine1Origin = definitionPoint;
  engine.extLine2Origin = curvePoint;
  engine.leaderDistance = leaderDistance;
  engine.textPosition = flat(textPosition);
  // Both origins must be set by now; the direction, centre and radius below are derived from their
  // plane coordinates.
  engine.transformToPlane(worldToPlane());
  horizontalAxes(engine.horizontalX, engine.horizontalY);
  engine.setTextParams(vars.dimjust, vars.dimtad, qvScaled(vars, vars.dimgap));
  engine.textLocation = flat(textPosition);
  engine.isRadial = dimType() == 4;
  const QvDimArrowSetup arrows = arrowSetup(vars);
  engine.setArrowParams(arrows.size1, arrows.size2, arrows.fitSize, flipArrow1, flipArrow2);
  engine.dimtih = vars.dimtih != 0;
  engine.dimtoh = vars.dimtoh != 0;
  engine.dimtvp = vars.dimtvp;
  const QvGeVector3d along = engine.extLine2Origin - engine.extLine1Origin;
  const double length = along.length();
  // Coincident points have no direction, so the horizontal axis stands in and the division by zero
  // is avoided.
  engine.dimDirection = length > 1e-10 ? along / length : engine.horizontalX;
  engine.dimatfit = vars.dimatfit;
  engine.textRotated = !nearZero(textRotation);
  if (engine.textRotated) {
    engine.textDirection = qvTurnedZ(engine.horizontalX, textRotation);
    engine.textRotation = textRotation;
    if (text != nullptr) text->assignXDirection(engine.textDirection);
  }
  setUpInspection(engine, vars);
  if (text != nullptr) measureText(engine, text, false);
  // Taken before the layout starts moving the two origins. For a diametric dimension from (0,0) to
  // (10,0), along is (10,0), which gives centre (5,0) and radius 5.
  engine.center = engine.isRadial ? engine.extLine1Origin : engine.extLine1Origin + along / 2.0;
  engine.radius = engine.center.distance(engine.extLine2Origin);
  engine.dimtmove = vars.dimtmove;
  engine.dimtix = vars.dimtix != 0;
}

// Settles the text by one of two routes, default or user-placed. A pending leader distance is
// first converted into a user position and then takes the second route in the same call.
void QvRadialDimRecomputor::placeText(QvRadialRecomputorEngine& engine, const QvDimVars& vars) {
  // The layout works on flattened points, so only x and y are taken back and the text keeps its
  // own z.
  const auto keepHeight = [&](const QvGePoint3d& p) { textPosition = {p.x, p.y, textPosition.z}; };
  if (!nearZero(leaderDistance) && !userTextPosition) {
    engine.textFromLeaderDistance();
    keepHeight(engine.textPosition);
    // Zeroed and flagged as changed so that writeToDimension stores the 0; otherwise the next run
    // would apply the distance again.
    leaderDistance = 0.0;
    leaderDistanceChanged = true;
    userTextPosition = true;
  }
  if (!userTextPosition) {
    engine.decideFit(vars.dimtmove, vars.dimatfit, vars.dimtix != 0, vars.dimtofl != 0);
    engine.placeDefaultText(vars.dimtmove);
    engine.placeDefaultLines();
    keepHeight(engine.textPosition);
    return;
  }
  engine.textPlacedByUser = true;
  engine.placeUserText(vars.dimtmove);
  if (vars.dimtmove == 2) return;  // the text stays where the user put it
  engine.placeMovedText(vars.dimtmove, engine.arrowFitSize);
  engine.settleArrow1(vars.dimtofl != 0);
  leaderDistanceChanged = true;
  keepHeight(engine.textPosition);
}

void QvRadialDimRecomputor::addLines(const QvRadialRecomputorEngine& engine, QvDimEntityList& entities,
                                     const QvDimVars& vars) const {
  if (vars.dimsd1 != 0) return;
  // The hook and outer lines are separate from the dimension line, which has no piece, one piece,
  // or two when it is split; the second piece needs a count of exactly 2.
  if (engine.hookLinePresent) entities.push_back(dimLine(engine.hookEnd, engine.hookStart, vars));
  if (engine.hasOuterLine2) entities.push_back(dimLine(engine.outerLine2Start, engine.outerLine2End, vars));
  if (engine.hasOuterLine1) entities.push_back(dimLine(engine.outerLine1Start, engine.outerLine1End, vars));
  if (engine.dimLinePieceCount >= 1) entities.push_back(dimLine(engine.extLine1Foot, engine.extLine1Origin, vars));
  if (engine.dimLinePieceCount == 2) entities.push_back(dimLine(engine.extLine2Foot, engine.extLine2Origin, vars));
}

void QvRadialDimRecomputor::addArrowheads(const QvRadialRecomputorEngine& engine, QvDimEntityList& entities,
                                          const QvDimVars& vars) const {
  // The names run crosswise: the first arrow's block goes with dimLineEnd and arrowDirection2, the
  // second's with dimLineStart and arrowDirection1. An arrow block wins over a tick, which is used
  // only when the block is null and the tick size non-zero.
  const QvDimArrowSetup arrows = arrowSetup(vars);
  const bool ticks = !nearZero(arrows.tick);
  const bool bothSuppressed = vars.dimsd1 != 0 && vars.dimsd2 != 0;
  // The solid's first corner lies left of the line's run from the far point to the chord point.
  const auto inward = [&](const QvGeVector3d& direction) { return direction.dot(engine.dimDirection) < 0.0; };
  // A tick is drawn whatever DIMSD1 and DIMSD2 say, as on linear dimensions.
  if (engine.drawArrow1) {
    if (!arrows.block1.isNull() || !ticks) {
      if (!bothSuppressed) addArrowhead(engine.dimLineEnd, engine.arrowDirection2, entities, vars, arrows.block1,
                                        inward(engine.arrowDirection2));
    } else {
      addTick(engine.dimLineEnd, engine.arrowDirection2, arrows.tick, entities, vars);
    }
  }
  if (!arrows.block2.isNull() || !ticks) {
    // With dimsd1 = 0 and dimsd2 = 1 a radial dimension loses its chord-side arrowhead, while a
    // diametric one keeps it, as it needs both flags set.
    const bool suppressed = engine.isRadial ? vars.dimsd2 != 0 : bothSuppressed;
    if (!suppressed) addArrowhead(engine.dimLineStart, engine.arrowDirection1, entities, vars, arrows.block2,
                               inward(engine.arrowDirection1));
  } else {
    addTick(engine.dimLineStart, engine.arrowDirection1, arrows.tick, entities, vars);
  }
}

void QvRadialDimRecomputor::addCenterMark(const QvRadialRecomputorEngine& engine, QvDimEntityList& entities,
                                          const QvDimVars& vars) const {
  // A non-zero dimtofl drops the mark even where the engine asks for one.
  if (!engine.needsCenterMark() || vars.dimtofl != 0) return;
  const double c = qvScaled(vars, vars.dimcen);
  if (nearZero(c)) return;
  const double a = std::abs(c);
  const QvGePoint3d& center = engine.center;
  const double r = center.distance(engine.extLine2Origin);
  const auto line = [&](const QvGePoint3d& from, const QvGePoint3d& to) {
    entities.push_back(makeLine(from, to, vars.dimclre, vars.dimlwe, dimLinetypeId));
  };
  for (const QvGeVector3d& axis : {engine.horizontalX, engine.horizontalY}) line(center - axis * a, center + axis * a);
  // The sign of dimcen picks the style: positive gives the small cross alone, negative adds lines
  // past the circle. With c = -0.09 and r = 2 the cross reaches 0.09 each way, and each added line
  // runs from 0.18 to 2.09 from the centre.
  if (c > 0.0) return;
  for (const QvGeVector3d& axis : {engine.horizontalX, engine.horizontalY}) {
    line(center - axis * (2.0 * a), center - axis * (r + a));
    line(center + axis * (2.0 * a), center + axis * (r + a));
  }
}

void QvRadialDimRecomputor::addExtensionArc(QvRadialRecomputorEngine& engine, QvDimEntityList& entities,
                                            const QvDimVars& vars) const {
  // The recomputor's angles are the measured arc and go in as input; the engine's fields of the
  // same name receive the result, and those are drawn.
  if (!hasExtensionArc ||
      !engine.computeExtensionArc(extensionArcStart, extensionArcEnd, qvScaled(vars, vars.dimexe),
                                  qvScaled(vars, vars.dimexo)))
    return;
  entities.push_back(makeArc(engine.center, engine.radius, engine.extensionArcStart, engine.extensionArcEnd,
                             vars.dimclre, vars.dimlwe));
}

void QvRadialDimRecomputor::buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) {
  QvRadialRecomputorEngine engine;
  QvSmartPtr<QvDbMText> text = createTextEntity(vars);
  setUpEngine(engine, text.get(), vars);
  placeText(engine, vars);
  // A circle of no size, or points that are not numbers, keep their text and points only.
  degenerate = !std::isfinite(measurement) || nearZero(measurement) || !finitePoint(engine.extLine1Origin) ||
               !finitePoint(engine.extLine2Origin);
  if (!degenerate) addLines(engine, entities, vars);
  if (text) {
    text->assignXDirection(nearZero(textRotation) ? engine.textDirection
                                                  : qvTurnedZ(engine.horizontalX, textRotation));
    QvGePoint3d at = engine.textLocation;
    // Falls back to the stored text position when the layout gave no usable point; if that is not
    // finite either, the text is left out of the block.
    if (!finitePoint(at)) at = flat(textPosition);
    if (finitePoint(at)) {
      text->assignInsertionPoint(at);
      engine.textLocation = at;
      appendText(vars, engine, text.get(), entities);
    }
  }
  if (!degenerate) {
    // With dimtofl on and the text outside on the chord side, one line joins both arrow points
    // across the circle.
    if (!engine.textInside && !engine.textBeyondFarPoint && vars.dimsd1 == 0 && vars.dimtofl != 0)
      entities.push_back(dimLine(engine.dimLineEnd, engine.dimLineStart, vars));
    addArrowheads(engine, entities, vars);
    addCenterMark(engine, entities, vars);
    addExtensionArc(engine, entities, vars);
  }
  if (text) text->assignAttachmentKeepingText(textAttachPoint);
  addDefinitionPoint(engine.dimLineStart, entities);
  addDefinitionPoint(engine.dimLineEnd, entities);
}

// A radius keeps the point on the curve at each scale; a diameter its near and far points.
void QvRadialDimRecomputor::takeScalePoints(const QvGePoint3d* points) { curvePoint = points[0]; }
void QvRadialDimRecomputor::giveScalePoints(QvGePoint3d* points) const { points[0] = curvePoint; }
// Near point first, far point second, the same order as giveScalePoints; the array must hold two
// points here, against one for a radius.
void QvDiametricDimRecomputor::takeScalePoints(const QvGePoint3d* points) {
  definitionPoint = points[0];
  curvePoint = points[1];
}
void QvDiametricDimRecomputor::giveScalePoints(QvGePoint3d* points) const {
  points[0] = definitionPoint;
  points[1] = curvePoint;
}
