// A value as a result-buffer chain, the form the table keeps cell values in for older files.
#include "kit/db/fields/value.h"

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/raise.h"

namespace {

// The type codes of the chain.
enum ChainType : int {
  kChainText = 1,
  kChainPoint = 11,
  kChainDataType = 90,
  kChainInteger = 91,
  kChainByteCount = 92,
  kChainFlags = 93,
  kChainUnitType = 94,
  kChainReal = 140,
  kChainFlag = 290,
  kChainFormat = 300,
  kChainDisplayText = 302,
  kChainBytes = 310,
  kChainObjectId = 330,
  kChainValueReal = 5001,
  kChainValuePoint2d = 5002,
  kChainValueInt16 = 5003,
  kChainValueAngle = 5004,
  kChainValueText = 5005,
  kChainValuePoint3d = 5009,
  kChainValueByteCount = 5010,
  kChainValueColor = 5011,
};

// An angle read from a chain keeps this unit type.
constexpr std::int32_t kAngleUnit = 2;
constexpr std::size_t kSecondsBytes = 8;

class ChainWriter {
 public:
  explicit ChainWriter(QvResBufPtr& head) : head_(head) {}
  QvResBuf& add(int type) {
    QvResBufPtr made = QvResBuf::create(type);
    QvResBuf* added = made.get();
    if (last_ == nullptr) head_ = std::move(made);
    else last_->setNext(std::move(made));
    last_ = added;
    return *last_;
  }

 private:
  QvResBufPtr& head_;
  QvResBuf* last_ = nullptr;
};

void writePayload(const QvValue& value, ChainWriter& chain) {
  switch (value.dataType()) {
    case kQvValueUnknown: chain.add(kChainInteger).setInt32(0); break;
    case kQvValueInt32: chain.add(kChainDataType).setInt32(value.valueImpl().asInt32()); break;
    case kQvValueReal: chain.add(kChainReal).setDouble(value.realValue()); break;
    case kQvValueText: chain.add(kChainText).setString(value.stringValue()); break;
    case kQvValueDate: {
      const std::int64_t seconds = value.dateValue();
      QvBinaryData bytes;
      for (std::size_t i = 0; i < kSecondsBytes; ++i) bytes.append(std::uint8_t(std::uint64_t(seconds) >> (8 * i)));
      chain.add(kChainByteCount).setInt32(std::int32_t(kSecondsBytes));
      chain.add(kChainBytes).setBinaryChunk(bytes);
      break;
    }
    case kQvValuePoint2d: {
      const QvGePoint3d point = value.pointValue();
      chain.add(kChainPoint).setPoint2d(QvGePoint2d(point.x, point.y));
      break;
    }
    case kQvValuePoint3d: chain.add(kChainPoint).setPoint3d(value.pointValue()); break;
    case kQvValueObjectId: chain.add(kChainObjectId).setObjectId(value.objectIdValue()); break;
    default: break;
  }
}

std::int64_t secondsOf(const QvBinaryData& bytes) {
  if (bytes.length() < kSecondsBytes) qvRaise(eQvObjectImproperlyRead);
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kSecondsBytes; ++i) bits |= std::uint64_t(bytes[i]) << (8 * i);
  return std::int64_t(bits);
}

}  // namespace

bool QvValue::writeResBufChain(QvResBufPtr& head) const {
  head = nullptr;
  ChainWriter chain(head);
  chain.add(kChainFlags).setInt32(impl_.flags);
  chain.add(kChainDataType).setInt32(impl_.dataType);
  if ((impl_.flags & kQvValueNotSet) == 0) writePayload(*this, chain);
  chain.add(kChainUnitType).setInt32(impl_.unitType);
  chain.add(kChainFormat).setString(impl_.format);
  chain.add(kChainDisplayText).setString(impl_.displayText);
  return true;
}

// The chain says an integer's and a date's kind only through the data type of its first 90:
// an integer comes as a second 90, a date as binary data. Both are taken when that data type
// announced them, so a chain written from such a value reads back to it.
bool QvValue::readResBufChain(const QvResBuf* head, QvDbDatabase* database) {
  std::int32_t announced = -1;
  for (const QvResBuf* buffer = head; buffer != nullptr; buffer = buffer->next().get())
    readResBufItem(*buffer, announced, database);
  finishResBufChain();
  return true;
}

void QvValue::readResBufItem(const QvResBuf& item, std::int32_t& announced, QvDbDatabase* database) {
  switch (item.typeCode()) {
    case kChainText:
    case kChainValueText: setString(item.getString()); break;
    case kChainPoint:
    case kChainValuePoint3d: setPoint3d(item.getPoint3d()); break;
    case kChainValuePoint2d: {
      const QvGePoint3d point = item.getPoint3d();
      setPoint2d(point.x, point.y);
      break;
    }
    case kChainInteger: setInt32(item.getInt32()); break;
    case kChainFlag: setInt32(item.getBool() ? 1 : 0); break;
    case kChainValueInt16: setInt32(item.getInt16()); break;
    case kChainValueColor: setInt32(std::int32_t(std::uint16_t(item.getColor().colorIndex()))); break;
    case kChainReal:
    case kChainValueReal: setDouble(item.getDouble()); break;
    case kChainValueAngle:
      setDouble(item.getDouble());
      impl_.unitType = kAngleUnit;
      break;
    case kChainDataType:
      if (announced < 0) announced = item.getInt32();
      else if (announced == kQvValueInt32) setInt32(item.getInt32());
      break;
    case kChainBytes:
      // Only a date keeps binary data; the byte count before it (92, 5010) is not needed,
      // the chunk knows its own length.
      if (impl_.dataType == kQvValueDate || announced == kQvValueDate) setDate(secondsOf(item.getBinaryChunk()));
      break;
    case kChainObjectId:
      if (database != nullptr) setObjectId(item.getObjectId(database));
      break;
    case kChainFlags: impl_.flags = item.getInt32(); break;
    case kChainUnitType: impl_.unitType = item.getInt32(); break;
    case kChainFormat: impl_.format = item.getString(); break;
    case kChainDisplayText: impl_.displayText = item.getString(); break;
    default: break;
  }
}

void QvValue::finishResBufChain() { impl_.flags &= ~kQvValueNotSet; }

void QvValue::readChainOf(const QvValue& source, QvDbDatabase* database) {
  const QvValueImpl& from = source.impl_;
  const std::int32_t flags = from.flags;
  if ((flags & kQvValueNotSet) != 0 || !qvValuePlainPayload(from.dataType)) {
    QvResBufPtr chain;
    source.writeResBufChain(chain);
    readResBufChain(chain.get(), database);
    return;
  }
  if (from.dataType == kQvValueInt32)
    setInt32(from.asInt32());
  else if (from.dataType == kQvValueReal)
    setDouble(source.realValue());
  else
    setString(source.stringValue());
  // The chain's flags come before its payload, whose storing clears kQvValueNotSet.
  impl_.flags = flags & ~kQvValueNotSet;
  impl_.unitType = from.unitType;
  impl_.format = from.format;
  impl_.displayText = from.displayText;
}
