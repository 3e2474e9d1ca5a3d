/*
 * Turns typed reads and writes into steps along a linked chain of result buffers. Stored values go
 * through append and fetched ones through take, which share one cursor and keep its position count
 * in step with it. An item carries only its group code, not which field it belongs to, so values
 * must be read in the order they were written. Points and vectors break down into single reals,
 * and references into handles that are resolved against the database on reading.
 */
#include "kit/db/hatch/hatch_xdata_filer.h"

#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/stream_buf.h"

namespace {

enum ItemCode : int { kRealItem = 1040, kShortItem = 1070, kLongItem = 1071, kHandleItem = 1005 };

}  // namespace

QvResBuf* HatchXDataFiler::append(int code) {
  QvResBufPtr item = QvResBuf::create(code);
  if (current_) {
    // The new item takes over the rest of the chain before the current one is linked to it; the
    // other way round the rest would be lost. Writing X at A in A-B gives A-X-B.
    item->setNext(current_->next().get());
    current_->setNext(item.get());
    ++position_;
  } else {
    // The first item of an empty chain becomes the start, so the position stays 0.
    start_ = item;
  }
  current_ = item;
  return item.get();
}

// Walks from the start and stops at the last item, so an offset past the end lands there and a
// negative one stays at the start. An origin other than the end counts from the start.
void HatchXDataFiler::seek(std::int64_t offset, int origin) {
  current_ = start_;
  position_ = 0;
  const bool toEnd = origin == kQvSeekFromEnd;
  for (std::int64_t i = 0; current_ && current_->next() && (toEnd || i < offset); ++i) {
    current_ = current_->next();
    ++position_;
  }
}

QvResBuf* HatchXDataFiler::take(int code, int orCode) {
  QvResBufPtr next = current_ ? current_->next() : QvResBufPtr();
  // Raised before the cursor moves, so a failed read leaves the position as it was. An orCode of 0
  // means no second code is accepted.
  if (!next || (next->typeCode() != code && (orCode == 0 || next->typeCode() != orCode))) qvRaise(eQvInvalidResBuf);
  current_ = next;
  ++position_;
  return next.get();
}

bool HatchXDataFiler::readBoolean() { return take(kShortItem)->getInt16() != 0; }
// Accepts a 32-bit item as well, whereas readInt32 does not accept a 16-bit one.
std::int16_t HatchXDataFiler::readInt16() { return take(kShortItem, kLongItem)->getInt16(); }
std::int32_t HatchXDataFiler::readInt32() { return take(kLongItem)->getInt32(); }
std::int64_t HatchXDataFiler::readInt64() { qvRaise(eQvNotApplicable); }
double HatchXDataFiler::readDouble() { return take(kRealItem)->getDouble(); }
QvDbHandle HatchXDataFiler::readHandle() { return take(kHandleItem)->getHandle(); }

QvGePoint2d HatchXDataFiler::readPoint2d() {
  // Read into a local first, because C++ does not fix the order in which arguments are evaluated
  // and two reads in one call could swap x and y.
  const double x = readDouble();
  return QvGePoint2d(x, readDouble());
}
QvGePoint3d HatchXDataFiler::readPoint3d() {
  const double x = readDouble();
  const double y = readDouble();
  return QvGePoint3d(x, y, readDouble());
}
QvGeVector2d HatchXDataFiler::readVector2d() {
  const QvGePoint2d p = readPoint2d();
  return QvGeVector2d(p.x, p.y);
}
QvGeVector3d HatchXDataFiler::readVector3d() {
  const QvGePoint3d p = readPoint3d();
  return QvGeVector3d(p.x, p.y, p.z);
}

QvDbObjectId HatchXDataFiler::readReference() { return take(kHandleItem)->getObjectId(database_); }

void HatchXDataFiler::writeBoolean(bool value) { append(kShortItem)->setInt16(value ? 1 : 0); }
void HatchXDataFiler::writeInt16(std::int16_t value) { append(kShortItem)->setInt16(value); }
void HatchXDataFiler::writeInt32(std::int32_t value) { append(kLongItem)->setInt32(value); }
void HatchXDataFiler::writeInt64(std::int64_t) { qvRaise(eQvNotApplicable); }
void HatchXDataFiler::writeDouble(double value) { append(kRealItem)->setDouble(value); }
void HatchXDataFiler::writeHandle(QvDbHandle value) { append(kHandleItem)->setHandle(value); }

void HatchXDataFiler::writePoint2d(const QvGePoint2d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
}
void HatchXDataFiler::writePoint3d(const QvGePoint3d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}
void HatchXDataFiler::writeVector2d(const QvGeVector2d& value) { writePoint2d(QvGePoint2d(value.x, value.y)); }
void HatchXDataFiler::writeVector3d(const QvGeVector3d& value) { writePoint3d(QvGePoint3d(value.x, value.y, value.z)); }

// A null id still writes an item, with handle 0, so the reads that follow stay in step.
void HatchXDataFiler::writeReference(QvDbObjectId id) { writeHandle(id.isNull() ? QvDbHandle(0) : id.handle()); }

// The cast of a null filer gives null, so the answer is then false.
bool qvIsHatchXDataFiler(const QvDbDwgFiler* filer) { return dynamic_cast<const HatchXDataFiler*>(filer) != nullptr; }
