// The header getters: each reads its field (texts and colours come back as copies).
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/rx/error.h"

#define QV_HEADER_VAR(NAME, KIND, FIELD, ...)                 \
  QV_HEADER_TYPE(KIND) QvDbDatabase::value##NAME() const {    \
    return databaseImpl()->header.FIELD;                      \
  }
#include "kit/db/core/header/header_vars.def"

#define QV_DIM_VAR(NAME, KIND, FIELD, ...) \
  QV_HEADER_TYPE(KIND) QvDbDatabase::value##NAME() const { return databaseImpl()->FIELD; }
#include "kit/db/core/header/dim_vars.def"

namespace {

// universal as local time; the universal time itself when the conversion finds no valid date
// (code 145). The conversion works on 64-bit seconds, so dates before 1970 and after 2038
// convert like any other.
QvDateTime localTimeOf(const QvDateTime& universal) {
  QvDateTime local = universal;
  try {
    local.universalToLocal();
  } catch (const QvError& error) {
    if (error.code() != eQvOutOfRange) throw;
    return universal;
  }
  return local;
}

}  // namespace

QvDateTime QvDbDatabase::valueTDCREATE() const {
  return localTimeOf(databaseImpl()->header.tducreate);
}

QvDateTime QvDbDatabase::valueTDUPDATE() const {
  return localTimeOf(databaseImpl()->header.tduupdate);
}

std::int32_t QvDbDatabase::legacyDIMFIT() const { return databaseImpl()->legacyDimfit(); }

std::int32_t QvDbDatabase::legacyDIMUNIT() const { return databaseImpl()->legacyDimunit(); }

void QvDbDatabase::storeLegacyDIMFIT(std::int32_t value) {
  databaseImpl()->storeLegacyDimfit(value);
}

void QvDbDatabase::storeLegacyDIMUNIT(std::int32_t value) {
  databaseImpl()->storeLegacyDimunit(value);
}
