// The display-list cache's replay: the cells that meet the window, in the Hilbert order of
// the quad tree, read back record by record into the host's procedures. No length in a
// cell is trusted beyond the cell's own bytes.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/clip_codes.h"
#include "toolkit/render/detail/display_cache.h"
#include "toolkit/render/detail/image_strip.h"
#include "toolkit/render/view_setup.h"

namespace {

// The cells in replay order: each cell before its children, children along a Hilbert curve.
constexpr uint8_t kReplayOrder[kHctCacheCells] = {
    84, 80, 68, 17, 25, 24, 16, 64, 8,  0,  1,  9,  65, 10, 2,  3,  11, 69, 19, 27, 26, 18,
    81, 70, 21, 29, 28, 20, 66, 12, 4,  5,  13, 67, 14, 6,  7,  15, 71, 23, 31, 30, 22, 83,
    75, 46, 38, 39, 47, 79, 55, 63, 62, 54, 78, 53, 61, 60, 52, 74, 44, 36, 37, 45, 82, 73,
    42, 34, 35, 43, 77, 51, 59, 58, 50, 76, 49, 57, 56, 48, 72, 40, 32, 33, 41};

// Eight leaves of 4096 units cover 0 to 32767 on each axis, the non-negative range of the int16_t
// pen that CellReplay keeps.
constexpr int32_t kLeafSide = 4096;

// n / d rounded to the nearest integer, halves upwards, as the direct drawing rounds its
// device points (a truncating division put replayed points up to a unit low, most of them
// half a unit on average).
int64_t roundedQuotient(int64_t n, int64_t d) {
  // The sign moves to the numerator, so that twice is positive and the two branches below only
  // have to look at the sign of q.
  if (d < 0) n = -n, d = -d;
  const int64_t q = 2 * n + d, twice = 2 * d;
  // This is the floor of (2n + d) / 2d, written out because integer division truncates towards
  // zero. For n = 3, d = 2 it gives 8 / 4 = 2; for n = -3, d = 2, q is -4 and the result -(7 / 4)
  // = -1, so -1.5 also goes upwards.
  return q >= 0 ? q / twice : -((-q + twice - 1) / twice);
}

// A bounded little-endian reader over one cell's bytes.
struct CellReader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  // Every advance of at is checked here first, so at never passes size and the subtraction cannot
  // wrap, as at + n could for a large n.
  bool has(size_t n) const { return n <= size - at; }
  template <typename T>
  bool take(T* out) {
    // A failed take leaves both the output and the position as they were.
    if (!has(sizeof(T))) return false;
    std::memcpy(out, data + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
  bool takePoints(int32_t count, std::vector<HctDevicePoint>* out) {
    // The count is held against the bytes left before the resize, so a bogus count fails instead
    // of asking for memory. With 20 bytes left, a count of 3 needs 24 and nothing is read.
    if (count < 0 || !has(static_cast<size_t>(count) * 8)) return false;
    out->resize(static_cast<size_t>(count));
    // The results can be ignored, since the check above covered all 8 bytes of each point.
    for (HctDevicePoint& p : *out) take(&p.x), take(&p.y);
    return true;
  }
};

// The cells that meet the window [x0, x1] x [y0, y1], by code.
void markVisibleCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool* visible) {
  std::fill(visible, visible + kHctCacheCells, false);
  for (int32_t r = 0; r < 8; ++r) {
    for (int32_t c = 0; c < 8; ++c) {
      // Both ends are inclusive. Leaf column 1 spans 4096 to 8191, so a window starting at x =
      // 8191 still takes it and one starting at 8192 does not.
      if (c * kLeafSide + kLeafSide - 1 < x0 || c * kLeafSide > x1 ||
          r * kLeafSide + kLeafSide - 1 < y0 || r * kLeafSide > y1) {
        continue;
      }
      // Codes 0 to 63 are the leaves by row, 64 to 79 the 4 x 4 level and 80 to 83 the 2 x 2
      // level. A visible leaf marks its ancestors too, as records may sit in any of them: row 5,
      // column 2 marks 42, 73 and 82, then the root.
      visible[r * 8 + c] = true;
      visible[64 + (r / 2) * 4 + c / 2] = true;
      visible[80 + (r / 4) * 2 + c / 4] = true;
      visible[kHctRootCell] = true;
    }
  }
}

// An empty blob, a stream that does not open and a failed read all give an empty vector, so such a
// cell replays no records at all rather than some of them.
std::vector<uint8_t> cellBytes(HctBlob* blob) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(hctBlobSize(blob), 0)));
  HctStream* in = bytes.empty() ? nullptr : hctStreamOpenRead(blob);
  if (!in) return {};
  if (!hctStreamRead(in, bytes.data(), bytes.size())) bytes.clear();
  hctStreamFree(in);
  return bytes;
}

