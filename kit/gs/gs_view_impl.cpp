/*
 * Borrows a view number from the device and returns it on rebinding or destruction, so the device
 * must outlive the view.
 */
#include "kit/gs/gs_view_impl.h"

QvGsViewImpl::~QvGsViewImpl() {
  if (device_ != nullptr && numbered_) device_->giveViewNumber(number_);
}

void QvGsViewImpl::init(QvGsBaseVectorizeDevice* device, const QvGsClientViewInfo* info) {
  if (device_ != nullptr && numbered_) device_->giveViewNumber(number_);
  device_ = device;
  numbered_ = device != nullptr;
  number_ = numbered_ ? device->takeViewNumber() : 0;
  if (info != nullptr) info_ = *info;
}
