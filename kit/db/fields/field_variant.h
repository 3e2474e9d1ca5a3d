// The variant typed values and data-table cells keep their payload in: the run-time variant's
// kinds and four of its own after them, an object id (10), a 2D point (11), a 3D point (12)
// and a byte array (13). A kind number means something else in another variant class, so a
// field variant is read only as a field variant.
#pragma once

#include <cstdint>
#include <variant>

#include "kit/db/core/ids/object_id.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/variant.h"

class QvFieldVariant : public QvVariant {
 public:
  enum FieldKind : std::uint32_t {
    kObjectId = 10,
    kPoint2d = 11,
    kPoint3d = 12,
    kBuffer = 13,
  };

  QvFieldVariant() = default;
  ~QvFieldVariant() override { QvFieldVariant::setVarType(kEmpty); }

  // Kinds 10-13 keep their storage here, the others the base's; a change between the two
  // empties the side left.
  void setVarType(std::uint32_t kind) override { switchOwnKind(own_, kObjectId, kBuffer, kind); }

  QvFieldVariant& setObjectId(QvDbObjectId id);
  QvFieldVariant& setPoint2d(const QvGePoint2d& point);
  QvFieldVariant& setPoint3d(const QvGePoint3d& point);

  // Each getter throws QvError_InvalidVariantType (68) unless the variant holds its kind.
  const QvDbObjectId& getObjectId() const { return ownValue<QvDbObjectId>(own_, kObjectId); }
  const QvGePoint2d& getPoint2d() const { return ownValue<QvGePoint2d>(own_, kPoint2d); }
  const QvGePoint3d& getPoint3d() const { return ownValue<QvGePoint3d>(own_, kPoint3d); }
  // Kind 13 is reached through setVarType: it starts as the shared empty array.
  const QvArray<std::uint8_t>& getBuffer() const {
    return ownValue<QvArray<std::uint8_t>>(own_, kBuffer);
  }

 private:
  std::variant<std::monostate, QvDbObjectId, QvGePoint2d, QvGePoint3d, QvArray<std::uint8_t>>
      own_;
};