// A ring whose x values or whose y values are all equal, which is never filled.
bool degenerate(const std::vector<HctDevicePoint>& ring) {
  // Both flags stay true for an empty ring, so it counts as degenerate; bracket relies on this
  // when it takes ring.size() - 1.
  bool sameX = true, sameY = true;
  for (const HctDevicePoint& p : ring) {
    sameX = sameX && p.x == ring[0].x;
    sameY = sameY && p.y == ring[0].y;
  }
  return sameX || sameY;
}

// Progress over the bytes of the visible cells.
struct Progress {
  // All in bytes: total for the visible cells, before for the cells already finished, threshold
  // for the next report and step for the distance between reports.
  int64_t total = 0, before = 0, threshold = 0, step = 1;
};

// One cell's replay.
class CellReplay {
 public:
  // hctRenderState() must not be null here; hctReplayCache checks it before it builds this object.
  CellReplay(HctDisplayCache* cache, void* user, Progress* progress)
      : cache_(cache), user_(user), progress_(progress), procs_(hctRenderState()->procs) {}

  void run(const std::vector<uint8_t>& bytes) {
    CellReader in{bytes.data(), bytes.size()};
    start();
    uint8_t code;
    while (in.take(&code)) {
      // A record's length is known only by decoding it, so after a bad one there is no place to
      // pick up again and the rest of the cell is dropped.
      if (!record(code, &in)) break;
      afterRecord(in.at);
    }
    // The whole cell is counted even if the loop stopped early, which keeps the later cells in
    // step with the total.
    progress_->before += static_cast<int64_t>(bytes.size());
  }

 private:
  // Each cell is decoded from the same pen, colour and lineweight, because the cell replayed
  // before it depends on the window. The host is told as well, so that attribute can compare new
  // values with the members alone.
  void start() {
    cache_->emittedPenX = cache_->emittedPenY = 0;
    if (procs_.hostMoveTo) procs_.hostMoveTo(0, 0, user_);
    if (procs_.hostColor) procs_.hostColor(7, user_);
    if (procs_.hostLineweight) procs_.hostLineweight(0, user_);
    colour_ = 7;
    lineweight_ = 0;
    x_ = y_ = 0;
    // A cell that ended inside a bracket must not leave the next one collecting points.
    polygonOpen_ = false;
  }

  bool record(uint8_t code, CellReader* in) {
    // These three codes are compared as whole bytes first; any other byte is taken as the flag
    // bits of a point.
    if (code == kHctCacheAttribute) return attribute(in);
    if (code == kHctCachePolygon) return bracket();
    if (code == kHctCacheExtended) return extended(in);
    return point(code, in);
  }

  // Bit 1 announces a colour byte, bit 2 a lineweight byte after it, and bit 4 selects the paper
  // colour without a byte. Flags 3 followed by 5 and 25 set colour 5 and lineweight 25. With bits
  // 1 and 4 together the colour byte is still consumed and the paper colour wins.
  bool attribute(CellReader* in) {
    uint8_t flags, value;
    if (!in->take(&flags)) return false;
    if ((flags & 1) && !in->take(&value)) return false;
    if ((flags & 1) && value != colour_) {
      colour_ = value;
      if (procs_.hostColor) procs_.hostColor(value, user_);
    }
    if ((flags & 4) && colour_ != kHctPaperColour) {
      colour_ = kHctPaperColour;
      if (procs_.hostColor) procs_.hostColor(kHctPaperColour, user_);
    }
    if ((flags & 2) && !in->take(&value)) return false;
    if ((flags & 2) && value != lineweight_) {
      lineweight_ = value;
      if (procs_.hostLineweight) procs_.hostLineweight(value, user_);
    }
    return true;
  }

