// Names of a save's symbol table records too long for the lines of its DXF filer: each is
// written as a name cut to fit with a suffix that keeps it unique, chosen once for the save,
// which the record and every reference to it by name then write.
#pragma once

#include <vector>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

// How many records of one table were renamed, and the table's DXF name.
struct QvDxfTableRenames {
  QvString table;
  int count = 0;
};

// For the live records of the tables given, each name that filer cannot write whole is
// replaced by its beginning that fits with "~N" after it (qvDxfNamesApart): N from 1 up, the
// first that names no record of those tables (case aside) and no other replacement, so that it
// names its record alone in every table. The replacements go to filer (replaceNames); answers the count of
// renamed records of each table that has any, in the tables' order.
std::vector<QvDxfTableRenames> qvReplaceLongDxfNames(QvDbDxfFiler& filer, const std::vector<QvDbObjectId>& tables);
