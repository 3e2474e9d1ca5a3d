// The dimension variables of an entity that draws with a dimension style (dimensions, leaders,
// tolerance frames): for each variable of dim_vars.def the effective value and the override.
//
//   qvEffective<NAME>(styleId, entity)  the override in entity's list when there is one and it
//                                       reads as the variable's kind, else the value of the
//                                       style record styleId (the database's first dimension
//                                       style when styleId does not open as one); when nothing
//                                       gives a value, the host is warned (311) and the default
//                                       of the drawing's measurement is used. A list damaged
//                                       before the variable's pair counts as no override.
//   qvOverride<NAME>(entity, value)     stores value as entity's override; the style stays.
#pragma once

#include "kit/db/core/xdata/res_buf.h"

#include "kit/db/core/header/dimension_info.h"
#include "kit/db/core/header/header_var_kinds.h"
#include "kit/db/core/ids/object_id.h"

class QvDbObject;
class QvDimensionInfo;

// The value item of group in entity's override list; null when there is none or the list
// breaks before its pair (the audit reports the damage).
QvResBufPtr qvDimOverrideBeforeDamage(const QvDbObject& entity, int group);

// Every variable's effective value at once, each as qvEffective<NAME> gives it.
QvDimensionInfo qvEffectiveDimVarsOf(QvDbObjectId styleId, const QvDbObject& entity);

#define QV_DIM_VAR(NAME, KIND, ...)                                                          \
  QV_HEADER_TYPE(KIND) qvEffective##NAME(QvDbObjectId styleId, const QvDbObject& entity);    \
  void qvOverride##NAME(QvDbObject& entity, const QV_HEADER_TYPE(KIND) & value);
#include "kit/db/core/header/dim_vars.def"

// The group of each dimension variable in override lists and style records, from its row in
// dim_vars.def: QvDimVarGroup::DIMTXSTY. R13 and R14 lists also hold the older DIMUNIT and
// DIMFIT, which stand for pairs of the variables and have no rows.
struct QvDimVarGroup {
  enum : int {
#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, GROUP, ...) NAME = GROUP,
#include "kit/db/core/header/dim_vars.def"
    DIMUNIT = QvLegacyDimVarGroup::DIMUNIT,
    DIMFIT = QvLegacyDimVarGroup::DIMFIT,
  };
};
