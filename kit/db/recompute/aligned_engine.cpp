// The layout of linear dimensions: directions, the fit decision, the default text place, the
// text the user moved (the dimension line follows it, a leader joins it, or it stands free),
// split text and the jag.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/db/recompute/recomputor_engine.h"
#include "kit/db/text/mtext.h"

namespace {

// Turns the extension line origins and the definition point into two feet, unit directions and a
// midpoint, and derives from them where text, arrows, line breaks, hooks and leaders go. Results
// travel mostly through member fields, so the order of calls matters: setupDirections comes first,
// because the placements measure along its unit vectors. Default text passes through
// decideDefaultFit and then placeDefaultText, while moved text takes one of the three
// placeMovedText methods, which settle fit and place together. Arrow directions must be known
// before the line ends, and the line ends before the tails. The jag needs all of these, since it
// edits the finished line pieces.
constexpr QvGeVector3d kX{1.0, 0.0, 0.0};
constexpr QvGeVector3d kY{0.0, 1.0, 0.0};
constexpr QvGeVector3d kZ{0.0, 0.0, 1.0};

// A vector of almost no length comes back unchanged instead of being divided by zero, so the
// result is not guaranteed to have length one.
QvGeVector3d unit(const QvGeVector3d& v) {
  const double length = v.length();
  return length > 1e-300 ? v / length : v;
}
// Opposite vectors do not match, so callers that accept either sense also test the negated vector.
bool sameDirection(const QvGeVector3d& a, const QvGeVector3d& b) { return a.isCodirectionalWith(b); }
bool nearZero(double v) { return std::abs(v) <= 1e-10; }
QvGePoint3d flat(QvGePoint3d p) {
  p.z = 0.0;
  return p;
}
// The 2D segment intersection; false when they do not meet.
bool segmentsMeet(const QvGePoint3d& a0, const QvGePoint3d& a1, const QvGePoint3d& b0, const QvGePoint3d& b1,
                  QvGePoint3d& out) {
  // Solves a0 + t*d1 = b0 + u*d2. For (0,0)-(4,0) against (1,-1)-(1,1), det is 8, t is 0.25 and u
  // is 0.5, which gives (1,0). Parallel segments have no usable det and count as not meeting, even
  // when they overlap.
  const QvGeVector3d d1 = a1 - a0, d2 = b1 - b0;
  const double det = d1.x * d2.y - d1.y * d2.x;
  if (std::abs(det) <= 1e-20) return false;
  const double t = ((b0.x - a0.x) * d2.y - (b0.y - a0.y) * d2.x) / det;
  const double u = ((b0.x - a0.x) * d1.y - (b0.y - a0.y) * d1.x) / det;
  const double eps = 1e-10;
  // The tolerance lets a hit on an end point count for both edges that share a corner, so a line
  // through a box corner is reported twice. intersectLineWithTextBox relies on this when it sorts
  // out three or four hits.
  if (t < -eps || t > 1.0 + eps || u < -eps || u > 1.0 + eps) return false;
  out = a0 + d1 * t;
  return true;
}

}  // namespace

// Signed distance along the dimension line from its midpoint. On a line of length 10 the start is
// at -5 and the end at 5. It is a true distance only while dimDirection has unit length.
double QvAlignedRecomputorEngine::abscissa(const QvGePoint3d& point) const {
  return (point - dimLineMidpoint).dot(dimDirection);
}
// Signed distance from the dimension line, positive on the side qvPerpendicular points to.
double QvAlignedRecomputorEngine::ordinate(const QvGePoint3d& point) const {
  return (point - dimLineMidpoint).dot(qvPerpendicular(dimDirection));
}

void QvAlignedRecomputorEngine::transformToPlane(const QvGeTransform3d& matrix) {
  QvRecomputorEngine::transformToPlane(matrix);
  // The base class does not see this point as part of its own step here, so it is moved separately
  // and flattened, because the layout works in two dimensions.
  definitionPoint.applyTransform(matrix).z = 0.0;
}

// Rotated dimensions take the line direction from the angle and find the feet by intersection.
// Aligned ones take it from the two origins and carry the same offset to both feet. Both end with
// unit vectors running from the first foot towards the second.
void QvAlignedRecomputorEngine::setupDirections(double obliqueAngle, bool isRotated, double rotation) {
  const bool oblique = std::abs(obliqueAngle) > 1e-10;
  if (isRotated) {
    // The oblique angle is measured from the dimension line, while the vector being turned is the
    // Y axis, hence the quarter turn taken off. With rotation 0 and an oblique angle of 60
    // degrees, Y turns by -30 and ends up pointing at 60.
    extDirection = qvTurnedZ(kY, oblique ? rotation + obliqueAngle - std::numbers::pi / 2.0 : rotation);
    dimDirection = qvTurnedZ(kX, rotation);
    QvGePoint3d point = definitionPoint;
    // Slides the definition point along the dimension line onto the second extension line, where
    // it serves as the second foot. It stays put if the lines do not intersect.
    if (qvIntersectLines(definitionPoint, dimDirection, extLine2Origin, extDirection, point)) definitionPoint = point;
    extLine1Foot = extLine1Origin;
    qvIntersectLines(definitionPoint, dimDirection, extLine1Origin, extDirection, extLine1Foot);
    extLine2Foot = definitionPoint;
    // The direction is taken again from the feet so that it runs from the first to the second
    // whatever the rotation says. With origins at x = 10 and x = 0 and rotation 0, it becomes
    // (-10,0). Coincident feet keep the rotated axis, as their difference would be a zero vector.
    if (extLine1Foot != extLine2Foot) dimDirection = extLine2Foot - extLine1Foot;
    if (extLine1Foot != extLine1Origin) extDirection = extLine1Foot - extLine1Origin;
  } else {
    // Coincident origins give no direction, so the line falls back to the X axis.
    if (extLine1Origin == extLine2Origin) {
      dimDirection = kX;
      extDirection = oblique ? qvTurnedZ(kY, obliqueAngle - std::numbers::pi / 2.0) : kY;
    } else {
      dimDirection = extLine2Origin - extLine1Origin;
      extDirection = kZ.cross(dimDirection);
      if (oblique) extDirection = qvTurnedZ(extDirection, obliqueAngle - std::numbers::pi / 2.0);
      QvGePoint3d point;
      if (qvIntersectLines(extLine2Origin, extDirection, definitionPoint, dimDirection, point)) definitionPoint = point;
    }
    extLine2Foot = definitionPoint;
    // Giving the first foot the same offset as the second keeps the dimension line parallel to the
    // line through the origins, also when the extension lines are oblique.
    extLine1Foot = extLine1Origin + (extLine2Foot - extLine2Origin);
  }
  dimLineStart = extLine1Foot;
  dimLineEnd = extLine2Foot;
  dimLineMidpoint = {(extLine1Foot.x + extLine2Foot.x) / 2.0, (extLine1Foot.y + extLine2Foot.y) / 2.0, 0.0};
  // Normalised only now, because the branches above leave vectors as long as the measured
  // distances.
  dimDirection = unit(dimDirection);
  extDirection = unit(extDirection);
  dimLineHorizontal = sameDirection(dimDirection, horizontalX) || sameDirection(dimDirection, -horizontalX);
}

