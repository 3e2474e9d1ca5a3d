/*
 * Lays out the text, arrows, leader and line pieces of radius and diameter dimensions. The methods
 * share the engine's members: fit decisions set flags such as textInside and arrowsInside, text
 * placement reads them and fixes textLocation and landingPoint, and line placement turns the
 * result into pieces. dimDirection runs from extLine1Origin towards extLine2Origin, and distances
 * are laid off along it directly, so it must have unit length. The line methods shorten the ext
 * line origins in place, which is why dimLineStart and dimLineEnd have to be saved first.
 */
#include "kit/db/recompute/radial_engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr QvGeVector3d kPlaneX{1.0, 0.0, 0.0};

bool nearZero(double v) { return std::abs(v) <= 1e-10; }

QvGePoint3d flat(QvGePoint3d p) {
  p.z = 0.0;
  return p;
}

// The unsigned angle between two vectors (0 to pi); 0 when either is zero.
double angleBetween(const QvGeVector3d& u, const QvGeVector3d& v) {
  const double lu = u.length(), lv = v.length();
  if (lu <= 1e-300 || lv <= 1e-300) return 0.0;
  // Rounding can push the quotient just past 1 for parallel vectors, where acos would return NaN.
  return std::acos(std::clamp(u.dot(v) / (lu * lv), -1.0, 1.0));
}

// A vector of practically no length comes back unchanged, so the result is not guaranteed to have
// length 1.
QvGeVector3d unit(const QvGeVector3d& v) {
  const double length = v.length();
  return length > 1e-300 ? v / length : v;
}

double cross2d(const QvGeVector3d& a, const QvGeVector3d& b) { return a.x * b.y - a.y * b.x; }

// The foot of the perpendicular from p on the line through a along d.
QvGePoint3d footOn(const QvGePoint3d& p, const QvGePoint3d& a, const QvGeVector3d& d) {
  const double dd = d.dot(d);
  if (dd <= 1e-300) return a;
  return a + d * ((p - a).dot(d) / dd);
}

bool samePoint(const QvGePoint3d& a, const QvGePoint3d& b) { return a.distance(b) <= 1e-10; }

}  // namespace

bool QvRadialRecomputorEngine::hasTextBox() const { return validBox(textExtMin, textExtMax); }

// Horizontal text wins over rotated text, and both over text aligned with the line. Aligned text
// is turned to run towards positive x so that it does not stand on its head: a line along (-0.6,
// 0.8) gives text along (0.6, -0.8). Its angle is stored in textRotation because intersectTextBox
// turns the box corners by that member.
void QvRadialRecomputorEngine::updateTextDirection() {
  if (textHorizontal) {
    textDirection = horizontalX;
  } else if (textRotated) {
    textDirection = qvTurnedZ(horizontalX, textRotation);
  } else {
    textDirection = dimDirection.x < 0.0 ? -dimDirection : dimDirection;
    textDirection = unit(textDirection);
    textRotation = std::atan2(cross2d(horizontalX, textDirection), horizontalX.dot(textDirection));
  }
}

// Both senses of the line count, within 15 degrees of the plane's own X axis rather than of
// horizontalX: 170 degrees is folded to 10 and passes.
bool QvRadialRecomputorEngine::isNearlyHorizontal() const {
  const double a = angleBetween(dimDirection, kPlaneX);
  return std::min(a, kPi - a) < kPi / 12.0;
}

// arrowDirection1 belongs to the end at extLine2Origin and arrowDirection2 to the opposite end.
// The second is derived before the flips are applied, so that flipping one arrow leaves the other
// alone. Call this again whenever arrowsInside changes.
void QvRadialRecomputorEngine::updateArrowDirections() {
  arrowDirection1 = nearZero(dimDirection.length()) ? dimDirection : unit(dimDirection);
  if (arrowsInside) arrowDirection1 = -arrowDirection1;
  arrowDirection2 = -arrowDirection1;
  if (flipArrow1) arrowDirection1 = -arrowDirection1;
  if (flipArrow2) arrowDirection2 = -arrowDirection2;
}

