/*
 * Turns what a view of a bitmap device hands out into pixels of the device's picture. The
 * constructor wires the chain: the linetyper feeds the hidden-line stage or goes round it, and
 * both ways end in the sink. beginViewVectorization prepares the chain before anything is drawn,
 * and endViewVectorization releases what the stage has held back. The sink cuts in doubles, then
 * rounds, and asks the view for the colour and width in force. The direct output methods skip the
 * chain but write to the same pixel buffer, whose texture is shared state.
 */
#include "kit/gs/bitmap/bitmap_view.h"

#include <algorithm>
#include <cmath>

#include "kit/gi/primitive_attributes.h"
#include "kit/gs/gs_properties.h"
#include "kit/gi/raster_image_desc.h"
#include "kit/gi/raster_services.h"
#include "kit/gs/bitmap/bitmap_device.h"
#include "kit/rx/grow_or_raise.h"
#include "kit/rx/color_word.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

// Device units the cut keeps around the device, so that cut ends stay off the picture.
constexpr double kMargin = 2.0;

struct Box {
  double xMin, yMin, xMax, yMax;
};

// Orders the rectangle first, then widens it by the margin and the line width. A device from (0,
// 600) to (800, 0) gives -2 to 802 by -2 to 602; a width of 10 makes that -12 to 812 by -12 to
// 612.
Box marginBox(const QvGsPixelRect& device, double width = 0.0) {
  const QvGsPixelRect r = qvGsOrdered(device);
  const double margin = kMargin + width;
  return {r.xMin - margin, r.yMin - margin, r.xMax + margin, r.yMax + margin};
}

// Liang-Barsky: the piece of the segment inside the box; false when none is.
bool clipSegment(const Box& box, QvGePoint2d& a, QvGePoint2d& b) {
  // t0 and t1 bound the piece still inside, as fractions of the way from a to b. On a box from -2
  // to 102, a level line from x -50 to 150 enters at 48 / 200 = 0.24 and leaves at 152 / 200 =
  // 0.76, so its ends move to -2 and 102.
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.xMin, box.xMax - a.x, a.y - box.yMin, box.yMax - a.y};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side, or a single point, so there is nothing to divide by: it lies wholly
    // outside the side, or the side sets no bound.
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
  // Both new ends are measured from the old a, which the next line overwrites.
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
  // Called only for ends on opposite sides of the limit, so the divisor is not zero. With xMin -2,
  // the edge from (-10, 0) to (6, 8) gives t = 8 / 16 = 0.5 and the point (-2, 4).
  const auto crossing = [&](const QvGePoint2d& p, const QvGePoint2d& q) {
    const bool vertical = side < 2;
    const double limit = side == 0 ? box.xMin : side == 1 ? box.xMax : side == 2 ? box.yMin : box.yMax;
    const double t = vertical ? (limit - p.x) / (q.x - p.x) : (limit - p.y) / (q.y - p.y);
    return QvGePoint2d(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y));
  };
  // out must be another vector than ring, which is read until the loop ends.
  out.clear();
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const QvGePoint2d& p = ring[i];
    const QvGePoint2d& q = ring[(i + 1) % ring.size()];
    if (inside(p)) out.push_back(p);
    if (inside(p) != inside(q)) out.push_back(crossing(p, q));
  }
}

}  // namespace

QvGsBitmapVectorizeView::QvGsBitmapVectorizeView() : hidden_(QvGiHLRemover::newInstance()) {
  if (hidden_.isNull()) qvRaise(eQvNotThatKindOfClass);
  sink_.setDrawContext(this);
  hidden_->output().setSink(&sink_);
  hidden_->input().attachSource(hiddenFeed_);
  dasher_.setDestination(hiddenFeed_.sink());
  dasher_.setDrawContext(this);
  // A linetype whose pattern is shorter than a pixel draws continuous.
  dasher_.setShortestPattern(1.0);
  outputConnector().setSink(&dasher_);
}

bool QvGsBitmapVectorizeView::removesHiddenLines() const {
  return renderMode_ == 2 && device() != nullptr && bitmapDevice().removesHiddenLines();
}

void QvGsBitmapVectorizeView::setRenderMode(std::int32_t mode) {
  // Mode 2 is first stored as 1 and raised to 2 only when a device is there that removes hidden
  // lines, so a view without a device keeps 1.
  renderMode_ = mode == -1 || mode == 0 ? mode : 1;
  if (mode == 2 && device() != nullptr && bitmapDevice().removesHiddenLines()) renderMode_ = 2;
}

