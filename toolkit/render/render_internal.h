// The renderer's shared routines and records, one name each, for every renderer source.
//
// The routines below are named once; older notes and callers may know some of them by a
// second name, given after "also known as", which is not used anywhere in code:
//   hctStrokeDeviceSegment   also known as hctDrawDeviceLine
//   HctTextFrame             also known as HctStrokeState (the glyph stroker's record)
//   hctSelectGlyph           also known as hctLocateGlyph
//   hctArcSegmentCount       also known as hctChordCount
//   hctDrawArc               also known as hctDrawArcProc
//   hctDrawTrueTypeChar      also known as hctDrawTrueTypeGlyph
//   hctEntitySegmentSetting  also known as hctEntityArcSetting
//   hctFillSolid             also known as hctFillQuad
//   hctFillArea              also known as hctFillPolygonRings
//   hctFillLoops             also known as hctFillGlyphContours
//   hctPointInPolygon        also known as hctPointInClipPolygon (toolkit/clip)
//   hctBufferReserve         also known as hctScratchReserve
//   hctSizeFactor            also known as the tolerance factor
//   hctDrawQuadEdges         also known as hctDrawMeshFace
//   HctViewportRecord        also known as HctViewportSlot
//   HctViewState::skipMask   also known as the suppression mask
//   HctViewState::enabledMask also known as the visibility mask
//   HctDeviceProcs::tick     also known as poll (slot 7)
//   HctDeviceProcs::imageLoad / imageStrip  also known as image-load / raster (slots 16, 17)
//   HctSatCallbacks begin / vertex / end    also known as the path and chain callbacks
//   HctGlyphShape            one field order (device_procs.h)
//
// Routines declared here without a definition yet belong to drawing steps that are still
// to come; their signatures are fixed so the steps can meet.
#pragma once

#include <cstdint>

#include "toolkit/clip/polygon_glue.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/geometry.h"
#include "toolkit/render/clip_codes.h"
#include "toolkit/render/clip_stack.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/segment_output.h"
#include "toolkit/render/view_matrix.h"
#include "toolkit/render/view_setup.h"

struct HctDrawing;
struct HctFont;
struct HctFontRequest;
struct HctLinetypeRecord;

// The procedures through which the solid renderer hands back the paths of a body: begin
// (mode 3 one connected polyline, mode 1 separate segments in pairs), one vertex call per
// point, end. context is the caller's.
struct HctSatCallbacks {
  int32_t (*read)(char* buffer, int32_t size, void* context);
  void (*begin)(int32_t mode, void* context);
  void (*vertex)(double x, double y, double z, void* context);
  void (*end)(void* context);
  void* context;
};

// Still to come (signatures fixed here):

// Chords of an arc of the given sweep and radius for a segment setting (0: automatic).
int32_t hctArcSegmentCount(HctViewState* view, double sweep, double radius, int32_t setting);
// The segment setting of an entity's curves.
int32_t hctEntitySegmentSetting(const HctEntityHeader* header);
// The font and glyph cursor positioned at a character code (TrueType fonts unchanged).
HctFont* hctSelectGlyph(HctDrawing* drawing, HctFont* font, HctFont* bigFont, uint16_t code,
                        int32_t flags);
// Edges 1-2, 2-3, 3-4, 4-1 of a quadrilateral through the primitive output.
void hctDrawQuadEdges(HctDrawing* drawing, const HctPoint3d* corners,
                      const HctMatrix* blockTransform, const HctMatrix* transforms,
                      HctLinetypeRecord* linetype, HctDrawing* linetypeDrawing,
                      int32_t chainBase, const int32_t* chainOffsets);
// Fills a quadrilateral with corners in the SOLID order in every drawn record.
int32_t hctFillSolid(HctDrawing* drawing, const HctPoint3d& c1, const HctPoint3d& c2,
                     const HctPoint3d& c3, const HctPoint3d& c4, const HctMatrix* transforms);
// Fills polygon rings (world points) in every drawn record.
void hctFillArea(HctDrawing* drawing, const HctPoint3d* points, const int32_t* ringCounts,
                 int32_t ringCount, const HctMatrix* transforms);
// Fills loops of edge blobs as one polygon (TrueType glyph outlines).
void hctFillLoops(HctDrawing* drawing, const HctMatrix* transforms, int32_t loopCount,
                  const int16_t* edgeCounts, HctBlob* const* edgeBlobs);
