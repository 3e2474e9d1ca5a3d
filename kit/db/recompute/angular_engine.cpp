/*
 * Lays out dimensions with an arc as dimension line by passing results through shared fields
 * instead of return values. The arms are put in counter-clockwise order and the radius, feet and
 * arc middle are derived from them; fit tests then decide what goes inside, the text is placed,
 * and arrow directions, trimmed ends, text gap and tail arcs follow. Order matters: lengths become
 * angles through the current radius, so it must be known first, and the arrow steps read the
 * inside flags left by the fit and text steps.
 */
#include "kit/db/recompute/angular_engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "kit/ge/circ_arc2d.h"
#include "kit/ge/line2d.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
const QvGeVector3d kZ{0.0, 0.0, 1.0};
const QvGeVector3d kY{0.0, 1.0, 0.0};

// Brings an angle into one turn from 0 up to 2 pi. std::fmod keeps the sign of its input, so a
// negative remainder needs one more turn: -pi/2 becomes 3 pi/2, and 5 pi becomes pi.
double reduced(double angle) {
  angle = std::fmod(angle, kTwoPi);
  return angle < 0.0 ? angle + kTwoPi : angle;
}

double angleOf(const QvGeVector3d& v) { return qvCcwAngle({1.0, 0.0, 0.0}, v); }

bool isZero(const QvGeVector3d& v, double tolerance) { return v.length() <= tolerance; }

QvGePoint2d in2d(const QvGePoint3d& p) { return {p.x, p.y}; }

// Twice the signed area of triangle a, b, c: positive when c lies left of the line from a to b,
// negative when right, zero when the three are in line.
double side(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether the segments a-b and c-d meet (touching counts).
bool segmentsMeet(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c, const QvGePoint3d& d) {
  const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  // A proper crossing needs strictly opposite signs on both tests; a zero means an end lies on the
  // other line and is left to the bounds check below.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  const auto within = [](const QvGePoint3d& p, const QvGePoint3d& q, const QvGePoint3d& r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  // An end in line with the other segment touches it only if it also falls inside that segment's
  // bounding box. This also covers overlapping segments on one line.
  return (d1 == 0 && within(c, d, a)) || (d2 == 0 && within(c, d, b)) || (d3 == 0 && within(a, b, c)) ||
         (d4 == 0 && within(a, b, d));
}

// The points where the four edges of the box (corners in order) cross the arc, edge by edge.
void crossEdgesWithArc(const QvGePoint3d corners[4], const QvGePoint3d& center, double radius, double from, double to,
                       std::vector<QvGePoint3d>& points) {
  // Normalising first lets callers pass angles that wrap past the X axis, or the arc's ends in
  // reverse order to get the rest of the circle.
  const QvDimArcPiece piece = QvDimArcPiece::between(from, to);
  const QvGeCircArc2d arc(in2d(center), radius, piece.start, piece.end);
  for (int i = 0; i < 4; ++i) {
    const QvGeLineSeg2d edge(in2d(corners[i]), in2d(corners[(i + 1) % 4]));
    int count = 0;
    QvGePoint2d first, second;
    if (!arc.intersectWithLinear(edge, count, first, second)) continue;
    if (count >= 1) points.emplace_back(first.x, first.y, 0.0);
    // One edge can cut the arc twice, so the caller may get two points from a single edge. Points
    // are appended and the vector is not cleared here.
    if (count >= 2) points.emplace_back(second.x, second.y, 0.0);
  }
}

}  // namespace

QvDimArcPiece QvDimArcPiece::between(double from, double to) {
  QvDimArcPiece piece;
  piece.start = reduced(from);
  // Keeps end at or above start even across the X axis: from 350 to 10 degrees gives 350 to 370.
  // Equal angles give an empty piece, not a full circle.
  piece.end = piece.start + reduced(to - from);
  return piece;
}

void QvAngularRecomputorEngine::transformToPlane(const QvGeTransform3d& matrix) {
  QvRecomputorEngine::transformToPlane(matrix);
  // The transform may leave a small height, and the layout works at z 0, so both points are
  // flattened after it.
  angleVertex.applyTransform(matrix).z = 0.0;
  arcLocation.applyTransform(matrix).z = 0.0;
}

void QvAngularRecomputorEngine::setArrowParams(double size1, double size2, double fitSize, bool flip1, bool flip2) {
  QvRecomputorEngine::setArrowParams(size1, size2, fitSize, flip1, flip2);
  // These angles depend on the radius at the time of the call. If the radius changes afterwards
  // they no longer match the arrow sizes and this has to be called again.
  arrow1Angle = chordAngle(arrowSize1);
  arrow2Angle = chordAngle(arrowSize2);
}

// Swaps only origins and directions. Feet and angles are not touched, so they have to be derived
// after the swap.
void QvAngularRecomputorEngine::swapSides() {
  std::swap(extLine1Origin, extLine2Origin);
  std::swap(extLine1Direction, extLine2Direction);
}

void QvAngularRecomputorEngine::prepareGeometry() {
  computeExtLineDirections();
  const QvGeVector3d q = arcLocation - angleVertex;
  const QvGeVector3d& d1 = extLine1Direction;
  const QvGeVector3d& d2 = extLine2Direction;
  // The two partial angles add up to the whole only if arcLocation lies in the counter-clockwise
  // sweep from side 1 to side 2. With arms at 0 and 90 degrees, a location at 45 gives 45 + 45 =
  // 90 and stays; one at 180 gives 180 + 270 = 450 against 90, so the sides swap and the sweep
  // becomes 270.
  if (std::abs(qvCcwAngle(d1, q) + qvCcwAngle(q, d2) - qvCcwAngle(d1, d2)) > 1e-10) swapSides();
  extLine1Direction = qvUnitOrSame(extLine1Direction);
  extLine2Direction = qvUnitOrSame(extLine2Direction);
  // Measured after the possible swap, so it belongs to whichever origin is now side 1.
  extLine1Distance = (extLine1Origin - angleVertex).length();
  radius = (arcLocation - angleVertex).length();
}