// The order of the tests matters: the first one exempts a case that the test for outside
// horizontal text would otherwise lift. After the middle tests only horizontal text inside
// remains, and that is lifted only when dimtad is above 1.
bool QvRadialRecomputorEngine::textNeedsOffset() const {
  if (dimtix && !textInside && textHorizontal && dimtad == 1 && dimtih && !textPlacedByUser) return false;
  if (dimtad == 0 || textRotated || (textPlacedByUser && dimtmove == 2)) return false;
  if (!textInside && textHorizontal) return true;
  if (!textHorizontal) return true;
  if (dimtmove != 2 && dimtad == 1 && dimatfit == 3) return false;
  return dimtad > 1;
}

// Projects the half diagonal of the text box on the line's normal, which gives how far the text
// must move to clear a slanted line. With half sizes 4 and 3 the result is 3 across a horizontal
// line and 4 across a vertical one. The angle is folded to at most 90 degrees because the box is
// symmetric. It also stores textOffsetDirection.
double QvRadialRecomputorEngine::textHalfExtentAcrossLine() {
  const QvGeVector3d along = extLine2Origin - extLine1Origin;
  QvGeVector3d n{-along.y, along.x, 0.0};
  if (n.y < 0.0 || nearZero(n.y)) n = -n;
  textOffsetDirection = unit(n);
  double b = angleBetween(n, horizontalX);
  if (b > kPi / 2.0) b = kPi - b;
  const double w = textWidth(true) / 2.0, h = textHeight(true) / 2.0;
  // A box of no size stands nowhere across the line.
  const double half = (w <= 0.0 && h <= 0.0) ? 0.0 : std::hypot(w, h) * std::cos(b - std::atan2(h, w));
  return half + (textFramed ? gap : 0.0);
}

void QvRadialRecomputorEngine::offsetTextFromLine() {
  if (!textNeedsOffset()) return;
  // Horizontal text over a slanted line moves along the line's normal by its projected extent.
  // Other text moves along its own up direction by half its height plus the gap, or two gaps when
  // framed: height 0.2 and gap 0.1 give 0.2, framed 0.3.
  if (textHorizontal && textInside && dimatfit != 3) {
    QvGeVector3d n = qvPerpendicular(dimDirection);
    if (n.y < 0.0) n = -n;
    textLocation = textLocation + n * textHalfExtentAcrossLine();
  } else {
    const QvGeVector3d n = qvPerpendicular(textDirection);
    double a = textHeight(false) / 2.0 + gap;
    if (textFramed) a += gap;
    textLocation = textLocation + n * a;
  }
  // placeDefaultLines reads this flag to draw the line whole under the text instead of breaking
  // it.
  textLifted = true;
}

// Returns how many distinct points were stored: with 0 both outputs stay untouched, with 1 only
// first is set. With alongDimLine the line runs through the saved dimLineStart and dimLineEnd,
// which must be current; otherwise it passes through the text centre, parallel to the line between
// the ext line origins.
int QvRadialRecomputorEngine::intersectTextBox(QvGePoint3d& first, QvGePoint3d& second, bool alongDimLine) const {
  const double hw = textWidth(true) / 2.0, hh = textHeight(true) / 2.0;
  const QvGePoint3d at = flat(textLocation);
  const double xs[4] = {-hw, -hw, hw, hw}, ys[4] = {-hh, hh, hh, -hh};
  QvGePoint3d corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = at + qvTurnedZ({xs[i], ys[i], 0.0}, textRotation);
  const QvGePoint3d from = alongDimLine ? flat(dimLineStart) : at;
  const QvGeVector3d u = alongDimLine ? flat(dimLineEnd) - flat(dimLineStart) : flat(extLine1Origin) - flat(extLine2Origin);
  QvGePoint3d found[4];
  int count = 0;
  for (int i = 0; i < 4; ++i) {  // left, top, right, bottom
    QvGePoint3d p;
    if (qvLineMeetsSegment(from, u, corners[i], corners[(i + 1) % 4], p)) found[count++] = p;
  }
  if (count == 1) {
    first = found[0];
    return 1;
  }
  if (count < 2) return 0;
  // Through a corner the two sides meeting there give the same point twice.
  first = found[0];
  second = samePoint(found[0], found[1]) ? found[2] : found[1];
  if (count == 3 && samePoint(found[1], found[2])) second = found[1];
  return 2;
}

