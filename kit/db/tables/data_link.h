// The data link ("DATALINK"): what cells of table data refer to when their values come from
// outside the drawing. Five texts, four numbers, a time stamp, references and keyed custom
// values, all carried through reading and writing as they are.
#pragma once

#include <array>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/tables/custom_data.h"
#include "kit/rx/date_time.h"

// Flag bit: the link files custom values.
inline constexpr std::int32_t kQvDataLinkHasCustomData = 8;

class QvDbDataLinkImpl : public QvDbObjectImpl {
 public:
  QvString text1;
  QvString text300;
  QvString text301;
  QvString text302;
  std::int32_t flags = 0;
  std::int32_t value91 = 0;
  std::int32_t value92 = 0;
  std::int32_t value93 = 0;
  QvString text304;
  QvDateTime timeStamp;
  QvCustomDataEntries customEntries;
  std::vector<QvDbObjectId> objectIds;
  QvDbObjectId hardObjectId;

  // The time stamp's fields as a record gives them (year, month, day, hour, minute, second,
  // millisecond, unused); those a DXF record leaves out are 1 January 1990, midnight.
  std::array<std::int16_t, 8> stampRead{};

  // Saved as R12 or older, or as R13 or R14 without round-trip data (SAVEROUNDTRIP off), the
  // link is erased: those files have no place for it.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
};

class QvDbDataLink : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbDataLink)

  explicit QvDbDataLink(QvDbDataLinkImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbDataLinkImpl* dataLinkImpl() const { return static_cast<QvDbDataLinkImpl*>(impl()); }

  // A time stamp read with a field out of range: 145.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // Without its marker the record keeps what it had.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbDataLinkPtr = QvSmartPtr<QvDbDataLink>;
