// The state of one explode: the stacks of template headers, transforms and placements,
// and the placing of each entity made.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/core/geometry.h"
#include "toolkit/proxy/proxy_explode.h"
#include "toolkit/proxy/proxy_stream.h"

struct HctDrawing;
struct HctList;
struct HctStream;

// Where the next entity goes: after prev in list, or appended while there is no prev.
struct HctProxyPlacement {
  HctList* list = nullptr;
  HctHandle prev = kHctNullHandle;
};

// The most corners of a face that is cut into the pieces that fill it: the cut's work may
// grow with the cube of the corners (each of up to corners squared steps tests every corner).
// A larger face of a shell goes out as a fan; a larger filled polygon as its outline.
inline constexpr int32_t kHctMostCutCorners = 500;
// The most work of the cuts of one explode: the sum of the cubes of the cut faces' corners.
// Once it is spent, the faces left go out as fans and the filled polygons left as outlines.
inline constexpr int64_t kHctMostCutWork = 8 * int64_t{kHctMostCutCorners} * kHctMostCutCorners * kHctMostCutCorners;

struct HctExplodeState {
  HctDrawing* drawing = nullptr;
  HctStream* stream = nullptr;
  int32_t flags = 0;
  std::vector<HctEntityHeader> templates;  // the top one is the current template
  std::vector<HctMatrix> transforms;
  std::vector<HctProxyPlacement> saved;    // one per block level
  HctProxyPlacement place;
  int32_t skippedPushes = 0;      // pushes past the limit, popped before the real ones
  int32_t skippedClipBlocks = 0;  // clip blocks past the limit, ended before the real ones
  int32_t fillType = 0;           // the last fill-type record's value (kHctProxyFillAlways fills)
  int64_t cutWorkLeft = kHctMostCutWork;  // what the cuts of faces may still cost
  uint32_t textCuts = 0;          // texts longer than their records hold
  HctProxyDamage damage;          // records left out for bodies their data do not hold

  HctEntityHeader& current() { return templates.back(); }
  const HctMatrix* top() const { return transforms.empty() ? nullptr : &transforms.back(); }
};

// An entity being made: header and (large) type data.
struct HctProxyMade {
  HctEntityHeader header{};
  std::unique_ptr<HctEntityData> data = std::make_unique<HctEntityData>();
};

// A new entity of the type: the current template with a new handle, and the type's
// defaults in *data. False when no handle can be had.
bool hctProxyNewEntity(HctExplodeState* st, uint16_t type, HctEntityHeader* header, HctEntityData* data);
// Places the entity after the previous one (or appends it) and makes it the previous one.
bool hctProxyPlace(HctExplodeState* st, const HctEntityHeader& header, const HctEntityData& data);
// A point by the top transform (as it is without one).
HctPoint3d hctProxyTransformed(const HctExplodeState& st, const HctPoint3d& p);

// The fill-type value under which polygons and shells are filled areas.
inline constexpr int32_t kHctProxyFillAlways = 1;

// Meshes (8) and shells (9): the record's body read and its polyface or polygon mesh
// made; a shell under kHctProxyFillAlways becomes the SOLIDs that fill its faces. False when
// the body cannot be read (nothing made).
bool hctExplodeMesh(HctExplodeState* st, const HctProxyPrimitive& record);
bool hctExplodeShell(HctExplodeState* st, const HctProxyPrimitive& record);

// The work the cut of a face of so many corners (its holes' included) is counted at: their cube.
int64_t hctProxyCutWork(size_t corners);
// Whether such a face is cut: at most kHctMostCutCorners, and its work within what is left of
// the explode's.
bool hctProxyCutFits(const HctExplodeState& st, size_t corners);

// A polygon (7) of three or four points, or of more that hctProxyCutFits, under
// kHctProxyFillAlways: the SOLIDs that fill it, as for a shell of that one face. False when its points cannot be read (nothing
// made).
bool hctExplodeFilledPolygon(HctExplodeState* st, const HctProxyPrimitive& record);

// A SOLID filling a face of three or four corners (points as the stream gives them, before
// the top transform): the corners in the object system of the face's normal, turned to the
// +z side. Four corners off one plane give two SOLIDs, the triangles (1, 2, 3) and (1, 3, 4).
// Nothing for corners that span no area.
void hctProxyPlaceFilledFace(HctExplodeState* st, const HctPoint3d* corners, int count, int16_t colour,
                             const HctHandle* layer);

// Enters a new block level: the placement and template are saved, a block with its
// INSERT (in paper space when asked) made where the previous entity stands, and what
// follows goes between its BLOCK and ENDBLK. False when the block cannot be made (the
// level is still pushed).
bool hctProxyEnterBlock(HctExplodeState* st, bool paperSpace);

// Record 27 in block mode: a nested block with its INSERT, the INSERT clipped through the
// extension dictionary's spatial filter (which takes over the record's boundary blob).
void hctBeginClipBlock(HctExplodeState* st, HctProxyPrimitive* record);
// Record 28: back to the enclosing level.
void hctEndClipBlock(HctExplodeState* st);
