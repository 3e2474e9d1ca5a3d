// Keeps a named record of a table present and first (the "ACAD" application, layer "0").
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/wide_string.h"

class QvAuditInfo;
class QvDbSymbolTable;
class QvDbSymbolTableRecord;

struct QvFirstRecordRule {
  const QvString& name;
  QvResultCode missingText;  // message row of the missing record (given the name)
  QvResultCode indexText;    // message row of the record out of place ("... index %d")
  // A new record of the table's class (not yet named).
  QvSmartPtr<QvDbSymbolTableRecord> (*newRecord)();
};

// table is held open (for write when repairs are wanted). With info, each problem is reported
// and counted and repaired only when info says so; without, repairs are made silently. A
// missing record is made, named and added; a record not in first place is moved to the front.
// The record's id (null when missing and not made).
QvDbObjectId qvKeepRecordFirst(QvDbSymbolTable* table, QvAuditInfo* info,
                               const QvFirstRecordRule& rule);
