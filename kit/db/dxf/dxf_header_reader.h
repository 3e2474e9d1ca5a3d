// The HEADER section of a DXF file: a pre-scan that finds the section and takes the file's
// version and handle seed, and the reading of the header variables into a database. Values
// that name records (the current layer, text style, linetype...) wait until the tables are
// read; resolving them is the last step of a load.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kit/db/core/database/db_services.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/ids/handle.h"
#include "kit/ge/point2d.h"
#include "kit/ge/vector3d.h"

class QvAuditInfo;
class QvDbDatabase;

struct QvDbDxfHeaderScan {
  // The version the header's "$ACADVER" names (its last occurrence; 32766 for a text naming no
  // version); 16 (R12) without a header or without the variable.
  int version = kQvDwgVersionR12;
  // The text of that "$ACADVER", for the error of a text naming no version.
  QvString stamp;
  QvDbHandle handseed = 0;
  bool found = false;
  // Whether a section came before the end of the file.
  bool anySection = false;
  // The filer position just after the section's name.
  std::uint64_t position = 0;
};

// Scans from the filer's position for the HEADER section (the first section; another one
// first means the file has none) and puts the filer back where it was.
QvDbDxfHeaderScan qvScanDxfHeader(QvDbDxfFiler& filer);

// The view of the drawing's active viewport as the header gives it, each value only when the
// header names it: a file whose viewport table has no "*Active" record gets one made from it.
struct QvDbDxfActiveView {
  std::optional<QvGePoint2d> center;
  std::optional<double> height;
  std::optional<QvGeVector3d> direction;
  std::optional<bool> snapOn;
  std::optional<QvGePoint2d> snapSpacing;
  std::optional<QvGePoint2d> snapBase;
  std::optional<double> snapAngle;  // radians
  std::optional<bool> isometricSnap;
  std::optional<std::int16_t> isometricPlane;  // $SNAPISOPAIR
  std::optional<bool> gridOn;
  std::optional<QvGePoint2d> gridSpacing;
  std::optional<bool> fastZoom;
};

// What the header names but the database takes only once the whole file is read: the names
// of records, by header row, of the orthographic UCS bases (no row of their own) and the
// active viewport's view.
struct QvDbDxfHeaderValues {
  std::vector<std::pair<int, QvString>> recordNames;
  QvString modelUcsOrthoRef;
  QvString paperUcsOrthoRef;
  QvDbDxfActiveView view;
  // The drawing's summary information as the header changes it (taken from the database at the
  // first summary item), and the tag the next custom property is filed under.
  QvDbSummaryRecord summary;
  bool summaryTaken = false;
  QvString customPropertyTag;
};

// Reads the variables from the filer's position (just after the section's name) up to the
// group 0 that ends the section, which stays to be read. Names are taken in any letter case
// and without trailing blanks. A variable the kit does not know is reported and passed over
// with all its value items; a value its variable does not accept is reported and the old
// value stays. Reports go to the filer's audit record (counted found and fixed), else as one
// warning line to the database's host services. $ACADVER and $HANDSEED belong to the
// pre-scan.
void qvReadDxfHeader(QvDbDxfFiler& filer, QvDbDatabase& database, QvDbDxfHeaderValues& pending);

// Stores the records the pending names name, looked up in the finished tables and dictionaries.
// A name found nowhere leaves the variable as it was, but for the current layer and linetype
// (any name) and the text styles of TEXTSTYLE and DIMTXSTY (a name given), which then take the
// first record of their table, and the UCS names and bases, which become none. A viewport table without an "*Active" record gets one: the
// values of a new drawing's, then each view value the header gave (a snap spacing with a part
// below 1e-13 left at its default). A name given that no record holds (an arrowhead's aside) is
// told as the header's other problems are: to audit when it is not null, else as one warning line.
void qvResolveDxfHeaderValues(QvDbDatabase& database, const QvDbDxfHeaderValues& pending,
                              QvAuditInfo* audit = nullptr);

// The number of variables the header reader knows by name.
int qvDxfHeaderVariableCount();