void QvAngularRecomputorEngine::computeArcAngles() {
  arcStartAngle = angleOf(extLine1Foot - arcCenter);
  arcEndAngle = angleOf(extLine2Foot - arcCenter);
  const QvGeVector3d m = arcMidPoint - arcCenter;
  // With a middle point on the centre there is no direction to read, so the reversed sum of the
  // arms stands in, and the Y axis if the arms cancel out too.
  midDirection = m.isZeroWithin() ? qvUnitOrSame(-(extLine1Direction + extLine2Direction)) : qvUnitOrSame(m);
  if (midDirection.isZeroWithin()) midDirection = kY;
}

void QvAngularRecomputorEngine::textBoxCorners(QvGePoint3d corners[4], double angle) const {
  const double hw = textWidth(true) / 2.0, hh = textHeight(true) / 2.0;
  const QvGePoint3d at = qvFlat(textLocation);
  // The corner order is relied on elsewhere: neighbouring indices form the edges, and 0-2 and 1-3
  // the diagonals.
  const double xs[4] = {-hw, -hw, hw, hw}, ys[4] = {-hh, hh, hh, -hh};
  for (int i = 0; i < 4; ++i) corners[i] = at + qvTurnedZ({xs[i], ys[i], 0.0}, angle);
}

// Checks the text against two long segments through p1 and p2, at right angles to the chord
// between the feet. These act as walls on each side of the space left for text.
bool QvAngularRecomputorEngine::textClearOf(const QvGePoint3d& p1, const QvGePoint3d& p2) const {
  const QvGeVector3d v = extLine1Foot - extLine2Foot;
  // Coinciding feet give no chord and so no wall direction; the text then counts as not fitting.
  if (v.length() <= 1e-10) return false;
  const QvGeVector3d n = qvPerpendicular(v) * (2.0 * radius);
  QvGePoint3d c[4];
  textBoxCorners(c, dimtih ? 0.0 : textRotation);
  for (const QvGePoint3d& p : {p1, p2}) {
    // The diagonals are enough, because a line passing through a rectangle meets at least one of
    // them.
    if (segmentsMeet(p - n, p + n, c[0], c[2]) || segmentsMeet(p - n, p + n, c[1], c[3])) return false;
  }
  return true;
}

// Tries text and arrowheads together first and, if that fails, each on its own. It reads
// textLocation through the text box corners, so the text must already stand at the trial position.
void QvAngularRecomputorEngine::computeFit(bool checkText, bool checkArrows, bool withGap) {
  allFits = arrowsFit = textFits = false;
  gapAngle = chordAngle(gap);
  const double m = withGap ? gapAngle : 0.0;
  computeTextBox();
  // With arrowheads of 10 degrees each and a margin of 2, the sum is 24: a sweep of 30 goes on to
  // the text test, while one of 22 fails here but still passes the arrow test below, as 20 is less
  // than 22.
  if (checkArrows && checkText && 2.0 * m + arrow1Angle + arrow2Angle < sweepAngle) {
    // The walls start behind the arrowheads, one moved forward from the first foot and the other
    // back from the second, so the text is tested against what the arrows leave free.
    const QvGePoint3d p1 = qvTurnedAbout(extLine1Foot, arcCenter, m + arrow1Angle);
    const QvGePoint3d p2 = qvTurnedAbout(extLine2Foot, arcCenter, -(m + arrow2Angle));
    if (textClearOf(p1, p2)) {
      allFits = arrowsFit = textFits = true;
      return;
    }
  }
  if (checkArrows && arrow1Angle + arrow2Angle < sweepAngle) arrowsFit = true;
  if (checkText) {
    textFits = textClearOf(qvTurnedAbout(extLine1Foot, arcCenter, m), qvTurnedAbout(extLine2Foot, arcCenter, -m));
    textWiderThanArrows = true;
  }
}

void QvAngularRecomputorEngine::applyFit(int dimatfit, bool dimtix) {
  // The fit is tested with the text at the arc's middle; placeText moves it to its final place
  // later.
  textLocation = arcMidPoint;
  // Text over an extension line takes no room on the arc, so only the arrowheads are tested. A
  // failed test moves them out, but a passed one does not bring them back in, and the horizontal
  // text choice below is skipped.
  if (dimjust == 3 || dimjust == 4) {
    computeFit(false, true, true);
    if (!arrowsFit) arrowsInside = false;
    return;
  }
  // The gap counts only when the text sits in the line and breaks it.
  computeFit(true, true, dimtad == 0);
  if (dimtix) {
    textInside = true;
    // Text is forced inside here, so the arrowheads may stay only if both fit together.
    arrowsInside = allFits;
  } else {
    applyFitRule(dimatfit);
  }
  // Text with its own rotation keeps it; the inside and outside horizontal settings apply only to
  // the rest.
  if (textRotated) return;
  textHorizontal = (textInside && dimtih) || (!textInside && dimtoh);
  if (textHorizontal) {
    textRotation = 0.0;
    textDirection = horizontalX;
  }
}

