// The header values older files keep outside their header, put back after a DWG load: the
// header round-trip entries (files up to R14), the variable dictionary's entries (every
// file), the colour and material dictionaries (files up to R2000), the 2007 dimension
// variables (files before 2007).
#pragma once

class QvAuditInfo;
class QvDbDatabase;

// After the objects of a DWG file of version are loaded; audit is the load's audit record
// (null for none): a refused stored value is reported there, else warned about.
void qvReadHeaderRoundTrips(QvDbDatabase& database, int version, QvAuditInfo* audit);
