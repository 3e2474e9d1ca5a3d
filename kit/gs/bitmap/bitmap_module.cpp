/*
 * Answers the factory calls for devices and views with newly allocated objects, returned as raw
 * pointers. The entry function wraps BitmapModule in a static module object that carries the name
 * passed in.
 */
#include "kit/gs/bitmap/bitmap_module.h"

#include "kit/gs/bitmap/bitmap_device.h"
#include "kit/gs/bitmap/self_drawing_view.h"

QvGsBaseVectorizeDevice* BitmapModule::createDeviceObject() {
  return new QvRxObjectImpl<ExBitmapDevice>();
}

QvGsBaseVectorizeView* BitmapModule::createViewObject() {
  return new QvRxObjectImpl<ExGsBitmapVectorizeView>();
}

QvGsBaseVectorizeDevice* BitmapModule::createBitmapDeviceObject() {
  return new QvRxObjectImpl<ExBitmapDevice>();
}

QvGsBaseVectorizeView* BitmapModule::createBitmapViewObject() {
  return new QvRxObjectImpl<ExGsBitmapVectorizeView>();
}

QvRxModule* qvBitmapModuleEntry(const QvString& name) {
  return new QvRxStaticModule<BitmapModule>(name);
}
