// The solid hatch an explode makes of a sector or chord arc: pattern "SOLID" (predefined),
// the arc's normal, and one outermost loop of the arc through its start, middle and end and
// the closing lines (end to centre to start for a sector, end to start for a chord).
#pragma once

#include "kit/db/entities/explode_sink.h"

QvDbEntityPtr qvSolidHatchOfArcRegion(const QvExplodedArcRegion& region);
