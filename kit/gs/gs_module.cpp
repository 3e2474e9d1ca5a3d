#include "kit/gs/gs_module.h"

#include "kit/gi/core_class_members.h"
#include "kit/gs/base_device.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_ext_accum.h"
#include "kit/gs/gs_view_protocol.h"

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
  if (!viewProtocolAttached_) viewProtocolAttached_ = qvAttachGsViewProtocol();
  if (!extAccumRegistered_) extAccumRegistered_ = qvRegisterGsExtAccum();
}

void QvGsBaseModule::stopModule() {
  if (extAccumRegistered_) qvUnregisterGsExtAccum();
  if (viewProtocolAttached_) qvDetachGsViewProtocol();
  extAccumRegistered_ = viewProtocolAttached_ = false;
}
