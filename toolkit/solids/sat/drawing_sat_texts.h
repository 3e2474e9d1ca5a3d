// The SAT texts the readers keep with a drawing's solids, regions and bodies.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct HctDrawing;
union HctEntityData;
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

// The mark that starts a model in the binary form ("ACIS BinaryFile").
inline constexpr std::string_view kHctSabMark = "ACIS BinaryFile";

// Whether the SAT text starting with head holds a model in a format newer than the parser
// reads: a version above satParser::kNewestVersion (700, or the 20800 and later numbers of
// DWG 2004 and later), or the binary form. An empty or unnumbered text is not newer: it is
// damaged.
bool hctSatTextOfNewerFormat(std::string_view head);

// Whether a REGION's, 3DSOLID's or BODY's data holds a SAT text of a newer format
// (hctSatTextOfNewerFormat of its head); false without a SAT text. Fits
// hctSetSolidLoadStop, so that a load ends at the first such solid.
bool hctSolidDataOfNewerFormat(const HctEntityData& data);

// How many REGION, 3DSOLID and BODY entities of every block hold a model of a newer format
// (hctSatTextOfNewerFormat); the renderer leaves such entities out. 0 for a null drawing.
size_t hctCountSolidsOfNewerFormat(HctDrawing* drawing);

// The handle in upper-case hexadecimal without leading zeros ("0" for the null handle).
std::string hctSolidHandleText(const HctHandle& handle);

// The type's DXF name ("REGION", "3DSOLID", "BODY").
const char* hctSolidTypeName(uint16_t type);
