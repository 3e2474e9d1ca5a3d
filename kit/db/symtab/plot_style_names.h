// Plot styles by name for the drawing's records: the name a plot style id or colour index has,
// and the plot style name dictionary's entry of a name.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;

// Colour-dependent drawings (PSTYLEMODE on): "ByBlock" for index 0, "ByLayer" for 256 and any
// index outside 0-256, else "Color_" and the index. Named plot styles: the name of id in the
// plot style name dictionary (its default entry's for a null id); "Normal" without the
// dictionary. A dictionary of another class throws 63, a null database 122.
QvString qvPlotStyleNameText(QvDbDatabase* database, QvDbObjectId id, int colorIndex);
// The entry of name in the plot style name dictionary (made when missing) into id: 0 when
// found; a missing name is added as a new placeholder entry, its id stored, and answers 26.
// 122 without a database, 286 in a colour-dependent drawing, 2 when the dictionary is no
// dictionary with default.
QvResultCode qvPlotStyleIdByName(QvDbDatabase* database, const QvString& name, QvDbObjectId& id);
