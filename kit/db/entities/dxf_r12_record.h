// The reading of an R12 DXF record whose class files its own groups by rows: every group up to
// the record's end goes to the coordinates first (R12 gives points one value at a time), then
// to the class's rows, then to the entity's common rows; the rest is passed over.
#pragma once

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"

// The coordinates read, for the class to place (the rows have taken their own groups).
template <class Impl>
QvDxfR12Coordinates qvReadDxfR12Record(QvDbEntity& entity, Impl& impl, const QvFieldRows<Impl>& rows,
                                       QvDbDxfFiler* filer, QvDxfR12Coordinates coordinates = {}) {
  QvFieldContext<Impl> own{impl, &entity, true};
  QvFieldContext<QvDbEntityImpl> common{impl, &entity, true};
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (!coordinates.take(filer, code) && !rows.readDxf(own, filer, code) &&
        !qvEntityFields().readDxf(common, filer, code))
      qvSkipDxfGroup(filer);
  }
  return coordinates;
}
