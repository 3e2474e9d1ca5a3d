// The filing every entity holding a modeler record shares: the entity part, then the record.
#pragma once

#include "kit/db/entities/entity.h"
#include "kit/modeler/modeler_geometry_record.h"

QvResultCode qvModelerReadDwg(QvDbEntity& entity, QvDbModelerGeometryImpl& record, QvDbDwgFiler* filer);
QvResultCode qvModelerWriteDwg(const QvDbEntity& entity, const QvDbModelerGeometryImpl& record, QvDbDwgFiler* filer);
QvResultCode qvModelerReadDxf(QvDbEntity& entity, QvDbModelerGeometryImpl& record, QvDbDxfFiler* filer);
// Nothing for R12 and older (those get the exploded pieces).
QvResultCode qvModelerWriteDxf(const QvDbEntity& entity, const QvDbModelerGeometryImpl& record, QvDbDxfFiler* filer);