std::uint32_t QvGsBitmapVectorizeView::regenerationKind() const {
  const std::uint32_t kind = QvGsBaseVectorizeView::regenerationKind();
  return renderMode_ == 2 ? kQvGiRegenHidden : kind;
}

// The cast is unchecked: the view must have a device, and it must be a bitmap device.
// setRenderMode and removesHiddenLines test device() before they come here.
QvGsBitmapVectorizeDevice& QvGsBitmapVectorizeView::bitmapDevice() const {
  return static_cast<QvGsBitmapVectorizeDevice&>(*device());
}

void QvGsBitmapVectorizeView::displayViewportProperties() {
  constexpr std::int32_t kinds = QvGsProperties::kViewport | QvGsProperties::kBackground;
  updateViewportProperties(kinds);
  if (renderMode() != 0) applyViewportProperties(kinds);
}

void QvGsBitmapVectorizeView::beginViewVectorization() {
  QvGsBaseVectorizeView::beginViewVectorization();
  outsidePalette_ = 0;
  // Curves leave the conveyor in device units: half a pixel is close enough.
  QvGiDeviationTable halfPixel;
  for (int kind = 0; kind < 5; ++kind) halfPixel.append(0.5);
  sink_.setDeviation(halfPixel);
  dasher_.setDeviation(halfPixel);
  sink_.setRenderMode(renderMode());
  // endViewVectorization takes the context away, so each update sets it again.
  dasher_.setDrawContext(this);
  dasher_.setPatternUnits(deviceUnitsPerDrawingUnit());
  // Hidden lines are removed in the device's space; its depth runs against the eye's where
  // the matrices turn it.
  hidden_->setDrawContext(this);
  hidden_->setDeviation(halfPixel);
  hidden_->setRenderMode(renderMode());
  hidden_->setInvertedDepth(eyeToDeviceMatrix()(2, 2) < 0);
  hidden_->enable(removesHiddenLines());
  // The feed leads into the stage or past it depending on enable, so the destination is taken
  // again once that is settled.
  dasher_.setDestination(hiddenFeed_.sink());
  // Beside other views the view keeps to its rectangle on the picture; alone, its own
  // clipping is all.
  QvGsPixelBuffer& pixels = bitmapDevice().pixels();
  const QvGsPixelRect area = qvGsOrdered(device()->numViews() >= 2 ? pixelRect() : device()->deviceRect());
  pixels.setClipRect(area.xMin, area.yMin, area.xMax, area.yMax);
}

void QvGsBitmapVectorizeView::endViewVectorization() {
  // The visible pieces reach the sink during this call and are drawn through this view, so it runs
  // before the collected geometry is dropped and before the base class ends the update.
  if (hidden_->isEnabled()) hidden_->removeHiddenLines();
  hidden_->clearCollected();
  QvGsBaseVectorizeView::endViewVectorization();
  dasher_.setDrawContext(nullptr);
}

// Not a plain getter: an index outside a non-empty palette raises the count at every call, so the
// sink asks once for a whole polyline or fan.
std::uint32_t QvGsBitmapVectorizeView::currentColor() {
  const std::uint32_t word = resolvedTraits().color;
  if (QvCmColorWord::methodOf(word) == kQvColorByColor)
    return qvDeviceColor(qvRgbOfColorWord(word));
  const int index = QvCmColorWord::colorIndexOf(word);
  const std::vector<std::uint32_t>& palette = bitmapDevice().logicalPalette();
  // Without a logical palette the low 8 bits of the index pick from the default palette for the
  // background: 300 draws as entry 44, and nothing is counted.
  if (palette.empty()) return qvBackgroundDevicePalette(bitmapDevice().backgroundColor())[std::size_t(index) & 0xFF];
  if (index >= 0 && std::size_t(index) < palette.size()) return palette[std::size_t(index)];
  ++outsidePalette_;
  return palette.size() > std::size_t(kQvIndexForeground)
             ? palette[kQvIndexForeground]
             : qvBackgroundDevicePalette(bitmapDevice().backgroundColor())[kQvIndexForeground];
}

