// Narrows a drawing to the entity kinds asked for, so that two drawers can be compared on the
// kinds both draw: model-space entities of any other kind are deleted once the drawing is open.
#pragma once

#include <set>
#include <string>

struct HctDrawing;

// The kinds of a comma-separated list of DXF record names ("LINE,ARC"), upper-cased; empty
// names are skipped.
std::set<std::string> ParseKinds(const std::string& list);

// The DXF record name of an entity type or class number of drawing; "" when it has none.
std::string EntityKindName(const HctDrawing* drawing, int type);

// Deletes the model-space entities whose kind is not in kinds; false when one cannot be
// deleted.
bool KeepOnlyKinds(HctDrawing* drawing, const std::set<std::string>& kinds);
