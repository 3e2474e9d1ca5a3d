/*
 * Turns an angular dimension's stored points into the entities that draw it, and writes a moved
 * arc location back. Members hold world points; each build loads them into a local engine that
 * works in the dimension's plane, and buildFromArc does the work both kinds share. Its order
 * matters: arrow sizes, text placement and measuring come first, then extension lines, arcs,
 * arrowheads and text read what those steps left in the engine. The measurement must be computed
 * before a build, because a zero one reduces the drawing to text and definition points.
 */
#include "kit/db/recompute/angular_recomputor.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/recompute/angular_engine.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/text/mtext.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kPi = std::numbers::pi;

bool nearZero(double v) { return std::abs(v) <= 1e-10; }


// Callers hold the base type, so a dimension of another class raises here. The dereference at the
// end relies on qvRaise not returning.
template <class Kind>
Kind& asKind(QvDbDimension& dimension) {
  auto* kind = dynamic_cast<Kind*>(&dimension);
  if (kind == nullptr) qvRaise(eQvNotThatKindOfClass);
  return *kind;
}

template <class Kind>
const Kind& asKind(const QvDbDimension& dimension) {
  const auto* kind = dynamic_cast<const Kind*>(&dimension);
  if (kind == nullptr) qvRaise(eQvNotThatKindOfClass);
  return *kind;
}

}  // namespace

void Qv3PointAngularDimRecomputor::readFromDimension(const QvDbDimension& dimension) {
  QvDimRecomputor::readFromDimension(dimension);
  const auto& angular = asKind<QvDb3PointAngularDimension>(dimension);
  firstArmPoint = angular.firstArmPoint();
  secondArmPoint = angular.secondArmPoint();
  angleVertex = angular.angleVertex();
  definitionPoint = angular.arcLocation();
  hasAngularExtension = dimension.angularExtensionOn();
}

void Qv3PointAngularDimRecomputor::writeToDimension(QvDbDimension& dimension) const {
  // Casting before the base call makes a dimension of the wrong class raise before anything is
  // written to it. The arc location is written because buildDimBlock may have moved it.
  auto& angular = asKind<QvDb3PointAngularDimension>(dimension);
  QvDimRecomputor::writeToDimension(dimension);
  angular.assignArcLocation(definitionPoint);
}

void Qv3PointAngularDimRecomputor::loadPoints(QvAngularRecomputorEngine& engine) const {
  engine.angleVertex = angleVertex;
  engine.arcLocation = definitionPoint;
  engine.extLine1Origin = firstArmPoint;
  engine.extLine2Origin = secondArmPoint;
  engine.transformToPlane(worldToPlane());
}

void Qv3PointAngularDimRecomputor::computeMeasurement(const QvDimVars&) {
  Qv3PointAngularRecomputorEngine engine;
  loadPoints(engine);
  measurement = engine.measureSweep();
}

std::u16string Qv3PointAngularDimRecomputor::composeMeasurementText(const QvDimVars& vars) {
  const bool metric = database != nullptr && database->valueMEASUREMENT() != 0;
  return qvBuildAngleText(measurement, textOverride, vars, metric, &faults_);
}

void Qv3PointAngularDimRecomputor::setUpText(QvAngularRecomputorEngine& engine, const QvDimVars& vars) const {
  // placeUserText and placeDefaultText turn horizontalX by textRotation, so these axes must be set
  // before either of them runs.
  horizontalAxes(engine.horizontalX, engine.horizontalY);
  engine.setTextParams(vars.dimjust, vars.dimtad, qvScaled(vars, vars.dimgap));
}

void Qv3PointAngularDimRecomputor::buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) {
  Qv3PointAngularRecomputorEngine engine;
  loadPoints(engine);
  setUpText(engine, vars);
  QvSmartPtr<QvDbMText> text = createTextEntity(vars);
  // With DIMTMOVE 0 the arc follows text the user has placed. It has to move before its points and
  // angles are computed.
  if (userTextPosition && vars.dimtmove == 0) {
    engine.textLocation = qvFlat(textPosition);
    engine.moveArcToText();
    // The engine's location is in the plane, so it takes the text's z and returns to world
    // coordinates, ready for writeToDimension.
    definitionPoint = QvGePoint3d(engine.arcLocation.x, engine.arcLocation.y, textPosition.z).applyTransform(planeToWorld());
  }
  engine.computeArcPoints();
  engine.computeArcAngles();
  buildFromArc(engine, text.get(), entities, vars, true, true, false);
  for (const QvGePoint3d& at : {engine.angleVertex, engine.extLine1Origin, engine.extLine2Origin, engine.arcLocation})
    addDefinitionPoint(at, entities);
}

