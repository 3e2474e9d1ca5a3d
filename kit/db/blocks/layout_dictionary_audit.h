// The header audit's check of the layout dictionary: every entry a layout whose block record
// points back at it.
#pragma once

class QvAuditInfo;
class QvDbDatabase;

// Walks "ACAD_LAYOUT" of the named-object dictionary in entry order and reports, as the
// "ACAD_LAYOUT Dictionary", an entry that is no layout and a layout whose block record does not
// open (both removed when fixing), and a layout whose block record names another layout: the
// block record is pointed back at it ("Repaired") unless the dictionary holds that other
// layout, when this one is removed instead. Each finding is counted found, and fixed when
// fixing. Nothing without the dictionary; the named-object dictionary must open (its code
// otherwise).
void qvAuditLayoutDictionary(QvDbDatabase& database, QvAuditInfo* info);
