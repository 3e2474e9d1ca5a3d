// A field row's value: its kind, the slot it is kept in while it travels between a record and a
// filer, and the conversions between a member's C++ type and that slot.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/color.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector2d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/wide_string.h"

// How a row's value is kept, and so how its DWG item and DXF group are filed:
//   Bool       a flag (DWG B)
//   UInt8      a byte (RC; a 16-bit DXF group)
//   Int16      a 16-bit value (BS)
//   Int32      a 32-bit value (BL)
//   Real       a real (BD)
//   Angle      a real in radians (BD; degrees in DXF)
//   Text       a text (T)
//   Id         a reference (a handle of the row's reference kind; a DXF id)
//   Point2d    x and y (2RD)
//   Point3d    x, y and z (3BD); x and y alone in the R12 form of the flat versions
//   Vector2d   a direction in a plane (2RD)
//   Vector3d   a direction (3BD)
//   Normal     a plane's normal: 3BD whose x and y both 0 make z a unit, or the extrusion form;
//              audited when read (a length off 1 is normalised and reported); left out of the
//              R12 form of the flat versions
//   Thickness  a real along the normal (the thickness form from version 22: a flag for 0.0)
//   Colour     a colour (the DWG colour of the version; DXF 62, 420, 430)
//   Hand       filed by the row's own functions only
enum class QvFieldType : std::uint8_t {
  kBool,
  kUInt8,
  kInt16,
  kInt32,
  kReal,
  kAngle,
  kText,
  kId,
  kPoint2d,
  kPoint3d,
  kVector3d,
  kVector2d,
  kNormal,
  kThickness,
  kColour,
  kHand,
};

// A version range: the versions above `above` and up to `upTo`.
struct QvFieldVersions {
  int above = -1;
  int upTo = INT_MAX;
  constexpr bool has(int version) const { return version > above && version <= upTo; }
};
inline constexpr QvFieldVersions kQvEveryVersion{};
inline constexpr QvFieldVersions kQvNoVersion{INT_MAX, INT_MAX};

// A colour travels between a file and its member as it was read: QvCmColor's assignment applies
// the copy rule (refusing unknown methods and indexes), which is for colours a caller sets, not
// for the words a drawing stores.
inline void qvKeepColor(QvCmColor& to, const QvCmColor& from) {
  std::destroy_at(&to);
  std::construct_at(&to, from);
}

// A row's value in the slot its kind keeps it in.
struct QvFieldValue {
  std::int32_t integer = 0;  // Bool, UInt8, Int16, Int32
  double real = 0.0;         // Real, Angle, Thickness
  QvString text;             // Text
  QvDbObjectId id;           // Id
  QvGePoint3d point;         // Point2d (z 0), Point3d
  QvGeVector3d vector;       // Vector2d (z 0), Vector3d, Normal
  QvCmColor color;           // Colour

  // Made in place, so that a row list's defaults are constant and the list is kept in the
  // program's data as built (no start-up writes into it). The members a designator leaves out
  // take their own initialisers, as meant (the warning about them is off for these lines).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
  static constexpr QvFieldValue of(std::int32_t value) { return {.integer = value}; }
  static constexpr QvFieldValue of(double value) { return {.real = value}; }
  static QvFieldValue of(const QvString& value) {
    QvFieldValue made;
    made.text = value;
    return made;
  }
  static constexpr QvFieldValue of(QvDbObjectId value) { return {.id = value}; }
  static constexpr QvFieldValue of(const QvGePoint3d& value) { return {.point = value}; }
  static constexpr QvFieldValue of(const QvGeVector3d& value) { return {.vector = value}; }
#pragma GCC diagnostic pop
  static QvFieldValue of(const QvCmColor& value) {
    QvFieldValue made;
    qvKeepColor(made.color, value);
    return made;
  }
};

