// The class-numbered entities the DXF entity reader decodes besides LWPOLYLINE: HATCH,
// IMAGE, WIPEOUT, OLE2FRAME, RTEXT and ARCALIGNEDTEXT. Each parses its own groups (after the common ones).
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/handle.h"

struct HctDrawing;
struct HctDxfState;
struct HctEntityHeader;
union HctEntityData;

// The decoded class of an entity type.
enum class HctDxfEntityClass : uint8_t { none, hatch, image, wipeout, ole2Frame, rtext, arcAlignedText };

// The decoded class whose number in the drawing is type; none for other types.
HctDxfEntityClass hctDxfEntityClassOf(const HctDrawing* drawing, uint16_t type);

// The type of a class-numbered entity of that DXF name that this reader decodes (the
// drawing's class number of HATCH, IMAGE, WIPEOUT, OLE2FRAME, RTEXT, ARCALIGNEDTEXT, compared without regard to
// case); 0 for any other name.
uint16_t hctDxfDecodedClassType(const HctDrawing* drawing, const char* name);

// What a class entity collects before its blobs are made.
struct HctDxfClassCollector {
  std::vector<uint8_t> paths;  // HATCH boundary paths, complete ones only
  int32_t pathCount = 0;
  std::vector<uint8_t> definitionLines;
  uint16_t definitionLineCount = 0;
  std::vector<HctHandle> boundaryObjects;
  std::vector<double> seedPoints;
  int32_t seedPointCount = 0;
  std::vector<double> clipVertices;  // IMAGE and WIPEOUT polygon clips
  std::vector<uint8_t> chunks;       // 310 groups: graphics, or data (OLE2FRAME)
  // A HATCH's gradient (450 not 0) and its first colour: the first 63 (colour index) and
  // the first 421 (true colour), -1 while none was read.
  bool gradient = false;
  int16_t gradientIndex = -1;
  int64_t gradientRgb = -1;
};

// The class's defaults over zeroed data.
void hctDxfClassDefaults(HctDxfEntityClass kind, HctEntityData* data);

// Takes the reader's current group (not a common one) for the class. True when it read on
// (the reader's current group is the next one to look at).
bool hctDxfClassGroup(HctDxfState* state, HctDxfEntityClass kind, HctEntityData* data, HctDxfClassCollector* c);

// Makes the class's blobs from what was collected. A gradient HATCH takes its first gradient
// colour as its colour (its colour index, else the palette entry nearest its true colour),
// as the hatch is stored in files that know no gradients. False on memory shortage (the
// caller frees what was made).
bool hctDxfClassFinish(HctDxfEntityClass kind, HctEntityHeader* header, HctEntityData* data,
                       const HctDxfClassCollector& c);
