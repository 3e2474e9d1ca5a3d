/*
 * Keeps a tagged value in which type_ says how value_ is to be read: setters write the value and
 * then the tag, and getters check the tag before they read. Colours and tables sit in container
 * objects inside value_, reached by unchecked casts that rely on the tag. Copying a table recurses
 * through setElement, qvNewGiVariantCopy and copyFrom, so nested tables are duplicated too. The
 * generic assignFrom and duplicate end in the same copyFrom.
 */
#include "kit/gi/gi_variant.h"

#include "kit/gi/core_class_members.h"
#include "kit/rx/error.h"

QV_GI_CORE_CLASS_MEMBERS(QvGiVariant, QvGiVariant, QvRxObject)

QvGiVariantPtr QvGiVariant::newInstance() { return QvRxObjectImpl<QvGiVariant>::createObject(); }

QvGiVariantPtr qvNewGiVariantCopy(const QvGiVariant& variant) {
  QvGiVariantPtr copy = QvGiVariant::newInstance();
  copy->copyFrom(variant);
  return copy;
}

// The match is exact and nothing is converted: a variant set with setInt(3) throws when read with
// asDouble.
void QvGiVariant::require(QvGiVariantType type) const {
  if (type_ != type) throw QvError_InvalidVariantType();
}

void QvGiVariant::setBool(bool value) {
  value_.setBool(value);
  type_ = variantBool;
}

void QvGiVariant::setInt(std::int32_t value) {
  value_.setInt32(value);
  type_ = variantInt;
}

void QvGiVariant::setDouble(double value) {
  value_.setDouble(value);
  type_ = variantDouble;
}

void QvGiVariant::setString(const QvString& value) {
  value_.setString(value);
  type_ = variantString;
}

void QvGiVariant::setColor(std::uint32_t color) {
  // The container is filled before value_ and type_ are touched, so if creating it throws, the old
  // value stays.
  auto container = QvRxObjectImpl<QvGiVariantColorContainer>::createObject();
  container->color = color;
  value_.setObject(container.get());
  type_ = variantColor;
}

bool QvGiVariant::asBool() const {
  require(variantBool);
  return value_.getBool();
}

std::int32_t QvGiVariant::asInt() const {
  require(variantInt);
  return value_.asInt32();
}

double QvGiVariant::asDouble() const {
  require(variantDouble);
  return value_.getDouble();
}

QvString QvGiVariant::asString() const {
  require(variantString);
  return value_.getString();
}

std::uint32_t QvGiVariant::asColor() const {
  require(variantColor);
  // The cast holds because setColor is the one place that sets variantColor, and it stores this
  // container class with it.
  return static_cast<const QvGiVariantColorContainer*>(value_.getObject().get())->color;
}

const QvGiVariantTableContainer& QvGiVariant::table() const {
  require(variantTable);
  return *static_cast<const QvGiVariantTableContainer*>(value_.getObject().get());
}

std::int32_t QvGiVariant::elementCount() const {
  return std::int32_t(table().elements.size());
}

QvGiVariantPtr QvGiVariant::elementAt(std::int32_t index, QvString& name) const {
  const auto& elements = table().elements;
  if (index < 0 || std::size_t(index) >= elements.size()) return nullptr;
  name = elements[std::size_t(index)].name;
  // This is the table's own variant, not a copy, so a change made through it shows in the table.
  return elements[std::size_t(index)].value;
}

QvGiVariantPtr QvGiVariant::findElement(const QvString& name) const {
  for (const QvGiVariantTableElem& element : table().elements)
    if (element.name == name) return element.value;
  return nullptr;
}

void QvGiVariant::setElement(const QvString& name, const QvGiVariant& value) {
  if (type_ != variantTable) {
    auto container = QvRxObjectImpl<QvGiVariantTableContainer>::createObject();
    value_.setObject(container.get());
    type_ = variantTable;
  }
  auto& elements = const_cast<QvGiVariantTableContainer&>(table()).elements;
  for (QvGiVariantTableElem& element : elements) {
    if (element.name == name) {
      // Copying into the existing variant keeps its place in the order, and pointers already
      // obtained from elementAt or findElement see the new value.
      element.value->copyFrom(value);
      return;
    }
  }
  elements.push_back({name, qvNewGiVariantCopy(value)});
}

void QvGiVariant::copyFrom(const QvGiVariant& other) {
  // Without this, a table copied onto itself would be emptied before its elements were read.
  if (&other == this) return;
  switch (other.type_) {
    case variantBool: setBool(other.asBool()); return;
    case variantInt: setInt(other.asInt()); return;
    case variantDouble: setDouble(other.asDouble()); return;
    case variantString: setString(other.asString()); return;
    case variantColor: setColor(other.asColor()); return;
    case variantTable: {
      // Held while copying: other may be an element of this variant's own table.
      const QvRxObjectPtr keep = other.value_.getObject();
      // setElement adds to a table that is already there, so the old one is dropped first;
      // otherwise names that only it had would survive the copy.
      value_.setBool(false);
      type_ = variantEmpty;
      for (const QvGiVariantTableElem& element : other.table().elements) setElement(element.name, *element.value);
      return;
    }
    default:
      value_.setBool(false);
      type_ = variantEmpty;
  }
}

bool QvGiVariant::isEqualTo(const QvGiVariant& other) const {
  if (type_ != other.type_) return false;
  switch (type_) {
    case variantBool: return asBool() == other.asBool();
    case variantInt: return asInt() == other.asInt();
    // There is no tolerance, and NaN makes the relation non-transitive: 1.0 equals NaN and NaN
    // equals 2.0, yet 1.0 differs from 2.0.
    case variantDouble: return !(asDouble() < other.asDouble() || asDouble() > other.asDouble());
    case variantColor: return asColor() == other.asColor();
    case variantString: return asString() == other.asString();
    case variantTable: {
      // Names are unique within a table, so with equal counts a search in one direction is enough.
      // Without the count test, {a, b} would equal {a, b, c}.
      if (elementCount() != other.elementCount()) return false;
      for (const QvGiVariantTableElem& element : table().elements) {
        const QvGiVariantPtr match = other.findElement(element.name);
        if (!match || !element.value->isEqualTo(*match)) return false;
      }
      return true;
    }
    default: return true;
  }
}

void QvGiVariant::assignFrom(const QvRxObject* other) {
  if (other == nullptr) throw QvError(eQvNullObjectPointer);
  const auto* variant = dynamic_cast<const QvGiVariant*>(other);
  // This call must not return, since the next line dereferences variant.
  if (variant == nullptr) qvRaiseNotThatKindOfClass(other->runtimeClass(), staticClass());
  copyFrom(*variant);
}

QvRxObjectPtr QvGiVariant::duplicate() const { return QvRxObjectPtr(qvNewGiVariantCopy(*this).get()); }
