/*
 * Texts go to strings_ while that stream exists and inline into the base stream otherwise, so the
 * open calls choose the layout by creating or dropping it. References bypass both streams: writes
 * append to references_, reads walk it with readIndex_.
 */
#include "kit/db/module/dwg_proxy_filer.h"

#include "kit/rx/error.h"
#include "kit/rx/raise.h"

QvDwgProxyFiler::QvDwgProxyFiler(QvDbDatabase* database, std::int32_t formatVersion)
    : database_(database), formatVersion_(formatVersion) {}

void QvDwgProxyFiler::openForWrite(QvArray<std::uint8_t>* data, QvArray<std::uint8_t>* strings) {
  attachBuffer(data);
  strings_.reset();
  if (strings != nullptr) {
    strings_ = std::make_unique<QvDwgR21Stream>();
    strings_->attachBuffer(strings);
  }
  references_.clear();
  readIndex_ = 0;
}

void QvDwgProxyFiler::openForRead(const QvArray<std::uint8_t>* data, std::uint32_t dataBits,
                                  const QvArray<std::uint8_t>* strings, std::uint32_t stringBits) {
  init(data);
  setEndMark(dataBits);
  strings_.reset();
  if (strings != nullptr && stringBits != 0) {
    strings_ = std::make_unique<QvDwgR21Stream>();
    strings_->init(strings);
    strings_->setEndMark(stringBits);
  }
  // The list itself is kept, so references from an earlier write, or entries put in through
  // references(), replay from the first.
  readIndex_ = 0;
}

void QvDwgProxyFiler::close() {
  finishBuffer();
  if (strings_) strings_->finishBuffer();
  strings_.reset();
}

std::uint32_t QvDwgProxyFiler::stringBitCount() const {
  // Ask before close(), which drops the stream and makes this 0.
  return strings_ && strings_->isWriting() ? strings_->position() : 0;
}

int QvDwgProxyFiler::dwgVersion(int* maintenanceRelease) const {
  // For example, 0x0003001B gives release 3 and version 27; the unsigned cast keeps the shift from
  // copying a sign bit.
  if (maintenanceRelease != nullptr) *maintenanceRelease = int(std::uint32_t(formatVersion_) >> 16);
  return formatVersion_ & 0xFFFF;
}

void QvDwgProxyFiler::setController(QvDbFilerController*) { qvRaise(eQvNotApplicable); }

QvString QvDwgProxyFiler::readString() {
  return strings_ ? strings_->readString() : QvDwgStream::readString();
}

void QvDwgProxyFiler::writeString(const QvString& text) {
  if (strings_) return strings_->writeString(text);
  QvDwgStream::writeString(text);
}

QvDbObjectId QvDwgProxyFiler::nextReference() {
  if (readIndex_ >= references_.size()) qvRaise(eQvInvalidIndex);
  return references_[readIndex_++].id;
}
