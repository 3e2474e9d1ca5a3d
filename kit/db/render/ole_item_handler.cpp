/*
 * Keeps an OLE item's header and data, and chooses which handler class serves a new frame. The
 * base handler files the 22 header bytes and leaves the data to the concrete handler through
 * dataSize, writeData and readData. Sizes announced by a stream are checked against what it has
 * left before data is read.
 */
#include "kit/db/render/ole_item_handler.h"

#include <algorithm>

#include "kit/db/render/ole_stream_values.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/runtime.h"
#include "kit/db/core/object/core_messages.h"

// A new QvOleItemHandler is therefore made by constructInstance until a module puts its own
// creation function in place; the base class registers none.
QV_RX_DEFINE_MEMBERS(QvOleItemHandler, QvGiSelfGdiDrawable, QvOleItemHandler::constructInstance)
QV_RX_DEFINE_MEMBERS(QvOleItemHandlerBase, QvOleItemHandler, nullptr)

namespace {

constexpr std::uint32_t kReadSlice = 1u << 16;

// The bytes left in stream after its position.
std::uint64_t bytesLeft(QvStreamBuf* stream) {
  const std::uint64_t length = stream->length();
  const std::uint64_t position = stream->position();
  // The comparison keeps the unsigned subtraction from wrapping to a huge count when the position
  // lies past the length.
  return length > position ? length - position : 0;
}


}  // namespace

QvRxObject* QvOleItemHandler::constructInstance() {
  QvSmartPtr<QvRxModule> module;
  try {
    module = qvDynamicLinker()->loadApplication(QvString(u"QvOleItemHandler"), true);
  } catch (const QvError&) {
    // No module to be had: the kit's own handler serves.
  }
  // A module that left the creation function as it was would bring this call back.
  const QvRxClass* cls = staticClass();
  // Only a replaced creation function is followed; otherwise newInstance would call this function
  // again without end.
  if (module && cls != nullptr && cls->creationFunction() != &QvOleItemHandler::constructInstance) {
    module.release();
    return newInstance().detach();
  }
  return qvMakeSimplestOleHandler().detach();
}

void QvOleItemHandlerBase::assignFrom(const QvRxObject*) { qvRaise(eQvNotApplicable); }

void QvOleItemHandlerBase::drawOnDevice(void*, const QvDeviceRect&, const QvDeviceRect&) const {}

void QvOleItemHandlerBase::load(QvStreamBuf* stream) {
  // Checked once for all six header values, so a short stream raises before any member changes. A
  // data size that is too large is found later, when the header members are already set.
  if (bytesLeft(stream) < kHeaderBytes) qvRaise(eQvObjectImproperlyRead);
  headerValue1_ = qvOleReadLittle<std::uint32_t>(stream);
  itemNumber_ = qvOleReadLittle<std::uint32_t>(stream);
  headerValue3_ = qvOleReadLittle<std::uint32_t>(stream);
  headerValue4_ = qvOleReadLittle<std::uint16_t>(stream);
  headerValue5_ = qvOleReadLittle<std::uint32_t>(stream);
  const auto size = qvOleReadLittle<std::uint32_t>(stream);
  if (size > bytesLeft(stream)) qvRaise(eQvObjectImproperlyRead);
  readData(size, stream);
}

void QvOleItemHandlerBase::save(QvStreamBuf* stream) const {
  qvOleWriteLittle(stream, headerValue1_);
  qvOleWriteLittle(stream, itemNumber_);
  qvOleWriteLittle(stream, headerValue3_);
  qvOleWriteLittle(stream, headerValue4_);
  qvOleWriteLittle(stream, headerValue5_);
  // The size written here must equal the number of bytes writeData puts out, since load passes it
  // to readData as the count.
  qvOleWriteLittle(stream, dataSize());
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
  // load has made this check already; it is repeated for callers that come to readData directly.
  if (count > bytesLeft(stream)) qvRaise(eQvObjectImproperlyRead);
  // Grown a slice at a time: a stream may announce more than it turns out to hold, and the array
  // never grows far past what was read.
  data_.resize(0);
  for (std::uint32_t done = 0; done < count;) {
    const std::uint32_t slice = std::min(count - done, kReadSlice);
    // For a count of 150000 the array grows to 65536, 131072 and then 150000 bytes, and each slice
    // is filled before the next is added.
    data_.resize(done + slice);
    stream->getBytes(data_.mutableData() + done, slice);
    done += slice;
  }
}

QvOleItemHandlerPtr qvMakeSimplestOleHandler() {
  return QvRxObjectImpl<QvOleItemSimplestHandler, QvOleItemHandler>::createObject();
}
