#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/gs/bitmap/pixel_buffer.h"
#include "kit/rx/color_word.h"
#include "kit/rx/grow_or_raise.h"
#include "kit/rx/raise.h"

namespace {

struct Pixel {
  std::int32_t x, y;
};

// One end of a line against one clip limit: false when both ends lie beyond it (nothing to
// draw); an end alone beyond it is moved onto it along the line.
bool clipEnd(Pixel& own, const Pixel& other, bool alongX, std::int32_t limit, bool isMinimum) {
  std::int32_t& coordinate = alongX ? own.x : own.y;
  std::int32_t& across = alongX ? own.y : own.x;
  const std::int32_t otherCoordinate = alongX ? other.x : other.y;
  const std::int32_t otherAcross = alongX ? other.y : other.x;
  const auto beyond = [&](std::int32_t value) { return isMinimum ? value < limit : value > limit; };
  if (!beyond(coordinate)) return true;
  if (beyond(otherCoordinate)) return false;
  // Wide products: far ends do not overflow.
  across = std::int32_t(across + std::int64_t(limit - std::int64_t(coordinate)) *
                                     (std::int64_t(otherAcross) - across) /
                                     (std::int64_t(otherCoordinate) - coordinate));
  coordinate = limit;
  return true;
}

}  // namespace