// Apart from textWiderThanArrows, the flags are only moved one way: the fits become true and
// textAndArrowsFit becomes false. Nothing is reset, so they must hold their starting values
// beforehand, and a second call keeps what the first one found.
void QvAlignedRecomputorEngine::measureFit(bool checkText, bool checkArrows, bool withGap) {
  computeTextBox();
  const double d = withGap ? gap : 0.0;
  const double w = textWidth(true);
  const double length = extLine1Foot.distance(extLine2Foot);
  if (checkArrows) {
    if (checkText) {
      const double t = textRotated ? textChordOnDimLine() : w;
      // Text, both arrows and a gap on each side of the text must be strictly shorter than the
      // line. With text 4, arrows 1 and gap 0.5 the sum is 7, so a line of 7 fails and one of 7.5
      // passes.
      if (t + 2.0 * d + arrowSize1 + arrowSize2 < length) {
        allFits = true;
      } else {
        textAndArrowsFit = false;
      }
    }
    // Arrows alone use the gap whatever withGap says, and here an exact fit is accepted.
    if (2.0 * gap + arrowSize1 + arrowSize2 <= length) arrowsFit = true;
  }
  if (checkText) {
    const double t = textRotated ? rotatedTextWidth() : w;
    if (t < length) {
      textFits = true;
      textWiderThanArrows = t >= 2.0 * (arrowFitSize + gap);
    }
  }
}

// Chooses what goes between the extension lines before anything is placed. placeDefaultText reads
// the flags set here.
void QvAlignedRecomputorEngine::decideDefaultFit(int dimatfit, bool dimtix) {
  // Must precede the measuring, because measureFit takes the chord through the text box instead of
  // the text width once textRotated is set.
  if (dimtih && !dimLineHorizontal && dimjust < 3) textRotated = true;
  // Text set along an extension line takes no room on the dimension line, so only the arrows are
  // measured.
  if (dimjust >= 3) {
    measureFit(false, true, true);
    if (!arrowsFit) arrowsInside = false;
    return;
  }
  const bool centred = dimtad == 0 && dimtvp <= 0.7;
  const bool turned = !nearZero(textRotation) || (dimtad < 2 && dimtih && !dimLineHorizontal);
  // Text that sits on the line shares its length with the arrows, so their sizes are added up.
  // Text clear of the line does not compete with them, and the other branch tests text and arrows
  // each on its own.
  if (centred || (turned && dimtvp <= 0.7)) {
    measureFit(true, true, true);
  } else {
    measureFit(true, true, false);
    allFits = arrowsFit && textFits;
  }
  // Forces the text inside even when it does not fit. The arrows give way and stay inside only if
  // everything fits.
  if (dimtix) {
    textInside = true;
    arrowsInside = allFits;
  } else {
    applyFitRule(dimatfit);
  }
  // Depends on textInside, so it has to follow the fit decision. A text with its own rotation is
  // never made horizontal here.
  if (nearZero(textRotation) && ((textInside && dimtih) || (!textInside && dimtoh))) textHorizontal = true;
}

void QvAlignedRecomputorEngine::placeDefaultText(int dimtmove, double extensionBeyond) {
  // The returned value is dropped. The effect that counts is the filled textChord, which later
  // steps reuse.
  textChordOnDimLine();
  if (textInside) {
    placeTextAlongLine(extensionBeyond);
    // Says whether the text is to be shifted off the line. Text that crosses the line at an angle,
    // or is centred with no dimtvp shift, stays where placeTextAlongLine put it.
    bool vertical = true;
    if (dimtad == 0) {
      if (std::abs(dimtvp) <= 1e-5 || (!dimLineHorizontal && textRotated)) vertical = false;
    } else if ((textRotated && !textHorizontal) || (dimtad == 1 && textHorizontal && textRotated)) {
      vertical = false;
    }
    if (vertical) placeTextVertically();
    if (dimjust < 3) {
      // Replaces whatever placeTextVertically decided about the break, so it must come after that
      // call.
      breakDimLine = dimtad == 0 ? dimtvp <= 0.7 : textRotated && !vertical;
    } else {
      // Text along an extension line was placed by the inside branch but does not stand between
      // the arrows, so the steps that follow see it as outside.
      textInside = false;
    }
  } else {
    breakDimLine = false;
    if (dimjust < 3 && (dimtmove == 1 || dimtmove == 2)) {
      // Sets textPosition itself, and with a leader that differs from textLocation. The early
      // return keeps the assignment at the end from overwriting it.
      placeTextOverLine(dimtmove, extensionBeyond);
      if (textHorizontal) textDirection = horizontalX;
      return;
    }
    placeTextOutside();
  }
  textPosition = textLocation;
}

void QvAlignedRecomputorEngine::placeTextAlongLine(double extensionBeyond) {
  double h = textWidth(true) / 2.0;
  int just = dimjust;
  // Text pushed against one arrow needs room for text and arrows together. Without it the text is
  // centred instead.
  if ((just == 1 || just == 2) && !textAndArrowsFit) just = 0;
  switch (just) {
    case 1:
    case 2: {
      if (textRotated) h = textChordOnDimLine() / 2.0;
      // Distance from the foot to the text centre. With arrow 1, half width 2 and gap 0.5 the
      // centre lies at 3.5, so the text begins at 1.5, one arrow and one gap from the foot.
      const double along = arrowFitSize + h + (oneSideSuppressed && dimtad != 0 ? 0.0 : gap);
      textLocation = just == 1 ? extLine1Foot + dimDirection * along : extLine2Foot - dimDirection * along;
      textDirection = dimDirection;
      break;
    }
    case 3:
    case 4: {
      const QvGePoint3d& foot = just == 3 ? extLine1Foot : extLine2Foot;
      const QvGePoint3d& origin = just == 3 ? extLine1Origin : extLine2Origin;
      QvGeVector3d v = foot - origin;
      // When the foot lies on its origin the extension line has no direction of its own, so the
      // normal of the dimension line stands in.
      v = nearZero(v.length()) ? qvPerpendicular(dimDirection) : unit(v);
      textLocation = foot + v * (h + extensionBeyond);
      textDirection = v;
      dimLinePieceCount = 1;
      break;
    }
    default:
      if (std::abs(arrowSize1 - arrowSize2) > 1e-10) {
        // When just one arrow has a size, the text is centred in the space that arrow leaves free.
        // With arrowFitSize 1 at the first end only, the centre moves 0.5 towards the second end.
        textLocation = dimLineMidpoint + dimDirection * (arrowSize1 != 0.0 ? arrowFitSize / 2.0 : -arrowFitSize / 2.0);
      } else {
        textLocation = dimLineMidpoint;
      }
      textDirection = dimDirection;
      break;
  }
  if (textHorizontal) {
    textDirection = horizontalX;
  } else {
    makeTextDirectionReadable();
  }
  textDirection = unit(textDirection);
}

// Turns text round if it would read right to left, or straight down, as seen against horizontalX
// and horizontalY. So (-1,0) becomes (1,0) and (0,-1) becomes (0,1) in that frame. The small band
// around zero treats nearly vertical text as vertical.
void QvAlignedRecomputorEngine::makeTextDirectionReadable() {
  const double x = textDirection.dot(horizontalX), y = textDirection.dot(horizontalY);
  if (x < -1e-5 || (std::abs(x) <= 1e-5 && y < 0.0)) textDirection = -textDirection;
}

