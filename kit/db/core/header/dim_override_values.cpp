/*
 * Turns dimension variable values into typed items and reads such items back. The makers take
 * their group codes from the code set passed in, so the same functions serve override lists and
 * plain groups. The readers run their getter through one wrapper that turns the wrong-kind error
 * into false.
 */
#include "kit/db/core/header/dim_override_values.h"

#include "kit/db/core/header/dimension_info.h"
#include "kit/rx/result_codes.h"

namespace {

QvResBufPtr itemOf(int code) { return QvResBuf::create(code); }

QvResBufPtr integerItem(std::int16_t value, const QvDimValueCodes& codes) {
  QvResBufPtr item = itemOf(codes.integer);
  item->setInt16(value);
  return item;
}

// Runs read; false when it raised the wrong-kind error.
template <class Read>
bool tryRead(Read read) {
  // The getter raises before the assignment inside read happens, which is what leaves the caller's
  // value untouched on false.
  try {
    read();
    return true;
  } catch (const QvError_InvalidResBuf&) {
    return false;
  }
}

}  // namespace

QvResBuf* qvAppendDimDifferences(QvResBuf* tail, const QvDimensionInfo& values, const QvDimensionInfo& base,
                                 const QvDimValueCodes& codes) {
  // The code item is made without codes, so it stays a 1070 item even when the value uses the
  // plain set: a differing real then gives 1070, 40.
  const auto append = [&tail](int code, const QvResBufPtr& value) {
    tail = tail->setNext(qvInt16Item(code).get());
    tail = tail->setNext(value.get());
  };
#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, GROUP, ...) \
  if (!(values.FIELD == base.FIELD)) append(GROUP, QV_DIM_ITEM_##KIND(values.FIELD, codes));
#include "kit/db/core/header/dim_vars.def"
  return tail;
}

QvResBufPtr qvFlagItem(std::uint8_t value, const QvDimValueCodes& codes) { return integerItem(value != 0 ? 1 : 0, codes); }
QvResBufPtr qvByteItem(std::uint8_t value, const QvDimValueCodes& codes) { return integerItem(value, codes); }
// The mask keeps the low 16 bits and the cast restores the sign: -3 stays -3, while 70000 becomes
// 4464.
QvResBufPtr qvInt16Item(std::int32_t value, const QvDimValueCodes& codes) {
  return integerItem(std::int16_t(value & 0xffff), codes);
}
QvResBufPtr qvRealItem(double value, const QvDimValueCodes& codes) {
  QvResBufPtr item = itemOf(codes.real);
  item->setDouble(value);
  return item;
}
QvResBufPtr qvTextItem(const QvString& value, const QvDimValueCodes& codes) {
  QvResBufPtr item = itemOf(codes.text);
  item->setString(value);
  return item;
}
QvResBufPtr qvColorItem(const QvCmColor& value, const QvDimValueCodes& codes) {
  return integerItem(std::int16_t(value.colorIndex()), codes);
}
QvResBufPtr qvIdItem(QvDbObjectId value, const QvDimValueCodes& codes) {
  QvResBufPtr item = itemOf(codes.handle);
  item->setHandle(value.handle());
  return item;
}

bool qvTryReadFlag(std::uint8_t& value, const QvResBuf& item) {
  return tryRead([&] { value = item.getBool() ? 1 : 0; });
}
// An item can hold more than a byte: 200 reads as 200, but 256 reads as 0.
bool qvTryReadByte(std::uint8_t& value, const QvResBuf& item) {
  return tryRead([&] { value = std::uint8_t(item.getInt8()); });
}
bool qvTryReadInt16(std::int16_t& value, const QvResBuf& item) {
  return tryRead([&] { value = item.getInt16(); });
}
bool qvTryReadInt32(std::int32_t& value, const QvResBuf& item) {
  return tryRead([&] { value = item.getInt16(); });
}
bool qvTryReadReal(double& value, const QvResBuf& item) {
  return tryRead([&] { value = item.getDouble(); });
}
bool qvTryReadText(QvString& value, const QvResBuf& item) {
  return tryRead([&] { value = item.getString(); });
}
// A colour item is taken whole. An index goes through a local colour, so value changes only once
// both the read and the index store have succeeded.
bool qvTryReadColor(QvCmColor& value, const QvResBuf& item) {
  if (item.typeCode() == kQvResBufColor) {
    value = item.getColor();
    return true;
  }
  return tryRead([&] {
    QvCmColor color;
    color.setColorIndex(item.getInt16());
    value = color;
  });
}
bool qvTryReadId(QvDbObjectId& value, const QvResBuf& item, QvDbDatabase* database) {
  return tryRead([&] { value = item.getObjectId(database); });
}
