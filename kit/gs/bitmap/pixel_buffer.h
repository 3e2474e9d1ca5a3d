// The bitmap device's picture and its software rasteriser: a 24-bit buffer (bytes blue, green,
// red; rows padded to 4 bytes; buffer row 0 at the bottom of the picture) with a clip
// rectangle, into which thin lines, wide lines with round ends, discs and flat triangles are
// drawn. Colours are device colours 0x00BBGGRR. Every primitive overwrites the pixels it
// covers; nothing outside the clip rectangle is written. Coordinates are whole device pixels:
// lines and points put device y on buffer row height - y, triangles and discs on
// height - 1 - y. The buffer is also the device's raster image.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/raster_image.h"

class QvGsPixelBuffer : public QvGiRasterImage {
 public:
  // A device double rounded half up (the floor, plus one from a fraction of 0.5), saturated
  // into the int32 range.
  static std::int32_t roundHalfUp(double value);

  // The buffer sized width x height and filled with the colour (row padding is not written);
  // the clip rectangle becomes the whole buffer. Code 5 for a negative size, 308 when the
  // buffer's bytes leave the int32 range: nothing is allocated or changed then.
  void resizeAndClear(std::int32_t width, std::int32_t height, std::uint32_t color);
  // Clip columns are the two x sorted, clip rows height - y0 and height - y1 sorted, both
  // limited to the buffer.
  void setClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
  // One-pixel line, both ends included.
  void drawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                std::uint32_t color);
  // A band of the given width around the segment with a disc at each end.
  void drawWideLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::int32_t width, std::uint32_t color);
  void fillDisc(std::int32_t x, std::int32_t y, double halfWidth, std::uint32_t color);
  // Rows of y from the lowest vertex up to (not including) the highest one's, or the highest
  // one's too where the top edge is flat.
  void fillTriangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::int32_t x2, std::int32_t y2, std::uint32_t color);

  // The same rows and columns with a colour per vertex, interpolated across the triangle.
  void fillGouraudTriangle(std::int32_t x0, std::int32_t y0, std::uint32_t color0, std::int32_t x1,
                           std::int32_t y1, std::uint32_t color1, std::int32_t x2, std::int32_t y2,
                           std::uint32_t color2);

  // The texture: texels of 24 bits (blue, green, red) or 32 (a fourth byte of 0 leaves the
  // pixel as it was), width x height of them in rows of stride bytes, row 0 first. The
  // device point origin + i u + j v takes texel (i, j). Code 5 for another depth, a size
  // below 1 or texels fewer than the rows need; the texture is then unchanged.
  void setTexture(std::int32_t width, std::int32_t height, std::int32_t stride, std::int32_t depth,
                  std::vector<std::uint8_t> texels, const QvGePoint3d& origin,
                  const QvGeVector3d& u, const QvGeVector3d& v);
  // As setTexture with texture coordinates given with each point (0 to 1 across).
  void setTexture(std::int32_t width, std::int32_t height, std::int32_t stride, std::int32_t depth,
                  std::vector<std::uint8_t> texels);
  void clearTexture();
  bool hasTexture() const { return !texels_.empty(); }
  // Each pixel takes the texel under it: the points' texture coordinates are those of the
  // texture transform, or with coordinatesGiven the points' x and y (0 to 1 across). Outside
  // the texture its edge texels repeat (clamped), or with repeat the texture does.
  void fillTexturedTriangle(std::int32_t x0, std::int32_t y0, const QvGePoint3d& p0, std::int32_t x1,
                            std::int32_t y1, const QvGePoint3d& p1, std::int32_t x2, std::int32_t y2,
                            const QvGePoint3d& p2, bool repeat = false, bool coordinatesGiven = false);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::int32_t stride() const { return stride_; }
  // The device colour at column, buffer row (code 28 outside the buffer).
  std::uint32_t pixelAt(std::int32_t column, std::int32_t row) const;

  // The raster image.
  std::uint32_t widthInPixels() const override { return std::uint32_t(width_); }
  std::uint32_t heightInPixels() const override { return std::uint32_t(height_); }
  std::uint32_t bitsPerPixel() const override { return 24; }
  std::uint32_t bytesPerLine() const override { return std::uint32_t(stride_); }
  // Code 28 for lines beyond the buffer.
  void copyLines(std::uint8_t* destination, std::uint32_t first, std::uint32_t count) const override;
  const std::uint8_t* linesAddress() const override;
  QvGiPixelLayout channelLayout() const override { return kQvGiPixels32; }
  std::uint32_t lineAlignment() const override { return 4; }

 private:
  struct Edge;
  // What a covered pixel receives.
  class Shader {
   public:
    virtual ~Shader() = default;
    // at: the pixel's three bytes; column and y in the triangle's coordinates.
    virtual void shade(std::uint8_t* at, std::int32_t column, std::int32_t y) const = 0;
  };
  class FlatShader;
  struct Window {
    std::int32_t xMin, yMin, xEnd, yEnd;  // in triangle coordinates, the ends exclusive
  };
  Window window() const;
  void plot(std::int32_t column, std::int32_t row, std::uint32_t color);
  // Columns from..to inclusive on buffer row, limited to the clip columns.
  void writeSpan(std::int32_t row, std::int32_t from, std::int32_t to, std::uint32_t color);
  void writeSpan(std::int32_t row, std::int32_t from, std::int32_t to, const Shader& shader);
  void fillRowSpan(const Window& w, std::int32_t y, std::int32_t xa, std::int32_t xb,
                   const Shader& shader);
  void fillSpans(const Window& w, Edge& left, Edge& right, std::int32_t y, std::int32_t rows,
                 const Shader& shader, bool slivers);
  void fillShaded(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, std::int32_t y2, const Shader& shader, bool slivers);

  std::int32_t width_ = 0, height_ = 0, stride_ = 0;
  std::int32_t clipColumnMin_ = 0, clipRowMin_ = 0, clipColumnMax_ = -1, clipRowMax_ = -1;
  std::vector<std::uint8_t> pixels_;
  std::int32_t textureWidth_ = 0, textureHeight_ = 0, textureStride_ = 0, textureDepth_ = 24;
  std::vector<std::uint8_t> texels_;
  QvGeTransform3d textureTransform_;
};
