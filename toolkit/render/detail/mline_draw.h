// Multilines: their elements with dashes, fill, miters, square and round caps and inner arcs.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

struct HctDrawing;
struct HctLinetypeRecord;
struct HctWalk;

// Multiline style flags.
inline constexpr int16_t kHctMlineFill = 0x1;
inline constexpr int16_t kHctMlineMiters = 0x2;
inline constexpr int16_t kHctMlineStartSquare = 0x10;
inline constexpr int16_t kHctMlineStartInnerArcs = 0x20;
inline constexpr int16_t kHctMlineStartRound = 0x40;
inline constexpr int16_t kHctMlineEndSquare = 0x100;
inline constexpr int16_t kHctMlineEndInnerArcs = 0x200;
inline constexpr int16_t kHctMlineEndRound = 0x400;
// The open/closed value of a closed multiline.
inline constexpr int16_t kHctMlineClosed = 3;
// Linetype positions of a style element meaning BYLAYER and BYBLOCK.
inline constexpr int16_t kHctMlineByLayer = 32767;
inline constexpr int16_t kHctMlineByBlock = 32766;

// The half circle from a to b about their midpoint, counter-clockwise for direction +1
// (clockwise for -1), in the plane of the points' x and y: the first quarter in colourA,
// the second in colourB (a negative colour keeps the one in force), continuous linetype.
void hctDrawMlineArcCap(HctWalk* walk, const HctPoint3d& a, const HctPoint3d& b, double direction,
                        int16_t colourA, int16_t colourB);

// The same half circle filled as a fan of triangles about the midpoint (half the automatic
// segments of its radius) in the colour index.
void hctFillMlineArcCap(HctWalk* walk, const HctPoint3d& a, const HctPoint3d& b, double direction,
                        int16_t colour);

// MLINE with the linetype record of the entity's layer (for elements BYLAYER; null: none):
// the style's fill, element lines with their dashes, miters, caps and inner arcs, the
// closing segment of a closed multiline. Counts are checked against the vertex blob; a
// vertex whose element count differs from the style's draws the smaller number; a style
// that cannot be read draws the elements of the vertex data in the entity's colour and
// linetype without fill or caps. 1; 0 with error 257 (fatal-error procedure 2) when the
// element linetypes cannot be allocated.
int32_t hctDrawMline(HctWalk* walk, HctLinetypeRecord* layerLinetype, HctDrawing* layerLinetypeOwner);

// The MLINE routing: the linetype of the entity's layer read into a fresh record, then
// hctDrawMline. 1; 0 with error 256 (fatal-error procedure 2) when the record cannot be
// allocated, or as hctDrawMline.
int32_t hctDrawMlineEntity(HctWalk* walk);
