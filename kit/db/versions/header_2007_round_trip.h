// The six dimension variables that entered the header with 2007, as files older than 2007
// keep them: xrecords named after the variables in the dictionary "ACAD_2007HEADERVARS_RT" of
// the named-object dictionary. A load puts them back into the header; the record stays, since
// no save writes it again.
#pragma once

class QvAuditInfo;
class QvDbDatabase;

// Applies each entry through the header's setter (a refused value reported, the header keeping
// its value; a missing or malformed entry passed over). Nothing without the record.
void qvReadHeaderVars2007RoundTrip(QvDbDatabase& database, QvAuditInfo* audit);
