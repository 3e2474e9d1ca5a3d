/*
 * Rebuilds the block of an arc length dimension and measures the arc. Each measurement or build
 * starts from a fresh engine filled by loadPoints, so the state that lasts between calls is in the
 * recomputor's own fields. A build settles where the dimension arc lies, derives its points and
 * angles, and only then makes the entities; the symbol and the leader are added along with the
 * text. The arc location a build arrives at is kept in definitionPoint, which writeToDimension
 * stores in the dimension, so a write meant to carry the new location has to follow the build.
 */
#include "kit/db/recompute/arc_length_recomputor.h"

#include <cmath>
#include <numbers>

#include "kit/db/core/database/database.h"
#include "kit/db/dims/arc_dimension.h"
#include "kit/db/recompute/angular_engine.h"
#include "kit/db/text/mtext.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

const QvDbArcDimension& asArc(const QvDbDimension& dimension) {
  const auto* arc = dynamic_cast<const QvDbArcDimension*>(&dimension);
  if (arc == nullptr) qvRaise(eQvNotThatKindOfClass);
  return *arc;
}

}  // namespace

void QvArcDimRecomputor::readFromDimension(const QvDbDimension& dimension) {
  QvDimRecomputor::readFromDimension(dimension);
  const QvDbArcDimension& arc = asArc(dimension);
  // These points are taken over as the dimension gives them, while the base class has already
  // turned textPosition into the dimension's plane.
  definitionPoint = arc.arcPointLocation();
  firstArmPoint = arc.firstExtensionPoint();
  secondArmPoint = arc.secondExtensionPoint();
  angleVertex = arc.centerPoint();
  hasLeader = arc.leaderFlag();
  arcSymbolPlacement = dimension.valueDIMARCSYM();
}

void QvArcDimRecomputor::writeToDimension(QvDbDimension& dimension) const {
  // The kind is checked before the base class writes, so a wrong kind raises with the dimension
  // still unchanged. The cast only undoes the const that asArc adds.
  auto& arc = const_cast<QvDbArcDimension&>(asArc(dimension));
  QvDimRecomputor::writeToDimension(dimension);
  arc.assignArcPointLocation(definitionPoint);
}

void QvArcDimRecomputor::computeMeasurement(const QvDimVars&) {
  QvArcLenRecomputorEngine engine;
  loadPoints(engine);
  measurement = engine.measureSweep();
}

std::u16string QvArcDimRecomputor::composeMeasurementText(const QvDimVars& vars) {
  return QvDimRecomputor::composeMeasurementText(vars);
}

void QvArcDimRecomputor::buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) {
  QvArcLenRecomputorEngine engine;
  loadPoints(engine);
  setUpText(engine, vars);
  QvSmartPtr<QvDbMText> text = createTextEntity(vars);
  // Engine points have their z replaced by that of textPosition, the elevation in the dimension's
  // plane, before the turn to world space.
  const auto toWorld = [&](const QvGePoint3d& at) {
    return QvGePoint3d(at.x, at.y, textPosition.z).applyTransform(planeToWorld());
  };
  // With DIMTMOVE 0 the dimension line follows text the user moved, so the arc has to be moved
  // before its points and angles are computed.
  if (userTextPosition && vars.dimtmove == 0) {
    engine.textLocation = qvFlat(textPosition);
    engine.moveArcToText();
    definitionPoint = toWorld(engine.arcLocation);
  }
  engine.arcSymbolPlacement = arcSymbolPlacement;
  engine.computeArcPoints();
  engine.computeArcAngles();
  buildFromArc(engine, text.get(), entities, vars, true, true, false);
  if (!degenerate) {
    engine.nearestArcThirdPoint();
    definitionPoint = toWorld(engine.arcLocation);
  }
  for (const QvGePoint3d& at : {engine.angleVertex, engine.extLine1Origin, engine.extLine2Origin, engine.arcLocation})
    addDefinitionPoint(at, entities);
}