void QvAngularRecomputorEngine::placeText(int dimtmove, double extension) {
  if (textInside) {
    placeTextOnArc(extension);
    if ((!textRotated && !textHorizontal) || dimjust > 2 || (textHorizontal && dimtad > 1)) offsetTextVertically();
    // Text over an extension line is placed but is not between the arrowheads, so later steps must
    // see it as outside.
    if (dimjust > 2) textInside = false;
  } else {
    breakDimLine = false;
    if (dimjust < 3 && (dimtmove == 1 || dimtmove == 2)) {
      placeTextOutsideMoved(dimtmove);
      // The text has its final place and a hook line or leader of its own where needed; marking it
      // inside keeps buildDimensionArcs from drawing a tail arc towards it.
      textInside = true;
    } else if (arrowsInside) {
      placeTextOutsideArrowsInside();
    } else {
      placeTextOutsideArrowsOutside();
    }
  }
  if (textHorizontal) textDirection = horizontalX;
}

void QvAngularRecomputorEngine::placeTextOnArc(double extension) { placeTextOnArcByJust(extension); }

void QvAngularRecomputorEngine::placeTextOnArcByJust(double extension) {
  const double h = textWidth(true) / 2.0;
  const auto alongArc = [&] {
    const QvGeVector3d out = textLocation - arcCenter;
    // The text direction is the clockwise tangent: straight above the centre, (0, 1, 0) crossed
    // with Z gives (1, 0, 0), so the text there reads along X.
    textOffsetDirection = qvUnitOrSame(out);
    textDirection = qvUnitOrSame(out.cross(kZ));
  };
  switch (dimjust) {
    case 1:
    case 2: {
      const bool turned = textRotated || textHorizontal;
      const double w = turned ? rotatedTextWidth() / 2.0 : h;
      // Angle from the foot to the text's centre: half the text, two gaps and an arrowhead. With
      // radius 10 and gap 0.5 the gaps add 0.1 radian. Text lifted off the line needs no gap
      // beside it, so the next line takes about as much away again.
      double p = chordAngle(w) + (radius > 1e-10 ? 2.0 * gap / radius : 0.0) + arrow2Angle;
      if (dimtad != 0 && !turned) p -= chordAngle(2.0 * gap);
      // Value 1 measures back from the second foot, value 2 forward from the first.
      textLocation = dimjust == 1 ? qvTurnedAbout(extLine2Foot, arcCenter, -p) : qvTurnedAbout(extLine1Foot, arcCenter, p);
      alongArc();
      break;
    }
    case 3:
    case 4: {
      const QvGePoint3d& e = dimjust == 3 ? extLine1Foot : extLine2Foot;
      const QvGePoint3d& f = dimjust == 3 ? extLine1Origin : extLine2Origin;
      QvGeVector3d o = qvUnitOrSame(e - arcCenter) * (h + extension);
      // Taken before the possible reversal of o below, so the offset side does not depend on where
      // the origin lies.
      textOffsetDirection = qvUnitOrSame(o.cross(kZ));
      // Keeps the text on the far side of the foot from the origin: outwards when the origin is
      // within the arc's radius, towards the centre when it is beyond.
      if ((f - arcCenter).length() > radius) o = -o;
      textLocation = e + o;
      textDirection = o;
      dimLinePieceCount = 1;
      break;
    }
    default:
      textLocation = arcMidPoint;
      alongArc();
      break;
  }
  textDirection = qvUnitOrSame(textDirection);
  keepTextReadable();
}

void QvAngularRecomputorEngine::offsetTextVertically() {
  const double off = textFramed ? gap : 0.0;
  const double h0 = textHeight(false);
  const double b = qvCcwAngle(textDirection, {1.0, 0.0, 0.0});
  // Height that a box turned by b reaches above its centre. Horizontal text on a slanted part of
  // the arc needs this instead of half its plain height.
  const double hp = textWidth(true) / 2.0 * std::sin(b) + textHeight(true) / 2.0 * std::cos(b) + off;
  // Centred text stays on the arc, which is opened around it by intersectTextWithArc.
  if (dimtad == 0) {
    breakDimLine = true;
    return;
  }
  if (dimtad > 3 || dimtad < 0) return;
  if (textRotated && !textHorizontal && dimjust > 2) return;
  // Distance from line to text centre, with the gap added once more for a frame: height 2 and gap
  // 0.5 give 1.5, or 2 when framed.
  double w = h0 / 2.0 + gap + off;
  if (dimtad == 2) {
    // True when the first origin lies on or beyond the arc. Text beside the arc then goes towards
    // the centre, away from the origins.
    const bool inner = radius <= extLine1Distance;
    if (dimjust < 3 ? inner : !inner) textOffsetDirection = -textOffsetDirection;
    textOffsetDirection = qvUnitOrSame(textOffsetDirection);
    if (dimjust < 3 && textHorizontal) w = hp;
  } else {
    if (dimjust < 3) textOffsetDirection = qvPerpendicular(textDirection);
    textOffsetDirection = qvUnitOrSame(textOffsetDirection);
    if (dimjust > 2 && arcMidPoint.y - arcCenter.y > 0.0) textOffsetDirection = -textOffsetDirection;
    if (dimjust < 3 && dimtad == 3 && textHorizontal) w = hp;
  }
  textLocation = textLocation + textOffsetDirection * w;
  breakDimLine = false;
  if (!textRotated || textHorizontal) placeTextOverExtLine();
}

