/*
 * Supplies the parts of the forwarding image that need more than one call: the null check behind
 * the forwarded queries, the setters' cast to QvGiRasterImageParam, and the duplicate.
 */
#include "kit/gi/raster_image_source_wrapper.h"

#include "kit/rx/error.h"

const QvGiRasterImage& QvGiRasterImageSourceWrapper::required() const {
  if (source_.isNull()) throw QvError(eQvNullObjectPointer);
  return *source_;
}

std::uint32_t QvGiRasterImageSourceWrapper::settableKinds() const {
  const auto param = QvSmartPtr<QvGiRasterImageParam>::cast(source_.get());
  // A source that is no QvGiRasterImageParam adds no bits, which leaves kQvGiSetsOriginKind alone.
  return (param.isNull() ? 0u : param->settableKinds()) | kQvGiSetsOriginKind;
}

void QvGiRasterImageSourceWrapper::setAuxiliaryKind(std::int32_t kind) {
  const auto param = QvSmartPtr<QvGiRasterImageParam>::cast(source_.get());
  // The kind is written into the source itself, so other holders of that source see it too; a
  // source that cannot take it is left unchanged.
  if (!param.isNull()) param->setAuxiliaryKind(kind);
}

QvRxObjectPtr QvGiRasterImageSourceWrapper::duplicate() const {
  auto copy = QvRxObjectImpl<QvGiRasterImageSourceWrapper>::createObject();
  if (!source_.isNull()) {
    const QvRxObjectPtr sourceCopy = source_->duplicate();
    copy->setSource(QvSmartPtr<QvGiRasterImage>(sourceCopy).get());
  }
  // The origin kind lives in the wrapper, so duplicating the source does not bring it along.
  copy->setOriginKind(originKind_);
  return QvRxObjectPtr(copy.get());
}

void QvGiRasterImageSourceWrapper::assignFrom(const QvRxObject*) {
  throw QvError(eQvNotApplicable);
}
