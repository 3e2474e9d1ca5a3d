// The filing every entity holding only a modeler record shares: the entity part, then the
// record (its own marker and stream); nothing for R12 and older (those get the exploded pieces).
//   QV_ROW_FILING(QvDbBody, QvDbEntity, bodyImpl, qvModelerEntityFiling())
#pragma once

#include "kit/db/core/rows/row_filing.h"
#include "kit/modeler/modeler_geometry_record.h"

const QvRowFiling<QvDbModelerGeometryImpl>& qvModelerEntityFiling();
