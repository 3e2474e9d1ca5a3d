// The header variables a save in an older version leaves out: those the target's header has no
// row for and that no round-trip record or dictionary variable keeps, told once per save with
// their names when the drawing holds other values than the defaults a reader takes.
#pragma once

#include <vector>

#include "kit/rx/wide_string.h"

class QvDbDatabase;

// The names (in capitals, in the order of the header tables) of the variables a save of database as version
// (R2000 to 2007; none for other versions) leaves out with a value other than their default.
// keepsRoundTrip: the save keeps the dictionary variables of files up to R2000 (SAVEROUNDTRIP).
std::vector<QvString> qvHeaderVariablesLeftOut(QvDbDatabase& database, int version, bool keepsRoundTrip);

// Tells the variables of qvHeaderVariablesLeftOut once, with their names, through the host
// services' warnText.
void qvTellHeaderVariablesLeftOut(QvDbDatabase& database, int version, bool keepsRoundTrip);
