// The extension through which the block recompute reaches a dimension's per-scale data
// (kit/db/dims/dimension_scale_data.h), attached to the dimension base class with the other
// annotation extensions and taken off with them.
#pragma once

void qvAttachDimensionScaleExtension();
void qvDetachDimensionScaleExtension();
