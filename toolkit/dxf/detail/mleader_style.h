// The multileader styles (MLEADERSTYLE objects) of a DXF file, read when a multileader first
// asks for one: the values a multileader leaves to its style.
#pragma once

#include "toolkit/core/handle.h"
#include "toolkit/dxf/detail/mleader_entity.h"

struct HctDxfState;

// Makes the values of mleader whose override bits are clear those of its style (340), when
// the file's OBJECTS section holds it: the leader line type, colour and weight, the dog-leg's
// enabling, the arrowhead block, the text colour and frame, and the block content's colour,
// scale and rotation. Without the style the multileader's own values stand. The reader is
// left where it stood.
void hctDxfApplyMLeaderStyle(HctDxfState* state, HctDxfMLeaderCollector* mleader);

// Forgets the styles read: a new load reads them again.
void hctDxfForgetMLeaderStyles();
