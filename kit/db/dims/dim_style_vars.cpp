#include "kit/db/dims/dim_style_vars.h"

#include "kit/db/blocks/block_messages.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/header/dim_override_list.h"
#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/host_app_services.h"

namespace {

using Style = QvSmartPtr<QvDbDimStyleTableRecord>;

Style openStyle(QvDbObjectId id) { return Style::cast(id.openObject(kQvDbForRead).get()); }

// The style record of styleId, else the first record of database's dimension style table.
Style styleOf(QvDbObjectId styleId, QvDbDatabase* database) {
  if (Style style = openStyle(styleId); !style.isNull()) return style;
  if (database == nullptr) return Style();
  auto table = QvSmartPtr<QvDbSymbolTable>::cast(database->dimStyleTableId().openObject(kQvDbForRead).get());
  if (table.isNull()) return Style();
  for (QvDbObjectId id : table->tableImpl()->items())
    if (!id.isNull() && !id.isErased()) return openStyle(id);
  return Style();
}

template <class T>
T fallback(QvDbDatabase* database, const QvDbObject& entity, T QvDimensionInfo::*field) {
  QvDimensionInfo defaults;
  if (database != nullptr) {
    if (QvDbHostAppServices* services = database->appServices())
      services->warnCodeForObject(eQvInvalidResBufWithDimStyle, std::uint64_t(entity.objectId().handle()),
                                  QvString(u"AcDbDimension"));
    defaults.resetDefaults(database->valueMEASUREMENT());
  }
  return defaults.*field;
}

template <class T, class Read>
T effective(QvDbObjectId styleId, const QvDbObject& entity, int group, T QvDimensionInfo::*field, Read read) {
  QvDbDatabase* database = styleId.isNull() ? entity.database() : styleId.database();
  if (QvResBufPtr item = qvDimOverrideBeforeDamage(entity, group); !item.isNull()) {
    T value{};
    if (read(value, *item, database)) return value;
  } else if (Style style = styleOf(styleId, database); !style.isNull()) {
    return static_cast<const QvDimensionInfo&>(*style->dimStyleImpl()).*field;
  }
  return fallback(database, entity, field);
}

}  // namespace

QvResBufPtr qvDimOverrideBeforeDamage(const QvDbObject& entity, int group) {
  try {
    return qvFindDimOverride(entity, group);
  } catch (const QvError& error) {
    if (error.code() != eQvBadDxfSequence) throw;
    return QvResBufPtr();
  }
}

#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, GROUP, ...)                  \
  QV_HEADER_TYPE(KIND) qvEffective##NAME(QvDbObjectId styleId, const QvDbObject& entity) {              \
    return effective(styleId, entity, GROUP, &QvDimensionInfo::FIELD,                                    \
                     [](QV_HEADER_TYPE(KIND) & value, const QvResBuf& item, QvDbDatabase* database) {   \
                       static_cast<void>(database);                                                     \
                       return QV_DIM_READ_##KIND(value, item, database);                                \
                     });                                                                                \
  }                                                                                                     \
  void qvOverride##NAME(QvDbObject& entity, const QV_HEADER_TYPE(KIND) & value) {                      \
    qvSetDimOverride(entity, GROUP, *QV_DIM_ITEM_##KIND(value));                                        \
  }
#include "kit/db/core/header/dim_vars.def"
