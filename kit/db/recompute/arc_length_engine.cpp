// The arc length layout engine (declared with the angular engines in angular_engine.h).
#include <cmath>
#include <numbers>
#include <utility>

#include "kit/db/recompute/angular_engine.h"
#include "kit/db/text/mtext.h"

namespace {

constexpr double kPi = std::numbers::pi;
const QvGeVector3d kZ{0.0, 0.0, 1.0};

// The points where the line through p along u meets the circle; their number (0 to 2).
int lineMeetsCircle(const QvGePoint3d& p, const QvGeVector3d& u, const QvGePoint3d& center, double radius,
                    QvGePoint3d& first, QvGePoint3d& second) {
  // Solves a quadratic for t in p + u * t. With p at the centre, u (1,0) and radius 3, a is 1, b
  // is 0 and c is -9, so the points lie at -3 and 3.
  const double a = u.x * u.x + u.y * u.y;
  // A zero direction would divide by zero below. When 0 is returned, first and second keep their
  // old values.
  if (a <= 1e-300) return 0;
  const QvGeVector3d f{p.x - center.x, p.y - center.y, 0.0};
  const double b = 2.0 * (f.x * u.x + f.y * u.y), c = f.x * f.x + f.y * f.y - radius * radius;
  const double disc = b * b - 4.0 * a * c;
  if (disc < 0.0) return 0;
  const double root = std::sqrt(disc);
  first = p + u * ((-b - root) / (2.0 * a));
  second = p + u * ((-b + root) / (2.0 * a));
  first.z = second.z = 0.0;
  return root == 0.0 ? 1 : 2;
}

// Of the two points, the one strictly nearer to target, else the second.
const QvGePoint3d& nearerTo(const QvGePoint3d& target, const QvGePoint3d& first, const QvGePoint3d& second) {
  return first.distance(target) < second.distance(target) ? first : second;
}

}  // namespace

void QvArcLenRecomputorEngine::computeTextExtents(QvDbMText* text, QvDbDatabase* database, bool force) {
  QvRecomputorEngine::computeTextExtents(text, database, force);
  buildArcSymbol();
}

void QvArcLenRecomputorEngine::computeTextBoxWith(bool withSymbol) {
  if (hasInspection()) return QvRecomputorEngine::computeTextBox();
  QvGePoint3d min = textExtMin, max = textExtMax;
  // Both extensions rely on the unturned angles from buildArcSymbol: cos(symbolEnd) is -1 here,
  // the symbol's left edge, and symbolStart below marks the height of the upper symbol's ends.
  if (withSymbol && arcSymbolPlacement == 0) min.x = symbolCenter.x + symbolRadius * std::cos(symbolEnd);
  if (withSymbol && arcSymbolPlacement == 1) max.y = symbolCenter.y + symbolRadius * std::sin(symbolStart);
  textBoxMin = {min.x - gap, min.y - gap, min.z};
  textBoxMax = {max.x + gap, max.y + gap, max.z};
}

QvGeVector3d QvArcLenRecomputorEngine::middleDirection() const {
  // From 90 degrees up the extension lines are radial and the bisector serves. Below that they run
  // parallel to it, so the first line's direction is used, reversed if it points away from
  // midDirection.
  if (sweepAngle >= kPi / 2.0) return midDirection;
  const QvGeVector3d v = extLine1Foot - extLine1Origin;
  double a = qvCcwAngle(v, midDirection);
  if (a > kPi) a = 2.0 * kPi - a;
  return a > kPi / 2.0 ? -v : v;
}

double QvArcLenRecomputorEngine::measureSweep() {
  prepareGeometry();
  sweepAngle = qvCcwAngle(extLine1Direction, extLine2Direction);
  // Radians times the radius of the measured arc: a quarter turn at 10 gives about 15.708.
  return sweepAngle * extLine1Distance;
}