// Gives the length the text box covers along the line. Aligned text covers its width; for other
// text it is the chord through the box centre, so a 4 by 2 horizontal box on a vertical line
// covers 2. Without two crossings the result is 0.
double QvRadialRecomputorEngine::textCutLength() {
  computeTextBox();
  if (!textHorizontal && !textRotated) return textWidth(true);
  QvGePoint3d p, q;
  return intersectTextBox(p, q, false) == 2 ? p.distance(q) : 0.0;
}

// Converts a stored leader distance into a text position once: the distance is then zeroed, so a
// second call does nothing. On a steep line the text centre also moves sideways by half its width,
// which puts the text's near edge at the leader point. Distance 3 and width 2 give 3 along the
// line and 1 across.
void QvRadialRecomputorEngine::textFromLeaderDistance() {
  if (nearZero(leaderDistance) || !hasTextBox()) return;
  const QvGeVector3d& d = dimDirection;
  textPosition = extLine2Origin + d * std::abs(leaderDistance);
  if (!isNearlyHorizontal()) {
    const double s = angleBetween(d, horizontalX) > kPi / 2.0 ? -1.0 : 1.0;
    textPosition = textPosition + horizontalX * (s * textWidth(true) / 2.0);
  }
  textLocation = textPosition;
  leaderDistance = 0.0;
  landingPoint = textPosition;
}

// An atfit of 3 outranks the rule and puts both text and arrows outside. Rule 1 reads the side
// from the sign of leaderDistance, negative meaning inside; textFromLeaderDistance clears that
// value, so a call after it would choose outside. Horizontal text is only switched on here, not
// off, and dimtad may be set to 0, which later stops textNeedsOffset from lifting the text.
void QvRadialRecomputorEngine::decideFit(int rule, int atfit, bool tix, bool dimtofl) {
  if (atfit == 3) {
    textInside = false;
    if (dimtoh) textHorizontal = true;
    if (tix && dimtad == 1) dimtad = 0;
    arrowsInside = false;
  } else if (rule == 1) {
    const bool inside = leaderDistance < 0.0;
    textInside = inside;
    if (!textRotated && (tix ? dimtih : dimtoh)) textHorizontal = true;
    arrowsInside = inside;
  } else {
    if (tix) {
      textInside = true;
      if (textWidth(false) > radius || radius < arrowFitSize) arrowsInside = false;
    }
    if (nearZero(textRotation) && ((textInside && dimtih) || (!textInside && dimtoh))) textHorizontal = true;
    if (textHorizontal && dimtad == 1) dimtad = 0;
  }
  if (!isRadial && ((textInside && arrowsInside) || dimtofl)) drawArrow1 = true;
}

void QvRadialRecomputorEngine::placeDefaultText(int /*dimtmove*/) {
  updateTextDirection();
  const QvGeVector3d& d = dimDirection;
  // Both ends are saved now because the line methods later move extLine1Origin and extLine2Origin
  // to the arrow bases.
  dimLineStart = extLine2Origin;
  dimLineEnd = extLine1Origin;
  dimLinePieceCount = 0;
  if (textInside) {  // midway along the free part of the line
    // The text is centred on what the arrows leave free. On a line of length 10 with arrows of
    // size 2, it sits 6 from extLine2Origin with one arrow and 5 with two.
    const double e = arrowsInside ? arrowSize1 : 0.0;
    double l = extLine2Origin.distance(extLine1Origin) - e;
    if (drawArrow1) l -= arrowSize2;
    textLocation = extLine2Origin - d * (e + l / 2.0);
  } else {
    double e = leaderDistance;
    const double h = 2.0 * arrowFitSize;
    // Zero and short positive distances become two arrow sizes, and a negative distance becomes
    // minus two arrow sizes whatever its length.
    if (e < h) e = nearZero(e) ? h : h * e / std::abs(e);
    if (textHorizontal || textRotated) {
      // On a line pointing down, lifting moves the text back towards the circle, so its height is
      // added to the distance beforehand.
      if (dimtad != 0 && d.y < 0.0) e += textHeight(false);
      textLocation = landingPoint = extLine2Origin + d * e;
      // From the landing point the text centre moves sideways by half its width plus the gap. Text
      // that is not lifted moves an arrow size further, leaving room for the hook line.
      double v = textWidth(false) / 2.0 + gap;
      if (!textNeedsOffset()) v += arrowFitSize;
      const double side = landingPoint.x > center.x ? 1.0 : -1.0;
      const double sign = leaderDistance >= 0.0 ? 1.0 : -1.0;
      textLocation = textLocation + horizontalX * (v * sign * side);
    } else {
      if (e > 0.0) {
        textLocation = extLine2Origin + d * (textWidth(false) / 2.0 + gap + e);
      } else {
        textLocation = extLine2Origin + d * (e - 4.0 * gap - h);
      }
      landingPoint = textLocation;
    }
  }
  offsetTextFromLine();
  if (textInside) {
    // The check overwrites arrowsInside. Its true result means the box gave no reason to change
    // the arrows, so the earlier fit decision is put back. The arrow directions can only be
    // computed after this.
    const bool keep = arrowsInside;
    if (checkTextAgainstLine()) arrowsInside = keep;
  }
  updateArrowDirections();
  textPosition = textLocation;
}

