// Bringing the viewport entity header (VX) table in line with the paper-space viewports of the
// current layout, as DWG files up to R2000 carry it.
#pragma once

class QvDbDatabase;

// One record per viewport of the current paper layout, in its block order, after the first
// record (reserved, never bound): each record names its viewport and is on when the viewport
// is active, each viewport names its record back, and the records chain in the layout's
// activation order from the database's current record. Records are reused in table order,
// erased ones unerased; those left over are erased; the table is made when the database has
// none. A layout without viewports leaves the records as they are. The open failures of the
// paper-space block, its layout, a viewport or a chained record pass to the caller.
void qvRebuildVXTable(QvDbDatabase& database);