// Lengthens the extension line under text that sits above it, by the text width and one gap.
void QvAngularRecomputorEngine::placeTextOverExtLine() {
  if (dimjust != 3 && dimjust != 4) return;
  QvGePoint3d& foot = dimjust == 3 ? extLine1Foot : extLine2Foot;
  const QvGePoint3d& origin = dimjust == 3 ? extLine1Origin : extLine2Origin;
  QvGeVector3d p = qvUnitOrSame(foot - arcCenter);
  const QvGeVector3d q = foot - origin;
  if (!p.isCodirectionalWith(q)) p = -p;
  // When foot and origin coincide, or the line is not radial, neither sense matches and the foot
  // stays where it is.
  if (!p.isCodirectionalWith(q)) return;
  // The foot is a reference to the field, so this moves the stored point. The move is radial, so
  // the foot's angle about the centre is kept unless it passes the centre.
  foot = foot + p * (textWidth(false) + gap);
}

// Turns the text by half a turn when it would read upside down. It negates the current direction,
// so for text along the arc the direction must be freshly derived before each call; a second call
// would undo the first.
void QvAngularRecomputorEngine::keepTextReadable() {
  if ((textRotated || textHorizontal) && dimjust <= 2) return;
  if (dimjust >= 3) {
    const double x = qvCcwAngle(textDirection, horizontalX);
    if (x > kPi / 2.0 && x < 3.0 * kPi / 2.0) textDirection = -textDirection;
    return;
  }
  // Judged by the arc's middle and not by the text's own position. A middle at 270 degrees is 90
  // from X, below 180, so the text flips; one at 90 degrees is 270 from X and stays.
  if (qvCcwAngle(arcMidPoint - arcCenter, horizontalX) < kPi) textDirection = -textDirection;
}

void QvAngularRecomputorEngine::placeTextOutsideMoved(int dimtmove) {
  const double s = arrowFitSize, w = textWidth(false), h = textHeight(false);
  const QvGeVector3d md = middleDirection();
  if (dimtmove == 2) {
    // This choice moves the text off the arc without any line back to it.
    textLocation = arcMidPoint + md * (2.0 * s);
    if (!textRotated && !textHorizontal) {
      textDirection = qvUnitOrSame(md.cross(kZ));
      keepTextReadable();
    }
    return;
  }
  if (dimtmove != 1) return;
  textLocation = angleVertex + md * (2.0 * s + radius);
  if (!textHorizontal) {
    hookLinePresent = true;
    hookStart = arcMidPoint;
    hookEnd = textLocation;
    if (!textRotated) {
      textDirection = qvUnitOrSame(md.cross(kZ));
      keepTextReadable();
    }
    // The hook ends at the point before this shift, which leaves half the text height and a gap
    // between the two.
    textLocation = textLocation + md * (h / 2.0 + gap);
    return;
  }
  hasLeader = true;
  leaderBend = textLocation;
  // The landing runs to the side the arc's middle already points to, so it leads away from the
  // dimension.
  const QvGeVector3d t = md.x < 0.0 ? -horizontalX : horizontalX;
  if (dimtad > 0) {
    const double g0 = gap;
    textLocation = textLocation + t * (w / 2.0 + g0);
    // The landing underlines the whole text: with width 4 and gap 0.5 the text centre is 2.5 from
    // the bend and the landing ends at 4.5.
    leaderStart = leaderBend + t * (w + g0);
    // Changes the shared gap for every later step; g0 keeps the old value for the rest of this
    // placement.
    if (textFramed) gap = 2.0 * g0;
    const double lift = (dimtad == 2 && radius <= extLine1Distance) ? -(h / 2.0 + g0) : h / 2.0 + g0;
    textLocation = textLocation + horizontalY * lift;
  } else {
    textLocation = textLocation + t * s;
    leaderStart = textLocation;
    textLocation = textLocation + t * (w / 2.0 + gap);
  }
}

void QvAngularRecomputorEngine::placeTextOutsideArrowsInside() {
  placeTextBeyondArrow(std::max(arrowSize1, arrowSize2), chordAngle(arrowFitSize));
}

void QvAngularRecomputorEngine::placeTextOutsideArrowsOutside() {
  // Twice the fit angle, one for the arrowhead outside the foot and one for the line behind it.
  // buildDimensionArcs uses the same one and two steps for its tails when extension lines are
  // suppressed or arrows are inside.
  placeTextBeyondArrow(std::max(arrowSize1, arrowSize2), 2.0 * chordAngle(arrowFitSize));
}

void QvAngularRecomputorEngine::placeTextBeyondArrow(double a, double b) {
  if (dimjust > 2) return;
  const double w = textWidth(false), h0 = textHeight(false), off = textFramed ? gap : 0.0;
  const QvGeVector3d md = middleDirection();
  // Measured from the arc's middle, so half the sweep reaches the foot and b goes past it: a sweep
  // of 60 degrees with b at 10 turns by 40.
  const double turn = b + sweepAngle / 2.0;
  const QvGeVector3d axis = dimjust == 1 ? -kZ : kZ;
  const QvGeVector3d p = qvTurnedZ(md, dimjust == 1 ? turn : -turn);
  // The axis sign makes this tangent point away from the arc at either end: counter-clockwise past
  // the second foot, clockwise past the first.
  QvGeVector3d e = qvUnitOrSame(p.cross(axis));
  const QvGePoint3d s = arcCenter + p * radius;
  textLocation = s + e * (w / 2.0 + gap);
  textDirection = qvUnitOrSame(p.cross(kZ));
  textOffsetDirection = p;
  keepTextReadable();
  if (!textRotated && !textHorizontal) {
    if (dimtad <= 0) return;
    offsetTextVertically();
    hookLinePresent = true;
    hookStart = s;
    hookEnd = s + e * (w + 2.0 * gap);
    return;
  }
  hookLinePresent = true;
  hookStart = s;
  e = horizontalX;
  // On an arc in the upper half the counter-clockwise end is on the left and the clockwise end on
  // the right; in the lower half it is the reverse. The horizontal hook is turned to lead
  // outwards.
  if ((dimjust == 1 && md.y > 0.0) || (dimjust != 1 && md.y < 0.0)) e = -e;
  textLocation = s + e * (w / 2.0 + gap + a);
  hookEnd = s + e * a;
  if (textHorizontal && dimtad > 0) {
    textLocation = textLocation + horizontalY * (h0 / 2.0 + gap + off);
    hookEnd = hookEnd + e * (w + 2.0 * gap);
  }
}