// Returns true when the box is not cut twice by the line or covers both of its ends, and sets
// arrowsInside along the way.
bool QvRadialRecomputorEngine::checkTextAgainstLine() {
  arrowsInside = true;
  QvGePoint3d p, q;
  if (intersectTextBox(p, q, true) < 2) return true;
  const double c = p.distance(extLine1Origin), c2 = q.distance(extLine1Origin);
  const double e = p.distance(extLine2Origin), e2 = q.distance(extLine2Origin);
  const double b = p.distance(q);
  // An end lies within the box when its distances to the two crossings add up to the chord: with a
  // chord of 4, distances 1 and 3 qualify, 2 and 6 do not. One covered end alone drives the arrows
  // outside.
  const bool farInside = std::abs(b - c - c2) <= 1e-10, chordInside = std::abs(b - e - e2) <= 1e-10;
  if (farInside) {
    if (chordInside) return true;
    arrowsInside = false;
    return false;
  }
  if (chordInside) {
    arrowsInside = false;
    return false;
  }
  if (!textInside) return false;
  const double f = arrowFitSize;
  if (std::min(c, c2) >= f && (isRadial || std::min(e, e2) >= f)) return false;
  arrowsInside = false;
  return false;
}

// Starts from the saved dimLineStart, one arrow length out, so that end has to be set before the
// call.
void QvRadialRecomputorEngine::placeOuterLine2(double length) {
  outerLine2Start = dimLineStart + dimDirection * arrowSize1;
  outerLine2End = outerLine2Start + dimDirection * length;
  hasOuterLine2 = true;
}

void QvRadialRecomputorEngine::placeDefaultLines() {
  computeTextBox();
  const QvGeVector3d& d = dimDirection;
  if (textInside) {
    if (textLifted || nearZero(textWidth(true))) {
      ++dimLinePieceCount;
      // The old origin must be copied before the next line overwrites it: the piece runs from
      // extLine1Foot to extLine1Origin.
      extLine1Foot = extLine1Origin;
      extLine1Origin = arrowsInside ? extLine2Origin - d * arrowSize2 : dimLineStart;
    } else {
      breakDimLine = true;
      placeLinePieces();
    }
    if (!arrowsInside) placeOuterLine2(arrowFitSize);
  } else {
    double e = arrowFitSize;
    if (dimtad != 0 && d.y < 0.0) e += textHeight(false);
    const double side = d.x >= 0.0 ? 1.0 : -1.0;
    hookLinePresent = true;
    if (textRotated || !textLifted) {
      placeOuterLine2(e);
      hookLinePresent = textHorizontal || textRotated;
      hookStart = outerLine2End;
      hookEnd = hookStart + horizontalX * (side * arrowFitSize);
    } else if (textHorizontal && !nearZero(d.y)) {
      placeOuterLine2(e);
      hookStart = outerLine2End;
      // The hook runs under the whole lifted text: width 4 and gap 0.5 give 4.5, or 5 when the
      // text is framed.
      const double j = textWidth(false) + gap + (textFramed ? gap : 0.0);
      hookEnd = hookStart + horizontalX * (side * j);
    } else if (textHorizontal) {
      // The line is already horizontal here, so a single hook line serves both as the leader and
      // as the line under the text.
      hookStart = dimLineStart + d * arrowSize1;
      hookEnd = hookStart + horizontalX * (side * (textWidth(false) + 2.0 * gap + arrowFitSize));
    } else {
      hookStart = dimLineStart + d * arrowFitSize;
      hookEnd = hookStart + d * (textWidth(true) + arrowFitSize);
    }
  }
  // Without text there is nothing to underline. If the hook was the only line outside, a short
  // outer line replaces it before the hook is dropped, so the arrow keeps its tail.
  if (nearZero(textWidth(false))) {
    if (hookLinePresent && !hasOuterLine2) placeOuterLine2(arrowFitSize);
    hookLinePresent = false;
  }
  if (drawArrow1 && !arrowsInside) {
    outerLine1Start = dimLineEnd - d * arrowSize2;
    outerLine1End = outerLine1Start - d * arrowFitSize;
    hasOuterLine1 = true;
  }
}

