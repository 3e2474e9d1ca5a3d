/*
 * Interpolates packed colours and keeps them in a table. Both fill and colorAtParameter turn
 * parameters into entries through indexOf, so writing and reading follow the same wrapping or
 * clamping.
 */
#include "kit/gi/materials/color_ramp.h"

#include <cmath>
#include <numbers>

namespace {

// Negative values wrap upwards: -0.25 gives 0.75.
double fractionOf(double t) { return t - std::floor(t); }

double byteBetween(double p, double q, double t, QvGiRampInterpolation kind) {
  switch (kind) {
    // The weight is already 1/256 at t = 0 and reaches 1 at t = 1: from 0 to 255 that gives 0.996,
    // which the caller cuts to 0, and 255.
    case QvGiRampInterpolation::kExponential: return p + std::pow(2.0, 8.0 * t) / 256.0 * (q - p);
    case QvGiRampInterpolation::kReversedExponential: return q + std::pow(2.0, 8.0 * (1.0 - t)) / 256.0 * (p - q);
    case QvGiRampInterpolation::kCosine: {
      const double d = (1.0 - std::cos(std::numbers::pi * t)) / 2.0;
      return (1.0 - d) * p + d * q;
    }
    case QvGiRampInterpolation::kLinear: break;
  }
  return p + (q - p) * t;
}

}  // namespace

std::uint32_t qvInterpolateColor(std::uint32_t p, std::uint32_t q, double t, QvGiRampInterpolation kind) {
  // Exactly 1.0 is left alone; its fractional part is 0 and would turn the end colour q back into
  // p.
  if (t < 0.0 || t > 1.0) t = fractionOf(t);
  std::uint32_t made = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double value = byteBetween(double((p >> shift) & 0xFF), double((q >> shift) & 0xFF), t, kind);
    made |= (std::uint32_t(std::int64_t(std::trunc(value))) & 0xFF) << shift;
  }
  return made;
}

std::size_t QvGiColorRamp::indexOf(double parameter) const {
  if (colors_.empty() || !std::isfinite(parameter)) return 0;
  if (wrap_) {
    if (parameter < 0.0 || parameter > 1.0) parameter = fractionOf(parameter);
  } else {
    parameter = parameter < 0.0 ? 0.0 : parameter > 1.0 ? 1.0 : parameter;
  }
  // Truncation picks the lower entry: with 5 entries 0.6 gives 2.4, so entry 2, and the last one
  // needs 1.0.
  return std::size_t(std::trunc(parameter * double(colors_.size() - 1)));
}

void QvGiColorRamp::fill(std::uint32_t p, double p0, std::uint32_t q, double p1, QvGiRampInterpolation kind) {
  if (colors_.empty()) return;
  const std::size_t a = indexOf(p0);
  const std::size_t b = indexOf(p1);
  // A single entry takes p; going on would divide 0 by 0 below.
  if (a == b) {
    colors_[a] = p;
    return;
  }
  for (std::size_t e = a; e <= b; ++e) colors_[e] = qvInterpolateColor(p, q, double(e - a) / double(b - a), kind);
}

std::uint32_t QvGiColorRamp::colorAt(std::int64_t index) const {
  if (colors_.empty()) return 0;
  const auto n = std::int64_t(colors_.size());
  if (index < 0) index = 0;
  if (index >= n) index = wrap_ ? index % n : n - 1;
  return colors_[std::size_t(index)];
}

std::uint32_t QvGiColorRamp::colorAtParameter(double parameter) const {
  return colors_.empty() ? 0 : colors_[indexOf(parameter)];
}
