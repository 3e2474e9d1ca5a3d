// Draws a drawing's model space through the kit's vectorizer and geometry simplifier, fitted to
// the drawn content on the device rectangle 0,0 .. 10000,7071, and writes one line per device
// call in hctdraw's form: color, lineweight, moveTo, lineTo, polygon.
#pragma once

#include <ostream>
#include <set>
#include <string>

class QvDbDatabase;

// kinds: the DXF record names of the entities drawn ("LINE", "ARC", ...); empty: every kind.
void qvDrawModelSpaceTrace(QvDbDatabase& database, std::ostream& out,
                           const std::set<std::string>& kinds = {});
