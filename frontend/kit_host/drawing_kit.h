// The drawing kit behind the re-save step's operations: the kit's host entry points, with every
// kit failure turned into a KitError carrying the kit's description.
#pragma once

#include <memory>

#include "frontend/convert/kit_resave.h"

// The kit operations over the drawing kit. Start starts the kit (false with the reason when it
// cannot); ReadAuditWrite throws KitError ("the drawing kit cannot read drawings yet" until the
// readers exist); Stop ends the start.
std::unique_ptr<KitOperations> MakeDrawingKit();
