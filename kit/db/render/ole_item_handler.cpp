#include "kit/db/render/ole_item_handler.h"

#include <algorithm>
#include <cstring>

#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/runtime.h"

QV_RX_DEFINE_MEMBERS(QvOleItemHandler, QvGiSelfGdiDrawable, QvOleItemHandler::constructInstance)
QV_RX_DEFINE_MEMBERS(QvOleItemHandlerBase, QvOleItemHandler, nullptr)

namespace {

constexpr std::uint32_t kReadPiece = 1u << 16;

// The bytes left in stream after its position.
std::uint64_t bytesLeft(QvStreamBuf* stream) {
  const std::uint64_t length = stream->length();
  const std::uint64_t position = stream->position();
  return length > position ? length - position : 0;
}

template <class T>
T readLittle(QvStreamBuf* stream) {
  std::uint8_t bytes[sizeof(T)];
  stream->getBytes(bytes, sizeof bytes);
  std::uint64_t value = 0;
  for (std::size_t i = sizeof bytes; i-- > 0;) value = (value << 8) | bytes[i];
  return T(value);
}

template <class T>
void writeLittle(QvStreamBuf* stream, T value) {
  std::uint8_t bytes[sizeof(T)];
  for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = std::uint8_t(std::uint64_t(value) >> (8 * i));
  stream->putBytes(bytes, sizeof bytes);
}

}  // namespace

QvRxObject* QvOleItemHandler::constructInstance() {
  const QvString name(u"QvOleItemHandler");
  QvSmartPtr<QvRxModule> module = qvDynamicLinker()->loadApplication(name, true);
  // A module that left the creation function as it was would bring this call back.
  const QvRxClass* cls = staticClass();
  if (module && cls != nullptr && cls->creationFunction() != &QvOleItemHandler::constructInstance) {
    module.release();
    return newInstance().detach();
  }
  return qvMakeSimplestOleHandler().detach();
}

void QvOleItemHandlerBase::assignFrom(const QvRxObject*) { qvRaise(eQvNotApplicable); }

void QvOleItemHandlerBase::drawOnDevice(void*, const QvDeviceRect&, const QvDeviceRect&) const {}

void QvOleItemHandlerBase::load(QvStreamBuf* stream) {
  if (bytesLeft(stream) < kHeaderBytes) qvRaise(eQvObjectImproperlyRead);
  headerValue1_ = readLittle<std::uint32_t>(stream);
  itemNumber_ = readLittle<std::uint32_t>(stream);
  headerValue3_ = readLittle<std::uint32_t>(stream);
  headerValue4_ = readLittle<std::uint16_t>(stream);
  headerValue5_ = readLittle<std::uint32_t>(stream);
  const auto size = readLittle<std::uint32_t>(stream);
  if (size > bytesLeft(stream)) qvRaise(eQvObjectImproperlyRead);
  readData(size, stream);
}

void QvOleItemHandlerBase::save(QvStreamBuf* stream) const {
  writeLittle(stream, headerValue1_);
  writeLittle(stream, itemNumber_);
  writeLittle(stream, headerValue3_);
  writeLittle(stream, headerValue4_);
  writeLittle(stream, headerValue5_);
  writeLittle(stream, dataSize());
  writeData(stream);
}

QvSmartPtr<QvOleItemHandlerBase> QvOleItemHandlerBase::cast(const QvRxObject* object) {
  if (object == nullptr || staticClass() == nullptr) return nullptr;
  return QvSmartPtr<QvOleItemHandlerBase>::adopt(
      static_cast<QvOleItemHandlerBase*>(object->queryProtocol(staticClass())));
}

void QvOleItemSimplestHandler::writeData(QvStreamBuf* stream) const {
  if (!data_.isEmpty()) stream->putBytes(data_.begin(), data_.length());
}

void QvOleItemSimplestHandler::readData(std::uint32_t count, QvStreamBuf* stream) {
  if (count > bytesLeft(stream)) qvRaise(eQvObjectImproperlyRead);
  // Grown piece by piece: a stream may announce more than it turns out to hold, and the array
  // never grows far past what was read.
  data_.resize(0);
  for (std::uint32_t done = 0; done < count;) {
    const std::uint32_t piece = std::min(count - done, kReadPiece);
    data_.resize(done + piece);
    stream->getBytes(data_.mutableData() + done, piece);
    done += piece;
  }
}

QvOleItemHandlerPtr qvMakeSimplestOleHandler() {
  return QvRxObjectImpl<QvOleItemSimplestHandler, QvOleItemHandler>::createObject();
}