// Lays out the rest around the user's text position. The text gets its direction before it is
// measured, and is measured before placeMovedText and the fit run.
void Qv3PointAngularDimRecomputor::placeUserText(QvAngularRecomputorEngine& engine, QvDbMText* text,
                                                 const QvDimVars& vars) const {
  engine.textLocation = qvFlat(textPosition);
  engine.textPlacedByUser = true;
  if (!measuresArcLength()) engine.textInside = false;
  engine.textRotated = !nearZero(textRotation);
  if (engine.textRotated && text != nullptr) {
    text->assignXDirection(qvTurnedZ(engine.horizontalX, textRotation));
    engine.textRotation = text->rotationAngle();
  }
  if (text != nullptr) measureText(engine, text, false);
  engine.placeMovedText(vars.dimtmove, qvScaled(vars, vars.dimasz), qvScaled(vars, vars.dimexe));
  if (!measuresArcLength()) {
    engine.computeFit(false, true, false);
    engine.arrowsInside = engine.arrowsFit;
    if (!engine.arrowsFit) engine.breakDimLine = false;
  }
  if (text != nullptr) {
    if (engine.textRotated) engine.textDirection = qvTurnedZ(engine.horizontalX, textRotation);
    text->assignXDirection(engine.textDirection);
    text->assignInsertionPoint(engine.textLocation);
  }
  // Arc length dimensions skipped the fit above, so their arrowheads are settled here, once the
  // text is placed.
  if (measuresArcLength()) engine.toggleArrowsWhenCrowded();
}

// Tries the text at the middle of the arc along the tangent, measures it there, then fits and
// moves it. The final place is stored in textPosition, so the method is not const.
void Qv3PointAngularDimRecomputor::placeDefaultText(QvAngularRecomputorEngine& engine, QvDbMText* text,
                                                    const QvDimVars& vars) {
  if (text == nullptr) {
    engine.computeFit(false, true, false);
    // Set although there is no text: otherwise, with just one of DIMSD1 and DIMSD2 on, addArcs
    // would draw the inner arc unsuppressed.
    engine.textInside = true;
    engine.arrowsInside = engine.arrowsFit;
    engine.breakDimLine = false;
    return;
  }
  text->assignInsertionPoint(engine.arcMidPoint);
  engine.textLocation = engine.arcMidPoint;  // the text is measured where it stands
  text->assignXDirection(qvPerpendicular(engine.midDirection));
  engine.textRotation = text->rotationAngle();
  measureText(engine, text, false);
  const bool rotated = !nearZero(textRotation);
  if (rotated) {
    text->assignXDirection(qvTurnedZ(engine.horizontalX, textRotation));
    engine.textRotation = text->rotationAngle();
    engine.textRotated = true;
  }
  engine.applyFit(vars.dimatfit, vars.dimtix != 0);
  engine.placeText(vars.dimtmove, qvScaled(vars, vars.dimexe));
  if (rotated) engine.textDirection = qvTurnedZ(engine.horizontalX, textRotation);
  text->assignXDirection(engine.textDirection);
  text->assignInsertionPoint(engine.textLocation);
  textPosition = {engine.textLocation.x, engine.textLocation.y, textPosition.z};
}

