// An ACAD_TABLE entity read as the block reference it is: the INSERT of the block its
// AcDbBlockReference part names (group 2), which holds the drawn table, at its insertion
// point and extrusion, turned by the horizontal direction of its AcDbTable part.
#pragma once

#include "toolkit/core/geometry.h"
#include "toolkit/dxf/group_reader.h"

// Takes one group of the AcDbTable part: the horizontal direction (11, 21, 31) into
// direction; the part's other groups describe the cells the block already draws.
void hctDxfTableGroup(const HctDxfGroup& group, HctPoint3d* direction);

// The table's rotation (radians) in the object coordinate system of extrusion: the angle of
// its direction (world coordinates) projected into that system. rotation (the block
// reference's own, group 50) when the direction is zero, not finite or along the extrusion.
double hctDxfTableRotation(const HctPoint3d& direction, const HctPoint3d& extrusion, double rotation);
