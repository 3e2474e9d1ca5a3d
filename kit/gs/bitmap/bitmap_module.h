// "WinBitmap.gs": the graphics-system module whose devices render into a 24-bit picture.
// Its screen and bitmap devices are both off-screen bitmap devices here (no window system is
// bound), and its views are bitmap views.
#pragma once

#include "kit/gs/base_view.h"  // the device and view types the module hands out

inline constexpr char16_t kQvBitmapModuleName[] = u"WinBitmap.gs";

class BitmapModule : public QvGsBaseModule {
 protected:
  QvGsBaseVectorizeDevice* createDeviceObject() override;
  QvGsBaseVectorizeView* createViewObject() override;
  QvGsBaseVectorizeDevice* createBitmapDeviceObject() override;
  QvGsBaseVectorizeView* createBitmapViewObject() override;
};

// The entry function of the static module map's row.
QvRxModule* qvBitmapModuleEntry(const QvString& name);
