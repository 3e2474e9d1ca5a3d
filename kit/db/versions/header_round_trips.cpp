/*
 * Chooses by file version which stored values go back into the header. The version tests overlap:
 * a file up to R14 passes through the R14, older-file and 2007 steps, one between R2000 and 2007
 * through the newer-file and 2007 steps, one from 2007 on through the newer-file step alone.
 */
#include "kit/db/versions/header_round_trips.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/versions/header_2007_round_trip.h"
#include "kit/db/versions/header_variables_in_dictionary.h"
#include "kit/db/versions/r14_header_round_trip.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"

namespace {

// A round-trip dictionary that cannot be read is warned about; the load goes on.
void readR14HeaderRoundTrip(QvDbDatabase& database) {
  try {
    qvReadR14HeaderRoundTrip(database);
  } catch (const QvError& error) {
    // Without host services the error is dropped silently.
    if (QvDbHostAppServices* services = database.appServices()) services->warnError(error);
  }
}

}  // namespace

void qvReadHeaderRoundTrips(QvDbDatabase& database, int version, QvAuditInfo* audit) {
  if (database.namedObjectsDictionaryId().isErased()) return;
  if (version <= kQvDwgVersionR14) readR14HeaderRoundTrip(database);
  if (version <= kQvDwgVersionR2000)
    qvLoadHeaderVarsFromOlderFile(database, audit);
  else
    qvLoadHeaderVarsFromNewerFile(database, audit);
  if (version < kQvDwgVersionR2007) qvReadHeaderVars2007RoundTrip(database, audit);
}
