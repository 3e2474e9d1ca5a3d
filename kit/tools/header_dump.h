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
// time); with only, just the variables it names. References print their record's name; a
// variable without a DXF name, or of a kind the dump cannot spell (the annotation scale),
// gives no line.
std::vector<std::string> qvHeaderDumpLines(const QvDbDatabase& database, const std::set<std::string>* only);

// The HEADER-INTERNAL lines of database, sorted: the values the kit keeps without a DXF name
// under the names hctdump gives them (the leading values of the DWG header, the arrowhead
// block handles, the values DXF files leave out). The R12 values hctdump lists are not kept.
std::vector<std::string> qvHeaderInternalDumpLines(const QvDbDatabase& database);

// "SECTION HEADER", its lines, "ENDSEC", then the same for HEADER-INTERNAL.
void qvDumpHeader(const QvDbDatabase& database, const std::set<std::string>* only, std::ostream& out);
