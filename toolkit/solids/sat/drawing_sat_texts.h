// The SAT texts the readers keep with a drawing's solids, regions and bodies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HctDrawing;
struct HctHandle;

// One entity's SAT text.
struct HctSatText {
  std::string handle;  // upper-case hexadecimal without leading zeros
  uint16_t type;       // REGION (10), 3DSOLID (25) or BODY (35)
  std::string block;   // the name of the block holding the entity
  std::string text;
};

// Every REGION, 3DSOLID and BODY with a SAT text, block by block in the order of the block
// table, entities in their order within the block.
std::vector<HctSatText> hctCollectSatTexts(HctDrawing* drawing);

// The handle in upper-case hexadecimal without leading zeros ("0" for the null handle).
std::string hctSolidHandleText(const HctHandle& handle);

// The type's DXF name ("REGION", "3DSOLID", "BODY").
const char* hctSolidTypeName(uint16_t type);