// Fills up to two line pieces and counts them, moving the ext line origins to the arrow bases.
// With breakDimLine set, the line is split at the text box, and stays whole if the box is not cut
// twice; without it, one piece is made only when hasInnerLine is set. Arrow directions must be up
// to date.
void QvRadialRecomputorEngine::placeLinePieces() {
  const QvGeVector3d& d = dimDirection;
  if (breakDimLine) {
    QvGePoint3d p, q;
    // A line that only touches a corner of the box is not broken by it.
    if (intersectTextBox(p, q, true) == 2) {
      // After the swap q faces extLine1Origin and p faces extLine2Origin, as the two pieces below
      // expect.
      if (p.distance(extLine1Origin) < q.distance(extLine1Origin)) std::swap(p, q);
      if (isRadial || q.distance(extLine1Origin) > arrowFitSize) {
        extLine1Foot = q;
        if (drawArrow1) extLine1Origin = extLine1Origin + d * arrowSize1;
        ++dimLinePieceCount;
      }
      if (arrowsInside && p.distance(extLine2Origin) <= arrowFitSize) return;
      extLine2Foot = p;
      if (arrowsInside) extLine2Origin = extLine2Origin - d * arrowSize2;
      // The test sees the count before the increment. If the piece at the far end was left out,
      // this one takes the first slot, so a count of 1 refers to filled members.
      if (dimLinePieceCount++ == 0) {
        extLine1Foot = extLine2Foot;
        extLine1Origin = extLine2Origin;
      }
      return;
    }
  } else if (!hasInnerLine) {
    return;
  }
  extLine1Foot = extLine2Origin + arrowDirection1 * arrowSize2;
  if (drawArrow1) extLine1Origin = extLine1Origin - arrowDirection1 * arrowSize1;
  ++dimLinePieceCount;
}

void QvRadialRecomputorEngine::placeOuterLines() {
  if (hasOuterLine2) {
    outerLine2Start = extLine2Origin + arrowDirection1 * arrowSize2;
    outerLine2End = outerLine2Start + arrowDirection1 * arrowSize2;
  }
  if (hasOuterLine1) {
    // Measured from the saved dimLineEnd, since placeLinePieces may already have moved
    // extLine1Origin.
    outerLine1Start = dimLineEnd - dimDirection * arrowSize1;
    outerLine1End = outerLine1Start - dimDirection * arrowSize1;
  }
}

// The count restarts at zero but the shortened origins are not restored, so a second run on the
// same layout could shorten the line again.
void QvRadialRecomputorEngine::finishLinePieces() {
  dimLinePieceCount = 0;
  placeLinePieces();
  placeOuterLines();
}

// Text exactly on the circle counts as outside. Rule 2 follows dimtih wherever the text stands;
// other rules use dimtoh for outside text.
void QvRadialRecomputorEngine::classifyUserText(int rule) {
  textHorizontal = false;
  const double b = textPosition.distance(center);
  textInside = b < radius;
  if (!textRotated && ((rule != 2 && b >= radius) ? dimtoh : dimtih)) textHorizontal = true;
}

