// What the renderer hands the drawSolid procedure for a REGION, 3DSOLID or BODY: the
// entity's SAT text and everything a segment of the entity is drawn with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/handle.h"

struct HctBlob;
struct HctDrawing;
struct HctLinetypeRecord;
struct HctMatrix;

struct HctSolidRequest {
  HctBlob* satText;                 // the entity's SAT text, or null
  HctDrawing* drawing;
  const HctMatrix* blockTransform;  // the block's transform
  const HctMatrix* matrices;        // per viewport record: block transform times view
  HctLinetypeRecord* linetype;      // the entity's resolved linetype
  HctDrawing* linetypeDrawing;      // the drawing the linetype belongs to
  int32_t sequence;                 // the entity's pattern sequence (its paths are one chain)
  int32_t segmentSetting;           // hctEntitySegmentSetting of the entity
  uint16_t type;                    // REGION (10), 3DSOLID (25) or BODY (35)
  HctHandle handle;                 // the entity's handle, for warnings
};

// The default drawSolid procedure, installed by hctInitRenderer: draws the SAT text's bodies
// as the entity's segments (through hctEmitPrimitive, so layer, colour, linetype, block
// transform and viewports apply as for a line). A text the solid renderer refuses draws
// nothing and adds one drawing warning naming the entity (hctTakeDrawingWarnings,
// "3DSOLID 2A: ..."). Answers 0.
int32_t hctDefaultSolidProc(HctSolidRequest* request, int32_t* workWord);

