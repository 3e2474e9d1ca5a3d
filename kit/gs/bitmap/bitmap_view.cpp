#include "kit/gs/bitmap/bitmap_view.h"

#include <algorithm>
#include <cmath>

#include "kit/gs/bitmap/bitmap_device.h"
#include "kit/rx/color_word.h"

namespace {

// Device units the cut keeps around the device, so that cut ends stay off the picture.
constexpr double kMargin = 2.0;

struct Box {
  double xMin, yMin, xMax, yMax;
};

Box marginBox(const QvGsPixelRect& device) {
  const QvGsPixelRect r = qvGsOrdered(device);
  return {r.xMin - kMargin, r.yMin - kMargin, r.xMax + kMargin, r.yMax + kMargin};
}

// Liang-Barsky: the piece of the segment inside the box; false when none is.
bool clipSegment(const Box& box, QvGePoint2d& a, QvGePoint2d& b) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.xMin, box.xMax - a.x, a.y - box.yMin, box.yMax - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const QvGePoint2d from = a;
  a = {from.x + t0 * dx, from.y + t0 * dy};
  b = {from.x + t1 * dx, from.y + t1 * dy};
  return true;
}

// Sutherland-Hodgman against one side of the box (side 0-3: left, right, bottom, top).
void clipRing(const std::vector<QvGePoint2d>& ring, int side, const Box& box,
              std::vector<QvGePoint2d>& out) {
  const auto inside = [&](const QvGePoint2d& p) {
    switch (side) {
      case 0: return p.x >= box.xMin;
      case 1: return p.x <= box.xMax;
      case 2: return p.y >= box.yMin;
      default: return p.y <= box.yMax;
    }
  };
  const auto crossing = [&](const QvGePoint2d& p, const QvGePoint2d& q) {
    const bool vertical = side < 2;
    const double limit = side == 0 ? box.xMin : side == 1 ? box.xMax : side == 2 ? box.yMin : box.yMax;
    const double t = vertical ? (limit - p.x) / (q.x - p.x) : (limit - p.y) / (q.y - p.y);
    return QvGePoint2d(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y));
  };
  out.clear();
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const QvGePoint2d& p = ring[i];
    const QvGePoint2d& q = ring[(i + 1) % ring.size()];
    if (inside(p)) out.push_back(p);
    if (inside(p) != inside(q)) out.push_back(crossing(p, q));
  }
}

}  // namespace

QvGsBitmapVectorizeView::QvGsBitmapVectorizeView() {
  sink_.setDrawContext(this);
  linetyper_.setDestination(&sink_);
  linetyper_.setDrawContext(this);
  // A linetype whose pattern is shorter than a pixel draws continuous.
  linetyper_.setShortestPattern(1.0);
  outputConnector().setSink(&linetyper_);
}

void QvGsBitmapVectorizeView::setRenderMode(std::int32_t mode) { renderMode_ = mode == -1 || mode == 0 ? mode : 1; }

QvGsBitmapVectorizeDevice& QvGsBitmapVectorizeView::bitmapDevice() const {
  return static_cast<QvGsBitmapVectorizeDevice&>(*device());
}

void QvGsBitmapVectorizeView::beginViewVectorization() {
  QvGsBaseVectorizeView::beginViewVectorization();
  outsidePalette_ = 0;
  // Curves leave the conveyor in device units: half a pixel is close enough.
  QvGiDeviationTable halfPixel;
  for (int kind = 0; kind < 5; ++kind) halfPixel.append(0.5);
  sink_.setDeviation(halfPixel);
  linetyper_.setDeviation(halfPixel);
  sink_.setRenderMode(renderMode());
  linetyper_.setDrawContext(this);
  const QvGsPixelRect area = qvGsOrdered(pixelRect());
  bitmapDevice().pixels().setClipRect(area.xMin, area.yMin, area.xMax, area.yMax);
}

std::uint32_t QvGsBitmapVectorizeView::currentColor() {
  const std::uint32_t word = resolvedTraits().color;
  if (QvCmColorWord::methodOf(word) == kQvColorByColor)
    return qvDeviceColor(qvRgbOfColorWord(word));
  const int index = QvCmColorWord::colorIndexOf(word);
  const std::vector<std::uint32_t>& palette = bitmapDevice().logicalPalette();
  if (palette.empty()) return qvBackgroundDevicePalette(bitmapDevice().backgroundColor())[std::size_t(index) & 0xFF];
  if (index >= 0 && std::size_t(index) < palette.size()) return palette[std::size_t(index)];
  ++outsidePalette_;
  return palette.size() > std::size_t(kQvIndexForeground)
             ? palette[kQvIndexForeground]
             : qvBackgroundDevicePalette(bitmapDevice().backgroundColor())[kQvIndexForeground];
}

void QvGsBitmapVectorizeView::RasterSink::segment(const QvGePoint3d& from, const QvGePoint3d& to,
                                                  std::uint32_t color) {
  QvGePoint2d a(from.x, from.y), b(to.x, to.y);
  if (!clipSegment(marginBox(view_.device()->deviceRect()), a, b)) return;
  view_.bitmapDevice().pixels().drawLine(QvGsPixelBuffer::roundHalfUp(a.x), QvGsPixelBuffer::roundHalfUp(a.y),
                                         QvGsPixelBuffer::roundHalfUp(b.x), QvGsPixelBuffer::roundHalfUp(b.y),
                                         color);
}

void QvGsBitmapVectorizeView::RasterSink::polylineOut(std::int32_t count, const QvGePoint3d* points) {
  if (count <= 0) return;
  const std::uint32_t color = view_.currentColor();
  if (count == 1) segment(points[0], points[0], color);
  for (std::int32_t i = 1; i < count; ++i) segment(points[i - 1], points[i], color);
}

void QvGsBitmapVectorizeView::RasterSink::triangleOut(const std::int32_t* indices, const QvGeVector3d*) {
  ring_.clear();
  for (int k = 0; k < 3; ++k) {
    if (indices[k] < 0 || indices[k] >= vertexCount()) return;
    const QvGePoint3d& p = vertices()[indices[k]];
    ring_.emplace_back(p.x, p.y);
  }
  const Box box = marginBox(view_.device()->deviceRect());
  for (int side = 0; side < 4 && !ring_.empty(); ++side) {
    clipRing(ring_, side, box, cut_);
    ring_.swap(cut_);
  }
  if (ring_.size() < 3) return;
  const std::uint32_t color = view_.currentColor();
  QvGsPixelBuffer& pixels = view_.bitmapDevice().pixels();
  const auto x = [&](std::size_t i) { return QvGsPixelBuffer::roundHalfUp(ring_[i].x); };
  const auto y = [&](std::size_t i) { return QvGsPixelBuffer::roundHalfUp(ring_[i].y); };
  for (std::size_t i = 1; i + 1 < ring_.size(); ++i)
    pixels.fillTriangle(x(0), y(0), x(i), y(i), x(i + 1), y(i + 1), color);
}