// Shifts the text off the line and decides whether the line is broken. It needs textLocation and
// textDirection already set, because the side to move to may be derived from the direction of the
// text.
void QvAlignedRecomputorEngine::placeTextVertically() {
  // Horizontal text across a sloping line is left on the line, which is broken for it.
  if (textRotated && nearZero(textRotation) && dimtad == 1 && !sameDirection(textDirection, dimDirection) &&
      !sameDirection(textDirection, -dimDirection)) {
    breakDimLine = true;
    return;
  }
  if (dimtad == 0) {
    breakDimLine = true;
    // dimtvp counts in text heights: with height 2 and dimtvp 1 the text moves by 2. Above 0.7 the
    // line is no longer broken.
    if (std::abs(dimtvp) > 1e-5) {
      computeTextOffsetDirection();
      textLocation = textLocation + textOffsetDirection * textOffsetFromLine();
      extendExtensionLineUnderText();
      if (dimtvp > 0.7 || dimjust >= 3) breakDimLine = false;
    }
    return;
  }
  if (dimtad < 1 || dimtad > 3) return;
  if (textRotated && !nearZero(textRotation) && dimjust > 2) return;
  computeTextOffsetDirection();
  textLocation = textLocation + textOffsetDirection * textOffsetFromLine();
  breakDimLine = false;
  if (!textRotated || nearZero(textRotation)) extendExtensionLineUnderText();
}

// Distance from the line to the text centre along textOffsetDirection. It can be negative for
// dimtad 0, which moves the text to the other side. Horizontal text goes through
// rotatedTextOffset, which reads the current textOffsetDirection, so the result changes with that
// vector.
double QvAlignedRecomputorEngine::textOffsetFromLine() const {
  if (dimtad == 0) return std::abs(dimtvp) <= 1e-5 ? 0.0 : textHeight(false) * dimtvp;
  if (!nearZero(textRotation)) return 0.0;
  const double half = textHeight(true) / 2.0 + (textFramed ? gap : 0.0);
  if (!userPositioned) return textHorizontal && dimjust < 3 ? rotatedTextOffset() : half;
  if (textHorizontal && textInside) return dimtad > 1 || (dimtad == 1 && dimLineHorizontal) ? rotatedTextOffset() : 0.0;
  return half;
}

// Half the extent of the unturned text box along the offset direction, that is w*cos(a) + b*sin(a)
// in one cosine. With w = 4 and b = 3 it gives 4 for a sideways offset and 3 for an upward one.
double QvAlignedRecomputorEngine::rotatedTextOffset() const {
  double a = textOffsetDirection.angleWith(horizontalX);
  // The box is symmetric, so angles beyond a quarter turn are folded back.
  if (a > std::numbers::pi / 2.0) a = std::numbers::pi - a;
  const double b = textHeight(true) / 2.0, w = textWidth(true) / 2.0;
  // Zero width would divide by zero inside the arctangent, so it is handled apart.
  const double base = w > 0.0 ? std::sqrt(w * w + b * b) * std::cos(a - std::atan(b / w)) : b * std::sin(a);
  return base + (textFramed ? gap : 0.0);
}

void QvAlignedRecomputorEngine::computeTextOffsetDirection() {
  QvGeVector3d v = dimDirection;
  // A line running straight up is treated like one running straight down, so both choose the same
  // side for their text.
  if (v == kY) v = -v;
  const QvGeVector3d n = qvPerpendicular(v);
  if (dimtad == 0 && std::abs(dimtvp) > 1e-5) {
    if (dimjust < 3) {
      // Takes the side with positive y. For a vertical line neither normal has one, and the
      // negated normal is used.
      textOffsetDirection = n.y > 1e-10 ? n : -n;
    } else {
      const QvGeVector3d t = qvPerpendicular(textDirection);
      textOffsetDirection = textDirection.y <= 0.0 ? -t : t;
    }
    return;
  }
  if (dimtad < 1 || dimtad > 3) return;
  if (dimjust >= 3 && !userPositioned) {
    const QvGeVector3d t = qvPerpendicular(textDirection);
    textOffsetDirection = textDirection.y <= 0.0 ? -t : t;
  } else if (!textHorizontal) {
    textOffsetDirection = qvPerpendicular(textDirection);
  } else if (!textInside) {
    textOffsetDirection = horizontalY;
  } else if (std::abs(n.y) <= 1e-10) {
    // There is no upper side to a vertical line, so horizontal text goes against horizontalX.
    textOffsetDirection = -horizontalX;
  } else {
    textOffsetDirection = n.y < -1e-10 ? -n : n;
  }
  if (dimtad == 2) {
    // dimtad 2 overrides the choice above: the text goes to the side extDirection points to, away
    // from the measured origins.
    QvGeVector3d d = n.dot(extDirection) < 0.0 ? -n : n;
    if (!textInside && textHorizontal) d = d.dot(horizontalY) > 0.0 ? horizontalY : -horizontalY;
    // Text along an extension line stands across the dimension line, so the side is turned with
    // it.
    if (dimjust >= 3 && !userPositioned) d = qvPerpendicular(d);
    textOffsetDirection = d;
  }
}

// Lengthens the extension line so that it runs beneath text set along it. Just the foot moves,
// while dimLineStart and dimLineEnd keep the dimension line in place. Each call adds another text
// width, so it must run once per layout.
void QvAlignedRecomputorEngine::extendExtensionLineUnderText() {
  if (textRotated || (dimjust != 3 && dimjust != 4)) return;
  QvGePoint3d& foot = dimjust == 3 ? extLine1Foot : extLine2Foot;
  const QvGePoint3d& origin = dimjust == 3 ? extLine1Origin : extLine2Origin;
  QvGeVector3d v = foot - origin;
  v = nearZero(v.length()) ? qvPerpendicular(dimDirection) : unit(v);
  foot = foot + v * textWidth(true);
}

// Horizontal text beside a sloping line needs a bent connection. Otherwise the text follows the
// line.
void QvAlignedRecomputorEngine::placeTextOutside() {
  if (dimjust > 2) return;
  if (dimtoh && !dimLineHorizontal) {
    placeHorizontalTextOutside();
  } else {
    placeAlignedTextOutside(std::max(arrowSize1, arrowSize2));
  }
}

void QvAlignedRecomputorEngine::placeAlignedTextOutside(double arrowLength) {
  const double extra = arrowsInside ? 0.0 : arrowFitSize;
  const double w = textRotated ? textChordOnDimLine() : textWidth(true);
  const QvGePoint3d base = dimjust == 1 ? dimLineStart : dimLineEnd;
  const QvGeVector3d d = dimjust == 1 ? -dimDirection : dimDirection;
  // Distance past the end of the line to the text centre. With text width 4, arrowFitSize 1 and
  // arrows outside, it is 2 + 1 + 1 = 4, so the text covers 2 to 6.
  textLocation = base + d * (w / 2.0 + extra + arrowFitSize);
  textDirection = d;
  makeTextDirectionReadable();
  // Text lifted off the line is underlined: in the same example the hook runs from 1 to 6, the far
  // edge of the text. Text on the line gets a hook one arrow long that stops short of it.
  if (!textRotated && dimtad != 0) {
    computeTextOffsetDirection();
    placeTextVertically();
    hookStart = base + d * extra;
    hookEnd = hookStart + d * (textWidth(true) + arrowFitSize);
    hookLinePresent = true;
    return;
  }
  hookStart = arrowsInside ? base : base + d * arrowLength;
  hookEnd = hookStart + d * arrowFitSize;
  hookLinePresent = true;
}

