// The display-list cache: while a layout is drawn for the first time every device primitive
// is also recorded, in 16-bit virtual units of a square of 32,000, into the 85 cells of a
// quad tree; a later view that keeps the direction, stays inside the recorded square and
// does not zoom in past the recording's resolution replays only the cells that meet its
// window, transformed to device units and clipped to the device rectangle.
//
// Cell record format (little-endian): 0x80 attribute (flags byte: bit 0 colour byte follows,
// bit 1 line-weight byte follows, bit 2 the paper colour); 0x40 polygon bracket (opens, then closes a polygon);
// 0x20 extended (sub-type 0 image strip: 16-bit length and the strip; 1 OLE frame: x0 y0 x1
// y1, byte count B, point count N, N points, B picture bytes, all 32-bit; 2 image frame:
// value, four corners, N1 and N1 points, N2 and N2 points, all 32-bit); any other byte is a
// point: 0x01 move, 0x02 draw, 0x04 absolute 16-bit values (else signed 8-bit steps), 0x08
// x present, 0x10 y present, x before y.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/view_types.h"

struct HctBlob;
struct HctDrawing;
struct HctStream;

// Cells of the quad tree and the side of the virtual square.
inline constexpr int kHctCacheCells = 85;
inline constexpr int32_t kHctVirtualSide = 32000;

// The host's pen after a fill: unknown, so the next stroke starts with a moveTo.
inline constexpr int32_t kHctPenUnknown = INT32_MIN;

// Record bytes.
inline constexpr uint8_t kHctCacheAttribute = 0x80;
inline constexpr uint8_t kHctCachePolygon = 0x40;
inline constexpr uint8_t kHctCacheExtended = 0x20;
inline constexpr uint8_t kHctCacheMove = 0x01;
inline constexpr uint8_t kHctCacheDraw = 0x02;
inline constexpr uint8_t kHctCacheAbsolute = 0x04;
inline constexpr uint8_t kHctCacheX = 0x08;
inline constexpr uint8_t kHctCacheY = 0x10;

// One quad-tree cell: its records and what they last set.
struct HctCacheCell {
  HctBlob* blob;       // the records, or null
  HctStream* stream;   // open while recording, or null
  int16_t penX, penY;  // where the records leave the pen; -10000 at the start
  int16_t colour;      // last colour written; -32000: none
  int32_t lineweight;  // last line weight written; -32000: none
};

// The cache of one view (HctViewState::cache).
struct HctDisplayCache {
  uint8_t valid;
  HctRect device;                 // the host's device rectangle
  int32_t deviceWidth, deviceHeight;
  int16_t virtualWidth, virtualHeight;
  double recordingScale;          // device width / 32,000
  HctDeviceExtents reference;     // the recorded view
  HctMatrix referenceMatrix;      // its world-to-virtual matrix
  int32_t wx0, wy0, wx1, wy1, ww, wh;  // the window in virtual units
  int16_t colour;                 // current colour while recording
  int32_t lineweight;             // current line weight (device units)
  int16_t virtualPenX, virtualPenY;
  int32_t logicalPenX, logicalPenY;    // device units
  int32_t emittedPenX, emittedPenY;    // where the host's pen is
  uint8_t inPolygon;
  int32_t polygonCell;
  int16_t tickCounter;
  HctCacheCell cells[kHctCacheCells];
};

// --- Control (display_cache.cpp) -------------------------------------------------------

// The view's cache, made on first use; null without a view or memory.
HctDisplayCache* hctViewCache(HctDrawing* drawing);
// Frees the view's cache with its cells.
void hctFreeViewCache(HctViewState* view);

// Maps the device rectangle onto a virtual one whose longer side is 32,000 units (the other
// in proportion, truncated), starting at (0, 0); keeps the device rectangle, its size, the
// virtual size and the recording scale.
void hctMapToVirtualSpace(HctDisplayCache* cache, const HctRect& device, HctRect* virtualOut);
// Keeps extents and record 0's world-to-virtual matrix as the recording's reference.
void hctStoreCacheReference(HctDisplayCache* cache, const HctViewState* view,
                            const HctDeviceExtents& extents);
// 1 when the cache cannot serve the view: another direction or up vector, a zoom past the
// recording's resolution, or a window that leaves the recorded square; else 0.
int32_t hctCacheNeedsRegeneration(const HctDisplayCache* cache, const HctDeviceExtents& extents);
// Sets the window from the view's corners in virtual units.
void hctComputeCacheWindow(HctDisplayCache* cache, const HctDeviceExtents& extents);
// The view's corner moved by k view widths and heights from its target, in virtual units.
HctPoint4d hctViewCornerToVirtual(const HctDisplayCache* cache, const HctDeviceExtents& extents,
                                  double k);