void QvArcLenRecomputorEngine::computeArcPoints() {
  prepareGeometry();
  sweepAngle = qvCcwAngle(extLine1Direction, extLine2Direction);
  double d = radius - extLine1Distance;
  arcCenter = angleVertex;
  QvGeVector3d s = extLine1Direction + extLine2Direction;
  if (s.isZeroWithin()) s = qvPerpendicular(extLine1Origin - extLine2Origin);
  s = qvUnitOrSame(s);
  if (sweepAngle >= kPi / 2.0) {
    // Wide: extension lines along the radii.
    extLine1Foot = arcCenter + extLine1Direction * radius;
    extLine2Foot = arcCenter + extLine2Direction * radius;
    // Beyond 180 degrees the sum points away from the arc: directions at 0 and 270 add up towards
    // 315, while the arc's middle is at 135.
    if (sweepAngle > kPi) s = -s;
    arcMidPoint = arcCenter + s * radius;
  } else {
    // Narrow: extension lines parallel to the bisector; a dimension arc inside the measured
    // arc is the measured arc shifted along the bisector through the arc location.
    QvGePoint3d p1, p2;
    // Finds the centre from which an arc of the measured radius passes through the arc location.
    // With the vertex at 0, radius 10 and the arc location 7 along the bisector, the candidates
    // are -3 and 17, and -3 is taken.
    if (d < 0.0 && lineMeetsCircle(angleVertex, s, arcLocation, extLine1Distance, p1, p2) > 0) {
      arcCenter = nearerTo(angleVertex, p1, p2);
      radius = extLine1Distance;
      d = arcCenter.distance(angleVertex);
    }
    extLine1Foot = extLine1Origin + s * d;
    extLine2Foot = extLine2Origin + s * d;
    for (auto [foot, origin] : {std::pair{&extLine1Foot, extLine1Origin}, std::pair{&extLine2Foot, extLine2Origin}}) {
      // Shifting by d does not generally land on the circle, so each foot slides along its line to
      // the nearer crossing. With d zero there is no direction and the foot stays on its origin.
      if (lineMeetsCircle(origin, *foot - origin, arcCenter, radius, p1, p2) > 0) *foot = nearerTo(*foot, p1, p2);
    }
    extLine1Direction = extLine1Foot - arcCenter;
    extLine2Direction = extLine2Foot - arcCenter;
    sweepAngle = qvCcwAngle(extLine1Direction, extLine2Direction);
    arcMidPoint = qvTurnedAbout(extLine1Foot, arcCenter, sweepAngle / 2.0);
  }
  dimLineStart = extLine1Foot;
  dimLineEnd = extLine2Foot;
  extLine1Direction = qvUnitOrSame(extLine1Direction);
  extLine2Direction = qvUnitOrSame(extLine2Direction);
}

void QvArcLenRecomputorEngine::placeTextOnArc(double extension) {
  computeTextBoxWith(dimjust != 3 && dimjust != 4);
  if (dimjust != 1 && dimjust != 2) return placeTextOnArcByJust(extension);
  double hw = textWidth(true) / 2.0;
  // Half of the 1.8 text heights the symbol needs on the left: 0.2 of space and a diameter of 1.6.
  if (arcSymbolPlacement == 0 && hasInspection()) hw += 0.9 * textHeight(false);
  const bool turned = textRotated || textHorizontal;
  const double w = turned ? rotatedTextWidth() / 2.0 : hw;
  double p = chordAngle(w) + (radius > 1e-10 ? 2.0 * gap / radius : 0.0) + arrow2Angle;
  if (dimtad != 0 && !turned) p -= chordAngle(2.0 * gap);
  textLocation = dimjust == 1 ? qvTurnedAbout(extLine2Foot, arcCenter, -p) : qvTurnedAbout(extLine1Foot, arcCenter, p);
  textOffsetDirection = qvUnitOrSame(textLocation - arcCenter);
  // Gives the clockwise tangent: at the top of the arc, (0,1) crossed with Z is (1,0), so the text
  // runs left to right.
  textDirection = qvUnitOrSame((textLocation - arcCenter).cross(kZ));
  keepTextReadable();
}

void QvArcLenRecomputorEngine::buildArcSymbol() {
  if (arcSymbolPlacement != 0 && arcSymbolPlacement != 1) return;
  const double h = textHeight(false);
  double w = textWidth(false);
  if (hasInspection()) w -= h;
  const double x = textLocation.x, y = textLocation.y;
  if (arcSymbolPlacement == 0) {
    // The larger space offsets the width reduced above. With height 10 and width 40 the centre
    // lies 20 + 2 + 8 = 30 left of the text, and with inspection 15 + 7 + 8 = 30 as well.
    const double e = hasInspection() ? 0.7 * h : 0.2 * h;
    symbolRadius = 0.8 * h;
    symbolCenter = {x - w / 2.0 - e - symbolRadius, y - h / 2.0 + (h - symbolRadius) / 2.0, 0.0};
    symbolStart = 0.0;
    symbolEnd = kPi;
  } else {
    symbolRadius = 1.0875 * h;
    symbolCenter = {x, y + 0.0125 * h, 0.0};
    symbolStart = 0.809784;
    symbolEnd = 2.33181;
  }
}

void QvArcLenRecomputorEngine::placeArcSymbol(const QvDbMText& text) {
  // Rebuilding first means that, for placements 0 and 1, a repeated call does not add the rotation
  // twice.
  buildArcSymbol();
  const double rotation = text.rotationAngle();
  const QvGePoint3d at{textLocation.x, textLocation.y, 0.0};
  symbolCenter = qvTurnedAbout(symbolCenter, at, rotation);
  symbolStart += rotation;
  symbolEnd += rotation;
}
