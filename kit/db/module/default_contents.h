// The default contents of a new drawing, made for QvDbDatabase::createDefaultContents while
// the database module runs.
#pragma once

#include <cstdint>

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;

// Fills database: the symbol tables, the named-object dictionary with its standard
// dictionaries, the standard records and the header values naming them, the creation dates;
// then undo recording is enabled. Objects whose classes are not built yet are left out (their
// handles, which new drawings keep fixed, stay reserved).
void qvMakeDefaultContents(QvDbDatabase& database, std::int32_t measurement);

// The standard records, each made, added to its table and its id answered:
// A linetype of name and description.
QvDbObjectId qvAddLinetype(QvDbDatabase& database, const QvString& name, const QvString& description);
// Text style "Standard" with the measurement's defaults and the font file "txt".
QvDbObjectId qvAddStandardTextStyle(QvDbDatabase& database, std::int32_t measurement);
// Dimension style "Standard" (imperial) or "ISO-25" (metric) with the measurement's dimension
// defaults and textStyle as DIMTXSTY; null when its class is not built.
QvDbObjectId qvAddStandardDimStyle(QvDbDatabase& database, std::int32_t measurement, QvDbObjectId textStyle);
// Viewport "*Active" with the measurement's view, snap and grid defaults; null when its class
// is not built.
QvDbObjectId qvAddActiveViewport(QvDbDatabase& database, std::int32_t measurement);
