// Draws a drawing's model space through the kit's vectorizer and geometry simplifier, fitted to
// the drawn content on the device rectangle 0,0 .. 10000,7071, and writes one line per device
// call in hctdraw's form: color, lineweight, moveTo, lineTo, polygon.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "kit/db/core/ids/object_id.h"

class QvDbDatabase;
class QvGeExtents3d;

// The model-space entities of these kinds (every kind when empty), in drawing order.
std::vector<QvDbObjectId> qvModelSpaceEntityIds(QvDbDatabase& database,
                                                const std::set<std::string>& kinds = {});
// The extents of what the entities draw, through the vectorizer; false when nothing is drawn.
bool qvDrawnExtents(QvDbDatabase& database, const std::vector<QvDbObjectId>& ids,
                    QvGeExtents3d& extents);

// kinds: the DXF record names of the entities drawn ("LINE", "ARC", ...); empty: every kind.
void qvDrawModelSpaceTrace(QvDbDatabase& database, std::ostream& out,
                           const std::set<std::string>& kinds = {});
// The same through a graphics-system view: its camera fitted to the extents of what is drawn,
// its root drawables the entities, its conveyor delivering device coordinates to the printer.
void qvDrawModelSpaceTraceGs(QvDbDatabase& database, std::ostream& out,
                             const std::set<std::string>& kinds = {});
