// One dimension variable at a time, named by its DXF group code and carried as a typed item.
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/core/header/dimension_info.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// The arrowhead names of older lists: DIMBLK under 5, DIMBLK1 under 6, DIMBLK2 under 7.
constexpr int kFirstArrowName = 5;
constexpr int kLastArrowName = 7;

// The text is read before the database is looked at, so an item of the wrong kind raises even
// without a database. An empty name, no database or no block service gives a null id, which clears
// the arrow variable.
QvDbObjectId arrowheadOfName(const QvResBuf& value, QvDbDatabase* database) {
  QvString name;
  if (!qvTryReadText(name, value)) qvRaise(eQvInvalidResBuf);
  const QvDbArrowheadBlockMaker find = qvDbServices().arrowheadBlocks;
  if (database == nullptr || find == nullptr || name.isEmpty()) return QvDbObjectId();
  return find(*database, name);
}

}  // namespace

// Each table row becomes a case, so two rows sharing a group code would not compile.
QvResBufPtr QvDimensionInfo::dxfValue(int code) const {
  switch (code) {
#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, GROUP, ...) \
  case GROUP: return QV_DIM_ITEM_##KIND(FIELD);
#include "kit/db/core/header/dim_vars.def"
    default: return QvResBufPtr();
  }
}

// The null test comes before the code is looked at, so a null item raises even for an unknown
// code.
void QvDimensionInfo::setDxfValue(int code, const QvResBuf* value, QvDbDatabase* database) {
  if (value == nullptr) qvRaise(eQvInvalidResBuf);
  if (code >= kFirstArrowName && code <= kLastArrowName) {
    // The order must follow the codes: 6 gives index 1, dimblk1.
    QvDbObjectId* arrows[] = {&dimblk, &dimblk1, &dimblk2};
    *arrows[code - kFirstArrowName] = arrowheadOfName(*value, database);
    return;
  }
  switch (code) {
// The value is read into a local copy, and the field is stored only after the read succeeds.
#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, GROUP, ...) \
  case GROUP: {                                                                          \
    QV_HEADER_TYPE(KIND) read = FIELD;                                                   \
    if (!QV_DIM_READ_##KIND(read, *value, database)) qvRaise(eQvInvalidResBuf);          \
    FIELD = read;                                                                        \
    return;                                                                              \
  }
#include "kit/db/core/header/dim_vars.def"
    // The item is never read here, so its kind does not matter for an unknown code.
    default: return;
  }
}
