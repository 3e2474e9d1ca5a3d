/*
 * Registers a creatable converter class and attaches one converter instance to the raster image
 * class, then undoes both on stop. The start has to come first: the class descriptor it keeps is
 * what the stop compares with the registered one to tell that this module did the registering.
 */
#include "kit/gs/raster/raster_module.h"

#include <utility>

#include "kit/gs/raster/raster_convert.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

QvRxObject* newConverter() { return new QvRxObjectImpl<QvRasterConvertPEImpl>(); }

}  // namespace

void QvRasterProcessingServicesImpl::startModule() {
  // Tested before anything changes, so a module refused here on its first start keeps a null
  // converterClass_ and its stop is refused as well.
  if (qvFindRegisteredClass(kQvRasterConvertClassName) != nullptr) qvRaise(eQvExtendedError);
  converterClass_ = qvRegisterClassDescriptor(QvString(kQvRasterConvertClassName), QvRasterConvertPE::staticClass(),
                                              &newConverter, 0, 0, 0, QvString(), QvString());
  converter_ = QvRxObjectPtr::adopt(newConverter());
  if (dynamic_cast<QvRasterConvertPE*>(converter_.get()) == nullptr)
    throw QvError_NotThatKindOfClass(converter_->runtimeClass(), QvRasterConvertPE::staticClass());
  QvGiRasterImage::staticClass()->attachProtocolExtension(QvRasterConvertPE::staticClass(), converter_.get());
}

void QvRasterProcessingServicesImpl::stopModule() {
  // A module that did not start leaves what another one attached and registered alone.
  if (converterClass_ == nullptr || qvFindRegisteredClass(kQvRasterConvertClassName) != converterClass_)
    qvRaise(eQvNotInitializedYet);
  if (QvRxClass* images = QvGiRasterImage::staticClass()) {
    // Adopting the found extension drops its reference at the end of the block. A different
    // converter attached in the meantime stays in place.
    const QvRxObjectPtr attached = QvRxObjectPtr::adopt(images->findProtocolExtension(QvRasterConvertPE::staticClass()));
    if (attached.get() == converter_.get()) images->detachProtocolExtension(QvRasterConvertPE::staticClass());
  }
  converter_.release();
  // The member is cleared before the call is made, so a second stop is refused.
  qvUnregisterClassDescriptor(std::exchange(converterClass_, nullptr));
}

QvRxModule* qvRasterProcessorEntry(const QvString& name) {
  return new QvRxStaticModule<QvRasterProcessingServicesImpl>(name);
}
