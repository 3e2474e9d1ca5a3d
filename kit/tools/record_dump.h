// The CLASSES, TABLE, BLOCKS and OBJECTS sections of kitdump in hctdump's canonical form. Each
// object's values come from its DXF filing through a recording filer; a per-type table picks
// the groups hctdump prints, in its order, and extended data follows in stored order. With
// all, every group the filing writes is printed instead, in its order.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "kit/db/core/object/object.h"

class QvDbDatabase;

struct QvDumpSectionOptions {
  bool all = false;  // every group of each record, not just hctdump's
};

// The attribute lines (" <code> <value>") of one object as the dump prints it under type (its
// DXF record name): the groups of type's table in the table's order (each code with all its
// values), then the extended data of table records; every group with options.all.
std::vector<std::string> qvDumpObjectLines(const QvDbObject& object, const std::string& type,
                                           const QvDumpSectionOptions& options);

// "SECTION CLASSES": the drawing's class list sorted by upper-case DXF name.
void qvDumpClasses(const QvDbDatabase& database, std::ostream& out);

// The nine "SECTION TABLE <name>" sections: each table's records sorted by upper-case name,
// then handle. Records that cannot be read (classes not built) are left out and counted in a
// "# <count> not read: <reason>" line at the section's end.
void qvDumpTables(const QvDbDatabase& database, const QvDumpSectionOptions& options, std::ostream& out);

// "SECTION BLOCKS": every block record, the spaces among them, sorted as the tables' records,
// each "BLOCK <name>" followed by its entities in list order, "ENTITY <type> <handle>" and the
// entity's lines (for LINE the common properties and both ends). Entities and blocks that
// cannot be read (classes not built) are counted in a "# <count> not read: <reason>" line.
void qvDumpBlocks(const QvDbDatabase& database, const QvDumpSectionOptions& options, std::ostream& out);

// "SECTION OBJECTS": every object that is no table, record or entity, "OBJECT <type> <handle>"
// sorted by handle, then its owner (330), extension dictionary (360) and, for dictionaries,
// the entries sorted by name. Objects that cannot be read (classes not built; entities of
// classes not built among them) are counted in a "# <count> not read: <reason>" line.
void qvDumpObjects(const QvDbDatabase& database, const QvDumpSectionOptions& options, std::ostream& out);