void QvAlignedRecomputorEngine::placeHorizontalTextOutside() {
  double a = dimDirection.angleWith(horizontalX);
  QvGeVector3d h = horizontalX;
  // Folds the angle to at most a quarter turn and makes h the horizontal sense in which the line
  // advances. A line straight down counts as going against horizontalX.
  if (a > std::numbers::pi / 2.0 + 1e-10 || (std::abs(a - std::numbers::pi / 2.0) <= 1e-10 && dimDirection.y < 0.0)) {
    h = -horizontalX;
    a = std::numbers::pi - a;
  }
  const bool steep = a > 0.2617993877991494;
  double shift = steep && dimtad == 0 ? arrowFitSize : 0.0;
  double e;
  if (nearZero(textRotation)) {
    e = textWidth(true) / 2.0;
  } else if (steep) {
    // Drops the cached chord, so the next textChordOnDimLine measures again. textChordOnHorizontal
    // itself does not store its result there.
    textChordKnown = false;
    e = textChordOnHorizontal() / 2.0;
    shift = arrowFitSize;
  } else {
    e = textChordOnDimLine() / 2.0;
  }
  const double g = arrowsInside ? 0.0 : arrowFitSize;
  QvGePoint3d tailEnd;
  if (dimjust == 1) {
    // First along the line past arrow and tail, then sideways. With arrows outside, sizes of 1, e
    // = 2 and shift = 1, the centre is 2 beyond the start and 3 across. The hook leaves the tail
    // at 2, runs 1 across and meets the edge of the text.
    textLocation = dimLineStart - dimDirection * (arrowFitSize + g) - h * (e + shift);
    tailLine1Start = arrowsInside ? dimLineStart : dimLineStart - dimDirection * arrowSize1;
    tailLine1End = tailLine1Start - dimDirection * arrowFitSize;
    hasTailLine1 = true;
    tailEnd = tailLine1End;
    // The start side leads the other way, so the hook below has to follow the reversed sense.
    h = -h;
  } else {
    textLocation = dimLineEnd + dimDirection * (arrowFitSize + g) + h * (e + shift);
    tailLine2Start = arrowsInside ? dimLineEnd : dimLineEnd + dimDirection * arrowSize2;
    tailLine2End = tailLine2Start + dimDirection * arrowFitSize;
    hasTailLine2 = true;
    tailEnd = tailLine2End;
  }
  if (steep) {
    hookStart = tailEnd;
    hookEnd = tailEnd + h * (dimtad == 0 || textRotated ? arrowFitSize : textWidth(false) + gap);
    hookLinePresent = true;
  }
  if (dimtad != 0 && !textRotated) textLocation = textLocation + horizontalY * textOffsetFromLine();
}

void QvAlignedRecomputorEngine::placeTextOverLine(int dimtmove, double extensionBeyond) {
  const double halfH = textHeight(false) / 2.0;
  // Distance from the line to the text centre. With extensionBeyond 1, gap 0.5 and half height 0.5
  // it is 2.25, and a full text height more, 3.25, when the extension lines point down.
  double k = extensionBeyond + 1.5 * gap + halfH;
  if (extDirection.y < 0.0) k += 2.0 * halfH;
  if (dimtmove == 2) {
    textLocation = dimLineMidpoint + extDirection * k;
    textDirection = dimDirection;
    makeTextDirectionReadable();
    textPosition = textLocation;
  } else {
    // dimtad and textRotated are changed for a while because the offsets here and
    // buildLeaderAtText read them. Both must be restored before leaving, or later steps would lay
    // out a different kind of text.
    const int savedTad = dimtad;
    const bool savedRotated = textRotated;
    if (!nearZero(textRotation)) dimtad = 0;
    const bool aligned = !textRotated && !textHorizontal;
    QvGeVector3d w;
    if (aligned) {
      textDirection = dimDirection;
      // Chosen against the sense of reading, so that subtracting it moves the anchor and the text
      // forward.
      w = textDirection.x > 0.0 ? -dimDirection : dimDirection;
      makeTextDirectionReadable();
    } else {
      textDirection = horizontalX;
      w = dimDirection.y > 0.0 ? -horizontalX : horizontalX;
    }
    const double slope = aligned ? k * std::tan(0.291457) : 0.0;
    const double j = slope + (dimtad != 0 ? gap : 3.0 * gap);
    const QvGePoint3d anchor = dimLineMidpoint + extDirection * k - w * j;
    double e = 0.0;
    bool leader = false;
    // A leader is drawn only if there is room for an arrow between line and text. Without one, e
    // stays 0 and the text is centred on the anchor instead of starting there.
    if (k - gap >= arrowFitSize) {
      if (nearZero(textRotation)) textRotated = false;
      buildLeaderAtText(anchor, -w);
      hasLeader = leader = true;
      e = textWidth(false) / 2.0;
    }
    double lift = 0.0;
    if (dimtad != 0) lift = halfH + gap + (textFramed ? gap : 0.0);
    textLocation = anchor - w * e + qvPerpendicular(textDirection) * lift;
    textPosition = textLocation;
    // Takes back the half width, so textPosition marks the leader's end of the text while
    // textLocation stays its centre.
    if (leader) textPosition = textPosition + w * (textWidth(false) / 2.0);
    dimtad = savedTad;
    textRotated = savedRotated;
  }
  // Marked as inside so that computeOutsideLines does not treat it as text hooked to one end of
  // the line.
  textInside = true;
  breakDimLine = false;
  dimLinePieceCount = 1;
}

// Cuts a line with the text box, turned by textRotation about textLocation, and returns how many
// distinct points were found, at most 2. useDimLine takes the actual dimension line. Otherwise a
// probe through the text centre is used, so the chord does not depend on where the text stands.
int QvAlignedRecomputorEngine::intersectLineWithTextBox(QvGePoint3d& out1, QvGePoint3d& out2, bool useDimLine) {
  const double hw = textWidth(true) / 2.0, hh = textHeight(true) / 2.0;
  QvGePoint3d corners[4];
  const double xs[4] = {-hw, -hw, hw, hw}, ys[4] = {-hh, hh, hh, -hh};
  for (int i = 0; i < 4; ++i) corners[i] = flat(textLocation) + qvTurnedZ({xs[i], ys[i], 0.0}, textRotation);
  QvGePoint3d a = useDimLine ? dimLineStart : flat(textLocation) - dimDirection * textWidth(true);
  QvGePoint3d b = useDimLine ? dimLineEnd : flat(textLocation) + dimDirection * textWidth(true);
  a.z = b.z = 0.0;
  QvGePoint3d found[4];
  int count = 0;
  for (int i = 0; i < 4; ++i) {  // left, top, right, bottom
    QvGePoint3d p;
    if (segmentsMeet(a, b, corners[i], corners[(i + 1) % 4], p)) found[count++] = p;
  }
  if (count == 2) {
    out1 = found[0];
    out2 = found[1];
    return 2;
  }
  if (count == 1) {
    out1 = found[0];
    return 1;
  }
  // The line runs through two opposite corners, and each was found on both of its edges. The
  // second result is the first of the following points that differs from found[0].
  if (count == 4) {
    out1 = found[0];
    out2 = found[0] == found[1] ? found[2] : found[1];
    return 2;
  }
  if (count == 3) {  // through one corner: the two distinct points
    out1 = found[0];
    out2 = found[0] == found[1] ? found[2] : found[1];
    return 2;
  }
  return 0;
}

