#include "kit/gs/raster/raster_module.h"

#include "kit/gs/raster/raster_convert.h"
#include "kit/rx/rx_class.h"

void QvRasterProcessingServicesImpl::startModule() {
  converter_ = QvRxObjectPtr::adopt(new QvRxObjectImpl<QvRasterConvertPEImpl>());
  QvGiRasterImage::staticClass()->attachProtocolExtension(QvRasterConvertPE::staticClass(), converter_.get());
}

void QvRasterProcessingServicesImpl::stopModule() {
  if (QvRxClass* images = QvGiRasterImage::staticClass())
    images->detachProtocolExtension(QvRasterConvertPE::staticClass());
  converter_.release();
}

QvRxModule* qvRasterProcessorEntry(const QvString& name) {
  return new QvRxStaticModule<QvRasterProcessingServicesImpl>(name);
}
