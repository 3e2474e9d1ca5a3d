/*
 * Checks the dimension variable overrides in an entity's extended data, a list of pairs of group
 * code and value. Each value is read as its variable's kind; one of the wrong kind is reported
 * and, when fixing, replaced by the default. A pair whose value is missing or cannot be read ends
 * the walk as broken. Repairs are made on the chain in hand and reach the entity through setXData
 * at the end.
 */
#include "kit/db/core/header/dim_override_audit.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/header/dim_override_list.h"
#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/core/header/dimension_info.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/rx/result_codes.h"

namespace {

// NoVariable is neither counted nor reported: the walk steps over such a pair.
enum class Check { Readable, WrongKind, NoVariable };

// Whether item reads as the kind of the variable of group.
Check check(int group, const QvResBuf& item, QvDbDatabase* database) {
  switch (group) {
#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, GROUP, ...) \
  case GROUP: {                                                                          \
    QV_HEADER_TYPE(KIND) value{};                                                        \
    static_cast<void>(database);                                                         \
    return QV_DIM_READ_##KIND(value, item, database) ? Check::Readable : Check::WrongKind; \
  }
#include "kit/db/core/header/dim_vars.def"
    default: return Check::NoVariable;
  }
}

// The item of group's default in defaults.
QvResBufPtr defaultItem(int group, const QvDimensionInfo& defaults) {
  switch (group) {
#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, GROUP, ...) \
  case GROUP: return QV_DIM_ITEM_##KIND(defaults.FIELD);
#include "kit/db/core/header/dim_vars.def"
    default: return QvResBufPtr();
  }
}

QvString message(QvDbDatabase* database, QvResultCode code, int value = 0) {
  return qvAuditMessage(database != nullptr ? database->appServices() : nullptr, code, value);
}

}  // namespace

void qvAuditDimOverrides(QvDbObject* entity, QvAuditInfo* info) {
  QvResBufPtr chain = entity->xData(QvString(kQvDimOverrideApplication));
  if (chain.isNull()) return;
  QvResBufPtr start = qvFindDimOverrideList(chain.get());
  if (start.isNull()) return;
  QvDbDatabase* database = entity->database();
  QvDimensionDefaults defaults(database);
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  bool broken = false;
  // Any item other than a 16-bit integer in the code position ends the list without an error.
  for (QvResBufPtr at = start->next(); !at.isNull() && at->typeCode() == kQvXDataInt16 && !broken;) {
    const int group = at->getInt16();
    QvResBufPtr value = at->next();
    Check found = Check::WrongKind;
    try {
      if (!value.isNull()) found = check(group, *value, database);
    } catch (const QvError&) {
      // A read that throws is treated like a missing value, so the list counts as broken.
      value = QvResBufPtr();
    }
    if (value.isNull()) {
      broken = true;
      break;
    }
    if (found == Check::WrongKind) {
      ++errors;
      info->printObjectError(entity, message(database, eQvDimOverridesGroupCodeText, group),
                             message(database, eQvInvalidText), message(database, eQvSetToDefaultText));
      if (fix) {
        // The rest of the chain is held here and linked again after the assignment, so the walk
        // goes on whatever assignFrom does to the link.
        QvResBufPtr after = value->next();
        value->assignFrom(defaultItem(group, defaults.get()).get());
        value->setNext(after.get());
      }
    }
    at = value->next();
  }
  if (broken) {
    ++errors;
    info->printObjectError(entity, message(database, eQvDimOverridesText), message(database, eQvInvalidText),
                           message(database, eQvRemovedText));
    // Drops everything after the chain's first item, not just the bad pair.
    if (fix) chain->setNext(nullptr);
  }
  if (errors == 0) return;
  info->countErrorsFound(errors);
  // Without fixing, the errors are reported and counted but the entity is not written.
  if (!fix) return;
  entity->setXData(chain.get());
  info->countErrorsFixed(errors);
}