void QvRadialRecomputorEngine::placeUserText(int rule) {
  classifyUserText(rule);
  // These cases are laid out completely by fitAtUserPosition. For inside text under this same
  // condition placeMovedText returns at once, so the layout is not done over.
  if (rule == 2 || (dimatfit < 3 && textInside && rule != 1)) {
    fitAtUserPosition();
    return;
  }
  if (!hasTextBox()) return;
  const QvGeVector3d& d = dimDirection;
  const double r = (rule == 0 && dimatfit == 2 && !textInside) ? arrowFitSize : 2.0 * arrowFitSize;
  if (textHorizontal || textRotated) {
    const int s = (rule == 0 && isNearlyHorizontal()) ? 1 : rule;
    QvGePoint3d p;
    // The landing point is where a horizontal through the text meets the dimension line.
    if (qvIntersectLines(flat(extLine1Origin), extLine2Origin - extLine1Origin, flat(textPosition), horizontalX, p)) {
      p = flat(p);
      landingPoint = p;
      double h = textWidth(false) / 2.0 + gap;
      if (dimtad == 0) h += arrowFitSize;
      const QvGeVector3d b = d * (textInside ? -1.0 : 1.0);
      double j = angleBetween(b, horizontalX) > kPi / 2.0 ? -1.0 : 1.0;
      if (!textInside && textPosition.distance(extLine2Origin) > textPosition.distance(extLine1Origin)) j = -j;
      // Text too near the line is pushed sideways to the least distance h: width 4, gap 0.5 and
      // arrow size 1 with dimtad 0 need 3.5.
      if (s == 0 && p.distance(textPosition) < h) textPosition = p + horizontalX * (h * j);
      const double reach = p.distance(extLine2Origin);
      // A landing point too near extLine2Origin is moved out to r and the text follows by the
      // shortfall: a reach of 1.2 with r at 2 moves the text by 0.8.
      if (reach < r) {
        landingPoint = extLine2Origin + b * r;
        textPosition = textPosition + b * (r - reach);
      }
    } else {
      // The line runs parallel to the horizontal, so there is no crossing. The text is dropped
      // onto the line and the leader lands at its edge nearer the circle.
      landingPoint = footOn(textPosition, extLine1Origin, d);
      textPosition = landingPoint;
      landingPoint = landingPoint + d * ((textInside ? 1.0 : -1.0) * (textWidth(false) / 2.0 + gap));
    }
    return;
  }
  const QvGePoint3d q = footOn(textPosition, extLine1Origin, d);
  const double e = textWidth(false) / 2.0 + gap + r;
  // Aligned text slides along the line and keeps at least e from extLine2Origin; width 4, gap 0.5
  // and r 2 make that 4.5.
  textPosition = q.distance(extLine2Origin) >= e ? q : extLine2Origin + d * (e * (textInside ? -1.0 : 1.0));
  landingPoint = textPosition;
}

void QvRadialRecomputorEngine::fitAtUserPosition() {
  dimLineStart = extLine2Origin;
  dimLineEnd = extLine1Origin;
  updateTextDirection();
  if (hasTextBox()) {
    computeTextBox();
    textLocation = textPosition;
    offsetTextFromLine();
    // Lifted text counts as clear without a check, which also leaves arrowsInside as it was.
    const bool clear = textNeedsOffset() ? true : checkTextAgainstLine();
    breakDimLine = true;
    if ((arrowsInside && arrowFitSize > radius) || (!isRadial && !(2.0 * radius >= 2.0 * arrowFitSize)))
      arrowsInside = false;
    if (arrowsInside) {
      if (!textInside || clear) {
        hasInnerLine = !textInside || clear;
        breakDimLine = false;
      }
    } else {
      hasOuterLine2 = true;
      breakDimLine = false;
    }
    if (!isRadial) {
      drawArrow1 = true;
      hasOuterLine1 = hasOuterLine2;
    }
  } else {
    arrowsInside = textInside;
    if (textInside && arrowFitSize > radius) {
      arrowsInside = false;
      if (!isRadial) drawArrow1 = true;
    } else if (!isRadial) {
      if (2.0 * radius < 2.0 * arrowFitSize) arrowsInside = false;
      drawArrow1 = true;
    }
    breakDimLine = false;
    hasInnerLine = arrowsInside;
    if (!arrowsInside) {
      hasOuterLine2 = true;
      if (drawArrow1) hasOuterLine1 = true;
    }
  }
  // placeLinePieces and placeOuterLines lay off the arrow lengths along arrowDirection1, so the
  // directions have to follow the final arrowsInside.
  updateArrowDirections();
  finishLinePieces();
}

