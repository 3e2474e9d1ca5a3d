/*
 * Keeps a numeric range whose two ends can be open or bounded, and answers length, membership and
 * intersection queries on it. Each end pairs a value with a flag, and the setters raise the flag
 * as they store a finite value. makeUnbounded is the way back to open ends and zeroes both values,
 * so an open end holds 0. Intersection is built from the same steps: open the result, then set the
 * ends that are limited.
 */
#include "kit/ge/interval.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/geometry_error.h"

namespace {

// Reports code 5 for a bound that is not a finite number; true when the bound may be used.
bool finiteBound(double value) {
  if (std::isfinite(value)) return true;
  qvGeErrorHandler(eQvInvalidInput);
  return false;
}

}  // namespace

QvGeInterval::QvGeInterval(double lower, double upper, double tolerance)
    : lower_(lower), upper_(upper), tolerance_(tolerance), boundedAbove_(true),
      boundedBelow_(true) {}

bool QvGeInterval::unsupportedQuery(double, double, double) const {
  qvGeErrorHandler(eQvNotImplementedYet);
  return false;
}

void QvGeInterval::getBounds(double& lower, double& upper) const {
  lower = lower_;
  upper = upper_;
}

double QvGeInterval::length() const { return isBounded() ? upper_ - lower_ : -1.0; }

// Values are compared even at open ends, which works because an open end holds 0.
bool QvGeInterval::equalsExactly(const QvGeInterval& other) const {
  return boundedAbove_ == other.boundedAbove_ && boundedBelow_ == other.boundedBelow_ &&
         std::fabs(lower_ - other.lower_) <= 1e-10 && std::fabs(upper_ - other.upper_) <= 1e-10;
}

bool QvGeInterval::intersectWith(const QvGeInterval& other, QvGeInterval& result) const {
  // Strict comparisons keep touching ranges: [0, 1] and [1, 2] give [1, 1].
  if (boundedAbove_ && other.boundedBelow_ && other.lower_ > upper_) return false;
  if (boundedBelow_ && other.boundedAbove_ && lower_ > other.upper_) return false;
  const QvGeInterval a = *this, b = other;  // result may be either of them
  result.makeUnbounded();
  // Where both have a bound the tighter one wins, else the only one: [0, 5] with [3, open) gives
  // [3, 5].
  if (a.boundedAbove_ && b.boundedAbove_)
    result.setUpper(std::min(a.upper_, b.upper_));
  else if (a.boundedAbove_ || b.boundedAbove_)
    result.setUpper(a.boundedAbove_ ? a.upper_ : b.upper_);
  if (a.boundedBelow_ && b.boundedBelow_)
    result.setLower(std::max(a.lower_, b.lower_));
  else if (a.boundedBelow_ || b.boundedBelow_)
    result.setLower(a.boundedBelow_ ? a.lower_ : b.lower_);
  return true;
}

bool QvGeInterval::containsValue(double v) const {
  if (boundedBelow_ && lower_ - tolerance_ > v) return false;
  if (boundedAbove_ && upper_ + tolerance_ < v) return false;
  return true;
}

void QvGeInterval::setBounds(double lower, double upper) {
  // Both are checked before either is stored, so a bad upper cannot leave a new lower behind.
  if (!finiteBound(lower) || !finiteBound(upper)) return;
  lower_ = lower;
  upper_ = upper;
  boundedBelow_ = boundedAbove_ = true;
}

void QvGeInterval::setLower(double lower) {
  if (!finiteBound(lower)) return;
  lower_ = lower;
  boundedBelow_ = true;
}

void QvGeInterval::setUpper(double upper) {
  if (!finiteBound(upper)) return;
  upper_ = upper;
  boundedAbove_ = true;
}

void QvGeInterval::makeUnbounded() {
  lower_ = upper_ = 0.0;
  boundedAbove_ = boundedBelow_ = false;
}
