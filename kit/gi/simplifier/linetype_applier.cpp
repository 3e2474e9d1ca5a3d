/*
 * Fits a dash pattern to one bounded curve and reports the pieces by curve parameter. loadPattern
 * stores the pattern and its scale; dashCurve then has fitPattern settle the cycle count, the
 * scale in use and the start offset, and walkPattern lay the elements one by one with layElement
 * and finish with layEnd. The sign of the start offset picks how the ends are treated: a positive
 * one gives end dashes, a negative one on a pattern that begins with a dot gives end dots. Curve
 * and taker are borrowed for one dashCurve call.
 */
#include "kit/gi/simplifier/linetype_applier.h"

QV_RX_DEFINE_MEMBERS(QvGiLinetypeApplier, QvRxObject, []() -> QvRxObject* { return new QvRxObjectImpl<QvGiLinetypeApplier>(); })

#include <cmath>

#include "kit/ge/ge_messages.h"
#include "kit/rx/error.h"

namespace {

constexpr double kTiny = 1e-10;

double sumOfLengths(const std::vector<QvGiLinetypeElement>& elements) {
  double sum = 0.0;
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) sum += std::abs(it->length);
  return sum;
}

}  // namespace

void QvGiLinetypeApplier::loadPattern(const QvGiLinetypePattern& pattern, double scale) {
  pattern_ = pattern;
  scale_ = scale;
  const auto& elements = pattern_.elements;
  // The last element is not looked at, so a pattern of one element, or of none, also gets the dot.
  // Shapes of no length are passed over, since they would otherwise count as dots.
  for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
    const QvGiLinetypeElement& e = elements[i];
    if ((e.flags & QvGiLinetypeElement::kShape) != 0 && std::abs(e.length) <= kTiny) continue;
    if (e.length >= 0.0) return;
  }
  pattern_.elements.insert(pattern_.elements.begin(), QvGiLinetypeElement{});
  pattern_.flags &= ~std::uint32_t(QvGiLinetypePattern::kCycleLengthValid);
}

bool QvGiLinetypeApplier::hasVisibleDash() const {
  for (const QvGiLinetypeElement& e : pattern_.elements)
    if (e.length > kTiny) return true;
  return false;
}

double QvGiLinetypeApplier::lengthBetween(double a, double b) const {
  return curve_->lengthBetween(a, b, kTiny);
}

double QvGiLinetypeApplier::paramAt(double from, double length) const {
  return curve_->paramAtLength(from, length, true, deviation_);
}

double QvGiLinetypeApplier::clampToEnd(double param) const {
  return param > interval_.upperBound() ? interval_.upperBound() : param;
}

bool QvGiLinetypeApplier::dashCurve(const QvGeCurve3d& curve, SegTaker& taker,
                                    std::int32_t closingMode) {
  curve.getInterval(interval_);
  if (!interval_.isBounded()) throw QvError(eQvGeDegenerateGeometry);
  curve_ = &curve;
  taker_ = &taker;
  fitToClosed_ = closingMode == kFitClosed || (closingMode == kFitIfClosed && curve.isClosed());
  bool drawn = true;
  if (fitPattern()) {
    walkPattern();
  } else if (!hasVisibleDash()) {
    drawn = false;
  } else if (interval_.upperBound() - interval_.lowerBound() > kTiny) {
    taker.putDash(interval_.lowerBound(), interval_.upperBound());
  } else {
    taker.putDot(interval_.lowerBound());
  }
  curve_ = nullptr;
  taker_ = nullptr;
  return drawn;
}