void QvAngularRecomputorEngine::setArrowInwardFlags() {
  // A flipped arrowhead takes the opposite side of its extension line. The flags are a snapshot,
  // so a later change of arrowsInside needs a new call.
  arrow1Inward = flipArrow1 ? !arrowsInside : arrowsInside;
  arrow2Inward = flipArrow2 ? !arrowsInside : arrowsInside;
}

void QvAngularRecomputorEngine::computeArrowDirections() {
  const double s1 = arrow1Inward ? 1.0 : -1.0, s2 = arrow2Inward ? -1.0 : 1.0;
  // An arrowhead is a chord, and a chord leaves the tangent by half the angle it spans. This tilt
  // keeps both its tip and its tail on the arc.
  arrowDirection1 = qvTurnedZ(qvPerpendicular(extLine1Direction) * s1, s1 * arrow1Angle / 2.0);
  arrowDirection2 = qvTurnedZ(qvPerpendicular(extLine2Direction) * s2, s2 * arrow2Angle / 2.0);
  if (flipArrow1 && std::abs(arrowSize1) <= 1e-10) arrowDirection1 = qvTurnedZ(arrowDirection1, kPi / 2.0);
  if (flipArrow2 && std::abs(arrowSize2) <= 1e-10) arrowDirection2 = qvTurnedZ(arrowDirection2, kPi / 2.0);
}

void QvAngularRecomputorEngine::trimArcForArrows() {
  // Only an inward arrowhead covers part of the arc; one pointing from outside leaves the line
  // running up to the foot.
  drawnStartAngle = arrow1Inward ? arcStartAngle + arrow1Angle : arcStartAngle;
  drawnEndAngle = arrow2Inward ? arcEndAngle - arrow2Angle : arcEndAngle;
}

void QvAngularRecomputorEngine::intersectTextWithArc() {
  const auto onePiece = [&] {
    // Setting the gap's start to the arc's end and its end to the arc's start makes the stretch
    // from arc start to gap start the whole arc.
    textGapStartAngle = arcEndAngle;
    textGapEndAngle = arcStartAngle;
    dimLinePieceCount = 1;
  };
  if (!breakDimLine) return onePiece();
  computeTextBox();
  QvGePoint3d corners[4];
  textBoxCorners(corners, textRotation);
  std::vector<QvGePoint3d> points;
  crossEdgesWithArc(corners, arcCenter, radius, arcStartAngle, arcEndAngle, points);
  // A gap needs exactly one entry and one exit. Text off the arc, or reaching past one of its
  // ends, gives another count and the arc stays whole.
  if (points.size() != 2) return onePiece();
  QvGePoint3d p0 = points[0], p1 = points[1];
  // A negative cross product means p1 comes first counter-clockwise; the swap makes p0 the
  // crossing on the side of the first foot.
  if ((p0 - arcCenter).cross(p1 - arcCenter).z < 0.0) std::swap(p0, p1);
  textGapStartAngle = angleOf(p0 - arcCenter);
  textGapEndAngle = angleOf(p1 - arcCenter);
  // Too little line is left for an arrowhead between foot and text, so both go outside. The inward
  // flags have to be set after this to reflect it.
  if (extLine1Foot.distance(p0) < arrowSize1 || extLine2Foot.distance(p1) < arrowSize2) arrowsInside = false;
}

void QvAngularRecomputorEngine::computeTextAngularExtent() {
  if (dimLinePieceCount == 2) {
    textUpperAngle = textGapEndAngle;
    textLowerAngle = textGapStartAngle;
    return;
  }
  const double a = angleOf(textLocation - arcCenter), b = chordAngle(textWidth(false) / 2.0);
  gapAngle = chordAngle(gap);
  // Not brought back into one turn, so the limits can pass 2 pi or go below 0. Text at 90 degrees
  // with a half width of 10 and a gap of 2 spans 78 to 102.
  textUpperAngle = a + b + gapAngle;
  textLowerAngle = a - b - gapAngle;
}