void QvRadialRecomputorEngine::placeMovedText(int rule, double fitSize) {
  if (dimatfit < 3 && textInside && rule != 1) return;
  updateTextDirection();
  textLocation = textPosition;
  dimLineStart = extLine2Origin;
  dimLineEnd = extLine1Origin;
  if (!hasTextBox()) {
    landingPoint = textPosition;
    arrowsInside = textInside;
    updateArrowDirections();
    placeMovedTextWithLine();
    textPosition = textLocation;
    return;
  }
  if (!isRadial && !textInside) drawArrow1 = true;
  int mode = rule;
  bool lift = false;
  if (textHorizontal || textRotated) {
    if (rule == 1) textPosition = landingPoint;
    if (isNearlyHorizontal()) {
      mode = 1;
    } else {
      lift = true;
    }
  }
  double w = angleBetween(dimDirection * (textInside ? -1.0 : 1.0), horizontalX) > kPi / 2.0 ? -1.0 : 1.0;
  // Text outside but closer to extLine1Origin lies beyond the far end of the line, so the side it
  // extends to is reversed.
  textBeyondFarPoint = false;
  if (!textInside && textPosition.distance(extLine2Origin) > textPosition.distance(extLine1Origin)) {
    textBeyondFarPoint = true;
    w = -w;
  }
  if (mode == 1 && (textHorizontal || textRotated)) {
    double reach = textWidth(false) / 2.0 + gap;
    if (lift && (dimtad == 0 || textRotated || (rule == 1 && dimtad == 1 && textInside))) reach += arrowFitSize;
    textLocation = landingPoint + horizontalX * (reach * w);
  }
  bool hooked = false;
  if (textNeedsOffset()) {
    offsetTextFromLine();
    hooked = textHorizontal;
    textLifted = true;
  }
  // Example: width 4 and gap 0.5 give 4.5 in the modes other than 0 and 2 in mode 0, each one gap
  // more when framed.
  double h = mode != 0 ? textWidth(false) + gap : textWidth(false) / 2.0;
  if (textFramed) h += gap;
  if (hooked || lift) {
    hookLinePresent = true;
    hookStart = landingPoint;
    if (hooked) {
      // offsetTextFromLine moved only textLocation; textPosition is still at the level of the
      // line, so the hook passes below the lifted text.
      hookEnd = textPosition + horizontalX * (h * w);
    } else if (mode == 1) {
      hookEnd = textPosition + horizontalX * (arrowFitSize * w);
    } else {
      hookEnd = textPosition - horizontalX * ((textWidth(false) / 2.0 + gap) * w);
    }
  }
  // With dimatfit 2 the arrows depend on the room inside the circle alone; otherwise they go to
  // the side where the text is, or inside when the text lies beyond the far end.
  arrowsInside = dimatfit == 2 ? fitSize < radius : (textInside || textBeyondFarPoint);
  updateArrowDirections();
  placeMovedTextWithLine();
}

void QvRadialRecomputorEngine::placeMovedTextWithLine() {
  const QvGeVector3d& d = dimDirection;
  dimLineStart = extLine2Origin;
  dimLinePieceCount = 0;
  dimLineEnd = extLine1Origin;
  if (!hasTextBox()) {
    hookLinePresent = true;
    hookStart = extLine2Origin + d * arrowSize2;
    hookEnd = textPosition;
    return;
  }
  if (drawArrow1 && !arrowsInside) {
    outerLine1Start = dimLineEnd + arrowDirection2 * arrowSize1;
    outerLine1End = outerLine1Start + arrowDirection2 * arrowSize1;
    hasOuterLine1 = true;
  }
  const QvGePoint3d arrowBase = extLine2Origin + arrowDirection1 * arrowSize2;
  bool split = false;
  hasOuterLine2 = true;
  if (hookLinePresent) {
    outerLine2Start = hookStart;
    // Text and arrow on opposite sides of the circle split the drawing: the leader stops at
    // extLine2Origin, and a separate piece runs from the arrow base to the far end.
    split = textInside != arrowsInside && !textBeyondFarPoint;
    outerLine2End = split ? extLine2Origin : arrowBase;
  } else {
    const QvGeVector3d u = (textInside || textBeyondFarPoint) ? -d : d;
    split = textInside != arrowsInside;
    if (split || flipArrow1) {
      outerLine2Start = extLine2Origin;
    } else {
      outerLine2Start = extLine2Origin + u * arrowSize2;
    }
    // Must be computed before extLine1Origin is replaced below, because the box cut takes its
    // direction from the ext line origins. A lifted text has the leader run to its far edge, other
    // aligned text only to its near edge.
    const double v = textCutLength() / 2.0;
    if (textLifted) {
      outerLine2End = textPosition + u * v;
    } else {
      outerLine2End = textHorizontal ? landingPoint : landingPoint - u * v;
    }
  }
  if (split) {
    dimLinePieceCount = 1;
    extLine1Foot = extLine1Origin;
    extLine1Origin = arrowBase;
  }
}

