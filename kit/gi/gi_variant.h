// QvGiVariant: one typed value of a generic texture's parameters: nothing, a boolean, an
// integer, a double, a colour, a string, or a table of named variants (which nest). The type
// numbers are stored in drawings: a stored variant is its type followed by its value.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/rx/rx_object.h"
#include "kit/rx/variant.h"
#include "kit/rx/wide_string.h"

class QvGiVariant;
using QvGiVariantPtr = QvSmartPtr<QvGiVariant>;

// A colour word (method in the high byte); a new one is true colour black.
class QvGiVariantColorContainer : public QvRxObject {
 public:
  std::uint32_t color = 0xC2000000;
};

// A table's element: its name and its value (held with a reference).
struct QvGiVariantTableElem {
  QvString name;
  QvGiVariantPtr value;
};

// A table's elements, in insertion order.
class QvGiVariantTableContainer : public QvRxObject {
 public:
  std::vector<QvGiVariantTableElem> elements;
};

class QvGiVariant : public QvRxObject {
 public:
  enum QvGiVariantType : std::int32_t {
    variantEmpty = 0,
    variantBool = 1,
    variantInt = 2,
    variantDouble = 3,
    variantColor = 4,
    variantString = 5,
    variantTable = 6,
  };

  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  static QvGiVariantPtr newInstance();

  QvGiVariantType type() const { return type_; }

  void setBool(bool value);
  void setInt(std::int32_t value);
  void setDouble(double value);
  void setString(const QvString& value);
  // A new colour container holding the word; the old value is released.
  void setColor(std::uint32_t color);

  // Each throws QvError_InvalidVariantType (68) for a variant of another type.
  bool asBool() const;
  std::int32_t asInt() const;
  double asDouble() const;
  QvString asString() const;
  std::uint32_t asColor() const;

  // Tables (each QvError_InvalidVariantType on another type). elementAt past the end answers
  // null and leaves name alone; findElement compares names with case.
  std::int32_t elementCount() const;
  QvGiVariantPtr elementAt(std::int32_t index, QvString& name) const;
  QvGiVariantPtr findElement(const QvString& name) const;
  // Makes this variant a table when it is none, then replaces the value of the element named
  // name in place, or appends a copy of value under that name.
  void setElement(const QvString& name, const QvGiVariant& value);

  // Deep copy: containers are never shared; a table without elements copies as empty.
  void copyFrom(const QvGiVariant& other);
  // Same type and value; doubles that are unordered (a NaN) count as equal; tables compare by
  // names and values, in any order.
  bool isEqualTo(const QvGiVariant& other) const;

  // Code 20 for null, 39 for an object of another class.
  void assignFrom(const QvRxObject* other) override;
  QvRxObjectPtr duplicate() const override;

 private:
  void require(QvGiVariantType type) const;
  const QvGiVariantTableContainer& table() const;

  QvGiVariantType type_ = variantEmpty;
  QvVariant value_;
};

// A new variant copying variant.
QvGiVariantPtr qvNewGiVariantCopy(const QvGiVariant& variant);