// Decides the scale, the number of whole cycles and the start offset of the walk; fails for a
// pattern that is a solid line, does not fit the curve once, repeats too often, or holds a
// length that is not a number.
bool QvGiLinetypeApplier::fitPattern() {
  const double start = interval_.lowerBound();
  const double end = interval_.upperBound();
  // Written so that a bound that is not a number fails as well.
  if (!(start <= end - kTiny)) return false;
  const double length = lengthBetween(start, end);
  const auto& elements = pattern_.elements;
  if (!pattern_.isBroken()) return false;
  double sum = sumOfLengths(elements);
  const double cycle = pattern_.validCycleLength();
  if (std::abs(sum - cycle) > kTiny && cycle > kTiny) sum = cycle;
  const double p = sum * scale_;
  usedScale_ = scale_;
  repetitions_ = 0;
  if (!std::isfinite(p) || !std::isfinite(length) || std::abs(p) <= kTiny || p > length)
    return false;
  if (fitToClosed_) {
    // Rounded to the nearest count and stretched: a curve 10 long with a cycle of 1.5 gets 7
    // cycles at 10 / 10.5 of the scale.
    const double n = std::floor(length / p + 0.5);
    if (n > double(kMaxRepetitions)) return false;
    startOffset_ = 0.0;
    usedScale_ *= length / (n * p);
    repetitions_ = std::int64_t(n);
    return true;
  }
  // The small addend keeps a quotient just under a whole number from losing a cycle.
  const double n = std::floor(length / p + 1e-10);
  if (n > double(kMaxRepetitions)) return false;
  const double d0 = elements[0].length * usedScale_;
  // With a leading dash: length 11 and elements 1 and -0.5 at scale 1 give n = 7, rest = 11 -
  // (10.5 - 1) = 1.5 and an offset of 0.75, so the first and last dash are both 0.75 long: 0.75 +
  // 0.5 + 6 * 1.5 + 0.75 = 11.
  const double rest = length - (n * p - d0);
  if (d0 > 0.0) {
    startOffset_ = rest * 0.5;
  } else if (d0 < 0.0) {
    startOffset_ = rest * 0.5 >= 0.0 ? rest * 0.5 : rest * 0.5 + d0;
  } else {
    // With a leading dot: length 10.5 and elements 0 and -1 give n = 10 and an offset of -1.25, so
    // dots fall at 0, 1.25, 2.25 and so on to 9.25, and layEnd puts one at 10.5.
    const double d1 = std::abs(elements[1].length * usedScale_);
    startOffset_ = (length - (n * p - 2.0 * d1)) * -0.5;
  }
  repetitions_ = std::int64_t(n);
  return true;
}

void QvGiLinetypeApplier::walkPattern() {
  double cur = interval_.lowerBound();
  double off = startOffset_;
  int countdown = 10;
  for (std::int64_t h = 0; h < repetitions_; ++h) {
    for (std::size_t i = 0; i < pattern_.elements.size(); ++i) {
      // The taker is asked before every tenth element; a stop leaves without laying the end.
      if (--countdown == 0) {
        if (taker_->shouldStop()) return;
        countdown = 10;
      }
      if (!layElement(h, i, cur, off)) {
        layEnd(cur, off);
        return;
      }
    }
  }
  layEnd(cur, off);
}

bool QvGiLinetypeApplier::layElement(std::int64_t h, std::size_t i, double& cur, double& off) {
  const QvGiLinetypeElement& e = pattern_.elements[i];
  const bool first = h == 0 && i == 0;
  const bool last = h == repetitions_ - 1 && i + 1 == pattern_.elements.size();
  double u = cur;
  if (first && off > 0.0) {
    u = clampToEnd(paramAt(cur, off));
    taker_->putDash(cur, u);
  } else if (first && e.length < 0.0 && off < 0.0) {
    u = paramAt(cur, -off);
    off = -off;
  } else if (last && off < 0.0) {
    // The closing gap is left to layEnd, which measures it by the offset in place of the element's
    // length.
    return false;
  } else if (h == 0 && i == 1 && off < 0.0) {
    u = paramAt(cur, -off);
  } else {
    const double o = e.length * usedScale_;
    if (o > 0.0) {
      u = clampToEnd(paramAt(cur, o));
      if (cur < u) taker_->putDash(cur, u);
    } else if (o == 0.0) {
      taker_->putDot(cur);
    } else {
      u = paramAt(cur, -o);
    }
  }
  if (e.isSymbol() && u <= interval_.upperBound()) {
    QvGiLinetypeElement scaled = e;
    scaled.offset = scaled.offset * usedScale_;
    scaled.symbolScale *= usedScale_;
    taker_->putSymbol(u, scaled);
  }
  cur = u;
  return u < interval_.upperBound();
}

void QvGiLinetypeApplier::layEnd(double cur, double off) {
  if (off > 0.0) {
    double q = paramAt(cur, off);
    if (pattern_.elements[0].length < 0.0) q = paramAt(q, off);
    q = clampToEnd(q);
    if (cur < q) taker_->putDash(cur, q);
  } else if (off < 0.0) {
    taker_->putDot(clampToEnd(paramAt(cur, -off)));
  }
}