void Qv3PointAngularDimRecomputor::addExtensionLines(const QvAngularRecomputorEngine& engine, QvDimEntityList& entities,
                                                     const QvDimVars& vars, bool draw1, bool draw2, bool swapped) const {
  const auto line = [&](const QvGePoint3d& from, const QvGePoint3d& to, const QvGeVector3d& direction) {
    addExtensionLine(from, to, entities, vars, 0.0, direction, 0.0);
  };
  // The first extension line's settings go to the engine's first line unless it swapped them.
  const bool suppressed1 = (swapped ? vars.dimse2 : vars.dimse1) != 0;
  // With swapped set, DIMSE1 on and DIMSE2 off leaves out the engine's second line and keeps its
  // first. draw1 and draw2 still refer to the engine's own numbering.
  const bool suppressed2 = (swapped ? vars.dimse1 : vars.dimse2) != 0;
  const auto first = [&] {
    if (draw1 && !suppressed1) line(engine.extLine1Origin, engine.extLine1Foot, engine.extLine1Direction);
  };
  const auto second = [&] {
    if (draw2 && !suppressed2) line(engine.extLine2Origin, engine.extLine2Foot, engine.extLine2Direction);
  };
  if (swapped) {
    second();
    first();
  } else {
    first();
    second();
  }
}

void Qv3PointAngularDimRecomputor::addArcs(QvAngularRecomputorEngine& engine, QvDimEntityList& entities,
                                           QvDimVars& vars) {
  const auto arc = [&](double from, double to) {
    entities.push_back(makeArc(engine.arcCenter, engine.radius, from, to, vars.dimclrd, vars.dimlwd));
  };
  const bool sd1 = vars.dimsd1 != 0, sd2 = vars.dimsd2 != 0;
  const bool arcLength = measuresArcLength();
  bool skipInner = sd1 && sd2 && !engine.textInside;
  engine.setArrowInwardFlags();
  engine.computeArrowDirections();
  engine.buildDimensionArcs(qvScaled(vars, vars.dimasz), vars.dimsoxd != 0);
  // Arc length dimensions draw their tail arcs whatever DIMSD1 and DIMSD2 say.
  if (arcLength && engine.hasTailArc1) arc(engine.tailArc1.start, engine.tailArc1.end);
  if (arcLength && engine.hasTailArc2) arc(engine.tailArc2.start, engine.tailArc2.end);
  // With the arrowheads outside, a nonzero DIMTOFL draws the inner arc as one unbroken piece and
  // zero leaves it out. Text the user moved under DIMTMOVE 2 is exempt, except on arc length
  // dimensions.
  if (!engine.arrowsInside && (arcLength || !(userTextPosition && vars.dimtmove == 2))) {
    if (vars.dimtofl != 0) {
      engine.dimLinePieceCount = 1;
    } else {
      skipInner = true;
    }
  }
  engine.trimArcForArrows();
  if (!arcLength && engine.hasTailArc1 && !sd1) arc(engine.tailArc1.start, engine.tailArc1.end);
  if (!arcLength && engine.hasTailArc2 && !sd2) arc(engine.tailArc2.start, engine.tailArc2.end);
  // Returning here leaves DIMSD1 and DIMSD2 as they were, so buildFromArc still omits a suppressed
  // first arrowhead.
  if (skipInner) return;
  const bool twoPieces = engine.dimLinePieceCount == 2;
  if ((sd1 || sd2) && engine.textInside) {
    engine.computeTextAngularExtent();
    // A split arc stops at the near side of the text, an unbroken one runs to its far side. With
    // text from 40 to 60 degrees on an arc from 10 to 90 and DIMSD2 on, that gives 10 to 40 or 10
    // to 60.
    if (sd2 && !sd1) arc(engine.drawnStartAngle, twoPieces ? engine.textLowerAngle : engine.textUpperAngle);
    if (sd1 && !sd2) arc(twoPieces ? engine.textUpperAngle : engine.textLowerAngle, engine.drawnEndAngle);
  } else if (!twoPieces) {
    if (engine.arrowsInside) {
      arc(engine.drawnStartAngle, engine.drawnEndAngle);
    } else {
      arc(engine.arcStartAngle, engine.arcEndAngle);
    }
  } else {
    arc(engine.drawnStartAngle, engine.textGapStartAngle);
    arc(engine.textGapEndAngle, engine.drawnEndAngle);
  }
  // Text outside beside an arc drawn whole: both arrowheads are drawn.
  if (!engine.textInside && !twoPieces && (arcLength || !userTextPosition)) vars.dimsd1 = vars.dimsd2 = 0;
}

