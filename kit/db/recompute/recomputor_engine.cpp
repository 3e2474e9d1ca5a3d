/*
 * Plane geometry helpers and the layout state shared by the engines of the dimension kinds.
 * Parameters come in through the setters, text is measured into unrotated extents, and
 * computeTextBox widens those by the gap into the box that the width queries and later placement
 * read. Text location and gap therefore have to be set before measuring and boxing. The fit flags
 * are inputs that a kind's engine fills in; applyFitRule turns them into what stays inside. Moved
 * text goes through virtual hooks that do nothing at this level.
 */
#include "kit/db/recompute/recomputor_engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/text/mtext.h"
#include "kit/rx/rx_object.h"

namespace {

// Larger than any expected coordinate: a box starting with min at +1e20 and max at -1e20 counts as
// unmeasured, and min/max searches can start from it.
constexpr double kEmpty = 1e20;

double boxWidth(const QvGePoint3d& min, const QvGePoint3d& max) { return max.x - min.x; }
double boxHeight(const QvGePoint3d& min, const QvGePoint3d& max) { return max.y - min.y; }

}  // namespace

bool qvMTextExtents(QvDbMText& text, QvDbDatabase* database, QvGePoint3d& min, QvGePoint3d& max) {
  const QvGeVector3d direction = text.xDirection();
  // The box is wanted unrotated, so the text is turned to the X axis for the layout only; its own
  // direction is put back before the result is tested, so a failed layout leaves it unchanged too.
  text.assignXDirection({1.0, 0.0, 0.0});
  QvStaticRxObject<QvGiContextForDbDatabase> context(database);
  QvMTextFragments fragments;
  const bool laidOut = text.layOutInStyle(context, text.textStyleId(), database, fragments) == 0;
  text.assignXDirection(direction);
  if (!laidOut) return false;
  const QvMTextBox box = qvMTextBox(*text.mtextImpl());
  min = {box.left, box.top - box.height, box.z};
  max = {box.left + box.width, box.top, box.z};
  return true;
}