void QvAngularRecomputorEngine::buildDimensionArcs(double fitSize, bool dimsoxd) {
  const double c = chordAngle(fitSize);
  const bool textSettled = textInside || textPlacedByUser;
  // Outside text goes past the first foot for these values and past the second for 1, so the tail
  // under it is drawn on that side.
  const bool before = dimjust == 0 || dimjust == 2;
  const auto tail1 = [&](double from, double to) {
    tailArc1 = QvDimArcPiece::between(from, to);
    hasTailArc1 = true;
  };
  const auto tail2 = [&](double from, double to) {
    tailArc2 = QvDimArcPiece::between(from, to);
    hasTailArc2 = true;
  };
  if (arrowsInside) {
    if (!textSettled && before) tail1(arcStartAngle - c, arcStartAngle);
    if (!textSettled && dimjust == 1) tail2(arcEndAngle, arcEndAngle + c);
  } else if (dimsoxd) {
    if (!textSettled && before && !arrow1Inward) tail1(arcStartAngle - 2.0 * c, arcStartAngle);
    if (!textSettled && dimjust == 1 && !arrow2Inward) tail2(arcEndAngle, arcEndAngle + 2.0 * c);
  } else {
    // Without arrowheads at either end there is nothing for the tails to lead to.
    if (std::abs(arrowSize1) <= 1e-10 && std::abs(arrowSize2) <= 1e-10) return;
    // The tail begins behind the arrowhead: a start of 30 degrees, an arrowhead of 5 and a fit
    // angle of 5 give 20 to 25. Negative results are fine, as the piece is normalised.
    if (!arrow1Inward) tail1(arcStartAngle - arrow1Angle - c, arcStartAngle - arrow1Angle);
    if (!arrow2Inward) tail2(arcEndAngle + arrow2Angle, arcEndAngle + arrow2Angle + c);
  }
  // A flipped arrowhead pointing from outside gets its tail whatever the branches above chose,
  // replacing any they set for that side.
  if (flipArrow1 && !arrow1Inward && std::abs(arrow1Angle) > 1e-10)
    tail1(arcStartAngle - arrow1Angle - c, arcStartAngle - arrow1Angle);
  if (flipArrow2 && !arrow2Inward && std::abs(arrow2Angle) > 1e-10)
    tail2(arcEndAngle + arrow2Angle, arcEndAngle + arrow2Angle + c);
}

void QvAngularRecomputorEngine::moveArcToText() {
  // Puts the sides in order using the old arcLocation, before the radius and the location are
  // replaced.
  prepareGeometry();
  radius = (textLocation - angleVertex).length();
  const QvGeVector3d& d1 = extLine1Direction;
  const QvGeVector3d& d2 = extLine2Direction;
  const double a = qvCcwAngle(d1, d2) / 3.0;
  const QvGeVector3d u1 = qvTurnedZ(d1, a), u2 = qvTurnedZ(d2, -a);
  const QvGeVector3d t = textLocation - angleVertex;
  // A point a third of the way in lies well inside the sweep, so a later side check keeps the
  // order. With a sweep of 90 degrees and text at 20, the candidates are 30 and 60 and the latter
  // is taken.
  arcLocation = angleVertex + (t.angleWith(u2) <= t.angleWith(u1) ? u1 : u2) * radius;
}

void QvAngularRecomputorEngine::placeMovedTextLineFollows(double /*fitSize*/) {
  computeTextBox();
  textDirection = dimtih ? horizontalX : qvUnitOrSame((textLocation - arcCenter).cross(kZ));
  if (dimtad == 2) {
    // Taken before the readable flip, so the offset keeps to one side of the arc; in the other
    // branch it is taken after the flip and follows the reading direction.
    textOffsetDirection = qvPerpendicular(textDirection);
    if (textDirection.x < 0.0) textDirection = -textDirection;
  } else {
    if (textDirection.x < 0.0) textDirection = -textDirection;
    textOffsetDirection = qvPerpendicular(textDirection);
  }
  if (dimtad != 0 && !textRotated && !textHorizontal) {
    textLocation = textLocation + textOffsetDirection * (textHeight(true) / 2.0 + (textFramed ? gap : 0.0));
    breakDimLine = false;
  }
  const double a = angleOf(textLocation - arcCenter);
  textInside = arcStartAngle < a && a < arcEndAngle;
}

void QvAngularRecomputorEngine::placeMovedTextWithLeader(double fitSize, double /*extension*/) {
  const bool valid = validBox(textExtMin, textExtMax);
  if (valid) computeTextBox();
  breakDimLine = false;
  textDirection = {1.0, 0.0, 0.0};
  hasLeader = true;
  // The text already reaches the arc, so a leader would have no length to show: at radius 10, text
  // of height 2 placed 11 from the centre gives 2 against 1.
  if (textHeight(true) > std::abs(radius - (textLocation - arcCenter).length())) {
    hasLeader = false;
    return;
  }
  const QvGePoint3d lo = valid ? textBoxMin : textLocation, hi = valid ? textBoxMax : textLocation;
  if (dimtad > 1 && !textRotated && !textHorizontal) {
    leaderStart = {hi.x - gap, lo.y, 0.0};
    leaderBend = {lo.x, lo.y, 0.0};
  } else {
    const double y = textLocation.y;
    const bool left = textLocation.x < arcMidPoint.x;
    leaderStart = {left ? hi.x : lo.x, y, 0.0};
    // The leader leaves on the side facing the arc's middle, with a short level piece of fitSize
    // before it turns to the arc.
    leaderBend = {left ? hi.x + fitSize : lo.x - fitSize, y, 0.0};
  }
  leaderEnd = arcMidPoint;
}

void QvAngularRecomputorEngine::placeMovedTextFree(double /*extension*/) {
  computeTextBox();
  // Text on the centre has no tangent to follow, so it is laid out horizontally.
  if (dimtih || textLocation == arcCenter) {
    textDirection = horizontalX;
    textHorizontal = true;
    return;
  }
  textDirection = qvUnitOrSame((textLocation - arcCenter).cross(kZ));
  if (textDirection.x < 0.0 && !textRotated && !textHorizontal) textDirection = -textDirection;
}