// Length of the line's direction that the text covers, measured once and then cached. After a
// change to dimDirection or the text the old value is still returned until textChordKnown is
// cleared. Without two crossings it is 0.
double QvAlignedRecomputorEngine::textChordOnDimLine() {
  if (textChordKnown) return textChord;
  computeTextBox();
  QvGePoint3d p, q;
  textChord = intersectLineWithTextBox(p, q, false) == 2 ? p.distance(q) : 0.0;
  textChordKnown = true;
  return textChord;
}

double QvAlignedRecomputorEngine::textChordOnHorizontal() {
  // The probe follows dimDirection, so that field is borrowed for the X axis and has to be put
  // back before returning.
  const QvGeVector3d saved = dimDirection;
  dimDirection = kX;
  computeTextBox();
  QvGePoint3d p, q;
  const double chord = intersectLineWithTextBox(p, q, false) == 2 ? p.distance(q) : 0.0;
  dimDirection = saved;
  return chord;
}

// Needs textLocation in its final place. If the break is not wanted, or the line does not cross
// the box twice, the line becomes a single piece.
void QvAlignedRecomputorEngine::breakDimLineAtText() {
  if (breakDimLine) {
    computeTextBox();
    QvGePoint3d p, q;
    if (intersectLineWithTextBox(p, q, true) == 2) {
      // Orders the two crossings so that the gap starts on the side of dimLineStart, whichever box
      // edge was found first.
      const bool pFirst = p.distance(dimLineStart) <= q.distance(dimLineStart);
      textGapStart = pFirst ? p : q;
      textGapEnd = pFirst ? q : p;
      return;
    }
  }
  dimLinePieceCount = 1;
}

// Projects the text width onto an unbroken line. computeDimLineEnds writes the same two fields for
// one piece, so whichever runs later decides their value.
void QvAlignedRecomputorEngine::computeTextSpanOnLine() {
  if (dimLinePieceCount != 1) return;
  const double x = abscissa(textLocation), half = textWidth(true) / 2.0;
  textGapStart = dimLineMidpoint + dimDirection * (x - half);
  textGapEnd = dimLineMidpoint + dimDirection * (x + half);
}

// A flip reverses one arrow against the common setting: with arrowsInside true and flipArrow1 set,
// the first arrow points out. An arrow without size is also turned by a quarter when flipped.
// computeDimLineEnds and computeOutsideLines read the flags set here.
void QvAlignedRecomputorEngine::computeArrowDirections() {
  arrow1Inward = flipArrow1 ? !arrowsInside : arrowsInside;
  arrow2Inward = flipArrow2 ? !arrowsInside : arrowsInside;
  arrowDirection1 = arrow1Inward ? dimDirection : -dimDirection;
  arrowDirection2 = arrow2Inward ? -dimDirection : dimDirection;
  if (flipArrow1 && nearZero(arrowSize1)) arrowDirection1 = qvTurnedZ(arrowDirection1, std::numbers::pi / 2.0);
  if (flipArrow2 && nearZero(arrowSize2)) arrowDirection2 = qvTurnedZ(arrowDirection2, std::numbers::pi / 2.0);
}

void QvAlignedRecomputorEngine::computeDimLineEnds() {
  if (dimLinePieceCount != 1 && dimLinePieceCount != 2) return;
  // An arrow standing inside covers the end of the line, so the line stops one arrow length short
  // of it. Outside arrows and those without size leave it at full length.
  const double s1 = arrow1Inward && arrowSize1 > 0.0 ? arrowFitSize : 0.0;
  const double s2 = arrow2Inward && arrowSize2 > 0.0 ? arrowFitSize : 0.0;
  dimLineEnd1 = dimLineStart + dimDirection * s1;
  dimLineEnd2 = dimLineEnd - dimDirection * s2;
  if (dimLinePieceCount == 1) {
    // For a single piece the gap fields are crossed over: the start holds the far end and the end
    // holds the near one. computeJag builds on this.
    textGapStart = dimLineEnd2;
    textGapEnd = dimLineEnd1;
  }
}

// Adds the short tails behind outside arrows and lengthens the line by dimdle at ends without an
// arrow size. It moves the ends computeDimLineEnds has set, so it must run after that.
void QvAlignedRecomputorEngine::computeOutsideLines(double dimdle) {
  bool tick1 = nearZero(arrowSize1), tick2 = nearZero(arrowSize2);
  bool tail1 = false, tail2 = false;
  if (!arrowsInside) {
    if (textInside || userPositioned || dimjust >= 3) {
      tail1 = !tick1;
      // Text outside has its own connection on one side, so the tail goes to the opposite end.
      // Clearing the tick flag also keeps dimdle from being applied there.
      tail2 = !tick2;
    } else if (dimjust == 1) {
      tail2 = true;
      tick1 = tick2 = false;
    } else {
      tail1 = true;
      tick1 = false;
    }
  }
  if (std::abs(dimdle) > 1e-10) {
    if (textInside || dimjust > 2 || userPositioned) {
      if (tick1) dimLineEnd1 = dimLineEnd1 - dimDirection * dimdle;
      if (tick2) dimLineEnd2 = dimLineEnd2 + dimDirection * dimdle;
    } else if ((dimjust == 0 || dimjust == 2) && tick1) {
      dimLineEnd1 = dimLineEnd1 - dimDirection * dimdle;
    }
  }
  // A flipped arrow can stand outside while the other is inside, so it gets its tail separately.
  if (flipArrow1 && !arrow1Inward && arrowSize1 > 0.0) tail1 = true;
  if (flipArrow2 && !arrow2Inward && arrowSize2 > 0.0) tail2 = true;
  if (tail1) {
    // The arrow takes the first length beyond the line and the tail the second: with arrowFitSize
    // 1 it runs from 1 to 2 past the start.
    tailLine1Start = dimLineStart - dimDirection * arrowFitSize;
    tailLine1End = tailLine1Start - dimDirection * arrowFitSize;
    hasTailLine1 = true;
  }
  if (tail2) {
    tailLine2Start = dimLineEnd + dimDirection * arrowFitSize;
    tailLine2End = tailLine2Start + dimDirection * arrowFitSize;
    hasTailLine2 = true;
  }
}

// ---- text the user moved

