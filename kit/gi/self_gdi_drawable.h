// A drawable that paints itself straight onto a device (an OLE item, for one). The device
// hands over its context, the target rectangle in device units and the clip rectangle; the
// descriptor "QvGiSelfGdiDrawable" lives in the run time's core-class table.
#pragma once

#include "kit/rx/device_coordinates.h"
#include "kit/rx/rx_object.h"

class QvGiSelfGdiDrawable : public QvRxObject {
 public:
  // Null while the kit is stopped.
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // Paints the drawable into target on the device whose context is deviceContext, clipped to
  // clip.
  virtual void drawOnDevice(void* deviceContext, const QvDeviceRect& target, const QvDeviceRect& clip) const = 0;
};
