/*
 * Works out in eye space how much of an object's rectangle shows, then converts that visible part
 * twice: to device pixels for the bitmap the object paints into, and to output coordinates for
 * placing the bitmap. The object is told its whole rectangle as well, so it paints at full scale
 * and only the visible part lands in the bitmap. Painting has to come before the hand-over to the
 * output, which receives that same bitmap.
 */
#include "kit/gs/bitmap/self_drawing_view.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/extents3d.h"
#include "kit/gi/self_gdi_drawable.h"
#include "kit/gs/bitmap/gdi_bitmap.h"
#include "kit/rx/device_coordinates.h"

void ExGsBitmapVectorizeView::drawSelfDrawableDc(const QvGePoint3d& origin, const QvGeVector3d& u,
                                                 const QvGeVector3d& v, const QvGiSelfGdiDrawable* object,
                                                 bool deviceAligned, bool) {
  if (object == nullptr || renderMode() != 0) return;
  const QvGeTransform3d& m = modelToViewProc().modelToEye();
  const QvGeVector3d uE = qvTransformTimesVector3d(m, u), vE = qvTransformTimesVector3d(m, v);
  // A quarter turn still counts as aligned: u may run along y and v along x. Any other angle
  // leaves the object out without an error.
  if (deviceAligned) {
    const QvGeVector3d x{1, 0, 0}, y{0, 1, 0};
    const bool along = uE.isParallelWith(x) && vE.isParallelWith(y);
    const bool across = uE.isParallelWith(y) && vE.isParallelWith(x);
    if (!along && !across) return;
  }
  QvGePoint3d oE = origin;
  oE.applyTransform(m);
  QvGeExtents3d b;
  // From here on only this upright box counts, so a turned object is given the box round its four
  // corners.
  for (const QvGePoint3d& corner : {oE, oE + uE, oE + vE, oE + uE + vE}) b.addPoint(corner);
  const double hw = fieldWidth() / 2, hh = fieldHeight() / 2;
  QvGePoint3d low = b.minPoint(), high = b.maxPoint();
  if (high.x < -hw || high.y < -hh || low.x > hw || low.y > hh) return;
  const QvGeTransform3d e2d = eyeToDeviceMatrix(), d2e = e2d.inverted();
  const QvGsPixelRect& device = this->device()->deviceRect();
  QvGePoint3d q(device.xMin, device.yMin, 0), s(device.xMax, device.yMax, 0);
  q.applyTransform(d2e);
  s.applyTransform(d2e);
  // The device's y can run against the eye's, so the converted corners are sorted again before
  // they serve as limits.
  const QvGePoint3d qLow(std::min(q.x, s.x), std::min(q.y, s.y), 0);
  const QvGePoint3d sHigh(std::max(q.x, s.x), std::max(q.y, s.y), 0);
  if (high.x < qLow.x || high.y < qLow.y || low.x > sHigh.x || low.y > sHigh.y) return;
  // The visible part: cut to the field, then to the device.
  QvGePoint3d cLow(std::max({low.x, -hw, qLow.x}), std::max({low.y, -hh, qLow.y}), low.z);
  QvGePoint3d cHigh(std::min({high.x, hw, sHigh.x}), std::min({high.y, hh, sHigh.y}), high.z);
  // Where the image goes on the output.
  const QvGeTransform3d& t = eyeToOutputTransform();
  QvGePoint3d placed = cLow;
  placed.applyTransform(t);
  const QvGeVector3d across = qvTransformTimesVector3d(t, {cHigh.x - cLow.x, 0, 0});
  const QvGeVector3d upward = qvTransformTimesVector3d(t, {0, cHigh.y - cLow.y, 0});
  // The whole object's rectangle on the device.
  QvGePoint3d start = low;
  start.applyTransform(e2d);
  QvGeExtents3d extents;
  extents.addPoint(start);
  const QvGeVector3d d = high - low;
  const QvGeVector3d axes[3] = {{d.x, 0, 0}, {0, d.y, 0}, {0, 0, d.z}};
  // Each axis is added to the box's current minimum corner. With y flipped, a start of (10, 15)
  // and a size of 10 by 5 add (20, 15), then (10, 10).
  for (int k = 0; k < 3; ++k) {
    if (!(std::fabs(k == 0 ? d.x : k == 1 ? d.y : d.z) > 1e-200)) continue;
    extents.addPoint(extents.minPoint() + qvTransformTimesVector3d(e2d, axes[k]));
  }
  const QvDeviceRect target{qvDeviceUnit(extents.minPoint().x), qvDeviceUnit(extents.maxPoint().y),
                            qvDeviceUnit(extents.maxPoint().x), qvDeviceUnit(extents.minPoint().y)};
  QvGePoint3d dLow = cLow, dHigh = cHigh;
  dLow.applyTransform(e2d);
  dHigh.applyTransform(e2d);
  QvSmartPtr<GDI_BMP> bitmap =
      GDI_BMP::newBitmap(qvDeviceUnit(std::fabs(dHigh.x - dLow.x)), qvDeviceUnit(std::fabs(dHigh.y - dLow.y)));
  // No bitmap comes back for a part that rounds to 0 pixels either way.
  if (bitmap.isNull()) return;
  // The device point that lands on the bitmap's top-left pixel.
  bitmap->setWindowOrigin(qvDeviceUnit(std::min(dLow.x, dHigh.x)), qvDeviceUnit(std::min(dLow.y, dHigh.y)));
  const QvDeviceRect clip{bitmap->windowOriginX(), bitmap->windowOriginY(),
                          bitmap->windowOriginX() + std::int32_t(bitmap->widthInPixels()),
                          bitmap->windowOriginY() + std::int32_t(bitmap->heightInPixels())};
  object->drawOnDevice(bitmap.get(), target, clip);
  // The output takes the vectors of one pixel, hence the divisions. At one unit to the pixel, an
  // object from x 35 to 45 in a field ending at 40 gets a bitmap 5 pixels wide, while target stays
  // 10 wide.
  outputConnector().sink()->onRasterImage(placed, across / double(bitmap->widthInPixels()),
                                          upward / double(bitmap->heightInPixels()), bitmap.get(), nullptr, 0,
                                          false, 50.0, 50.0, 0.0);
}
