// One named setting kept as text with a schema byte; the variable dictionary of the
// named-object dictionary ("AcDbVariableDictionary") holds one per variable, keyed by the
// variable's name. The typed reads answer false when the text gives no value of the type.
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/ge/point2d.h"
#include "kit/rx/wide_string.h"

class QvDbDictionaryVarImpl : public QvDbObjectImpl {
 public:
  std::uint8_t schema = 0;
  QvString value;
};

class QvDbDictionaryVar : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbDictionaryVar)

  explicit QvDbDictionaryVar(QvDbDictionaryVarImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();

  std::uint8_t schema() const;
  void setSchema(std::uint8_t schema);
  QvString value() const;
  void setValue(const QvString& value);

  // The leading base-10 integer (no digits: 0); false for an empty value.
  bool valueAsInt(std::int32_t& out) const;
  bool valueAsBool(bool& out) const;
  // The leading real number (none: 0); false for an empty value.
  bool valueAsReal(double& out) const;
  // x, one separator character, y: true only when both numbers are there.
  bool valueAsPoint2d(QvGePoint2d& out) const;

  void setValueInt(std::int32_t value);
  void setValueBool(bool value);
  // Six digits after the point; a magnitude of 1e100 or more is refused naming the variable
  // (code 5 when it is in no database) and the value stays.
  void setValueReal(double value);
  // x and y so, joined by ";".
  void setValuePoint2d(const QvGePoint2d& value);

  QV_ROW_FILING_OVERRIDES;

 private:
  QvDbDictionaryVarImpl* varImpl() const { return static_cast<QvDbDictionaryVarImpl*>(impl()); }
  [[noreturn]] void refuseValue() const;
};
using QvDbDictionaryVarPtr = QvSmartPtr<QvDbDictionaryVar>;

// The variable the drawing keeps under name in the named-object dictionary's
// "AcDbVariableDictionary", open for read; null when it keeps none (or another kind of object)
// there.
QvDbDictionaryVarPtr qvDictionaryVariable(QvDbDatabase& database, const QvString& name);
