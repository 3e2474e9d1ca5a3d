// What every view of a graphics-system device holds whatever draws it: the module that made
// it, the device it belongs to, the client's four words about it and its number on the device,
// and the two operations a view adds to those of the view interface: binding to a device and
// the extents of what it shows.
#pragma once

#include <cstdint>

#include "kit/ge/bound_block3d.h"
#include "kit/gs/base_device.h"

class QvGsBaseModule;

class QvGsViewImpl {
 public:
  QvGsViewImpl() = default;
  virtual ~QvGsViewImpl();
  QvGsViewImpl(const QvGsViewImpl&) = delete;
  QvGsViewImpl& operator=(const QvGsViewImpl&) = delete;

  // Binds the view to device (taking a view number from it, 0 without a device; a number held
  // before goes back to its device) and copies the client words when info is given.
  virtual void init(QvGsBaseVectorizeDevice* device, const QvGsClientViewInfo* info);
  // The extents of what the view shows; false when they have no size.
  virtual bool viewExtents(QvGeBoundBlock3d& box) = 0;

  QvGsBaseVectorizeDevice* device() const { return device_; }
  const QvGsClientViewInfo& clientInfo() const { return info_; }
  std::int32_t viewNumber() const { return number_; }
  QvGsBaseModule* module() const { return module_; }
  void setModule(QvGsBaseModule* module) { module_ = module; }

 protected:
  QvGsBaseModule* module_ = nullptr;
  QvGsBaseVectorizeDevice* device_ = nullptr;
  QvGsClientViewInfo info_;
  std::int32_t number_ = 0;
  bool numbered_ = false;
};
