// An MPOLYGON entity (subclass AcDbMPolygon) read as the HATCH that fills its loops, in its
// fill colour, followed by its outline in the entity's own colour: a closed 2D POLYLINE per
// loop of lines and arcs, the elliptic and spline edges of other loops as ELLIPSE and SPLINE
// records and the lines and arcs between them as open POLYLINEs. The entity reader hands out
// the records one per call (mesh_entity.h keeps the outline).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/core/geometry.h"
#include "toolkit/dxf/detail/entity_classes.h"

struct HctDxfState;

// What an MPOLYGON's own groups give beside the hatch's: its fill (71 is 1 for a solid one), the
// fill colour (63, or 421 as a true colour, before the gradient's colours, which follow a 463),
// the offset its loops are drawn at (11, 21) and the count of loops it claims (91).
struct HctDxfMPolygonCollector {
  bool solid = false;
  int16_t fillColour = kHctColourByLayer;
  bool fillColourGiven = false;
  int64_t fillRgb = -1;
  bool gradientColours = false;
  HctPoint2d offset{};
  int32_t loopClaim = 0;
};

// Takes one group of the AcDbMPolygon part: its own, else the hatch's (c reads the loops in
// the MPOLYGON's form). True when it read on.
bool hctDxfMPolygonGroup(HctDxfState* state, HctEntityData* data, HctDxfClassCollector* c,
                         HctDxfMPolygonCollector* m);

// Whether the loops read are those the MPOLYGON claims: each loop whole, and the count of
// loops not negative.
bool hctDxfMPolygonSound(const HctDxfClassCollector& c, const HctDxfMPolygonCollector& m);

// Makes the hatch of a sound MPOLYGON: solid or patterned as its 71 says, its loops (and their
// outline in c) moved by the offset, and its colour the fill colour: the index 63, else the
// palette entry nearest the true colour 421, else (neither given) the entity's own colour. The
// hatch's own rule for a gradient's colour follows when its blobs are made (hctDxfClassFinish).
void hctDxfMPolygonHatch(HctEntityHeader* header, HctEntityData* data, HctDxfClassCollector* c,
                         const HctDxfMPolygonCollector& m);

// Where the records of an outline are handed out from: its piece, and the record in it.
struct HctDxfOutlineCursor {
  size_t piece = 0;
  size_t item = 0;
};

// Makes the outline's record at the cursor into header (its type; the rest is the entity's, with
// its own colour) and data, and moves the cursor on; false past its last. Per polyline piece a
// POLYLINE at the elevation (closed for a loop that is one), its VERTEX records with their
// bulges and a SEQEND; per elliptic or spline edge an ELLIPSE or a SPLINE (its data a blob of
// its own), in the world as the header's extrusion places the hatch's plane.
bool hctDxfOutlineRecord(const HctDxfOutline& outline, double elevation, HctDxfOutlineCursor* at,
                         HctEntityHeader* header, HctEntityData* data);