// The smallest view width and height the cache still serves. 1.
int32_t hctCacheZoomLimit(const HctDisplayCache* cache, double* width, double* height);

// Cells: clear (no records, no attributes), free their records, both, close the streams.
void hctClearCacheCells(HctDisplayCache* cache);
void hctFreeCacheCells(HctDisplayCache* cache);
void hctResetCacheCells(HctDisplayCache* cache);
void hctCloseCacheStreams(HctDisplayCache* cache);

// Puts the recorders into the active slots (colour, moveTo, lineTo, polygon, polyPolygon,
// imageStrip, oleFrame, imageFrame, lineweight) and back the host's procedures (the
// polygon slots the pass-throughs).
void hctInstallCacheRecorders();
void hctRestoreDeviceProcs();
// Makes cache the one recorded into: pens at the start and the host's moveTo (0, 0).
void hctBeginCacheRecording(HctDisplayCache* cache, HctDrawing* drawing);

// The cache's side of view preparation and drawing (view_setup.cpp, view_draw.cpp): with a
// cache that can serve the view only the window is recomputed (0); otherwise the view is set
// up on the virtual rectangle and the reference kept (1).
int32_t hctPrepareCachedView(HctDrawing* drawing, HctDeviceExtents* extents, const HctRect& rect);
// Replays a valid cache, or records while draw draws the layout. The result of draw, or 1.
int32_t hctDrawCachedView(HctDrawing* drawing, int32_t (*draw)(HctDrawing*));

// --- Recording (cache_record.cpp) -------------------------------------------------------

// The leaf of a virtual point and the cell of a segment between two points.
int32_t hctCacheLeaf(int32_t x, int32_t y);
int32_t hctCacheSegmentCell(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

void hctRecordMoveTo(int32_t x, int32_t y, void* userValue);
void hctRecordLineTo(int32_t x, int32_t y, void* userValue);
int16_t hctRecordColor(int16_t colour, void* userValue);
void hctRecordLineweight(int32_t width, void* userValue);
void hctRecordPolygon(HctIndexPair ring, const HctDevicePoint* points, void* userValue);
void hctRecordPolyPolygon(const HctDevicePoint* points, const int32_t* ringCounts,
                          int32_t ringCount, void* userValue);
void hctRecordImageStrip(const uint8_t* strip, uint16_t length, void* userValue);
void hctRecordOleFrame(HctOleFrame* frame, void* userValue);
void hctRecordImageFrame(HctImageFrame* frame, void* userValue);

// --- Replay (cache_replay.cpp, cache_clip.cpp) -------------------------------------------

// The window transform of a virtual point to device units, rounded to the nearest unit.
HctDevicePoint hctCacheToDevice(const HctDisplayCache* cache, int32_t x, int32_t y);
// Replays the cells that meet the window into the host's procedures. 1; 0 when the work
// memory cannot be had (fatal 2).
int32_t hctReplayCache(HctDrawing* drawing);
// Transforms an image strip's positions and sizes from virtual to device units in place and
// hands it to the host's imageStrip procedure.
void hctReplayImageStrip(HctDisplayCache* cache, uint8_t* strip, uint16_t length,
                         void* userValue);

// Clips device segment (x1, y1)-(x2, y2) to the device rectangle and draws what is left
// through the host's moveTo / lineTo (a moveTo only when the start is not the host's pen).
// 1 when something was drawn.
int32_t hctClipLineToWindow(HctDisplayCache* cache, int32_t x1, int32_t y1, int32_t x2,
                            int32_t y2, void* userValue);
// Clips one ring to the device rectangle, an edge at a time (a ring turning the negative way
// is reversed first; one whose first three points are collinear passes unclipped). 1 with
// the ring in out; 0 when fewer than 3 points remain.
int32_t hctClipRingToWindow(const HctDisplayCache* cache, std::vector<HctDevicePoint> ring,
                            std::vector<HctDevicePoint>* out);
// Clips each ring on its own to the device rectangle with the polygon clipper; the contours
// left, truncated, with one count each. False when the clipper fails.
bool hctClipRingsToWindow(const HctDisplayCache* cache, const std::vector<HctDevicePoint>& points,
                          const std::vector<int32_t>& counts, std::vector<HctDevicePoint>* out,
                          std::vector<int32_t>* outCounts);

// The current cache while one is recorded or replayed (one at a time), or null.
HctDisplayCache* hctCurrentCache();
void hctSetCurrentCache(HctDisplayCache* cache);
