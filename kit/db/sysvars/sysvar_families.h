// The value families of the header and dimension variables: how a family's getter stores the
// typed value in a result buffer and how its setter reads the value back out, and the getter
// and setter thunks made from a family and the database's typed accessors.
#pragma once

#include <cstdint>

#include "kit/db/core/database/database.h"
#include "kit/db/sysvars/sysvar_values.h"

namespace qv_sysvar_families {

struct Real {
  static void store(double value, QvResBuf& buffer) { qvSysVarRealToResBuf(value, buffer); }
  static double read(const QvResBuf& buffer, QvDbDatabase*) { return buffer.getDouble(); }
};
struct Angle {
  static void store(double value, QvResBuf& buffer) { qvSysVarAngleToResBuf(value, buffer); }
  static double read(const QvResBuf& buffer, QvDbDatabase*) { return buffer.getDouble(); }
};
struct Int16 {
  static void store(std::int16_t value, QvResBuf& buffer) { qvSysVarInt16ToResBuf(value, buffer); }
  static std::int16_t read(const QvResBuf& buffer, QvDbDatabase*) { return buffer.getInt16(); }
};
// A 32-bit value carried as 16 bits: its low 16 bits out, the 16-bit value sign-extended in.
struct Int16Wide {
  static void store(std::int32_t value, QvResBuf& buffer) { qvSysVarInt16ToResBuf(std::int16_t(value), buffer); }
  static std::int32_t read(const QvResBuf& buffer, QvDbDatabase*) { return buffer.getInt16(); }
};
// LOFTPARAM: shown as 16 bits, set from the low 8 bits sign-extended.
struct LoftParam {
  static void store(std::int32_t value, QvResBuf& buffer) { qvSysVarInt16ToResBuf(std::int16_t(value), buffer); }
  static std::int32_t read(const QvResBuf& buffer, QvDbDatabase*) { return buffer.getInt8(); }
};
struct Int32 {
  static void store(std::int32_t value, QvResBuf& buffer) { qvSysVarInt32ToResBuf(value, buffer); }
  static std::int32_t read(const QvResBuf& buffer, QvDbDatabase*) { return buffer.getInt32(); }
};
// A flag shown as the 16-bit 1 or 0 (any stored byte but 0 is 1).
struct Flag {
  static void store(std::uint8_t value, QvResBuf& buffer) { qvSysVarInt16ToResBuf(value != 0 ? 1 : 0, buffer); }
  static std::uint8_t read(const QvResBuf& buffer, QvDbDatabase*) { return buffer.getBool() ? 1 : 0; }
};
// A flag under its own type code.
struct FlagOwn {
  static void store(std::uint8_t value, QvResBuf& buffer) { qvSysVarBoolToResBuf(value != 0, buffer); }
  static std::uint8_t read(const QvResBuf& buffer, QvDbDatabase*) { return buffer.getBool() ? 1 : 0; }
};
template <class T>
struct ByteOf {
  static void store(T value, QvResBuf& buffer) { qvSysVarInt8ToResBuf(std::int8_t(value), buffer); }
  static T read(const QvResBuf& buffer, QvDbDatabase*) { return T(buffer.getInt8()); }
};
using Byte = ByteOf<std::int8_t>;
using UByte = ByteOf<std::uint8_t>;
struct Id {
  static void store(QvDbObjectId value, QvResBuf& buffer) { qvSysVarObjectIdToResBuf(value, buffer); }
  static QvDbObjectId read(const QvResBuf& buffer, QvDbDatabase* database) { return buffer.getObjectId(database); }
};
struct Color {
  static void store(const QvCmColor& value, QvResBuf& buffer) { qvSysVarColorToResBuf(value, buffer); }
  static QvCmColor read(const QvResBuf& buffer, QvDbDatabase*) { return qvSysVarColorValue(buffer); }
};
struct Text {
  static void store(const QvString& value, QvResBuf& buffer) { qvSysVarStringToResBuf(value, buffer); }
  static QvString read(const QvResBuf& buffer, QvDbDatabase*) { return buffer.getString(); }
};
struct Point2d {
  static void store(const QvGePoint2d& value, QvResBuf& buffer) { qvSysVarPoint2dToResBuf(value, buffer); }
  static QvGePoint2d read(const QvResBuf& buffer, QvDbDatabase*) {
    const QvGePoint3d point = buffer.getPoint3d();
    return QvGePoint2d(point.x, point.y);
  }
};
struct Date {
  static void store(const QvDateTime& value, QvResBuf& buffer) { qvSysVarDateToResBuf(value, buffer); }
};

// The getter of a variable: a new buffer holding (database->*get)() in the family's form.
template <class Family, auto get>
QvResBufPtr getter(QvDbDatabase* database) {
  QvResBufPtr buffer = QvResBuf::create(kQvResBufNone);
  Family::store((database->*get)(), *buffer);
  return buffer;
}

// The setter: the family's reading of the buffer handed to (database->*set).
template <class Family, auto set>
void setter(QvDbDatabase* database, const QvResBuf* value) {
  (database->*set)(Family::read(*value, database));
}

}  // namespace qv_sysvar_families
