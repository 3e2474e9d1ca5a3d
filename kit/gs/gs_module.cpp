#include "kit/gs/gs_module.h"

#include "kit/gi/core_class_members.h"
#include "kit/gs/base_device.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_module_object.h"

QV_GI_CORE_CLASS_MEMBERS(QvGsModule, QvGsModule, QvRxModule)

QvGsDevicePtr QvGsBaseModule::adoptDevice(QvGsBaseVectorizeDevice* device) {
  QvGsDevicePtr held = QvGsDevicePtr::adopt(device);
  if (held.isNull()) qvRaise(eQvNotThatKindOfClass);
  held->setModule(this);
  return held;
}

QvGsDevicePtr QvGsBaseModule::createDevice() { return adoptDevice(createDeviceObject()); }

QvGsDevicePtr QvGsBaseModule::createBitmapDevice() { return adoptDevice(createBitmapDeviceObject()); }

QvGsViewPtr QvGsBaseModule::createView() {
  QvGsViewPtr view = QvGsViewPtr::adopt(createViewObject());
  if (view.isNull()) qvRaise(eQvNotThatKindOfClass);
  view->setModule(this);
  return view;
}

void QvGsBaseModule::startModule() {
  if (started_) return;
  qvGsModuleAcquire();
  started_ = true;
}

void QvGsBaseModule::stopModule() {
  if (!started_) return;
  started_ = false;
  qvGsModuleRelease();
}
