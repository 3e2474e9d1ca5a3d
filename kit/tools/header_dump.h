// The HEADER section of kitdump: a database's general header variables in hctdump's
// canonical form, "$NAME GROUP value" sorted by name, names and groups from the header table.
#pragma once

#include <iosfwd>
#include <set>
#include <string>
#include <vector>

class QvDbDatabase;

// The names a variable list names: the first word of each line ("$ANGBASE 50 real" gives
// "$ANGBASE"), as `hctdump --header-variables` prints them; blank lines are skipped.
std::set<std::string> qvReadHeaderVariableList(std::istream& list);

// The header lines of database, sorted: the general and the dimension variables, the file's
// version and maintenance release, the handle seed, the creation and update dates (local
// time); with only, just the variables it names. A variable without a DXF name, or of a kind
// the dump cannot spell yet (references, which print their records' names once the symbol
// tables exist; the annotation scale), gives no line.
std::vector<std::string> qvHeaderDumpLines(const QvDbDatabase& database, const std::set<std::string>* only);

// "SECTION HEADER", the lines, "ENDSEC".
void qvDumpHeader(const QvDbDatabase& database, const std::set<std::string>* only, std::ostream& out);