  bool point(uint8_t code, CellReader* in) {
    const bool absolute = code & kHctCacheAbsolute;
    for (uint8_t axis : {kHctCacheX, kHctCacheY}) {
      if (!(code & axis)) continue;
      // v refers to the pen member itself, so an axis missing from the code keeps its last value.
      // From x = 100, a relative step of -3 leaves the pen at 97.
      int16_t& v = axis == kHctCacheX ? x_ : y_;
      if (absolute) {
        if (!in->take(&v)) return false;
      } else {
        int8_t step;
        if (!in->take(&step)) return false;
        v = static_cast<int16_t>(v + step);
      }
    }
    const HctDevicePoint d = hctCacheToDevice(cache_, x_, y_);
    if (polygonOpen_) {
      // Inside a bracket a move starts a new ring, and so does the first point even without a
      // move. The entries of counts_ therefore add up to points_.size().
      if ((code & kHctCacheMove) || counts_.empty()) counts_.push_back(0);
      points_.push_back(d);
      ++counts_.back();
    } else if (code & kHctCacheMove) {
      // A move sends nothing to the host here; it only notes where the next line begins.
      cache_->logicalPenX = d.x;
      cache_->logicalPenY = d.y;
    } else {
      hctClipLineToWindow(cache_, cache_->logicalPenX, cache_->logicalPenY, d.x, d.y, user_);
    }
    return true;
  }

  // The same code opens and closes a polygon. The points between are gathered in device units and
  // clipped as whole rings at the close; a bracket without points draws nothing.
  bool bracket() {
    if (!polygonOpen_) {
      polygonOpen_ = true;
      points_.clear();
      counts_.clear();
      return true;
    }
    polygonOpen_ = false;
    // The records go on from the fill's last point (the recorder writes no move to it), and
    // the host's next stroke needs a moveTo.
    const HctDevicePoint last = hctCacheToDevice(cache_, x_, y_);
    cache_->logicalPenX = last.x;
    cache_->logicalPenY = last.y;
    cache_->emittedPenX = cache_->emittedPenY = kHctPenUnknown;
    if (counts_.size() == 1) {
      std::vector<HctDevicePoint> ring;
      // hostPolygon takes the first and last index as 16-bit values, so 65536 points, with last
      // index 65535, is the most that fits.
      if (hctClipRingToWindow(cache_, points_, &ring) && procs_.hostPolygon &&
          ring.size() <= 65536 && !degenerate(ring)) {
        procs_.hostPolygon({0, static_cast<uint16_t>(ring.size() - 1)}, ring.data(), user_);
      }
    } else if (counts_.size() > 1) {
      std::vector<HctDevicePoint> out;
      std::vector<int32_t> outCounts;
      if (hctClipRingsToWindow(cache_, points_, counts_, &out, &outCounts) &&
          !outCounts.empty() && procs_.hostPolyPolygon) {
        procs_.hostPolyPolygon(out.data(), outCounts.data(),
                               static_cast<int32_t>(outCounts.size()), user_);
      }
    }
    return true;
  }

  bool extended(CellReader* in) {
    uint8_t kind;
    if (!in->take(&kind)) return false;
    if (kind == 0) return imageStrip(in);
    if (kind == 1) return oleFrame(in);
    if (kind == 2) return imageFrame(in);
    // An unknown kind has no known length, so it ends the cell.
    return false;
  }

  bool imageStrip(CellReader* in) {
    uint16_t length;
    if (!in->take(&length) || !in->has(length)) return false;
    // A copy is needed because hctReplayImageStrip rewrites coordinates in place and the cell's
    // bytes are const.
    std::vector<uint8_t> strip(in->data + in->at, in->data + in->at + length);
    in->at += length;
    hctReplayImageStrip(cache_, strip.data(), length, user_);
    return true;
  }

