// The default records a drawing relies on when its file lacks them (the BYBLOCK, BYLAYER
// and continuous linetypes, layer "0", the "*ACTIVE" viewport, the "ACAD" application id,
// the "Standard" text and dimension styles, the space blocks), the default classes, and the
// dimension-style fix-up run at the end of loading. Each add returns 1 when the record was
// added, 0 with the error of the add otherwise. Where a handle argument is given and not
// null, the record takes it instead of a new one.
#pragma once

#include "toolkit/core/handle.h"
#include "toolkit/core/table_records.h"

struct HctDrawing;

// Gives the drawing's BYBLOCK and BYLAYER handles new values and adds the "ByBlock" and
// "ByLayer" linetypes under them.
int hctAddByBlockByLayer(HctDrawing* drawing);
// Adds a linetype with the defaults, the name and the handle (null: a new handle).
int hctAddNamedLinetype(HctDrawing* drawing, const char* name, const HctHandle& handle);
// "Continuous", description "Solid line".
int hctAddDefaultContinuous(HctDrawing* drawing, const HctHandle* handle = nullptr);
// Layer "0" with the layer defaults.
int hctAddDefaultLayer(HctDrawing* drawing, const HctHandle* handle = nullptr);
// "*ACTIVE" from the built-in viewport, with the header's VIEWDIR, VIEWSIZE, VIEWTWIST and
// VIEWCTR when the drawing has a header.
int hctAddDefaultVport(HctDrawing* drawing, const HctHandle* handle = nullptr);
// "ACAD".
int hctAddDefaultAppId(HctDrawing* drawing, const HctHandle* handle = nullptr);
// "Standard" text style, font file "txt".
int hctAddDefaultTextStyle(HctDrawing* drawing, const HctHandle* handle = nullptr);
// "Standard" dimension style from the header's dimension variables (the built-in set
// without a header); its text style is the first text style.
int hctAddDefaultDimStyle(HctDrawing* drawing, const HctHandle* handle = nullptr);
// Adds every class of the default class table that the drawing lacks. 1; 0 when one could
// not be added.
int hctAddDefaultClasses(HctDrawing* drawing);
// The two space block records "*Model_Space" and "*Paper_Space", appended last with empty
// entity lists that become the drawing's model- and paper-space lists. The drawing's
// space-block handles are used, or given new values when null. 1; 0 when the drawing
// already has its space lists or on failure (a block made before the failure stays in
// the block list and is freed with the drawing).
int hctAddSpaceBlocks(HctDrawing* drawing);

// A dimension style holding the header's current dimension variables, DIMBLK, DIMBLK1,
// DIMBLK2, DIMLDRBLK and DIMTXSTY from the header's handles, no reactors. Without a
// header: the built-in set (hctInitDimStyleRecord).
void hctDimStyleFromHeader(HctDrawing* drawing, HctDimStyleRecord* record);

// For version index 6 or below: a header DIMFIT (DIMATFIT) v above 3 becomes 3 with
// DIMTMOVE v - 3; then every dimension style whose DIMFIT is above 3 is changed the same
// way and written back. 1; 0 when a style cannot be written back.
int hctFinishDimStyles(HctDrawing* drawing);

// The block of a dimension-style arrowhead name (DXF groups 5, 6 and 7; which is the group
// and, like the style's handle, only identifies the request): the block record of that
// name, else the one named "_" and the name. 1 with its handle; 0 with the handle cleared
// for an empty name or when neither exists (no block is created).
int hctResolveArrowBlock(HctDrawing* drawing, const HctHandle& dimStyle, const char* name, int which,
                         HctHandle* handle);

// The DIMFIT split: v above 3 gives 3 and DIMTMOVE v - 3, otherwise v and 0.
void hctSplitDimFit(uint8_t value, uint8_t* fit, int16_t* move);
