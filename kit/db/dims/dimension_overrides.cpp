#include "kit/db/dims/dimension_overrides.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/header/dim_override_list.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/text/mtext_code_pages.h"
#include "kit/db/text/text.h"
#include "kit/rx/error.h"

namespace {

// The variables kept as references have the groups from DIMTXSTY's to DIMLTEX2's.
constexpr int kTextStyle = QvDimVarGroup::DIMTXSTY;
constexpr int kLastReference = QvDimVarGroup::DIMLTEX2;

}  // namespace

QvDbObjectId qvDimensionTextStyle(const QvDbDimension& dimension) {
  QvDbDatabase* database = dimension.database();
  QvDbObjectId style;
  if (QvResBufPtr item = qvFindDimOverride(dimension, kTextStyle); !item.isNull()) {
    try {
      style = item->getObjectId(database);
    } catch (const QvError_InvalidResBuf&) {
    }
  } else {
    auto record = QvSmartPtr<QvDbDimStyleTableRecord>::cast(
        dimension.dimensionImpl()->dimStyleId.openObject(kQvDbForRead).get());
    if (!record.isNull()) style = record->valueDIMTXSTY();
  }
  if (style.isNull() && database != nullptr) style = qvFirstTextStyleId(database);
  return style;
}

QvString qvDimensionTextForOldVersion(const QvDbDimension& dimension) {
  const QvString& text = dimension.dimensionImpl()->userText;
  QvDbDatabase* database = dimension.database();
  if (text.isEmpty() || database == nullptr) return text;
  return QvString(qvMTextToAnsiByFont(text, database, qvDimensionTextStyle(dimension)));
}

void qvNoteDimensionOverrideReferences(const QvDbDimension& dimension, QvDbDwgFiler* filer) {
  // A file's stream keeps the owners it is handed alone (QvDbDwgFiler::noteReference): the
  // hard references below would be passed over there, so the list is not read for it.
  if (!filer->followsReferences() || filer->filerKind() == kQvFileFiler) return;
  std::vector<std::pair<int, QvResBufPtr>> pairs;
  try {
    pairs = qvDimOverridePairsIn(dimension, kTextStyle, kLastReference);
  } catch (const QvError& error) {
    if (error.code() != eQvBadDxfSequence) throw;  // a damaged list: the audit reports it
  }
  for (const auto& [code, value] : pairs) {
    try {
      const QvDbObjectId id = value->getObjectId(dimension.database());
      if (!id.isNull()) filer->noteReference(id, kQvHardPointerRef);
    } catch (const QvError_InvalidResBuf&) {
    }
  }
}

QvDimensionInfo qvEffectiveDimVars(const QvDbDimension& dimension) {
  return qvEffectiveDimVarsOf(dimension.dimensionImpl()->dimStyleId, dimension);
}

void qvSaveLaterDimensionVars(QvDbDimension& dimension) {
  auto style = QvSmartPtr<QvDbDimStyleTableRecord>::cast(
      dimension.dimensionImpl()->dimStyleId.openObject(kQvDbForRead).get());
  // Without an override list every variable is the style's: none differs, nothing is written.
  if (!style.isNull() && !qvHoldsDimOverrideList(dimension)) return;
  const QvDimensionInfo effective = qvEffectiveDimVars(dimension);
  const QvDimensionInfo defaults;
  const QvDimensionInfo& compared = style.isNull() ? defaults : *style->dimStyleImpl();
  qvWriteLaterDimVarApps(&dimension, effective, &compared);
}

void qvRestoreLaterDimensionVars(QvDbDimension& dimension) {
  // Without any of the applications' data nothing comes back: the effective variables, which
  // cost a look at every override and at the style, are not worked out.
  if (!qvHoldsLaterDimVarApps(&dimension)) return;
  const QvDimensionInfo before = qvEffectiveDimVars(dimension);
  QvDimensionInfo after = before;
  qvReadLaterDimVarApps(&dimension, after);
#define QV_DIM_VAR(NAME, KIND, FIELD, ...) \
  if (!(after.FIELD == before.FIELD)) qvOverride##NAME(dimension, after.FIELD);
#include "kit/db/core/header/dim_vars.def"
}
