// The filing of entities that hold a modeler record. The record's own part (its marker and
// stream) comes right after the entity's, as steps any such entity's filing names:
//   .beforeWriteDwg = qvWriteModelerDwg<Impl>, .beforeReadDwg = qvReadModelerDwg<Impl>,
//   .beforeWriteDxf = qvWriteModelerDxf<Impl>, .beforeDxfMarker = qvReadModelerDxf<Impl>
// An entity holding only the record shares one filing; nothing goes to R12 and older (those
// get the exploded pieces):
//   QV_ROW_FILING(QvDbBody, QvDbEntity, bodyImpl, qvModelerEntityFiling())
#pragma once

#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity.h"
#include "kit/modeler/modeler_geometry_record.h"

template <class Impl>
QvResultCode qvWriteModelerDwg(const QvFieldContext<Impl>& context, QvDbDwgFiler* filer) {
  context.impl.dwgOutFields(filer, *static_cast<const QvDbEntity*>(context.record));
  return eQvOk;
}
template <class Impl>
QvResultCode qvReadModelerDwg(QvFieldContext<Impl>& context, QvDbDwgFiler* filer) {
  return context.impl.dwgInFields(filer);
}
template <class Impl>
QvResultCode qvWriteModelerDxf(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer) {
  context.impl.dxfOutFields(filer);
  return eQvOk;
}
template <class Impl>
QvResultCode qvReadModelerDxf(QvFieldContext<Impl>& context, QvDbDxfFiler* filer) {
  return context.impl.dxfInFields(filer);
}

const QvRowFiling<QvDbModelerGeometryImpl>& qvModelerEntityFiling();
