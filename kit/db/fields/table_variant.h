// The variant a table hands its table, row, column and cell properties in and out with: the
// run-time variant's kinds and three of its own after them, a colour (10), an object id (11)
// and a format data record (12). The numbers overlap the field variant's with other meanings.
#pragma once

#include <cstdint>
#include <variant>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/color.h"
#include "kit/rx/variant.h"
#include "kit/rx/wide_string.h"

// Two integers and a text the table entity fills and reads; the variant only carries them.
struct QvTableFormatData {
  std::int32_t first = 0;
  std::int32_t second = 0;
  QvString text;

  bool operator==(const QvTableFormatData&) const = default;
};

class QvTableVariant : public QvVariant {
 public:
  enum TableKind : std::uint32_t {
    kColor = 10,
    kObjectId = 11,
    kFormatData = 12,
  };

  QvTableVariant() = default;
  // The base variant's value; QvError_InvalidVariantType (68) for a kind of a subclass.
  explicit QvTableVariant(const QvVariant& other) { QvVariant::assign(other); }
  QvTableVariant(const QvTableVariant& other) : QvVariant() { assign(other); }
  QvTableVariant& operator=(const QvTableVariant& other) { return assign(other); }
  ~QvTableVariant() override { QvTableVariant::setVarType(kEmpty); }

  void setVarType(std::uint32_t kind) override { switchOwnKind(own_, kColor, kFormatData, kind); }
  // Takes other's kind and value, its colour, id or format record copied.
  QvTableVariant& assign(const QvTableVariant& other);

  QvTableVariant& setColor(const QvCmColor& color);
  QvTableVariant& setObjectId(QvDbObjectId id);
  QvTableVariant& setFormatData(const QvTableFormatData& data);

  // Each getter throws QvError_InvalidVariantType (68) unless the variant holds its kind.
  const QvCmColor& getColor() const { return ownValue<QvCmColor>(own_, kColor); }
  const QvDbObjectId& getObjectId() const { return ownValue<QvDbObjectId>(own_, kObjectId); }
  const QvTableFormatData& getFormatData() const { return ownValue<QvTableFormatData>(own_, kFormatData); }

 private:
  std::variant<std::monostate, QvCmColor, QvDbObjectId, QvTableFormatData> own_;
};
