/*
 * Draws lines, discs and triangles into a 24-bit picture held as rows of blue, green and red
 * bytes. Callers give device coordinates with y running down, while rows count from the other end,
 * so each shape turns y into a row: height - y for lines, height - 1 - y for discs and triangles.
 * Flat, Gouraud and textured triangles share one path: fillShaded sorts the corners, fillSpans
 * walks two edges row by row, and writeSpan asks a Shader for each pixel. resizeAndClear comes
 * first, as it sets the size, stride and clip limits the drawing relies on; textured fills also
 * need setTexture.
 */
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
  // Past this test one end is beyond the limit and the other is not, so their coordinates differ
  // and the division below is never by zero. From (-10, 0) to (10, 20) with a minimum of 0, the
  // first end moves 10 of the 20 columns and becomes (0, 10).
  if (beyond(otherCoordinate)) return false;
  // Wide products: far ends do not overflow.
  across = std::int32_t(across + std::int64_t(limit - std::int64_t(coordinate)) *
                                     (std::int64_t(otherAcross) - across) /
                                     (std::int64_t(otherCoordinate) - coordinate));
  // Set last, because the line above still needs the old coordinate.
  coordinate = limit;
  return true;
}

}  // namespace

// Halves go towards plus infinity: 2.5 gives 3 and -2.5 gives -2. Values past the 32-bit range are
// held at its ends, and the negated comparison sends NaN to the minimum too.
std::int32_t QvGsPixelBuffer::roundHalfUp(double value) {
  const double rounded = std::floor(value + 0.5);
  if (!(rounded > -2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  if (rounded > 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  return std::int32_t(rounded);
}

// ---- Buffer -------------------------------------------------------------------------------

void QvGsPixelBuffer::resizeAndClear(std::int32_t width, std::int32_t height, std::uint32_t color) {
  if (width < 0 || height < 0) qvRaise(eQvInvalidInput);
  // A row is rounded up to a multiple of 4 bytes: 5 pixels take 15 bytes and get a stride of 16.
  // The loop below does not paint the padding.
  const std::int64_t stride = (std::int64_t(width) * 3 + 3) / 4 * 4;
  // Tested before the buffer or a size member changes, so a refused size leaves the old picture as
  // it was. 60000 by 60000 would need 180000 * 60000 bytes, more than a 32-bit count holds.
  if (stride * height > std::numeric_limits<std::int32_t>::max()) qvRaise(eQvArithmeticOverflow);
  qvGrowOrRaise([&] { pixels_.resize(std::size_t(stride * height)); });
  width_ = width;
  height_ = height;
  stride_ = std::int32_t(stride);
  // The limits are inclusive, and any earlier clip rectangle is dropped. An empty picture gets a
  // maximum of -1, below its minimum, so no pixel passes.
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

// The corners may come in either order. Rows follow drawLine's mapping, so in a picture 20 high y
// 5 to 15 keeps rows 5 to 15. The row clamps reach one past the picture on purpose: a rectangle
// wholly off it ends with its minimum above its maximum, such as 20 and 19, and shuts everything
// out. No pixel that passes both limits lies outside the picture, which the writers below count
// on.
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

// The destination needs count * stride bytes, padding included. The sum is taken in 64 bits so
// that it cannot wrap round and pass the check; first may equal the height when count is 0.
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

// The clip test doubles as the bounds test, since the limits are kept within the picture. A limit
// set wider elsewhere would let this write past the buffer.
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

// Both ends belong to the span. The shader gets a device y worked back from the row, undoing the
// triangles' height - 1 - y, so it sees the same coordinates as the corners it was built from.
void QvGsPixelBuffer::writeSpan(std::int32_t row, std::int32_t from, std::int32_t to,
                                const Shader& shader) {
  if (row < clipRowMin_ || row > clipRowMax_) return;
  const std::int32_t y = height_ - 1 - row;
  std::uint8_t* line = pixels_.data() + std::size_t(row) * std::size_t(stride_);
  for (std::int32_t column = std::max(from, clipColumnMin_); column <= std::min(to, clipColumnMax_); ++column)
    shader.shade(line + 3 * std::size_t(column), column, y);
}

// ---- Lines --------------------------------------------------------------------------------

void QvGsPixelBuffer::drawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                               std::uint32_t color) {
  if (pixels_.empty()) return;
  const auto row = [&](std::int32_t y) {
    return std::int32_t(std::clamp<std::int64_t>(std::int64_t(height_) - y, INT32_MIN, INT32_MAX));
  };
  Pixel a{x0, row(y0)}, b{x1, row(y1)};
  // Each end is cut against the column limits, then the row limits, along the line as moved so
  // far. This keeps the loop below to roughly the clip rectangle's size; a far end would otherwise
  // have it step through pixels that plot throws away. A moved end lands on a whole pixel, so a
  // cut line's slope can differ slightly from the uncut one's.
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
  // From (0, 0) to (4, 2) the error starts at 0 and alternates between 4 and 0, which gives (0,
  // 0), (1, 0), (2, 1), (3, 1), (4, 2).
  std::int32_t error = 2 * minor - major;
  // Plotted outside the loop, so a line of no length still leaves one pixel.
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
    // The line's direction turned by a quarter and scaled to half the width. For (5, 10) to (20,
    // 10) at width 5 the offset is (0, 2.5), and the corners' y values round to 13 and 8.
    const double ox = -dy / length * half, oy = dx / length * half;
    const auto corner = [&](std::int32_t x, std::int32_t y, double sign) {
      return Pixel{roundHalfUp(x + sign * ox), roundHalfUp(y + sign * oy)};
    };
    const Pixel a1 = corner(x0, y0, 1), b1 = corner(x1, y1, 1), b2 = corner(x1, y1, -1),
                a2 = corner(x0, y0, -1);
    fillTriangle(a1.x, a1.y, b1.x, b1.y, b2.x, b2.y, color);
    fillTriangle(a1.x, a1.y, b2.x, b2.y, a2.x, a2.y, color);
  }
  // The discs round off the ends. For a line of no length they are all that is drawn.
  fillDisc(x0, y0, half, color);
  fillDisc(x1, y1, half, color);
}

void QvGsPixelBuffer::fillDisc(std::int32_t x, std::int32_t y, double halfWidth, std::uint32_t color) {
  if (pixels_.empty()) return;
  // Rounded to a whole width, then halved downwards: a halfWidth of 2.5 gives radius 2. A
  // halfWidth of 0.5 gives radius 0, whose only chord is 0, so nothing is painted.
  const std::int64_t radius = std::int64_t(roundHalfUp(2 * halfWidth)) / 2;
  const std::int64_t center = std::int64_t(height_) - y;
  if (x - radius > clipColumnMax_ || x + radius < clipColumnMin_ || center - radius > clipRowMax_ ||
      center + radius < clipRowMin_)
    return;
  for (std::int64_t k = std::max(-radius, clipRowMin_ + 1 - center);
       k <= std::min(radius, clipRowMax_ + 1 - center); ++k) {
    // At radius 2 the middle chord is 4 and covers x - 2 to x + 2. One row away it is 3.46,
    // rounded to 3, and covers x - 1 to x + 2; two rows away it is 0 and skipped.
    const std::int32_t chord = roundHalfUp(2 * std::sqrt(double(radius * radius - k * k)));
    if (chord <= 0) continue;
    const std::int64_t from = x - std::int64_t(chord / 2);
    // k = 0 falls on row height - 1 - y, the triangles' mapping, so the discs line up with the
    // band drawWideLine fills.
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
    // The step is columns per row times 65536. Up to 65536 rows the reciprocal is cut to a whole
    // number first, so 10 columns over 5 rows give 131070, just under two columns. For taller
    // edges it would be 0, so there the product comes first. An edge without height gets no rows.
    const std::int64_t dy = std::int64_t(upper.y) - lower.y;
    if (dy > 0)
      step = dy <= 65536 ? (std::int64_t(upper.x) - lower.x) * (65536 / dy)
                         : (std::int64_t(upper.x) - lower.x) * 65536 / dy;
    const std::int64_t from = std::max<std::int64_t>(lower.y, w.yMin);
    const std::int64_t to = std::min<std::int64_t>(upper.y, w.yEnd);
    rows = std::int32_t(std::max<std::int64_t>(to - from, 0));
    // Rows cut off before the window still move x along the edge. Skipping 2 rows of an edge from
    // column 0 with step 131070 starts it at 262140, in column 3.
    x = std::int64_t(lower.x) * 65536 + step * std::max<std::int64_t>(from - lower.y, 0);
  }
  std::int64_t column() const { return x >> 16; }
};

// Turns the inclusive row limits into a device range whose end is not included: rows 5 to 15 of a
// picture 20 high become y 4 up to, but without, 15.
QvGsPixelBuffer::Window QvGsPixelBuffer::window() const {
  return {clipColumnMin_, height_ - clipRowMax_ - 1, clipColumnMax_ + 1, height_ - clipRowMin_};
}

void QvGsPixelBuffer::fillRowSpan(const Window& w, std::int32_t y, std::int32_t xa, std::int32_t xb,
                                  const Shader& shader) {
  if (y < w.yMin || y >= w.yEnd) return;
  writeSpan(height_ - 1 - y, std::min(xa, xb), std::max(xa, xb), shader);
}

// The edges are advanced in place, once for each row, drawn or not. fillShaded depends on this:
// the long edge comes back standing on the row where the second half begins. Both edge columns
// belong to the span, so two edges in one column still give a pixel.
void QvGsPixelBuffer::fillSpans(const Window& w, Edge& left, Edge& right, std::int32_t y,
                                std::int32_t rows, const Shader& shader, bool slivers) {
  for (std::int32_t k = 0; k < rows; ++k, ++y) {
    std::int64_t from = left.column(), end = right.column() + 1;
    if (slivers && end - from == 1) {
      // A one-pixel span of a sliver: where both edges meet on the next row, the span keeps to
      // the side the edges lean to.
      const std::int64_t nextLeft = left.x + left.step, nextRight = right.x + right.step;
      // Closes the gaps a steeply leaning sliver would show between rows. With both edges in
      // column 10 now and in column 7 on the next row, the span grows to columns 8 to 10; with 13
      // on the next row it becomes 10 to 12.
      if ((nextLeft >> 16) == (nextRight >> 16)) {
        if (right.step < -65536) from = (nextLeft >> 16) + 1;
        if (right.step >= 131072) end = nextRight >> 16;
      }
    }
    from = std::max<std::int64_t>(from, w.xMin);
    end = std::min<std::int64_t>(end, w.xEnd);
    if (from < end) writeSpan(height_ - 1 - y, std::int32_t(from), std::int32_t(end - 1), shader);
    left.x += left.step;
    right.x += right.step;
  }
}

// The triangle is split at its middle corner. The long edge ac serves both halves, against ab up
// to b and against bc from there on. Edges leave out their upper row, so a flat top needs a row
// span of its own.
void QvGsPixelBuffer::fillShaded(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                 std::int32_t x2, std::int32_t y2, const Shader& shader, bool slivers) {
  if (pixels_.empty()) return;
  const Window w = window();
  Pixel v[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
  // Wholly on one side of the window: nothing to do.
  const auto all = [&](auto test) { return test(v[0]) && test(v[1]) && test(v[2]); };
  if (all([&](const Pixel& p) { return p.x < w.xMin; }) || all([&](const Pixel& p) { return p.x >= w.xEnd; }) ||
      all([&](const Pixel& p) { return p.y < w.yMin; }) || all([&](const Pixel& p) { return p.y > w.yEnd; }))
    return;
  // Three swaps leave a.y <= b.y <= c.y. The shader keeps its own copy of what it needs from the
  // corners, so sorting them here does not change the colours.
  if (v[0].y > v[1].y) std::swap(v[0], v[1]);
  if (v[1].y > v[2].y) std::swap(v[1], v[2]);
  if (v[0].y > v[1].y) std::swap(v[0], v[1]);
  const Pixel &a = v[0], &b = v[1], &c = v[2];
  Edge ac(a, c, w);
  // Either all corners share one y, drawn as a single row, or the triangle has no row inside the
  // window.
  if (ac.rows == 0) {
    if (a.y == c.y) fillRowSpan(w, a.y, a.x, c.x, shader);
    return;
  }
  std::int32_t y = std::max(a.y, w.yMin);
  Edge ab(a, b, w);
  if (ab.rows > 0) {
    // Both edges start at a, so the one with the smaller step is on the left.
    const bool abLeft = ab.step < ac.step;
    fillSpans(w, abLeft ? ab : ac, abLeft ? ac : ab, y, ab.rows, shader, slivers);
    y += ab.rows;
  } else if (a.y == b.y) {
    fillRowSpan(w, a.y, a.x, b.x, shader);  // the flat bottom, on its own row
  }
  Edge bc(b, c, w);
  if (bc.rows > 0) {
    // These edges meet at c, so their x on the first shared row decides. ac.x is right for that
    // row only because the first half has already advanced it.
    const bool bcLeft = bc.x < ac.x;
    fillSpans(w, bcLeft ? bc : ac, bcLeft ? ac : bc, std::max(y, std::max(b.y, w.yMin)), bc.rows,
              shader, slivers);
  } else if (b.y == c.y) {
    fillRowSpan(w, b.y, b.x, c.x, shader);  // the flat top
  }
}

class QvGsPixelBuffer::FlatShader : public Shader {
 public:
  explicit FlatShader(std::uint32_t color) : rgb_(qvRgbOfDeviceColor(color)) {}
  void shade(std::uint8_t* at, std::int32_t, std::int32_t) const override {
    at[0] = rgb_.blue;
    at[1] = rgb_.green;
    at[2] = rgb_.red;
  }

 private:
  QvRgb rgb_;
};

void QvGsPixelBuffer::fillTriangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                   std::int32_t x2, std::int32_t y2, std::uint32_t color) {
  // Flat fills ask for the sliver widening; the Gouraud and textured fills pass false.
  fillShaded(x0, y0, x1, y1, x2, y2, FlatShader(color), true);
}

// ---- Shaded and textured triangles --------------------------------------------------------

namespace {

// A value given at three vertices, at any pixel of their triangle: the plane through the
// three, or for vertices on one line the value along the two farthest apart.
class Interpolation {
 public:
  Interpolation(const Pixel (&v)[3], const double (&values)[3]) {
    const double ex = double(v[1].x) - v[0].x, ey = double(v[1].y) - v[0].y;
    const double fx = double(v[2].x) - v[0].x, fy = double(v[2].y) - v[0].y;
    const double det = ex * fy - fx * ey;
    ox_ = v[0].x;
    oy_ = v[0].y;
    base_ = values[0];
    // Solves for the slopes per column and per row. Corners (0, 0), (10, 0), (0, 5) with values 0,
    // 100, 50 have det 50 and both slopes 10, so (5, 0) gives 50. A det of 0 means the corners lie
    // on one line and no plane is defined.
    if (det != 0.0) {
      const double d1 = values[1] - values[0], d2 = values[2] - values[0];
      dx_ = (d1 * fy - d2 * ey) / det;
      dy_ = (d2 * ex - d1 * fx) / det;
      return;
    }
    // On one line: along the farthest pair.
    int from = 0, to = 0;
    double longest = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j) {
        const double lx = double(v[j].x) - v[i].x, ly = double(v[j].y) - v[i].y;
        if (lx * lx + ly * ly > longest) longest = lx * lx + ly * ly, from = i, to = j;
      }
    // All three corners on one pixel: the slopes stay 0 and the first value holds everywhere.
    if (longest == 0.0) return;
    ox_ = v[from].x;
    oy_ = v[from].y;
    base_ = values[from];
    along_ = true;
    const double lx = double(v[to].x) - v[from].x, ly = double(v[to].y) - v[from].y;
    // Dividing by the squared length makes the sum in at() a fraction of the way along. For ends
    // 10 columns apart dx_ is 0.1, and 5 columns along gives 0.5.
    dx_ = lx / longest;
    dy_ = ly / longest;
    span_ = values[to] - values[from];
  }
  double at(std::int32_t x, std::int32_t y) const {
    const double px = x - ox_, py = y - oy_;
    // Not held to the corners' values: a pixel just outside the exact triangle can go beyond them.
    // The shaders bring the result back into range through channel and texelIndex.
    if (!along_) return base_ + dx_ * px + dy_ * py;
    return base_ + std::clamp(dx_ * px + dy_ * py, 0.0, 1.0) * span_;
  }

 private:
  double ox_ = 0.0, oy_ = 0.0;
  double base_ = 0.0, dx_ = 0.0, dy_ = 0.0, span_ = 0.0;
  bool along_ = false;
};

std::uint8_t channel(double value) { return std::uint8_t(std::clamp(std::floor(value + 0.5), 0.0, 255.0)); }

// Clamped or repeated texel addressing.
std::int32_t texelIndex(std::int32_t q, std::int32_t size, bool repeat) {
  if (!repeat) return std::clamp(q, 0, size - 1);
  // The remainder keeps the sign of q: -1 with size 4 gives -1, which becomes 3.
  const std::int32_t r = q % size;
  return r < 0 ? r + size : r;
}

}  // namespace

void QvGsPixelBuffer::fillGouraudTriangle(std::int32_t x0, std::int32_t y0, std::uint32_t color0,
                                          std::int32_t x1, std::int32_t y1, std::uint32_t color1,
                                          std::int32_t x2, std::int32_t y2, std::uint32_t color2) {
  class Gouraud : public Shader {
   public:
    Gouraud(const Pixel (&v)[3], const QvRgb (&c)[3])
        : red_(v, {double(c[0].red), double(c[1].red), double(c[2].red)}),
          green_(v, {double(c[0].green), double(c[1].green), double(c[2].green)}),
          blue_(v, {double(c[0].blue), double(c[1].blue), double(c[2].blue)}) {}
    void shade(std::uint8_t* at, std::int32_t x, std::int32_t y) const override {
      at[0] = channel(blue_.at(x, y));
      at[1] = channel(green_.at(x, y));
      at[2] = channel(red_.at(x, y));
    }

   private:
    Interpolation red_, green_, blue_;
  };
  const Pixel v[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
  const QvRgb c[3] = {qvRgbOfDeviceColor(color0), qvRgbOfDeviceColor(color1), qvRgbOfDeviceColor(color2)};
  fillShaded(x0, y0, x1, y1, x2, y2, Gouraud(v, c), false);
}

// Everything is checked before a member changes, so a refused image leaves the earlier texture in
// force. The transform goes back to identity, which makes points count as fractions of the image
// until the other overload sets a placement.
void QvGsPixelBuffer::setTexture(std::int32_t width, std::int32_t height, std::int32_t stride,
                                 std::int32_t depth, std::vector<std::uint8_t> texels) {
  if ((depth != 24 && depth != 32) || width < 1 || height < 1 ||
      std::int64_t(stride) < std::int64_t(width) * (depth / 8) ||
      std::int64_t(texels.size()) < std::int64_t(stride) * height)
    qvRaise(eQvInvalidInput);
  textureWidth_ = width;
  textureHeight_ = height;
  textureStride_ = stride;
  textureDepth_ = depth;
  texels_ = std::move(texels);
  textureTransform_.setToIdentity();
}

void QvGsPixelBuffer::setTexture(std::int32_t width, std::int32_t height, std::int32_t stride,
                                 std::int32_t depth, std::vector<std::uint8_t> texels,
                                 const QvGePoint3d& origin, const QvGeVector3d& u,
                                 const QvGeVector3d& v) {
  QvGeTransform3d frame;
  frame.setFromFrame(origin, u, v, u.cross(v));
  QvGeTransform3d inverse;
  // Done before setTexture, so an image whose u and v are parallel or zero does not replace the
  // current texture.
  if (!frame.invertAffine(inverse, 1e-300)) qvRaise(eQvInvalidInput);  // an image of no area
  setTexture(width, height, stride, depth, std::move(texels));
  QvGeTransform3d scaling;
  scaling.makeScaling(1.0 / width, 1.0 / height, 1.0);
  // Has to follow setTexture, which resets the transform. The inverse counts in steps of u and v,
  // one per texel, and the scaling makes them fractions of the image: with width 4 and u = (5, 0,
  // 0), a point 10 along gives 2, then 0.5.
  textureTransform_.setToProductOf(scaling, inverse);
}

void QvGsPixelBuffer::clearTexture() {
  texels_.clear();
  textureWidth_ = textureHeight_ = textureStride_ = 0;
  textureDepth_ = 24;
  textureTransform_.setToIdentity();
}

// With coordinatesGiven the points are fractions of the image already; otherwise they are
// positions that textureTransform_ turns into fractions. Without a texture nothing is drawn.
void QvGsPixelBuffer::fillTexturedTriangle(std::int32_t x0, std::int32_t y0, const QvGePoint3d& p0,
                                           std::int32_t x1, std::int32_t y1, const QvGePoint3d& p1,
                                           std::int32_t x2, std::int32_t y2, const QvGePoint3d& p2,
                                           bool repeat, bool coordinatesGiven) {
  if (texels_.empty()) return;
  class Textured : public Shader {
   public:
    Textured(const QvGsPixelBuffer& buffer, const Pixel (&v)[3], const double (&u)[3],
             const double (&t)[3], bool repeat)
        : buffer_(buffer), u_(v, u), v_(v, t), repeat_(repeat) {}
    void shade(std::uint8_t* at, std::int32_t x, std::int32_t y) const override {
      // Interpolated in texels and rounded to the nearest index. Two texels repeated twice over 8
      // pixels advance by 0.5 a pixel, which picks columns 0, 1, 1, 0, 0, 1, 1, 0.
      const std::int32_t column = texelIndex(roundHalfUp(u_.at(x, y)), buffer_.textureWidth_, repeat_);
      const std::int32_t row = texelIndex(roundHalfUp(v_.at(x, y)), buffer_.textureHeight_, repeat_);
      const std::size_t bytes = std::size_t(buffer_.textureDepth_ / 8);
      const std::uint8_t* texel = buffer_.texels_.data() + std::size_t(row) * std::size_t(buffer_.textureStride_) +
                                  bytes * std::size_t(column);
      // Only an alpha of 0 has an effect, leaving the pixel below as it was. Any other alpha is
      // copied as opaque, without blending.
      if (bytes == 4 && texel[3] == 0) return;  // transparent
      std::copy_n(texel, 3, at);
    }

   private:
    const QvGsPixelBuffer& buffer_;
    Interpolation u_, v_;
    bool repeat_;
  };
  const Pixel v[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
  const QvGePoint3d* points[3] = {&p0, &p1, &p2};
  double us[3], vs[3];
  for (int k = 0; k < 3; ++k) {
    const QvGePoint3d st = coordinatesGiven ? *points[k] : qvTransformTimesPoint3d(textureTransform_, *points[k]);
    us[k] = st.x * textureWidth_;
    vs[k] = st.y * textureHeight_;
  }
  fillShaded(x0, y0, x1, y1, x2, y2, Textured(*this, v, us, vs, repeat), false);
}
