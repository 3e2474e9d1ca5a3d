// The view of a bitmap device: what leaves its conveyor (in device coordinates) is dashed by
// a linetyper of its own in device units, passes the hidden-line stage (which works only in the hidden-line mode of a
// device that removes hidden lines), is broken down by a geometry simplifier and drawn by the
// device's rasteriser:
// polylines as thin lines, filled faces as triangles, each in the device colour of the traits
// in force. Geometry is cut to the device (with a margin) in doubles before it is rounded to
// pixels, so that far-off points keep their direction.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/simplifier/hidden_line_remover.h"
#include "kit/gi/simplifier/linetyper.h"
#include "kit/gs/base_view.h"
#include "kit/gs/properties_direct_output.h"

class QvGsBitmapVectorizeDevice;

class QvGsBitmapVectorizeView : public QvGsBaseVectorizeView, public QvGsPropertiesDirectRenderOutput {
 public:
  // The hidden-line stage is made through its class: code 254 while it is not registered.
  QvGsBitmapVectorizeView();

  void beginViewVectorization() override;
  // In the hidden-line mode the stage hands on the visible pieces of what it collected.
  void endViewVectorization() override;
  // Modes -1 (extents) and 0 (wireframe) are kept, and 2 (hidden lines) while the device
  // removes hidden lines; every other draws as 1. Nothing is invalidated.
  void setRenderMode(std::int32_t mode) override;
  // The hidden-line mode draws for hidden lines; the others as the base view.
  std::uint32_t regenerationKind() const override;
  // The device colour primitives are drawn in now. A colour index outside the device's
  // logical palette draws in the foreground colour and is counted.
  std::uint32_t currentColor();
  // The device width lines are drawn with now: the lineweight in force through the view's
  // lineweights (thin for one past the view's table).
  std::int32_t currentWidth();
  // Straight onto the device's picture (all but output 2), clipped as the view's geometry is.
  void outputPoint(const QvGePoint3d& point, std::uint32_t color) override;
  void outputLine(const QvGePoint3d& from, const QvGePoint3d& to, std::uint32_t color) override;
  void outputTriangle(const QvGePoint3d* points, std::uint32_t color) override;
  void outputGouraudTriangle(const QvGePoint3d* points, const std::uint32_t* colors) override;
  void outputPolygon(std::int32_t count, const QvGePoint3d* points, std::uint32_t color) override;
  void outputGouraudPolygon(std::int32_t count, const QvGePoint3d* points, const std::uint32_t* colors) override;
  // Through the raster conversion at 24 bits (code 63 while it is not there).
  void outputImage(const QvGePoint3d* corners, const QvGiRasterImage& image,
                   const QvGePoint2d* coordinates) override;
  std::uint32_t supportedOutputs() const override { return 0xFB; }
  // Colour indices of the last update that were outside the device's palette.
  std::int32_t colorsOutsidePalette() const { return outsidePalette_; }

 protected:
  // The viewport properties refreshed from the view's viewport object for the viewport and its
  // background, and, but in render mode 0, displayed: the background reaches the picture
  // before the drawables.
  void displayViewportProperties() override;

 private:
  class RasterSink : public QvGiGeometrySimplifier {
   public:
    explicit RasterSink(QvGsBitmapVectorizeView& view) : view_(view) {}
    void polylineOut(std::int32_t count, const QvGePoint3d* points) override;
    // In wireframe a polygon whose traits say it is never filled is drawn as its closed
    // outline; any other is filled.
    void polygonAsShell(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal) override;
    // Flat in the colour in force; with true colours at the vertices, shaded between them;
    // within a raster image, textured by the image.
    void triangleOut(const std::int32_t* indices, const QvGeVector3d* normal) override;
    // The image (at 24 bits, or 32 with its transparency) becomes the device's texture, and
    // its outline (its boundary when given) is filled with it.
    void onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                       const QvGiRasterImage* image, const QvGePoint2d* boundary,
                       std::uint32_t boundaryCount, bool transparency, double brightness,
                       double contrast, double fade) override;

   private:
    // A line of one pixel, or a band of width (2 or more) with round ends.
    void segment(const QvGePoint3d& from, const QvGePoint3d& to, std::uint32_t color, std::int32_t width);
    // The ring cut to the device and filled as a fan: flat, textured or with the colours the
    // three corners of the triangle it was cut from give each point.
    void fillRing(const QvGePoint2d (&corners)[3], const std::uint32_t* colors);
    QvGsBitmapVectorizeView& view_;
    std::vector<QvGePoint2d> ring_, cut_;
  };
  QvGsBitmapVectorizeDevice& bitmapDevice() const;
  bool removesHiddenLines() const;

  RasterSink sink_{*this};
  QvSmartPtr<QvGiHLRemover> hidden_;
  // Lays the linetypes in force on what leaves the conveyor, in device units.
  QvGiLinetyperImpl dasher_;
  // The linetyper's output: into the hidden-line stage while it works, else into the sink.
  QvGiConveyorEntryPoint hiddenFeed_;
  std::int32_t outsidePalette_ = 0;
};