  bool oleFrame(CellReader* in) {
    // The six values are two corners, the picture's byte count and the ring's point count; the
    // ring comes next, then the picture. With v[4] = 100 and v[5] = 4 the record holds 24 + 32 +
    // 100 bytes after its kind.
    int32_t v[6];
    for (int32_t& x : v) {
      if (!in->take(&x)) return false;
    }
    std::vector<HctDevicePoint> ring;
    if (!in->takePoints(v[5], &ring) || v[4] < 0 || !in->has(static_cast<size_t>(v[4]))) {
      return false;
    }
    HctBlob* picture = hctBlobNew(kHctDefaultChunkSize);
    HctStream* out = picture ? hctStreamOpenWrite(picture) : nullptr;
    bool ok = out && (v[4] == 0 || hctStreamWrite(out, in->data + in->at, v[4]));
    // The stream is closed even after a failed write, and both must succeed. An empty picture
    // skips the write and still counts as good.
    if (out) ok = hctStreamClose(out) && ok;
    in->at += static_cast<size_t>(v[4]);
    if (ok && procs_.hostOleFrame) {
      for (HctDevicePoint& p : ring) p = hctCacheToDevice(cache_, p.x, p.y);
      const HctDevicePoint a = hctCacheToDevice(cache_, v[0], v[1]);
      const HctDevicePoint b = hctCacheToDevice(cache_, v[2], v[3]);
      HctOleFrame frame{picture, v[4], a.x, a.y, b.x, b.y, v[5], ring.data()};
      // The frame, its ring and the picture live only until this function returns, so the host
      // must copy what it wants to keep.
      procs_.hostOleFrame(&frame, user_);
    }
    if (picture) hctBlobFree(picture);
    if (!ok) hctReportFatal(2);
    return ok;
  }

  bool imageFrame(CellReader* in) {
    HctImageFrame frame{};
    std::vector<HctDevicePoint> corners, list1, list2;
    if (!in->take(&frame.value) || !in->takePoints(4, &corners)) return false;
    if (!in->take(&frame.count1) || !in->takePoints(frame.count1, &list1)) return false;
    if (!in->take(&frame.count2) || !in->takePoints(frame.count2, &list2)) return false;
    for (int i = 0; i < 4; ++i) frame.corners[i] = hctCacheToDevice(cache_, corners[i].x, corners[i].y);
    for (HctDevicePoint& p : list1) p = hctCacheToDevice(cache_, p.x, p.y);
    for (HctDevicePoint& p : list2) p = hctCacheToDevice(cache_, p.x, p.y);
    // These point into the local vectors and hold only for the host call below.
    frame.points1 = list1.data();
    frame.points2 = list2.data();
    if (procs_.hostImageFrame) procs_.hostImageFrame(&frame, user_);
    return true;
  }

  void afterRecord(size_t readSoFar) {
    const HctRenderState* state = hctRenderState();
    // The counter lives in the cache, so ticks keep their spacing in records across cell borders.
    if (procs_.tick && ++cache_->tickCounter >= state->tickInterval) {
      procs_.tick(user_);
      cache_->tickCounter = 0;
    }
    Progress& p = *progress_;
    const int64_t consumed = p.before + static_cast<int64_t>(readSoFar);
    // With total 2000 and step 100, reaching byte 250 reports 12 per cent and moves the threshold
    // from 100 to 300, so a long record causes one report, not several.
    if (procs_.viewProgress && p.total > 0 && consumed >= p.threshold) {
      procs_.viewProgress(static_cast<int16_t>(consumed * 100 / p.total), user_);
      while (p.threshold < consumed) p.threshold += p.step;
    }
  }

  HctDisplayCache* cache_;
  void* user_;
  Progress* progress_;
  const HctDeviceProcs& procs_;
  int16_t colour_ = 7;
  uint8_t lineweight_ = 0;
  int16_t x_ = 0, y_ = 0;
  bool polygonOpen_ = false;
  std::vector<HctDevicePoint> points_;
  std::vector<int32_t> counts_;
};

