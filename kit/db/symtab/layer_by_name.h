// A layer looked up by name in a database's layer table and made there when the table lacks it:
// the layer a DXF entity names before any record defines it, the "Defpoints" layer of
// definition points and of invisible table lines, the host's counterpart of a reference's.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;

// What a layer made by qvLayerIdMadeWhenMissing holds beside its name; everything else is the
// layer record's default.
struct QvDbNewLayerTraits {
  // The plottable field.
  bool plottable = true;
  // Whether its plot style name is the default entry of the database's plot style name
  // dictionary (else none is stored).
  bool defaultPlotStyle = false;
};

// The live layer of name in database's layer table (names compare without case); when the table
// has none, a new record of that name with traits, added to the table. Null when the layer
// table opens to no symbol table; a failed open throws its code, a layer class not registered
// 254 (not initialised yet).
QvDbObjectId qvLayerIdMadeWhenMissing(QvDbDatabase& database, const QvString& name,
                                      const QvDbNewLayerTraits& traits = {});
