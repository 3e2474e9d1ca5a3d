/*
 * Hands out devices and views made by a concrete module's factory operations, each given a
 * reference to its module before the caller sees it. A new view is announced to the reactors
 * before it is returned. Starting and stopping bracket one use each of the drawing interfaces'
 * module and the graphics system's own.
 */
#include "kit/gs/gs_module.h"

#include <algorithm>

#include "kit/gi/core_class_members.h"
#include "kit/gi/module/gi_module.h"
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
  tellViewCreated(view.get());
  return view;
}

void QvGsModule::addReactor(QvGsModuleReactor* reactor) {
  if (reactor == nullptr) return;
  for (const QvGsModuleReactorPtr& held : reactors_)
    if (held.get() == reactor) return;
  reactors_.emplace_back(reactor);
}

void QvGsModule::removeReactor(QvGsModuleReactor* reactor) {
  for (auto held = reactors_.begin(); held != reactors_.end(); ++held)
    if (held->get() == reactor) {
      reactors_.erase(held);
      return;
    }
}

void QvGsModule::tellViewCreated(QvGsBaseVectorizeView* view) {
  // A callback may add or remove reactors, so the walk goes over a copy, which also keeps each
  // reactor alive until its turn.
  const std::vector<QvGsModuleReactorPtr> told = reactors_;
  for (const QvGsModuleReactorPtr& reactor : told) {
    const bool held = std::any_of(reactors_.begin(), reactors_.end(),
                                  [&](const QvGsModuleReactorPtr& r) { return r.get() == reactor.get(); });
    if (held) reactor->onViewCreated(view);
  }
}

void QvGsBaseModule::startModule() {
  if (started_) return;
  qvGiModuleAcquire();
  qvGsModuleAcquire();
  // Set last, so that a raise from either acquire leaves the module not started and a later stop
  // releases nothing.
  started_ = true;
}

void QvGsBaseModule::stopModule() {
  if (!started_) return;
  started_ = false;
  qvGsModuleRelease();
  qvGiModuleRelease();
}