// Makes the last decision on the far arrow. A radius loses it. A diameter with outside arrows
// keeps it only under dimtofl, and one with inside arrows keeps its earlier setting only when the
// text is outside and not beyond the far end.
void QvRadialRecomputorEngine::settleArrow1(bool dimtofl) {
  if (!isRadial && !arrowsInside) {
    if (dimtofl) {
      drawArrow1 = true;
      return;
    }
    hasOuterLine1 = false;
  } else if (!isRadial && arrowsInside && !textInside && !textBeyondFarPoint) {
    return;
  }
  drawArrow1 = false;
}

bool qvRadialExtensionArc(const QvGePoint3d& center, double radius, const QvGePoint3d& chordPoint, double start,
                          double end, double dimexe, double dimexo, double& arcStart, double& arcEnd) {
  if (nearZero(end - start)) return false;
  const double twoPi = 2.0 * kPi;
  double from0 = std::fmod(start, twoPi);
  if (from0 < 0.0) from0 += twoPi;
  // The sweep is brought above 0 and up to a full turn: from 350 to 10 degrees gives a start of
  // 350, a sweep of 20 and an end of 370.
  double sweep = std::fmod(end - start, twoPi);
  if (sweep <= 0.0) sweep += twoPi;
  const double to0 = from0 + sweep;
  const QvGePoint3d p = flat(chordPoint);
  auto pointAt = [&](double angle) { return flat(center) + QvGeVector3d(std::cos(angle), std::sin(angle), 0.0) * radius; };
  // The chord point on the measured arc leaves nothing to extend.
  if (std::abs(p.distance(flat(center)) - radius) <= 1e-10) {
    double at = std::atan2(p.y - center.y, p.x - center.x) - from0;
    at = std::fmod(at, twoPi);
    if (at < 0.0) at += twoPi;
    // The second test catches a point that rounding puts a hair before the start, where the
    // wrapped angle is almost a full turn.
    if (at <= sweep + 1e-10 || at >= twoPi - 1e-10) return false;
  }
  const double ds = p.distance(pointAt(from0)), de = p.distance(pointAt(to0));
  // The extension grows from the end of the measured arc nearer to the chord point, away from the
  // arc, and passes the chord point by dimexe. The offset dimexo is left out when the whole
  // distance is no longer than it.
  const double from = ds >= de ? to0 : from0;
  const double s = ds >= de ? 1.0 : -1.0;
  const double g = ds >= de ? de : ds;
  arcEnd = from + s * (qvChordAngle(g, radius) + qvChordAngle(dimexe, radius));
  arcStart = g > dimexo ? from + s * qvChordAngle(dimexo, radius) : from;
  // Growing backwards from the start yields descending angles, so they are swapped to keep
  // arcStart the smaller.
  if (arcStart > arcEnd) std::swap(arcStart, arcEnd);
  return true;
}

// Takes dimLineStart as the chord point, so the text must be placed first. On false the stored arc
// angles are unchanged.
bool QvRadialRecomputorEngine::computeExtensionArc(double start, double end, double dimexe, double dimexo) {
  return qvRadialExtensionArc(center, radius, dimLineStart, start, end, dimexe, dimexo, extensionArcStart,
                              extensionArcEnd);
}
