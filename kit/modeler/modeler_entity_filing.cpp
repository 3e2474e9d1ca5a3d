#include "kit/modeler/modeler_entity_filing.h"

QvResultCode qvModelerReadDwg(QvDbEntity& entity, QvDbModelerGeometryImpl& record, QvDbDwgFiler* filer) {
  if (const QvResultCode code = entity.QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  return record.dwgInFields(filer);
}

QvResultCode qvModelerWriteDwg(const QvDbEntity& entity, const QvDbModelerGeometryImpl& record,
                               QvDbDwgFiler* filer) {
  if (const QvResultCode code = entity.QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  record.dwgOutFields(filer, entity);
  return eQvOk;
}

QvResultCode qvModelerReadDxf(QvDbEntity& entity, QvDbModelerGeometryImpl& record, QvDbDxfFiler* filer) {
  if (const QvResultCode code = entity.QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  return record.dxfInFields(filer);
}

QvResultCode qvModelerWriteDxf(const QvDbEntity& entity, const QvDbModelerGeometryImpl& record,
                               QvDbDxfFiler* filer) {
  if (filer->dwgVersion() <= kQvDwgVersionR12) return eQvOk;
  if (const QvResultCode code = entity.QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  record.dxfOutFields(filer);
  return eQvOk;
}