void Qv3PointAngularDimRecomputor::addExtensionArc(QvAngularRecomputorEngine& engine, QvDimEntityList& entities,
                                                   const QvDimVars& vars) const {
  if (!userTextPosition || !hasAngularExtension || measuresArcLength()) return;
  // Placement may have changed the engine's text location, so the user's position is restored
  // before the arc is extended. addText needs the placed location and therefore runs earlier.
  engine.textLocation = qvFlat(textPosition);
  if (!engine.extendArcToText(vars.dimtmove)) return;
  entities.push_back(makeArc(engine.arcCenter, engine.radius, engine.extensionArcStartAngle,
                             engine.extensionArcEndAngle, vars.dimclrd, vars.dimlwd));
}

// The caller must have set measurement and given the engine its arc. A null text is skipped in
// placing and measuring. vars may come back with DIMSD1 and DIMSD2 cleared by addArcs.
void Qv3PointAngularDimRecomputor::buildFromArc(QvAngularRecomputorEngine& engine, QvDbMText* text,
                                                QvDimEntityList& entities, QvDimVars& vars, bool drawExtLine1,
                                                bool drawExtLine2, bool swapped) {
  // An angle of no size, or of no radius, keeps its text and points only.
  degenerate = !std::isfinite(measurement) || nearZero(measurement) || !(engine.radius > 1e-10) ||
               !std::isfinite(engine.radius);
  // Without a usable arc there is no layout: the text goes to the stored textPosition. The caller
  // still adds the definition points.
  if (degenerate) {
    if (text == nullptr) return;
    text->assignInsertionPoint(qvFlat(textPosition));
    entities.push_back(QvSmartPtr<QvDbEntity>(text));
    addTextFrame(vars, *text, entities);
    text->assignAttachmentKeepingText(textAttachPoint);
    return;
  }
  const QvDimArrowSetup arrows = arrowSetup(vars);
  const double s = qvScaled(vars, vars.dimasz);
  // A zero-length arrow block takes no room on the arc. With size 2.5 and such a block at the
  // first end, the first three arguments are 0, 2.5 and 2.5.
  engine.setArrowParams(isZeroLengthArrow(arrows.block1) ? 0.0 : s, isZeroLengthArrow(arrows.block2) ? 0.0 : s, s,
                        flipArrow1, flipArrow2);
  engine.dimtih = vars.dimtih != 0;
  engine.dimtoh = vars.dimtoh != 0;
  engine.dimtvp = vars.dimtvp;
  setUpInspection(engine, vars);
  if (userTextPosition) {
    placeUserText(engine, text, vars);
  } else {
    placeDefaultText(engine, text, vars);
  }
  if (engine.hasLeader) {
    entities.push_back(dimLine(engine.leaderStart, engine.leaderBend, vars));
    entities.push_back(dimLine(engine.leaderBend, engine.arcMidPoint, vars));
  }
  if (engine.hookLinePresent) entities.push_back(dimLine(engine.hookStart, engine.hookEnd, vars));
  if (text != nullptr) {
    // Placement may have turned and moved the text, so it is measured again before it is
    // intersected with the arc.
    measureText(engine, text, true);
    engine.textRotation = text->rotationAngle();
  } else {
    engine.breakDimLine = false;
  }
  engine.intersectTextWithArc();
  addExtensionLines(engine, entities, vars, drawExtLine1, drawExtLine2, swapped);
  // Must precede the arrowheads, because it can clear DIMSD1, which is tested below.
  addArcs(engine, entities, vars);
  if (engine.arrowsInside || vars.dimsoxd == 0) {
    // On an arc both solids start on the side right of the arrow's body seen from its tip.
    if (vars.dimsd1 == 0)
      addArrowhead(engine.dimLineStart, engine.arrowDirection1, entities, vars, arrowBlockOf(vars, 0), true);
    addArrowhead2(engine.dimLineEnd, engine.arrowDirection2, entities, vars);
  }
  addText(engine, text, entities, vars);
  addExtensionArc(engine, entities, vars);
  // Changed last, because the insertion points set during layout are meant for the attachment the
  // text had until now.
  if (text != nullptr) text->assignAttachmentKeepingText(textAttachPoint);
}

void Qv3PointAngularDimRecomputor::addText(QvAngularRecomputorEngine& engine, QvDbMText* text,
                                           QvDimEntityList& entities, const QvDimVars& vars) {
  if (text != nullptr) text->assignInsertionPoint(engine.textLocation);
  appendText(vars, engine, text, entities);
}

