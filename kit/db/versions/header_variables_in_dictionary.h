// The header variables that travel as dictionary variables: written into the drawing's
// variable dictionary before a save (only where the stored value differs), and applied to the
// header through its setters after a load, a refused value reported and its variable erased.
#pragma once

class QvAuditInfo;
class QvDbDatabase;

// Before a save up to R2000 with the host's SAVEROUNDTRIP on: every variable of the table,
// DIMASSOC, HIDETEXT and XCLIPFRAME kept present, an empty "ACAD_TABLESTYLE" taken out, the
// colour and material dictionaries recorded for the round trip.
void qvSaveHeaderVarsForOlderVersion(QvDbDatabase& database);
// The same save with SAVEROUNDTRIP off: the entries of the variables kept for every version
// are taken out.
void qvDropHeaderVarsForOlderVersion(QvDbDatabase& database);
// Before a save newer than R2000: the variables kept for every version.
void qvSaveHeaderVarsForNewerVersion(QvDbDatabase& database);

// After a load of a file up to R2000: every variable of the table applied (the short entry
// names "OBSCOLOR" and "OBSLTYPE" taken as the full ones, INDEXCTL brought into its range,
// the PSOLWIDTH and PSOLHEIGHT entries taken out), then the colour and material dictionaries
// put back. audit is the load's audit record (null for none).
void qvLoadHeaderVarsFromOlderFile(QvDbDatabase& database, QvAuditInfo* audit);
// After a load of a newer file: the variables kept for every version applied.
void qvLoadHeaderVarsFromNewerFile(QvDbDatabase& database, QvAuditInfo* audit);
