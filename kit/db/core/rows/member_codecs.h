// A row's DWG item filed straight from and into the C++ value a record keeps, without the value
// slot: the items qvWriteFieldDwg and qvReadFieldDwg file, byte for byte. The rows' own
// functions (one per row) call these, so that a row's tests of its kind and codec, which never
// change for the row, are branches of its own; the common kinds in their plain form go straight
// to their filer call, the rest through the slot.
#pragma once

#include <cstdint>
#include <type_traits>

#include "kit/db/core/object/object.h"
#include "kit/db/core/rows/field_codecs.h"

// The record a DWG read of a field of type names (in the audit's report): only a normal's read
// names its record (null: none).
inline QvDbObjectId qvRecordNamedByDwgRead(QvFieldType type, const QvDbObject* record) {
  return type == QvFieldType::kNormal && record != nullptr ? record->objectId() : QvDbObjectId();
}

namespace qv_member_codecs {

// Whether a value of type T fills the slot's integer (as qvFieldValueOf takes it).
template <class T>
inline constexpr bool kInteger = std::is_integral_v<T> || std::is_enum_v<T>;

// A slot's integer as a member of integral type T holds it (qvFieldAs).
template <class T>
T fromInteger(std::int32_t integer) {
  if constexpr (std::is_same_v<T, bool>)
    return integer != 0;
  else
    return T(integer);
}

// The slot's way, out of line: one copy for each type instead of one in each row's code.
template <class T>
[[gnu::noinline]] void writeThroughSlot(const QvFieldForm& form, const T& value, QvDbDwgFiler* filer) {
  qvWriteFieldDwg(form, qvFieldValueOf(value), filer);
}
template <class T>
[[gnu::noinline]] T readThroughSlot(const QvFieldForm& form, QvDbDwgFiler* filer, const QvDbObject* record) {
  return qvFieldAs<T>(qvReadFieldDwg(form, filer, qvRecordNamedByDwgRead(form.type, record)));
}

}  // namespace qv_member_codecs

// The item of value (of any type qvFieldValueOf takes), as qvWriteFieldDwg writes
// qvFieldValueOf(value).
template <class T>
void qvWriteDwgAs(const QvFieldForm& form, const T& value, QvDbDwgFiler* filer) {
  const QvFieldType type = form.type;
  if (form.dwg == QvDwgCodec::kPlain) {
    if constexpr (qv_member_codecs::kInteger<T>) {
      const std::int32_t integer = std::int32_t(value);
      if (type == QvFieldType::kInt16) return filer->writeInt16(std::int16_t(integer));
      if (type == QvFieldType::kInt32) return filer->writeInt32(integer);
      if (type == QvFieldType::kBool) return filer->writeBoolean(integer != 0);
      if (type == QvFieldType::kUInt8) return filer->writeUInt8(std::uint8_t(integer));
    } else if constexpr (std::is_floating_point_v<T>) {
      if (type == QvFieldType::kReal || type == QvFieldType::kAngle) return filer->writeDouble(double(value));
      if (type == QvFieldType::kThickness) return qvDwgWriteThickness(filer, double(value));
    } else if constexpr (std::is_same_v<T, QvString>) {
      if (type == QvFieldType::kText) return filer->writeString(value);
    } else if constexpr (std::is_same_v<T, QvDbObjectId>) {
      if (type == QvFieldType::kId) return qvWriteDwgReference(form.reference, value, filer);
    } else if constexpr (std::is_same_v<T, QvGePoint3d>) {
      if (type == QvFieldType::kPoint3d) return filer->writePoint3d(value);
    } else if constexpr (std::is_same_v<T, QvGeVector3d>) {
      if (type == QvFieldType::kVector3d) return filer->writeVector3d(value);
    } else if constexpr (std::is_same_v<T, QvCmColor>) {
      if (type == QvFieldType::kColour) return value.writeDwg(filer);
    }
  }
  qv_member_codecs::writeThroughSlot(form, value, filer);
}

// The item read as a value of type T: what qvFieldAs<T> makes of the value qvReadFieldDwg
// reads (a Normal audited for context's record).
template <class T, class Context>
T qvReadDwgAs(const QvFieldForm& form, QvDbDwgFiler* filer, const Context& context) {
  const QvFieldType type = form.type;
  if (form.dwg == QvDwgCodec::kPlain) {
    using qv_member_codecs::fromInteger;
    if constexpr (std::is_integral_v<T>) {
      if (type == QvFieldType::kInt16) return fromInteger<T>(filer->readInt16());
      if (type == QvFieldType::kInt32) return fromInteger<T>(filer->readInt32());
      if (type == QvFieldType::kBool) return fromInteger<T>(filer->readBoolean());
      if (type == QvFieldType::kUInt8) return fromInteger<T>(filer->readUInt8());
    } else if constexpr (std::is_same_v<T, double>) {
      if (type == QvFieldType::kReal || type == QvFieldType::kAngle) return filer->readDouble();
      if (type == QvFieldType::kThickness) return qvDwgReadThickness(filer);
    } else if constexpr (std::is_same_v<T, QvString>) {
      if (type == QvFieldType::kText) return filer->readString();
    } else if constexpr (std::is_same_v<T, QvDbObjectId>) {
      if (type == QvFieldType::kId) return qvReadDwgReference(form.reference, filer);
    } else if constexpr (std::is_same_v<T, QvGePoint3d>) {
      if (type == QvFieldType::kPoint3d) return filer->readPoint3d();
    } else if constexpr (std::is_same_v<T, QvGeVector3d>) {
      if (type == QvFieldType::kVector3d) return filer->readVector3d();
    }
  }
  return qv_member_codecs::readThroughSlot<T>(form, filer, context.record);
}
