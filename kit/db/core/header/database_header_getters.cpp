// The header getters: each reads its field (texts and colours come back as copies); CANNOSCALE
// is looked up on first use.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/header/stored_annotation_scale.h"
#include "kit/rx/error.h"

namespace {

QvDbStoredAnnotationScale storedAnnotationScale = nullptr;

template <class T>
const T& heldValue(const QvDbDatabase&, const T& value) {
  return value;
}

// CANNOSCALE is found on first use, never at open: the scale list is made when missing (which
// makes "1:1" current), else the drawing's own choice is looked up and held without notice
// or undo. When nothing is found nothing is held, and the next use looks again.
QvSmartPtr<QvRxObject> heldValue(const QvDbDatabase& database, const QvSmartPtr<QvRxObject>& held) {
  if (held || storedAnnotationScale == nullptr) return held;
  QvDbDatabase& self = const_cast<QvDbDatabase&>(database);
  self.scaleListDictionaryId(true);
  QvDbDatabaseImpl& impl = *database.databaseImpl();
  if (!impl.header.cannoscale) impl.storeHeaderCANNOSCALE(storedAnnotationScale(self).get());
  return impl.header.cannoscale;
}

}  // namespace

QvDbStoredAnnotationScale& qvStoredAnnotationScaleFinder() { return storedAnnotationScale; }

#define QV_HEADER_VAR(NAME, KIND, FIELD, ...)              \
  QV_HEADER_TYPE(KIND) QvDbDatabase::value##NAME() const { \
    return heldValue(*this, databaseImpl()->header.FIELD); \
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