// 2-line angular dimensions.

void Qv2LineAngularDimRecomputor::readFromDimension(const QvDbDimension& dimension) {
  // Goes straight to the common base: the 3-point version casts to another dimension class and
  // would put the arc location into definitionPoint.
  QvDimRecomputor::readFromDimension(dimension);
  const auto& angular = asKind<QvDb2LineAngularDimension>(dimension);
  firstArmPoint = angular.firstLineStart();
  secondArmPoint = angular.firstLineEnd();
  angleVertex = angular.secondLineStart();
  definitionPoint = angular.secondLineEnd();
  arcLocation = angular.arcLocation();
  hasAngularExtension = dimension.angularExtensionOn();
}

void Qv2LineAngularDimRecomputor::writeToDimension(QvDbDimension& dimension) const {
  auto& angular = asKind<QvDb2LineAngularDimension>(dimension);
  QvDimRecomputor::writeToDimension(dimension);
  angular.assignArcLocation(arcLocation);
}

// Reduces the directions to a pair at most 90 degrees apart, counterclockwise from u to v, then
// looks for the quadrant holding the arc location. Each swap adds one to turns, so an even count
// means direction1 runs along the second line, an odd count along the first.
void Qv2LineAngularDimRecomputor::computeAngleGeometry(QvGePoint3d& vertex, QvGeVector3d& direction1,
                                                       QvGeVector3d& direction2, double& radius, int& turns) const {
  const QvGeTransform3d w = worldToPlane();
  const auto plane = [&](QvGePoint3d p) { return qvFlat(p.applyTransform(w)); };
  const QvGePoint3d a1 = plane(firstArmPoint), a2 = plane(secondArmPoint), b1 = plane(angleVertex),
                    b2 = plane(definitionPoint), p = plane(arcLocation);
  QvGeVector3d u = b1 - b2, v = a2 - a1;
  // Lines that do not intersect get an end of the first line as vertex, a shared end a2 if there
  // is one.
  if (!qvIntersectLines(b2, u, a1, v, vertex)) vertex = (a2 == b2 || a2 == b1) ? a2 : a1;
  vertex.z = 0.0;
  radius = vertex.distance(p);
  const QvGeVector3d g = p - vertex;
  turns = 0;
  if (qvCcwAngle(u, v) > kPi) {
    std::swap(u, v);
    ++turns;
  }
  // An obtuse pair becomes its acute neighbour: u at 0 and v at 120 degrees turn into u at 120 and
  // v at 180.
  if (qvCcwAngle(u, v) > kPi / 2.0) {
    u = -u;
    std::swap(u, v);
    ++turns;
  }
  const auto holdsArcLocation = [&] { return !(u.cross(g).z < 0.0) && !(g.cross(v).z < 0.0); };
  // Tries this pair, its opposite and the neighbouring quadrant, then takes that one's opposite
  // untested. With u (1,0), v (0,1) and g (-1,1) the first three fail, and the result is u (0,1),
  // v (-1,0) after one turn.
  if (!holdsArcLocation()) {
    u = -u;
    v = -v;
    if (!holdsArcLocation()) {
      u = -u;
      std::swap(u, v);
      ++turns;
      if (!holdsArcLocation()) {
        u = -u;
        v = -v;
      }
    }
  }
  direction1 = u;
  direction2 = v;
}

void Qv2LineAngularDimRecomputor::computeMeasurement(const QvDimVars&) {
  QvGePoint3d vertex;
  QvGeVector3d u, v;
  double radius = 0.0;
  int turns = 0;
  computeAngleGeometry(vertex, u, v, radius, turns);
  measurement = u.angleWith(v);
}