bool QvAngularRecomputorEngine::extendArcToText(int dimtmove) {
  if (!textPlacedByUser || hasLeader) return false;
  const QvGeVector3d w = qvUnitOrSame(textLocation - arcCenter);
  const QvGePoint3d b = arcCenter + w * radius;
  // With the line not tied to the text, the arc is extended only while the text still touches its
  // circle.
  if (dimtmove != 0 && std::abs(radius - (textLocation - arcCenter).length()) > textHeight(true) / 2.0) return false;
  const double sweep = reduced(arcEndAngle - arcStartAngle);
  // Text within the sweep already has the arc beneath it.
  if (qvCcwAngle(qvTurnedZ({1.0, 0.0, 0.0}, arcStartAngle), w) <= sweep + 1e-10) return false;
  const bool fromStart = b.distance(dimLineStart) < b.distance(dimLineEnd);
  const QvGePoint3d& n = fromStart ? dimLineStart : dimLineEnd;
  extensionArcStartAngle = fromStart ? arcStartAngle : arcEndAngle;
  const double k = fromStart ? -1.0 : 1.0;
  double u = b.distance(n);
  const double a = dimtmove == 0 ? textWidth(true) / 2.0 : textHeight(true) / 2.0;
  // Runs from the nearer end towards the text and stops about half a text short of its centre: an
  // end at 60 degrees, text at 100 and a half width of 10 give 60 to 90. Both angles are written
  // before the checks below can fail, so they count only when the result is true.
  extensionArcEndAngle = extensionArcStartAngle + k * (chordAngle(u) - chordAngle(a));
  const auto ordered = [&] {
    if (extensionArcEndAngle < extensionArcStartAngle) std::swap(extensionArcStartAngle, extensionArcEndAngle);
    return true;
  };
  // Text above the line does not interrupt it, so the estimate is used without cutting the box.
  if (dimtmove == 0 && dimtad != 0 && !textRotated && u > a) return ordered();
  std::vector<QvGePoint3d> q;
  intersectTextBoxWithOuterArc(q);
  if (q.size() < 2) return false;
  // The crossing nearest to the arc's end is where the extension first meets the text box.
  u = n.distance(q[0]) < n.distance(q[1]) ? n.distance(q[0]) : n.distance(q[1]);
  if (q.size() > 2 && n.distance(q[2]) < u) u = n.distance(q[2]);
  extensionArcEndAngle = extensionArcStartAngle + k * chordAngle(u);
  return ordered();
}

void QvAngularRecomputorEngine::intersectTextBoxWithOuterArc(std::vector<QvGePoint3d>& points) {
  computeTextBox();
  QvGePoint3d corners[4];
  textBoxCorners(corners, textRotation);
  crossEdgesWithArc(corners, arcCenter, radius, arcEndAngle, arcStartAngle, points);
}

void QvAngularRecomputorEngine::directionsFromVertex(double secondFactor) {
  QvGeVector3d d1 = extLine1Origin - angleVertex, d2 = extLine2Origin - angleVertex;
  const QvGeVector3d g = arcLocation - angleVertex;
  const auto towards = [&](const QvGeVector3d& from, double factor) {
    // The smaller of the two turns tells on which side arcLocation lies. With the known arm at 90
    // degrees and the location at 60, a factor of 3 turns it back by 90 to 0, while 1.5 stops at
    // 45.
    const double plus = qvCcwAngle(from, g), minus = qvCcwAngle(g, from);
    return minus < plus ? qvTurnedZ(from, -factor * minus) : qvTurnedZ(from, factor * plus);
  };
  if (isZero(d1, 1e-10) || isZero(d2, 1e-10)) {
    // Without a location, or with both origins on the vertex, there is nothing to turn from or
    // towards.
    if (isZero(g, 1e-10) || (isZero(d1, 1e-10) && isZero(d2, 1e-10))) {
      extLine1Direction = extLine2Direction = kY;
      return;
    }
    if (isZero(d1, 1e-10)) {
      d1 = towards(d2, 3.0);
    } else {
      d2 = towards(d1, secondFactor);
    }
  }
  extLine1Direction = qvUnitOrSame(d1);
  extLine2Direction = qvUnitOrSame(d2);
}

void QvAngularRecomputorEngine::nearestArcThirdPoint() {
  const QvGePoint3d first = qvTurnedAbout(dimLineStart, arcCenter, sweepAngle / 3.0);
  const QvGePoint3d second = qvTurnedAbout(dimLineEnd, arcCenter, -sweepAngle / 3.0);
  // Keeps the larger distance; when the two differ by no more than 1e-10 the first point wins. Arc
  // centre, ends and sweep must already be set.
  arcLocation = second.distance(textLocation) - first.distance(textLocation) > 1e-10 ? second : first;
}

bool QvAngularRecomputorEngine::textBoxCrossesChord() const {
  QvGePoint3d c[4];
  textBoxCorners(c, textRotation);
  const QvGePoint3d a = qvFlat(dimLineStart), b = qvFlat(dimLineEnd);
  for (int i = 0; i < 4; ++i)
    if (segmentsMeet(a, b, c[i], c[(i + 1) % 4])) return true;
  // A chord lying wholly inside the box meets no edge, but can still cross a diagonal.
  return segmentsMeet(a, b, c[0], c[2]) || segmentsMeet(a, b, c[1], c[3]);
}

