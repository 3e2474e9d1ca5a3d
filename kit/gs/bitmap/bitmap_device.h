// The bitmap devices: QvGsBitmapVectorizeDevice renders its views into its own 24-bit picture
// (the pixel buffer, which is also its raster image); ExBitmapDevice is the off-screen device
// the module hands out, whose picture is read at the depth set as its bits per pixel.
#pragma once

#include <cstdint>

#include "kit/gs/base_device.h"
#include "kit/gs/device_properties.h"
#include "kit/gs/bitmap/pixel_buffer.h"

class QvGsBitmapVectorizeDevice : public QvGsBaseVectorizeDevice {
 public:
  QvGsBitmapVectorizeDevice();
  // When a view needs drawing, the picture is first sized to the device and cleared to the
  // background colour, and every view is drawn again.
  void update(QvGsPixelRect* changed) override;
  // Whether its views draw the hidden-line mode through their hidden-line stage (off at
  // first; without it they draw that mode in wireframe).
  void setRemovesHiddenLines(bool on) { removesHiddenLines_ = on; }
  bool removesHiddenLines() const { return removesHiddenLines_; }
  QvGsPixelBuffer& pixels() { return *pixels_; }
  const QvGsPixelBuffer& pixels() const { return *pixels_; }
  // The picture as a raster image that later updates show in.
  QvSmartPtr<QvGiRasterImage> picture() const;

 private:
  QvSmartPtr<QvGsPixelBuffer> pixels_;
  bool removesHiddenLines_ = false;
};

class ExBitmapDevice : public QvGsBitmapVectorizeDevice {
 public:
  // "DoubleBufferEnabled", "DrawSelection", "DrawDragging" (kept for the host), then
  // "RasterImage" (reading gives rasterImage(); writing takes a raster image or nothing and
  // ignores it, code 63 for another object) and "BitPerPixel" (a 32-bit integer, as
  // setBitsPerPixel). The dictionary holds a reference to the device.
  QvRxDictionaryPtr properties() override;
  QvCommonDeviceFlags& commonFlags() { return commonFlags_; }
  // Depths the picture can be read at: 1, 4, 8, 16, 24 and 32; code 5 for others, the value
  // unchanged.
  void setBitsPerPixel(std::int32_t bits);
  std::int32_t bitsPerPixel() const { return bitsPerPixel_; }
  // The picture at 24 bits or more; below, the picture converted to the depth with the
  // device's logical palette (through the raster conversion extension).
  QvSmartPtr<QvGiRasterImage> rasterImage() const;

 private:
  QvCommonDeviceFlags commonFlags_;
  std::int32_t bitsPerPixel_ = 24;
};
