// The HEADER section of a DXF file: a pre-scan that finds the section and takes the file's
// version and handle seed, and the reading of the header variables into a database. Values
// that name records (the current layer, text style, linetype...) wait until the tables are
// read; resolving them is the last step of a load.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kit/db/core/database/db_services.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/ids/handle.h"

class QvDbDatabase;

struct QvDbDxfHeaderScan {
  // The version the header's "$ACADVER" names (its last occurrence; 32766 for a text naming no
  // version); 16 (R12) without a header or without the variable.
  int version = 16;
  QvDbHandle handseed = 0;
  bool found = false;
  // The filer position just after the section's name.
  std::uint64_t position = 0;
};

// Scans from the filer's position for the HEADER section (the first section; another one
// first means the file has none) and puts the filer back where it was.
QvDbDxfHeaderScan qvScanDxfHeader(QvDbDxfFiler& filer);

// What the header names but the database takes only once the whole file is read: the names
// of records, by header row, and of the orthographic UCS bases (no row of their own).
struct QvDbDxfHeaderValues {
  std::vector<std::pair<int, QvString>> recordNames;
  QvString modelUcsOrthoRef;
  QvString paperUcsOrthoRef;
  // The drawing's summary information as the header changes it (taken from the database at the
  // first summary item), and the tag the next custom property is filed under.
  QvDbSummaryRecord summary;
  bool summaryTaken = false;
  QvString customPropertyTag;
};

// Reads the variables from the filer's position (just after the section's name) up to the
// group 0 that ends the section, which stays to be read. A variable the kit does not know is
// passed over with all its value items; a value its variable does not accept is reported (to
// the filer's audit record, else as a warning of the database's host services) and the old
// value stays. $ACADVER and $HANDSEED belong to the pre-scan.
void qvReadDxfHeader(QvDbDxfFiler& filer, QvDbDatabase& database, QvDbDxfHeaderValues& pending);

// Stores the records the pending names name, looked up in the finished tables and dictionaries;
// a name found nowhere leaves the variable as it was.
void qvResolveDxfHeaderValues(QvDbDatabase& database, const QvDbDxfHeaderValues& pending);

// The number of variables the header reader knows by name.
int qvDxfHeaderVariableCount();