void QvAngularRecomputorEngine::toggleArrowsWhenCrowded() {
  // Below a quarter turn the room is taken from the straight distance between the ends, from there
  // on from the sweep itself.
  const double room = sweepAngle >= kPi / 2.0 ? sweepAngle : chordAngle(dimLineStart.distance(dimLineEnd));
  if (arrow1Angle + arrow2Angle < room) return;
  // Toggles the current state, so a second call under the same conditions reverses the first.
  if (textBoxCrossesChord()) arrowsInside = !arrowsInside;
}

// The 3-point engine: the arc about the vertex through arcLocation, between the two arms.

void Qv3PointAngularRecomputorEngine::computeExtLineDirections() { directionsFromVertex(1.5); }

double Qv3PointAngularRecomputorEngine::measureSweep() {
  prepareGeometry();
  sweepAngle = qvCcwAngle(extLine1Direction, extLine2Direction);
  return sweepAngle;
}

void Qv3PointAngularRecomputorEngine::computeArcPoints() {
  prepareGeometry();
  const QvGeVector3d& d1 = extLine1Direction;
  const QvGeVector3d& d2 = extLine2Direction;
  sweepAngle = qvCcwAngle(d1, d2);
  arcCenter = angleVertex;
  QvGeVector3d s = d1 + d2;
  // Opposite arms add up to nothing, so the middle is taken at right angles to the line through
  // the origins. This relies on the side order set by prepareGeometry.
  if (s.isZeroWithin()) s = qvPerpendicular(extLine1Origin - extLine2Origin);
  extLine1Foot = arcCenter + d1 * radius;
  extLine2Foot = arcCenter + d2 * radius;
  s = qvUnitOrSame(s);
  // The sum of the arms bisects the smaller angle. With arms at 90 and 0 degrees and a sweep of
  // 270 it points to 45, and the arc's middle is opposite, at 225.
  if (sweepAngle > kPi) s = -s;
  arcMidPoint = arcCenter + s * radius;
  dimLineStart = extLine1Foot;
  dimLineEnd = extLine2Foot;
}

void Qv3PointAngularRecomputorEngine::placeTextOnArc(double extension) {
  computeTextBox();
  placeTextOnArcByJust(extension);
}

// The 2-line engine: its builder has found the vertex, the radius and the arc ends.

void Qv2LineAngularRecomputorEngine::computeExtLineDirections() {
  arcCenter = angleVertex;
  const QvGeVector3d g = arcLocation - angleVertex;
  const auto direction = [&](const QvGePoint3d& origin, const QvGePoint3d& foot) {
    const QvGeVector3d d = origin - angleVertex;
    // An origin on the vertex gives no direction, so the foot supplies it; the feet must be set
    // before this runs.
    return d.length() <= 1e-6 ? foot - angleVertex : d;
  };
  QvGeVector3d d1 = direction(extLine1Origin, extLine1Foot), d2 = direction(extLine2Origin, extLine2Foot);
  // The same side test as in prepareGeometry, but feet, end angles and visibility flags change
  // places too, since they were set beforehand and must stay with their line.
  if (std::abs(qvCcwAngle(d1, g) + qvCcwAngle(g, d2) - qvCcwAngle(d1, d2)) > 1e-6) {
    std::swap(extLine1Origin, extLine2Origin);
    std::swap(extLine1Foot, extLine2Foot);
    std::swap(d1, d2);
    std::swap(arcStartAngle, arcEndAngle);
    std::swap(drawExtLine1, drawExtLine2);
    linesSwapped = true;
  }
  sweepAngle = qvCcwAngle(d1, d2);
  QvGeVector3d s = qvUnitOrSame(d1) + qvUnitOrSame(d2);
  // Opposite lines have no bisector. The origins give a line to stand at right angles to, and the
  // feet do so when the origins coincide.
  if (s.isZeroWithin()) {
    s = extLine1Origin - extLine2Origin;
    if (s.isZeroWithin()) s = extLine1Foot - extLine2Foot;
    s = qvPerpendicular(s);
  }
  arcMidPoint = arcCenter + qvUnitOrSame(s) * radius;
  // For a positive radius this makes the tests of radius against extLine1Distance false, so text
  // is treated as having the origins inside the arc. prepareGeometry replaces it with the measured
  // distance when it is the caller.
  extLine1Distance = radius / 2.0;
  dimLineStart = extLine1Foot;
  dimLineEnd = extLine2Foot;
  extLine1Direction = qvUnitOrSame(d1);
  extLine2Direction = qvUnitOrSame(d2);
  const QvGeVector3d m = arcMidPoint - arcCenter;
  midDirection = m.isZeroWithin() ? qvUnitOrSame(-(extLine1Direction + extLine2Direction)) : qvUnitOrSame(m);
}

// Handles only text over an extension line itself; on the arc the placement is the one shared with
// the vertex and arms engine.
void Qv2LineAngularRecomputorEngine::placeTextOnArc(double extension) {
  computeTextBox();
  if (dimjust != 3 && dimjust != 4) return Qv3PointAngularRecomputorEngine::placeTextOnArc(extension);
  const double hw = textWidth(true) / 2.0;
  const QvGePoint3d& e = dimjust == 3 ? extLine1Foot : extLine2Foot;
  const QvGeVector3d f = extLine2Origin - arcCenter;
  QvGeVector3d o = qvUnitOrSame(e - arcCenter) * (hw + extension);
  textOffsetDirection = qvUnitOrSame(o.cross(kZ));
  if (dimjust == 3 && f.length() > radius) o = -o;
  textLocation = e + o;
  textDirection = qvUnitOrSame(o);
  dimLinePieceCount = 1;
  keepTextReadable();
}