void Qv2LineAngularDimRecomputor::buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) {
  const QvGeTransform3d w = worldToPlane();
  const auto plane = [&](QvGePoint3d p) { return qvFlat(p.applyTransform(w)); };
  const QvGePoint3d a1 = plane(firstArmPoint), a2 = plane(secondArmPoint), b1 = plane(angleVertex),
                    b2 = plane(definitionPoint), p = plane(arcLocation);
  Qv2LineAngularRecomputorEngine engine;
  QvGePoint3d vertex;
  QvGeVector3d u, v;
  double radius = 0.0;
  int turns = 0;
  computeAngleGeometry(vertex, u, v, radius, turns);
  QvSmartPtr<QvDbMText> text;
  const auto points = [&](const QvGePoint3d& location) {
    for (const QvGePoint3d& at : {location, b1, a1, a2, b2}) addDefinitionPoint(at, entities);
  };
  // A line of no length gives no direction. The zero measurement sends buildFromArc into its
  // degenerate branch, so an engine without an arc is enough.
  if (u.isZeroWithin() || v.isZeroWithin()) {
    text = createTextEntity(vars);
    measurement = 0.0;
    buildFromArc(engine, text.get(), entities, vars, false, false, false);
    return points(p);
  }
  // The radius then comes from the text, so the feet computed below lie on the arc that passes
  // through it.
  if (userTextPosition && vars.dimtmove == 0) radius = vertex.distance(qvFlat(textPosition));
  // Undoes an odd number of swaps, so u runs along the second line and v along the first again.
  // The segment ends passed to origin below rely on that pairing.
  if (turns % 2 != 0) std::swap(u, v);
  engine.arcStartAngle = qvCcwAngle({1.0, 0.0, 0.0}, u);
  engine.arcEndAngle = qvCcwAngle({1.0, 0.0, 0.0}, v);
  const QvGePoint3d f1 = vertex + qvUnitOrSame(u) * radius, f2 = vertex + qvUnitOrSame(v) * radius;
  engine.extLine1Foot = f1;
  engine.extLine2Foot = f2;
  engine.radius = radius;
  engine.extLine1Distance = radius;
  // An arc end off its line's segment gets an extension line from the nearer segment end (or
  // the vertex when that is nearer still); one on the segment gets none.
  const auto origin = [&](const QvGePoint3d& foot, const QvGePoint3d& s1, const QvGePoint3d& s2, bool firstNearer,
                          bool& draw) {
    // On a segment from 0 to 10, a foot at 4 gives 4 + 6 - 10 = 0 and no line; a foot at 13 gives
    // 13 + 3 - 10 = 6 and a line from the end at 10.
    if (std::abs(s1.distance(foot) + s2.distance(foot) - s1.distance(s2)) >= 1e-6) {
      const QvGePoint3d& end = firstNearer ? s1 : s2;
      draw = true;
      return foot.distance(vertex) > foot.distance(end) ? end : vertex;
    }
    draw = false;
    return (foot - vertex).isCodirectionalWith(s2 - vertex) ? s2 : s1;
  };
  // The engine's first line is the dimension's second. When both ends are equally near, the first
  // one passed wins, b1 here and a2 below.
  engine.extLine1Origin = origin(f1, b1, b2, !(f1.distance(b1) > f1.distance(b2)), engine.drawExtLine1);
  engine.extLine2Origin = origin(f2, a2, a1, !(f2.distance(a2) > f2.distance(a1)), engine.drawExtLine2);
  engine.angleVertex = vertex;
  engine.arcLocation = p;
  setUpText(engine, vars);
  text = createTextEntity(vars);
  if (!userTextPosition || vars.dimtmove != 0) {
    engine.computeExtLineDirections();
  } else {
    engine.textLocation = qvFlat(textPosition);
    engine.moveArcToText();
    arcLocation =
        QvGePoint3d(engine.arcLocation.x, engine.arcLocation.y, textPosition.z).applyTransform(planeToWorld());
  }
  buildFromArc(engine, text.get(), entities, vars, engine.drawExtLine1, engine.drawExtLine2, engine.linesSwapped);
  points(engine.arcLocation);
}

// A scale keeps the point the dimension arc passes through (the arc length kind's too).
void Qv3PointAngularDimRecomputor::takeScalePoints(const QvGePoint3d* points) { definitionPoint = points[0]; }
void Qv3PointAngularDimRecomputor::giveScalePoints(QvGePoint3d* points) const { points[0] = definitionPoint; }
// definitionPoint is the second line's end in this class, so the scaled point is arcLocation.
void Qv2LineAngularDimRecomputor::takeScalePoints(const QvGePoint3d* points) { arcLocation = points[0]; }
void Qv2LineAngularDimRecomputor::giveScalePoints(QvGePoint3d* points) const { points[0] = arcLocation; }