// A member's value in its slot, by the member's C++ type.
inline constexpr QvFieldValue qvFieldValueOf(bool value) { return QvFieldValue::of(std::int32_t(value)); }
inline constexpr QvFieldValue qvFieldValueOf(std::uint8_t value) { return QvFieldValue::of(std::int32_t(value)); }
inline constexpr QvFieldValue qvFieldValueOf(std::int16_t value) { return QvFieldValue::of(std::int32_t(value)); }
inline constexpr QvFieldValue qvFieldValueOf(std::int32_t value) { return QvFieldValue::of(value); }
inline constexpr QvFieldValue qvFieldValueOf(std::uint32_t value) { return QvFieldValue::of(std::int32_t(value)); }
inline constexpr QvFieldValue qvFieldValueOf(double value) { return QvFieldValue::of(value); }
inline QvFieldValue qvFieldValueOf(const QvString& value) { return QvFieldValue::of(value); }
inline constexpr QvFieldValue qvFieldValueOf(QvDbObjectId value) { return QvFieldValue::of(value); }
inline constexpr QvFieldValue qvFieldValueOf(const QvGePoint2d& value) { return QvFieldValue::of(QvGePoint3d(value.x, value.y, 0.0)); }
inline constexpr QvFieldValue qvFieldValueOf(const QvGePoint3d& value) { return QvFieldValue::of(value); }
inline constexpr QvFieldValue qvFieldValueOf(const QvGeVector2d& value) { return QvFieldValue::of(QvGeVector3d(value.x, value.y, 0.0)); }
inline constexpr QvFieldValue qvFieldValueOf(const QvGeVector3d& value) { return QvFieldValue::of(value); }
inline QvFieldValue qvFieldValueOf(const QvCmColor& value) { return QvFieldValue::of(value); }

// Whether the reals of a value are finite (what setters of reals, points and vectors take).
inline bool qvFieldIsFinite(const QvFieldValue& value) {
  const double reals[] = {value.real,     value.point.x,  value.point.y, value.point.z,
                          value.vector.x, value.vector.y, value.vector.z};
  for (double real : reals)
    if (!std::isfinite(real)) return false;
  return true;
}

// The value of a slot as a member of C++ type T holds it (T may name the member through a
// reference, as an element of an array does).
template <class T>
std::remove_cvref_t<T> qvFieldAs(const QvFieldValue& value) {
  using Plain = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<Plain, bool>) {
    return value.integer != 0;
  } else if constexpr (std::is_integral_v<Plain>) {
    return Plain(value.integer);
  } else if constexpr (std::is_floating_point_v<Plain>) {
    return value.real;
  } else if constexpr (std::is_same_v<Plain, QvString>) {
    return value.text;
  } else if constexpr (std::is_same_v<Plain, QvDbObjectId>) {
    return value.id;
  } else if constexpr (std::is_same_v<Plain, QvGePoint2d>) {
    return QvGePoint2d(value.point.x, value.point.y);
  } else if constexpr (std::is_same_v<Plain, QvGePoint3d>) {
    return value.point;
  } else if constexpr (std::is_same_v<Plain, QvGeVector2d>) {
    return QvGeVector2d(value.vector.x, value.vector.y);
  } else if constexpr (std::is_same_v<Plain, QvGeVector3d>) {
    return value.vector;
  } else {
    static_assert(std::is_same_v<Plain, QvCmColor>, "a field row keeps no value of this type");
    return value.color;
  }
}

// Stores a value read into its member (a colour as it was read).
template <class T, class U>
void qvFieldStore(T& to, U&& from) {
  if constexpr (std::is_same_v<T, QvCmColor>)
    qvKeepColor(to, from);
  else
    to = std::forward<U>(from);
}

// The C++ value of a row kind (what the positional row form hands its SET statement).
template <QvFieldType type>
auto qvFieldCast(const QvFieldValue& value) {
  if constexpr (type == QvFieldType::kBool) {
    return value.integer != 0;
  } else if constexpr (type == QvFieldType::kUInt8) {
    return std::uint8_t(value.integer);
  } else if constexpr (type == QvFieldType::kInt16) {
    return std::int16_t(value.integer);
  } else if constexpr (type == QvFieldType::kInt32) {
    return value.integer;
  } else if constexpr (type == QvFieldType::kReal || type == QvFieldType::kAngle ||
                       type == QvFieldType::kThickness) {
    return value.real;
  } else if constexpr (type == QvFieldType::kText) {
    return value.text;
  } else if constexpr (type == QvFieldType::kPoint2d) {
    return QvGePoint2d(value.point.x, value.point.y);
  } else if constexpr (type == QvFieldType::kPoint3d) {
    return value.point;
  } else if constexpr (type == QvFieldType::kVector2d) {
    return QvGeVector2d(value.vector.x, value.vector.y);
  } else if constexpr (type == QvFieldType::kVector3d || type == QvFieldType::kNormal) {
    return value.vector;
  } else if constexpr (type == QvFieldType::kColour) {
    return value.color;
  } else {
    return value.id;
  }
}
