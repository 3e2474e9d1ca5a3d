// The reading of an R12 DXF record whose class files its own groups by rows: every group up to
// the record's end goes to the coordinates first (R12 gives points one value at a time), then
// to the class's rows, then to the entity's common rows (or the common rows before the
// class's); the rest is passed over. A row filing takes it as its readDxfR12By:
//   .readDxfR12By = qvReadDxfR12Rows<Impl, placeCoordinates>
#pragma once

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"

// Where the coordinates read go (the rows have taken their own groups), and what a reading
// starts from: the coordinates the record holds, values reset.
template <class Impl>
using QvDxfR12Placing = void (*)(QvFieldContext<Impl>& context, const QvDxfR12Coordinates& read, QvDbDxfFiler* filer);
template <class Impl>
using QvDxfR12Start = QvDxfR12Coordinates (*)(Impl& impl);

// The groups of the record, with the coordinates read into coordinates.
template <class Impl>
void qvReadDxfR12Groups(const QvFieldRows<Impl>& rows, QvFieldContext<Impl>& context, QvDbDxfFiler* filer,
                        QvDxfR12Coordinates& coordinates, bool commonFirst) {
  QvFieldContext<QvDbEntityImpl> common{context.impl, context.record, true};
  const auto ownOrCommon = [&](int code) {
    if (commonFirst) return qvEntityFields().readDxf(common, filer, code) || rows.readDxf(context, filer, code);
    return rows.readDxf(context, filer, code) || qvEntityFields().readDxf(common, filer, code);
  };
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (!coordinates.take(filer, code) && !ownOrCommon(code)) qvSkipDxfGroup(filer);
  }
}

// The whole R12 record: from START's coordinates (none when null), then PLACE (the coordinates
// dropped when null).
template <class Impl, QvDxfR12Placing<Impl> Place = nullptr, QvDxfR12Start<Impl> Start = nullptr,
          bool kCommonFirst = false>
QvResultCode qvReadDxfR12Rows(const QvFieldRows<Impl>& rows, QvFieldContext<Impl>& context, QvDbDxfFiler* filer) {
  QvDxfR12Coordinates coordinates;
  if constexpr (Start != nullptr) coordinates = Start(context.impl);
  qvReadDxfR12Groups(rows, context, filer, coordinates, kCommonFirst);
  if constexpr (Place != nullptr) Place(context, coordinates, filer);
  return eQvOk;
}

// The coordinates of a record's first point, which a reading starts from.
inline QvDxfR12Coordinates qvDxfR12StartingAt(const QvGePoint3d& point) {
  QvDxfR12Coordinates start;
  start.points[0][0] = point.x;
  start.points[0][1] = point.y;
  start.points[0][2] = point.z;
  return start;
}