void QvAlignedRecomputorEngine::classifyMovedText() {
  // Positions are compared along the line, measured from its midpoint. How far the text stands off
  // the line plays no part here.
  const double s1 = abscissa(dimLineStart), s2 = abscissa(dimLineEnd), t = abscissa(textLocation);
  textInside = s1 < t && t < s2;
  if (!textRotated) textHorizontal = (textInside && dimtih) || (!textInside && dimtoh);
  const bool onLine = textRotated || dimtad == 0 || (textHorizontal && dimtad < 2);
  // Text beyond the ends or lifted off the line leaves the whole length to the arrows, so they
  // alone are measured and the line stays in one piece.
  if (!textInside || !onLine) {
    measureFit(false, true, true);
    breakDimLine = false;
    arrowsInside = arrowsFit;
    dimLinePieceCount = 1;
    return;
  }
  const double h = (textHorizontal || textRotated ? textChordOnDimLine() : textWidth(true)) / 2.0;
  // On a line from -5 to 5 with arrows 1 and half text 1, text at 0 breaks the line. At 3.5 it
  // passes the limit of 3 and the arrows go outside.
  if (h + arrowSize1 + s1 > t || t > s2 - arrowSize2 - h) {
    arrowsInside = false;
  } else if (h + s1 > t || t > s2 - h) {
    breakDimLine = false;
    dimLinePieceCount = 1;
  } else {
    breakDimLine = true;
    dimLinePieceCount = 2;
  }
}

void QvAlignedRecomputorEngine::moveDimLineThroughText(const QvGePoint3d& point) {
  // Slides both feet along their extension lines until the dimension line passes through p. The
  // extension directions do not change.
  auto moveThrough = [this](const QvGePoint3d& p) {
    qvIntersectLines(p, dimDirection, extLine1Origin, extDirection, extLine1Foot);
    qvIntersectLines(p, dimDirection, extLine2Origin, extDirection, extLine2Foot);
    extLine1Foot.z = extLine2Foot.z = 0.0;
    dimLineStart = extLine1Foot;
    dimLineEnd = extLine2Foot;
  };
  if (textInside || (!textHorizontal && !textRotated)) {
    moveThrough(point);
    textPosition = point;
    if (textInside) return;
  }
  const double h = (textRotated ? textChordOnHorizontal() : textWidth(true)) / 2.0;
  const double landing = dimtad == 0 ? arrowFitSize : 0.0;
  const double clearance = arrowsInside ? arrowFitSize : 2.0 * arrowFitSize;
  const bool nearerStart = point.distance(dimLineEnd) > point.distance(dimLineStart);
  if (!textHorizontal && !textRotated) {
    const QvGePoint3d q = nearerStart ? dimLineStart : dimLineEnd;
    // Keeps text on the line's extension from running into the arrow. With arrowFitSize 1, arrows
    // outside and half width 2, the centre is pushed out to at least 4 from the tip.
    if (q.distance(point) < clearance + h) {
      textPosition = textLocation = q + unit(point - q) * (clearance + h);
    }
    return;
  }
  QvGePoint3d f = point;
  qvIntersectLines(point, dimDirection, extLine1Origin, extDirection, f);
  const double dx = point.x - f.x, dy = point.y - f.y;
  // Points from the text back to the extension line, so the dimension line can be aimed at the
  // near edge of horizontal text and not at its centre.
  const QvGeVector3d side = (std::abs(dx) > 1e-10 ? dx > 0.0 : dy >= 0.0) ? -horizontalX : horizontalX;
  const QvGePoint3d u = point + side * (landing + h);
  moveThrough(u);
  const QvGePoint3d q = nearerStart ? dimLineStart : dimLineEnd;
  const double sign = nearerStart ? -1.0 : 1.0;
  // The move can bring that edge too close to the arrow. The text is then set again, first by the
  // clearance along the line and then sideways by its half width.
  if (q.distance(u) < clearance) {
    const double shift = dimLineHorizontal ? h : landing + h;
    textPosition = q + dimDirection * (sign * clearance) + (point.x > q.x ? horizontalX : -horizontalX) * shift;
    textLocation = textPosition;
  }
}

void QvAlignedRecomputorEngine::placeMovedTextLineFollows(double fitSize) {
  computeTextBox();
  textPosition = textLocation;
  textDirection = dimDirection;
  classifyMovedText();
  if (textHorizontal) {
    textDirection = horizontalX;
  } else {
    makeTextDirectionReadable();
  }
  textDirection = unit(textDirection);
  const bool lift = !textRotated && dimtad != 0;
  // The line is drawn through the text position before the text is lifted. The other way round it
  // would follow the lifted text and run through it.
  moveDimLineThroughText(textPosition);
  const QvGePoint3d p = textPosition;
  if (lift) {
    computeTextOffsetDirection();
    textLocation = textLocation + textOffsetDirection * textOffsetFromLine();
    breakDimLine = false;
    dimLinePieceCount = 1;
  }
  if (textInside) return;
  const double h = (textRotated ? textChordOnHorizontal() : textWidth(true)) / 2.0;
  const bool aligned = (sameDirection(textDirection, dimDirection) || sameDirection(textDirection, -dimDirection) ||
                        !textHorizontal) &&
                       (dimLineHorizontal || !textRotated);
  const bool startNear = p.distance(dimLineEnd) > p.distance(dimLineStart);
  const QvGePoint3d tip = startNear ? dimLineStart : dimLineEnd;
  if (aligned) {
    hookStart = tip;
    hookLinePresent = true;
    const QvGeVector3d d = startNear ? dimDirection : -dimDirection;
    // d leads from the text back to the line. Text on the line is joined at its near edge, while
    // the hook of lifted text runs under it to the far edge.
    hookEnd = dimtad == 0 || textRotated ? p + d * h : p - d * h;
    return;
  }
  leaderEnd = tip;
  hasLeader = true;
  if (dimtad == 0 || textRotated) {
    const QvGeVector3d d = tip.x > p.x ? horizontalX : -horizontalX;
    leaderStart = p + d * h;
    leaderBend = leaderStart + d * fitSize;
  } else {
    // Here d leads away from the tip, so the leader underlines the lifted text from near its far
    // edge back to the bend at the near one.
    const QvGeVector3d d = p.x > tip.x ? horizontalX : -horizontalX;
    leaderStart = p + d * (h - gap);
    leaderBend = p - d * h;
  }
}

// direction leads from the attachment point into the text. Text on the line gets a short landing
// before it: start one gap back, bend three. Lifted text is underlined: with gap 1 and width 6 the
// start is at 7 and the bend at -1. The choice depends on dimtad and textRotated at the time of
// the call.
void QvAlignedRecomputorEngine::buildLeaderAtText(const QvGePoint3d& from, const QvGeVector3d& direction) {
  if (dimtad == 0 || textRotated) {
    leaderStart = from - direction * gap;
    leaderBend = leaderStart - direction * (2.0 * gap);
  } else {
    leaderStart = from + direction * (textWidth(false) + gap);
    leaderBend = from - direction * gap;
  }
  leaderEnd = dimLineMidpoint;
}