std::int32_t QvGsPixelBuffer::roundHalfUp(double value) {
  const double rounded = std::floor(value + 0.5);
  if (!(rounded > -2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  if (rounded > 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  return std::int32_t(rounded);
}

// ---- Buffer -------------------------------------------------------------------------------

void QvGsPixelBuffer::resizeAndClear(std::int32_t width, std::int32_t height, std::uint32_t color) {
  if (width < 0 || height < 0) qvRaise(eQvInvalidInput);
  const std::int64_t stride = (std::int64_t(width) * 3 + 3) / 4 * 4;
  if (stride * height > std::numeric_limits<std::int32_t>::max()) qvRaise(eQvArithmeticOverflow);
  qvGrowOrRaise([&] { pixels_.resize(std::size_t(stride * height)); });
  width_ = width;
  height_ = height;
  stride_ = std::int32_t(stride);
  clipColumnMin_ = clipRowMin_ = 0;
  clipColumnMax_ = width - 1;
  clipRowMax_ = height - 1;
  const QvRgb rgb = qvRgbOfDeviceColor(color);
  for (std::int32_t row = 0; row < height; ++row) {
    std::uint8_t* at = pixels_.data() + std::size_t(row) * std::size_t(stride_);
    for (std::int32_t column = 0; column < width; ++column, at += 3) {
      at[0] = rgb.blue;
      at[1] = rgb.green;
      at[2] = rgb.red;
    }
  }
}

void QvGsPixelBuffer::setClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  const std::int64_t r0 = std::int64_t(height_) - y0, r1 = std::int64_t(height_) - y1;
  clipColumnMin_ = std::max(std::min(x0, x1), 0);
  clipColumnMax_ = std::min(std::max(x0, x1), width_ - 1);
  clipRowMin_ = std::int32_t(std::clamp<std::int64_t>(std::min(r0, r1), 0, height_));
  clipRowMax_ = std::int32_t(std::clamp<std::int64_t>(std::max(r0, r1), -1, height_ - 1));
}

std::uint32_t QvGsPixelBuffer::pixelAt(std::int32_t column, std::int32_t row) const {
  if (column < 0 || column >= width_ || row < 0 || row >= height_) qvRaiseInvalidIndex();
  const std::uint8_t* at = pixels_.data() + std::size_t(row) * std::size_t(stride_) + 3 * std::size_t(column);
  return qvDeviceColor({at[2], at[1], at[0]});
}

void QvGsPixelBuffer::copyLines(std::uint8_t* destination, std::uint32_t first,
                                std::uint32_t count) const {
  if (std::uint64_t(first) + count > std::uint64_t(height_)) qvRaiseInvalidIndex();
  if (count == 0) return;
  std::copy_n(pixels_.data() + std::size_t(first) * std::size_t(stride_),
              std::size_t(count) * std::size_t(stride_), destination);
}

const std::uint8_t* QvGsPixelBuffer::linesAddress() const {
  return pixels_.empty() ? nullptr : pixels_.data();
}

void QvGsPixelBuffer::plot(std::int32_t column, std::int32_t row, std::uint32_t color) {
  if (column < clipColumnMin_ || column > clipColumnMax_ || row < clipRowMin_ || row > clipRowMax_)
    return;
  const QvRgb rgb = qvRgbOfDeviceColor(color);
  std::uint8_t* at = pixels_.data() + std::size_t(row) * std::size_t(stride_) + 3 * std::size_t(column);
  at[0] = rgb.blue;
  at[1] = rgb.green;
  at[2] = rgb.red;
}

void QvGsPixelBuffer::writeSpan(std::int32_t row, std::int32_t from, std::int32_t to,
                                std::uint32_t color) {
  if (row < clipRowMin_ || row > clipRowMax_) return;
  for (std::int32_t column = std::max(from, clipColumnMin_); column <= std::min(to, clipColumnMax_); ++column)
    plot(column, row, color);
}

// ---- Lines --------------------------------------------------------------------------------

void QvGsPixelBuffer::drawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                               std::uint32_t color) {
  if (pixels_.empty()) return;
  const auto row = [&](std::int32_t y) {
    return std::int32_t(std::clamp<std::int64_t>(std::int64_t(height_) - y, INT32_MIN, INT32_MAX));
  };
  Pixel a{x0, row(y0)}, b{x1, row(y1)};
  const bool kept = clipEnd(a, b, true, clipColumnMin_, true) && clipEnd(a, b, true, clipColumnMax_, false) &&
                    clipEnd(b, a, true, clipColumnMin_, true) && clipEnd(b, a, true, clipColumnMax_, false) &&
                    clipEnd(a, b, false, clipRowMin_, true) && clipEnd(a, b, false, clipRowMax_, false) &&
                    clipEnd(b, a, false, clipRowMin_, true) && clipEnd(b, a, false, clipRowMax_, false);
  if (!kept) return;
  const std::int32_t dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const std::int32_t stepX = b.x >= a.x ? 1 : -1, stepY = b.y >= a.y ? 1 : -1;
  // Bresenham along the major axis; an error of exactly 0 keeps the minor axis.
  const bool alongX = dx >= dy;
  const std::int32_t major = alongX ? dx : dy, minor = alongX ? dy : dx;
  std::int32_t error = 2 * minor - major;
  plot(a.x, a.y, color);
  for (std::int32_t k = 0; k < major; ++k) {
    if (error > 0) {
      error += 2 * (minor - major);
      (alongX ? a.y : a.x) += alongX ? stepY : stepX;
    } else {
      error += 2 * minor;
    }
    (alongX ? a.x : a.y) += alongX ? stepX : stepY;
    plot(a.x, a.y, color);
  }
}

void QvGsPixelBuffer::drawWideLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                   std::int32_t width, std::uint32_t color) {
  const double half = width / 2.0;
  const double dx = double(x1) - x0, dy = double(y1) - y0;
  const double length = std::hypot(dx, dy);
  if (length > 1e-10) {
    const double ox = -dy / length * half, oy = dx / length * half;
    const auto corner = [&](std::int32_t x, std::int32_t y, double sign) {
      return Pixel{roundHalfUp(x + sign * ox), roundHalfUp(y + sign * oy)};
    };
    const Pixel a1 = corner(x0, y0, 1), b1 = corner(x1, y1, 1), b2 = corner(x1, y1, -1),
                a2 = corner(x0, y0, -1);
    fillTriangle(a1.x, a1.y, b1.x, b1.y, b2.x, b2.y, color);
    fillTriangle(a1.x, a1.y, b2.x, b2.y, a2.x, a2.y, color);
  }
  fillDisc(x0, y0, half, color);
  fillDisc(x1, y1, half, color);
}

void QvGsPixelBuffer::fillDisc(std::int32_t x, std::int32_t y, double halfWidth, std::uint32_t color) {
  if (pixels_.empty()) return;
  const std::int64_t radius = std::int64_t(roundHalfUp(2 * halfWidth)) / 2;
  const std::int64_t center = std::int64_t(height_) - y;
  if (x - radius > clipColumnMax_ || x + radius < clipColumnMin_ || center - radius > clipRowMax_ ||
      center + radius < clipRowMin_)
    return;
  for (std::int64_t k = std::max(-radius, clipRowMin_ + 1 - center);
       k <= std::min(radius, clipRowMax_ + 1 - center); ++k) {
    const std::int32_t chord = roundHalfUp(2 * std::sqrt(double(radius * radius - k * k)));
    if (chord <= 0) continue;
    const std::int64_t from = x - std::int64_t(chord / 2);
    writeSpan(std::int32_t(center + k - 1), std::int32_t(std::max<std::int64_t>(from, INT32_MIN)),
              std::int32_t(std::min<std::int64_t>(from + chord, INT32_MAX)), color);
  }
}

// ---- Triangles ----------------------------------------------------------------------------

