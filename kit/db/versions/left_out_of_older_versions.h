// What a file of an older version has no place for and its save leaves out without a record of
// its own, each kind told once per save with its count. An R12 file: the xrecords, dictionary
// variables, groups and the drawing's own dictionaries, the lineweight, linetype scale and true
// colour of entities, the lineweight and true colour of layers. A DXF file of R13 to R2000, and
// a DWG file of those versions saved without round-trip data: the true colours of entities and
// layers, and up to R14 the entities' lineweights (a DWG file with round-trip data keeps them
// in extended data).
#pragma once

#include <vector>

#include "kit/rx/wide_string.h"

class QvDbDatabase;

// The lines that tell what an R12 file leaves out, one per kind the drawing holds; none
// without host services.
std::vector<QvString> qvWhatR12LeavesOut(QvDbDatabase& database);

// The lines that tell the entities and layers saved without their true colour, and with
// lineWeights the entities saved without their lineweight; none without host services.
std::vector<QvString> qvTrueColoursLeftOut(QvDbDatabase& database, bool lineWeights);
