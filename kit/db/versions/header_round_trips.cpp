#include "kit/db/versions/header_round_trips.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/versions/header_2007_round_trip.h"
#include "kit/db/versions/header_variables_in_dictionary.h"

namespace {

constexpr int kFirst2007Version = 27;

}  // namespace

void qvReadHeaderRoundTrips(QvDbDatabase& database, int version, QvAuditInfo* audit) {
  if (database.namedObjectsDictionaryId().isErased()) return;
  if (version <= kQvDwgVersionR2000)
    qvLoadHeaderVarsFromOlderFile(database, audit);
  else
    qvLoadHeaderVarsFromNewerFile(database, audit);
  if (version < kFirst2007Version) qvReadHeaderVars2007RoundTrip(database, audit);
}
