/*
 * Works out the dimension variables an entity draws with, by putting its own override list ahead
 * of its dimension style record, and stores new overrides. The row file dim_vars.def is included
 * three times, each time under another QV_DIM_VAR, so one row yields an internal reader, a field
 * assignment and the public pair of functions. A VariableSources object carries the state of one
 * read: list and style are fetched at the first question and kept for the next ones. It refers to
 * the entity, so it must not outlive it.
 */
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
  // The first id that is neither null nor erased decides: with items null, erased, A, B the result
  // is A's record, or null if A does not open as a style, and B is not tried.
  for (QvDbObjectId id : table->tableImpl()->items())
    if (!id.isNull() && !id.isErased()) return openStyle(id);
  return Style();
}

template <class T>
T fallback(QvDbDatabase* database, const QvDbObject& entity, T QvDimensionInfo::*field) {
  // Without a database the answer is what a new QvDimensionInfo holds and nobody is warned. With
  // one, the warning goes out for each variable that ends here, so reading the whole set can
  // repeat it.
  QvDimensionInfo defaults;
  if (database != nullptr) {
    if (QvDbHostAppServices* services = database->appServices())
      services->warnCodeForObject(eQvInvalidResBufWithDimStyle, std::uint64_t(entity.objectId().handle()),
                                  QvString(u"AcDbDimension"));
    defaults.resetDefaults(database->valueMEASUREMENT());
  }
  return defaults.*field;
}

// Where an entity's variables come from: its override list (the pairs of its "ACAD" extended
// data before any damage, fetched on first use) and its style record (opened on first use),
// shared by the variables read together.
class VariableSources {
 public:
  // The style's own database comes first, so that a search for the first style uses the table of
  // the drawing styleId belongs to. database_ can still be null, which styleOf and fallback both
  // test for.
  VariableSources(QvDbObjectId styleId, const QvDbObject& entity)
      : styleId_(styleId), entity_(entity), database_(styleId.isNull() ? entity.database() : styleId.database()) {}

  QvDbDatabase* database() const { return database_; }

  // The value item of group in the override list, as qvDimOverrideBeforeDamage finds it.
  QvResBufPtr overrideOf(int group) {
    if (!listFetched_) {
      // Set before the fetch, so an entity without override data is asked once, however many
      // variables are read.
      listFetched_ = true;
      const QvResBufPtr chain = entity_.xData(QvString(kQvDimOverrideApplication));
      if (!chain.isNull()) pairs_ = qvDimOverridePairsBeforeDamage(chain.get());
    }
    // The first pair of a group wins: from (40, a), (41, b), (40, c) group 40 gives a.
    for (const auto& [code, value] : pairs_)
      if (code == group) return value;
    return QvResBufPtr();
  }

  const Style& style() {
    if (!styleFetched_) {
      // A null result is remembered too, so a missing style is not searched for again.
      styleFetched_ = true;
      style_ = styleOf(styleId_, database_);
    }
    return style_;
  }

 private:
  QvDbObjectId styleId_;
  const QvDbObject& entity_;
  QvDbDatabase* database_;
  bool listFetched_ = false;
  std::vector<std::pair<int, QvResBufPtr>> pairs_;
  bool styleFetched_ = false;
  Style style_;
};

template <class T, class Read>
T effective(VariableSources& sources, const QvDbObject& entity, int group, T QvDimensionInfo::*field,
            Read read) {
  // The style record is opened only when the list has no item for group.
  if (QvResBufPtr item = sources.overrideOf(group); !item.isNull()) {
    T value{};
    if (read(value, *item, sources.database())) return value;
  } else if (const Style& style = sources.style(); !style.isNull()) {
    return static_cast<const QvDimensionInfo&>(*style->dimStyleImpl()).*field;
  }
  return fallback(sources.database(), entity, field);
}

// The effective value of one variable from sources.
#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, GROUP, ...)               \
  QV_HEADER_TYPE(KIND) effective##NAME(VariableSources& sources, const QvDbObject& entity) {         \
    return effective(sources, entity, GROUP, &QvDimensionInfo::FIELD,                                \
                     [](QV_HEADER_TYPE(KIND) & value, const QvResBuf& item, QvDbDatabase* database) { \
                       static_cast<void>(database);                                                 \
                       return QV_DIM_READ_##KIND(value, item, database);                            \
                     });                                                                            \
  }
#include "kit/db/core/header/dim_vars.def"

}  // namespace

QvResBufPtr qvDimOverrideBeforeDamage(const QvDbObject& entity, int group) {
  try {
    return qvFindDimOverride(entity, group);
  } catch (const QvError& error) {
    // Only the error of a broken list is turned into "no override"; any other error goes on to the
    // caller.
    if (error.code() != eQvBadDxfSequence) throw;
    return QvResBufPtr();
  }
}

QvDimensionInfo qvEffectiveDimVarsOf(QvDbObjectId styleId, const QvDbObject& entity) {
  // One object serves all the assignments below, so the list is fetched once and the style opened
  // at most once.
  VariableSources sources(styleId, entity);
  QvDimensionInfo info;
#define QV_DIM_VAR(NAME, KIND, FIELD, ...) info.FIELD = effective##NAME(sources, entity);
#include "kit/db/core/header/dim_vars.def"
  return info;
}

// Each qvEffective call builds its own sources and fetches the list again; for many variables of
// one entity qvEffectiveDimVarsOf does that work once.
#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, GROUP, ...)                  \
  QV_HEADER_TYPE(KIND) qvEffective##NAME(QvDbObjectId styleId, const QvDbObject& entity) {              \
    VariableSources sources(styleId, entity);                                                           \
    return effective##NAME(sources, entity);                                                            \
  }                                                                                                     \
  void qvOverride##NAME(QvDbObject& entity, const QV_HEADER_TYPE(KIND) & value) {                      \
    qvSetDimOverride(entity, GROUP, *QV_DIM_ITEM_##KIND(value));                                        \
  }
#include "kit/db/core/header/dim_vars.def"
