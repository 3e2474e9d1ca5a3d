// The typed value a field keeps (and, later, table cells): a payload of one kind (a 32-bit
// integer, a real, a text, a date, a 2D or 3D point, an object id or raw bytes), the data type
// that says which, a unit type, the format that steers its display text, the display text
// last made, and flags. It files itself in the drawing format's layout: files before 2007 keep
// the data type and the payload only; 2007 and later add flags, unit type, format and display
// text (and in DXF the end marker).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/fields/field_variant.h"
#include "kit/ge/point3d.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbDwgFiler;
class QvResBuf;
class QvDbDxfFiler;

// What a value's payload is read as.
enum QvValueDataType : std::int32_t {
  kQvValueUnknown = 0,
  kQvValueInt32 = 1,
  kQvValueReal = 2,
  kQvValueText = 4,
  kQvValueDate = 8,  // seconds since 1 January 1970, universal time
  kQvValuePoint2d = 16,
  kQvValuePoint3d = 32,
  kQvValueObjectId = 64,
  kQvValueUntyped = 512,  // a new value's type; raw bytes when it has a payload
};

// Whether a payload of type is a plain integer, real or text: filed and read back as the one
// item of its kind, without a conversion of its own.
inline constexpr bool qvValuePlainPayload(std::int32_t type) {
  return type == kQvValueInt32 || type == kQvValueReal || type == kQvValueText;
}

// Flag bit: no payload has been stored.
inline constexpr std::int32_t kQvValueNotSet = 1;
// The seconds of a date value that holds no date (what the older files keep for one).
inline constexpr std::int64_t kQvNoDate = -1;

// The value's record: the payload (the field variant, of the kind the data type says: a 32-bit
// integer for 0 and 1, a real, a text, a 64-bit count of seconds, a 2D or 3D point, an object
// id, bytes for 512) and the rest. Reading state (the text pieces read so far, whether the
// payload read is complete, whether the end marker came) lives here too, so that the filing
// rows reach it.
struct QvValueImpl : QvFieldVariant {
  std::int32_t dataType = kQvValueUntyped;
  std::int32_t unitType = 0;
  QvString format;
  QvString displayText;
  std::int32_t flags = 3;

  QvString textRead;
  bool payloadDone = false;
  bool ended = false;
};

class QvValue : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvValue)

  QvValue() = default;
  static QvRxObject* constructInstance();

  std::int32_t dataType() const { return impl_.dataType; }
  bool hasDataType() const { return impl_.dataType != kQvValueUnknown; }
  std::int32_t unitType() const { return impl_.unitType; }
  void setUnitType(std::int32_t unitType) { impl_.unitType = unitType; }
  std::int32_t flags() const { return impl_.flags; }
  QvString format() const { return impl_.format; }
  void setFormat(const QvString& format) { impl_.format = format; }
  QvString displayText() const { return impl_.displayText; }

  // Whether the payload is of the kind the data type keeps (true for a type that keeps none):
  // the writers and formatWith refuse a value for which it is false.
  bool payloadFitsType() const;
  // The payload when the data type is that kind: true and out filled, else false.
  bool getString(QvString& out) const;
  bool getInt32(std::int32_t& out) const;
  // The text of a text value, else empty.
  QvString stringValue() const;
  // The payload of each kind (a 2D point with z 0); QvError_InvalidVariantType (68) when the
  // value holds another.
  double realValue() const { return impl_.getDouble(); }
  std::int64_t dateValue() const { return impl_.asInt64(); }
  QvGePoint3d pointValue() const;
  QvDbObjectId objectIdValue() const { return impl_.getObjectId(); }

  // Each stores the payload, sets the data type and clears kQvValueNotSet.
  bool setString(const QvString& text);
  void setInt32(std::int32_t value);
  bool setDouble(double value);
  bool setDate(std::int64_t seconds);
  void setPoint2d(double x, double y);
  void setPoint3d(const QvGePoint3d& point);
  void setObjectId(QvDbObjectId id);

  // Formats the payload with the value's format into the display text and answers it.
  QvString formatDisplayText();
  // The payload as display text under format (its codes: value_format.h) written into out;
  // false, with out untouched, for the data types that show no text (Unknown, Untyped).
  // A payload of another kind than the data type's: QvError_InvalidVariantType (68); so too
  // for the writers.
  bool formatWith(const QvString& format, QvString& out) const;

  // The value as a result-buffer chain (flags, data type, the payload unless kQvValueNotSet,
  // unit type, format, display text) handed out in head; always true.
  bool writeResBufChain(QvSmartPtr<QvResBuf>& head) const;
  // Takes the value from a chain: the payload's type code decides the data type. An object
  // id is the handle of its item looked up in database (none is taken without a database). A
  // date's binary data shorter than its 8 bytes of seconds is damage (83). Always true
  // otherwise; the value ends with kQvValueNotSet cleared.
  bool readResBufChain(const QvResBuf* head, QvDbDatabase* database = nullptr);
  // The same a buffer at a time, for buffers not linked in a chain: each buffer in turn
  // (announced starts at -1 and carries the data type the chain names), then the end.
  void readResBufItem(const QvResBuf& item, std::int32_t& announced, QvDbDatabase* database);
  void finishResBufChain();
  // Takes what source's chain reads back to, as readResBufChain of writeResBufChain's chain
  // does with database; an integer, real or text payload is taken without making the chain.
  void readChainOf(const QvValue& source, QvDbDatabase* database = nullptr);

  virtual QvResultCode readDwgFields(QvDbDwgFiler* filer);
  virtual QvResultCode writeDwgFields(QvDbDwgFiler* filer) const;
  virtual QvResultCode readDxfFields(QvDbDxfFiler* filer);
  virtual QvResultCode writeDxfFields(QvDbDxfFiler* filer) const;

  QvValueImpl& valueImpl() { return impl_; }
  const QvValueImpl& valueImpl() const { return impl_; }

 private:
  // Stores a payload of data type (clears kQvValueNotSet).
  void stored(std::int32_t dataType);
  void formatInteger(const QvString& format, QvString& out) const;
  void formatReal(const QvString& format, QvString& out) const;

  mutable QvValueImpl impl_;
};
using QvValuePtr = QvSmartPtr<QvValue>;

// A new value through the class (254 while it is not registered).
QvValuePtr qvNewValue();

// The 16-byte date record of 2007 and later files (year, month, day of week, day, hour,
// minute, second, milliseconds, each 16 bits little-endian) for seconds since 1970, and back
// (28 for an empty record, 83 for one shorter than 16 bytes, 145 for a month, day or year out
// of range). The record holds local time, the seconds universal time: a record written and
// read back in one time zone keeps its seconds.
std::vector<std::uint8_t> qvDateRecordFromSeconds(std::int64_t seconds);
std::int64_t qvSecondsFromDateRecord(const std::vector<std::uint8_t>& record);