// DIMTMOVE 1: the text stands where the user put it: near the line beyond an arrow it is
// hooked to the line's extension, farther away a leader joins it to the line.
void QvAlignedRecomputorEngine::placeMovedTextWithLeader(double /*fitSize*/, double extensionBeyond) {
  // Kept because the text is shifted below, while the leader has to attach where the user put it.
  const QvGePoint3d q = textLocation;
  textDirection = dimDirection;
  const bool done = decideLeader(extensionBeyond);
  measureFit(false, true, true);
  breakDimLine = false;
  arrowsInside = arrowsFit;
  dimLinePieceCount = 1;
  // The text and its connection are already final here, so a further offset would pull them apart.
  if (done || hookLinePresent) {
    makeTextDirectionReadable();
    return;
  }
  const bool alongLine = !textHorizontal && !textRotated;
  if (textHorizontal || alongLine) {  // rotated text keeps its place
    if (alongLine) makeTextDirectionReadable();
    if (textHorizontal) textDirection = horizontalX;
    const double before = textOffsetFromLine();
    computeTextOffsetDirection();
    // The user's point becomes the end of the text the leader meets, so the centre moves on by
    // half the width.
    if (hasLeader) textLocation = textLocation + leaderTextDirection * (textWidth(false) / 2.0);
    const double offset = textOffsetFromLine();
    textLocation = textLocation + textOffsetDirection * offset;
    // The line is broken only if the text truly sits on it, without any offset.
    const bool onLine = textHorizontal ? dimtad < 2 && std::abs(offset) <= 1e-10
                                       : dimtad == 0 && std::abs(before) <= 1e-10;
    if (textInside && onLine) {
      breakDimLine = true;
      dimLinePieceCount = 2;
    }
  }
  if (hasLeader) buildLeaderAtText(q, leaderTextDirection);
}

// Picks between no connection, a hook, a plain leader and a leader through the line's extension.
// True means the last one is already built and the text placed. On false the caller goes on,
// guided by hasLeader and hookLinePresent.
bool QvAlignedRecomputorEngine::decideLeader(double extensionBeyond) {
  const double halfH = textHeight(true) / 2.0, halfW = textWidth(true) / 2.0;
  const double s1 = abscissa(dimLineStart), s2 = abscissa(dimLineEnd);
  const double t = abscissa(textLocation), y = ordinate(textLocation);
  leaderTextDirection = textDirection;
  // Far means that the text box clears the extension lines' overrun. With extensionBeyond 1 and
  // half height 0.5, an offset of 1.4 is close and 1.6 is far.
  const bool far = std::abs(y) - extensionBeyond - halfH > 0.0;
  const bool between = s1 < t && t < s2;
  const bool near = between && !far;
  textInside = near;
  if (!textRotated) textHorizontal = (near && dimtih) || (!near && dimtoh);
  const QvGeVector3d towardsText = textLocation.x >= dimLineMidpoint.x ? horizontalX : -horizontalX;
  if (textHorizontal) {
    textDirection = horizontalX;
    leaderTextDirection = towardsText;
  }
  hasLeader = false;
  if (near) return false;
  // Close to the line beyond an arrow: a hook along the line's extension.
  auto hookWhenBeyond = [&] {
    // A hook needs more than an arrow length between the line and the text. With the end at 5,
    // half width 2 and arrowFitSize 1, text at 8.5 gets a hook of 1.5, while text at 7.5 gets
    // none.
    if (t + arrowFitSize + halfW < s1) {
      hookTextToLine(dimLineStart, t + halfW - s1, y);
    } else if (t - halfW - arrowFitSize > s2) {
      hookTextToLine(dimLineEnd, t - halfW - s2, y);
    }
  };
  if (!textHorizontal && !textRotated) {
    if (!far) {
      hookWhenBeyond();
    } else {
      hasLeader = true;
      leaderTextDirection = y < 0.0 ? -dimDirection : dimDirection;
    }
    return false;
  }
  if (between) {
    hasLeader = true;
    return false;
  }
  QvGePoint3d corner;
  // Looks for the point where a horizontal through the text meets the extended dimension line, the
  // natural bend of the leader. A horizontal line has no such point and falls back to the distance
  // test.
  if (!qvIntersectLines(dimLineMidpoint, dimDirection, flat(textLocation), horizontalX, corner)) {
    if (far) {
      hasLeader = true;
    } else {
      hookWhenBeyond();
    }
    return false;
  }
  corner.z = 0.0;
  const double a = abscissa(corner);
  // A bend between the arrows, or on the other side of the midpoint from the text, is of no use,
  // so a plain leader is taken.
  if (s1 < a && a < s2) {
    hasLeader = true;
    leaderTextDirection = towardsText;
  } else if ((t > 0.0 && a < 0.0) || (t < 0.0 && a > 0.0)) {
    hasLeader = true;
  } else if (a >= s2) {
    // Beyond the second end the leader bends on the line's extension unless the text is far off on
    // the side where y is not negative. Beyond the first end the exception is the opposite side.
    if (y >= 0.0 && far) {
      hasLeader = true;
    } else {
      leaderTextDirection = unit(flat(textLocation) - corner);
      buildLeaderViaLine(dimLineEnd, corner);
      return true;
    }
  } else if (y > 0.0 || !far) {
    leaderTextDirection = unit(flat(textLocation) - corner);
    buildLeaderViaLine(dimLineStart, corner);
    return true;
  } else {
    hasLeader = true;
  }
  return false;
}

// alongLine is the signed distance from the tip to the near edge of the text. Taking off the
// offset puts the text on the line's extension. With dimtad set it is then raised by half its
// height and the hook runs on beneath it: 1.5 and a width of 4 give 5.5.
void QvAlignedRecomputorEngine::hookTextToLine(const QvGePoint3d& tip, double alongLine, double offset) {
  hookLinePresent = true;
  hookStart = tip;
  hookEnd = tip + dimDirection * alongLine;
  const QvGeVector3d n = qvPerpendicular(dimDirection);
  textLocation = textLocation - n * offset;
  if (dimtad == 0) return;
  textLocation = textLocation + n * (textHeight(true) / 2.0 + (textFramed ? gap : 0.0));
  hookEnd = hookEnd + dimDirection * (alongLine >= 0.0 ? textWidth(true) : -textWidth(true));
}

void QvAlignedRecomputorEngine::buildLeaderViaLine(const QvGePoint3d& tip, const QvGePoint3d& corner) {
  leaderEnd = tip;
  leaderBend = corner;
  hasLeader = true;
  const double halfH = textHeight(true) / 2.0, halfW = textWidth(true) / 2.0;
  const double c = corner.distance(flat(textLocation));
  const bool lifted = dimtad != 0 && !textRotated;
  const double lift = halfH + (textFramed ? gap : 0.0);
  const QvGeVector3d& d = leaderTextDirection;
  // Keeps one arrow length between bend and text. With half width 2 and arrowFitSize 1, a centre
  // 2.5 from the corner moves to 3, and the leader starts at 1, or at 5 under lifted text. A
  // centre at 6 stays, with starts at 4 and 8.
  if (halfW + arrowFitSize > c) {
    textLocation = corner + d * (halfW + arrowFitSize);
    if (lifted) {
      leaderStart = corner + d * (arrowFitSize + 2.0 * halfW);
      textLocation = textLocation + horizontalY * lift;
    } else {
      leaderStart = corner + d * arrowFitSize;
    }
  } else if (lifted) {
    leaderStart = corner + d * (c + halfW);
    textLocation = textLocation + horizontalY * lift;
  } else {
    leaderStart = corner + d * (c - halfW);
  }
}

