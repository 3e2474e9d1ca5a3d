// The display-list cache's recorders: they stand in the active device slots while a layout
// is recorded, write each primitive into the smallest quad-tree cell that holds it and draw
// it on the host's device through the window transform at the same time.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/clip_codes.h"
#include "toolkit/render/detail/display_cache.h"
#include "toolkit/render/detail/image_strip.h"
#include "toolkit/render/render_state.h"

namespace {

// Each recorder takes the current cache, picks a cell, appends opcodes to that cell's stream and
// then passes the same primitive to the host in device coordinates. Three kinds of pen are kept
// apart: the cache's virtual pen in recorded coordinates, its logical and emitted pens in device
// coordinates, and a pen in each cell from which relative steps are measured. Moves, colours and
// lineweights only change state in the cache; they reach a cell's stream when a later primitive
// opens that cell. Host drawing does not depend on a cell being available.
constexpr int32_t kLeafSide = 4096;
// The largest step written as one signed byte, the same in both directions; a step of -128 is
// therefore written as an absolute value.
constexpr int32_t kStepLimit = 127;
constexpr int32_t kOlePiece = 512;

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would land on the negative
// side.
int16_t clamp16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// The cell to write into, its stream opened (and attributes brought up to date); null when
// no records can be written (the direct drawing goes on all the same).
HctCacheCell* openCell(HctDisplayCache* cache, int32_t code) {
  HctCacheCell& cell = cache->cells[code];
  if (!cell.blob) {
    cell.blob = hctBlobNew(kHctDefaultChunkSize);
    cell.stream = cell.blob ? hctStreamOpenWrite(cell.blob) : nullptr;
    // A blob without a stream is dropped again, so the cell returns to its empty state and the
    // next primitive retries.
    if (!cell.stream && cell.blob) {
      hctBlobFree(cell.blob);
      cell.blob = nullptr;
    }
  }
  if (!cell.stream) return nullptr;
  uint8_t flags = 0;
  // The paper's colour is no palette index: a flag of its own, without a value byte.
  if (cell.colour != cache->colour) flags |= cache->colour == kHctPaperColour ? 4 : 1;
  // Each cell remembers the attributes last written to it, so a change costs bytes only in cells
  // used afterwards. If just the colour changes to 3, the record is kHctCacheAttribute, 1, 3; if
  // both change, the colour byte comes before the lineweight byte.
  if (cell.lineweight != cache->lineweight) flags |= 2;
  if (flags) {
    hctStreamPutByte(cell.stream, kHctCacheAttribute);
    hctStreamPutByte(cell.stream, flags);
    if (flags & 1) hctStreamPutByte(cell.stream, static_cast<uint8_t>(cache->colour));
    if (flags & 2) hctStreamPutByte(cell.stream, static_cast<uint8_t>(cache->lineweight));
    cell.colour = cache->colour;
    cell.lineweight = cache->lineweight;
  }
  return &cell;
}

// A point record from the cell's pen to (x, y): relative steps when they fit in a byte,
// else absolute values; unchanged coordinates are left out. kind is kHctCacheMove or
// kHctCacheDraw; force writes a record even when the pen does not move (a draw of zero
// length is a relative y step of 0, a move an absolute x and y).
void writePoint(HctCacheCell* cell, int16_t x, int16_t y, uint8_t kind, bool force) {
  const int32_t dx = x - cell->penX, dy = y - cell->penY;
  HctStream* s = cell->stream;
  if (dx == 0 && dy == 0) {
    if (!force) return;
    if (kind == kHctCacheDraw) {
      hctStreamPutByte(s, kind | kHctCacheY);
      hctStreamPutByte(s, 0);
    } else {
      hctStreamPutByte(s, kind | kHctCacheAbsolute | kHctCacheX | kHctCacheY);
      hctStreamPutShort(s, x);
      hctStreamPutShort(s, y);
    }
    return;
  }
  // Both steps must fit, or the whole record turns absolute. From (100, 200), a draw to (105, 200)
  // stores the single byte 5, while one to (100, 500) stores the short 500 with only the y flag
  // set.
  const bool relative = std::abs(dx) <= kStepLimit && std::abs(dy) <= kStepLimit;
  uint8_t opcode = kind | (dx ? kHctCacheX : 0) | (dy ? kHctCacheY : 0);
  if (!relative) opcode |= kHctCacheAbsolute;
  hctStreamPutByte(s, opcode);
  if (relative) {
    if (dx) hctStreamPutByte(s, static_cast<uint8_t>(static_cast<int8_t>(dx)));
    if (dy) hctStreamPutByte(s, static_cast<uint8_t>(static_cast<int8_t>(dy)));
  } else {
    if (dx) hctStreamPutShort(s, x);
    if (dy) hctStreamPutShort(s, y);
  }
  // The cell's pen must follow every record that moves it, since the next relative step is
  // measured from here.
  cell->penX = x;
  cell->penY = y;
}

// The cell a ring of points belongs to (the common cell of its segments).
int32_t ringCell(const HctDevicePoint* points, int32_t count) {
  // The segment that closes the ring needs no step of its own: both its ends already belong to
  // segments counted below. A lone point goes to its leaf, an empty ring to the root.
  if (count < 2) return count == 1 ? hctCacheLeaf(points[0].x, points[0].y) : kHctRootCell;
  int32_t code = hctCacheSegmentCell(points[0].x, points[0].y, points[1].x, points[1].y);
  for (int32_t i = 2; i < count; ++i) {
    const int32_t e =
        hctCacheSegmentCell(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    code = hctCommonCell(code, e);
  }
  return code;
}

void putLong(HctStream* s, int32_t v) { hctStreamPutLong(s, v); }

// Writes the ring's points into the polygon's cell (a forced move to the first point, then
// draws) without drawing them on the device.
void recordRing(HctDisplayCache* cache, HctCacheCell* cell, const HctDevicePoint* points,
                int32_t count, bool close) {
  // Reads the first point unconditionally, so count must be at least 1. The forced move marks the
  // start of a ring even if the cell's pen is already there.
  writePoint(cell, clamp16(points[0].x), clamp16(points[0].y), kHctCacheMove, true);
  for (int32_t i = 1; i < count; ++i) {
    writePoint(cell, clamp16(points[i].x), clamp16(points[i].y), kHctCacheDraw, true);
  }
  if (close) writePoint(cell, clamp16(points[0].x), clamp16(points[0].y), kHctCacheDraw, true);
  cache->virtualPenX = cell->penX;
  cache->virtualPenY = cell->penY;
}

std::vector<HctDevicePoint> toDevice(const HctDisplayCache* cache, const HctDevicePoint* points,
                                     int32_t count) {
  // The count must not be negative. With 0 the points are never read, so a null pointer is fine
  // then.
  std::vector<HctDevicePoint> out(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out[i] = hctCacheToDevice(cache, points[i].x, points[i].y);
  return out;
}

// After a fill: the logical pen stands at the first point; the host's is unknown (a fill
// ends its path).
void penAfterFill(HctDisplayCache* cache, const HctDevicePoint& first) {
  const HctDevicePoint d = hctCacheToDevice(cache, first.x, first.y);
  cache->logicalPenX = d.x;
  cache->logicalPenY = d.y;
  // Lines are compared with the emitted pen before they are sent, so this makes the next visible
  // line begin with a host move.
  cache->emittedPenX = cache->emittedPenY = kHctPenUnknown;
  if (HctRenderState* state = hctRenderState()) state->penKnown = 0;
}

// Writes the points just as they are passed, x before y. The frame recorders call it with
// untransformed points, despite its name.
void writeDevicePoints(HctStream* s, const HctDevicePoint* points, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    putLong(s, points[i].x);
    putLong(s, points[i].y);
  }
}

}  // namespace

int32_t hctCacheLeaf(int32_t x, int32_t y) {
  // Leaves are numbered by row, eight to a row, from 0 to 63: (5000, 9000) is column 1 of row 2,
  // so leaf 17. Without the clamp, an x of 32768 would give column 8, which is the first leaf of
  // the next row. Points outside the range count to the border leaves.
  x = std::clamp(x, 0, 32767);
  y = std::clamp(y, 0, 32767);
  return (y / kLeafSide) * 8 + x / kLeafSide;
}

int32_t hctCacheSegmentCell(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const HctRenderState* state = hctRenderState();
  const int32_t a = hctCacheLeaf(x0, y0), b = hctCacheLeaf(x1, y1);
  // The table is indexed by both leaves, 64 entries for each start leaf, so it must hold 4096
  // entries. Without it the common cell is computed directly.
  if (state && state->clipCodes) return state->clipCodes[a * 64 + b];
  return hctCommonCell(a, b);
}

void hctRecordMoveTo(int32_t x, int32_t y, void*) {
  HctDisplayCache* cache = hctCurrentCache();
  if (!cache) return;
  // Nothing is written here, because the cell is not known until a line gives the other end.
  // hctRecordLineTo writes the move if the chosen cell needs it.
  cache->virtualPenX = clamp16(x);
  cache->virtualPenY = clamp16(y);
  const HctDevicePoint d = hctCacheToDevice(cache, cache->virtualPenX, cache->virtualPenY);
  cache->logicalPenX = d.x;
  cache->logicalPenY = d.y;
}

void hctRecordLineTo(int32_t x, int32_t y, void* userValue) {
  HctDisplayCache* cache = hctCurrentCache();
  if (!cache) return;
  const int16_t vx = clamp16(x), vy = clamp16(y);
  // Inside a polygon all segments go to one cell, whatever their extent, so that the outline stays
  // in a single stream.
  const int32_t code = cache->inPolygon
                           ? cache->polygonCell
                           : hctCacheSegmentCell(cache->virtualPenX, cache->virtualPenY, vx, vy);
  HctCacheCell* cell = openCell(cache, code);
  // Consecutive lines may fall into different cells, each with its own pen. A line from (0, 0) to
  // (100, 0) stays in leaf 0; the next, to (5000, 0), spans leaves 0 and 1 and goes to another
  // cell, which first needs a move to (100, 0).
  if (cell && (cell->penX != cache->virtualPenX || cell->penY != cache->virtualPenY)) {
    writePoint(cell, cache->virtualPenX, cache->virtualPenY, kHctCacheMove, false);
  }
  // Segments of an open polygon are recorded but not drawn as lines.
  if (!cache->inPolygon) {
    const HctDevicePoint to = hctCacheToDevice(cache, vx, vy);
    hctClipLineToWindow(cache, cache->logicalPenX, cache->logicalPenY, to.x, to.y, userValue);
  }
  // Forced, so that a line of zero length still leaves a record. The virtual pen is updated only
  // after this, as the cell choice and the move above need the old position.
  if (cell) writePoint(cell, vx, vy, kHctCacheDraw, true);
  cache->virtualPenX = vx;
  cache->virtualPenY = vy;
}

int16_t hctRecordColor(int16_t colour, void* userValue) {
  HctDisplayCache* cache = hctCurrentCache();
  // Only the cache's state changes here; openCell writes the attribute when the next primitive
  // lands in a cell. Without a host procedure the colour is returned as given.
  if (cache) cache->colour = colour;
  const HctRenderState* state = hctRenderState();
  if (state && state->procs.hostColor) return state->procs.hostColor(colour, userValue);
  return colour;
}

void hctRecordLineweight(int32_t width, void* userValue) {
  HctDisplayCache* cache = hctCurrentCache();
  const HctRenderState* state = hctRenderState();
  if (!cache || !state) return;
  // The scaled width is what is kept for the cells as well as what the host gets. With deviceWidth
  // 500 and ww 1000, a width of 20 becomes 10. The product is taken in 64 bits so that it cannot
  // overflow, and a ww of 0 skips the division.
  cache->lineweight = state->rawLineweights || cache->ww == 0
                          ? width
                          : static_cast<int32_t>(int64_t{width} * cache->deviceWidth / cache->ww);
  if (state->procs.hostLineweight) state->procs.hostLineweight(cache->lineweight, userValue);
}

void hctRecordPolygon(HctIndexPair ring, const HctDevicePoint* points, void* userValue) {
  HctDisplayCache* cache = hctCurrentCache();
  const HctRenderState* state = hctRenderState();
  if (!cache || !state || !points || ring.last < ring.first) return;
  const HctDevicePoint* first = points + ring.first;
  // Both indices are inclusive: first 2 and last 5 make four points. The device copy starts at
  // index 0, so the host gets the range 0 to 3.
  const int32_t count = ring.last - ring.first + 1;
  if (HctCacheCell* cell = openCell(cache, ringCell(first, count))) {
    // The same opcode opens and closes the outline, and the ring is closed with a draw back to its
    // first point.
    hctStreamPutByte(cell->stream, kHctCachePolygon);
    recordRing(cache, cell, first, count, true);
    hctStreamPutByte(cell->stream, kHctCachePolygon);
  }
  std::vector<HctDevicePoint> device = toDevice(cache, first, count);
  if (state->procs.hostPolygon) {
    state->procs.hostPolygon({0, static_cast<uint16_t>(count - 1)}, device.data(), userValue);
  }
  penAfterFill(cache, *first);
}

void hctRecordPolyPolygon(const HctDevicePoint* points, const int32_t* ringCounts,
                          int32_t ringCount, void* userValue) {
  HctDisplayCache* cache = hctCurrentCache();
  const HctRenderState* state = hctRenderState();
  if (!cache || !state || !points || !ringCounts || ringCount <= 0) return;
  int32_t total = 0;
  // Negative counts are taken as zero here and in the offsets below. Counts of 4, 0 and 3 give a
  // total of 7, with rings starting at points 0 and 4.
  for (int32_t r = 0; r < ringCount; ++r) total += std::max(ringCounts[r], 0);
  // Always the root cell, so the extent of the rings is not examined. All rings share one pair of
  // polygon opcodes and are left unclosed; the forced move at the start of each separates them.
  if (HctCacheCell* cell = openCell(cache, kHctRootCell)) {
    hctStreamPutByte(cell->stream, kHctCachePolygon);
    for (int32_t r = 0, at = 0; r < ringCount; at += std::max(ringCounts[r], 0), ++r) {
      if (ringCounts[r] > 0) recordRing(cache, cell, points + at, ringCounts[r], false);
    }
    hctStreamPutByte(cell->stream, kHctCachePolygon);
  }
  std::vector<HctDevicePoint> device = toDevice(cache, points, total);
  if (state->procs.hostPolyPolygon) {
    state->procs.hostPolyPolygon(device.data(), ringCounts, ringCount, userValue);
  }
  if (total > 0) penAfterFill(cache, points[0]);
}

void hctRecordImageStrip(const uint8_t* strip, uint16_t length, void* userValue) {
  HctDisplayCache* cache = hctCurrentCache();
  if (!cache || !strip) return;
  if (HctCacheCell* cell = openCell(cache, kHctRootCell)) {
    hctStreamPutByte(cell->stream, kHctCacheExtended);
    // The byte after kHctCacheExtended tells the kinds apart: 0 for a strip, 1 for an OLE frame, 2
    // for an image frame.
    hctStreamPutByte(cell->stream, 0);
    hctStreamPutShort(cell->stream, static_cast<int16_t>(length));
    hctStreamWrite(cell->stream, strip, length);
  }
  // Replay works on a copy, so the caller's strip stays unchanged whatever is done to the bytes.
  std::vector<uint8_t> copy(strip, strip + length);
  hctReplayImageStrip(cache, copy.data(), length, userValue);
}

void hctRecordOleFrame(HctOleFrame* frame, void* userValue) {
  HctDisplayCache* cache = hctCurrentCache();
  const HctRenderState* state = hctRenderState();
  if (!cache || !state || !frame) return;
  // Never more than the blob holds, and never negative, whatever the frame claims.
  const int32_t bytes = std::max(0, std::min(frame->byteCount, hctBlobSize(frame->picture)));
  const int32_t count = frame->points ? std::max(frame->pointCount, 0) : 0;
  if (HctCacheCell* cell = openCell(cache, kHctRootCell)) {
    HctStream* s = cell->stream;
    hctStreamPutByte(s, kHctCacheExtended);
    hctStreamPutByte(s, 1);
    // Both lengths precede the data they describe: the points come next, then the picture bytes.
    // Coordinates are recorded as given, before the window transform and without clamping to 16
    // bits.
    for (int32_t v : {frame->x0, frame->y0, frame->x1, frame->y1, bytes, count}) putLong(s, v);
    writeDevicePoints(s, frame->points, count);
    HctStream* in = bytes > 0 ? hctStreamOpenRead(frame->picture) : nullptr;
    uint8_t piece[kOlePiece];
    // The picture is copied through a fixed buffer; 1200 bytes go as 512, 512 and 176.
    for (int32_t left = bytes; in && left > 0; left -= kOlePiece) {
      const int32_t n = std::min(left, kOlePiece);
      if (!hctStreamRead(in, piece, static_cast<size_t>(n))) break;
      hctStreamWrite(s, piece, static_cast<size_t>(n));
    }
    if (in) hctStreamFree(in);
  }
  if (!state->procs.hostOleFrame) return;
  // A shallow copy: the caller's frame keeps its coordinates, while the picture is still shared.
  // The point list belongs to this function, so the host may use it only during the call.
  HctOleFrame device = *frame;
  const HctDevicePoint a = hctCacheToDevice(cache, frame->x0, frame->y0);
  const HctDevicePoint b = hctCacheToDevice(cache, frame->x1, frame->y1);
  device.x0 = a.x, device.y0 = a.y, device.x1 = b.x, device.y1 = b.y;
  std::vector<HctDevicePoint> ring = toDevice(cache, frame->points, count);
  device.points = ring.data();
  device.pointCount = count;
  state->procs.hostOleFrame(&device, userValue);
}

void hctRecordImageFrame(HctImageFrame* frame, void* userValue) {
  HctDisplayCache* cache = hctCurrentCache();
  const HctRenderState* state = hctRenderState();
  if (!cache || !state || !frame) return;
  const int32_t n1 = frame->points1 ? std::max(frame->count1, 0) : 0;
  const int32_t n2 = frame->points2 ? std::max(frame->count2, 0) : 0;
  if (HctCacheCell* cell = openCell(cache, kHctRootCell)) {
    HctStream* s = cell->stream;
    hctStreamPutByte(s, kHctCacheExtended);
    hctStreamPutByte(s, 2);
    // The order is the value, four corners, then each list behind its own count. A missing list is
    // written as a count of 0 with no points.
    putLong(s, frame->value);
    writeDevicePoints(s, frame->corners, 4);
    putLong(s, n1);
    writeDevicePoints(s, frame->points1, n1);
    putLong(s, n2);
    writeDevicePoints(s, frame->points2, n2);
  }
  if (!state->procs.hostImageFrame) return;
  HctImageFrame device = *frame;
  // The corners are held inside the struct, so the copy can be transformed in place without
  // touching the caller's frame.
  for (HctDevicePoint& p : device.corners) p = hctCacheToDevice(cache, p.x, p.y);
  std::vector<HctDevicePoint> list1 = toDevice(cache, frame->points1, n1);
  std::vector<HctDevicePoint> list2 = toDevice(cache, frame->points2, n2);
  // The host sees the cleaned counts together with the transformed lists, both of which end with
  // this call.
  device.points1 = list1.data();
  device.points2 = list2.data();
  device.count1 = n1;
  device.count2 = n2;
  state->procs.hostImageFrame(&device, userValue);
}
