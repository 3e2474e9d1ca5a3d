// A table of colours addressed by index or by a parameter in 0…1, filled by interpolating
// between colours. Each of a colour word's four bytes is worked on its own.
#pragma once

#include <cstdint>
#include <vector>

enum class QvGiRampInterpolation { kLinear = 0, kExponential = 1, kReversedExponential = 2, kCosine = 3 };

// p to q at t (t outside 0…1 taken by its fractional part), byte by byte.
std::uint32_t qvInterpolateColor(std::uint32_t p, std::uint32_t q, double t,
                                 QvGiRampInterpolation kind = QvGiRampInterpolation::kLinear);

class QvGiColorRamp {
 public:
  bool isEmpty() const { return colors_.empty(); }
  std::size_t size() const { return colors_.size(); }
  bool wraps() const { return wrap_; }
  void setWrap(bool wrap) { wrap_ = wrap; }
  // Sets the size to count (every entry 0).
  void resize(std::size_t count) { colors_.assign(count, 0); }
  // The entries from parameter p0 to p1 run from colour p to colour q; nothing when empty.
  void fill(std::uint32_t p, double p0, std::uint32_t q, double p1,
            QvGiRampInterpolation kind = QvGiRampInterpolation::kLinear);
  // The entry of index (past the end: modulo the size when wrapping, else the last entry), or
  // of a parameter (outside 0…1: its fractional part when wrapping, else clamped). A parameter
  // that is not finite takes the first entry. 0 for an empty ramp.
  std::uint32_t colorAt(std::int64_t index) const;
  std::uint32_t colorAtParameter(double parameter) const;
  std::size_t indexOf(double parameter) const;

 private:
  std::vector<std::uint32_t> colors_;
  bool wrap_ = true;
};
