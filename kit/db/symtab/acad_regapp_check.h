// Keeps the application "ACAD", under which the kit stores its own extended data, a record of
// the registered-application table and its first one. The database runs it when it makes sure
// of its standard objects, with or without an audit.
#pragma once

class QvAuditInfo;
class QvDbSymbolTable;

// table is the registered-application table, held open (for write when repairs are wanted).
// With info, each problem is reported and counted and repaired only when info says so;
// without, repairs are made silently. A missing record is made through its class and added
// (QvError_NotThatKindOfClass, 63, when table takes no such record); a record not in first
// place is moved to the front.
void qvCheckAcadRegApp(QvDbSymbolTable* table, QvAuditInfo* info);
