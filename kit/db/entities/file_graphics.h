// Whether an entity's graphics are those a DWG file stored for it.
#pragma once

#include <cstdint>

#include "kit/rx/shared_array.h"

class QvDbEntity;

// Whether graphics (the entity's own, or held for it) were kept from a DWG file: more than an
// empty stream's head, in a database not read from DXF (a DXF file's are left to its drawing).
bool qvGraphicsFromDwg(const QvDbEntity& entity, const QvArray<std::uint8_t>* graphics);
// qvGraphicsFromDwg of the graphics the entity keeps.
bool qvKeepsDwgGraphics(const QvDbEntity& entity);
