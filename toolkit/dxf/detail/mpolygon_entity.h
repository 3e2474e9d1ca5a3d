// An MPOLYGON entity (subclass AcDbMPolygon) read as the HATCH that fills its loops, in its
// fill colour, followed by its outline: a closed 2D POLYLINE per loop in the entity's own
// colour, whose records the entity reader hands out one per call (mesh_entity.h keeps them).
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/core/geometry.h"
#include "toolkit/dxf/detail/entity_classes.h"
#include "toolkit/dxf/detail/mesh_entity.h"

struct HctDxfState;

// What an MPOLYGON's own groups give beside the hatch's: its fill (71 is 1 for a solid one), the
// fill colour (63, or 421 as a true colour, before the gradient's colours, which follow a 463),
// the offset its loops are drawn at (11, 21) and the count of loops it claims (91).
struct HctDxfMPolygonCollector {
  bool solid = false;
  int16_t fillColour = kHctColourByLayer;
  int64_t fillRgb = -1;
  bool gradientColours = false;
  HctPoint2d offset{};
  int32_t loopClaim = 0;
};

// Takes one group of the AcDbMPolygon part: its own, else the hatch's (c reads the loops in
// the MPOLYGON's form). True when it read on.
bool hctDxfMPolygonGroup(HctDxfState* state, HctEntityData* data, HctDxfClassCollector* c,
                         HctDxfMPolygonCollector* m);

// Whether the loops read are those the MPOLYGON claims: each loop whole.
bool hctDxfMPolygonSound(const HctDxfClassCollector& c, const HctDxfMPolygonCollector& m);

// Makes the hatch of a sound MPOLYGON: solid or patterned as its 71 says, its loops moved by
// the offset, and its colour the fill colour: the index 63 (by layer when none), else the
// palette entry nearest the true colour 421. The hatch's own rule for a gradient's colour
// follows when its blobs are made (hctDxfClassFinish). Before that, the outline's records:
// per loop that is a polyline (polyline loops, and edge loops of lines and circular arcs)
// a closed POLYLINE at the hatch's elevation, its VERTEX records with their bulges, and a
// SEQEND, all under the entity's header as it was read (with its own colour).
void hctDxfMPolygonHatch(HctEntityHeader* header, HctEntityData* data, HctDxfClassCollector* c,
                         const HctDxfMPolygonCollector& m, std::vector<HctDxfMeshRecord>* outline);