// An edge walked row by row: x in 16.16 fixed point.
struct QvGsPixelBuffer::Edge {
  std::int64_t x = 0, step = 0;
  std::int32_t rows = 0;

  // Rows lower.y up to upper.y (not included), limited to the window's rows.
  Edge(const Pixel& lower, const Pixel& upper, const Window& w) {
    const std::int64_t dy = std::int64_t(upper.y) - lower.y;
    if (dy > 0)
      step = dy <= 65536 ? (std::int64_t(upper.x) - lower.x) * (65536 / dy)
                         : (std::int64_t(upper.x) - lower.x) * 65536 / dy;
    const std::int64_t from = std::max<std::int64_t>(lower.y, w.yMin);
    const std::int64_t to = std::min<std::int64_t>(upper.y, w.yEnd);
    rows = std::int32_t(std::max<std::int64_t>(to - from, 0));
    x = std::int64_t(lower.x) * 65536 + step * std::max<std::int64_t>(from - lower.y, 0);
  }
  std::int64_t column() const { return x >> 16; }
};

QvGsPixelBuffer::Window QvGsPixelBuffer::window() const {
  return {clipColumnMin_, height_ - clipRowMax_ - 1, clipColumnMax_ + 1, height_ - clipRowMin_};
}

void QvGsPixelBuffer::fillRowSpan(const Window& w, std::int32_t y, std::int32_t xa, std::int32_t xb,
                                  std::uint32_t color) {
  if (y < w.yMin || y >= w.yEnd) return;
  writeSpan(height_ - 1 - y, std::min(xa, xb), std::max(xa, xb), color);
}

void QvGsPixelBuffer::fillSpans(const Window& w, Edge& left, Edge& right, std::int32_t y,
                                std::int32_t rows, std::uint32_t color) {
  for (std::int32_t k = 0; k < rows; ++k, ++y) {
    std::int64_t from = left.column(), end = right.column() + 1;
    if (end - from == 1) {
      // A one-pixel span of a sliver: where both edges meet on the next row, the span keeps to
      // the side the edges lean to.
      const std::int64_t nextLeft = left.x + left.step, nextRight = right.x + right.step;
      if ((nextLeft >> 16) == (nextRight >> 16)) {
        if (right.step < -65536) from = (nextLeft >> 16) + 1;
        if (right.step >= 131072) end = nextRight >> 16;
      }
    }
    from = std::max<std::int64_t>(from, w.xMin);
    end = std::min<std::int64_t>(end, w.xEnd);
    if (from < end) writeSpan(height_ - 1 - y, std::int32_t(from), std::int32_t(end - 1), color);
    left.x += left.step;
    right.x += right.step;
  }
}

void QvGsPixelBuffer::fillTriangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                   std::int32_t x2, std::int32_t y2, std::uint32_t color) {
  if (pixels_.empty()) return;
  const Window w = window();
  Pixel v[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
  // Wholly on one side of the window: nothing to do.
  const auto all = [&](auto test) { return test(v[0]) && test(v[1]) && test(v[2]); };
  if (all([&](const Pixel& p) { return p.x < w.xMin; }) || all([&](const Pixel& p) { return p.x >= w.xEnd; }) ||
      all([&](const Pixel& p) { return p.y < w.yMin; }) || all([&](const Pixel& p) { return p.y > w.yEnd; }))
    return;
  if (v[0].y > v[1].y) std::swap(v[0], v[1]);
  if (v[1].y > v[2].y) std::swap(v[1], v[2]);
  if (v[0].y > v[1].y) std::swap(v[0], v[1]);
  const Pixel &a = v[0], &b = v[1], &c = v[2];
  Edge ac(a, c, w);
  if (ac.rows == 0) {
    if (a.y == c.y) fillRowSpan(w, a.y, a.x, c.x, color);
    return;
  }
  std::int32_t y = std::max(a.y, w.yMin);
  Edge ab(a, b, w);
  if (ab.rows > 0) {
    const bool abLeft = ab.step < ac.step;
    fillSpans(w, abLeft ? ab : ac, abLeft ? ac : ab, y, ab.rows, color);
    y += ab.rows;
  } else if (a.y == b.y) {
    fillRowSpan(w, a.y, a.x, b.x, color);  // the flat bottom, on its own row
  }
  Edge bc(b, c, w);
  if (bc.rows > 0) {
    const bool bcLeft = bc.x < ac.x;
    fillSpans(w, bcLeft ? bc : ac, bcLeft ? ac : bc, std::max(y, std::max(b.y, w.yMin)), bc.rows, color);
  } else if (b.y == c.y) {
    fillRowSpan(w, b.y, b.x, c.x, color);  // the flat top
  }
}
