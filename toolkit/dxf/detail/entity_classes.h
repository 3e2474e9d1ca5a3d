// The class-numbered entities the DXF entity reader decodes besides LWPOLYLINE: HATCH,
// IMAGE, WIPEOUT, OLE2FRAME, RTEXT and ARCALIGNEDTEXT. Each parses its own groups (after the common ones).
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/geometry.h"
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

// One boundary loop as the closed polyline its outline is drawn by: per vertex x, y and, in z,
// the bulge of the edge it begins. An edge loop's lines and circular arcs give such vertices;
// an elliptic or spline edge none: the loop is curved.
struct HctDxfLoopOutline {
  std::vector<HctPoint3d> vertices;
  bool curved = false;
};

// What a class entity collects before its blobs are made.
struct HctDxfClassCollector {
  std::vector<uint8_t> paths;  // HATCH boundary paths, complete ones only
  int32_t pathCount = 0;
  // The loops of an MPOLYGON: a polyline loop gives its closed flag before or after its
  // has-bulges flag, and no loop ends with a count of boundary objects. Each whole loop is
  // also kept as its outline, and where each of its points (2D, an offset moves) lies in paths.
  bool mpolygon = false;
  std::vector<HctDxfLoopOutline> outlines;
  std::vector<size_t> pointPlaces;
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

// Moves every point of the collected paths (polyline vertices, line ends, arc and ellipse
// centres, spline control points) by offset.
void hctDxfShiftPaths(HctDxfClassCollector* c, HctPoint2d offset);

// Makes the class's blobs from what was collected. A gradient HATCH takes its first gradient
// colour as its colour (its colour index, else the palette entry nearest its true colour),
// as the hatch is stored in files that know no gradients. False on memory shortage (the
// caller frees what was made).
bool hctDxfClassFinish(HctDxfEntityClass kind, HctEntityHeader* header, HctEntityData* data,
                       const HctDxfClassCollector& c);
