// The default contents of a new drawing, made for QvDbDatabase::createDefaultContents while
// the database module runs.
#pragma once

#include <cstdint>

class QvDbDatabase;

// Fills database: the symbol tables, the named-object dictionary with its standard
// dictionaries, the standard records and the header values naming them, the creation dates;
// then undo recording is enabled. Objects whose classes are not built yet are left out (their
// handles, which new drawings keep fixed, stay reserved).
void qvMakeDefaultContents(QvDbDatabase& database, std::int32_t measurement);