std::int32_t QvGsBitmapVectorizeView::currentWidth() {
  const std::int32_t lineweight = resolvedTraits().lineweight;
  // Negative lineweights are not looked up. The 0 they give is drawn one pixel wide, as a width of
  // 1 is.
  if (lineweight < 0) return 0;
  try {
    return lineweightToPixels(lineweight);
  } catch (const QvError&) {
    return 0;  // past the view's table
  }
}

void QvGsBitmapVectorizeView::RasterSink::segment(const QvGePoint3d& from, const QvGePoint3d& to,
                                                  std::uint32_t color, std::int32_t width) {
  QvGePoint2d a(from.x, from.y), b(to.x, to.y);
  // The box grows with the width because a band whose centre line lies just off the device can
  // still reach onto it. The cut comes before rounding, which saturates at the int32 range and
  // would bend a far-off line.
  if (!clipSegment(marginBox(view_.device()->deviceRect(), width), a, b)) return;
  const auto round = [](double v) { return QvGsPixelBuffer::roundHalfUp(v); };
  QvGsPixelBuffer& pixels = view_.bitmapDevice().pixels();
  if (width >= 2)
    pixels.drawWideLine(round(a.x), round(a.y), round(b.x), round(b.y), width, color);
  else
    pixels.drawLine(round(a.x), round(a.y), round(b.x), round(b.y), color);
}

void QvGsBitmapVectorizeView::RasterSink::polylineOut(std::int32_t count, const QvGePoint3d* points) {
  if (count <= 0) return;
  const std::uint32_t color = view_.currentColor();
  // A single point is one pixel whatever the width.
  if (count == 1) segment(points[0], points[0], color, 0);
  const std::int32_t width = count > 1 ? view_.currentWidth() : 0;
  for (std::int32_t i = 1; i < count; ++i) segment(points[i - 1], points[i], color, width);
}

void QvGsBitmapVectorizeView::RasterSink::polygonAsShell(std::int32_t count, const QvGePoint3d* points,
                                                         const QvGeVector3d* normal) {
  // Whatever fails this test goes on to the simplifier. The outline needs its own copy of the
  // points, since the closing one must follow the last: 4 corners become 5 points and 4 lines.
  if (renderMode() == 0 && drawContext() != nullptr && count > 1 && fillType() == kQvGiFillNever) {
    std::vector<QvGePoint3d> ring(points, points + count);
    ring.push_back(points[0]);
    polylineOut(count + 1, ring.data());
    return;
  }
  QvGiGeometrySimplifier::polygonAsShell(count, points, normal);
}

void QvGsBitmapVectorizeView::RasterSink::triangleOut(const std::int32_t* indices, const QvGeVector3d*) {
  QvGePoint2d corners[3];
  std::uint32_t colors[3];
  const QvGiVertexAttributes* attributes = vertexAttributes();
  const bool shaded = attributes != nullptr && attributes->trueColors != nullptr;
  for (int k = 0; k < 3; ++k) {
    // One index out of range drops the whole triangle before anything is drawn.
    if (indices[k] < 0 || indices[k] >= vertexCount()) return;
    const QvGePoint3d& p = vertices()[indices[k]];
    corners[k] = {p.x, p.y};
    if (shaded) colors[k] = qvDeviceColor(qvRgbOfColorWord(attributes->trueColors[indices[k]]));
  }
  fillRing(corners, shaded ? colors : nullptr);
}