// Sets the flags for text that stands free. The text itself is not moved, and textHorizontal is
// only ever switched on here.
void QvAlignedRecomputorEngine::classifyFreeText(double extensionBeyond) {
  const double halfH = textHeight(true) / 2.0;
  const double y = ordinate(textLocation), t = abscissa(textLocation);
  const double s1 = abscissa(dimLineStart), s2 = abscissa(dimLineEnd);
  if (std::abs(y) - extensionBeyond - halfH > 0.0) {
    textInside = false;
    if (dimtoh) textHorizontal = true;
    breakDimLine = false;
    dimLinePieceCount = 1;
  } else {
    textInside = s1 < t && t < s2;
    if ((textInside && dimtih) || (!textInside && dimtoh)) textHorizontal = true;
    if (!textInside) {
      breakDimLine = false;
      dimLinePieceCount = 1;
    } else {
      const double h = (textHorizontal || textRotated ? textChordOnDimLine() : textWidth(true)) / 2.0;
      const bool clearOfArrows = h + arrowSize1 + s1 <= t && t <= s2 - arrowSize2 - h;
      const bool overlaps = std::abs(y) - halfH < -1e-10;
      // Text along the line breaks it only if the box really crosses it, touching not being
      // enough. Horizontal or turned text breaks it without that test. In both cases the arrows
      // must be clear.
      breakDimLine = overlaps ? clearOfArrows : (textHorizontal || textRotated) && clearOfArrows;
      dimLinePieceCount = breakDimLine ? 2 : 1;
    }
  }
  measureFit(false, true, true);
  arrowsInside = arrowsFit;
}

void QvAlignedRecomputorEngine::placeMovedTextFree(double extensionBeyond) {
  computeTextBox();
  classifyFreeText(extensionBeyond);
  textDirection = textHorizontal ? horizontalX : dimDirection;
  if (!textRotated) makeTextDirectionReadable();
}

// ---- split text and the jag

void QvAlignedRecomputorEngine::placeSecondTextLine(QvDbMText& second, QvDbDatabase* database,
                                                    std::vector<QvGePoint3d>& frame) {
  // Points from the first text towards the line below it, whichever way the text is turned.
  const QvGeVector3d d = -qvPerpendicular(textDirection);
  const double h1 = textHeight(false) / 2.0;
  QvGePoint3d min, max;
  const double c = qvMTextExtents(second, database, min, max) ? (max.y - min.y) / 2.0 : 0.0;
  // Two gaps separate the texts: with half heights 1 and 1.5 and gap 0.5 the centres are 3.5
  // apart. If the extents cannot be had, the second text counts as having no height.
  const QvGePoint3d location = flat(textLocation) + d * (2.0 * gap + c + h1);
  second.assignInsertionPoint(location);
  second.assignXDirection(textDirection);
  if (!textFramed) return;
  const double w = textWidth(true);
  frame.resize(4);
  frame[0] = location + d * (c + gap) - textDirection * (w / 2.0);
  // The frame encloses both texts. In the example above it spans 7, from 5.5 below the first
  // centre to 1.5 above it.
  frame[1] = frame[0] - d * (2.0 * (2.0 * gap + c + h1));
  frame[2] = frame[1] + textDirection * w;
  frame[3] = frame[0] + textDirection * w;
}

bool QvAlignedRecomputorEngine::computeJag(const QvGePoint3d& position, double heightFactor,
                                           std::vector<QvGePoint3d>& points, bool side1Suppressed,
                                           bool side2Suppressed) {
  // Needs the arrow flags, line ends and text gap in place. Each refusal comes before the first
  // write to a field or to points, so false leaves the layout untouched.
  if (!textInside || !(arrow1Inward || arrow2Inward)) return false;
  const double h = textHeight(false) * heightFactor;
  const QvGeVector3d n = qvPerpendicular(dimDirection);
  QvGePoint3d d;
  if (!qvIntersectLines(flat(position), n, definitionPoint, dimDirection, d)) return false;
  d.z = 0.0;
  const double length = extLine2Foot.distance(extLine1Foot);
  auto endsFit = [&](const QvGePoint3d& at) {
    return std::min(at.distance(extLine2Foot), at.distance(extLine1Foot)) >= h / 2.0 + arrowFitSize;
  };
  // The point lies between the feet only if its two distances add up to the length. For feet 10
  // apart, 4 + 6 passes while 12 + 2 is refused.
  if (std::abs(length - d.distance(extLine2Foot) - d.distance(extLine1Foot)) > 1e-10) return false;
  if (length - 2.0 * arrowFitSize < h || !endsFit(d)) return false;
  if (!side1Suppressed || !side2Suppressed) {
    const double l = d.distance(textGapStart), v = d.distance(textGapEnd);
    // No jag goes on a suppressed half of the line. The nearer end of the gap tells which half it
    // would be on.
    if ((v >= l && side1Suppressed) || (v < l && side2Suppressed)) return false;
  }
  bool bridge = true;
  if (dimLinePieceCount == 2 && (textGapEnd.distance(textGapStart) + h) / 2.0 > d.distance(flat(textLocation))) {
    // A jag that would run into the text is moved back to end exactly where the gap starts. No
    // line is left between them, so the bridge is dropped.
    d = textGapStart - dimDirection * (h / 2.0);
    if (!endsFit(d)) return false;
    bridge = false;
  }
  // The corners of the zigzag, passing through the line. For h = 6 they lie, along and across the
  // line from d, at (3,0), (1,-3), (-1,3) and (-3,0).
  const QvGePoint3d p = d + dimDirection * (h / 2.0), s = d - dimDirection * (h / 2.0);
  const QvGePoint3d q = d + dimDirection * (h / 6.0) - n * (h / 2.0);
  const QvGePoint3d r = d - dimDirection * (h / 6.0) + n * (h / 2.0);
  if (dimLinePieceCount == 1) {
    if (side1Suppressed && side2Suppressed) {
      textGapStart = s;
      textGapEnd = p;
    } else if (!side1Suppressed) {
      jagBridgeEnd = textGapEnd;
      jagBridgeStart = p;
      textGapEnd = s;
      hasJagBridge = true;
    } else {
      jagBridgeEnd = textGapStart;
      jagBridgeStart = s;
      textGapStart = p;
      hasJagBridge = true;
    }
  } else if (d.distance(textGapStart) < d.distance(textGapEnd)) {
    // The jag splits the piece before the text: the line now stops at s, and the bridge carries on
    // from p to the text. The old end must be saved before it is overwritten.
    jagBridgeEnd = textGapStart;
    jagBridgeStart = p;
    textGapStart = s;
    hasJagBridge = bridge;
  } else {
    jagBridgeEnd = textGapEnd;
    jagBridgeStart = s;
    textGapEnd = p;
    hasJagBridge = bridge;
  }
  // The corners are appended, so points the caller already holds remain in front of them.
  points.insert(points.end(), {p, q, r, s});
  return true;
}
