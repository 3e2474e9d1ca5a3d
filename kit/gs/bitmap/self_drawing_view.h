// ExGsBitmapVectorizeView: the bitmap module's view, which also draws objects that paint
// themselves (QvGiSelfGdiDrawable, an OLE item for one). The visible part of the object's
// rectangle gets a GDI_BMP of that many device pixels; the object paints into it (the bitmap
// is its device context, with the window origin shifting the painting so that the visible part
// lands in the bitmap), and the bitmap goes on through the view's output as a raster image.
// Only a view drawing in 2D (render mode 0) draws such objects.
#pragma once

#include "kit/gs/bitmap/bitmap_view.h"

class ExGsBitmapVectorizeView : public QvGsBitmapVectorizeView {
 public:
  // deviceAligned: drawn only while the edges run along the device's axes. The clipping flag
  // is not used: the visible part is always cut to the field and the device. Code 308 for
  // device coordinates beyond the 32-bit range.
  void drawSelfDrawableDc(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                          const QvGiSelfGdiDrawable* object, bool deviceAligned, bool clipping) override;
};
