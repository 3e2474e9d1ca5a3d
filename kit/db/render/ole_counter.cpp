/*
 * Keeps a running number for OLE items in an object's ACAD xdata, as the 32-bit item right after
 * the text OLE COUNTER. qvFindOleCounter completes the chain in memory only; its callers change
 * the counter and store the whole chain back.
 */
#include "kit/db/render/ole_counter.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/render/ole_item_handler.h"

namespace {

constexpr char16_t kApplication[] = u"ACAD";
constexpr char16_t kMarker[] = u"OLE COUNTER";

QvResBufPtr item(int code, const char16_t* text) {
  QvResBufPtr made = QvResBuf::create(code);
  made->setString(QvString(text));
  return made;
}

QvResBufPtr zeroCounter() {
  QvResBufPtr made = QvResBuf::create(kQvXDataInt32);
  made->setInt32(0);
  return made;
}

// The marker pair appended after last; the new counter.
QvResBuf* appendMarker(QvResBuf* last) {
  QvResBuf* marker = last->setNext(item(kQvXDataText, kMarker).get());
  return marker->setNext(zeroCounter().get());
}

// The nesting count is lowered on both paths, so a failing setXData does not leave it raised.
void store(QvDbObject* object, const QvOleCounter& found) {
  object->adjustNestingCount(true);
  try {
    object->setXData(found.chain.get());
  } catch (...) {
    object->adjustNestingCount(false);
    throw;
  }
  object->adjustNestingCount(false);
}

}  // namespace

// The counter returned points into the chain returned with it, so the chain must be held while the
// counter is used.
QvOleCounter qvFindOleCounter(const QvDbObject* object) {
  QvResBufPtr chain = object->xData(QvString(kApplication));
  if (!chain) {
    chain = item(kQvXDataAppName, kApplication);
    QvResBuf* counter = appendMarker(chain.get());
    return {chain, counter};
  }
  QvResBuf* last = chain.get();
  for (QvResBuf* at = chain.get(); at != nullptr; at = at->next().get()) {
    last = at;
    if (at->typeCode() != kQvXDataText || at->getString() != QvString(kMarker)) continue;
    QvResBuf* following = at->next().get();
    if (following != nullptr && following->typeCode() == kQvXDataInt32) return {chain, following};
    QvResBufPtr counter = zeroCounter();
    // Linked before the marker lets go of the rest, which only the marker's link may be holding.
    counter->setNext(following);
    at->setNext(counter.get());
    return {chain, counter.get()};
  }
  return {chain, appendMarker(last)};
}

std::uint32_t qvNextOleCounter(QvDbObject* object) {
  const QvOleCounter found = qvFindOleCounter(object);
  // A new counter yields 1. Unsigned addition avoids signed overflow: 2147483648 follows
  // 2147483647 and is stored as a negative number.
  const std::uint32_t next = std::uint32_t(found.counter->getInt32()) + 1;
  found.counter->setInt32(std::int32_t(next));
  store(object, found);
  return next;
}

void qvRaiseOleCounter(QvDbObject* object, std::uint32_t value) {
  const QvOleCounter found = qvFindOleCounter(object);
  // Compared unsigned and never lowered: a counter of 5 ignores 3 and takes 9.
  if (std::uint32_t(found.counter->getInt32()) >= value) return;
  found.counter->setInt32(std::int32_t(value));
  store(object, found);
}

void qvRaiseOleCounterForItem(QvDbFiler* filer, const QvOleItemHandler* handler) {
  QvDbDatabase* database = filer->database();
  const QvSmartPtr<QvOleItemHandlerBase> base = QvOleItemHandlerBase::cast(handler);
  if (database == nullptr || !base) return;
  qvRaiseOleCounter(database, base->itemNumber());
}