namespace {

// The colour at p of the triangle whose corners carry the colours (barycentric, channel by
// channel); the first corner's for a triangle of no area.
std::uint32_t colorAt(const QvGePoint2d (&c)[3], const std::uint32_t* colors, const QvGePoint2d& p) {
  // det is twice the signed area; its sign cancels in the weights, so the corners may run either
  // way round. For corners (0, 0), (10, 0), (0, 10) and p (2, 5), det is 100, b1 = 0.2, b2 = 0.5
  // and b0 = 0.3.
  const double det = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
  if (det == 0.0) return colors[0];
  const double b1 = ((p.x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (p.y - c[0].y)) / det;
  const double b2 = ((c[1].x - c[0].x) * (p.y - c[0].y) - (p.x - c[0].x) * (c[1].y - c[0].y)) / det;
  const double b0 = 1.0 - b1 - b2;
  const QvRgb r0 = qvRgbOfDeviceColor(colors[0]), r1 = qvRgbOfDeviceColor(colors[1]),
              r2 = qvRgbOfDeviceColor(colors[2]);
  const auto mix = [&](std::uint8_t a, std::uint8_t b, std::uint8_t d) {
    // Channels 100, 200 and 50 with weights 0.3, 0.2 and 0.5 give 95. A point on a cut edge may
    // get a weight slightly outside 0 to 1, so the sum is clamped before it is cast to a byte.
    return std::uint8_t(std::clamp(std::floor(b0 * a + b1 * b + b2 * d + 0.5), 0.0, 255.0));
  };
  return qvDeviceColor({mix(r0.red, r1.red, r2.red), mix(r0.green, r1.green, r2.green),
                        mix(r0.blue, r1.blue, r2.blue)});
}

// An image's rows at 24 bits (blue, green, red) or with alpha at 32, rows padded to 4 bytes;
// no bytes for an image of no pixels. Code 308 for rows beyond the int32 range.
struct Texels {
  std::int32_t width = 0, height = 0, stride = 0;
  std::vector<std::uint8_t> bytes;
};

Texels texelsOf(const QvGiRasterImage& image, bool alpha, const QvGiRasterConversion& conversion) {
  QvSmartPtr<QvGiRasterImageDesc> target = QvGiRasterImageDesc::newInstance();
  target->setWidthInPixels(image.widthInPixels());
  target->setHeightInPixels(image.heightInPixels());
  target->setBitsPerPixel(alpha ? 32 : 24);
  target->editChannelLayout() = alpha ? kQvGiPixels32 : kQvGiPixels24;
  target->setLineAlignment(4);
  const QvSmartPtr<QvGiRasterImage> converted = qvConvertRasterImage(image, conversion, *target);
  const std::uint32_t width = converted->widthInPixels(), height = converted->heightInPixels();
  const std::uint32_t stride = converted->bytesPerLine();
  Texels texels;
  // Callers take empty bytes as nothing to draw.
  if (width == 0 || height == 0) return texels;
  // The product is formed in 64 bits so that it cannot wrap before the test; once it has passed,
  // the casts to int32 below keep their values.
  if (width > 0x7FFFFFFF || std::uint64_t(stride) * height > 0x7FFFFFFF) qvRaise(eQvArithmeticOverflow);
  qvGrowOrRaise([&] { texels.bytes.resize(std::size_t(stride) * height); });
  converted->copyLines(texels.bytes.data(), 0, height);
  texels.width = std::int32_t(width);
  texels.height = std::int32_t(height);
  texels.stride = std::int32_t(stride);
  return texels;
}

}  // namespace

void QvGsBitmapVectorizeView::RasterSink::fillRing(const QvGePoint2d (&corners)[3],
                                                   const std::uint32_t* colors) {
  // Each pass reads ring_ and writes cut_, and the swap makes the result the input for the next
  // side. As members, both keep their memory from one triangle to the next.
  ring_.assign(corners, corners + 3);
  const Box box = marginBox(view_.device()->deviceRect());
  for (int side = 0; side < 4 && !ring_.empty(); ++side) {
    clipRing(ring_, side, box, cut_);
    ring_.swap(cut_);
  }
  if (ring_.size() < 3) return;
  QvGsPixelBuffer& pixels = view_.bitmapDevice().pixels();
  const auto x = [&](std::size_t i) { return QvGsPixelBuffer::roundHalfUp(ring_[i].x); };
  const auto y = [&](std::size_t i) { return QvGsPixelBuffer::roundHalfUp(ring_[i].y); };
  const auto point = [&](std::size_t i) { return QvGePoint3d(ring_[i].x, ring_[i].y, 0.0); };
  // Asked once for the whole fan, and only when it will be used, because asking can raise the
  // count of colours outside the palette.
  const std::uint32_t color = colors == nullptr && !pixels.hasTexture() ? view_.currentColor() : 0;
  // A triangle cut by a box stays convex, so a fan from its first point covers it: with one corner
  // cut off it has 4 points and gives 2 triangles. Colours at new points are worked out from the
  // original corners.
  for (std::size_t i = 1; i + 1 < ring_.size(); ++i) {
    if (colors != nullptr)
      pixels.fillGouraudTriangle(x(0), y(0), colorAt(corners, colors, ring_[0]), x(i), y(i),
                                 colorAt(corners, colors, ring_[i]), x(i + 1), y(i + 1),
                                 colorAt(corners, colors, ring_[i + 1]));
    else if (pixels.hasTexture())
      pixels.fillTexturedTriangle(x(0), y(0), point(0), x(i), y(i), point(i), x(i + 1), y(i + 1),
                                  point(i + 1));
    else
      pixels.fillTriangle(x(0), y(0), x(i), y(i), x(i + 1), y(i + 1), color);
  }
}

void QvGsBitmapVectorizeView::RasterSink::onRasterImage(
    const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
    const QvGiRasterImage* image, const QvGePoint2d* boundary, std::uint32_t boundaryCount,
    bool transparency, double brightness, double contrast, double fade) {
  if (image == nullptr || image->widthInPixels() == 0 || image->heightInPixels() == 0) return;
  if (isDrawAborted()) return;
  beforeGeometry();
  // A two-colour image draws its dark pixels in the colour in force on the background (left
  // as it was with the transparency).
  QvSmartPtr<QvGiBitonalRasterTransformer> bitonal;
  const QvGiRasterImage* source = image;
  const std::uint32_t background = view_.bitmapDevice().backgroundColor();
  if (image->bitsPerPixel() == 1 && image->paletteEntryCount() == 2) {
    bitonal = QvGiBitonalRasterTransformer::newObject();
    bitonal->setBitonalImage(const_cast<QvGiRasterImage*>(image), view_.currentColor(), background,
                             transparency);
    // source is a bare pointer; bitonal keeps the transformer alive while texelsOf reads it.
    source = bitonal.get();
  }
  // Tests the image handed in, not source, which may by now be the transformer. Another depth,
  // such as 24 bits, is drawn opaque even with transparency set.
  const bool alpha = transparency && (image->bitsPerPixel() == 1 || image->bitsPerPixel() == 32);
  QvGiRasterConversion conversion;
  conversion.brightness = brightness;
  conversion.contrast = contrast;
  conversion.fade = fade;
  Texels texels = texelsOf(*source, alpha, conversion);
  if (texels.bytes.empty()) return;
  // Texel centres on the image's pixel centres.
  QvGsPixelBuffer& pixels = view_.bitmapDevice().pixels();
  const double width = texels.width, h = texels.height;
  // The half steps lead from the image's corner to the centre of its first pixel: with origin
  // (100, 100), u (2, 0) and v (0, 2), texel (0, 0) sits at (101, 101). The bytes are moved out
  // here.
  pixels.setTexture(texels.width, texels.height, texels.stride, alpha ? 32 : 24, std::move(texels.bytes),
                    origin + u * 0.5 + v * 0.5, u, v);
  // The outline in the image's pixel coordinates (x along u, y down the rows from the top
  // row's centre line), placed on the device.
  const double w = width;
  std::vector<QvGePoint2d> outline;
  // Coordinates count from pixel centres, so a width of 4 runs from -0.5 to 3.5. Two boundary
  // points are opposite corners: (1, 2) and (5, 8) become the rectangle (1, 2), (1, 8), (5, 8),
  // (5, 2).
  if (boundaryCount == 0 || boundary == nullptr)
    outline = {{-0.5, -0.5}, {w - 0.5, -0.5}, {w - 0.5, h - 0.5}, {-0.5, h - 0.5}};
  else if (boundaryCount == 2)
    outline = {boundary[0], {boundary[0].x, boundary[1].y}, boundary[1], {boundary[1].x, boundary[0].y}};
  else
    outline.assign(boundary, boundary + boundaryCount);
  // The centre of the top left pixel. With the numbers above and a height of 10 it is (101, 119),
  // and the outline corner (-0.5, -0.5) lands on (100, 120), which is origin + 10 v.
  const QvGePoint3d topLeft = origin + u * 0.5 + v * (h - 0.5);
  std::vector<QvGePoint2d> placed;
  for (const QvGePoint2d& p : outline) {
    const QvGePoint3d at = topLeft + u * p.x - v * p.y;
    placed.emplace_back(at.x, at.y);
  }
  // Fanned from the first corner: boundaries are convex, or taken as such.
  try {
    for (std::size_t i = 1; i + 1 < placed.size(); ++i) fillRing({placed[0], placed[i], placed[i + 1]}, nullptr);
  } catch (...) {
    // fillRing goes by hasTexture, so a texture left behind would be painted onto later faces that
    // have no vertex colours.
    pixels.clearTexture();
    throw;
  }
  pixels.clearTexture();
}

// ---- Direct output ------------------------------------------------------------------------

namespace {

// Direct output is not cut to the margin box: coordinates are rounded as they come, halves upward
// (2.5 to 3, -2.5 to -2), and the buffer's clip rectangle does the rest.
std::int32_t pixelOf(double value) { return QvGsPixelBuffer::roundHalfUp(value); }
std::uint32_t deviceColorOf(std::uint32_t rgb) { return qvDeviceColor(qvRgbOfColorWord(rgb)); }

}  // namespace

// A line from a pixel to itself includes both ends and so sets that one pixel.
void QvGsBitmapVectorizeView::outputPoint(const QvGePoint3d& point, std::uint32_t color) {
  const std::int32_t x = pixelOf(point.x), y = pixelOf(point.y);
  bitmapDevice().pixels().drawLine(x, y, x, y, deviceColorOf(color));
}

void QvGsBitmapVectorizeView::outputLine(const QvGePoint3d& from, const QvGePoint3d& to, std::uint32_t color) {
  bitmapDevice().pixels().drawLine(pixelOf(from.x), pixelOf(from.y), pixelOf(to.x), pixelOf(to.y),
                                   deviceColorOf(color));
}

void QvGsBitmapVectorizeView::outputTriangle(const QvGePoint3d* points, std::uint32_t color) {
  bitmapDevice().pixels().fillTriangle(pixelOf(points[0].x), pixelOf(points[0].y), pixelOf(points[1].x),
                                       pixelOf(points[1].y), pixelOf(points[2].x), pixelOf(points[2].y),
                                       deviceColorOf(color));
}

void QvGsBitmapVectorizeView::outputGouraudTriangle(const QvGePoint3d* points, const std::uint32_t* colors) {
  bitmapDevice().pixels().fillGouraudTriangle(
      pixelOf(points[0].x), pixelOf(points[0].y), deviceColorOf(colors[0]), pixelOf(points[1].x),
      pixelOf(points[1].y), deviceColorOf(colors[1]), pixelOf(points[2].x), pixelOf(points[2].y),
      deviceColorOf(colors[2]));
}

// Fans from the first point, which covers a convex polygon exactly: 5 points give (0, 1, 2), (0,
// 2, 3) and (0, 3, 4). Fewer than 3 points draw nothing.
void QvGsBitmapVectorizeView::outputPolygon(std::int32_t count, const QvGePoint3d* points, std::uint32_t color) {
  for (std::int32_t i = 2; i < count; ++i) {
    const QvGePoint3d corners[3] = {points[0], points[i - 1], points[i]};
    outputTriangle(corners, color);
  }
}

// The same fan, with each colour taken at its point's index, so colors needs count entries.
void QvGsBitmapVectorizeView::outputGouraudPolygon(std::int32_t count, const QvGePoint3d* points,
                                                   const std::uint32_t* colors) {
  for (std::int32_t i = 2; i < count; ++i) {
    const QvGePoint3d corners[3] = {points[0], points[i - 1], points[i]};
    const std::uint32_t cornerColors[3] = {colors[0], colors[i - 1], colors[i]};
    outputGouraudTriangle(corners, cornerColors);
  }
}

void QvGsBitmapVectorizeView::outputImage(const QvGePoint3d* corners, const QvGiRasterImage& image,
                                          const QvGePoint2d* coordinates) {
  static constexpr QvGePoint2d unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const QvGePoint2d* uv = coordinates != nullptr ? coordinates : unit;
  Texels texels = texelsOf(image, false, QvGiRasterConversion());
  if (texels.bytes.empty()) return;
  QvGsPixelBuffer& pixels = bitmapDevice().pixels();
  pixels.setTexture(texels.width, texels.height, texels.stride, 24, std::move(texels.bytes));
  const auto corner = [&](int k) { return QvGePoint3d(uv[k].x, uv[k].y, 0.0); };
  // Splits the four corners along the diagonal from 0 to 2, into (0, 1, 2) and (0, 2, 3). The last
  // two arguments turn on repeating and say that the points hold texture coordinates, so a span of
  // 0 to 2 shows the image twice.
  for (const int k : {1, 2}) {
    pixels.fillTexturedTriangle(pixelOf(corners[0].x), pixelOf(corners[0].y), corner(0), pixelOf(corners[k].x),
                                pixelOf(corners[k].y), corner(k), pixelOf(corners[k + 1].x),
                                pixelOf(corners[k + 1].y), corner(k + 1), true, true);
  }
  pixels.clearTexture();
}
