// Turning an entity of an undecoded class into plain entities from its graphics stream,
// normally inside a new anonymous block "PROXY_<handle>" with an INSERT of it placed where
// the entity stood, and the table look-ups the explode and the renderer share.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"

struct HctDrawing;
union HctEntityData;
struct HctEntityHeader;
struct HctLayerRecord;
struct HctList;
struct HctTextData;

// Explode flags.
inline constexpr int32_t kHctExplodeBlockMode = 0x01;  // into a new block with an INSERT
inline constexpr int32_t kHctExplodeLines = 0x04;      // polylines as single LINEs

// Limits on nesting: deeper transform pushes and clip blocks are skipped.
inline constexpr int32_t kHctProxyMaxTransforms = 64;
inline constexpr int32_t kHctProxyMaxClipBlocks = 16;

// The stream of the entity's graphics: an ARCALIGNEDTEXT's own, else the proxy data's;
// null when there is none.
struct HctBlob* hctProxyGraphicsOf(const HctDrawing* drawing, const HctEntityHeader& header,
                                   const HctEntityData& data);

// Whether the entity's graphics stream (hctProxyGraphicsOf) holds a primitive to draw: false
// without a stream, for an empty one and for one whose first record cannot be read.
bool hctProxyHasGraphics(const HctDrawing* drawing, const HctEntityHeader& header, const HctEntityData& data);

// Explodes the entity (header, data) of list into plain entities placed right after the
// placement handle (none or null: appended) in stream order, or with kHctExplodeBlockMode
// into a new block whose INSERT stands there. The entity itself is not deleted. 1 when
// the stream was read to its end or to its first unreadable record (entities made so far
// stay); 1 for an entity without graphics; 0 without a list or drawing. With told, *told
// receives what was left out of damaged records (HctProxyDamage, below).
struct HctProxyDamage;
int hctExplodeProxyGraphics(HctDrawing* drawing, const HctEntityHeader* header, const HctEntityData* data,
                            HctList* list, int32_t flags, const HctHandle* placement, HctProxyDamage* told = nullptr);

// The records of an entity's graphics whose bodies their data do not hold (a count of points
// or faces past the record's bytes), which are left out, and the entities the explode made.
struct HctProxyDamage {
  uint32_t damagedRecords = 0;
  uint32_t placed = 0;
};

// Makes a block record "PROXY_" + its handle in upper-case hexadecimal holding BLOCK and
// ENDBLK; with insert, an INSERT of it (flag 0x01 when paperSpace) placed right after
// *placement (which becomes the INSERT's handle) or appended to list. *blockEntity (when
// given) gets the BLOCK entity's handle. The new block's entity list; null on failure.
HctList* hctMakeProxyBlock(HctDrawing* drawing, HctList* list, HctHandle* placement, HctHandle* blockEntity,
                           bool insert, bool paperSpace);

// The layer at that position of the layer table (0 = first): 1 with the record; -1 when
// index is negative or not below the layer count; 0 when the table cannot be read.
int hctLayerAtIndex(HctDrawing* drawing, int32_t index, HctLayerRecord* out);

// The text style for a styled text of graphics goes to text->style: the first whose font file
// has the file name of font (folders dropped, without regard to case) and whose big-font file
// is bigFont; else the first with that big font whose TrueType face name is typeface, or font
// when typeface is empty (graphics may name a TrueType font by its face); else the first style
// not deleted. An empty table leaves the field as it was.
void hctFindTextStyleByFonts(HctDrawing* drawing, const char* font, const char* typeface, const char* bigFont,
                             HctTextData* text);

// The arc through three points given by their angles about its centre (radians): the
// counter-clockwise arc from the first to the third that passes the second (angles raised
// by 2*pi together until none is negative; the end may pass 2*pi). Non-finite angles give
// an empty arc at 0.
void hctProxyArcAngles(double a1, double a2, double a3, double* start, double* end);

// A direction by the matrix's linear part (its translation left out).
HctPoint3d hctProxyTransformDirection(const HctMatrix& m, const HctPoint3d& v);

// Whether the type is a class number whose entities the toolkit decodes and draws itself
// (HATCH, IMAGE, LWPOLYLINE, OLE2FRAME, RTEXT, ARCALIGNEDTEXT, WIPEOUT).
bool hctIsKnownClassType(const HctDrawing* drawing, int32_t type);