QvGeVector3d qvTurnedZ(const QvGeVector3d& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

QvGePoint3d qvFlat(QvGePoint3d p) {
  p.z = 0.0;
  return p;
}

QvGeVector3d qvUnitOrSame(const QvGeVector3d& v) {
  const double length = v.length();
  return length > 1e-300 ? v / length : v;
}

double qvCcwAngle(const QvGeVector3d& a, const QvGeVector3d& b) {
  // The difference of two atan2 values lies within one turn either way, so one added turn is
  // enough: from 170 to -170 degrees gives -340, which becomes 20.
  const double angle = std::fmod(std::atan2(b.y, b.x) - std::atan2(a.y, a.x), 2.0 * std::numbers::pi);
  return angle < 0.0 ? angle + 2.0 * std::numbers::pi : angle;
}

QvGePoint3d qvTurnedAbout(const QvGePoint3d& point, const QvGePoint3d& center, double angle) {
  return center + qvTurnedZ(point - center, angle);
}

QvGeVector3d qvPerpendicular(const QvGeVector3d& v) {
  const double length = std::hypot(v.x, v.y);
  if (length <= 1e-300) return {0.0, 1.0, 0.0};
  return {-v.y / length, v.x / length, 0.0};
}

bool qvIntersectLines(const QvGePoint3d& p1, const QvGeVector3d& d1, const QvGePoint3d& p2, const QvGeVector3d& d2,
                      QvGePoint3d& out) {
  const double det = d1.x * d2.y - d1.y * d2.x;
  const double scale = std::hypot(d1.x, d1.y) * std::hypot(d2.x, d2.y);
  // The tolerance is scaled by both lengths, so it limits the sine of the angle between the lines
  // and does not depend on how long the direction vectors are.
  if (std::abs(det) <= 1e-12 * scale || scale == 0.0) return false;
  const double t = ((p2.x - p1.x) * d2.y - (p2.y - p1.y) * d2.x) / det;
  out = p1 + d1 * t;
  return true;
}

bool qvLineMeetsSegment(const QvGePoint3d& a, const QvGeVector3d& u, const QvGePoint3d& c, const QvGePoint3d& e,
                      QvGePoint3d& out) {
  const QvGeVector3d w = e - c;
  const double det = (w.x * u.y - w.y * u.x);
  const double scale = std::hypot(w.x, w.y) * std::hypot(u.x, u.y);
  if (scale == 0.0 || std::abs(det) <= 1e-12 * scale) return false;
  // s is the fraction of the way from c to e. With a (0,0), u (1,0), c (2,-1) and e (2,3), det is
  // -4 and s is 0.25, giving (2,0). The line through a is unbounded; only s is limited, with a
  // little slack at both ends.
  const double s = -((c - a).x * u.y - (c - a).y * u.x) / det;
  if (s < -1e-10 || s > 1.0 + 1e-10) return false;
  out = c + w * s;
  out.z = 0.0;
  return true;
}

double qvChordAngle(double chord, double radius) {
  if (std::abs(radius) <= 1e-10) return std::numbers::pi;
  // Law of cosines for two sides equal to the radius: chord 1 on radius 1 gives 0.5, an angle of
  // pi/3. A chord longer than the diameter would leave the domain of acos, so it is clamped to an
  // angle just under pi.
  double d = 1.0 - chord * chord / (2.0 * radius * radius);
  if (d < -1.0 || d > 1.0) d = std::clamp(d, -0.9999999999, 0.9999999999);
  return std::acos(d);
}

QvRecomputorEngine::QvRecomputorEngine()
    : textExtMin(kEmpty, kEmpty, kEmpty), textExtMax(-kEmpty, -kEmpty, -kEmpty),
      textBoxMin(kEmpty, kEmpty, kEmpty), textBoxMax(-kEmpty, -kEmpty, -kEmpty),
      labelExtMin(kEmpty, kEmpty, kEmpty), labelExtMax(-kEmpty, -kEmpty, -kEmpty),
      rateExtMin(kEmpty, kEmpty, kEmpty), rateExtMax(-kEmpty, -kEmpty, -kEmpty) {}

bool QvRecomputorEngine::validBox(const QvGePoint3d& min, const QvGePoint3d& max) {
  // Equality passes, so the point box stored for absent text counts as measured; only the inverted
  // starting box fails.
  return max.x >= min.x && max.y >= min.y && max.z >= min.z;
}

void QvRecomputorEngine::transformToPlane(const QvGeTransform3d& matrix) {
  extLine1Origin.applyTransform(matrix).z = 0.0;
  extLine2Origin.applyTransform(matrix).z = 0.0;
}

void QvRecomputorEngine::setArrowParams(double size1, double size2, double fitSize, bool flip1, bool flip2) {
  arrowSize1 = size1;
  arrowSize2 = size2;
  arrowFitSize = fitSize;
  flipArrow1 = flip1;
  flipArrow2 = flip2;
}

void QvRecomputorEngine::setTextParams(int just, int tad, double g) {
  dimjust = just;
  dimtad = tad;
  // The sign of the gap carries the frame switch: -0.09 means a gap of 0.09 with framed text.
  gap = std::abs(g);
  textFramed = g < 0.0;
}

void QvRecomputorEngine::setInspectionParams(bool label, bool rate, bool framed) {
  // Adds to the frame flag that setTextParams overwrites, so this has to run after it.
  textFramed = textFramed || framed;
  inspectionFramed = framed;
  hasInspectionLabel = label;
  hasInspectionRate = rate;
}

void QvRecomputorEngine::computeTextExtents(QvDbMText* text, QvDbDatabase* database, bool force) {
  // The test looks at the gap-widened box, not the extents, so measuring is skipped only once
  // computeTextBox has run.
  if (!force && validBox(textBoxMin, textBoxMax)) return;
  if (text == nullptr || !qvMTextExtents(*text, database, textExtMin, textExtMax)) {
    textExtMin = textExtMax = textLocation;
  }
}

void QvRecomputorEngine::computeInspectionExtents(QvDbMText* label, QvDbMText* rate, QvDbDatabase* database,
                                                  bool force) {
  if (!force && validBox(labelExtMin, labelExtMax)) return;
  if (label == nullptr || !qvMTextExtents(*label, database, labelExtMin, labelExtMax)) labelExtMin = labelExtMax = textLocation;
  if (rate == nullptr || !qvMTextExtents(*rate, database, rateExtMin, rateExtMax)) rateExtMin = rateExtMax = textLocation;
}

void QvRecomputorEngine::computeTextBox() {
  if (hasInspectionLabel || hasInspectionRate) {
    const double w = totalTextWidth(), h = maxTextHeight();
    double halfWidth = w / 2.0 + gap;
    // A framed inspection box gets half the text height more at each end: width 10, height 2 and
    // gap 0.5 give a half width of 6.5, matching the 13 that textWidth(true) returns.
    if (inspectionFramed) halfWidth += h / 2.0;
    textBoxMin = {textLocation.x - halfWidth, textLocation.y - (h / 2.0 + gap), textLocation.z};
    textBoxMax = {textLocation.x + halfWidth, textLocation.y + h / 2.0 + gap, textLocation.z};
    return;
  }
  textBoxMin = {textExtMin.x - gap, textExtMin.y - gap, textExtMin.z};
  textBoxMax = {textExtMax.x + gap, textExtMax.y + gap, textExtMax.z};
}

double QvRecomputorEngine::rotatedTextWidth() const {
  const QvGeVector3d along = extLine1Foot - extLine2Foot;
  const double angle = std::atan2(along.y, along.x) + textRotation;
  const double xs[] = {textBoxMin.x, textBoxMax.x}, ys[] = {textBoxMin.y, textBoxMax.y};
  double low = kEmpty, high = -kEmpty;
  for (double x : xs) {
    for (double y : ys) {
      // Corners turn about the text location, and only their spread in x counts: a 4 by 1 box
      // turned by 90 degrees yields 1.
      const QvGeVector3d corner = qvTurnedZ({x - textLocation.x, y - textLocation.y, 0.0}, angle);
      low = std::min(low, corner.x);
      high = std::max(high, corner.x);
    }
  }
  return high - low;
}

double QvRecomputorEngine::textHeight(bool withGap) const {
  const double g = withGap ? 2.0 * gap : 0.0;
  if (splitText) return splitTextHeight + g;
  if (hasInspectionLabel || hasInspectionRate || inspectionFramed) return maxTextHeight() + g;
  return validBox(textExtMin, textExtMax) ? boxHeight(textExtMin, textExtMax) + g : 0.0;
}

double QvRecomputorEngine::textWidth(bool withGap) const {
  const double g = withGap ? 2.0 * gap : 0.0;
  if (splitText) return splitTextWidth + g;
  if (inspectionFramed) return totalTextWidth() + maxTextHeight() + g;
  if (hasInspectionLabel || hasInspectionRate) return totalTextWidth() + g;
  if (!validBox(textExtMin, textExtMax)) return 0.0;
  if (!withGap) return boxWidth(textExtMin, textExtMax);
  // The text box already contains the gap on both sides, so it is returned without adding g.
  if (validBox(textBoxMin, textBoxMax)) return boxWidth(textBoxMin, textBoxMax);
  return boxWidth(textExtMin, textExtMax) + 2.0 * gap;
}

double QvRecomputorEngine::totalTextWidth() const {
  double total = 0.0;
  if (validBox(textExtMin, textExtMax)) total += boxWidth(textExtMin, textExtMax);
  if (validBox(labelExtMin, labelExtMax)) total += boxWidth(labelExtMin, labelExtMax);
  if (validBox(rateExtMin, rateExtMax)) total += boxWidth(rateExtMin, rateExtMax);
  if (hasInspectionLabel) total += 2.0 * gap;
  if (hasInspectionRate) total += 2.0 * gap;
  return total;
}

double QvRecomputorEngine::maxTextHeight() const {
  // Validity is not checked here: an unmeasured box has a hugely negative height and loses to any
  // measured one.
  return std::max({boxHeight(textExtMin, textExtMax), boxHeight(labelExtMin, labelExtMax),
                   boxHeight(rateExtMin, rateExtMax)});
}

void QvRecomputorEngine::placeMovedText(int rule, double fitSize, double extensionSize) {
  switch (rule) {
    case 0: placeMovedTextLineFollows(fitSize); break;
    case 1: placeMovedTextWithLeader(fitSize, extensionSize); break;
    case 2: placeMovedTextFree(extensionSize); break;
    default: break;
  }
}

void QvRecomputorEngine::applyFitRule(int atfit) {
  bool arrows = true, text = true;
  if (!allFits) {
    switch (atfit) {
      case 0: arrows = text = false; break;
      case 1:
        if (textFits) {
          arrows = false;
        } else if (arrowsFit) {
          text = false;
        } else {
          arrows = text = false;
        }
        break;
      case 3:
        // Each fits alone but not both together: the wider of the two stays inside and the other
        // moves out. Otherwise at most one fits, and the order of tests in the next case makes no
        // difference.
        if (arrowsFit && textFits) {
          arrows = !textWiderThanArrows;
          text = textWiderThanArrows;
          break;
        }
        [[fallthrough]];
      case 2:
        if (arrowsFit) {
          text = false;
        } else if (textFits) {
          arrows = false;
        } else {
          arrows = text = false;
        }
        break;
      default: break;
    }
  }
  arrowsInside = arrows;
  textInside = text;
  // Text outside leaves no gap to break the dimension line, so it is one piece. The count is not
  // raised again here when the text stays inside.
  if (!text) dimLinePieceCount = 1;
}