double readDouble(const uint8_t* p) {
  double v;
  // Copied bytewise, since the doubles in a strip need not be aligned; those at offsets 100 and
  // 108 of a span cannot all be.
  std::memcpy(&v, p, sizeof v);
  return v;
}
void writeDouble(uint8_t* p, double v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

HctDevicePoint hctCacheToDevice(const HctDisplayCache* cache, int32_t x, int32_t y) {
  // A window of zero size counts as 1 to avoid dividing by zero, and 64 bits keep the products
  // below from overflowing. With wx0 = 1000, ww = 2000 and deviceWidth = 500, x = 1002 gives 0.5,
  // which rounds to 1 unit right of device.x0.
  const int64_t ww = cache->ww ? cache->ww : 1, wh = cache->wh ? cache->wh : 1;
  const int64_t dx = roundedQuotient((int64_t{x} - cache->wx0) * cache->deviceWidth, ww);
  const int64_t dy = roundedQuotient((int64_t{y} - cache->wy0) * cache->deviceHeight, wh);
  return {static_cast<int32_t>(cache->device.x0 + dx), static_cast<int32_t>(cache->device.y0 + dy)};
}

void hctReplayImageStrip(HctDisplayCache* cache, uint8_t* strip, uint16_t length,
                         void* userValue) {
  const double ww = cache->ww ? cache->ww : 1, wh = cache->wh ? cache->wh : 1;
  auto toX = [&](double x) { return cache->device.x0 + (x - cache->wx0) * cache->deviceWidth / ww; };
  auto toY = [&](double y) { return cache->device.y0 + (y - cache->wy0) * cache->deviceHeight / wh; };
  size_t at = 0;
  // The mode of the last picture record applies to the spans after it and decides how many pixel
  // bytes they carry.
  int32_t mode = 0;
  while (at + 4 <= length) {
    uint32_t tag;
    std::memcpy(&tag, strip + at, 4);
    at += 4;
    if (tag == kHctStripPictureTag && at + sizeof(HctStripPicture) <= length) {
      std::memcpy(&mode, strip + at + 8, 4);
      at += sizeof(HctStripPicture);
    } else if (tag == kHctStripSpanTag && at + sizeof(HctStripSpan) <= length) {
      uint8_t* span = strip + at;
      // The pairs at offsets 0 and 48 are positions, so they get the window's origin as well as
      // its scale; the values at 100 and 108 are only scaled.
      for (size_t block : {size_t{0}, size_t{48}}) {
        writeDouble(span + block, toX(readDouble(span + block)));
        writeDouble(span + block + 8, toY(readDouble(span + block + 8)));
      }
      int32_t pixels;
      std::memcpy(&pixels, span + 96, 4);
      writeDouble(span + 100, cache->deviceWidth * readDouble(span + 100) / ww);
      writeDouble(span + 108, cache->deviceHeight * readDouble(span + 108) / wh);
      // Ten pixels take 2 bytes in mono mode and 30 otherwise.
      const size_t bytes = pixels <= 0 ? 0
                           : mode == kHctStripMonoMode ? (size_t(pixels) + 7) / 8
                                                       : size_t(pixels) * 3;
      // Held to length, so pixel data that is cut short ends the loop.
      at = std::min<size_t>(length, at + sizeof(HctStripSpan) + bytes);
    } else if (tag == kHctStripPictureTag || tag == kHctStripSpanTag) {
      break;
    }
  }
  const HctRenderState* state = hctRenderState();
  if (state && state->procs.hostImageStrip) state->procs.hostImageStrip(strip, length, userValue);
}

int32_t hctReplayCache(HctDrawing* drawing) {
  HctViewState* view = hctViewOf(drawing);
  HctDisplayCache* cache = view ? view->cache : nullptr;
  const HctRenderState* state = hctRenderState();
  if (!cache || !state) return 0;
  // The current cache is set for the replay only, so each return after this line has to clear it.
  hctSetCurrentCache(cache);
  bool visible[kHctCacheCells];
  // The window's corners may be stored in either order, and markVisibleCells needs the lower one
  // first.
  markVisibleCells(std::min(cache->wx0, cache->wx1), std::min(cache->wy0, cache->wy1),
                   std::max(cache->wx0, cache->wx1), std::max(cache->wy0, cache->wy1), visible);
  Progress progress;
  for (int code = 0; code < kHctCacheCells; ++code) {
    if (visible[code] && cache->cells[code].blob) progress.total += hctBlobSize(cache->cells[code].blob);
  }
  // At least 1, or the loop in afterRecord that raises the threshold would never end for totals
  // under 20 bytes.
  progress.step = std::max<int64_t>(progress.total / 20, 1);
  progress.threshold = progress.total / 20;
  void* user = hctUserValue(drawing);
  try {
    CellReplay replay(cache, user, &progress);
    for (uint8_t code : kReplayOrder) {
      if (!visible[code] || !cache->cells[code].blob) continue;
      replay.run(cellBytes(cache->cells[code].blob));
    }
  } catch (const std::bad_alloc&) {
    hctReportFatal(2);
    hctSetCurrentCache(nullptr);
    return 0;
  }
  // Reports come only at thresholds, so the last one may lie below 100; this one closes the count
  // even when no cell was visible.
  if (state->procs.viewProgress) state->procs.viewProgress(100, user);
  hctSetCurrentCache(nullptr);
  return 1;
}
