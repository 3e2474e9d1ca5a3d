#include "kit/db/versions/header_round_trips.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/versions/header_variables_in_dictionary.h"

void qvReadHeaderRoundTrips(QvDbDatabase& database, int version, QvAuditInfo* audit) {
  if (database.namedObjectsDictionaryId().isErased()) return;
  if (version <= kQvDwgVersionR2000)
    qvLoadHeaderVarsFromOlderFile(database, audit);
  else
    qvLoadHeaderVarsFromNewerFile(database, audit);
}
