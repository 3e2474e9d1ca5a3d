// Graphics-system modules: QvGsModule is the factory of one kind of output (devices and the
// views that draw into them); QvGsBaseModule is the base a concrete module derives from,
// supplying only the four object-creation operations.
#pragma once

#include <vector>

#include "kit/rx/rx_module.h"
#include "kit/rx/rx_object.h"

class QvGsBaseVectorizeDevice;
class QvGsBaseVectorizeView;
using QvGsDevicePtr = QvSmartPtr<QvGsBaseVectorizeDevice>;
using QvGsViewPtr = QvSmartPtr<QvGsBaseVectorizeView>;

// Told of every view a module creates.
class QvGsModuleReactor : public QvRxObject {
 public:
  virtual void onViewCreated(QvGsBaseVectorizeView* view) = 0;
};
using QvGsModuleReactorPtr = QvSmartPtr<QvGsModuleReactor>;

class QvGsModule : public QvRxModule {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // A screen device of this module.
  virtual QvGsDevicePtr createDevice() = 0;
  // An off-screen bitmap device; none here.
  virtual QvGsDevicePtr createBitmapDevice() { return {}; }
  // A reactor is held once (a second add of the same one does nothing); removing one that is
  // not held does nothing.
  void addReactor(QvGsModuleReactor* reactor);
  void removeReactor(QvGsModuleReactor* reactor);

 protected:
  // Each reactor held when the view was made and still held when its turn comes hears of it.
  void tellViewCreated(QvGsBaseVectorizeView* view);

 private:
  std::vector<QvGsModuleReactorPtr> reactors_;
};

class QvGsBaseModule : public QvGsModule {
 public:
  // While the module runs it holds one use of the graphics system's own module, "TL_Gs.dll"
  // (loaded by the first module to start).
  void startModule() override;
  void stopModule() override;
  // The device the module makes, holding a reference to this module.
  QvGsDevicePtr createDevice() override;
  QvGsDevicePtr createBitmapDevice() override;
  // A new view of the module's view class, holding a reference to this module.
  QvGsViewPtr createView();

 protected:
  // Each a new object holding one reference (adopted by the caller).
  virtual QvGsBaseVectorizeDevice* createDeviceObject() = 0;
  virtual QvGsBaseVectorizeView* createViewObject() = 0;
  virtual QvGsBaseVectorizeDevice* createBitmapDeviceObject() = 0;
  virtual QvGsBaseVectorizeView* createBitmapViewObject() = 0;

 private:
  QvGsDevicePtr adoptDevice(QvGsBaseVectorizeDevice* device);
  bool started_ = false;
};