void QvArcDimRecomputor::addText(QvAngularRecomputorEngine& angular, QvDbMText* text, QvDimEntityList& entities,
                                 const QvDimVars& vars) {
  // The cast holds because buildDimBlock hands an arc length engine to buildFromArc; an engine of
  // another type here would be undefined behaviour.
  auto& engine = static_cast<QvArcLenRecomputorEngine&>(angular);
  const bool symbol = arcSymbolPlacement == 0 || arcSymbolPlacement == 1;
  if (text != nullptr && dimtfill != 0 && symbol && !inspection) {
    const bool metric = database != nullptr && database->valueMEASUREMENT() == 1;
    const double before = metric ? -1.1 : -1.25, above = metric ? -2.2 : -2.5;
    text->assignBackgroundScaleFactor(arcSymbolPlacement == 0 ? before : above);
  }
  // The text group's frame moves the value beside its label: the symbol and the leader keep to
  // the place the group had.
  const QvGePoint3d groupLocation = engine.textLocation;
  Qv3PointAngularDimRecomputor::addText(angular, text, entities, vars);
  engine.textLocation = groupLocation;
  if (text != nullptr && symbol) {
    engine.placeArcSymbol(*text);
    const QvGePoint3d center(engine.symbolCenter.x, engine.symbolCenter.y, engine.arcCenter.z);
    auto arc = makeArc(center, engine.symbolRadius, engine.symbolStart, engine.symbolEnd, text->color(), vars.dimlwd);
    entities.push_back(arc);
  }
  addLeader(engine, text, entities, vars);
}

void QvArcDimRecomputor::addLeader(QvAngularRecomputorEngine& angular, const QvDbMText* text,
                                   QvDimEntityList& entities, const QvDimVars& vars) const {
  auto& engine = static_cast<QvArcLenRecomputorEngine&>(angular);
  // No leader at exactly 90 degrees or less, nor when the dimension arc is not outside
  // extLine1Distance. The negated comparisons also turn away values that are not numbers.
  if (!hasLeader || !(engine.sweepAngle > std::numbers::pi / 2.0) || !(engine.radius > engine.extLine1Distance))
    return;
  engine.computeTextBoxWith(false);
  const QvGePoint3d lo = engine.textBoxMin, hi = engine.textBoxMax;
  const double mx = (lo.x + hi.x) / 2.0, my = (lo.y + hi.y) / 2.0;
  const QvGePoint3d sides[4] = {{lo.x, my, 0.0}, {mx, hi.y, 0.0}, {hi.x, my, 0.0}, {mx, lo.y, 0.0}};
  const double rotation = text != nullptr ? text->rotationAngle() : 0.0;
  const QvGePoint3d at = qvFlat(engine.textLocation);
  QvGePoint3d start;
  double nearest = 0.0;
  // The leader starts at the turned box side whose midpoint is nearest the centre. For a box from
  // (-2, 9) to (2, 11) and a centre at the origin, the bottom midpoint (0, 9) wins with distance
  // 9.
  for (int i = 0; i < 4; ++i) {
    const QvGePoint3d p = at + qvTurnedZ(sides[i] - at, rotation);
    const double d = std::hypot(p.x - engine.arcCenter.x, p.y - engine.arcCenter.y);
    if (i == 0 || d < nearest) {
      start = p;
      nearest = d;
    }
  }
  const QvGeVector3d toward = qvUnitOrSame(engine.arcCenter - engine.textLocation);
  const double length = engine.radius - engine.extLine1Distance;
  const double g = qvScaled(vars, vars.dimgap);
  QvGePoint3d end;
  if (engine.dimLinePieceCount == 1 && engine.textInside) {
    // A negative gap means a text frame, so subtracting it moves the start towards the centre, out
    // to the frame: -0.5 moves it by 0.5.
    if (g < -1e-10) start = start - toward * g;
    end = start + toward * length;
  } else {
    end = engine.textLocation + toward * length;
  }
  entities.push_back(dimLine(start, end, vars));
  addArrowhead1(end, qvUnitOrSame(start - end), entities, vars);
}
