// The view of a bitmap device: what leaves its conveyor (in device coordinates) is dashed by
// the linetyper, broken down by a geometry simplifier and drawn by the device's rasteriser:
// polylines as thin lines, filled faces as triangles, each in the device colour of the traits
// in force. Geometry is cut to the device (with a margin) in doubles before it is rounded to
// pixels, so that far-off points keep their direction.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/simplifier/linetyper.h"
#include "kit/gs/base_view.h"

class QvGsBitmapVectorizeDevice;

class QvGsBitmapVectorizeView : public QvGsBaseVectorizeView {
 public:
  QvGsBitmapVectorizeView();

  void beginViewVectorization() override;
  // Modes -1 (extents) and 0 (wireframe) are kept; every other draws as 1: there is no
  // hidden-line stage to draw mode 2 with. Nothing is invalidated.
  void setRenderMode(std::int32_t mode) override;
  // The device colour primitives are drawn in now. A colour index outside the device's
  // logical palette draws in the foreground colour and is counted.
  std::uint32_t currentColor();
  // Colour indices of the last update that were outside the device's palette.
  std::int32_t colorsOutsidePalette() const { return outsidePalette_; }

 private:
  class RasterSink : public QvGiGeometrySimplifier {
   public:
    explicit RasterSink(QvGsBitmapVectorizeView& view) : view_(view) {}
    void polylineOut(std::int32_t count, const QvGePoint3d* points) override;
    void triangleOut(const std::int32_t* indices, const QvGeVector3d* normal) override;

   private:
    void segment(const QvGePoint3d& from, const QvGePoint3d& to, std::uint32_t color);
    QvGsBitmapVectorizeView& view_;
    std::vector<QvGePoint2d> ring_, cut_;
  };
  QvGsBitmapVectorizeDevice& bitmapDevice() const;

  RasterSink sink_{*this};
  QvGiLinetyper linetyper_;
  std::int32_t outsidePalette_ = 0;
};
